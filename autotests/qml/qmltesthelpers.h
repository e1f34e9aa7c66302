// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef QMLTESTHELPERS_H
#define QMLTESTHELPERS_H

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <link.h>

#include <algorithm>

/*
 * What the dynamic loader has loaded into this process, for the tests that check which
 * library or plug-in file a QML engine brought in (and from which prefix).
 */
namespace QmlTestHelpers
{
// The canonical paths of every shared object loaded into this process.
inline QStringList loadedObjects()
{
    QStringList paths;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && *info->dlpi_name) {
                static_cast<QStringList *>(data)->append(QFileInfo(QFile::decodeName(info->dlpi_name)).canonicalFilePath());
            }
            return 0;
        },
        &paths);
    return paths;
}

inline bool isLoaded(const QString &path)
{
    return loadedObjects().contains(QFileInfo(path).canonicalFilePath());
}

// Whether an object whose file name starts with prefix is loaded, from wherever.
inline bool isAnyLoaded(const QString &prefix)
{
    const QStringList objects = loadedObjects();
    return std::any_of(objects.cbegin(), objects.cend(), [&prefix](const QString &path) {
        return QFileInfo(path).fileName().startsWith(prefix);
    });
}
}

#endif
