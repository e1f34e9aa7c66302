// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvoconfig_core_log_p.h"

Q_LOGGING_CATEGORY(OFW_CONFIG_CORE, "ofw.config.core", QtInfoMsg)
