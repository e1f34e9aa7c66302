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

/**
 * \brief A desktop entry file: a configuration object whose main group is "Desktop Entry".
 *
 * It adds typed readers for that group's standard keys, the file's additional actions
 * ("Desktop Action <name>" groups), and the rules launchers and menus use: where the
 * user's writable copy of an installed file belongs (locateLocal()), whether a path names
 * a desktop file (isDesktopFile()) and whether a desktop file may run
 * (isAuthorizedDesktopFile(), tryExec()).
 *
 * The file is read with its cascade (the copies of the same name in the system
 * directories of its location) but without the global file "orvoglobals". A missing or
 * unreadable file gives an object without entries: the readers return empty strings and
 * lists, the type tests and noDisplay() return false, and tryExec() returns true.
 *
 * Like every OrvoConfig, an object is used by one thread at a time. The static helpers
 * keep no state; they read the standard locations, the file system and the restriction
 * configuration at each call.
 */
class OFW6CONFIGCORE_EXPORT OrvoDesktopFile : public OrvoConfig
{
public:
    /**
     * Opens and reads the desktop file \a fileName with its cascade.
     * \param resourceType the standard location a relative \a fileName is looked up in
     *        and whose system directories give the cascade.
     * \param fileName an absolute path, or a path relative to \a resourceType.
     */
    OrvoDesktopFile(QStandardPaths::StandardLocation resourceType, const QString &fileName);
    /**
     * Opens and reads the desktop file \a fileName in the applications location
     * (QStandardPaths::ApplicationsLocation).
     * \param fileName an absolute path, or a path relative to the applications location.
     */
    explicit OrvoDesktopFile(const QString &fileName);
    /** Saves pending changes (as every OrvoConfig does) and releases the file. */
    ~OrvoDesktopFile() override;

    /** Not copyable; copyTo() makes a copy for another file. */
    OrvoDesktopFile(const OrvoDesktopFile &) = delete;
    /** Not copyable. */
    OrvoDesktopFile &operator=(const OrvoDesktopFile &) = delete;

    /**
     * Whether \a path names a desktop file. Nothing on disk is examined.
     * \param path a file name or path.
     * \return true when \a path ends with ".desktop" (case-sensitive: ".DESKTOP" does not count).
     */
    static bool isDesktopFile(const QString &path);
    /**
     * Whether the desktop file at \a path may be run.
     *
     * A relative name may: it stands for a file of the installed applications. A file
     * inside an applications directory (by its canonical path, or by the path as given
     * when that is already clean, so that a link an administrator placed there counts)
     * and an autostart entry (below "autostart/" of a configuration directory) may.
     * Any other file may only when the restriction "run_desktop_files" allows it (see
     * OrvoAuthorized) and the file is executable or owned by root.
     *
     * The two last refusals are logged on "ofw.config.core", the restriction at warning
     * level and the ownership at info level; the others are silent.
     * \param path the desktop file's path.
     * \return false for an empty path or an absolute path that does not exist, and for
     *         the refusals above; true otherwise.
     */
    static bool isAuthorizedDesktopFile(const QString &path);
    /**
     * Where the user's writable copy of the desktop file at \a path belongs.
     *
     * A path below a configuration directory (an autostart entry, say) keeps its part
     * below that directory under the writable configuration location; the most specific
     * (last listed) directory wins. Otherwise a path below a data directory keeps its
     * part below the last matching one under the writable data location, and any other
     * path gives its bare file name there. Computed from the text alone: neither path
     * needs to exist.
     * \param path the path of an installed desktop file.
     * \return the path of the user's copy.
     */
    static QString locateLocal(const QString &path);

    /**
     * The group "Desktop Entry", which every reader of this class reads.
     * \return a handle on that group of this object.
     */
    OrvoConfigGroup desktopGroup() const;

    /**
     * The kind of entry ("Application", "Link", "FSDevice" ...).
     * \return the string "Type"; empty when it is missing.
     */
    QString readType() const;
    /**
     * The icon, a theme icon name or a path.
     * \return the string "Icon"; empty when it is missing.
     */
    QString readIcon() const;
    /**
     * The name shown to the user, in the current locale where the file has it.
     * \return the string "Name"; empty when it is missing.
     */
    QString readName() const;
    /**
     * The tool tip text.
     * \return the string "Comment"; empty when it is missing.
     */
    QString readComment() const;
    /**
     * The generic name ("Web Browser").
     * \return the string "GenericName"; empty when it is missing.
     */
    QString readGenericName() const;
    /**
     * The working directory of the program.
     * \return the string "Path" as written (read as a string, not as a path: no "$"
     *         expansion beyond that of entries marked "[$e]"); empty when it is missing.
     */
    QString readPath() const;
    /**
     * The program's documentation.
     * \return the path entry "X-DocPath", "$HOME" and environment variables expanded;
     *         empty when it is missing.
     */
    QString readDocPath() const;
    /**
     * What a link or device entry points to.
     * \return for a device entry (hasDeviceType()) its "MountPoint" unchanged; otherwise
     *         "URL": an absolute local path as an encoded "file" URL (a blank becomes
     *         "%20"), any other value (a relative path, a URL with a scheme, nothing) as
     *         written.
     */
    QString readUrl() const;
    /**
     * The names of the file's additional actions, in the "a;b;c;" list form.
     * \return the list "Actions", separators ("_SEPARATOR_") included; empty when it is missing.
     */
    QStringList readActions() const;
    /**
     * The MIME types the program handles.
     * \return the list "MimeType" ("a;b;c;" form); empty when it is missing.
     */
    QStringList readMimeTypes() const;

