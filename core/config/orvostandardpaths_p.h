// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSTANDARDPATHS_P_H
#define ORVOSTANDARDPATHS_P_H

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "orvoconfigcore_autotest_p.h"

/*
 * Qt's standard locations as the base-directory rules have them: a relative entry in an
 * XDG variable ("XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", ...) is invalid and ignored, and
 * without a home ("HOME" unset or empty) there is no per-user location to write to.
 * Qt 6.4 takes relative entries relative to the current directory and puts the user's
 * files below "/" when there is no home.
 */
namespace OrvoStandardPaths
{
// The writable location of type, or an empty string when there is none (no home, and
// no absolute XDG variable naming the location instead).
OFW_AUTOTEST_EXPORT QString writableLocation(QStandardPaths::StandardLocation type);
// The locations of type, highest priority first, without relative ones.
OFW_AUTOTEST_EXPORT QStringList standardLocations(QStandardPaths::StandardLocation type);
// Every file called name in the locations of type, highest priority first. *validWhile,
// when given, is set to the listings' state (see listingsState()) for which the answer
// holds, or to 0 when it may change at any time (a link, a directory not listed, outside
// a lookup round).
OFW_AUTOTEST_EXPORT QStringList locateAll(QStandardPaths::StandardLocation type, const QString &name, quint64 *validWhile = nullptr);
// Within a lookup round: a number that changes whenever an answer of the listings of the
// locations of type may change, after comparing them with their directories (once per
// round); 0 outside a round or while one of the directories is not listed. The
// locations themselves are not part of it.
OFW_AUTOTEST_EXPORT quint64 listingsState(QStandardPaths::StandardLocation type);

// While one exists in a thread, the lookups of that thread take each location directory
// as they found it first: reading one cascade looks at each directory once. Without
// one, every lookup looks at the directories again.
class OFW_AUTOTEST_EXPORT LookupRound
{
public:
    LookupRound();
    ~LookupRound();
    LookupRound(const LookupRound &) = delete;
    LookupRound &operator=(const LookupRound &) = delete;

private:
    quint64 m_previous;
};

// What the lookups of the process cost so far (for tests): looks at a location
// directory, listings of one, and looks at a single file in one.
struct LookupCounts {
    int directoryChecks = 0;
    int listings = 0;
    int singleLookups = 0;
    // Listings found true by their watch, without a look at the directory.
    int watchedChecks = 0;
};
OFW_AUTOTEST_EXPORT LookupCounts lookupCounts();

// Whether this process keeps its listings true by watches where the system offers them:
// by default once it has looked at directories some 400 times, or from its first lookup
// one second or more after its first one (watching has a cost of its own, part of it at
// the exit). For tests: setWatching() watches from now on, or never; switching forgets
// every listing.
OFW_AUTOTEST_EXPORT void setWatching(bool enabled);
OFW_AUTOTEST_EXPORT bool isWatching();

// A promise that a file is as it was when the token was taken, kept by watches of the
// file and of its directory. Valid only for a file in a directory listed before and
// kept true by a watch; taken before the file is read.
struct WatchToken {
    int directory = -1;
    int file = -1;
    quint64 serial = 0;
    bool isValid() const
    {
        return directory >= 0;
    }
};
OFW_AUTOTEST_EXPORT WatchToken watchFile(const QString &path);
// Whether nothing changed the file (or made it appear) since the token was taken; false
// for an invalid token.
OFW_AUTOTEST_EXPORT bool unchangedSince(const WatchToken &token);

// What the watched listing of path's directory says of it, without a system call
// where it can tell: a regular file (so the path has no link on the way), nothing of that
// name (nor a link), or it cannot tell.
enum class ListedAs {
    RegularFile,
    Missing,
    Unknown,
};
OFW_AUTOTEST_EXPORT ListedAs listedAs(const QString &path);
// Whether "HOME" is unset or empty.
OFW_AUTOTEST_EXPORT bool homeMissing();
}

#endif
