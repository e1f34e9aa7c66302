// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOWINDOWCONFIG_H
#define ORVOWINDOWCONFIG_H

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"

class QScreen;
class QWindow;

/*
 * Size, maximized state, position and screen of a window, kept in a config group.
 *
 * Every value is stored per screen arrangement: with exactly one screen the keys start
 * with "<width>x<height> screen: ", with any other number of screens with
 * "<count> screens: ", so a window keeps one geometry for the laptop screen and another
 * for the desk with two monitors. The screen the window was on is stored under a key
 * made of the names of all connected screens (sorted, joined with one blank), so each
 * combination of screens remembers its own choice.
 *
 * The first restore of a window records its built-in size and the size of its screen
 * in the window properties "_orvoconfig_initial_size" and
 * "_orvoconfig_initial_screen_size". A window saved at that size on a screen of that
 * size stores no size, and so keeps following a built-in size that a new version of
 * the program changes.
 *
 * On the "wayland" platform the compositor places windows: positions are neither saved
 * nor restored there, sizes are.
 *
 * GUI thread only.
 */
namespace OrvoWindowConfig
{
// Stores the window's size, or that it is maximized.
OFW6CONFIGGUI_EXPORT void
saveWindowSize(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options = OrvoConfigBase::Normal);
// Whether a size or maximized state is stored for the current screen arrangement.
OFW6CONFIGGUI_EXPORT bool hasSavedWindowSize(OrvoConfigGroup &config);
// Resizes (and maximizes) the window as stored; records the built-in size first.
OFW6CONFIGGUI_EXPORT void restoreWindowSize(QWindow *window, const OrvoConfigGroup &config);

// Stores the window's position and screen; a maximized window stores nothing.
OFW6CONFIGGUI_EXPORT void
saveWindowPosition(const QWindow *window, OrvoConfigGroup &config, OrvoConfigBase::WriteConfigFlags options = OrvoConfigBase::Normal);
// Whether a position or screen is stored for the current screen arrangement; never on "wayland".
OFW6CONFIGGUI_EXPORT bool hasSavedWindowPosition(OrvoConfigGroup &config);
// Maximizes the window if it was saved maximized; otherwise moves it to its stored
// screen and position.
OFW6CONFIGGUI_EXPORT void restoreWindowPosition(QWindow *window, const OrvoConfigGroup &config);
// Moves the window to its stored position; screen is not used.
OFW6CONFIGGUI_EXPORT void restoreWindowScreenPosition(QWindow *window, const QScreen *screen, const OrvoConfigGroup &config);
}

#endif
