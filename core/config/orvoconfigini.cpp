// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The INI backend of a config object: its path, its writability and the merged save.
#include "orvoconfigini_p.h"
#include "orvostandardpaths_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvocontenturl_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{
// The largest file whose write map a backend keeps for the next save: above it, a second
// map of the file costs more memory than the parse of the groups a save touches costs time.
std::atomic<qsizetype> mergeBaseSizeLimit{1024 * 1024};

thread_local int t_mergeParses = 0;

// Whether the parser reads the line written for the entry back into the same key: not so
// for an empty key, a key with a zero byte, a key taken for a comment, a group segment
// whose surrounding spaces are lost, or a localized key written without its locale "C".
bool readsBackUnchanged(const OrvoEntryKey &key, const QByteArray &locale)
{
    if (key.key.isEmpty() || key.key.startsWith('#') || key.key.contains('\0') || (key.localized && locale == "C")) {
        return false;
    }
    if (!key.group.contains(QLatin1Char('\\'))) {
        return true;
    }
    for (const QStringView segment : QStringView(key.group).split(QChar(0x1d))) {
        if (segment.startsWith(QLatin1Char(' ')) || segment.endsWith(QLatin1Char(' '))) {
            return false;
        }
    }
    return true;
}
}

// The file as the system reads it: a document URL maps to its local stand-in.
QString OrvoConfigIniBackend::fileSystemPath(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        return OrvoContentUrl::localFile(path);
    }
    return path;
}

// Path handling -----------------------------------------------------------------

bool OrvoConfigIniBackend::isPlainAbsolutePath(const QString &path)
{
    const qsizetype size = path.size();
    if (size == 0 || path.at(0) != QLatin1Char('/')) {
        return false;
    }
    if (size == 1) {
        return true;
    }
    const QChar *chars = path.constData();
    // Every part starts after a "/": none may be empty, "." or "..".
    for (qsizetype at = 0; at < size; ++at) {
        if (chars[at] != QLatin1Char('/')) {
            continue;
        }
        const qsizetype rest = size - at - 1;
        if (rest == 0 || chars[at + 1] == QLatin1Char('/')) {
            return false;
        }
        if (chars[at + 1] == QLatin1Char('.')) {
            if (rest == 1 || chars[at + 2] == QLatin1Char('/')) {
                return false;
            }
            if (chars[at + 2] == QLatin1Char('.') && (rest == 2 || chars[at + 3] == QLatin1Char('/'))) {
                return false;
            }
        }
    }
    return true;
}

void OrvoConfigIniBackend::assignPath(const QString &path, const QString &requested)
{
    if (path.isEmpty()) {
        return;
    }
    m_mergeBase.reset();
    const QString &named = requested.isEmpty() ? path : requested;
    // A path of the cascade is absolute and clean already: it is its own absolute form.
    m_requestedPath = isPlainAbsolutePath(named) ? named : QFileInfo(named).absoluteFilePath();
    if (OrvoContentUrl::isContentUrl(path) || isResourcePath(path)) {
        // A document URL names the document, and a resource one of the application's
        // own, not a local path: keep it as given.
        m_path = path;
        return;
    }
    // A file of a watched location directory is settled by its listing, without a look.
    switch (OrvoStandardPaths::listedAs(path)) {
    case OrvoStandardPaths::ListedAs::RegularFile:
    case OrvoStandardPaths::ListedAs::Missing:
        m_path = path;
        return;
    case OrvoStandardPaths::ListedAs::Unknown:
        break;
    }
    switch (linksOnPath(path)) {
    case PathLinks::None:
        m_path = path;
        return;
    case PathLinks::NoneBeforeMissing: {
        // A missing file in a directory reached without links, or in a missing one: the
        // path stays as it is either way.
        const PathLinks dir = linksOnPath(QFileInfo(path).absolutePath());
        if (dir != PathLinks::Unknown) {
            m_path = path;
            return;
        }
        break;
    }
    case PathLinks::Unknown:
        break;
    }
    // Resolves symbolic links, so saving replaces the link's target (what
    // QFileInfo::canonicalFilePath() does, without a look at the file before).
    if (char *canonical = ::realpath(QFile::encodeName(path).constData(), nullptr)) {
        m_path = QFile::decodeName(canonical);
        std::free(canonical);
        return;
    }
    const QFileInfo info(path);
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!dir.isEmpty()) {
        m_path = dir + QLatin1Char('/') + info.fileName();
    } else {
        m_path = path;
    }
}

bool OrvoConfigIniBackend::refusesLinks() const
{
    // The file as named when the config was opened, and the file it led to then (a link
    // may have been planted there since).
    return refusesLinksOn(m_requestedPath) || (m_path != m_requestedPath && refusesLinksOn(m_path));
}

