// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The config object: its file name and cascade of files, reading them into the entry map, the group-level operations, copying, saving, and the main
// config name, update check and writability warning.

#include "orvoconfig.h"
#include "orvoconfig_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvoconfigexpand_p.h"
#include "orvoconfiggroup.h"
#include "orvoconfignotification_p.h"
#include "orvocontenturl_p.h"
#include "orvostandardpaths_p.h"
#include "orvothreadcache_p.h"

#include <QAtomicInt>
#include <QCache>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QResource>

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Process-wide state of the global files.
struct GlobalFiles {
    QMutex mutex;
    // All global files, lowest priority first, as found in listLocations while their
    // listings were in listState (see OrvoStandardPaths::listingsState()); 0 there means
    // that they are looked up again on the next use.
    QStringList list;
    quint64 listState = 0;
    QStringList listLocations;
    QString listEtc;

    // The user's global file and the test mode it was computed for.
    QString userFile;
    bool userFileComputed = false;
    bool userFileTestMode = false;

    // Whether "/etc/orvo5rc" takes part; decided on first use.
    bool etcDecided = false;
    bool useEtc = false;

    // Bumped whenever this process rewrites the user's global file, so that no thread
    // serves a cached parse that predates that write (file times are too coarse to
    // tell two quick writes apart).
    QAtomicInt generation;
};
// The process-wide states below are never destroyed: a config held by a static object
// is saved after the end of main(), and must still find them then.
GlobalFiles *globalFiles()
{
    static GlobalFiles *const instance = new GlobalFiles;
    return instance;
}

QString computeUserGlobalFile()
{
    const QString location = OrvoStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return location.isEmpty() ? QString() : location + QLatin1String("/orvoglobals");
}

// Makes sure the user's global file path matches the current test mode.
void refreshUserGlobalFile()
{
    GlobalFiles *g = globalFiles();
    QMutexLocker locker(&g->mutex);
    const bool testMode = QStandardPaths::isTestModeEnabled();
    if (!g->userFileComputed || g->userFileTestMode != testMode) {
        g->userFile = computeUserGlobalFile();
        g->userFileComputed = true;
        g->userFileTestMode = testMode;
    }
}

// The parsed global files of this thread, by (file list, locale). The map is the base
// of every config that reads those files: each holds only what its own files add.
struct ParsedGlobals {
    std::shared_ptr<const OrvoEntryMap> map;
    // The state of each file of the list when it was parsed: the copy serves while
    // every file is exactly as it was.
    QList<OrvoConfigIniBackend::FileStamp> stamps;
    // The files as the system names them, for comparing the stamps.
    QList<QByteArray> nativePaths;
    // Or, where every file of the list is watched, the promises of the watches instead.
    QList<OrvoStandardPaths::WatchToken> watches;
    int generation = 0;
};
using GlobalsKey = std::pair<QStringList, QString>;

using ParsedGlobalsCache = QCache<GlobalsKey, ParsedGlobals>;

thread_local int t_globalFileReads = 0;

bool isAbsoluteName(const QString &name)
{
    return OrvoContentUrl::isContentUrl(name) || !QDir::isRelativePath(name);
}

bool fileExists(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        const QString local = OrvoContentUrl::localFile(path);
        return !local.isEmpty() && QFileInfo(local).isFile();
    }
    return QFileInfo(path).exists();
}

// The main config name and the command line it may come from.
struct MainConfigName {
    QMutex mutex;
    QString name;
    QStringList arguments;
    bool haveArguments = false;
};
MainConfigName *mainConfigNameState()
{
    static MainConfigName *const instance = new MainConfigName;
    return instance;
}

// Directory replacing the build-time libexec directory (tests only).
struct LibexecOverride {
    QMutex mutex;
    QString dir;
};
LibexecOverride *libexecOverride()
{
    static LibexecOverride *const instance = new LibexecOverride;
    return instance;
}

// Starts program with arguments and waits for it to end; its exit code does not
// matter. A program that cannot be started is silently skipped.
void runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(-1)) {
        return;
    }
    process.waitForFinished(-1);
}
}

// OrvoConfigPrivate --------------------------------------------------------------

OrvoConfigPrivate::OrvoConfigPrivate(OrvoConfig::OpenFlags flags, QStandardPaths::StandardLocation type)
    : m_openFlags(flags)
    , m_resourceType(type)
    , m_backend(new OrvoConfigIniBackend)
    , m_dirty(false)
    , m_readDefaults(false)
    , m_fileImmutable(false)
    , m_isGlobalFile(false)
    , m_configState(OrvoConfigBase::AccessNone)
{
    // The logging category is made now, while Qt's logging set-up works: a config that a
    // static object holds logs its save after the end of main(), too late to make it.
    OFW_CONFIG_CORE();
    refreshUserGlobalFile();

    m_locale = QLocale().name();

    GlobalFiles *g = globalFiles();
    QMutexLocker locker(&g->mutex);
    if (!g->etcDecided) {
        // Once for the process: a system file that was not there (or not readable) when
        // the first config was made stays out, and one that was stays in.
        g->etcDecided = true;
        g->useEtc = !qEnvironmentVariableIsSet("ORVO_SKIP_ORVORC") && QFileInfo(QStringLiteral("/etc/orvo5rc")).isReadable();
    }
    if (g->useEtc) {
        m_etcConfigPath = QStringLiteral("/etc/orvo5rc");
    }
}

