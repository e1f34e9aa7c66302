// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSTANDARDSHORTCUT_P_H
#define ORVOSTANDARDSHORTCUT_P_H

#include "orvostandardshortcut.h"

namespace OrvoStandardShortcut
{
// The group of the configuration that holds the overrides.
constexpr char shortcutsGroupName[] = "Shortcuts";

// A label's source text and its translation disambiguation, in the form
// QT_TRANSLATE_NOOP3 gives them, so that lupdate finds every label in the table.
struct TranslatableText {
    const char *text;
    const char *disambiguation;
};

struct StandardShortcutEntry {
    StandardShortcut id;
    // Latin-1; the persistent name and the configuration key, never translated.
    const char *name;
    TranslatableText label;
    // A Qt key combined with modifier flags, as QKeyCombination::toCombined() gives it;
    // 0 for none.
    int defaultKey;
    int alternateKey;
    // The effective shortcut once loaded. Allocated on the first load and released at
    // process exit (releaseStandardShortcutLists), so the table itself needs no
    // destructor and can never be used after one ran.
    QList<QKeySequence> *current;
    bool loaded;
    Category category;
};

// The entry of id: entries 0 to 84 by identifier, 85 the empty entry behind them; any
// other value warns and gives entry 0.
StandardShortcutEntry *entryFor(StandardShortcut id);

// The entries in table order, the empty one at the end included.
StandardShortcutEntry *tableBegin();
StandardShortcutEntry *tableEnd();

// Reads entry's shortcut from the group "Shortcuts" of the main configuration, or
// takes the built-in default when nothing is configured, and marks it loaded.
void loadEntry(StandardShortcutEntry *entry);

// Frees every loaded list of the table and marks the entries not loaded. Runs once,
// at process exit.
void releaseStandardShortcutLists();
}

#endif
