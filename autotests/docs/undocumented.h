// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef UNDOCUMENTED_H
#define UNDOCUMENTED_H

extern bool undocumentedSwitch;

int undocumentedFunction();

#define UNDOCUMENTED_MACRO 1

namespace Undocumented
{
enum Kind {
    First,
    Second, ///< the second
};
/** \return a name; "[$i]" */
const char *name(Kind kind);
int count();
}

#endif
