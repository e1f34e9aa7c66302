// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIG_P_H
#define ORVOCONFIG_P_H

#include <QAnyStringView>
#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "orvoconfig.h"
#include "orvoconfigbase.h"
#include "orvoconfigcore_autotest_p.h"
#include "orvoconfigini_p.h"
#include "orvoentrymap_p.h"

class OrvoConfigGroup;

/*
 * The data of one config object and the operations the group layer uses to read and
 * write single entries. Derived config classes may extend it.
 */
class OFW_AUTOTEST_EXPORT OrvoConfigPrivate
{
public:
    OrvoConfigPrivate(OrvoConfig::OpenFlags flags, QStandardPaths::StandardLocation type);
    virtual ~OrvoConfigPrivate();

    OrvoConfigPrivate(const OrvoConfigPrivate &) = delete;
    OrvoConfigPrivate &operator=(const OrvoConfigPrivate &) = delete;

    // How often this thread has read the global files from disk rather than taking
    // them from its cache.
    static int globalFileReads();

    static OrvoConfigPrivate *get(OrvoConfig *config)
    {
        return config->d_ptr;
    }
    static const OrvoConfigPrivate *get(const OrvoConfig *config)
    {
        return config->d_ptr;
    }

    // Whether a stored value is "$"-expanded when read as a string (paths are).
    enum Expansion {
        NoExpansion,
        ExpandOnRead,
    };

    // Which layer of the map a write goes to: the default layer takes any write, the
    // normal one none to a locked entry or file.
    enum EntryLayer {
        NormalLayer,
        DefaultLayer,
    };

