// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Qt's standard locations without relative XDG entries, no per-user location without a home, and the
// per-process listings of the location directories that answer which of them hold a file.

#include "orvostandardpaths_p.h"

#include "orvoconfigini_p.h"
#include "orvothreadcache_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#endif

namespace
{
// The lookup round of this thread (see OrvoStandardPaths::LookupRound); 0 outside one.
std::atomic<quint64> lastRound{0};
thread_local quint64 t_round = 0;

// The variable that names the user's own directory of type, and where that directory
// lies below the home when the variable is not set (or is not absolute).
struct UserDirectory {
    const char *variable;
    QLatin1StringView belowHome;
};

UserDirectory userDirectory(QStandardPaths::StandardLocation type)
{
    switch (type) {
    case QStandardPaths::ConfigLocation:
    case QStandardPaths::GenericConfigLocation:
    case QStandardPaths::AppConfigLocation:
        return {"XDG_CONFIG_HOME", QLatin1StringView("/.config")};
    case QStandardPaths::AppDataLocation:
    case QStandardPaths::AppLocalDataLocation:
    case QStandardPaths::GenericDataLocation:
        return {"XDG_DATA_HOME", QLatin1StringView("/.local/share")};
    case QStandardPaths::CacheLocation:
    case QStandardPaths::GenericCacheLocation:
        return {"XDG_CACHE_HOME", QLatin1StringView("/.cache")};
    default:
        return {nullptr, QLatin1StringView()};
    }
}
}

bool OrvoStandardPaths::homeMissing()
{
    return qEnvironmentVariableIsEmpty("HOME");
}

