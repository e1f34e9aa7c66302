// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef SETTINGSAPP_H
#define SETTINGSAPP_H

#include <QStringList>

// The consumer as an application: it writes its settings, has a second process of its
// own read them back, and checks the file it saved. Needs a QCoreApplication.
namespace SettingsApp
{
// The argument that makes the program the reading process.
inline constexpr char readBackArgument[] = "--read-back";

// In a temporary configuration directory: writes typed values into nested groups of
// the main configuration, saves, runs the program again with readBackArgument and
// checks the bytes of the file, including what the second process added. 0 on success.
int writeAndReadBack();

// The second process: opens the file named by --config as its main configuration,
// checks every value, adds one entry and saves. 0 on success.
int readBack();
}

#endif
