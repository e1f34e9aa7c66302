// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Qt's standard locations without relative XDG entries, and no per-user location without a home.

#include "orvostandardpaths_p.h"

#include <QDir>
#include <QFileInfo>

namespace
{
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

QStringList OrvoStandardPaths::standardLocations(QStandardPaths::StandardLocation type)
{
    QStringList locations = QStandardPaths::standardLocations(type);
    const QString writable = QStandardPaths::writableLocation(type);
    const QString replacement = writableLocation(type);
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

QStringList OrvoStandardPaths::locateAll(QStandardPaths::StandardLocation type, const QString &name)
{
    QStringList found;
    const QStringList locations = standardLocations(type);
    for (const QString &location : locations) {
        const QString path = location + QLatin1Char('/') + name;
        if (QFileInfo(path).isFile()) {
            found.append(path);
        }
    }
    return found;
}