namespace
{
QString computeWritableLocation(QStandardPaths::StandardLocation type)
{
    const UserDirectory user = userDirectory(type);
    // In test mode Qt puts the user's locations below the home whatever the variables say.
    const QString named = user.variable && !QStandardPaths::isTestModeEnabled() ? qEnvironmentVariable(user.variable) : QString();
    const bool namedAbsolute = !named.isEmpty() && QDir::isAbsolutePath(named);
    if (!namedAbsolute && OrvoStandardPaths::homeMissing()) {
        return QString();
    }
    QString location = QStandardPaths::writableLocation(type);
    if (!named.isEmpty() && !namedAbsolute && location.startsWith(named)) {
        // Qt took the relative directory as given; the default below the home holds.
        location = QDir::homePath() + user.belowHome + QStringView(location).mid(named.size());
    }
    return location;
}

/*
 * Qt computes the locations anew from the environment on every call, which costs more
 * than looking at the directories once they are listed. They are kept per process for
 * the environment they were computed in: every variable they depend on is part of the
 * key, so a change of any of them (or of test mode, or of the application's names) is
 * seen by the next call. The writable location is kept with them: it depends on the
 * same.
 */
struct LocationsKey {
    QStandardPaths::StandardLocation type;
    bool testMode;
    QList<QByteArray> environment;
    QString organization;
    QString application;
    friend bool operator==(const LocationsKey &a, const LocationsKey &b)
    {
        return a.type == b.type && a.testMode == b.testMode && a.environment == b.environment && a.organization == b.organization
            && a.application == b.application;
    }
};

// Whether the locations of type depend on nothing but the variables of LocationsKey.
bool cacheable(QStandardPaths::StandardLocation type)
{
    switch (type) {
    case QStandardPaths::ConfigLocation:
    case QStandardPaths::GenericConfigLocation:
    case QStandardPaths::AppConfigLocation:
    case QStandardPaths::AppDataLocation:
    case QStandardPaths::AppLocalDataLocation:
    case QStandardPaths::GenericDataLocation:
    case QStandardPaths::CacheLocation:
    case QStandardPaths::GenericCacheLocation:
        return true;
    default:
        return false;
    }
}

// The variables the locations of a cacheable type are made of: the home, and the XDG
// variables of its kind (Qt reads no others for them).
struct Variables {
    const char *const *names;
    size_t count;
};

Variables variablesOf(QStandardPaths::StandardLocation type)
{
    static const char *const cache[] = {"HOME", "XDG_CACHE_HOME"};
    static const char *const data[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"};
    static const char *const config[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    switch (type) {
    case QStandardPaths::CacheLocation:
    case QStandardPaths::GenericCacheLocation:
        return {cache, std::size(cache)};
    case QStandardPaths::AppDataLocation:
    case QStandardPaths::AppLocalDataLocation:
    case QStandardPaths::GenericDataLocation:
        return {data, std::size(data)};
    default:
        return {config, std::size(config)};
    }
}

// Calls f with each variable of type, until it returns false; says whether it never did.
template<typename F>
bool forEachVariable(QStandardPaths::StandardLocation type, F f)
{
    const Variables variables = variablesOf(type);
    return std::all_of(variables.names, variables.names + variables.count, f);
}

LocationsKey locationsKey(QStandardPaths::StandardLocation type)
{
    LocationsKey key{type, QStandardPaths::isTestModeEnabled(), {}, QCoreApplication::organizationName(), QCoreApplication::applicationName()};
    key.environment.reserve(3);
    forEachVariable(type, [&key](const char *variable) {
        // An unset variable and an empty one count alike for the locations.
        key.environment.append(qgetenv(variable));
        return true;
    });
    return key;
}

// Whether key is that of the environment as it is now, without making the key anew.
bool holdsNow(const LocationsKey &key)
{
    if (key.testMode != QStandardPaths::isTestModeEnabled() || key.organization != QCoreApplication::organizationName()
        || key.application != QCoreApplication::applicationName()) {
        return false;
    }
    qsizetype i = 0;
    return forEachVariable(key.type, [&key, &i](const char *variable) {
        return i < key.environment.size() && qgetenv(variable) == key.environment.at(i++);
    });
}

struct Locations {
    QStringList locations;
    QString writable;
};

struct LocationsCache {
    QMutex mutex;
    // Few types are ever asked for; the newest last.
    QList<std::pair<LocationsKey, Locations>> entries;
};
LocationsCache *locationsCache()
{
    static LocationsCache *const instance = new LocationsCache;
    return instance;
}
constexpr qsizetype maxCachedLocations = 16;

QStringList computeStandardLocations(QStandardPaths::StandardLocation type)
{
    QStringList locations = QStandardPaths::standardLocations(type);
    const QString writable = QStandardPaths::writableLocation(type);
    const QString replacement = computeWritableLocation(type);
    for (auto it = locations.begin(); it != locations.end();) {
        if (*it == writable && writable != replacement) {
            // The user's own location, taken from a relative variable or put below "/".
            if (replacement.isEmpty()) {
                it = locations.erase(it);
            } else {
                *it++ = replacement;
            }
        } else if (QDir::isRelativePath(*it)) {
            it = locations.erase(it);
        } else {
            ++it;
        }
    }
    return locations;
}
}

namespace
{
// The locations of a cacheable type. Within a round the environment is taken as the
// round found it first.
Locations cachedLocations(QStandardPaths::StandardLocation type)
{
    // What this thread asked for last: a round asks for one or two types.
    struct KnownLocations {
        // The round in which they were last taken, ~0 outside one; 0 for none.
        quint64 round = 0;
        LocationsKey key{QStandardPaths::GenericConfigLocation, false, {}, {}, {}};
        Locations locations;
    };
    struct Known {
        KnownLocations last[2];
    };
    Known *known = orvoThreadCache<Known>();
    if (known) {
        for (KnownLocations &entry : known->last) {
            if (entry.round == 0 || entry.key.type != type) {
                continue;
            }
            if (t_round != 0 && entry.round == t_round) {
                return entry.locations;
            }
            if (holdsNow(entry.key)) {
                entry.round = t_round != 0 ? t_round : entry.round;
                return entry.locations;
            }
        }
    }
    LocationsKey key = locationsKey(type);
    LocationsCache *cache = locationsCache();
    QMutexLocker locker(&cache->mutex);
    Locations locations;
    const auto cached = std::find_if(cache->entries.cbegin(), cache->entries.cend(), [&](const auto &entry) {
        return entry.first == key;
    });
    if (cached != cache->entries.cend()) {
        locations = cached->second;
    } else {
        locker.unlock();
        locations = {computeStandardLocations(type), computeWritableLocation(type)};
        locker.relock();
        if (cache->entries.size() >= maxCachedLocations) {
            cache->entries.removeFirst();
        }
        cache->entries.append({key, locations});
    }
    locker.unlock();
    if (known) {
        // The older of the two makes room.
        known->last[0] = std::move(known->last[1]);
        known->last[1] = {t_round != 0 ? t_round : ~quint64(0), std::move(key), locations};
    }
    return locations;
}
}

QString OrvoStandardPaths::writableLocation(QStandardPaths::StandardLocation type)
{
    return cacheable(type) ? cachedLocations(type).writable : computeWritableLocation(type);
}

QStringList OrvoStandardPaths::standardLocations(QStandardPaths::StandardLocation type)
{
    return cacheable(type) ? cachedLocations(type).locations : computeStandardLocations(type);
}

namespace
{
/*
 * A config of an application with many system directories would otherwise look for its
 * file in each of them, and for the two global files in each again, on every open. The
 * directories are listed instead, and a listing serves as long as its directory is
 * unchanged: adding, removing or renaming an entry moves the directory's modification and
 * status-change times. File times come from a coarse clock, so a change in the same tick
 * as the listing could leave them as they were; a listing of a directory changed that
 * recently (within OrvoConfigIniBackend::settledNs, which also covers file systems that
 * keep times to the second) is not trusted and is made again on the next look.
 */

/*
 * Where the system offers it (inotify), a listing is kept true by a watch of its
 * directory instead of a look at the directory on every open: the kernel queues an event
 * for every name that comes, goes or is renamed there before the call that made the
 * change returns, so an open that finds the queue empty knows that no listing changed,
 * at the cost of one read of the queue per lookup round. The directory's parents are
 * watched too, for being moved or removed: either makes every watched listing be made
 * anew. A change of a watched directory's permissions is not seen (see locationMask): a
 * file it listed and that cannot be reached any more fails to be read, and says so. A global file kept parsed between opens is
 * watched itself as well (see OrvoStandardPaths::watchFile()), so that a write through
 * another hard link is seen.
 *
 * Watches are only trusted where every change passes through this kernel: directories
 * of local file systems, reached without symbolic links (a link on the way may be
 * pointed elsewhere without any event). A network file system, a path with links, a
 * process out of inotify instances or watches: the listing is then compared with its
 * directory on every open, as before. After fork() the child shares the parent's queue;
 * it makes a queue of its own and every listing anew.
 *
 * A file changed through a shared writable mapping raises no event; configuration files
 * are not written that way.
 */
class PathWatch
{
public:
    enum Role : quint8 {
        Location = 1, // a listed directory: its names and itself
        Ancestor = 2, // a parent of one: itself only
        File = 4, // a file kept parsed: its content and attributes
    };

    // Whether watches can be made (creates the queue on first use).
    bool usable();
    // The serial to record before watching something: a change seen later has a higher one.
    quint64 serial() const
    {
        return m_serial;
    }
    // Watches native in role; -1 when that is not possible.
    int add(const QByteArray &native, Role role);
    // Watches every parent of the directory native; false when one cannot be watched.
    bool addAncestors(const QByteArray &native);
    // Reads the queue, at most once per lookup round of the calling thread.
    void poll(quint64 round);
    // Whether the watch wd still stands and nothing it watches changed after serial.
    bool unchangedSince(int wd, quint64 serial) const;
    // Closes the queue and forgets every watch (watching switched off, or after fork()).
    void reset();
    // Removes every watch, then closes the queue, and watches no more (the process exits).
    void retire();

private:
    void readEvents();

    struct Watch {
        quint8 roles = 0;
        quint64 lastChange = 0;
    };
    int m_fd = -1;
    bool m_failed = false;
    // When the process first asked (CLOCK_MONOTONIC), -1 before.
    qint64 m_firstLookupNs = -1;
    quint64 m_serial = 1;
    // The last change that concerns every watch (an ancestor changed, the queue overflowed).
    quint64 m_globalChange = 0;
    QHash<int, Watch> m_watches;
    QHash<QByteArray, int> m_ancestors;
};

std::atomic<int> directoryChecks{0};
std::atomic<int> listings{0};
std::atomic<int> singleLookups{0};
std::atomic<int> watchedChecks{0};

/*
 * Watching costs a call per watch, a listing of every directory made again through the
 * queue, and the end of the queue at the process's exit: closing one that still holds
 * watches waits a grace period of the kernel (10-20 ms here), which retire() avoids by
 * removing them first. For a cascade of a dozen directories that came to about 1.1 ms
 * here, against 2-3 µs for each look at a directory it spares. A process watches once its
 * looks have cost about as much, some 400 of them (30 opens of such a cascade), or from
 * its first lookup one second or more after its first one: a command-line tool or an
 * application that opens a few dozen configs at its start never watches, one that keeps
 * opening them does.
 */
constexpr qint64 watchAfterNs = 1'000'000'000;
constexpr int watchAfterLooks = 400;
enum class WatchMode {
    AfterAWhile,
    Now,
    Never,
};
std::atomic<WatchMode> watchMode{WatchMode::AfterAWhile};
std::atomic<bool> forkedChild{false};
thread_local quint64 t_polledRound = 0;

#if defined(Q_OS_LINUX)
// No IN_ATTRIB (nor any other event a directory reports for its children's content) on
// directories: asking for one makes the kernel mark every cached entry of the directory,
// which takes tens of milliseconds for a /tmp or a home with many of them.
constexpr uint32_t locationMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t ancestorMask = IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t fileMask = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW;

// File systems on which every change of a directory goes through this kernel.
bool isLocalFileSystem(const struct statfs &fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53: // ext2, ext3, ext4
    case 0x58465342: // xfs
    case 0x9123683E: // btrfs
    case 0x01021994: // tmpfs
    case 0x858458F6: // ramfs
    case 0xF2F52010: // f2fs
    case 0x794C7630: // overlayfs
    case 0x2FC12FC1: // zfs
    case 0xCA451A4E: // bcachefs
    case 0x3153464A: // jfs
    case 0x52654973: // reiserfs
    case 0x4D44: // vfat
    case 0x2011BAB0: // exfat
    case 0x73717368: // squashfs
    case 0x9660: // iso9660
        return true;
    default:
        return false;
    }
}
#endif

void retireWatchesAtExit();

bool PathWatch::usable()
{
#if defined(Q_OS_LINUX)
    if (forkedChild.exchange(false)) {
        reset();
        m_failed = false;
    }
    if (m_fd >= 0) {
        return true;
    }
    const WatchMode mode = watchMode.load();
    if (m_failed || mode == WatchMode::Never) {
        return false;
    }
    if (mode == WatchMode::AfterAWhile) {
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        const qint64 nowNs = OrvoConfigIniBackend::nanoseconds(now);
        if (m_firstLookupNs < 0) {
            m_firstLookupNs = nowNs;
        }
        if (nowNs - m_firstLookupNs < watchAfterNs && directoryChecks.load() < watchAfterLooks) {
            return false;
        }
    }
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        // Most likely the user's limit of inotify instances: the listings are looked at instead.
        m_failed = true;
        return false;
    }
    static const bool registered = [] {
        std::atexit(retireWatchesAtExit);
        return ::pthread_atfork(nullptr,
                                nullptr,
                                [] {
                                    forkedChild.store(true);
                                })
            == 0;
    }();
    if (!registered) {
        // A child would read from its parent's queue: no watching without the handler.
        ::close(m_fd);
        m_fd = -1;
        m_failed = true;
        return false;
    }
    return true;
#else
    return false;
#endif
}

int PathWatch::add(const QByteArray &native, Role role)
{
#if defined(Q_OS_LINUX)
    const uint32_t mask = role == Location ? locationMask : role == Ancestor ? ancestorMask : fileMask;
    // One watch per inode: a directory that is a location and the parent of another
    // takes both masks.
    const int wd = ::inotify_add_watch(m_fd, native.constData(), mask | IN_MASK_ADD);
    if (wd >= 0) {
        m_watches[wd].roles |= role;
    }
    return wd;
#else
    Q_UNUSED(native)
    Q_UNUSED(role)
    return -1;
#endif
}

bool PathWatch::addAncestors(const QByteArray &native)
{
    qsizetype end = native.lastIndexOf('/');
    while (end >= 0) {
        const QByteArray parent = end == 0 ? QByteArray("/") : native.left(end);
        const auto known = m_ancestors.constFind(parent);
        if (known == m_ancestors.cend() || !m_watches.contains(*known)) {
            const int wd = add(parent, Ancestor);
            if (wd < 0) {
                return false;
            }
            m_ancestors.insert(parent, wd);
        }
        if (end == 0) {
            break;
        }
        end = native.lastIndexOf('/', end - 1);
    }
    return true;
}

void PathWatch::poll(quint64 round)
{
    if (m_fd < 0 || (round != 0 && t_polledRound == round)) {
        return;
    }
    t_polledRound = round;
    readEvents();
}

void PathWatch::readEvents()
{
#if defined(Q_OS_LINUX)
    alignas(struct inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) {
                continue;
            }
            // EAGAIN: nothing (more) queued.
            return;
        }
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
            at += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                m_globalChange = ++m_serial;
                continue;
            }
            const auto found = m_watches.find(event->wd);
            if (found == m_watches.end()) {
                continue;
            }
            const bool self = event->len == 0;
            const bool gone = event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT);
            if (self) {
                found->lastChange = ++m_serial;
                if (found->roles & Ancestor) {
                    m_globalChange = m_serial;
                }
            } else if (found->roles & Location) {
                // A name came, went or was renamed.
                found->lastChange = ++m_serial;
            }
            if (gone) {
                // Whatever stands at the path now is watched anew when it is listed.
                if (!(event->mask & IN_IGNORED)) {
                    ::inotify_rm_watch(m_fd, event->wd);
                }
                m_watches.erase(found);
            }
        }
    }
