// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOEMAILSETTINGS_H
#define ORVOEMAILSETTINGS_H

#include <QString>
#include <QStringList>

#include <memory>

#include "orvoconfigcore_export.h"

class OrvoEMailSettingsPrivate;

/**
 * \brief The user's e-mail identities and preferred mail program, shared by every program.
 *
 * Everything lives in the configuration "emaildefaults" (in the user's configuration
 * directory, cascaded with the system copies and the global files like any
 * configuration), so every program that opens it sees the same profiles:
 *
 * | Group | Key | Value |
 * |---|---|---|
 * | "Defaults" | "Profile" | the name of the default profile |
 * | "PROFILE_<name>" | the keys of Setting ("EmailClient", "FullName" …) | the settings of the profile *name* |
 * | "PROFILE_<name>" | "ServerType" | written empty when the profile is created, so that its group exists |
 *
 * Constructing the object makes the profile stored in "Defaults"/"Profile" the default
 * (the translation of "Default", context "OrvoEMailSettings", when nothing is stored or
 * its group is missing), writes that name back and saves the file, creates the default
 * profile's group when it did not exist yet, and makes the default the current profile,
 * which getSetting() and setSetting() address. Profiles are never removed here.
 *
 * No errors are reported: an unwritable file keeps the changes pending, as for any
 * configuration, and the object saves them once more when it is destroyed. One thread
 * at a time per object; objects in other threads or programs share the file through the
 * usual merging saves.
 */
class OFW6CONFIGCORE_EXPORT OrvoEMailSettings
{
public:
    /** The settings of a profile, each stored under the key of its name. */
    enum Setting {
        EmailClient = 0, ///< The mail program, stored as a path ("$HOME/..." below the home directory) and read back expanded.
        TerminalClient = 1, ///< Whether the mail program runs in a terminal, "true" or "false".
        FullName = 2, ///< The user's full name.
        EmailAddress = 3, ///< The e-mail address.
        ReplyAddr = 4, ///< The reply-to address.
        Organization = 5, ///< The organisation.
    };

    /** Opens "emaildefaults", sets the default profile and makes it current (see above). */
    OrvoEMailSettings();
    /** Saves what is still pending and closes the file. */
    ~OrvoEMailSettings();

    /** Not copyable: every object opens the file itself. */
    OrvoEMailSettings(const OrvoEMailSettings &) = delete;
    /** Not copyable. */
    OrvoEMailSettings &operator=(const OrvoEMailSettings &) = delete;

    /**
     * The names of the profiles.
     * \return the profile names, in the order their groups stand in the file, then those
     *         created by setProfile() in the order they were added.
     */
    QStringList profiles() const;
    /**
     * The profile programs use unless the user picks another.
     * \return the name of the default profile.
     */
    QString defaultProfileName() const;

    /**
     * Makes \a profile the one getSetting() and setSetting() address. A profile that does
     * not exist yet is created (its group with an empty "ServerType") and listed by
     * profiles(); that is saved with the next save, not here.
     * \param profile the profile's name, without the "PROFILE_" prefix.
     */
    void setProfile(const QString &profile);
    /**
     * Makes \a profile the default: writes it to "Defaults"/"Profile" and saves the file.
     * It does not create the profile or make it current.
     * \param profile the profile's name, without the "PROFILE_" prefix.
     */
    void setDefault(const QString &profile);

    /**
     * A setting of the current profile.
     * \param setting the setting read.
     * \return the stored text (empty when it is missing); TerminalClient as "true" or
     *         "false" (false when missing); an empty string for a value outside Setting.
     */
    QString getSetting(Setting setting) const;
    /**
     * Writes a setting into the current profile and saves the file.
     * \param setting the setting written. A value outside Setting writes nothing, but
     *        the save still runs.
     * \param value the new text. EmailClient is stored as a path; TerminalClient becomes
     *        true only for the exact text "true" ("True" stores false).
     */
    void setSetting(Setting setting, const QString &value);

private:
    const std::unique_ptr<OrvoEMailSettingsPrivate> d;
};

#endif