OrvoConfigPrivate::~OrvoConfigPrivate() = default;

QString OrvoConfigPrivate::userGlobalFilePath()
{
    GlobalFiles *g = globalFiles();
    QMutexLocker locker(&g->mutex);
    if (!g->userFileComputed) {
        g->userFile = computeUserGlobalFile();
        g->userFileComputed = true;
        g->userFileTestMode = QStandardPaths::isTestModeEnabled();
    }
    return g->userFile;
}

QStringList OrvoConfigPrivate::globalFileList() const
{
    // The configs of a process read the same global files again and again: the list
    // serves while the same locations have the same listings.
    const QStringList locations = OrvoStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    const quint64 state = OrvoStandardPaths::listingsState(QStandardPaths::GenericConfigLocation);
    GlobalFiles *g = globalFiles();
    QMutexLocker locker(&g->mutex);
    const bool known = state != 0 && g->listState == state && g->listEtc == m_etcConfigPath
        && (g->listLocations.isSharedWith(locations) || g->listLocations == locations);
    if (!known) {
        quint64 userState = 0;
        quint64 systemState = 0;
        const QStringList user = OrvoStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("orvoglobals"), &userState);
        const QStringList system =
            OrvoStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, QStringLiteral("system.orvoglobals"), &systemState);
        QStringList list;
        if (!m_etcConfigPath.isEmpty()) {
            list.append(m_etcConfigPath);
        }
        for (auto it = system.crbegin(); it != system.crend(); ++it) {
            list.append(*it);
        }
        for (auto it = user.crbegin(); it != user.crend(); ++it) {
            list.append(*it);
        }
        g->list = list;
        g->listState = userState == systemState ? userState : 0;
        g->listLocations = locations;
        g->listEtc = m_etcConfigPath;
    }
    return g->list;
}

void OrvoConfigPrivate::setFileName(const QString &name)
{
    m_fileName = name;

    const bool absoluteName = !name.isEmpty() && isAbsoluteName(name);
    QString path;
    if (!name.isEmpty() && !absoluteName) {
        path = userFilePath(name);
    } else if (!name.isEmpty()) {
        const QString canonical = OrvoContentUrl::isContentUrl(name) ? QString() : QFileInfo(name).canonicalFilePath();
        if (!canonical.isEmpty()) {
            m_fileName = canonical;
        }
        path = m_fileName;
    } else if (m_openFlags & OrvoConfig::WithCascade) {
        const QString mainName = OrvoConfig::mainConfigName();
        if (isAbsoluteName(mainName)) {
            // "--config /some/file" names the file itself, not one below the location.
            setFileName(mainName);
            return;
        }
        m_fileName = mainName;
        path = userFilePath(m_fileName);
    } else if ((m_openFlags & OrvoConfig::WithGlobals) && !m_isGlobalFile) {
        m_resourceType = QStandardPaths::GenericConfigLocation;
        m_fileName = QStringLiteral("orvoglobals");
        path = userGlobalFilePath();
    } else {
        m_openFlags = OrvoConfig::SingleFile;
        return;
    }
    if (path.isEmpty()) {
        // No user location to save in (no home): the config has no file of its own,
        // rather than one below "/" or the current directory.
        qCWarning(OFW_CONFIG_CORE) << "HOME is not set, so" << m_fileName << "has no file in the user's home: its changes are not saved";
        m_backend = new OrvoConfigIniBackend;
        m_isGlobalFile = false;
        m_configState = m_backend->accessLevel();
        return;
    }

    const QString userGlobal = userGlobalFilePath();
    m_isGlobalFile = path == userGlobal;
    if (!m_isGlobalFile && absoluteName && !OrvoContentUrl::isContentUrl(name)) {
        // An absolute name has been resolved to the file itself; the global file's path
        // may lead there through a link (a home reached through a symbolic link). Taken
        // for another file, it would be locked twice by its own save.
        const QString canonicalGlobal = QFileInfo(userGlobal).canonicalFilePath();
        m_isGlobalFile = !canonicalGlobal.isEmpty() && canonicalGlobal == path;
    }
    // The name as given still shows the links that led to the resolved path.
    m_backend->assignPath(path, absoluteName ? name : QString());
    m_configState.reset();
}

OrvoConfigBase::AccessLevel OrvoConfigPrivate::configState() const
{
    if (!m_configState) {
        m_configState = m_backend->accessLevel();
    }
    return *m_configState;
}

bool OrvoConfigPrivate::isInaccessible() const
{
    // A backend with a path answers AccessReadWrite or AccessReadOnly.
    return m_configState ? *m_configState == OrvoConfigBase::AccessNone : m_backend->path().isEmpty();
}

QString OrvoConfigPrivate::userFilePath(const QString &name) const
{
    const QString location = OrvoStandardPaths::writableLocation(m_resourceType);
    return location.isEmpty() ? QString() : location + QLatin1Char('/') + name;
}

OrvoEntryMap::LookupFlags OrvoConfigPrivate::effectiveLookup(OrvoEntryMap::LookupFlags flags) const
{
    return m_readDefaults ? (flags | OrvoEntryMap::LookupDefault) : flags;
}

bool OrvoConfigPrivate::mayWriteEntry(const QString &group, QAnyStringView key, EntryLayer layer) const
{
    if (layer == DefaultLayer) {
        return true;
    }
    return !m_fileImmutable && !m_entryMap.hasOption(group, key, OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetImmutable);
}