    // Entry access for the group layer.
    bool mayWriteEntry(const QString &group, QAnyStringView key, EntryLayer layer) const;
    void storeValue(const QString &group, const char *key, const QByteArray &value, OrvoConfigBase::WriteConfigFlags flags,
                    Expansion expansion = NoExpansion);
    void restoreDefault(const QString &group, const char *key, OrvoConfigBase::WriteConfigFlags flags);
    // Tells the debug log why a write of key changed nothing, when a lock refused it.
    void debugRefusedWrite(const QString &group, const char *key) const;
    QByteArray rawValue(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const;
    OrvoEntry entryRecord(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const;
    QString stringValue(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags, bool *expand) const;
    // The entry found with exactly flags (the config's readDefaults() is not added), or null.
    const OrvoEntry *findEntry(const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags) const;
    // put() of a whole entry with the map's own options; the config becomes dirty when
    // the map changed.
    bool putEntry(const QString &group, const QByteArray &key, const QByteArray &value, OrvoEntryMap::SetOptions options);

    // Group-level queries on the entry map.
    QStringList childGroupNames(const QString &group) const;
    bool groupHasLiveEntries(const QString &group) const;
    QStringList groupAndSubgroupNames(const QString &group) const;
    QList<QByteArray> liveKeysOf(const QString &group) const;
    QStringList keyNames(const QString &group) const;

    // Copies group source (and its subgroups) of this config into the config of
    // destinationGroup under the name destination.
    void copyGroupEntries(const QString &source, const QString &destination, OrvoConfigGroup *destinationGroup,
                          OrvoConfigBase::WriteConfigFlags flags) const;

    // Whether a copy may not replace key here: the file, the key's group, the key or,
    // through a localized variant, the value the key reads as is locked.
    bool isLockedAgainstCopy(const OrvoEntryKey &key) const;
    // Whether anything of this config is locked.
    bool hasLocks() const;
    // Whether the marker of group is locked (not counting a lock of the whole file).
    bool isGroupLocked(const QString &group) const;
    // Replaces the entries by those of source, except what is locked here; copied
    // entries are dirty, global ones only with keepGlobals.
    void takeEntriesKeepingLocks(const OrvoEntryMap &source, bool keepGlobals);

    // Sets the file name and resolves the path of the config's own file.
    void setFileName(const QString &name);
    // The path of name in the writable location of the resource type; empty when there
    // is no such location (no home).
    QString userFilePath(const QString &name) const;

    // The user's global file: the writable generic config location + "/orvoglobals".
    static QString userGlobalFilePath();
    // All global files, lowest priority first (the user's global file last).
    QStringList globalFileList() const;

    // Called after each file of the cascade is read: its path (as the reading backend
    // resolved it), the result of the read, and the map as it stands after it.
    using FileRead = std::function<void(const QString &file, OrvoConfigIniBackend::ReadResult result, const OrvoEntryMap &map)>;
    // Reads the cascade once more, file by file, into a map of its own, as a reparse
    // reads it; this config is left alone. afterGlobal sees the global files, afterFile
    // the others. Returns whether the reading went on to the end (no file locked the rest).
    bool replayCascade(const FileRead &afterGlobal, const FileRead &afterFile) const;
    // The file that gave key in group the value this config holds; empty when none did.
    QString entrySourceFile(const QString &group, QAnyStringView key) const;
    // The same for each of keys (UTF-8), in one reading of the cascade.
    QStringList entrySourceFiles(const QString &group, const QList<QByteArray> &keys) const;

    OrvoConfig::OpenFlags m_openFlags;
    QStandardPaths::StandardLocation m_resourceType;
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> m_backend;

    bool m_dirty : 1;
    bool m_readDefaults : 1;
    bool m_fileImmutable : 1;
    bool m_isGlobalFile : 1;

    OrvoEntryMap m_entryMap;
    QStringList m_extraSources;
    QString m_locale;
    QString m_fileName;
    QString m_etcConfigPath;
    // What accessMode() reports. Whether the own file may be written is asked of the
    // file system only when something needs it (see configState()), so that opening a
    // config costs no look at it; a failed read, isConfigWritable() and a config without
    // a file of its own settle it before that.
    mutable std::optional<OrvoConfigBase::AccessLevel> m_configState;
    OrvoConfigBase::AccessLevel configState() const;
    // Whether configState() is AccessNone, told without the look at the file system:
    // a file that is not known to be unreadable is writable or read-only.
    bool isInaccessible() const;

private:
    friend class OrvoConfig;

    OrvoEntryMap::LookupFlags effectiveLookup(OrvoEntryMap::LookupFlags flags) const;

    // Reading the cascade, lowest priority first. With afterFile, the global files are
    // read from disk, not taken from the per-thread cache.
    void parseGlobalFiles(const FileRead &afterFile = {});
    void parseConfigFiles(const FileRead &afterFile = {});
    OrvoConfigIniBackend::ReadResult
    parseGlobalFile(const QString &file, const QByteArray &localeBytes, const QString &userFile, const FileRead &afterFile);
    // The files of the cascade proper (without the global files and extra sources).
    QStringList cascadeFiles() const;

    // What a save writes, found in one walk over the map: the pending entries of each
    // file (the writes leave their iterators valid), and whether any entry of the layer
    // changed at all (group markers and default-layer entries count here too).
    struct DirtyScan {
        std::vector<OrvoEntryMap::iterator> globalPending;
        std::vector<OrvoEntryMap::iterator> ownPending;
        bool writeGlobals = false;
        bool writeOwn = false;
    };
    DirtyScan scanDirty();
    // Writes the dirty entries of scan to the user's global file and to the own file.
    bool writeDirtyEntries(const DirtyScan &scan);
    // Writes the pending entries of one layer to target's file; true when it holds them.
    bool writeLayer(OrvoConfigIniBackend &target, const QByteArray &localeBytes, const std::vector<OrvoEntryMap::iterator> &pending,
                    OrvoConfigIniBackend::Layer layer);
};

// Replaces the build-time directory in which the update program is looked up (tests
// point it at a directory of their own). An empty directory restores the default.
OFW_AUTOTEST_EXPORT void orvoSetLibexecDirForTesting(const QString &dir);
// The update program that checkUpdate() runs.
OFW_AUTOTEST_EXPORT QString orvoConfigUpdateProgram();

#endif
