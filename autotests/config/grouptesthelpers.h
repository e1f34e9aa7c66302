// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef GROUPTESTHELPERS_H
#define GROUPTESTHELPERS_H

#include "orvoconfig.h"
#include "orvoconfig_p.h"
#include "orvoconfigtesthelpers.h"

// Fixture files and a look into the entry map for the group and typed-value tests.
namespace GroupTest
{
using OrvoTestHelpers::readFile;
using OrvoTestHelpers::writeFile;

// The entry stored under the full group name and key, looked up without the
// localized variant and without the default layer.
inline OrvoEntry storedEntry(const OrvoConfig &config, const QString &group, const char *key)
{
    return OrvoConfigPrivate::get(&config)->entryRecord(group, QAnyStringView(key), OrvoEntryMap::LookupNone);
}

// The lines of a saved file, as a list (the order of groups and keys is the map order).
inline QList<QByteArray> fileLines(const QString &path)
{
    return OrvoTestHelpers::readLines(path);
}
}

#endif
