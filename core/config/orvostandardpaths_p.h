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
// Every file called name in the locations of type, highest priority first.
OFW_AUTOTEST_EXPORT QStringList locateAll(QStandardPaths::StandardLocation type, const QString &name);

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
};
OFW_AUTOTEST_EXPORT LookupCounts lookupCounts();
// Whether "HOME" is unset or empty.
OFW_AUTOTEST_EXPORT bool homeMissing();
}

#endif