#endif
}

bool PathWatch::unchangedSince(int wd, quint64 serial) const
{
    if (m_fd < 0 || wd < 0 || m_globalChange > serial) {
        return false;
    }
    const auto found = m_watches.constFind(wd);
    return found != m_watches.cend() && found->lastChange <= serial;
}

void PathWatch::retire()
{
#if defined(Q_OS_LINUX)
    // A child forked since the queue was made shares it with its parent, whose watches
    // these are: it only closes its copy of the descriptor, which costs no wait.
    if (m_fd >= 0 && !forkedChild.load()) {
        for (auto it = m_watches.cbegin(); it != m_watches.cend(); ++it) {
            ::inotify_rm_watch(m_fd, it.key());
        }
        // Removing the last watch of a file or directory makes the kernel free what held
        // it in the background, within a grace period of its own; a close during that one
        // waits for a full one after it, 10-20 ms. It is over within 100 µs on an idle
        // machine: the queue is closed after twice that.
        const struct timespec settle = {0, 200'000};
        ::nanosleep(&settle, nullptr);
    }
#endif
    reset();
    m_failed = true;
}

void PathWatch::reset()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_watches.clear();
    m_ancestors.clear();
    m_globalChange = ++m_serial;
}

struct DirectoryListing {
    // Identity, size and times of the directory when it was listed (not kept while watched).
    OrvoConfigIniBackend::FileStamp stamp;
    // Looked at within OrvoConfigIniBackend::settledNs of the directory's last change.
    bool racy = true;
    // Not listed (changed too recently, or not readable): every name is looked up on its own.
    bool unlisted = true;
    // Never looked at yet.
    bool fresh = true;
    // Kept true by the watch wd, made at watchSerial.
    bool watched = false;
    // The directory cannot be watched for good (links on the way, not a local file system).
    bool watchRefused = false;
    int wd = -1;
    quint64 watchSerial = 0;
    // Regular files, and entries whose kind only a look at them tells (links, or a file
    // system that does not say).
    QSet<QString> files;
    QSet<QString> others;
    // The lookup round in which the stamp was last compared with the directory.
    quint64 checkedInRound = 0;
    // The directory's name as the system takes it.
    QByteArray native;
};

