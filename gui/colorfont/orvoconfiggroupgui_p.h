// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGROUPGUI_P_H
#define ORVOCONFIGGROUPGUI_P_H

// Puts the colour and font conversion into the core's hook record; run at load time.
void installOrvoConfigGroupGuiHooks();

#endif
