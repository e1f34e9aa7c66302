// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGEXPAND_P_H
#define ORVOCONFIGEXPAND_P_H

#include <QString>

#include "orvoconfigcore_autotest_p.h"

/*
 * "$" expansion of stored values and the home-relative form of stored paths.
 *
 * Expansion only substitutes environment variables ("$NAME", "${NAME}") and turns "$$"
 * into "$". Nothing in a value can make it run a program: "$(" is not special.
 */
namespace OrvoConfigExpand
{
// value with every "$NAME" / "${NAME}" replaced by the environment variable and "$$" by "$".
OFW_AUTOTEST_EXPORT QString expandValue(const QString &value);
// path with "$" doubled and a leading home directory replaced by "$HOME".
OFW_AUTOTEST_EXPORT QString homeRelativePath(const QString &path);
}

#endif