struct QStringHasher {
    size_t operator()(const QString &s) const noexcept
    {
        return qHash(s);
    }
};

struct LocationCache {
    QMutex mutex;
    // Node-based, so that a listing stays where it is while others are added: a location
    // list keeps pointers to its listings (see LocationSet).
    std::unordered_map<QString, DirectoryListing, QStringHasher> directories;
    // Bumped whenever listings are dropped, which voids every pointer to one.
    quint64 generation = 1;
    PathWatch watch;
};
LocationCache *locationCache()
{
    // Never destroyed: configs saved after the end of main() still look up files.
    static LocationCache *const instance = new LocationCache;
    return instance;
}

/*
 * Run at exit() (or when the library is unloaded): see PathWatch::retire(). A lookup made
 * later, by a config saved from a static destructor, looks at the directories. While
 * another thread is in a lookup the queue is left to the kernel to close, at its cost.
 */
void retireWatchesAtExit()
{
    LocationCache *cache = locationCache();
    if (cache->mutex.tryLock()) {
        cache->watch.retire();
        cache->mutex.unlock();
    }
}

void addEntry(DirectoryListing &listing, unsigned char type, const char *name)
{
    switch (type) {
    case DT_REG:
        listing.files.insert(QFile::decodeName(name));
        break;
    case DT_LNK:
    case DT_UNKNOWN:
        listing.others.insert(QFile::decodeName(name));
        break;
    default:
        break;
    }
}

