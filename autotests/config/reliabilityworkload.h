// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVO_RELIABILITYWORKLOAD_H
#define ORVO_RELIABILITYWORKLOAD_H

// The workloads of the reliability tests, shared by the test executables and by the
// helper program that runs them in separate processes.
//
// Concurrent writer: writer `id` owns the group "Writer <id>" (keys k0..k9), the keys
// "p<id>-k0".."p<id>-k4" of the group "Common" (a group that every writer changes)
// and the key "doomed" of its own group, which it writes in the first round and
// deletes in the last one. All writers also write "shared0".."shared2" of "Common".
// Every round writes some of the own keys and syncs; every few rounds the writer
// re-reads the file and checks that it still holds the last value it saved for each
// of its own keys (nobody else writes them, so any other value is a lost write).
// The last round writes every own key.
//
// Crash writer: every save writes one complete generation g: the group "Crash" holds
// exactly crashKeyCount(g) keys with values crashValue(g, j), and the group "Meta"
// holds "generation" = g and "count" = crashKeyCount(g). A file that holds anything
// else after a crash is a torn file.

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace OrvoReliability
{
constexpr int ownKeys = 10;
constexpr int commonKeys = 5;
constexpr int sharedKeys = 3;
constexpr int checkEvery = 10;

inline QString writerGroup(int id)
{
    return u"Writer %1"_s.arg(id);
}
inline QByteArray ownKey(int j)
{
    return "k" + QByteArray::number(j);
}
inline QByteArray commonKey(int id, int j)
{
    return "p" + QByteArray::number(id) + "-k" + QByteArray::number(j);
}
inline QByteArray sharedKey(int j)
{
    return "shared" + QByteArray::number(j);
}
inline QByteArray ownValue(int id, int round, int j)
{
    return "w" + QByteArray::number(id) + "-r" + QByteArray::number(round) + "-k" + QByteArray::number(j);
}
inline QByteArray commonValue(int id, int round, int j)
{
    return "c" + QByteArray::number(id) + "-r" + QByteArray::number(round) + "-k" + QByteArray::number(j);
}
inline QByteArray sharedValue(int id, int round)
{
    return "p" + QByteArray::number(id) + "-r" + QByteArray::number(round);
}
// Whether round writes own key j (the last round writes all of them).
inline bool writesOwn(int round, int rounds, int j)
{
    return round == rounds - 1 || (round + j) % 3 == 0;
}
inline bool writesCommon(int round, int rounds, int j)
{
    return round == rounds - 1 || (round + j) % 2 == 0;
}

struct WriterResult {
    int failedSyncs = 0;
    int lostKeys = 0;
    int checks = 0;
    QStringList problems;
};

// Runs one writer on config; the config is used from the calling thread only.
inline WriterResult runWriter(const OrvoSharedConfig::Ptr &config, int id, int rounds)
{
    WriterResult result;
    QMap<QByteArray, QByteArray> savedOwn; // key -> last saved value
    QMap<QByteArray, QByteArray> savedCommon;
    QMap<QByteArray, QByteArray> pendingOwn;
    QMap<QByteArray, QByteArray> pendingCommon;
    bool doomedSaved = false;
    bool doomedDeleted = false;

    auto check = [&](const char *when) {
        ++result.checks;
        config->reparseConfiguration();
        const OrvoConfigGroup own = config->group(writerGroup(id));
        const OrvoConfigGroup common = config->group(u"Common"_s);
        for (auto it = savedOwn.cbegin(); it != savedOwn.cend(); ++it) {
            const QByteArray got = own.readEntry(it.key().constData(), QByteArray());
            if (got != it.value()) {
                ++result.lostKeys;
                result.problems.append(u"%1: %2/%3 is \"%4\", saved \"%5\""_s.arg(QLatin1String(when),
                                                                                  writerGroup(id),
                                                                                  QString::fromUtf8(it.key()),
                                                                                  QString::fromUtf8(got),
                                                                                  QString::fromUtf8(it.value())));
            }
        }
        for (auto it = savedCommon.cbegin(); it != savedCommon.cend(); ++it) {
            const QByteArray got = common.readEntry(it.key().constData(), QByteArray());
            if (got != it.value()) {
                ++result.lostKeys;
                result.problems.append(u"%1: Common/%2 is \"%3\", saved \"%4\""_s.arg(QLatin1String(when),
                                                                                      QString::fromUtf8(it.key()),
                                                                                      QString::fromUtf8(got),
                                                                                      QString::fromUtf8(it.value())));
            }
        }
        const bool hasDoomed = own.hasKey("doomed");
        if (hasDoomed != (doomedSaved && !doomedDeleted)) {
            ++result.lostKeys;
            result.problems.append(u"%1: %2/doomed %3"_s.arg(QLatin1String(when), writerGroup(id), hasDoomed ? u"still there"_s : u"missing"_s));
        }
    };

    for (int round = 0; round < rounds; ++round) {
        OrvoConfigGroup own = config->group(writerGroup(id));
        OrvoConfigGroup common = config->group(u"Common"_s);
        for (int j = 0; j < ownKeys; ++j) {
            if (writesOwn(round, rounds, j)) {
                own.writeEntry(ownKey(j).constData(), ownValue(id, round, j));
                pendingOwn.insert(ownKey(j), ownValue(id, round, j));
            }
        }
        for (int j = 0; j < commonKeys; ++j) {
            if (writesCommon(round, rounds, j)) {
                common.writeEntry(commonKey(id, j).constData(), commonValue(id, round, j));
                pendingCommon.insert(commonKey(id, j), commonValue(id, round, j));
            }
        }
        common.writeEntry(sharedKey(round % sharedKeys).constData(), sharedValue(id, round));
        bool doomedPending = false;
        if (round == 0) {
            own.writeEntry("doomed", QByteArray("soon gone"));
            doomedPending = true;
        } else if (round == rounds - 1) {
            own.deleteEntry("doomed");
            doomedPending = true;
        }

        if (!config->sync()) {
            // The changes stay pending; the next round's sync() retries them.
            ++result.failedSyncs;
            result.problems.append(u"round %1: sync() failed"_s.arg(round));
            continue;
        }
        for (auto it = pendingOwn.cbegin(); it != pendingOwn.cend(); ++it) {
            savedOwn.insert(it.key(), it.value());
        }
        for (auto it = pendingCommon.cbegin(); it != pendingCommon.cend(); ++it) {
            savedCommon.insert(it.key(), it.value());
        }
        pendingOwn.clear();
        pendingCommon.clear();
        if (doomedPending) {
            if (round == 0) {
                doomedSaved = true;
            } else {
                doomedDeleted = true;
            }
        }
        if (round % checkEvery == checkEvery - 1) {
            check("after round");
        }
    }
    check("at the end");
    return result;
}

// What the file must hold for writer id after it finished all rounds: returns the
// number of keys that are missing or have another value, and describes them.
inline int lostKeysOfWriter(const OrvoConfig &config, int id, int rounds, QStringList *problems)
{
    int lost = 0;
    const OrvoConfigGroup own = config.group(writerGroup(id));
    const OrvoConfigGroup common = config.group(u"Common"_s);
    auto expect = [&](const OrvoConfigGroup &group, const QByteArray &key, const QByteArray &value) {
        const QByteArray got = group.readEntry(key.constData(), QByteArray());
        if (got != value) {
            ++lost;
            problems->append(
                u"%1/%2 is \"%3\", expected \"%4\""_s.arg(group.name(), QString::fromUtf8(key), QString::fromUtf8(got), QString::fromUtf8(value)));
        }
    };
    for (int j = 0; j < ownKeys; ++j) {
        expect(own, ownKey(j), ownValue(id, rounds - 1, j));
    }
    for (int j = 0; j < commonKeys; ++j) {
        expect(common, commonKey(id, j), commonValue(id, rounds - 1, j));
    }
    if (own.hasKey("doomed")) {
        ++lost;
        problems->append(u"%1/doomed was deleted but is still there"_s.arg(own.name()));
    }
    return lost;
}

// --- crash writer ----------------------------------------------------------------------

constexpr int crashMaxKeys = 180;

inline int crashKeyCount(qint64 generation)
{
    return 120 + int((generation * 7) % 60);
}
inline QByteArray crashKey(int j)
{
    return QByteArray("key") + QByteArray::number(j).rightJustified(3, '0');
}
inline QByteArray crashValue(qint64 generation, int j)
{
    // About 200 bytes, so that a save is far larger than one write() of a page.
    const QByteArray head = "g" + QByteArray::number(generation) + "-k" + QByteArray::number(j) + "-";
    QByteArray value = head;
    while (value.size() < 200) {
        value += head;
    }
    return value;
}

// Writes generation g into config (not saved).
inline void writeCrashGeneration(OrvoConfig *config, qint64 generation)
{
    OrvoConfigGroup crash = config->group(u"Crash"_s);
    const int count = crashKeyCount(generation);
    for (int j = 0; j < crashMaxKeys; ++j) {
        if (j < count) {
            crash.writeEntry(crashKey(j).constData(), crashValue(generation, j));
        } else {
            crash.deleteEntry(crashKey(j).constData());
        }
    }
    OrvoConfigGroup meta = config->group(u"Meta"_s);
    meta.writeEntry("generation", generation);
    meta.writeEntry("count", count);
}

// Checks that config holds exactly one complete generation; returns it, or -1 with a
// description when the content is anything else. An empty config is generation 0.
inline qint64 completeCrashGeneration(const OrvoConfig &config, QString *problem)
{
    const QStringList groups = config.groupList();
    if (groups.isEmpty()) {
        return 0;
    }
    const OrvoConfigGroup meta = config.group(u"Meta"_s);
    const OrvoConfigGroup crash = config.group(u"Crash"_s);
    const qint64 generation = meta.readEntry("generation", qint64(-1));
    const int count = meta.readEntry("count", -1);
    if (generation < 1) {
        *problem = u"no generation in the file (groups %1)"_s.arg(groups.join(QLatin1Char(',')));
        return -1;
    }
    if (count != crashKeyCount(generation)) {
        *problem = u"generation %1 claims %2 keys, expected %3"_s.arg(generation).arg(count).arg(crashKeyCount(generation));
        return -1;
    }
    QStringList sortedGroups = groups;
    sortedGroups.sort();
    if (sortedGroups != QStringList{u"Crash"_s, u"Meta"_s}) {
        *problem = u"unexpected groups %1"_s.arg(groups.join(QLatin1Char(',')));
        return -1;
    }
    const QStringList keys = crash.keyList();
    if (keys.size() != count) {
        *problem = u"generation %1 has %2 keys, expected %3"_s.arg(generation).arg(keys.size()).arg(count);
        return -1;
    }
    for (int j = 0; j < count; ++j) {
        const QByteArray got = crash.readEntry(crashKey(j).constData(), QByteArray());
        if (got != crashValue(generation, j)) {
            *problem = u"generation %1: %2 holds \"%3\""_s.arg(generation).arg(QString::fromLatin1(crashKey(j)), QString::fromUtf8(got.left(40)));
            return -1;
        }
    }
    return generation;
}
}

#endif
