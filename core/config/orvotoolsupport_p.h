// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOTOOLSUPPORT_P_H
#define ORVOTOOLSUPPORT_P_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "orvoconfigcore_export.h"

class OrvoConfig;
class OrvoConfigGroup;

/*
 * The library's own rules for the command-line tools, so that a tool never keeps a copy
 * of them: how the file format escapes a text, which file a save writes and whether a
 * config is the user's global file. Exported from every build for the tools of this
 * repository; not installed, and no part of the public API.
 */
namespace OrvoToolSupport
{
enum class TextKind {
    GroupName, // one level of a group name, as between "[" and "]" of a header
    Key,
    Value,
};

// text escaped as the file writer escapes it.
OFW6CONFIGCORE_EXPORT QString escapedText(const QString &text, TextKind kind);

// The file that saving config writes its own entries to (links resolved as saving
// resolves them; a document URL as given).
OFW6CONFIGCORE_EXPORT QString savedFilePath(const OrvoConfig &config);

// The file that saving writes global entries to: the user's global file.
OFW6CONFIGCORE_EXPORT QString userGlobalFilePath();

// Whether config's own file is the user's global file, which holds its global entries
// as its own. True also when the file is named by its real path and the home is
// reached through a symbolic link.
OFW6CONFIGCORE_EXPORT bool isUserGlobalFile(const OrvoConfig &config);

enum class Lock {
    Unlocked,
    Locked,
};

// Locks or unlocks (the "[$i]" option) key in group, or the group itself when key is
// empty, in config's map, for saveWithLocks(). Unlocking a group unlocks its entries as
// well: a file's group lock is read as a lock of each of its entries. Returns false when
// key has no value in the config.
OFW6CONFIGCORE_EXPORT bool setLocked(OrvoConfigGroup &group, const QString &key, Lock lock);

// Saves the config's own file as sync() does, the lock changes of setLocked() included:
// under the file's lock, merged into the file on disk, replaced atomically. The config
// must have no pending global entries. Returns whether the file was written.
OFW6CONFIGCORE_EXPORT bool saveWithLocks(OrvoConfig &config);

// The stored bytes of key as reading finds them (localized variant first), and whether
// they are marked for "$" expansion; a null value when the key has none.
struct RawEntry {
    QByteArray value;
    bool expand = false;
};
OFW6CONFIGCORE_EXPORT RawEntry rawEntry(const OrvoConfigGroup &group, const QString &key);
// Stores value as it is (no conversion), with the expansion mark when expand is set.
OFW6CONFIGCORE_EXPORT void writeRawEntry(OrvoConfigGroup &group, const QString &key, const QByteArray &value, bool expand, int writeFlags);
// The keys of group that a file marks deleted ("Key[$d]"), sorted.
OFW6CONFIGCORE_EXPORT QStringList deletedKeys(const OrvoConfigGroup &group);
}

#endif
