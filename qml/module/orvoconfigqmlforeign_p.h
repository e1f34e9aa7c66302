// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGQMLFOREIGN_P_H
#define ORVOCONFIGQMLFOREIGN_P_H

#include <QObject>
#include <QtQml/qqml.h>

#include "orvoauthorized.h"
#include "orvocoreconfigskeleton.h"

/*
 * Registrations of classes from the core library, which knows nothing of QML: each
 * declaration carries only the class information the type registration reads.
 */

// One OrvoAuthorized per engine, so that QML reaches the checks as "OrvoAuthorized.authorize(...)".
struct OrvoAuthorizedForeign {
    Q_GADGET
    QML_NAMED_ELEMENT(OrvoAuthorized)
    QML_SINGLETON
    QML_FOREIGN(OrvoAuthorized)
};

// Skeletons can be passed to QML (as properties or results) but not created there.
struct OrvoCoreConfigSkeletonForeign {
    Q_GADGET
    QML_ANONYMOUS
    QML_FOREIGN(OrvoCoreConfigSkeleton)
};

#endif
