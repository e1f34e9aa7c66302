// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOAUTHORIZED_P_H
#define ORVOAUTHORIZED_P_H

#include <QList>
#include <QRecursiveMutex>

#include "orvosharedconfig.h"
#include "orvourlactionrule_p.h"

/*
 * The restriction state of the process, created on the first check and kept until
 * the process ends. The two flags are computed once, at creation; the rule list is
 * filled by the first URL check and guarded by the recursive mutex (a check holds it
 * while it loads the list, which takes it again).
 */
class OrvoAuthorizedPrivate
{
public:
    OrvoAuthorizedPrivate();

    // The state of the process, created on first use; null once it is destroyed at exit.
    static OrvoAuthorizedPrivate *instance();

    // The application's main configuration with the global file, through the cache of
    // the calling thread: where every restriction is read from.
    static OrvoSharedConfig::Ptr mainConfig();

    // Fills the empty rule list from the main configuration. Call with the mutex held.
    void ensureUrlActionRulesLoaded();

    bool actionRestrictions : 1;
    bool blockEverything : 1;
    QList<UrlActionRule> urlActionRestrictions;
    QRecursiveMutex mutex;
};

#endif