namespace
{
OrvoEntryMap::SetOptions writeOptions(OrvoConfigBase::WriteConfigFlags flags)
{
    OrvoEntryMap::SetOptions options = 0;
    if (flags & OrvoConfigBase::WriteToFile) {
        options |= OrvoEntryMap::SetDirty;
        if (flags & OrvoConfigBase::WriteNotify) {
            options |= OrvoEntryMap::SetNotify;
        }
    }
    if (flags & OrvoConfigBase::WriteGlobal) {
        options |= OrvoEntryMap::SetGlobal;
    }
    if (flags & OrvoConfigBase::WriteLocalized) {
        options |= OrvoEntryMap::SetLocalized;
    }
    return options;
}
}

void OrvoConfigPrivate::storeValue(const QString &group, const char *key, const QByteArray &value, OrvoConfigBase::WriteConfigFlags flags,
                                   Expansion expansion)
{
    if (!key || !*key) {
        // The empty key is the group's marker, which holds the group's lock: an entry
        // without a key would unlock the group (and drop the lock from the file).
        qCWarning(OFW_CONFIG_CORE) << "Ignored an entry without a key in group" << group;
        return;
    }
    OrvoEntryMap::SetOptions options = writeOptions(flags);
    if (expansion == ExpandOnRead) {
        options |= OrvoEntryMap::SetExpand;
    }
    if (value.isNull()) {
        options |= OrvoEntryMap::SetDeleted;
    }
    if ((flags & OrvoConfigBase::WriteLocalized) && m_locale.contains(QLatin1Char('_'))) {
        // The value is for a language-and-country locale, like one read from a file
        // under that name; without the mark the write could never replace it.
        options |= OrvoEntryMap::SetCountryLocale;
    }
    const bool changed = m_entryMap.put(group, QByteArray(key), value, options);
    if (changed && (flags & OrvoConfigBase::WriteToFile)) {
        m_dirty = true;
    } else if (!changed) {
        debugRefusedWrite(group, key);
    }
}

void OrvoConfigPrivate::debugRefusedWrite(const QString &group, const char *key) const
{
    // A write that changed nothing either stored what was there or was refused; only
    // the second is worth a message, and finding out costs a lookup.
    if (!OFW_CONFIG_CORE().isDebugEnabled() || mayWriteEntry(group, QAnyStringView(key), NormalLayer)) {
        return;
    }
    qCDebug(OFW_CONFIG_CORE).nospace() << "Not writing " << QString::fromUtf8(key) << " in group " << group << ": "
                                       << (m_fileImmutable ? "the file is locked" : "the entry is locked");
}

void OrvoConfigPrivate::restoreDefault(const QString &group, const char *key, OrvoConfigBase::WriteConfigFlags flags)
{
    if (!key || !*key) {
        // Not an entry but the group's marker.
        qCWarning(OFW_CONFIG_CORE) << "Ignored an entry without a key in group" << group;
        return;
    }
    OrvoEntryMap::SetOptions options = 0;
    if ((flags & OrvoConfigBase::WriteToFile) && (flags & OrvoConfigBase::WriteNotify)) {
        options |= OrvoEntryMap::SetNotify;
    }
    if (m_entryMap.restore(group, QAnyStringView(key), options, OrvoEntryMap::LookupNone)) {
        m_dirty = true;
    } else {
        debugRefusedWrite(group, key);
    }
}

