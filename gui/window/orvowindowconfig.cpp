// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Saving and restoring the size, maximized state, position and screen of a window per
// screen arrangement.

#include "orvowindowconfig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace
{
const char initialSizeProperty[] = "_orvoconfig_initial_size";
const char initialScreenSizeProperty[] = "_orvoconfig_initial_screen_size";

// The arrangement prefix: one screen is told apart by its resolution, several only by
// their number.
QString arrangementKey(const QString &suffix)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() == 1) {
        const QRect geometry = QGuiApplication::primaryScreen()->geometry();
        return QStringLiteral("%1x%2 screen: %3").arg(geometry.width()).arg(geometry.height()).arg(suffix);
    }
    return QStringLiteral("%1 screens: %2").arg(screens.size()).arg(suffix);
}

QString widthKey()
{
    return arrangementKey(QStringLiteral("Width"));
}

QString heightKey()
{
    return arrangementKey(QStringLiteral("Height"));
}

QString maximizedKey()
{
    return arrangementKey(QStringLiteral("Window-Maximized"));
}

QString xPositionKey()
{
    return arrangementKey(QStringLiteral("XPosition"));
}

QString yPositionKey()
{
    return arrangementKey(QStringLiteral("YPosition"));
}

// Every connected screen is part of the key, so each combination of screens keeps its
// own choice.
QString screenNamesKey()
{
    QStringList names;
    const QList<QScreen *> screens = QGuiApplication::screens();
    names.reserve(screens.size());
    for (const QScreen *screen : screens) {
        names.append(screen->name());
    }
    names.sort(Qt::CaseSensitive);
    return names.join(QLatin1Char(' '));
}

bool isWayland()
{
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

QString screenName(const QWindow *window)
{
    const QScreen *screen = window->screen();
    return screen ? screen->name() : QString();
}

// The name of the screen stored for the current screens, the window's own screen when
// none is stored (or no screen is connected, which leaves no key to read).
QString storedScreenName(const QWindow *window, const OrvoConfigGroup &config)
{
    const QString key = screenNamesKey();
    const QString current = screenName(window);
    return key.isEmpty() ? current : config.readEntry(key, current);
}

QScreen *findScreenByName(const QWindow *window, const QString &name)
{
    QScreen *current = window->screen();
    if (!current || current->name() == name) {
        return current;
    }
    const QList<QScreen *> siblings = current->virtualSiblings();
    const auto it = std::find_if(siblings.cbegin(), siblings.cend(), [&name](const QScreen *screen) {
        return screen->name() == name;
    });
    return it != siblings.cend() ? *it : current;
}

bool isMaximized(const QWindow *window)
{
    return window->windowStates() & Qt::WindowMaximized;
}

// Whether the window is still at the size its first restore found, on a screen of the
// size it had then: such a window stores no size.
bool isAtInitialSize(const QWindow *window)
{
    const QSize initialSize = window->property(initialSizeProperty).toSize();
    const QSize initialScreenSize = window->property(initialScreenSizeProperty).toSize();
    if (!initialSize.isValid() || !initialScreenSize.isValid()) {
        return false;
    }
    return window->size() == initialSize && window->screen()->geometry().size() == initialScreenSize;
}
}

void OrvoWindowConfig::saveWindowSize(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options)
{
    if (!window || !window->screen()) {
        return;
    }
    const QString maximized = maximizedKey();
    if (isMaximized(window)) {
        // The size under the maximized state stays as it was, for the next unmaximized start.
        config.writeEntry(maximized, true, options);
        return;
    }

    const QString width = widthKey();
    const QString height = heightKey();
    if (!isAtInitialSize(window)) {
        const QSize size = window->size();
        config.writeEntry(width, size.width(), options);
        config.writeEntry(height, size.height(), options);
        config.deleteEntry(maximized, OrvoConfigBase::WriteToFile);
    } else {
        // Back at the built-in size: a size stored by an earlier session would come back
        // at the next start instead, so it goes and the built-in size follows again.
        if (config.hasKey(width)) {
            config.deleteEntry(width, options);
        }
        if (config.hasKey(height)) {
            config.deleteEntry(height, options);
        }
    }

    if (!config.hasDefault(maximized)) {
        config.revertToDefault(maximized, OrvoConfigBase::WriteConfigFlags());
    } else {
        // Overrides a system-wide default of true.
        config.writeEntry(maximized, false, options);
    }
}

bool OrvoWindowConfig::hasSavedWindowSize(OrvoConfigGroup &config)
{
    return config.hasKey(widthKey()) || config.hasKey(heightKey()) || config.hasKey(maximizedKey());
}

void OrvoWindowConfig::restoreWindowSize(QWindow *window, const OrvoConfigGroup &config)
{
    if (!window) {
        return;
    }
    const QString storedScreen = storedScreenName(window, config);
    const int width = config.readEntry(widthKey(), -1);
    const int height = config.readEntry(heightKey(), -1);
    const bool maximized = config.readEntry(maximizedKey(), false);

    const bool recorded = window->property(initialSizeProperty).toSize().isValid() && window->property(initialScreenSizeProperty).toSize().isValid();
    if (!recorded) {
        const QScreen *screen = findScreenByName(window, storedScreen);
        window->setProperty(initialSizeProperty, window->size());
        window->setProperty(initialScreenSizeProperty, screen ? screen->geometry().size() : QSize());
    }

    if (width > 0 && height > 0) {
        window->resize(width, height);
    }
    if (maximized) {
        window->setWindowState(Qt::WindowMaximized);
    }
}

void OrvoWindowConfig::saveWindowPosition(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options)
{
    if (!window || !window->screen() || isWayland() || isMaximized(window)) {
        return;
    }
    const QRect geometry = window->geometry();
    config.writeEntry(xPositionKey(), geometry.x(), options);
    config.writeEntry(yPositionKey(), geometry.y(), options);
    const QString names = screenNamesKey();
    if (!names.isEmpty()) {
        config.writeEntry(names, window->screen()->name(), options);
    }
}

bool OrvoWindowConfig::hasSavedWindowPosition(OrvoConfigGroup &config)
{
    if (isWayland()) {
        return false;
    }
    const QString names = screenNamesKey();
    return config.hasKey(xPositionKey()) || config.hasKey(yPositionKey()) || (!names.isEmpty() && config.hasKey(names));
}

void OrvoWindowConfig::restoreWindowPosition(QWindow *window, const OrvoConfigGroup &config)
{
    if (!window || isWayland()) {
        return;
    }
    if (config.readEntry(maximizedKey(), false)) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    const QString stored = storedScreenName(window, config);
    if (stored != screenName(window)) {
        window->setScreen(findScreenByName(window, stored));
    }
    restoreWindowScreenPosition(window, window->screen(), config);
}

void OrvoWindowConfig::restoreWindowScreenPosition(QWindow *window, const QScreen *screen, const OrvoConfigGroup &config)
{
    Q_UNUSED(screen)
    if (!window) {
        return;
    }
    const int x = config.readEntry(xPositionKey(), -1);
    const int y = config.readEntry(yPositionKey(), -1);
    if (x != -1 && y != -1) {
        window->setX(x);
        window->setY(y);
    }
}
