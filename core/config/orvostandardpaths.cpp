// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Qt's standard locations without relative XDG entries, no per-user location without a home, and the
// per-process listings of the location directories that answer which of them hold a file.

#include "orvostandardpaths_p.h"

#include "orvoconfigini_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <iterator>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

QString OrvoStandardPaths::writableLocation(QStandardPaths::StandardLocation type)
{
    const UserDirectory user = userDirectory(type);
    // In test mode Qt puts the user's locations below the home whatever the variables say.
    const QString named = user.variable && !QStandardPaths::isTestModeEnabled() ? qEnvironmentVariable(user.variable) : QString();
    const bool namedAbsolute = !named.isEmpty() && QDir::isAbsolutePath(named);
    if (!namedAbsolute && homeMissing()) {
        return QString();
    }
    QString location = QStandardPaths::writableLocation(type);
    if (!named.isEmpty() && !namedAbsolute && location.startsWith(named)) {
        // Qt took the relative directory as given; the default below the home holds.
        location = QDir::homePath() + user.belowHome + QStringView(location).mid(named.size());
    }
    return location;
}

namespace
{
/*
 * Qt computes the locations anew from the environment on every call, which costs more
 * than looking at the directories once they are listed. They are kept per process for
 * the environment they were computed in: every variable they depend on is part of the
 * key, so a change of any of them (or of test mode, or of the application's names) is
 * seen by the next call.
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

LocationsKey locationsKey(QStandardPaths::StandardLocation type)
{
    static const char *const variables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"};
    LocationsKey key{type, QStandardPaths::isTestModeEnabled(), {}, QCoreApplication::organizationName(), QCoreApplication::applicationName()};
    key.environment.reserve(std::size(variables));
    for (const char *variable : variables) {
        // An unset variable and an empty one count alike for the locations.
        key.environment.append(qgetenv(variable));
    }
    return key;
}

struct LocationsCache {
    QMutex mutex;
    // Few types are ever asked for; the newest last.
    QList<std::pair<LocationsKey, QStringList>> entries;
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
    const QString replacement = OrvoStandardPaths::writableLocation(type);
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

QStringList OrvoStandardPaths::standardLocations(QStandardPaths::StandardLocation type)
{
    if (!cacheable(type)) {
        return computeStandardLocations(type);
    }
    // Within a round the environment is taken as the round found it first.
    struct RoundLocations {
        quint64 round = 0;
        QStandardPaths::StandardLocation type;
        QStringList locations;
    };
    thread_local RoundLocations t_roundLocations;
    if (t_round != 0 && t_roundLocations.round == t_round && t_roundLocations.type == type) {
        return t_roundLocations.locations;
    }
    LocationsKey key = locationsKey(type);
    LocationsCache *cache = locationsCache();
    QMutexLocker locker(&cache->mutex);
    QStringList locations;
    const auto cached = std::find_if(cache->entries.cbegin(), cache->entries.cend(), [&](const auto &entry) {
        return entry.first == key;
    });
    if (cached != cache->entries.cend()) {
        locations = cached->second;
    } else {
        locker.unlock();
        locations = computeStandardLocations(type);
        locker.relock();
        if (cache->entries.size() >= maxCachedLocations) {
            cache->entries.removeFirst();
        }
        cache->entries.append({std::move(key), locations});
    }
    locker.unlock();
    t_roundLocations = {t_round, type, locations};
    return locations;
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
 * recently (within raceMarginNs, which also covers file systems that keep times to the
 * second) is not trusted and is made again on the next look.
 */
constexpr qint64 raceMarginNs = 2'000'000'000;

qint64 nanoseconds(const struct timespec &t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct DirectoryListing {
    // Identity, size and times of the directory when it was listed.
    OrvoConfigIniBackend::FileStamp stamp;
    // Looked at within raceMarginNs of the directory's last change.
    bool racy = true;
    // Not listed (changed too recently, or not readable): every name is looked up on its own.
    bool unlisted = true;
    // Regular files, and entries whose kind only a look at them tells (links, or a file
    // system that does not say).
    QSet<QString> files;
    QSet<QString> others;
    // The lookup round in which the stamp was last compared with the directory.
    quint64 checkedInRound = 0;
    // The directory's name as the system takes it.
    QByteArray native;
};

struct LocationCache {
    QMutex mutex;
    QHash<QString, DirectoryListing> directories;
};
LocationCache *locationCache()
{
    // Never destroyed: configs saved after the end of main() still look up files.
    static LocationCache *const instance = new LocationCache;
    return instance;
}

std::atomic<int> directoryChecks{0};
std::atomic<int> listings{0};
std::atomic<int> singleLookups{0};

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
    listing.racy = listing.stamp.modifiedNs >= nanoseconds(now) - raceMarginNs;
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
        switch (entry->d_type) {
        case DT_REG:
            listing.files.insert(QFile::decodeName(entry->d_name));
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            listing.others.insert(QFile::decodeName(entry->d_name));
            break;
        default:
            break;
        }
    }
    ::closedir(dir);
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

// Compares the listing with its directory once per round (every time outside one) and
// lists the directory again when it changed. The cache's mutex is held.
void checkListing(const QString &location, DirectoryListing &listing, quint64 round)
{
    if (listing.checkedInRound == round && round != 0) {
        return;
    }
    if (listing.native.isEmpty()) {
        listing.native = QFile::encodeName(location);
    }
    ++directoryChecks;
    const OrvoConfigIniBackend::FileStamp stamp = OrvoConfigIniBackend::fileStamp(listing.native.constData());
    if (listing.racy || listing.unlisted || stamp != listing.stamp) {
        listing.stamp = stamp;
        list(listing.native, listing);
        ++listingEpoch;
    }
    listing.checkedInRound = round;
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

// Whether location holds a regular file (or a link to one) called name. Sets *settled
// to false when the answer came from a look at the file rather than from the listing.
bool holdsFile(const QString &location, const QString &name, quint64 round, bool *settled)
{
    LocationCache *cache = locationCache();
    QMutexLocker locker(&cache->mutex);
    DirectoryListing &listing = cache->directories[location];
    checkListing(location, listing, round);
    const Held held = heldBy(listing, name);
    locker.unlock();
    if (held != Held::Ask) {
        return held == Held::Yes;
    }
    *settled = false;
    return isRegularFile(location + QLatin1Char('/') + name);
}

// The answers of locateAll() within this thread's rounds: a config's reparse and the
// next one ask for the global files again, in directories that rarely change.
struct LocatedName {
    QStringList locations;
    quint64 epoch = 0;
    QStringList found;
};
constexpr qsizetype maxLocatedNames = 64;

QHash<QString, LocatedName> &locatedNames()
{
    thread_local QHash<QString, LocatedName> names;
    return names;
}

bool sameLocations(const QStringList &a, const QStringList &b)
{
    return a.isSharedWith(b) || a == b;
}

// The round in which this thread last compared every directory of a location list with
// its listing, and whether the listings could answer for every name then.
struct CheckedLocations {
    quint64 round = 0;
    QStringList locations;
    bool allListed = false;
};

// Compares every directory of locations with its listing, once per round, and says
// whether each of them is listed.
bool checkAllListed(const QStringList &locations, quint64 round)
{
    thread_local CheckedLocations t_checked;
    if (t_checked.round == round && sameLocations(t_checked.locations, locations)) {
        return t_checked.allListed;
    }
    bool allListed = true;
    LocationCache *cache = locationCache();
    {
        QMutexLocker locker(&cache->mutex);
        for (const QString &location : locations) {
            DirectoryListing &listing = cache->directories[location];
            checkListing(location, listing, round);
            allListed = allListed && !listing.unlisted;
        }
    }
    t_checked = {round, locations, allListed};
    return allListed;
}
}

OrvoStandardPaths::LookupRound::LookupRound()
    : m_previous(t_round)
{
    t_round = lastRound.fetch_add(1) + 1;
}

OrvoStandardPaths::LookupRound::~LookupRound()
{
    t_round = m_previous;
}

OrvoStandardPaths::LookupCounts OrvoStandardPaths::lookupCounts()
{
    return {directoryChecks.load(), listings.load(), singleLookups.load()};
}

QStringList OrvoStandardPaths::locateAll(QStandardPaths::StandardLocation type, const QString &name)
{
    QStringList found;
    const QStringList locations = standardLocations(type);
    // A name with a directory part is not in the listings.
    const bool nested = name.contains(QLatin1Char('/'));
    const quint64 round = t_round;
    // Within a round, an answer the listings gave holds while no listing changed since.
    const bool reusable = round != 0 && !nested && checkAllListed(locations, round);
    const quint64 epoch = listingEpoch.load();
    if (reusable) {
        const auto known = locatedNames().constFind(name);
        if (known != locatedNames().cend() && known->epoch == epoch && sameLocations(known->locations, locations)) {
            return known->found;
        }
    }
    bool settled = true;
    for (const QString &location : locations) {
        if (nested) {
            QString path = location + QLatin1Char('/') + name;
            if (isRegularFile(path)) {
                found.append(std::move(path));
            }
        } else if (holdsFile(location, name, round, &settled)) {
            found.append(location + QLatin1Char('/') + name);
        }
    }
    if (reusable && settled && listingEpoch.load() == epoch) {
        QHash<QString, LocatedName> &names = locatedNames();
        if (names.size() >= maxLocatedNames) {
            names.clear();
        }
        names.insert(name, {locations, epoch, found});
    }
    return found;
}
