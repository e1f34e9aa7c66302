// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOEMAILSETTINGS_H
#define ORVOEMAILSETTINGS_H

#include <QString>
#include <QStringList>

#include <memory>

#include "orvoconfigcore_export.h"

class OrvoEMailSettingsPrivate;

/*
 * The user's e-mail identities and preferred mail program, shared by every program
 * through the configuration "emaildefaults": named profiles, each with a few settings,
 * and a default profile.
 *
 * Constructing the object saves the name of the default profile (creating its profile
 * when it did not exist yet) and makes it the current profile, which getSetting() and
 * setSetting() address.
 */
class OFW6CONFIGCORE_EXPORT OrvoEMailSettings
{
public:
    enum Setting {
        EmailClient = 0,
        TerminalClient = 1,
        FullName = 2,
        EmailAddress = 3,
        ReplyAddr = 4,
        Organization = 5,
    };

    OrvoEMailSettings();
    ~OrvoEMailSettings();

    OrvoEMailSettings(const OrvoEMailSettings &) = delete;
    OrvoEMailSettings &operator=(const OrvoEMailSettings &) = delete;

    // The profile names, in the order found in the file and then in the order added.
    QStringList profiles() const;
    QString defaultProfileName() const;

    // Makes profile current, creating it (in memory) when it does not exist.
    void setProfile(const QString &profile);
    // Makes profile the default and saves that.
    void setDefault(const QString &profile);

    // The setting of the current profile; TerminalClient as "true" or "false".
    QString getSetting(Setting setting) const;
    // Writes the setting into the current profile and saves the file. TerminalClient is
    // true only for the exact text "true"; EmailClient is stored as a path.
    void setSetting(Setting setting, const QString &value);

private:
    const std::unique_ptr<OrvoEMailSettingsPrivate> d;
};

#endif
