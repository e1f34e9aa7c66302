// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Desktop entry files: the typed readers of their "Desktop Entry" group, their
// actions, and the rules for where their writable copy lives and whether they may run.

#include "orvodesktopfile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "orvoauthorized.h"
#include "orvoconfig_core_log_p.h"
#include "orvodesktopfile_p.h"

namespace
{
const QString desktopEntryGroup()
{
    return QStringLiteral("Desktop Entry");
}

// Used for opening a group and for testing it, so both agree on the spelling: "new-window" gives
// "Desktop Action new-window".
QString actionGroupName(const QString &group)
{
    return QLatin1String("Desktop Action ") + group;
}

// The part of path after dir + "/", or a null string when path does not lie below dir.
QString pathBelow(const QString &path, const QString &dir)
{
    // The slash keeps the match at a directory boundary: "/usr/share" must not match
    // "/usr/shared/a.desktop". For "/etc/xdg/autostart/a.desktop" and "/etc/xdg" the result is
    // "autostart/a.desktop".
    const QString prefix = dir + QLatin1Char('/');
    if (!path.startsWith(prefix)) {
        return QString();
    }
    return path.mid(prefix.size());
}

// The canonical paths of the standard directories of type that exist.
QStringList existingCanonicalDirs(QStandardPaths::StandardLocation type)
{
    QStringList dirs;
    const QStringList locations = QStandardPaths::standardLocations(type);
    for (const QString &location : locations) {
        const QFileInfo info(location);
        // A missing directory has an empty canonical path. Kept in the list, it would give the
        // callers the prefix "/", which every absolute path starts with.
        if (info.exists() && info.isDir()) {
            dirs.append(info.canonicalFilePath());
        }
    }
    return dirs;
}

bool isInstalledApplication(const QString &path, const QString &canonicalPath)
{
    // The path as given counts too, so that a link an administrator put into an
    // applications directory is trusted; but only a clean one, or "dir/../elsewhere"
    // would pass for a file below dir.
    const bool givenPathIsClean = QDir::cleanPath(path) == path;
    const QStringList dirs = existingCanonicalDirs(QStandardPaths::ApplicationsLocation);
    for (const QString &dir : dirs) {
        const QString prefix = dir + QLatin1Char('/');
        // Both forms are compared with canonical directories. A link
        // "/usr/share/applications/a.desktop" to "/opt/a/a.desktop" fails the first test and
        // passes the second, provided the directory's own path has no link in it.
        if (canonicalPath.startsWith(prefix) || (givenPathIsClean && path.startsWith(prefix))) {
            return true;
        }
    }
    return false;
}

// Only the canonical path counts here, unlike in isInstalledApplication(): a link in "autostart/"
// that leads elsewhere does not make its target an autostart entry. The slashes on both sides rule
// out names such as "autostart-old".
bool isAutostartEntry(const QString &canonicalPath)
{
    const QStringList dirs = existingCanonicalDirs(QStandardPaths::GenericConfigLocation);
    for (const QString &dir : dirs) {
        if (canonicalPath.startsWith(dir + QLatin1String("/autostart/"))) {
            return true;
        }
    }
    return false;
}
}

OrvoDesktopFilePrivate::OrvoDesktopFilePrivate(QStandardPaths::StandardLocation resourceType, const QString &fileName)
    : OrvoConfigPrivate(OrvoConfig::WithCascade, resourceType)
{
    setFileName(fileName);
}

OrvoDesktopFile::OrvoDesktopFile(QStandardPaths::StandardLocation resourceType, const QString &fileName)
    : OrvoConfig(*new OrvoDesktopFilePrivate(resourceType, fileName))
{
    Q_D(OrvoDesktopFile);
    reparseConfiguration();
    // The handle needs the public object as its config, so it is made here and not in the private
    // constructor.
    d->desktopGroup = OrvoConfigGroup(this, desktopEntryGroup());
}

OrvoDesktopFile::OrvoDesktopFile(const QString &fileName)
    : OrvoDesktopFile(QStandardPaths::ApplicationsLocation, fileName)
{
}

OrvoDesktopFile::~OrvoDesktopFile() = default;

