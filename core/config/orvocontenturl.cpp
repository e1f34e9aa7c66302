// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvocontenturl_p.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace OrvoContentUrl
{
bool isContentUrl(const QString &path)
{
    return path.startsWith(QLatin1String("content://"));
}

QString fileName(const QString &url)
{
    return QUrl(url).fileName(QUrl::FullyDecoded);
}

QString localFile(const QString &url)
{
    const QUrl u(url);
    if (!u.isValid() || u.host().isEmpty()) {
        return QString();
    }
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1String("/content/") + u.host();
    // Decoding comes first, so cleanPath() sees an encoded "%2F" as a real separator.
    const QString relative = QDir::cleanPath(u.path(QUrl::FullyDecoded));
    if (relative.isEmpty() || relative == QLatin1String("/")) {
        return QString();
    }
    // The relative path starts with a slash, so the join gives "root//docs/x"; cleaning folds that
    // to "root/docs/x" before the prefix test compares plain text.
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + relative);
    // A path with ".." segments must not reach outside the provider's directory.
    if (!full.startsWith(root + QLatin1Char('/'))) {
        return QString();
    }
    return full;
}
}
