// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The files a config is read from and the file each of its values comes from, found by
// reading the cascade once more, file by file.

#include "orvoconfig.h"
#include "orvoconfig_p.h"

#include <QFileInfo>

namespace
{
// A value as a lookup finds it; null for a missing or deleted entry.
QByteArray liveValue(const OrvoEntryMap &map, const QString &group, QAnyStringView key, OrvoEntryMap::LookupFlags flags)
{
    const auto it = map.lookup(group, key, flags);
    if (it == map.cend() || it->second.deleted) {
        return QByteArray();
    }
    return it->second.value();
}

// The path a save or read of path resolves it to.
QString resolvedPath(const QString &path)
{
    OrvoConfigIniBackend backend;
    backend.assignPath(path);
    return backend.path();
}
}

bool OrvoConfigPrivate::replayCascade(const FileRead &afterGlobal, const FileRead &afterFile) const
{
    if (m_fileName.isEmpty()) {
        return true;
    }
    // A config of the same name and settings that has not read anything yet.
    auto replica = std::make_unique<OrvoConfigPrivate>(m_openFlags, m_resourceType);
    replica->m_locale = m_locale;
    replica->m_extraSources = m_extraSources;
    replica->m_etcConfigPath = m_etcConfigPath;
    replica->setFileName(m_fileName);
    if ((replica->m_openFlags & OrvoConfig::WithGlobals) && !replica->m_isGlobalFile) {
        replica->parseGlobalFiles(afterGlobal);
    }
    replica->parseConfigFiles(afterFile);
    return !replica->m_fileImmutable;
}

QString OrvoConfigPrivate::entrySourceFile(const QString &group, QAnyStringView key) const
{
    return entrySourceFiles(group, {key.toString().toUtf8()}).value(0);
}

QStringList OrvoConfigPrivate::entrySourceFiles(const QString &group, const QList<QByteArray> &keys) const
{
    const OrvoEntryMap::LookupFlags flags = effectiveLookup(OrvoEntryMap::LookupLocalized);
    QStringList sources(keys.size());
    QList<QByteArray> replayed(keys.size());
    const QByteArray localeBytes = m_locale.toUtf8();
    // A file gives a value when, after reading it, the config holds what the file alone
    // holds; the last such file wins, unless a lock of a lower file kept the value.
    const FileRead visit = [&](const QString &file, OrvoConfigIniBackend::ReadResult, const OrvoEntryMap &map) {
        OrvoEntryMap alone;
        OrvoConfigIniBackend reader;
        reader.assignPath(file);
        reader.parseFile(localeBytes, alone, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QAnyStringView key(keys.at(i));
            replayed[i] = liveValue(map, group, key, flags);
            if (replayed.at(i).isNull()) {
                sources[i].clear();
                continue;
            }
            const QByteArray own = liveValue(alone, group, key, OrvoEntryMap::LookupLocalized);
            if (!own.isNull() && own == replayed.at(i)) {
                sources[i] = file;
            }
        }
    };
    replayCascade(visit, visit);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A value changed in memory and not saved comes from no file.
        const QByteArray value = liveValue(m_entryMap, group, QAnyStringView(keys.at(i)), flags);
        if (value.isNull() || replayed.at(i) != value) {
            sources[i].clear();
        }
    }
    return sources;
}

QStringList OrvoConfig::sourceFiles() const
{
    const OrvoConfigPrivate *d = d_ptr;
    QStringList files;
    bool globalsLocked = false;
    const bool readsGlobals = !d->m_fileName.isEmpty() && (d->m_openFlags & WithGlobals) && !d->m_isGlobalFile;
    const OrvoConfigPrivate::FileRead global = [&](const QString &file, OrvoConfigIniBackend::ReadResult result, const OrvoEntryMap &) {
        files.append(file);
        globalsLocked = globalsLocked || result == OrvoConfigIniBackend::ReadImmutable;
    };
    bool globalsDone = !readsGlobals;
    const auto addMissingUserGlobalFile = [&] {
        if (globalsDone) {
            return;
        }
        globalsDone = true;
        const QString userGlobal = resolvedPath(OrvoConfigPrivate::userGlobalFilePath());
        if (!globalsLocked && !files.contains(userGlobal)) {
            files.append(userGlobal);
        }
    };
    const OrvoConfigPrivate::FileRead other = [&](const QString &file, OrvoConfigIniBackend::ReadResult, const OrvoEntryMap &) {
        addMissingUserGlobalFile();
        files.append(file);
    };
    const bool readToTheEnd = d->replayCascade(global, other);
    addMissingUserGlobalFile();
    const QString own = d->m_backend->path();
    if (readToTheEnd && !own.isEmpty() && !files.contains(own)) {
        files.append(own);
    }
    return files;
}
