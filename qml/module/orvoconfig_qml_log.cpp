// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The logging category of the QML layer.
#include "orvoconfig_qml_log_p.h"

Q_LOGGING_CATEGORY(OFW_CONFIG_QML, "ofw.config.qml", QtInfoMsg)
