// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The load-time initialisers of the GUI library, in the order they must run.

#include "orvoconfiggroupgui_p.h"
#include "orvoconfigguitranslations_p.h"
#include "orvostandardshortcut_p.h"

#include <QtGlobal>

#include <cstdlib>

// One translation unit keeps the order fixed: the static objects of one file are
// initialised in the order they are defined, while the order between files is the
// linker's. Every start-up step of the library belongs here, in this order:
//   1. registration of the translation loading (it must see every later step's texts);
//   2. the colour and font conversion of config groups;
//   3. the exit-time release of the standard shortcut table.

// 1. Translations: registered before anything else.
Q_CONSTRUCTOR_FUNCTION(registerOrvoConfigGuiTranslations)

// 2. Colours and fonts: installed before any application code can read a group.
Q_CONSTRUCTOR_FUNCTION(installOrvoConfigGroupGuiHooks)

// 3. Standard shortcut table: its release at exit is registered last, so it runs before
// the exit handlers registered earlier (leak checkers among them).
static void registerStandardShortcutRelease()
{
    std::atexit(OrvoStandardShortcut::releaseStandardShortcutLists);
}
Q_CONSTRUCTOR_FUNCTION(registerStandardShortcutRelease)