bool OrvoConfigIniBackend::refusesLinksOn(const QString &path) const
{
    const QString link = untrustedLinkIn(path);
    if (!link.isEmpty()) {
        qCWarning(OFW_CONFIG_CORE) << "Not following the symbolic link" << link << "to" << m_path << ": it belongs to another user";
        return true;
    }
    return false;
}

bool OrvoConfigIniBackend::canWrite() const
{
    if (m_path.isEmpty()) {
        return false;
    }
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return false;
    }
    const QByteArray native = QFile::encodeName(diskPath);
    if (::access(native.constData(), W_OK) == 0) {
        return true;
    }
    const QFileInfo file(diskPath);
    if (file.exists()) {
        return file.isWritable();
    }
    // Walk up to the first existing ancestor: the file can be created when that is a
    // writable directory (not a regular file standing where a directory should be).
    QString dir = file.absolutePath();
    while (!QFileInfo::exists(dir)) {
        const QString parent = QFileInfo(dir).absolutePath();
        if (parent == dir) {
            return false;
        }
        dir = parent;
    }
    const QFileInfo ancestor(dir);
    return ancestor.isDir() && ancestor.isWritable();
}

OrvoConfigBase::AccessLevel OrvoConfigIniBackend::accessLevel() const
{
    if (m_path.isEmpty()) {
        return OrvoConfigBase::AccessNone;
    }
    return canWrite() ? OrvoConfigBase::AccessReadWrite : OrvoConfigBase::AccessReadOnly;
}

bool OrvoConfigIniBackend::createDirectory()
{
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return false;
    }
    return makePrivatePath(QFileInfo(diskPath).absolutePath(), &m_newDirectories);
}

/*
 * File times come from the coarse clock: a writer in the same clock tick as our save
 * could give the file our times again (and, on file systems that reuse inode numbers at
 * once, even our inode number, after a replacement of the file in between). Every writer
 * after the lock is released stamps the file with a later tick than ours as long as the
 * clock has left the tick of our stamp by then; otherwise the next save compares the
 * file's bytes with what we wrote.
 */
void OrvoConfigIniBackend::settleMergeBase()
{
    if (!m_mergeBase || m_mergeBase->settled) {
        return;
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    m_mergeBase->settled = nanoseconds(now) > m_mergeBase->stamp.changedNs;
}

bool OrvoConfigIniBackend::keepsMergeBase() const
{
    return m_mergeBase && m_mergeBase->settled;
}

int OrvoConfigIniBackend::mergeParses()
{
    return t_mergeParses;
}

qsizetype OrvoConfigIniBackend::mergeMapSizeLimit()
{
    return mergeBaseSizeLimit.load();
}

void OrvoConfigIniBackend::setMergeMapSizeLimit(qsizetype bytes)
{
    mergeBaseSizeLimit.store(bytes);
}

QString OrvoConfigIniBackend::unwritableMessage() const
{
    return QCoreApplication::translate("OrvoConfigIniBackend", "Configuration file \"%1\" not writable.\n").arg(m_path);
}

std::vector<OrvoEntryMap::iterator> OrvoConfigIniBackend::pendingEntries(OrvoEntryMap &map, Layer layer)
{
    const bool global = layer == Layer::Global;
    std::vector<OrvoEntryMap::iterator> pending;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (isPending(*it) && it->second.global == global) {
            pending.push_back(it);
        }
    }
    return pending;
}

bool OrvoConfigIniBackend::writeFile(const QByteArray &locale, OrvoEntryMap &map, Layer layer)
{
    return writeFile(locale, map, pendingEntries(map, layer), layer);
}

bool OrvoConfigIniBackend::writeFile(const QByteArray &locale, OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending, Layer layer)
{
    // Entries count as saved only once the file holds them: after a failure they stay
    // as they were, dirty, so the next save tries again.
    if (!writeMerged(locale, map, pending, layer)) {
        return false;
    }
    settleSaved(pending);
    return true;
}

void OrvoConfigIniBackend::settleSaved(const std::vector<OrvoEntryMap::iterator> &pending)
{
    for (const OrvoEntryMap::iterator &it : pending) {
        OrvoEntry &entry = it->second;
        entry.dirty = false;
        if (entry.reverted && entry.shadowsGlobal) {
            // Written as a deletion marker (see writeMerged()), and that is what it is now.
            entry.deleted = true;
        }
    }
}

