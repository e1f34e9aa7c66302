// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVODESKTOPFILE_H
#define ORVODESKTOPFILE_H

#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "orvoconfig.h"
#include "orvoconfigcore_export.h"
#include "orvoconfiggroup.h"
#include "orvodesktopfileaction.h"

class OrvoDesktopFilePrivate;

/*
 * A desktop entry file: a configuration object whose main group is "Desktop Entry",
 * with typed readers for that group's standard keys, the file's additional actions,
 * and the rules launchers use to decide whether a desktop file may run.
 *
 * The file is read with its cascade (the copies of the same name in the system
 * directories of its location) but without the global file.
 */
class OFW6CONFIGCORE_EXPORT OrvoDesktopFile : public OrvoConfig
{
public:
    // fileName is absolute, or relative to the location resourceType.
    OrvoDesktopFile(QStandardPaths::StandardLocation resourceType, const QString &fileName);
    // fileName is absolute, or relative to the applications location.
    explicit OrvoDesktopFile(const QString &fileName);
    ~OrvoDesktopFile() override;

    OrvoDesktopFile(const OrvoDesktopFile &) = delete;
    OrvoDesktopFile &operator=(const OrvoDesktopFile &) = delete;

    // Whether path names a desktop file (it ends with ".desktop"); the disk is not read.
    static bool isDesktopFile(const QString &path);
    // Whether the desktop file at path may be run: installed and autostart entries may,
    // others when the restrictions allow running desktop files and the file is
    // executable or owned by root.
    static bool isAuthorizedDesktopFile(const QString &path);
    // Where the user's writable copy of the desktop file at path belongs.
    static QString locateLocal(const QString &path);

    OrvoConfigGroup desktopGroup() const;

    QString readType() const;
    QString readIcon() const;
    QString readName() const;
    QString readComment() const;
    QString readGenericName() const;
    QString readPath() const;
    QString readDocPath() const;
    // "MountPoint" of a device entry, otherwise "URL" (a local path as a "file" URL).
    QString readUrl() const;
    QStringList readActions() const;
    QStringList readMimeTypes() const;

    bool noDisplay() const;
    bool hasDeviceType() const;
    bool hasLinkType() const;
    bool hasApplicationType() const;

    // Whether the program can run here: "TryExec" is found and the authorizations the
    // file asks for are granted.
    bool tryExec() const;

    QString fileName() const;

    // The "Desktop Action <group>" group.
    OrvoConfigGroup actionGroup(const QString &group);
    const OrvoConfigGroup actionGroup(const QString &group) const;
    bool hasActionGroup(const QString &group) const;
    /** \brief actionGroup() for an action name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup actionGroup(const Char *group)
    {
        return actionGroup(QString::fromUtf8(group));
    }
    /** \brief actionGroup() for an action name in Latin-1. */
    OrvoConfigGroup actionGroup(QLatin1StringView group)
    {
        return actionGroup(QString(group));
    }
    /** \brief actionGroup() for an action name given as a string view. */
    OrvoConfigGroup actionGroup(QStringView group)
    {
        return actionGroup(group.toString());
    }
    /** \brief The const actionGroup() for an action name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    const OrvoConfigGroup actionGroup(const Char *group) const
    {
        return actionGroup(QString::fromUtf8(group));
    }
    /** \brief The const actionGroup() for an action name in Latin-1. */
    const OrvoConfigGroup actionGroup(QLatin1StringView group) const
    {
        return actionGroup(QString(group));
    }
    /** \brief The const actionGroup() for an action name given as a string view. */
    const OrvoConfigGroup actionGroup(QStringView group) const
    {
        return actionGroup(group.toString());
    }
    /** \brief hasActionGroup() for an action name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool hasActionGroup(const Char *group) const
    {
        return hasActionGroup(QString::fromUtf8(group));
    }
    /** \brief hasActionGroup() for an action name in Latin-1. */
    bool hasActionGroup(QLatin1StringView group) const
    {
        return hasActionGroup(QString(group));
    }
    /** \brief hasActionGroup() for an action name given as a string view. */
    bool hasActionGroup(QStringView group) const
    {
        return hasActionGroup(group.toString());
    }
    // The actions listed in "Actions", in list order (separators included).
    QList<OrvoDesktopFileAction> actions() const;

    // A new desktop file with this content that saves to file; the caller owns it.
    OrvoDesktopFile *copyTo(const QString &file) const;

private:
    Q_DECLARE_PRIVATE(OrvoDesktopFile)
};

#endif
