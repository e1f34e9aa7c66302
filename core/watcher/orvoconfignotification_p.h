// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGNOTIFICATION_P_H
#define ORVOCONFIGNOTIFICATION_P_H

#include <QByteArrayList>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "orvoconfigcore_autotest_p.h"
#include "orvoconfigcore_export.h"
#include "orvoentrymap_p.h"

class OrvoConfigPrivate;

// What a save announces: full group name -> names of the changed keys.
using OrvoConfigChangeSet = QHash<QString, QByteArrayList>;

/*
 * The channel that carries change sets between programs of the user's session (and
 * between config objects of one program). Without a channel (the library built without
 * D-Bus, or no session bus running) announcing does nothing and nobody is subscribed.
 */
namespace OrvoConfigNotification
{
// The name under which changes of the user's global file travel.
inline QString globalFileName()
{
    return QStringLiteral("orvoglobals");
}

// Limits of one change set; a message beyond them is not taken for a change set, and a
// sender splits larger saves into several messages that keep within them.
constexpr qsizetype MaxGroups = 10000;
constexpr qsizetype MaxKeys = 100000;
constexpr qsizetype MaxNameLength = 65536;

// Whether change sets can travel: a session bus named by the environment, or running
// at the standard address, was reached. Connects on the first call; never starts a bus.
OFW6CONFIGCORE_EXPORT bool isAvailable();

// Waits (at most timeoutMs) until the bus has taken every subscription made so far, so
// that change sets sent from now on reach them; false when that is not known.
OFW6CONFIGCORE_EXPORT bool waitForSubscriptions(int timeoutMs);

// Sends changes of the configuration name to every subscriber; returns at once.
OFW_AUTOTEST_EXPORT void announce(const QString &name, const OrvoConfigChangeSet &changes);

// The names of the configurations whose change sets reach a watcher of config.
QStringList watchedNames(const OrvoConfigPrivate &config);

// Delivers every change set announced for one of names to the private notification
// slot of watcher, in watcher's thread, until the returned object is destroyed (null
// when there is no channel).
std::unique_ptr<QObject> subscribe(QObject *watcher, const QStringList &names);

// Whether changes keeps within the limits and names nothing that no save can produce.
bool isAcceptable(const OrvoConfigChangeSet &changes);
bool isAcceptableGroupName(const QString &group);
bool isAcceptableKeyName(const QByteArray &key);
// changes cut into pieces that each keep within the limits (names left as they are).
QList<OrvoConfigChangeSet> splitToLimits(const OrvoConfigChangeSet &changes);

// Collected by sync() before the write (the writer clears the dirty marks of what it
// saved); send() after the write announces the notify-marked entries that were saved and
// clears their marks. Entries whose write failed keep their marks for the next save.
class SaveAnnouncement
{
public:
    // The pending entries of the own file and of the user's global file, in map order.
    SaveAnnouncement(const std::vector<OrvoEntryMap::iterator> &ownPending, const std::vector<OrvoEntryMap::iterator> &globalPending);
    void send(OrvoConfigPrivate &config);

private:
    struct Pending {
        OrvoEntryKey key;
        bool global;
    };
    std::vector<Pending> m_pending;
};
}

#endif