bool OrvoDesktopFile::isDesktopFile(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

bool OrvoDesktopFile::isAuthorizedDesktopFile(const QString &path)
{
    if (path.isEmpty()) {
        return false;
    }
    if (QDir::isRelativePath(path)) {
        return true;
    }
    // Empty for a missing file and for a link whose target is missing, so both are refused.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalPath.isEmpty()) {
        return false;
    }
    // Asked before the restriction: installed applications and autostart entries may run even
    // where "run_desktop_files" is denied.
    if (isInstalledApplication(path, canonicalPath) || isAutostartEntry(canonicalPath)) {
        return true;
    }
    if (!OrvoAuthorized::authorize(QStringLiteral("run_desktop_files"))) {
        qCWarning(OFW_CONFIG_CORE) << "Access to" << path << "denied because of 'run_desktop_files' restriction.";
        return false;
    }
    // QFileInfo follows links, so both answers describe the target. Either one is enough: a
    // root-owned file needs no executable flag.
    const QFileInfo info(path);
    if (info.isExecutable() || info.ownerId() == 0) {
        return true;
    }
    qCInfo(OFW_CONFIG_CORE) << "Access to" << path << "denied, not owned by root and executable flag not set.";
    return false;
}

QString OrvoDesktopFile::locateLocal(const QString &path)
{
    // A later configuration directory may lie inside an earlier one and is the more
    // specific match, so the search runs from the end.
    const QStringList configDirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // With "/etc/xdg" and "/etc/xdg/vendor" listed in this order,
    // "/etc/xdg/vendor/autostart/a.desktop" gives "autostart/a.desktop"; a search from the front
    // would keep "vendor/" in the result.
    for (auto it = configDirs.crbegin(); it != configDirs.crend(); ++it) {
        const QString below = pathBelow(path, *it);
        if (!below.isNull()) {
            return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + below;
        }
    }

    QString relative;
    const QStringList dataDirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Runs forward without stopping, so a later match replaces an earlier one: the same last-match
    // rule as above.
    for (const QString &dir : dataDirs) {
        const QString below = pathBelow(path, dir);
        if (!below.isNull()) {
            relative = below;
        }
    }
    // No data directory matched, so the bare file name is used: "/opt/app/a.desktop" gives
    // "a.desktop". Without any slash lastIndexOf() is -1, and mid(0) keeps the whole text.
    if (relative.isEmpty()) {
        relative = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    }
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + relative;
}

OrvoConfigGroup OrvoDesktopFile::desktopGroup() const
{
    Q_D(const OrvoDesktopFile);
    return d->desktopGroup;
}

QString OrvoDesktopFile::readType() const
{
    return desktopGroup().readEntry("Type", QString());
}

QString OrvoDesktopFile::readIcon() const
{
    return desktopGroup().readEntry("Icon", QString());
}

QString OrvoDesktopFile::readName() const
{
    return desktopGroup().readEntry("Name", QString());
}

QString OrvoDesktopFile::readComment() const
{
    return desktopGroup().readEntry("Comment", QString());
}

QString OrvoDesktopFile::readGenericName() const
{
    return desktopGroup().readEntry("GenericName", QString());
}

QString OrvoDesktopFile::readPath() const
{
    // The working directory is taken as written, without "$" expansion.
    return desktopGroup().readEntry("Path", QString());
}

QString OrvoDesktopFile::readDocPath() const
{
    return desktopGroup().readPathEntry("X-DocPath", QString());
}

QString OrvoDesktopFile::readUrl() const
{
    // Tested first, so a device entry that also has a "URL" still answers with its mount point.
    if (hasDeviceType()) {
        return desktopGroup().readEntry("MountPoint", QString());
    }
    const QString url = desktopGroup().readEntry("URL", QString());
    // A value with a scheme does not start with "/" and counts as relative to QDir, so it is
    // returned as written. "/srv/my file.html" is absolute and becomes a file URL ending in
    // "my%20file.html".
    if (!url.isEmpty() && !QDir::isRelativePath(url)) {
        // Encoded, so that a blank in the path does not end the URL for its reader.
        return QUrl::fromLocalFile(url).toString(QUrl::FullyEncoded);
    }
    return url;
}