    /**
     * Whether menus should hide the entry.
     * \return the boolean "NoDisplay"; false when it is missing.
     */
    bool noDisplay() const;
    /**
     * Whether the entry describes a device to mount.
     * \return true when "Type" is exactly "FSDevice" (case-sensitive).
     */
    bool hasDeviceType() const;
    /**
     * Whether the entry is a link to a URL.
     * \return true when "Type" is exactly "Link" (case-sensitive).
     */
    bool hasLinkType() const;
    /**
     * Whether the entry starts a program.
     * \return true when "Type" is exactly "Application" (case-sensitive).
     */
    bool hasApplicationType() const;

    /**
     * Whether the program can run here.
     *
     * Checked in order, the first refusal ends the test: a non-empty "TryExec" must name
     * a program found in the executable search path (or an existing absolute one);
     * every restriction key of the comma list "X-ORVO-AuthorizeAction" (trimmed) must be
     * allowed by OrvoAuthorized::authorize(); and when "X-ORVO-SubstituteUID" is true,
     * the key "user/" followed by "X-ORVO-Username" (or, when that is empty, the
     * environment variable "ADMIN_ACCOUNT") must be allowed. Nothing is logged.
     * \return true when nothing refuses, also for a file without entries.
     */
    bool tryExec() const;

    /**
     * The desktop file's name.
     * \return the name the object was opened with (OrvoConfig::name()).
     */
    QString fileName() const;

    /**
     * A handle on the group "Desktop Action " followed by \a group.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist (see hasActionGroup()).
     */
    OrvoConfigGroup actionGroup(const QString &group);
    /**
     * \copybrief actionGroup(const QString &)
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    const OrvoConfigGroup actionGroup(const QString &group) const;
    /**
     * Whether the file has a group for the action \a group.
     * \param group the action's name as listed in "Actions".
     * \return whether the group "Desktop Action <group>" exists.
     */
    bool hasActionGroup(const QString &group) const;
    /**
     * actionGroup() for an action name in UTF-8.
     * \tparam Char char: the name is given as UTF-8 bytes.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup actionGroup(const Char *group)
    {
        return actionGroup(QString::fromUtf8(group));
    }
    /**
     * actionGroup() for an action name in Latin-1.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    OrvoConfigGroup actionGroup(QLatin1StringView group)
    {
        return actionGroup(QString(group));
    }
    /**
     * actionGroup() for an action name given as a string view.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    OrvoConfigGroup actionGroup(QStringView group)
    {
        return actionGroup(group.toString());
    }
    /**
     * The const actionGroup() for an action name in UTF-8.
     * \tparam Char char: the name is given as UTF-8 bytes.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    const OrvoConfigGroup actionGroup(const Char *group) const
    {
        return actionGroup(QString::fromUtf8(group));
    }
    /**
     * The const actionGroup() for an action name in Latin-1.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    const OrvoConfigGroup actionGroup(QLatin1StringView group) const
    {
        return actionGroup(QString(group));
    }
    /**
     * The const actionGroup() for an action name given as a string view.
     * \param group the action's name as listed in "Actions".
     * \return the handle; the group need not exist.
     */
    const OrvoConfigGroup actionGroup(QStringView group) const
    {
        return actionGroup(group.toString());
    }
    /**
     * hasActionGroup() for an action name in UTF-8.
     * \tparam Char char: the name is given as UTF-8 bytes.
     * \param group the action's name as listed in "Actions".
     * \return whether the group "Desktop Action <group>" exists.
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool hasActionGroup(const Char *group) const
    {
        return hasActionGroup(QString::fromUtf8(group));
    }
    /**
     * hasActionGroup() for an action name in Latin-1.
     * \param group the action's name as listed in "Actions".
     * \return whether the group "Desktop Action <group>" exists.
     */
    bool hasActionGroup(QLatin1StringView group) const
    {
        return hasActionGroup(QString(group));
    }
    /**
     * hasActionGroup() for an action name given as a string view.
     * \param group the action's name as listed in "Actions".
     * \return whether the group "Desktop Action <group>" exists.
     */
    bool hasActionGroup(QStringView group) const
    {
        return hasActionGroup(group.toString());
    }
    /**
     * The actions listed in "Actions", in list order, with the "Name", "Icon" and "Exec"
     * of their groups and fileName() as their file. A name without a group gives an
     * action with empty texts; separators and duplicates are kept.
     * \return one action per listed name.
     */
    QList<OrvoDesktopFileAction> actions() const;

    /**
     * A new desktop file with this object's entries, named \a file.
     * \param file the file the copy stands for; its sync() writes every entry there.
     * \return the copy; the caller owns and deletes it.
     */
    OrvoDesktopFile *copyTo(const QString &file) const;

private:
    Q_DECLARE_PRIVATE(OrvoDesktopFile)
};

#endif