// Lists the directory, unless it changed too recently for a listing to be trusted: its
// names are then looked at one by one until it has been left alone for a while.
void list(const QByteArray &native, DirectoryListing &listing)
{
    listing.files.clear();
    listing.others.clear();
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    // A change after the listing moves the modification time on, unless it comes within
    // the same tick as the one the listing saw.
    listing.racy = listing.stamp.modifiedNs >= OrvoConfigIniBackend::nanoseconds(now) - OrvoConfigIniBackend::settledNs;
    listing.unlisted = listing.racy;
    if (listing.racy || !listing.stamp.exists) {
        return;
    }
    ++listings;
    // A directory that can be read but not searched lists names whose files cannot be
    // reached: those are looked at one by one, as the files they are not.
    DIR *dir = ::faccessat(AT_FDCWD, native.constData(), X_OK, AT_EACCESS) == 0 ? ::opendir(native.constData()) : nullptr;
    if (!dir) {
        listing.unlisted = true;
        return;
    }
    while (const struct dirent *entry = ::readdir(dir)) {
        addEntry(listing, entry->d_type, entry->d_name);
    }
    ::closedir(dir);
}

enum class WatchedListing {
    Listed,
    // Not now: the directory is missing (it is tried again once it shows).
    Missing,
    // Never: see PathWatch.
    Refused,
};