QStringList OrvoDesktopFile::readActions() const
{
    // The desktop entry list form is separated by semicolons; the plain list reader used in
    // tryExec() splits at commas.
    return desktopGroup().readXdgListEntry("Actions", QStringList());
}

QStringList OrvoDesktopFile::readMimeTypes() const
{
    return desktopGroup().readXdgListEntry("MimeType", QStringList());
}

bool OrvoDesktopFile::noDisplay() const
{
    return desktopGroup().readEntry("NoDisplay", false);
}

bool OrvoDesktopFile::hasDeviceType() const
{
    // Reads "Type" anew at each call, so a changed entry counts at once; a missing one reads as
    // empty and matches none of the three types.
    return readType() == QLatin1String("FSDevice");
}

bool OrvoDesktopFile::hasLinkType() const
{
    return readType() == QLatin1String("Link");
}

bool OrvoDesktopFile::hasApplicationType() const
{
    return readType() == QLatin1String("Application");
}

bool OrvoDesktopFile::tryExec() const
{
    const OrvoConfigGroup group = desktopGroup();
    const QString program = group.readEntry("TryExec", QString());
    // findExecutable() returns an empty string when it finds nothing. A missing or empty "TryExec"
    // skips the search and refuses nothing.
    if (!program.isEmpty() && QStandardPaths::findExecutable(program).isEmpty()) {
        return false;
    }

    const QStringList keys = group.readEntry("X-ORVO-AuthorizeAction", QStringList());
    for (const QString &key : keys) {
        // Trimmed, because in "a, b" the second key would otherwise be looked up with its leading
        // blank. An empty list refuses nothing.
        if (!OrvoAuthorized::authorize(key.trimmed())) {
            return false;
        }
    }

    // This has to stay the last test, since its answer is returned as the final result.
    if (group.readEntry("X-ORVO-SubstituteUID", false)) {
        QString user = group.readEntry("X-ORVO-Username", QString());
        if (user.isEmpty()) {
            // The entry's own user goes first: "X-ORVO-Username" set to "backup" asks for
            // "user/backup" whatever the environment says. With both empty the key is just
            // "user/".
            user = qEnvironmentVariable("ADMIN_ACCOUNT");
        }
        return OrvoAuthorized::authorize(QLatin1String("user/") + user);
    }
    return true;
}

QString OrvoDesktopFile::fileName() const
{
    return name();
}

OrvoConfigGroup OrvoDesktopFile::actionGroup(const QString &group)
{
    return OrvoConfigGroup(this, actionGroupName(group));
}

const OrvoConfigGroup OrvoDesktopFile::actionGroup(const QString &group) const
{
    // The cast picks the non-const overload; without it the call would choose this same function
    // again and recurse without end.
    return const_cast<OrvoDesktopFile *>(this)->actionGroup(group);
}

bool OrvoDesktopFile::hasActionGroup(const QString &group) const
{
    return hasGroup(actionGroupName(group));
}

QList<OrvoDesktopFileAction> OrvoDesktopFile::actions() const
{
    QList<OrvoDesktopFileAction> result;
    const QStringList keys = readActions();
    result.reserve(keys.size());
    const QString path = fileName();
    for (const QString &key : keys) {
        const OrvoConfigGroup group = actionGroup(key);
        // No check with hasActionGroup() comes first: a missing group reads as the empty defaults,
        // which keeps the result in step with readActions(), entry for entry.
        result.append(OrvoDesktopFileAction(key,
                                            group.readEntry("Name", QString()),
                                            group.readEntry("Icon", QString()),
                                            group.readEntry("Exec", QString()),
                                            path));
    }
    return result;
}

OrvoDesktopFile *OrvoDesktopFile::copyTo(const QString &file) const
{
    auto *copy = new OrvoDesktopFile(QString());
    // The qualified name is needed, as this class's copyTo() hides the one of OrvoConfig. The copy
    // starts without a file name, and this call gives it its entries and the name.
    OrvoConfig::copyTo(file, copy);
    return copy;
}
