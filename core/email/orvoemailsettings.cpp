// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// E-mail profiles kept in the shared configuration "emaildefaults".
#include "orvoemailsettings.h"

#include <QCoreApplication>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

namespace
{
// Keeps e-mail profiles as prefixed groups of one configuration, beside an in-memory list of their
// names and the names of the default and the current profile. The constructor fills the list from
// the groups, settles the default and then makes it current, so reading and writing settings has a
// profile to address from the start. setDefault() and setSetting() save at once, while a group
// created by setProfile() stays pending until a later save.
const QString s_profilePrefix = QStringLiteral("PROFILE_");

// Looked up on each call, so the result follows the translators installed at that moment. A stored
// profile name keeps winning after a language change as long as its group exists.
QString translatedDefault()
{
    return QCoreApplication::translate("OrvoEMailSettings", "Default");
}

// Gives null for a value outside the enum, so callers use it only inside cases that name a known
// setting.
const char *keyOf(OrvoEMailSettings::Setting setting)
{
    switch (setting) {
    case OrvoEMailSettings::EmailClient:
        return "EmailClient";
    case OrvoEMailSettings::TerminalClient:
        return "TerminalClient";
    case OrvoEMailSettings::FullName:
        return "FullName";
    case OrvoEMailSettings::EmailAddress:
        return "EmailAddress";
    case OrvoEMailSettings::ReplyAddr:
        return "ReplyAddr";
    case OrvoEMailSettings::Organization:
        return "Organization";
    }
    return nullptr;
}
}

class OrvoEMailSettingsPrivate
{
public:
    OrvoEMailSettingsPrivate()
        : config(std::make_unique<OrvoConfig>(QStringLiteral("emaildefaults"), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation))
    {
    }

    OrvoConfigGroup profileGroup(const QString &profile) const
    {
        return config->group(s_profilePrefix + profile);
    }
    bool hasProfile(const QString &profile) const
    {
        return config->hasGroup(s_profilePrefix + profile);
    }

    // Deleted with the settings; its destructor saves what is still pending.
    std::unique_ptr<OrvoConfig> config;
    // Names without the prefix: the group "PROFILE_Work" is listed as "Work".
    QStringList profiles;
    QString defaultProfile;
    QString currentProfile;
};

OrvoEMailSettings::OrvoEMailSettings()
    : d(std::make_unique<OrvoEMailSettingsPrivate>())
{
    const QStringList groups = d->config->groupList();
    for (const QString &group : groups) {
        if (group.startsWith(s_profilePrefix)) {
            d->profiles.append(group.mid(s_profilePrefix.size()));
        }
    }

    const QString stored = d->config->group(QStringLiteral("Defaults")).readEntry("Profile", translatedDefault());
    // A stored name counts only if its group exists: with "Work" stored but no "PROFILE_Work"
    // group, the translated name is written back instead.
    setDefault(d->hasProfile(stored) ? stored : translatedDefault());
    // Has to come after setDefault(), which fills defaultProfile, and after the loop, so that a
    // default profile created here is appended to the list just once.
    setProfile(d->defaultProfile);
}

OrvoEMailSettings::~OrvoEMailSettings() = default;

QStringList OrvoEMailSettings::profiles() const
{
    return d->profiles;
}

QString OrvoEMailSettings::defaultProfileName() const
{
    return d->defaultProfile;
}

void OrvoEMailSettings::setProfile(const QString &profile)
{
    d->currentProfile = profile;
    // Asks the configuration rather than the list; once the group exists, choosing the same name
    // again adds no duplicate.
    if (!d->hasProfile(profile)) {
        // An empty entry is what makes the group, and so the profile, exist.
        d->profileGroup(profile).writeEntry("ServerType", QString(), OrvoConfigBase::WriteToFile);
        d->profiles.append(profile);
    }
}

void OrvoEMailSettings::setDefault(const QString &profile)
{
    OrvoConfigGroup defaults = d->config->group(QStringLiteral("Defaults"));
    defaults.writeEntry("Profile", profile, OrvoConfigBase::WriteToFile);
    d->config->sync();
    d->defaultProfile = profile;
}

QString OrvoEMailSettings::getSetting(Setting setting) const
{
    const OrvoConfigGroup group = d->profileGroup(d->currentProfile);
    switch (setting) {
    case TerminalClient:
        // Read as a boolean and turned back into text, so the caller gets one of two fixed
        // spellings whatever the file holds.
        return group.readEntry("TerminalClient", false) ? QStringLiteral("true") : QStringLiteral("false");
    case EmailClient:
    case FullName:
    case EmailAddress:
    case ReplyAddr:
    case Organization:
        return group.readEntry(keyOf(setting), QString());
    }
    return QString();
}

void OrvoEMailSettings::setSetting(Setting setting, const QString &value)
{
    OrvoConfigGroup group = d->profileGroup(d->currentProfile);
    switch (setting) {
    case EmailClient:
        group.writePathEntry(keyOf(setting), value, OrvoConfigBase::WriteToFile);
        break;
    case TerminalClient:
        // Anything but the exact text becomes false: after setting "yes", getSetting() returns
        // "false".
        group.writeEntry(keyOf(setting), value == QLatin1String("true"), OrvoConfigBase::WriteToFile);
        break;
    case FullName:
    case EmailAddress:
    case ReplyAddr:
    case Organization:
        group.writeEntry(keyOf(setting), value, OrvoConfigBase::WriteToFile);
        break;
    }
    group.sync();
}
