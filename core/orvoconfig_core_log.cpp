// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The logging category of the core library.
#include "orvoconfig_core_log_p.h"

const QLoggingCategory &OFW_CONFIG_CORE()
{
    // Never destroyed: a config held by a static object is saved after the end of main(),
    // and its save logs. A category made in main() would be gone by then (statics end
    // in the reverse order of their making). OrvoConfigPrivate makes it early enough.
    static const QLoggingCategory *const category = new QLoggingCategory("ofw.config.core", QtInfoMsg);
    return *category;
}