// Watches the directory and its parents, then lists it. The cache's mutex is held.
WatchedListing listWatched(PathWatch &watch, const QString &location, DirectoryListing &listing)
{
#if defined(Q_OS_LINUX)
    // Everything that happens after this serial is seen, the listing included.
    const quint64 serial = watch.serial();
    const int wd = watch.add(listing.native, PathWatch::Location);
    if (wd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? WatchedListing::Missing : WatchedListing::Refused;
    }
    if (!watch.addAncestors(listing.native)) {
        return WatchedListing::Refused;
    }
    int fd = -1;
    switch (OrvoConfigIniBackend::openWithoutLinks(location, O_RDONLY | O_DIRECTORY | O_NONBLOCK, &fd)) {
    case OrvoConfigIniBackend::LinkFreeOpen::Opened:
        break;
    case OrvoConfigIniBackend::LinkFreeOpen::Failed:
        return errno == ENOENT ? WatchedListing::Missing : WatchedListing::Refused;
    case OrvoConfigIniBackend::LinkFreeOpen::NotTried:
        return WatchedListing::Refused;
    }
    struct statfs fs;
    if (::fstatfs(fd, &fs) != 0 || !isLocalFileSystem(fs)) {
        ::close(fd);
        return WatchedListing::Refused;
    }
    ++listings;
    listing.files.clear();
    listing.others.clear();
    listing.racy = false;
    // As in list(): the names of a directory that cannot be searched are looked at one by one.
    listing.unlisted = ::faccessat(AT_FDCWD, listing.native.constData(), X_OK, AT_EACCESS) != 0;
    alignas(8) char buffer[32768];
    while (!listing.unlisted) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n < 0) {
            listing.unlisted = true;
            break;
        }
        if (n == 0) {
            break;
        }
        for (long at = 0; at < n;) {
            // The layout of struct linux_dirent64.
            const char *record = buffer + at;
            unsigned short length;
            std::memcpy(&length, record + 16, sizeof length);
            addEntry(listing, static_cast<unsigned char>(record[18]), record + 19);
            at += length;
        }
    }
    ::close(fd);
    listing.stamp = OrvoConfigIniBackend::FileStamp();
    listing.watched = true;
    listing.wd = wd;
    listing.watchSerial = serial;
    return WatchedListing::Listed;
#else
    Q_UNUSED(watch)
    Q_UNUSED(location)
    Q_UNUSED(listing)
    return WatchedListing::Refused;
#endif
}

