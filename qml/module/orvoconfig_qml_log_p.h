// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIG_QML_LOG_P_H
#define ORVOCONFIG_QML_LOG_P_H

#include <QLoggingCategory>

// "ofw.config.qml": information and above are shown unless the logging rules say otherwise.
Q_DECLARE_LOGGING_CATEGORY(OFW_CONFIG_QML)

#endif
