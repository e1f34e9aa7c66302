// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGUI_H
#define ORVOCONFIGGUI_H

#include <QString>

#include "orvoconfiggui_export.h"

class OrvoConfig;

/**
 * \brief The configuration of the current session.
 *
 * When the session manager restarts an application, it hands over the identifier and
 * key of the session saved before; the application restores its state from the file
 * "session/<application name>_<identifier>_<key>" under the user's configuration
 * directory, which belongs to exactly that session (a slash or backslash in the three
 * names becomes "_", so the file stays in that directory). The file is opened alone, without
 * the cascade and the global files. The library owns that one config object for the
 * whole process.
 *
 * GUI thread only; the session comes from the QGuiApplication.
 */
namespace OrvoConfigGui
{
/**
 * The session configuration, opened on first use in an application the session manager
 * restored (QGuiApplication::isSessionRestored()), for its session identifier and key.
 * \return the configuration, owned by the library; null when none was set and the
 *         application was started normally, or is no QGuiApplication.
 */
OFW6CONFIGGUI_EXPORT OrvoConfig *sessionConfig();
/**
 * Whether the application has a session configuration now.
 * \return whether a session configuration exists (sessionConfig() makes none here).
 */
OFW6CONFIGGUI_EXPORT bool hasSessionConfig();
/**
 * Replaces the session configuration by the one for \a id and \a key, for example when
 * the session manager asks for a save under a new identity. The old object is saved and
 * deleted: pointers to it become invalid.
 * \param id the session identifier.
 * \param key the session key.
 */
OFW6CONFIGGUI_EXPORT void setSessionConfig(const QString &id, const QString &key);
}

#endif
