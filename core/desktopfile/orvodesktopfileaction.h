// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVODESKTOPFILEACTION_H
#define ORVODESKTOPFILEACTION_H

#include <QExplicitlySharedDataPointer>
#include <QString>

#include "orvoconfigcore_export.h"

class OrvoDesktopFileActionPrivate;

/**
 * \brief One additional action of a desktop entry file.
 *
 * An action is a "Desktop Action <key>" group of the file, for example a second way of
 * starting the program: its key in the file's "Actions" list, its name, icon and command
 * line, and the file it came from. The key "_SEPARATOR_" stands for a separator line in
 * menus. OrvoDesktopFile::actions() makes them.
 *
 * A value type: copies share their data (with an atomic count, so copies may go to other
 * threads), which never changes after construction.
 */
class OFW6CONFIGCORE_EXPORT OrvoDesktopFileAction
{
public:
    /** An action whose five texts are empty; not a separator. */
    OrvoDesktopFileAction();
    /**
     * An action with the given texts.
     * \param actionsKey the action's key in the "Actions" list.
     * \param name the "Name" of its group.
     * \param icon the "Icon" of its group.
     * \param exec the "Exec" of its group, the command line as written.
     * \param desktopFilePath the name of the desktop file it belongs to.
     */
    OrvoDesktopFileAction(const QString &actionsKey, const QString &name, const QString &icon, const QString &exec, const QString &desktopFilePath);
    /**
     * A copy sharing the data of \a other.
     * \param other the action copied.
     */
    OrvoDesktopFileAction(const OrvoDesktopFileAction &other);
    /**
     * Takes the data of \a other over; \a other then answers like a default-constructed
     * action until something is assigned to it.
     * \param other the action moved from.
     */
    OrvoDesktopFileAction(OrvoDesktopFileAction &&other) noexcept;
    /**
     * Shares the data of \a other.
     * \param other the action copied.
     * \return this action.
     */
    OrvoDesktopFileAction &operator=(const OrvoDesktopFileAction &other);
    /**
     * Takes the data of \a other over.
     * \param other the action moved from; it answers like a default-constructed action.
     * \return this action.
     */
    OrvoDesktopFileAction &operator=(OrvoDesktopFileAction &&other) noexcept;
    /** Releases the data when this is its last holder. */
    ~OrvoDesktopFileAction();

    /**
     * The action's identifier.
     * \return the key of the action in the file's "Actions" list, the part after
     *         "Desktop Action " of its group's name.
     */
    QString actionsKey() const;
    /**
     * The action's name.
     * \return the name shown to the user (the group's "Name").
     */
    QString name() const;
    /**
     * The action's icon.
     * \return the icon, a theme name or a path (the group's "Icon").
     */
    QString icon() const;
    /**
     * The action's command.
     * \return the command line as written in the file ("Exec"), field codes and
     *         quoting not processed.
     */
    QString exec() const;
    /**
     * The desktop file the action came from.
     * \return the name of the desktop file the action belongs to (OrvoDesktopFile::fileName()).
     */
    QString desktopFilePath() const;

    /**
     * Whether the entry is a separator rather than an action.
     * \return true when the key is exactly "_SEPARATOR_" (case-sensitive): the entry stands
     *         for a separator line in menus, not for an action.
     */
    bool isSeparator() const;

private:
    const OrvoDesktopFileActionPrivate &data() const;

    QExplicitlySharedDataPointer<OrvoDesktopFileActionPrivate> d;
};

#endif