bool isRegularFile(const QString &path)
{
    ++singleLookups;
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

/*
 * Bumped whenever a listing is made anew or a directory is left unlisted: what the
 * listings answer for a name can only change with it. A lookup of this thread's round
 * may then reuse an answer given while it had the same value (see locateAll()).
 */
std::atomic<quint64> listingEpoch{1};

// Makes sure the listing is true, once per round (every time outside one): a watched
// one asks its watch, any other is compared with its directory. A listing that may
// have changed is made again. The cache's mutex is held.
void checkListing(const QString &location, DirectoryListing &listing, quint64 round)
{
    if (listing.checkedInRound == round && round != 0) {
        return;
    }
    if (listing.native.isEmpty()) {
        listing.native = QFile::encodeName(location);
    }
    PathWatch &watch = locationCache()->watch;
    const bool watching = watch.usable();
    if (listing.watched) {
        watch.poll(round);
        if (watching && watch.unchangedSince(listing.wd, listing.watchSerial)) {
            ++watchedChecks;
            listing.checkedInRound = round;
            return;
        }
        listing.watched = false;
        listing.fresh = true;
    }
    if (!listing.fresh) {
        ++directoryChecks;
        const OrvoConfigIniBackend::FileStamp stamp = OrvoConfigIniBackend::fileStamp(listing.native.constData());
        // A listing made before the process watched is made anew, watched, once it can be.
        const bool mayWatch = watching && !listing.watchRefused && stamp.exists;
        if (!listing.racy && !listing.unlisted && stamp == listing.stamp && !mayWatch) {
            listing.checkedInRound = round;
            return;
        }
        listing.stamp = stamp;
    }
    ++listingEpoch;
    listing.checkedInRound = round;
    if (watching && !listing.watchRefused) {
        switch (listWatched(watch, location, listing)) {
        case WatchedListing::Listed:
            listing.fresh = false;
            return;
        case WatchedListing::Refused:
            listing.watchRefused = true;
            break;
        case WatchedListing::Missing:
            break;
        }
    }
    if (listing.fresh) {
        ++directoryChecks;
        listing.stamp = OrvoConfigIniBackend::fileStamp(listing.native.constData());
        listing.fresh = false;
    }
    list(listing.native, listing);
}

// How a directory's listing answered for a name.
enum class Held {
    No,
    Yes,
    // Only a look at the file itself tells (a link, or a directory not listed).
    Ask,
};

Held heldBy(const DirectoryListing &listing, const QString &name)
{
    if (listing.unlisted) {
        return Held::Ask;
    }
    if (listing.files.contains(name)) {
        return Held::Yes;
    }
    // A link's target may change without its directory changing.
    return listing.others.contains(name) ? Held::Ask : Held::No;
}

// The answers of locateAll() within this thread's rounds: a config's reparse and the
// next one ask for the global files again, in directories that rarely change.
struct LocatedName {
    QStringList locations;
    quint64 epoch = 0;
    QStringList found;
};
constexpr qsizetype maxLocatedNames = 64;

using LocatedNames = QHash<QString, LocatedName>;

bool sameLocations(const QStringList &a, const QStringList &b)
{
    return a.isSharedWith(b) || a == b;
}

/*
 * A list of locations as this thread looks them up: the listings of its directories,
 * found once instead of by their names on every lookup, and what the last comparison of
 * them with their directories found.
 */
struct LocationSet {
    QStringList locations;
    // The listings of the locations, in their order, valid while the cache's generation is this one.
    std::vector<DirectoryListing *> listings;
    quint64 generation = 0;
    // The round in which every listing was last compared with its directory, and whether
    // the listings could answer for every name then.
    quint64 round = 0;
    bool allListed = false;
    // The serial of the watches when every listing was last found true by its watch, or
    // 0: while no watch reports anything after it, none of them changed.
    quint64 watchedSerial = 0;
};
constexpr qsizetype maxLocationSets = 8;

// The cache's mutex is held.
LocationSet &locationSet(const QStringList &locations)
{
    using LocationSets = QList<LocationSet>;
    LocationSets *sets = orvoThreadCache<LocationSets>();
    if (!sets) {
        // This thread's sets are gone (it ends): one that serves for this lookup only,
        // never destroyed, guarded by the cache's mutex.
        static LocationSet *const late = new LocationSet;
        *late = LocationSet{locations, {}, 0, 0, false, 0};
        return *late;
    }
    for (LocationSet &set : *sets) {
        if (sameLocations(set.locations, locations)) {
            return set;
        }
    }
    if (sets->size() >= maxLocationSets) {
        sets->removeFirst();
    }
    sets->append(LocationSet{locations, {}, 0, 0, false, 0});
    return sets->last();
}

// Compares every directory of set with its listing, once per round (every time outside
// one), and says whether each of them is listed. The cache's mutex is held.
bool checkLocationSet(LocationSet &set, quint64 round)
{
    LocationCache *cache = locationCache();
    if (set.generation != cache->generation) {
        set.listings.clear();
        set.listings.reserve(size_t(set.locations.size()));
        for (const QString &location : std::as_const(set.locations)) {
            set.listings.push_back(&cache->directories[location]);
        }
        set.generation = cache->generation;
        set.round = 0;
        set.watchedSerial = 0;
    }
    if (round != 0 && set.round == round) {
        return set.allListed;
    }
    PathWatch &watch = cache->watch;
    if (round != 0 && set.watchedSerial != 0 && watch.usable()) {
        // One read of the queue answers for every watched listing at once.
        watch.poll(round);
        if (watch.serial() == set.watchedSerial) {
            for (DirectoryListing *listing : set.listings) {
                if (listing->checkedInRound != round) {
                    listing->checkedInRound = round;
                    ++watchedChecks;
                }
            }
            set.round = round;
            return set.allListed;
        }
    }
    bool allListed = true;
    for (size_t i = 0; i < set.listings.size(); ++i) {
        DirectoryListing &listing = *set.listings[i];
        checkListing(set.locations.at(qsizetype(i)), listing, round);
        allListed = allListed && !listing.unlisted;
    }
    // A listing checked earlier in the round may have changed since: each is asked again.
    const bool allWatched = watch.usable() && std::all_of(set.listings.cbegin(), set.listings.cend(), [&watch](const DirectoryListing *listing) {
                                return listing->watched && watch.unchangedSince(listing->wd, listing->watchSerial);
                            });
    set.round = round;
    set.allListed = allListed;
    set.watchedSerial = allWatched ? watch.serial() : 0;
    return allListed;
}
}

OrvoStandardPaths::LookupRound::LookupRound()
    : m_previous(t_round)
{
    // A round within a round is part of it.
    if (t_round == 0) {
        t_round = lastRound.fetch_add(1) + 1;
    }
}

OrvoStandardPaths::LookupRound::~LookupRound()
{
    t_round = m_previous;
}

OrvoStandardPaths::LookupCounts OrvoStandardPaths::lookupCounts()
{
    return {directoryChecks.load(), listings.load(), singleLookups.load(), watchedChecks.load()};
}

void OrvoStandardPaths::setWatching(bool enabled)
{
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    watchMode.store(enabled ? WatchMode::Now : WatchMode::Never);
    cache->watch.reset();
    cache->directories.clear();
    ++cache->generation;
    ++listingEpoch;
}

bool OrvoStandardPaths::isWatching()
{
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    return cache->watch.usable();
}

