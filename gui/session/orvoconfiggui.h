// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGUI_H
#define ORVOCONFIGGUI_H

#include <QString>

#include "orvoconfiggui_export.h"

class OrvoConfig;

/*
 * The configuration of the current session.
 *
 * When the session manager restarts an application, it hands over the identifier and
 * key of the session saved before; the application restores its state from the file
 * "session/<application name>_<identifier>_<key>" under the user's configuration
 * directory, which belongs to exactly that session. The library owns that one config
 * object for the whole process.
 *
 * GUI thread only.
 */
namespace OrvoConfigGui
{
// The session configuration, opened on first use in an application restored by the
// session manager; null when there is none and the application was started normally.
OFW6CONFIGGUI_EXPORT OrvoConfig *sessionConfig();
// Whether a session configuration exists.
OFW6CONFIGGUI_EXPORT bool hasSessionConfig();
// Replaces the session configuration by the one for id and key (for example when the
// session manager asks for a save under a new identity). The old object is saved and
// deleted: pointers to it become invalid.
OFW6CONFIGGUI_EXPORT void setSessionConfig(const QString &id, const QString &key);
}

#endif