QByteArray OrvoConfigPrivate::rawValue(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const
{
    const auto it = m_entryMap.lookup(group, key, effectiveLookup(flags));
    if (it == m_entryMap.cend()) {
        return QByteArray();
    }
    return it->second.value();
}

OrvoEntry OrvoConfigPrivate::entryRecord(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const
{
    const auto it = m_entryMap.lookup(group, key, effectiveLookup(flags));
    if (it == m_entryMap.cend()) {
        return OrvoEntry();
    }
    return it->second;
}

QString OrvoConfigPrivate::stringValue(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags, bool *expand) const
{
    return m_entryMap.stringOf(group, key, QString(), effectiveLookup(flags), expand);
}

const OrvoEntry *OrvoConfigPrivate::findEntry(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const
{
    const auto it = m_entryMap.lookup(group, key, flags);
    return it == m_entryMap.cend() ? nullptr : &it->second;
}

bool OrvoConfigPrivate::putEntry(const QString &group, const QByteArray &key, const QByteArray &value, OrvoEntryMap::SetOptions options)
{
    const bool changed = m_entryMap.put(group, key, value, options);
    if (changed) {
        m_dirty = true;
    }
    return changed;
}

QStringList OrvoConfigPrivate::childGroupNames(const QString &group) const
{
    return m_entryMap.childGroupNames(group);
}

bool OrvoConfigPrivate::groupHasLiveEntries(const QString &group) const
{
    return m_entryMap.groupHasLiveEntries(group);
}

QStringList OrvoConfigPrivate::groupAndSubgroupNames(const QString &group) const
{
    return m_entryMap.groupAndSubgroupNames(group);
}

QList<QByteArray> OrvoConfigPrivate::liveKeysOf(const QString &group) const
{
    return m_entryMap.liveKeysOf(group);
}

QStringList OrvoConfigPrivate::keyNames(const QString &group) const
{
    return m_entryMap.keyNames(group);
}

void OrvoConfigPrivate::copyGroupEntries(const QString &source, const QString &destination, OrvoConfigGroup *destinationGroup,
                                         OrvoConfigBase::WriteConfigFlags flags) const
{
    if (!destinationGroup || !destinationGroup->isValid()) {
        return;
    }
    OrvoConfigPrivate *target = OrvoConfigPrivate::get(destinationGroup->config());

    // Collect first: source and destination may be the same map.
    std::vector<std::pair<OrvoEntryKey, OrvoEntry>> copies;
    m_entryMap.visitGroupAndSubgroups(source, [&](const OrvoEntryMap::value_type &e) {
        OrvoEntryKey key = e.first;
        if (flags & OrvoConfigBase::WriteLocalized) {
            key.localized = true;
        }
        if (source != destination) {
            key.group = destination + QStringView(e.first.group).mid(source.size());
        }
        OrvoEntry entry = e.second;
        entry.dirty = flags.testFlag(OrvoConfigBase::WriteToFile);
        if (flags & OrvoConfigBase::WriteGlobal) {
            entry.global = true;
        }
        if (flags & (OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify)) {
            entry.notify = true;
        }
        copies.emplace_back(std::move(key), std::move(entry));
        return true;
    });

    for (const auto &copy : copies) {
        if (target->isLockedAgainstCopy(copy.first)) {
            continue;
        }
        target->m_entryMap.assign(copy.first, copy.second);
    }
    if (flags & OrvoConfigBase::WriteToFile) {
        target->m_dirty = true;
    }
}

bool OrvoConfigPrivate::isLockedAgainstCopy(const OrvoEntryKey &key) const
{
    if (m_fileImmutable) {
        return true;
    }
    const auto marker = m_entryMap.findExact(OrvoEntryKeyView::marker(QStringView(key.group)));
    if (marker != m_entryMap.cend() && marker->second.immutable) {
        return true;
    }
    if (key.key.isNull()) {
        return false;
    }
    const auto exact = m_entryMap.findExact(key.view());
    if (exact != m_entryMap.cend() && exact->second.immutable) {
        return true;
    }
    const OrvoEntryMap::LookupFlags flags = key.isDefault ? OrvoEntryMap::LookupDefault : OrvoEntryMap::LookupNone;
    return m_entryMap.hasOption(key.group, QByteArrayView(key.key), flags | OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetImmutable)
        || m_entryMap.hasOption(key.group, QByteArrayView(key.key), flags, OrvoEntryMap::SetImmutable);
}

bool OrvoConfigPrivate::isGroupLocked(const QString &group) const
{
    return m_entryMap.hasOption(group, QAnyStringView(), OrvoEntryMap::LookupNone, OrvoEntryMap::SetImmutable);
}

bool OrvoConfigPrivate::hasLocks() const
{
    if (m_fileImmutable) {
        return true;
    }
    return std::any_of(m_entryMap.cbegin(), m_entryMap.cend(), [](const OrvoEntryMap::value_type &e) {
        return e.second.immutable;
    });
}

void OrvoConfigPrivate::takeEntriesKeepingLocks(const OrvoEntryMap &source, bool keepGlobals)
{
    if (m_fileImmutable) {
        // Nothing of a locked file changes.
        return;
    }
    // What is locked here stays: locked entries and everything of a locked group.
    OrvoEntryMap merged;
    for (const auto &e : m_entryMap) {
        if (e.second.immutable) {
            merged.assign(e.first, e.second);
            continue;
        }
        const auto marker = m_entryMap.findExact(OrvoEntryKeyView::marker(QStringView(e.first.group)));
        if (marker != m_entryMap.cend() && marker->second.immutable) {
            merged.assign(e.first, e.second);
        }
    }
    for (const auto &e : source) {
        if (isLockedAgainstCopy(e.first)) {
            continue;
        }
        OrvoEntry entry = e.second;
        entry.dirty = keepGlobals || !entry.global;
        merged.assign(e.first, entry);
    }
    m_entryMap = std::move(merged);
}

QStringList OrvoConfigPrivate::cascadeFiles() const
{
    QStringList files;
    if (!(m_openFlags & OrvoConfig::WithCascade)) {
        files.append(m_backend->path());
    } else if (m_isGlobalFile) {
        files = globalFileList();
    } else if (!isAbsoluteName(m_fileName)) {
        // Resolved by the backends that read them.
        const QStringList found = OrvoStandardPaths::locateAll(m_resourceType, m_fileName);
        files.reserve(found.size() + 1);
        // Defaults built into the application come first, then the copies from the lowest priority up.
        const QString resource = QLatin1String(":/orvoconfig/") + m_fileName;
        if (QResource(resource).isValid()) {
            files.append(resource);
        }
        for (auto it = found.crbegin(); it != found.crend(); ++it) {
            files.append(*it);
        }
    } else if (fileExists(m_fileName)) {
        if (OrvoContentUrl::isContentUrl(m_fileName)) {
            files.append(m_fileName);
        } else {
            const QString canonical = QFileInfo(m_fileName).canonicalFilePath();
            files.append(canonical.isEmpty() ? m_fileName : canonical);
        }
    }
    return files;
}

OrvoConfigIniBackend::ReadResult
OrvoConfigPrivate::parseGlobalFile(const QString &file, const QByteArray &localeBytes, const QString &userFile, const FileRead &afterFile)
{
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> reader(new OrvoConfigIniBackend);
    reader->assignPath(file);
    OrvoConfigIniBackend::ReadFlags readFlags = OrvoConfigIniBackend::ReadAsGlobal | OrvoConfigIniBackend::AllowExpansion;
    if (file != userFile) {
        readFlags |= OrvoConfigIniBackend::ReadAsDefaults;
    }
    const auto result = reader->parseFile(localeBytes, m_entryMap, readFlags, OrvoConfigIniBackend::ReadToLoad);
    if (afterFile) {
        afterFile(reader->path(), result, m_entryMap);
    }
    return result;
}

int OrvoConfigPrivate::globalFileReads()
{
    return t_globalFileReads;
}

void OrvoConfigPrivate::parseGlobalFiles(const FileRead &afterFile)
{
    const QStringList files = globalFileList();
    const QByteArray localeBytes = m_locale.toUtf8();
    const QString userFile = userGlobalFilePath();
    if (afterFile) {
        for (const QString &file : files) {
            if (parseGlobalFile(file, localeBytes, userFile, afterFile) == OrvoConfigIniBackend::ReadImmutable) {
                break;
            }
        }
        return;
    }

    // A document URL has no stamp (nor a name of its own on disk).
    const auto nativePathsOf = [&files] {
        QList<QByteArray> natives;
        natives.reserve(files.size());
        for (const QString &file : files) {
            natives.append(OrvoContentUrl::isContentUrl(file) ? QByteArray() : QFile::encodeName(file));
        }
        return natives;
    };
    const auto stampsOf = [](const QList<QByteArray> &natives) {
        QList<OrvoConfigIniBackend::FileStamp> stamps;
        stamps.reserve(natives.size());
        for (const QByteArray &native : natives) {
            stamps.append(native.isEmpty() ? OrvoConfigIniBackend::FileStamp() : OrvoConfigIniBackend::fileStamp(native.constData()));
        }
        return stamps;
    };
    // Promises for every file, or none when one of them cannot be watched.
    const auto watchesOf = [&files] {
        QList<OrvoStandardPaths::WatchToken> watches;
        watches.reserve(files.size());
        for (const QString &file : files) {
            const OrvoStandardPaths::WatchToken token = OrvoStandardPaths::watchFile(file);
            if (!token.isValid()) {
                return QList<OrvoStandardPaths::WatchToken>();
            }
            watches.append(token);
        }
        return watches;
    };
    const int generation = globalFiles()->generation.loadAcquire();

    // Gone when the thread ends: a config opened by a static destructor parses the files.
    ParsedGlobalsCache *cache = orvoThreadCache<ParsedGlobalsCache>();
    const GlobalsKey key(files, m_locale);
    if (ParsedGlobals *cached = cache ? cache->object(key) : nullptr; cached && cached->generation == generation) {
        // Watched files answer without a look at them; the others by their stamps.
        bool unchanged = false;
        if (!cached->watches.isEmpty()) {
            unchanged = std::all_of(cached->watches.cbegin(), cached->watches.cend(), OrvoStandardPaths::unchangedSince);
        } else {
            // Parsed before the process watched: once it does, promises taken before this
            // look at the files serve from now on, if the files are as they were parsed.
            const QList<OrvoStandardPaths::WatchToken> watches =
                !files.isEmpty() && OrvoStandardPaths::isWatching() ? watchesOf() : QList<OrvoStandardPaths::WatchToken>();
            unchanged = cached->stamps == stampsOf(cached->nativePaths);
            if (unchanged) {
                cached->watches = watches;
            }
        }
        if (unchanged) {
            qCDebug(OFW_CONFIG_CORE).nospace() << "Read the global files from this thread's cache (unchanged on disk): " << files;
            m_entryMap.setBase(cached->map);
            return;
        }
    }

    // Taken before the files are read, so that a change while they are is seen.
    const QList<OrvoStandardPaths::WatchToken> watches = watchesOf();
    QList<OrvoConfigIniBackend::FileStamp> stamps;
    QList<QByteArray> nativePaths;
    if (watches.isEmpty()) {
        nativePaths = nativePathsOf();
        stamps = stampsOf(nativePaths);
    }

    ++t_globalFileReads;
    for (const QString &file : files) {
        if (parseGlobalFile(file, localeBytes, userFile, afterFile) == OrvoConfigIniBackend::ReadImmutable) {
            break;
        }
    }

    auto map = std::make_shared<const OrvoEntryMap>(std::move(m_entryMap));
    m_entryMap.clear();
    m_entryMap.setBase(map);
    if (cache) {
        auto *parsed = new ParsedGlobals;
        parsed->map = std::move(map);
        parsed->stamps = stamps;
        parsed->nativePaths = nativePaths;
        parsed->watches = watches;
        parsed->generation = generation;
        cache->insert(key, parsed, 1);
    }
}

void OrvoConfigPrivate::parseConfigFiles(const FileRead &afterFile)
{
    QStringList files = cascadeFiles();
    if (m_openFlags != OrvoConfig::SingleFile) {
        files = m_extraSources + files;
    }

    const QByteArray localeBytes = m_locale.toUtf8();
    const QString ownPath = m_backend->path();
    for (const QString &file : std::as_const(files)) {
        if (m_fileImmutable) {
            break;
        }
        // Compared as resolved too: the global file list names the user's global file by
        // a path that may lead there through a link, and the own entries are no defaults.
        // A path that leads to its file without links is resolved already: it is read
        // at once, and only one through a link is resolved first.
        constexpr OrvoConfigIniBackend::ReadFlags defaultFlags = OrvoConfigIniBackend::ReadAsDefaults | OrvoConfigIniBackend::AllowExpansion;
        QExplicitlySharedDataPointer<OrvoConfigIniBackend> reader;
        auto result = OrvoConfigIniBackend::ReadOk;
        bool own = file == ownPath;
        if (!own) {
            reader.reset(new OrvoConfigIniBackend);
            if (!reader->parseLinkFreeFile(file, localeBytes, m_entryMap, defaultFlags, &result)) {
                reader->assignPath(file);
                own = reader->path() == ownPath;
                if (!own) {
                    result = reader->parseFile(localeBytes, m_entryMap, defaultFlags, OrvoConfigIniBackend::ReadToLoad);
                }
            }
        }
        if (!own) {
            if (result == OrvoConfigIniBackend::ReadImmutable) {
                m_fileImmutable = true;
            }
            if (afterFile) {
                afterFile(reader->path(), result, m_entryMap);
            }
        } else {
            const auto result = m_backend->parseFile(localeBytes, m_entryMap, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
            if (result == OrvoConfigIniBackend::ReadOpenError) {
                m_configState = OrvoConfigBase::AccessNone;
            } else if (result == OrvoConfigIniBackend::ReadImmutable) {
                m_fileImmutable = true;
            }
            if (afterFile) {
                afterFile(m_backend->path(), result, m_entryMap);
            }
        }
    }
}

// The shared global files hold nothing dirty: the walk leaves them out.
OrvoConfigPrivate::DirtyScan OrvoConfigPrivate::scanDirty()
{
    DirtyScan scan;
    for (auto it = m_entryMap.ownBegin(); it != m_entryMap.end(); ++it) {
        const OrvoEntry &e = it->second;
        if (!e.dirty) {
            continue;
        }
        (e.global ? scan.writeGlobals : scan.writeOwn) = true;
        if (OrvoConfigIniBackend::isPending(*it)) {
            (e.global ? scan.globalPending : scan.ownPending).push_back(it);
        }
    }
    return scan;
}

bool OrvoConfigPrivate::writeLayer(OrvoConfigIniBackend &target, const QByteArray &localeBytes, const std::vector<OrvoEntryMap::iterator> &pending,
                                   OrvoConfigIniBackend::Layer layer)
{
    if (!target.writeFile(localeBytes, m_entryMap, pending, layer)) {
        return false;
    }
    if (layer == OrvoConfigIniBackend::Layer::Global || m_isGlobalFile) {
        // Configs of this thread re-read the global files they cached.
        globalFiles()->generation.fetchAndAddRelease(1);
    }
    return true;
}

/*
 * The entries the writes saved are settled by the backend (OrvoConfigIniBackend::
 * settleSaved()); whether the config as a whole is still dirty is decided here, once,
 * from whether every write it needed succeeded.
 */
bool OrvoConfigPrivate::writeDirtyEntries(const DirtyScan &scan)
{
    const QByteArray localeBytes = m_locale.toUtf8();
    m_backend->createDirectory();

    bool ownLocked = false;
    if (configState() == OrvoConfigBase::AccessReadWrite) {
        if (!m_backend->acquireLock()) {
            qCWarning(OFW_CONFIG_CORE) << "couldn't lock local file";
            return false;
        }
        ownLocked = true;
    }

    bool saved = true;

    if ((m_openFlags & OrvoConfig::WithGlobals) && !m_isGlobalFile && scan.writeGlobals) {
        QExplicitlySharedDataPointer<OrvoConfigIniBackend> globalBackend(new OrvoConfigIniBackend);
        globalBackend->assignPath(userGlobalFilePath());
        // The global file is written under its lock whatever the own file allows: other
        // programs write it at the same time, and an unlocked rewrite loses their saves.
        if (!globalBackend->acquireLock()) {
            qCWarning(OFW_CONFIG_CORE) << "couldn't lock global file";
            if (ownLocked) {
                m_backend->releaseLock();
            }
            return false;
        }
        globalBackend->createDirectory();
        saved = writeLayer(*globalBackend, localeBytes, scan.globalPending, OrvoConfigIniBackend::Layer::Global);
        globalBackend->releaseLock();
    }

    if (m_isGlobalFile && scan.writeGlobals) {
        // The own file is the user's global file: that is where global entries belong.
        saved = writeLayer(*m_backend, localeBytes, scan.globalPending, OrvoConfigIniBackend::Layer::Global) && saved;
    } else if (!(m_openFlags & OrvoConfig::WithGlobals) && scan.writeGlobals) {
        // Nowhere to save them: say so instead of reporting success.
        qCWarning(OFW_CONFIG_CORE) << "Global entries of" << m_fileName << "are not saved: the config does not include the global files";
        saved = false;
    }

    if (scan.writeOwn) {
        saved = writeLayer(*m_backend, localeBytes, scan.ownPending, OrvoConfigIniBackend::Layer::Own) && saved;
    }

    if (ownLocked) {
        m_backend->releaseLock();
    }
    m_dirty = !saved;
    return saved;
}

// OrvoConfig ---------------------------------------------------------------------

OrvoConfig::OrvoConfig(const QString &file, OpenFlags mode, QStandardPaths::StandardLocation type)
    : d_ptr(new OrvoConfigPrivate(mode, type))
{
    // The file's own directory is among those the reparse looks at: one look serves both.
    const OrvoStandardPaths::LookupRound round;
    d_ptr->setFileName(file);
    reparseConfiguration();
}

OrvoConfig::OrvoConfig(const QString &file, const QString &backend, QStandardPaths::StandardLocation type)
    : d_ptr(new OrvoConfigPrivate(SingleFile, type))
{
    Q_UNUSED(backend)
    // The file's own directory is among those the reparse looks at: one look serves both.
    const OrvoStandardPaths::LookupRound round;
    d_ptr->setFileName(file);
    reparseConfiguration();
}

OrvoConfig::OrvoConfig(OrvoConfigPrivate &d)
    : d_ptr(&d)
{
}

OrvoConfig::~OrvoConfig()
{
    if (d_ptr->m_dirty && d_ptr->m_backend->ref.loadRelaxed() == 1) {
        sync();
    }
    delete d_ptr;
}

QStandardPaths::StandardLocation OrvoConfig::locationType() const
{
    return d_ptr->m_resourceType;
}

QString OrvoConfig::name() const
{
    return d_ptr->m_fileName;
}

OrvoConfig::OpenFlags OrvoConfig::openFlags() const
{
    return d_ptr->m_openFlags;
}

bool OrvoConfig::sync()
{
    if (isImmutable() || d_ptr->m_fileName.isEmpty()) {
        if (d_ptr->m_dirty && isImmutable()) {
            qCDebug(OFW_CONFIG_CORE).nospace() << "Not saving " << filePath() << ": the cascade locks it with [$i]";
        } else if (d_ptr->m_dirty) {
            qCDebug(OFW_CONFIG_CORE) << "Not saving a config without a file";
        }
        return false;
    }
    if (!d_ptr->m_dirty) {
        qCDebug(OFW_CONFIG_CORE).nospace() << "Saved " << filePath() << ": unchanged, nothing to write";
    } else {
        // Change notification: gathered before the write, sent for what it saved.
        const OrvoConfigPrivate::DirtyScan scan = d_ptr->scanDirty();
        OrvoConfigNotification::SaveAnnouncement announcement(scan.ownPending, scan.globalPending);
        d_ptr->writeDirtyEntries(scan);
        announcement.send(*d_ptr);
    }
    return !d_ptr->m_dirty;
}

bool OrvoConfig::isDirty() const
{
    return d_ptr->m_dirty;
}

void OrvoConfig::markAsClean()
{
    d_ptr->m_dirty = false;
    OrvoEntryMap &map = d_ptr->m_entryMap;
    // The shared global files are never dirty.
    for (auto it = map.ownBegin(); it != map.end(); ++it) {
        it->second.dirty = false;
        it->second.notify = false;
    }
}

OrvoConfigBase::AccessLevel OrvoConfig::accessMode() const
{
    return d_ptr->configState();
}

OrvoConfig *OrvoConfig::copyTo(const QString &file, OrvoConfig *config) const
{
    if (!config) {
        config = new OrvoConfig(QString(), SingleFile, d_ptr->m_resourceType);
    }
    OrvoConfigPrivate *target = config->d_ptr;
    target->setFileName(file);
    // Entries of the global files go back there only from a config that reads them;
    // any other copy has nowhere to save them (and they are saved where they came
    // from), so they are no pending change that would make every sync() fail.
    const bool savesGlobals = (target->m_openFlags & WithGlobals) || target->m_isGlobalFile;
    if (config != this && target->hasLocks()) {
        // The target's locks hold against the copy as against any write.
        target->takeEntriesKeepingLocks(d_ptr->m_entryMap, savesGlobals);
    } else {
        if (config != this) {
            target->m_entryMap = d_ptr->m_entryMap;
        }
        for (auto &e : target->m_entryMap) {
            e.second.dirty = savesGlobals || !e.second.global;
        }
    }
    target->m_dirty = true;
    return config;
}

void OrvoConfig::reparseConfiguration()
{
    OrvoConfigPrivate *d = d_ptr;
    if (d->m_fileName.isEmpty()) {
        return;
    }
    if (d->m_dirty && d->configState() != AccessReadOnly) {
        sync();
    }

    d->m_entryMap.clear();
    d->m_fileImmutable = false;
    // The global files and the copies of the file are looked up in the same directories:
    // one look at each serves the whole reparse.
    const OrvoStandardPaths::LookupRound round;

    if ((d->m_openFlags & WithGlobals) && !d->m_isGlobalFile) {
        d->parseGlobalFiles();
    }
    d->parseConfigFiles();
}

void OrvoConfig::addConfigSources(const QStringList &sources)
{
    d_ptr->m_extraSources += sources;
    if (!sources.isEmpty()) {
        reparseConfiguration();
    }
}

QString OrvoConfig::filePath() const
{
    return d_ptr->m_backend->path();
}

QStringList OrvoConfig::additionalConfigSources() const
{
    return d_ptr->m_extraSources;
}

QString OrvoConfig::locale() const
{
    return d_ptr->m_locale;
}

bool OrvoConfig::setLocale(const QString &locale)
{
    if (locale == d_ptr->m_locale) {
        return false;
    }
    d_ptr->m_locale = locale;
    reparseConfiguration();
    return true;
}

void OrvoConfig::setReadDefaults(bool b)
{
    d_ptr->m_readDefaults = b;
}

bool OrvoConfig::readDefaults() const
{
    return d_ptr->m_readDefaults;
}

bool OrvoConfig::isImmutable() const
{
    return d_ptr->m_fileImmutable;
}

QStringList OrvoConfig::groupList() const
{
    return d_ptr->m_entryMap.groupList();
}

QMap<QString, QString> OrvoConfig::entryMap(const QString &group) const
{
    QMap<QString, QString> result;
    const QString name = group.isEmpty() ? orvoDefaultGroupName() : group;
    const OrvoEntryMap &map = d_ptr->m_entryMap;
    // A walk from the marker: the shared global files are copied in first.
    map.flatten();
    const auto marker = map.findExact(OrvoEntryKeyView::marker(QStringView(name)));
    if (marker == map.cend()) {
        return result;
    }
    for (auto it = std::next(marker); it != map.cend() && it->first.group == name; ++it) {
        if (it->first.isDefault || it->second.deleted) {
            continue;
        }
        // Both are taken only up to a zero byte.
        const QString key = orvoStringFromUtf8(QByteArrayView(it->first.key.constData()));
        if (result.contains(key)) {
            // The localized value sorts first and wins.
            continue;
        }
        QString value = orvoStringFromUtf8(QByteArrayView(it->second.value().constData()));
        if (it->second.expand) {
            value = OrvoConfigExpand::expandValue(value);
        }
        result.insert(key, value);
    }
    return result;
}

bool OrvoConfig::hasGroupImpl(const QString &group) const
{
    return d_ptr->groupHasLiveEntries(group);
}

OrvoConfigGroup OrvoConfig::groupImpl(const QString &group)
{
    return OrvoConfigGroup(this, group);
}

const OrvoConfigGroup OrvoConfig::groupImpl(const QString &group) const
{
    return OrvoConfigGroup(static_cast<const OrvoConfigBase *>(this), group);
}

void OrvoConfig::deleteGroupImpl(const QString &group, WriteConfigFlags flags)
{
    OrvoConfigPrivate *d = d_ptr;
    const OrvoEntryMap::SetOptions options = writeOptions(flags) | OrvoEntryMap::SetDeleted;
    const QStringList names = d->groupAndSubgroupNames(group);
    for (const QString &name : names) {
        const QList<QByteArray> keys = d->liveKeysOf(name);
        for (const QByteArray &key : keys) {
            if (!d->mayWriteEntry(name, QAnyStringView(key), OrvoConfigPrivate::NormalLayer)) {
                continue;
            }
            // Every key deleted makes the config dirty, also one put() left as it was.
            d->putEntry(name, key, QByteArray(), options);
            d->m_dirty = true;
        }
    }
}

bool OrvoConfig::isGroupImmutableImpl(const QString &group) const
{
    return isImmutable() || d_ptr->isGroupLocked(group);
}

void OrvoConfig::virtual_hook(int, void *)
{
}

// Main config name, update check, writability -------------------------------------

QString OrvoConfig::mainConfigName()
{
    MainConfigName *state = mainConfigNameState();
    QMutexLocker locker(&state->mutex);
    if (!state->haveArguments && QCoreApplication::instance()) {
        state->arguments = QCoreApplication::arguments();
        state->haveArguments = true;
    }
    const QStringList &args = state->arguments;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--config")) {
            return args.at(i + 1);
        }
    }
    if (!state->name.isEmpty()) {
        return state->name;
    }
    return QCoreApplication::applicationName() + QLatin1String("rc");
}

void OrvoConfig::setMainConfigName(const QString &name)
{
    MainConfigName *state = mainConfigNameState();
    QMutexLocker locker(&state->mutex);
    state->name = name;
}

void orvoSetLibexecDirForTesting(const QString &dir)
{
    LibexecOverride *o = libexecOverride();
    QMutexLocker locker(&o->mutex);
    o->dir = dir;
}

QString orvoConfigUpdateProgram()
{
    LibexecOverride *o = libexecOverride();
    QMutexLocker locker(&o->mutex);
    const QString dir = o->dir.isEmpty() ? QStringLiteral(OFW_LIBEXEC_DIR) : o->dir;
    return dir + QLatin1String("/ofw6/orvoconf_update");
}

void OrvoConfig::checkUpdate(const QString &id, const QString &updateFile)
{
    const QString key = updateFile + QLatin1Char(':') + id;
    const OrvoConfigGroup version(this, QStringLiteral("$Version"));
    const QStringList applied = version.readEntry("update_info", QStringList());
    if (applied.contains(key)) {
        return;
    }
    const QString program = orvoConfigUpdateProgram();
    if (QFileInfo(program).isExecutable()) {
        runAndWait(program, {QStringLiteral("--check"), updateFile});
    }
    reparseConfiguration();
}

bool OrvoConfig::isConfigWritable(bool warnUser)
{
    const bool writable = d_ptr->m_backend->canWrite();
    if (!writable && warnUser) {
        const QString message =
            d_ptr->m_backend->unwritableMessage() + QCoreApplication::translate("OrvoConfig", "Please contact your system administrator.");
        const QString dialog = QStandardPaths::findExecutable(QStringLiteral("orvodialog"));
        if (!dialog.isEmpty()) {
            runAndWait(dialog, {QStringLiteral("--title"), QCoreApplication::applicationName(), QStringLiteral("--msgbox"), message});
        }
    }
    d_ptr->m_configState = writable ? AccessReadWrite : AccessReadOnly;
    return writable;
}