namespace
{
// The listing of the directory of path, if it is kept true by a watch now; the cache's
// mutex is held. Only directories listed before count: no directory is listed for this.
const DirectoryListing *watchedListingOf(const QString &path, qsizetype *slash)
{
    *slash = path.lastIndexOf(QLatin1Char('/'));
    if (*slash <= 0) {
        return nullptr;
    }
    LocationCache *cache = locationCache();
    const auto found = cache->directories.find(path.left(*slash));
    if (found == cache->directories.end() || !found->second.watched || !cache->watch.usable()) {
        return nullptr;
    }
    DirectoryListing &listing = found->second;
    checkListing(found->first, listing, t_round);
    return listing.watched && !listing.unlisted ? &listing : nullptr;
}
}

OrvoStandardPaths::WatchToken OrvoStandardPaths::watchFile(const QString &path)
{
    WatchToken token;
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    qsizetype slash = 0;
    const DirectoryListing *listing = watchedListingOf(path, &slash);
    if (!listing) {
        return token;
    }
    const QString name = path.mid(slash + 1);
    const quint64 serial = cache->watch.serial();
    int fileWd = -1;
    if (listing->files.contains(name)) {
        // Its content may change through another hard link, which its directory does not see.
        fileWd = cache->watch.add(QFile::encodeName(path), PathWatch::File);
        if (fileWd < 0) {
            return token;
        }
    } else if (listing->others.contains(name)) {
        // A link's target may change where no watch of ours sees it.
        return token;
    }
    token.directory = listing->wd;
    token.file = fileWd;
    token.serial = serial;
    return token;
}

bool OrvoStandardPaths::unchangedSince(const WatchToken &token)
{
    if (!token.isValid()) {
        return false;
    }
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    if (!cache->watch.usable()) {
        return false;
    }
    cache->watch.poll(t_round);
    return cache->watch.unchangedSince(token.directory, token.serial) && (token.file < 0 || cache->watch.unchangedSince(token.file, token.serial));
}

OrvoStandardPaths::ListedAs OrvoStandardPaths::listedAs(const QString &path)
{
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    qsizetype slash = 0;
    const DirectoryListing *listing = watchedListingOf(path, &slash);
    if (!listing) {
        return ListedAs::Unknown;
    }
    const QString name = path.mid(slash + 1);
    if (listing->files.contains(name)) {
        return ListedAs::RegularFile;
    }
    return listing->others.contains(name) ? ListedAs::Unknown : ListedAs::Missing;
}

quint64 OrvoStandardPaths::listingsState(QStandardPaths::StandardLocation type)
{
    const quint64 round = t_round;
    if (round == 0) {
        return 0;
    }
    const QStringList locations = standardLocations(type);
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    return checkLocationSet(locationSet(locations), round) ? listingEpoch.load() : 0;
}

QStringList OrvoStandardPaths::locateAll(QStandardPaths::StandardLocation type, const QString &name, quint64 *validWhile)
{
    if (validWhile) {
        *validWhile = 0;
    }
    QStringList found;
    const QStringList locations = standardLocations(type);
    if (name.contains(QLatin1Char('/'))) {
        // A name with a directory part is not in the listings.
        for (const QString &location : locations) {
            QString path = location + QLatin1Char('/') + name;
            if (isRegularFile(path)) {
                found.append(std::move(path));
            }
        }
        return found;
    }
    const quint64 round = t_round;
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    LocationSet &set = locationSet(locations);
    // Within a round, an answer the listings gave holds while no listing changed since.
    const bool reusable = checkLocationSet(set, round) && round != 0;
    const quint64 epoch = listingEpoch.load();
    LocatedNames *names = orvoThreadCache<LocatedNames>();
    if (reusable && names) {
        const auto known = names->constFind(name);
        if (known != names->cend() && known->epoch == epoch && sameLocations(known->locations, locations)) {
            if (validWhile) {
                *validWhile = epoch;
            }
            return known->found;
        }
    }
    QVarLengthArray<Held, 16> held;
    for (const DirectoryListing *listing : set.listings) {
        held.append(heldBy(*listing, name));
    }
    locker.unlock();
    // Only a look at the file itself tells for some: such an answer is not kept.
    bool settled = true;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i] == Held::No) {
            continue;
        }
        QString path = locations.at(i) + QLatin1Char('/') + name;
        if (held[i] == Held::Ask) {
            settled = false;
            if (!isRegularFile(path)) {
                continue;
            }
        }
        found.append(std::move(path));
    }
    if (reusable && names && settled && listingEpoch.load() == epoch) {
        if (names->size() >= maxLocatedNames) {
            names->clear();
        }
        names->insert(name, {locations, epoch, found});
        if (validWhile) {
            *validWhile = epoch;
        }
    }
    return found;
}
