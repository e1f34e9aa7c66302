// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef DOCUMENTED_H
#define DOCUMENTED_H

/**
 * \file
 * Everything documented, in text with the characters that lists and XML make hard:
 * "[$i]", `Key[de]=x`; a semicolon; &amp; and <b>markup</b>.
 */

/** A switch; "[$i]" locks; a;b;c; is a list. */
extern bool documentedSwitch;

/** \return a number [0; 10] */
int documentedFunction();

/** A macro, "quoted" [with brackets]. */
#define DOCUMENTED_MACRO 1

/** \brief A namespace; with a semicolon. */
namespace Documented
{
/** An enumeration. */
enum Kind {
    First, ///< the first [one];
    Second, ///< the second
};
/**
 * \param kind which; "[$d]"
 * \return the kind's name
 */
const char *name(Kind kind);
}

#endif
