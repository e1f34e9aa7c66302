// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The restriction checks for features, actions and control modules, and the
// process-wide restriction state they share with the URL action rules.

#include "orvoauthorized.h"

#include <QFileInfo>
#include <QMetaEnum>

#include "orvoauthorized_p.h"
#include "orvoconfig.h"
#include "orvoconfig_p.h"
#include "orvoconfig_core_log_p.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

namespace
{
const QString actionRestrictionsGroup()
{
    return QStringLiteral("ORVO Action Restrictions");
}

// A main configuration whose own file exists but cannot be read has not been opened:
// the restrictions written for the user are unknown, so nothing is allowed. (The
// access mode cannot tell: a writability check overwrites it.)
bool couldNotOpen(const OrvoSharedConfig::Ptr &config)
{
    if (!config) {
        return true;
    }
    const QFileInfo ownFile(OrvoConfigPrivate::get(config.data())->m_backend->path());
    return ownFile.exists() && !ownFile.isReadable();
}

// The lower-case name of an enumerator; empty for a value that names none.
template<typename Enum>
QString lowerCaseKey(Enum value)
{
    const char *key = QMetaEnum::fromType<Enum>().valueToKey(int(value));
    return QString::fromLatin1(key).toLower();
}

Q_GLOBAL_STATIC(OrvoAuthorizedPrivate, authorizedState)
}

OrvoAuthorizedPrivate::OrvoAuthorizedPrivate()
    : actionRestrictions(false)
    , blockEverything(false)
{
    const OrvoSharedConfig::Ptr config = mainConfig();
    blockEverything = couldNotOpen(config);
    actionRestrictions = !blockEverything && config->hasGroup(actionRestrictionsGroup()) && !orvo_kiosk_exception;
}

OrvoSharedConfig::Ptr OrvoAuthorizedPrivate::mainConfig()
{
    return OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
}

OrvoAuthorizedPrivate *OrvoAuthorizedPrivate::instance()
{
    // Q_GLOBAL_STATIC creates the state once, also when several threads check first.
    // After its destruction at exit it is null: callers then refuse.
    return authorizedState();
}

OrvoAuthorized::OrvoAuthorized() = default;

OrvoAuthorized::~OrvoAuthorized() = default;

bool OrvoAuthorized::authorize(const QString &action)
{
    const OrvoAuthorizedPrivate *d = OrvoAuthorizedPrivate::instance();
    if (!d || d->blockEverything) {
        return false;
    }
    if (!d->actionRestrictions) {
        return true;
    }
    const OrvoConfigGroup group(OrvoAuthorizedPrivate::mainConfig(), actionRestrictionsGroup());
    return group.readEntry(action, true);
}

bool OrvoAuthorized::authorize(OrvoAuthorized::GenericRestriction action)
{
    if (action == 0) {
        qCWarning(OFW_CONFIG_CORE) << "Invalid GenericRestriction requested" << action;
        return false;
    }
    return authorize(lowerCaseKey(action));
}

bool OrvoAuthorized::authorizeAction(const QString &action)
{
    const OrvoAuthorizedPrivate *d = OrvoAuthorizedPrivate::instance();
    if (!d || d->blockEverything) {
        return false;
    }
    if (!d->actionRestrictions || action.isEmpty()) {
        return true;
    }
    return authorize(QLatin1String("action/") + action);
}

bool OrvoAuthorized::authorizeAction(OrvoAuthorized::GenericAction action)
{
    if (action == 0) {
        qCWarning(OFW_CONFIG_CORE) << "Invalid GenericAction requested" << action;
        return false;
    }
    return authorizeAction(lowerCaseKey(action));
}

bool OrvoAuthorized::authorizeControlModule(const QString &pluginId)
{
    if (pluginId.isEmpty() || orvo_kiosk_exception) {
        return true;
    }
    const OrvoConfigGroup group(OrvoAuthorizedPrivate::mainConfig(), QStringLiteral("ORVO Control Module Restrictions"));
    return group.readEntry(pluginId, true);
}
