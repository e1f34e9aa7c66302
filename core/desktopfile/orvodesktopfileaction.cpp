// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The value type describing one action of a desktop entry file.

#include "orvodesktopfileaction.h"

#include <QSharedData>

// Holds the texts of an action in a reference-counted block that copies of the public value class
// share. The constructor sets the texts and nothing changes them later, so sharing needs no detach
// step: assigning to an action replaces its pointer and leaves other copies as they were. The
// getters go through data(), which supplies one common empty block when a move has left the
// pointer null.
class OrvoDesktopFileActionPrivate : public QSharedData
{
public:
    OrvoDesktopFileActionPrivate() = default;
    OrvoDesktopFileActionPrivate(const QString &key, const QString &actionName, const QString &actionIcon, const QString &command, const QString &path)
        : actionsKey(key)
        , name(actionName)
        , icon(actionIcon)
        , exec(command)
        , desktopFilePath(path)
    {
    }

    const QString actionsKey;
    const QString name;
    const QString icon;
    const QString exec;
    const QString desktopFilePath;
};

namespace
{
// A moved-from action has no data; it answers like a default-constructed one.
const OrvoDesktopFileActionPrivate &emptyAction()
{
    // Must not be put into a shared data pointer: its count starts at zero, so the last release
    // would delete a static object.
    static const OrvoDesktopFileActionPrivate empty;
    return empty;
}
}

OrvoDesktopFileAction::OrvoDesktopFileAction()
    : d(new OrvoDesktopFileActionPrivate)
{
}

OrvoDesktopFileAction::OrvoDesktopFileAction(const QString &actionsKey, const QString &name, const QString &icon, const QString &exec, const QString &desktopFilePath)
    : d(new OrvoDesktopFileActionPrivate(actionsKey, name, icon, exec, desktopFilePath))
{
}

// Defaulted here rather than in the header because releasing the last reference deletes the
// private class, which must be a complete type at that point.
OrvoDesktopFileAction::OrvoDesktopFileAction(const OrvoDesktopFileAction &other) = default;
OrvoDesktopFileAction::OrvoDesktopFileAction(OrvoDesktopFileAction &&other) noexcept = default;
OrvoDesktopFileAction &OrvoDesktopFileAction::operator=(const OrvoDesktopFileAction &other) = default;
OrvoDesktopFileAction &OrvoDesktopFileAction::operator=(OrvoDesktopFileAction &&other) noexcept = default;
OrvoDesktopFileAction::~OrvoDesktopFileAction() = default;

const OrvoDesktopFileActionPrivate &OrvoDesktopFileAction::data() const
{
    return d ? *d : emptyAction();
}

QString OrvoDesktopFileAction::actionsKey() const
{
    return data().actionsKey;
}

QString OrvoDesktopFileAction::name() const
{
    return data().name;
}

QString OrvoDesktopFileAction::icon() const
{
    return data().icon;
}

QString OrvoDesktopFileAction::exec() const
{
    return data().exec;
}

QString OrvoDesktopFileAction::desktopFilePath() const
{
    return data().desktopFilePath;
}

bool OrvoDesktopFileAction::isSeparator() const
{
    // A default-constructed or moved-from action has an empty key and so yields false.
    return actionsKey() == QLatin1String("_SEPARATOR_");
}