QByteArray OrvoConfigIniBackend::touchedGroupLines(const MergeBase &base, const std::vector<OrvoEntryMap::iterator> &pending)
{
    // The index is in the map's order of groups, but for "<default>", which comes first.
    const GroupIndex &index = base.index;
    const QString defaultGroup = orvoDefaultGroupName();
    const bool hasDefault = !index.empty() && index.front().group == defaultGroup;
    const auto named = index.cbegin() + (hasDefault ? 1 : 0);
    const auto linesOf = [&base](const GroupSpan &span) {
        return QByteArrayView(base.content.constData() + span.begin, span.end - span.begin);
    };
    QByteArray lines;
    QByteArray defaultLines;
    const QString *lastGroup = nullptr;
    for (const OrvoEntryMap::iterator &it : pending) {
        const QString &group = it->first.group;
        if (lastGroup && OrvoEntryKeyLess::sameGroup(QStringView(*lastGroup), QStringView(group))) {
            continue;
        }
        lastGroup = &group;
        if (group == defaultGroup) {
            if (hasDefault) {
                defaultLines = linesOf(index.front()).toByteArray();
            }
            continue;
        }
        const auto span = std::lower_bound(named, index.cend(), group, [](const GroupSpan &a, const QString &b) {
            return OrvoEntryKeyLess::compareGroups(a.group, b) < 0;
        });
        if (span != index.cend() && span->group == group) {
            lines.append(linesOf(*span));
        }
    }
    // The lines of "<default>" have no header: they must come before any other.
    return defaultLines.isEmpty() ? lines : defaultLines + lines;
}

bool OrvoConfigIniBackend::writeMerged(const QByteArray &locale, const OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending,
                                       Layer layer)
{
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        qCDebug(OFW_CONFIG_CORE).nospace() << "Not saving " << m_path << ": it has no local file";
        return false;
    }

    // Links are checked once for the read and the write: both follow the same path under
    // the same lock.
    if (refusesLinks()) {
        return false;
    }
    struct stat found;
    const bool exists = ::stat(QFile::encodeName(diskPath).constData(), &found) == 0;
    const FileStamp current = exists ? fileStamp(found) : FileStamp();

    // Read what is on disk now: entries other writers saved since we read survive. A file
    // that still has the stamp our last save gave it holds what that save wrote, and its
    // write map stands for it: every other writer replaces the file (a new inode) or
    // rewrites it, which moves its status-change time past the clock tick of that save
    // (see settleMergeBase()). Within that tick the stamp cannot tell, but the bytes can:
    // a file that holds exactly what we wrote parses into that save's write map.
    OrvoEntryMap writeMap;
    std::unique_ptr<MergeBase> base = std::move(m_mergeBase);
    const bool usable = base && base->locale == locale && base->layer == layer && base->kioskException == orvo_kiosk_exception;
    const ReadFlags readFlags = AllowExpansion | (layer == Layer::Global ? ReadAsGlobal : ReadNone);
    // With a base kept as bytes, writeMap holds the groups the save touches only, parsed
    // from these lines, and the others are copied from the base.
    QByteArray touchedLines;
    bool spliced = false;
    const auto takeBase = [&]() {
        if (base->index.empty()) {
            writeMap = std::move(base->map);
            return true;
        }
        touchedLines = touchedGroupLines(*base, pending);
        if (parseBuffer(touchedLines, diskPath, locale, writeMap, readFlags, ReadForMerge) != ReadOk) {
            writeMap.clear();
            return false;
        }
        spliced = true;
        return true;
    };
    if (usable && base->settled && exists && base->stamp == current && takeBase()) {
        qCDebug(OFW_CONFIG_CORE).nospace() << "Read " << m_path << " (to merge a save): not read, as this config last saved it";
    } else {
        QByteArray buffer;
        errno = 0;
        const OpenResult opened = readRegularFile(diskPath, &buffer);
        const int error = errno;
        switch (opened) {
        case OpenFailed:
        case OpenThroughLink: // links were checked above: followed
            debugRead(m_path, readFlags, ReadForMerge, OpenFailed, error);
            qCDebug(OFW_CONFIG_CORE).nospace() << "Not saving " << m_path << ": it cannot be read back";
            return false;
        case OpenMissing:
            debugRead(m_path, readFlags, ReadForMerge, OpenMissing);
            break;
        case OpenDone: {
            if (usable && buffer == base->content && takeBase()) {
                debugRead(m_path, readFlags, ReadForMerge, OpenDone, 0, buffer.size());
                break;
            }
            ++t_mergeParses;
            recoverJournal(buffer);
            const qsizetype size = buffer.size();
            const ReadResult result = parseBuffer(buffer, diskPath, locale, writeMap, readFlags, ReadForMerge);
            debugRead(m_path, readFlags, ReadForMerge, OpenDone, 0, size, result);
            if (result != ReadOk) {
                qCDebug(OFW_CONFIG_CORE).nospace() << "Not saving " << m_path << ": it is locked with [$i]";
                return false;
            }
            break;
        }
        }
    }
    bool keepsBase = holdsLock();

    const QString *lastGroup = nullptr;
    for (const OrvoEntryMap::iterator &it : pending) {
        const OrvoEntryKey &key = it->first;
        const OrvoEntry &entry = it->second;
        keepsBase = keepsBase && readsBackUnchanged(key, locale);
        if (!lastGroup || !OrvoEntryKeyLess::sameGroup(QStringView(*lastGroup), QStringView(key.group))) {
            // The file records that the group exists. Whether it is locked is the file's
            // own business: a lock that came from another file of the cascade must not
            // be copied into this one.
            lastGroup = &key.group;
            const OrvoEntryKey marker(key.group, QByteArray());
            if (writeMap.findExact(marker.view()) == writeMap.end()) {
                writeMap.assign(marker, OrvoEntry());
            }
        }
        if (entry.reverted && entry.shadowsGlobal) {
            // A reverted key that overrode a global value must keep hiding it.
            OrvoEntry marker = entry;
            marker.deleted = true;
            writeMap.assign(key, marker);
        } else if (entry.reverted) {
            writeMap.erase(key);
        } else if (!entry.deleted) {
            writeMap.assign(key, entry);
        } else {
            const bool hasDefault =
                map.findExact(OrvoEntryKeyView{QStringView(key.group), QByteArrayView(key.key), key.localized, true}) != map.end();
            if (hasDefault || entry.shadowsGlobal) {
                writeMap.assign(key, entry);
            } else {
                writeMap.erase(key);
            }
        }
    }

    QByteArray content;
    GroupIndex index;
    if (spliced) {
        spliceGroupedEntries(content, locale, base->content, base->index, writeMap, keepsBase ? &index : nullptr);
    } else {
        writeGroupedEntries(content, locale, writeMap, keepsBase ? &index : nullptr);
    }
    FileStamp written;
    if (!saveContent(diskPath, content, exists ? &found : nullptr, &written)) {
        return false;
    }
    // Kept only for a save made under the lock (nobody else saved meanwhile) that replaced
    // the file; the in-place rewrite keeps the inode, so there the file is always read.
    if (keepsBase && written.exists) {
        if (!base) {
            base = std::make_unique<MergeBase>();
        }
        base->stamp = written;
        base->locale = locale;
        base->layer = layer;
        base->kioskException = orvo_kiosk_exception;
        if (!spliced && content.size() <= mergeBaseSizeLimit.load()) {
            base->map = std::move(writeMap);
            base->index.clear();
        } else {
            base->map.clear();
            base->index = std::move(index);
        }
        base->content = std::move(content);
        base->settled = false;
        m_mergeBase = std::move(base);
    }
    return true;
}

