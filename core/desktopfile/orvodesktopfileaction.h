// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVODESKTOPFILEACTION_H
#define ORVODESKTOPFILEACTION_H

#include <QExplicitlySharedDataPointer>
#include <QString>

#include "orvoconfigcore_export.h"

class OrvoDesktopFileActionPrivate;

/*
 * One additional action of a desktop entry file (a "Desktop Action <key>" group): its
 * key in the file's "Actions" list, its name, icon and command line, and the file it
 * came from. The key "_SEPARATOR_" stands for a separator line in menus.
 *
 * A value type: copies share their data, which never changes after construction.
 */
class OFW6CONFIGCORE_EXPORT OrvoDesktopFileAction
{
public:
    OrvoDesktopFileAction();
    OrvoDesktopFileAction(const QString &actionsKey, const QString &name, const QString &icon, const QString &exec, const QString &desktopFilePath);
    OrvoDesktopFileAction(const OrvoDesktopFileAction &other);
    OrvoDesktopFileAction(OrvoDesktopFileAction &&other) noexcept;
    OrvoDesktopFileAction &operator=(const OrvoDesktopFileAction &other);
    OrvoDesktopFileAction &operator=(OrvoDesktopFileAction &&other) noexcept;
    ~OrvoDesktopFileAction();

    QString actionsKey() const;
    QString name() const;
    QString icon() const;
    // The command line as written in the file.
    QString exec() const;
    QString desktopFilePath() const;

    bool isSeparator() const;

private:
    const OrvoDesktopFileActionPrivate &data() const;

    QExplicitlySharedDataPointer<OrvoDesktopFileActionPrivate> d;
};

#endif
