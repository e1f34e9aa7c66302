// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The version of the library as it was built, for programs that run against another
// build than the one whose headers they were compiled with.

#include "orvoconfigcoreversion.h"

unsigned int orvoConfigVersion()
{
    return OFW6CONFIG_VERSION;
}

const char *orvoConfigVersionString()
{
    return OFW6CONFIG_VERSION_STRING;
}
