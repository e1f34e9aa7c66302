// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOWINDOWCONFIG_H
#define ORVOWINDOWCONFIG_H

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"

class QScreen;
class QWindow;

/**
 * \brief Size, maximized state, position and screen of a window, kept in a config group.
 *
 * The caller chooses the group, usually one of the state configuration
 * (OrvoSharedConfig::openStateConfig()); OrvoWindowStateSaver calls these functions by
 * itself. Every value is stored per screen arrangement: with exactly one screen the keys
 * start with "<width>x<height> screen: " (the primary screen's geometry), with any other
 * number of screens with "<count> screens: ", so a window keeps one geometry for the
 * laptop screen and another for the desk with two monitors:
 *
 * | Key (after the prefix) | Value |
 * |---|---|
 * | "Width", "Height" | the window's size in logical pixels (QWindow::size()) |
 * | "Window-Maximized" | true when the window was maximized |
 * | "XPosition", "YPosition" | the position of QWindow::geometry() |
 *
 * The screen the window was on is stored under a key made of the names of all connected
 * screens (sorted, joined with one blank: "DP-1 eDP-1"), so each combination of screens
 * remembers its own choice; a stored screen that is no longer connected leaves the
 * window where it is.
 *
 * The first restore of a window records its built-in size and the size of its screen
 * in the window properties "_orvoconfig_initial_size" and
 * "_orvoconfig_initial_screen_size" (QSize). A window saved at that size on a screen of
 * that size stores no size (and drops one stored before), and so keeps following a
 * built-in size that a new version of the program changes.
 *
 * On the "wayland" platform the compositor places windows: positions are neither saved
 * nor restored there, sizes are. Missing or unreadable values leave the window as it is;
 * nothing is logged. The functions write the entries but do not save the file: sync()
 * the group or its configuration afterwards.
 *
 * GUI thread only; the functions need a QGuiApplication (screens, platform name).
 */
namespace OrvoWindowConfig
{
/**
 * Stores the window's size, or that it is maximized (the stored size then stays for the
 * next unmaximized start). An unmaximized window removes the maximized mark, or writes
 * false where a system-wide default says true.
 * \param window the window; null, or a window without a screen, stores nothing.
 * \param config the group written.
 * \param options the write flags of the size and maximized entries.
 */
OFW6CONFIGGUI_EXPORT void
saveWindowSize(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options = OrvoConfigBase::Normal);
/**
 * Whether restoreWindowSize() has something to restore.
 * \param config the group read.
 * \return whether a width, height or maximized state is stored for the current screen arrangement.
 */
OFW6CONFIGGUI_EXPORT bool hasSavedWindowSize(OrvoConfigGroup &config);
/**
 * Resizes the window as stored (only when both width and height are above 0) and
 * maximizes it when it was saved maximized. The first call for a window records its
 * built-in size and its screen's size first (see above).
 * \param window the window; null does nothing.
 * \param config the group read.
 */
OFW6CONFIGGUI_EXPORT void restoreWindowSize(QWindow *window, const OrvoConfigGroup &config);

/**
 * Stores the window's position and screen. A maximized window, and any window on
 * "wayland", stores nothing.
 * \param window the window; null, or a window without a screen, stores nothing.
 * \param config the group written.
 * \param options the write flags of the entries.
 */
OFW6CONFIGGUI_EXPORT void
saveWindowPosition(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options = OrvoConfigBase::Normal);
/**
 * Whether restoreWindowPosition() has something to restore.
 * \param config the group read.
 * \return whether a position or screen is stored for the current screen arrangement;
 *         always false on "wayland".
 */
OFW6CONFIGGUI_EXPORT bool hasSavedWindowPosition(OrvoConfigGroup &config);
/**
 * Maximizes the window if it was saved maximized (and applies no position); otherwise
 * moves it to its stored screen and position. Does nothing on "wayland".
 * \param window the window; null does nothing.
 * \param config the group read.
 */
OFW6CONFIGGUI_EXPORT void restoreWindowPosition(QWindow *window, const OrvoConfigGroup &config);
/**
 * Moves the window to its stored position, when both coordinates are stored and
 * neither is -1.
 * \param window the window; null does nothing.
 * \param screen not used.
 * \param config the group read.
 */
OFW6CONFIGGUI_EXPORT void restoreWindowScreenPosition(QWindow *window, const QScreen *screen, const OrvoConfigGroup &config);
}

#endif
