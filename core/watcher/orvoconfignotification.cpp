// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// What a save announces and which announcements a watcher hears, independent of the channel that carries them.
#include "orvoconfignotification_p.h"

#include <QDir>

#include "orvoconfig_p.h"
#include "orvoconfigini_p.h"

namespace OrvoConfigNotification
{

bool isAcceptableGroupName(const QString &group)
{
    return !group.isEmpty() && group.size() <= MaxNameLength && !group.contains(QChar(QChar::Null));
}

bool isAcceptableKeyName(const QByteArray &key)
{
    return !key.isEmpty() && key.size() <= MaxNameLength && !key.contains('\0') && key.isValidUtf8();
}

bool isAcceptable(const OrvoConfigChangeSet &changes)
{
    if (changes.size() > MaxGroups) {
        return false;
    }
    qsizetype keys = 0;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!isAcceptableGroupName(it.key())) {
            return false;
        }
        keys += it.value().size();
        if (keys > MaxKeys) {
            return false;
        }
        for (const QByteArray &key : it.value()) {
            if (!isAcceptableKeyName(key)) {
                return false;
            }
        }
    }
    return true;
}

QList<OrvoConfigChangeSet> splitToLimits(const OrvoConfigChangeSet &changes)
{
    QList<OrvoConfigChangeSet> pieces;
    OrvoConfigChangeSet piece;
    qsizetype keys = 0;
    auto addToPiece = [&](const QString &group, const QByteArrayList &names) {
        if (piece.size() == MaxGroups || keys + names.size() > MaxKeys) {
            pieces.append(piece);
            piece.clear();
            keys = 0;
        }
        piece[group] += names;
        keys += names.size();
    };
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        // A group with more keys than one message holds travels in several.
        for (qsizetype from = 0; from < it.value().size(); from += MaxKeys) {
            addToPiece(it.key(), it.value().mid(from, MaxKeys));
        }
    }
    if (!piece.isEmpty()) {
        pieces.append(piece);
    }
    return pieces;
}

QStringList watchedNames(const OrvoConfigPrivate &config)
{
    if (config.m_isGlobalFile) {
        return {globalFileName()};
    }
    QStringList names;
    // Absolute paths are no names other programs share; only relative names are heard.
    if (!config.m_fileName.isEmpty() && QDir::isRelativePath(config.m_fileName)) {
        names.append(config.m_fileName);
    }
    if (config.m_openFlags & OrvoConfig::WithGlobals) {
        names.append(globalFileName());
    }
    names.removeDuplicates();
    return names;
}

SaveAnnouncement::SaveAnnouncement(const std::vector<OrvoEntryMap::iterator> &ownPending, const std::vector<OrvoEntryMap::iterator> &globalPending)
{
    // What is to be notified has been written, and the shared global files hold no writes.
    for (const std::vector<OrvoEntryMap::iterator> *pending : {&ownPending, &globalPending}) {
        for (const OrvoEntryMap::iterator &it : *pending) {
            if (it->second.notify) {
                m_pending.push_back(Pending{it->first, it->second.global});
            }
        }
    }
}

void SaveAnnouncement::send(OrvoConfigPrivate &config)
{
    if (m_pending.empty()) {
        return;
    }
    OrvoConfigChangeSet own;
    OrvoConfigChangeSet global;
    for (const Pending &pending : m_pending) {
        const auto it = config.m_entryMap.findExact(pending.key.view());
        // Still dirty: its write failed, and the next save announces it.
        if (it == config.m_entryMap.end() || it->second.dirty) {
            continue;
        }
        it->second.notify = false;
        if (!isAcceptableGroupName(pending.key.group) || !isAcceptableKeyName(pending.key.key)) {
            continue;
        }
        QByteArrayList &names = (pending.global || config.m_isGlobalFile ? global : own)[pending.key.group];
        // A key and its localized variant are one change; they sit next to each other.
        if (names.isEmpty() || names.constLast() != pending.key.key) {
            names.append(pending.key.key);
        }
    }
    if (!own.isEmpty() && QDir::isRelativePath(config.m_fileName)) {
        announce(config.m_fileName, own);
    }
    if (!global.isEmpty()) {
        announce(globalFileName(), global);
    }
}

}
