// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef WATCHERTESTHELPERS_H
#define WATCHERTESTHELPERS_H

#include <QByteArrayList>
#include <QHash>
#include <QMetaObject>
#include <QSignalSpy>
#include <QString>

#include "orvoconfiggroup.h"
#include "orvoconfigwatcher.h"

namespace OrvoWatcherTest
{
using ChangeSet = QHash<QString, QByteArrayList>;

// Full group name of nested levels, as change sets carry it.
inline QString nested(const QStringList &levels)
{
    return levels.join(QChar(0x1d));
}

// Hands changes to the watcher's private notification slot, as a delivery does.
inline bool notify(OrvoConfigWatcher *watcher, const ChangeSet &changes)
{
    return QMetaObject::invokeMethod(watcher,
                                     "onConfigChangeNotification",
                                     Qt::DirectConnection,
                                     QArgument<ChangeSet>("QHash<QString,QByteArrayList>", changes));
}

// The full group name of the group of one configChanged emission.
inline QString fullNameOf(const OrvoConfigGroup &group)
{
    QStringList levels;
    OrvoConfigGroup level = group;
    const QString root = QStringLiteral("<default>");
    while (level.isValid()) {
        const OrvoConfigGroup parent = level.parent();
        if (level.name() == root && parent.name() == root) {
            break;
        }
        levels.prepend(level.name());
        level = parent;
    }
    return nested(levels);
}

// The emissions of a configChanged spy as one change set.
inline ChangeSet received(const QSignalSpy &spy)
{
    ChangeSet changes;
    for (const QList<QVariant> &emission : spy) {
        changes[fullNameOf(emission.at(0).value<OrvoConfigGroup>())] += emission.at(1).value<QByteArrayList>();
    }
    return changes;
}
}

#endif
