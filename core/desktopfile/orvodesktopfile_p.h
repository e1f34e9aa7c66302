// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVODESKTOPFILE_P_H
#define ORVODESKTOPFILE_P_H

#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"

class OrvoDesktopFilePrivate : public OrvoConfigPrivate
{
public:
    OrvoDesktopFilePrivate(QStandardPaths::StandardLocation resourceType, const QString &fileName);

    // The "Desktop Entry" group; created once the object is complete.
    OrvoConfigGroup desktopGroup;
};

#endif