bool OrvoConfigIniBackend::saveContent(const QString &diskPath, const QByteArray &content, const struct stat *found, FileStamp *written)
{
    const QByteArray native = QFile::encodeName(diskPath);
    const bool exists = found != nullptr;
    if (exists && !S_ISREG(found->st_mode)) {
        qCWarning(OFW_CONFIG_CORE) << "Not replacing" << m_path << ": it is not a regular file";
        return false;
    }
    FileOwner owner;
    if (exists) {
        // The file's own mode bits, and its owner: root saving a user's file leaves it the
        // user's.
        owner.mode = found->st_mode & 0777;
        owner.foreign = found->st_uid != ::geteuid() || found->st_gid != ::getegid();
        owner.uid = found->st_uid;
        owner.gid = found->st_gid;
    } else if (m_path.startsWith(QLatin1String("/etc/xdg/"))) {
        owner.mode = 0644;
    } else if (content.isEmpty()) {
        // No entries: never leave an empty file behind.
        qCDebug(OFW_CONFIG_CORE).nospace() << "Saved " << m_path << ": unchanged, no entries and no file";
        return true;
    }

    removeAbandonedTemporaryFiles(diskPath);
    const ReplaceResult result = replaceFile(diskPath, content, owner, m_newDirectories, written);
    const int error = errno;
    if (result == Replaced) {
        m_newDirectories.clear();
        qCDebug(OFW_CONFIG_CORE).nospace() << "Saved " << m_path << ": written, " << content.size() << " bytes";
        return true;
    }
    if (result == NoTemporaryFile && exists && ::access(native.constData(), W_OK) == 0) {
        // No new file can go into the directory (or it could not be given the file's
        // owner). An existing file we may write is then rewritten in place, journaled so
        // that it never holds a mix of two contents.
        if (replaceContentInPlace(diskPath, content)) {
            qCDebug(OFW_CONFIG_CORE).nospace() << "Saved " << m_path << ": written in place, " << content.size() << " bytes";
            return true;
        }
    } else if (result != ReplaceFailed) {
        qCWarning(OFW_CONFIG_CORE) << "Couldn't create a new file:" << m_path << ". Error:" << QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
    qCWarning(OFW_CONFIG_CORE) << "Couldn't write" << m_path << ". Disk full?";
    return false;
}
