// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The escaping, save-path and global-file rules of the library, as the tools use them.

#include "orvotoolsupport_p.h"

#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"
#include "orvoconfigini_p.h"

#include <vector>

namespace OrvoToolSupport
{
// Runs the writer's own escapeText() on the UTF-8 bytes and decodes the result, so a tool shows a
// text just as a saved file spells it.
QString escapedText(const QString &text, TextKind kind)
{
    // Starts out as the value rule, which is why the Value case below has nothing to set.
    OrvoConfigIniBackend::StringType type = OrvoConfigIniBackend::ValueText;
    switch (kind) {
    case TextKind::GroupName:
        type = OrvoConfigIniBackend::GroupText;
        break;
    case TextKind::Key:
        type = OrvoConfigIniBackend::KeyText;
        break;
    case TextKind::Value:
        break;
    }
    return QString::fromUtf8(OrvoConfigIniBackend::escapeText(text.toUtf8(), type));
}

// Asks the backend and not the config's file name, since the backend's path is the one writeFile()
// works with.
QString savedFilePath(const OrvoConfig &config)
{
    return OrvoConfigPrivate::get(&config)->m_backend->path();
}

QString userGlobalFilePath()
{
    // Saving reaches the global file through a backend of its own: ask one.
    OrvoConfigIniBackend backend;
    backend.assignPath(OrvoConfigPrivate::userGlobalFilePath());
    return backend.path();
}

bool isUserGlobalFile(const OrvoConfig &config)
{
    return OrvoConfigPrivate::get(&config)->m_isGlobalFile;
}

namespace
{
// The config is borrowed, not owned, and is null for a group handle without a record; callers test
// it before they use either field.
struct GroupAccess {
    OrvoConfigPrivate *config;
    QString name;
};

// The name is the group's full name, the form the map's keys hold, so it can be compared with
// it->first.group directly.
GroupAccess accessOf(const OrvoConfigGroup &group)
{
    const OrvoConfigGroupPrivate *record = OrvoConfigGroupPrivate::get(group);
    if (!record) {
        return {nullptr, QString()};
    }
    return {OrvoConfigPrivate::get(record->owner()), record->fullName()};
}
}

// Changes the map only. The dirty marks set here are what saveWithLocks() later collects, so a
// lock change without its mark would never reach the file.
bool setLocked(OrvoConfigGroup &group, const QString &key, Lock lock)
{
    const GroupAccess access = accessOf(group);
    if (!access.config) {
        return false;
    }
    OrvoEntryMap &map = access.config->m_entryMap;
    // The group's entries are walked below.
    map.flatten();
    const bool locked = lock == Lock::Locked;
    if (!key.isEmpty()) {
        const QByteArray keyBytes = key.toUtf8();
        const auto it = map.findExact(OrvoEntryKeyView{QStringView(access.name), QByteArrayView(keyBytes), false, false});
        // A deleted entry or a null value counts as no value; the return comes before any mark is
        // set, so a refused call leaves nothing pending.
        if (it == map.end() || it->second.deleted || it->second.value().isNull()) {
            return false;
        }
        it->second.immutable = locked;
        it->second.dirty = true;
        access.config->m_dirty = true;
        return true;
    }
    // An entry with a null key stands for the group itself and carries the group's lock;
    // deletedKeys() skips it for that reason.
    const OrvoEntryKey markerKey(access.name, QByteArray());
    auto marker = map.findExact(markerKey.view());
    if (marker == map.end()) {
        marker = map.assign(markerKey, OrvoEntry());
    }
    marker->second.immutable = locked;
    marker->second.dirty = true;
    if (!locked) {
        // The marker sorts ahead of its group's keys, so the walk starts right after it and ends
        // at the first other group name; subgroups have names of their own and stay as they are.
        // Only locked entries become dirty: with k1 locked and k2 not, just k1 is written again.
        for (auto it = std::next(marker); it != map.end() && it->first.group == access.name; ++it) {
            if (!it->first.isDefault && it->second.immutable) {
                it->second.immutable = false;
                it->second.dirty = true;
            }
        }
    }
    access.config->m_dirty = true;
    return true;
}

bool saveWithLocks(OrvoConfig &config)
{
    OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    if (d->m_fileName.isEmpty() || config.isImmutable()) {
        return false;
    }
    // The pending entries as a save gathers them, and the group markers whose lock
    // changed, which a save leaves to the file.
    std::vector<OrvoEntryMap::iterator> pending;
    for (auto it = d->m_entryMap.begin(); it != d->m_entryMap.end(); ++it) {
        if (it->first.isDefault || !it->second.dirty) {
            continue;
        }
        // This save writes the config's own layer only, so one pending global entry refuses the
        // whole call before the disk is touched.
        if (it->second.global) {
            return false;
        }
        // Iterators into the live map: nothing may insert or erase entries between here and
        // writeFile().
        pending.push_back(it);
    }
    // Having nothing to write is a success: no directory, lock or file is touched.
    if (pending.empty()) {
        d->m_dirty = false;
        return true;
    }
    d->m_backend->createDirectory();
    if (!d->m_backend->acquireLock()) {
        return false;
    }
    const bool written = d->m_backend->writeFile(d->m_locale.toUtf8(), d->m_entryMap, pending, OrvoConfigIniBackend::Layer::Own);
    d->m_backend->releaseLock();
    // After a failed write the config stays dirty, so the changes still count as unsaved. The lock
    // is released in both cases.
    if (written) {
        d->m_dirty = false;
    }
    return written;
}

RawEntry rawEntry(const OrvoConfigGroup &group, const QString &key)
{
    const GroupAccess access = accessOf(group);
    if (!access.config) {
        return RawEntry();
    }
    // The localized lookup decides which variant answers; when that one is deleted, the result is
    // the same as for a missing key.
    const OrvoEntry entry = access.config->entryRecord(access.name, QAnyStringView(key), OrvoEntryMap::LookupLocalized);
    if (entry.deleted) {
        return RawEntry();
    }
    return RawEntry{entry.value(), bool(entry.expand)};
}

void writeRawEntry(OrvoConfigGroup &group, const QString &key, const QByteArray &value, bool expand, int writeFlags)
{
    const GroupAccess access = accessOf(group);
    if (!access.config) {
        return;
    }
    const QByteArray keyBytes = key.toUtf8();
    // storeValue() is reached only when the entry may be written; a refusal is silent, as the
    // function returns nothing.
    if (!access.config->mayWriteEntry(access.name, QAnyStringView(keyBytes), OrvoConfigPrivate::NormalLayer)) {
        return;
    }
    // A null value is stored as an empty one, because null means "no value" to readers such as
    // setLocked().
    access.config->storeValue(access.name,
                              keyBytes.constData(),
                              value.isNull() ? QByteArray("") : value,
                              OrvoConfigBase::WriteConfigFlags(writeFlags),
                              expand ? OrvoConfigPrivate::ExpandOnRead : OrvoConfigPrivate::NoExpansion);
}

QStringList deletedKeys(const OrvoConfigGroup &group)
{
    const GroupAccess access = accessOf(group);
    QStringList keys;
    if (!access.config) {
        return keys;
    }
    const OrvoEntryMap &map = access.config->m_entryMap;
    for (auto it = map.groupBegin(access.name); it != map.cend() && it->first.group == access.name; ++it) {
        if (!it->first.key.isNull() && !it->first.isDefault && it->second.deleted) {
            const QString name = QString::fromUtf8(it->first.key);
            // One key name can occur in several entries that differ in their other key fields, so
            // a name already listed is skipped.
            if (!keys.contains(name)) {
                keys.append(name);
            }
        }
    }
    // The order is case-sensitive: "Zeta" comes before "alpha".
    keys.sort();
    return keys;
}
}
