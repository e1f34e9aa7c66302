// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The change notification channel of a build without D-Bus: nothing travels between programs.
#include "orvoconfignotification_p.h"

namespace OrvoConfigNotification
{

bool isAvailable()
{
    return false;
}

bool waitForSubscriptions(int)
{
    return false;
}

void announce(const QString &, const OrvoConfigChangeSet &)
{
}

std::unique_ptr<QObject> subscribe(QObject *, const QStringList &)
{
    return nullptr;
}

}
