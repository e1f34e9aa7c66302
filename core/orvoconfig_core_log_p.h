// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIG_CORE_LOG_P_H
#define ORVOCONFIG_CORE_LOG_P_H

#include <QLoggingCategory>

#include "orvoconfigcore_autotest_p.h"

// "ofw.config.core": information and above are shown unless the logging rules say otherwise.
OFW_AUTOTEST_EXPORT Q_DECLARE_LOGGING_CATEGORY(OFW_CONFIG_CORE)

#endif
