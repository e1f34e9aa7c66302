// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The table of standard shortcuts: one entry per identifier with its name, label,
// built-in keys and category, and the release of its loaded lists at exit.

#include "orvostandardshortcut_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyCombination>

namespace OrvoStandardShortcut
{
namespace
{
// Keeps the standard shortcuts in one static array and hands out pointers into it, so that lookup,
// loading and release work on the same rows. A row starts with its fixed data, a null list and a
// cleared flag; loadEntry() sets the flag once the shortcut is known, and
// releaseStandardShortcutLists() puts list and flag back. Single rows are reached through
// entryFor(), the whole array through tableBegin() and tableEnd(). The rows are plain data built
// from constant expressions, so they are ready before constructors of static objects run, and no
// destructor touches them at exit. The pointers are writable: a change made through one is seen by
// every holder.
constexpr int key(QKeyCombination combination)
{
    // Modifiers and key share one int, the modifiers in the high bits: Qt::CTRL is 0x04000000 and
    // Qt::Key_O is 0x4f, so the row of Open holds 0x0400004f. A key without modifiers converts
    // too: Qt::Key_F3 gives 0x01000032, and with Qt::SHIFT, as in FindPrev, 0x03000032. No real
    // key gives 0, which leaves 0 free to mean that no key is set. The function must stay
    // constexpr for the table to be initialised without running code at startup.
    return combination.toCombined();
}

// Entry i has identifier i; the empty entry behind the last one stands for "no entry"
// wherever the table is walked to its end.
// clang-format off
StandardShortcutEntry g_table[] = {
    {NoShortcut, nullptr, {nullptr, nullptr}, 0, 0, nullptr, false, CategoryInvalid},
    {Open, "Open", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Open", "@action"), key(Qt::CTRL | Qt::Key_O), 0, nullptr, false, CategoryFile},
    {New, "New", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "New", "@action"), key(Qt::CTRL | Qt::Key_N), 0, nullptr, false, CategoryFile},
    {Close, "Close", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Close", "@action"), key(Qt::CTRL | Qt::Key_W), key(Qt::CTRL | Qt::Key_Escape), nullptr, false, CategoryFile},
    {Save, "Save", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Save", "@action"), key(Qt::CTRL | Qt::Key_S), 0, nullptr, false, CategoryFile},
    {Print, "Print", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Print", "@action"), key(Qt::CTRL | Qt::Key_P), 0, nullptr, false, CategoryFile},
    {Quit, "Quit", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Quit", "@action"), key(Qt::CTRL | Qt::Key_Q), 0, nullptr, false, CategoryNavigation},
    {Undo, "Undo", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Undo", "@action"), key(Qt::CTRL | Qt::Key_Z), 0, nullptr, false, CategoryEdit},
    {Redo, "Redo", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Redo", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 0, nullptr, false, CategoryEdit},
    {Cut, "Cut", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Cut", "@action"), key(Qt::CTRL | Qt::Key_X), key(Qt::SHIFT | Qt::Key_Delete), nullptr, false, CategoryEdit},
    {Copy, "Copy", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Copy", "@action"), key(Qt::CTRL | Qt::Key_C), key(Qt::CTRL | Qt::Key_Insert), nullptr, false, CategoryEdit},
    {Paste, "Paste", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Paste", "@action"), key(Qt::CTRL | Qt::Key_V), key(Qt::SHIFT | Qt::Key_Insert), nullptr, false, CategoryEdit},
    {PasteSelection, "Paste Selection", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Paste Selection", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert), 0, nullptr, false, CategoryEdit},
    {SelectAll, "SelectAll", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Select All", "@action"), key(Qt::CTRL | Qt::Key_A), 0, nullptr, false, CategoryEdit},
    {Deselect, "Deselect", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Deselect", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_A), 0, nullptr, false, CategoryEdit},
    {DeleteWordBack, "DeleteWordBack", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Delete Word Backwards", "@action"), key(Qt::CTRL | Qt::Key_Backspace), 0, nullptr, false, CategoryEdit},
    {DeleteWordForward, "DeleteWordForward", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Delete Word Forward", "@action"), key(Qt::CTRL | Qt::Key_Delete), 0, nullptr, false, CategoryEdit},
    {Find, "Find", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Find", "@action"), key(Qt::CTRL | Qt::Key_F), 0, nullptr, false, CategoryEdit},
    {FindNext, "FindNext", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Find Next", "@action"), key(Qt::Key_F3), 0, nullptr, false, CategoryEdit},
    {FindPrev, "FindPrev", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Find Prev", "@action"), key(Qt::SHIFT | Qt::Key_F3), 0, nullptr, false, CategoryEdit},
    {Replace, "Replace", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Replace", "@action"), key(Qt::CTRL | Qt::Key_R), 0, nullptr, false, CategoryEdit},
    {Home, "Home", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Home", "@action Go to main page"), key(Qt::ALT | Qt::Key_Home), key(Qt::Key_HomePage), nullptr, false, CategoryNavigation},
    {Begin, "Begin", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Begin", "@action Beginning of document"), key(Qt::CTRL | Qt::Key_Home), 0, nullptr, false, CategoryNavigation},
    {End, "End", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "End", "@action End of document"), key(Qt::CTRL | Qt::Key_End), 0, nullptr, false, CategoryNavigation},
    {Prior, "Prior", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Prior", "@action"), key(Qt::Key_PageUp), 0, nullptr, false, CategoryNavigation},
    {Next, "Next", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Next", "@action Opposite to Prior"), key(Qt::Key_PageDown), 0, nullptr, false, CategoryNavigation},
    {Up, "Up", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Up", "@action"), key(Qt::ALT | Qt::Key_Up), 0, nullptr, false, CategoryNavigation},
    {Back, "Back", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Back", "@action"), key(Qt::ALT | Qt::Key_Left), key(Qt::Key_Back), nullptr, false, CategoryNavigation},
    {Forward, "Forward", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Forward", "@action"), key(Qt::ALT | Qt::Key_Right), key(Qt::Key_Forward), nullptr, false, CategoryNavigation},
    {Reload, "Reload", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Reload", "@action"), key(Qt::Key_F5), key(Qt::Key_Refresh), nullptr, false, CategoryNavigation},
    {BeginningOfLine, "BeginningOfLine", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Beginning of Line", "@action"), key(Qt::Key_Home), 0, nullptr, false, CategoryNavigation},
    {EndOfLine, "EndOfLine", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "End of Line", "@action"), key(Qt::Key_End), 0, nullptr, false, CategoryNavigation},
    {GotoLine, "GotoLine", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Go to Line", "@action"), key(Qt::CTRL | Qt::Key_G), 0, nullptr, false, CategoryNavigation},
    {BackwardWord, "BackwardWord", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Backward Word", "@action"), key(Qt::CTRL | Qt::Key_Left), 0, nullptr, false, CategoryNavigation},
    {ForwardWord, "ForwardWord", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Forward Word", "@action"), key(Qt::CTRL | Qt::Key_Right), 0, nullptr, false, CategoryNavigation},
    {AddBookmark, "AddBookmark", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Add Bookmark", "@action"), key(Qt::CTRL | Qt::Key_B), 0, nullptr, false, CategoryNavigation},
    {ZoomIn, "ZoomIn", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Zoom In", "@action"), key(Qt::CTRL | Qt::Key_Plus), key(Qt::CTRL | Qt::Key_Equal), nullptr, false, CategoryView},
    {ZoomOut, "ZoomOut", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Zoom Out", "@action"), key(Qt::CTRL | Qt::Key_Minus), 0, nullptr, false, CategoryView},
    {FullScreen, "FullScreen", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Full Screen Mode", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_F), 0, nullptr, false, CategoryView},
    {ShowMenubar, "ShowMenubar", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Show Menu Bar", "@action"), key(Qt::CTRL | Qt::Key_M), 0, nullptr, false, CategoryView},
    {TabNext, "Activate Next Tab", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Activate Next Tab", "@action"), key(Qt::CTRL | Qt::Key_PageDown), key(Qt::CTRL | Qt::Key_BracketRight), nullptr, false, CategoryNavigation},
    {TabPrev, "Activate Previous Tab", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Activate Previous Tab", "@action"), key(Qt::CTRL | Qt::Key_PageUp), key(Qt::CTRL | Qt::Key_BracketLeft), nullptr, false, CategoryNavigation},
    {Help, "Help", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Help", "@action"), key(Qt::Key_F1), 0, nullptr, false, CategoryHelp},
    {WhatsThis, "WhatsThis", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "What's This", "@action"), key(Qt::SHIFT | Qt::Key_F1), 0, nullptr, false, CategoryHelp},
    {TextCompletion, "TextCompletion", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Text Completion", "@action"), key(Qt::CTRL | Qt::Key_E), 0, nullptr, false, CategoryEdit},
    {PrevCompletion, "PrevCompletion", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Previous Completion Match", "@action"), key(Qt::CTRL | Qt::Key_Up), 0, nullptr, false, CategoryEdit},
    {NextCompletion, "NextCompletion", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Next Completion Match", "@action"), key(Qt::CTRL | Qt::Key_Down), 0, nullptr, false, CategoryEdit},
    {SubstringCompletion, "SubstringCompletion", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Substring Completion", "@action"), key(Qt::CTRL | Qt::Key_T), 0, nullptr, false, CategoryEdit},
    {RotateUp, "RotateUp", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Previous Item in List", "@action"), key(Qt::Key_Up), 0, nullptr, false, CategoryNavigation},
    {RotateDown, "RotateDown", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Next Item in List", "@action"), key(Qt::Key_Down), 0, nullptr, false, CategoryNavigation},
    {OpenRecent, "OpenRecent", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Open Recent", "@action"), 0, 0, nullptr, false, CategoryFile},
    {SaveAs, "SaveAs", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Save As", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_S), 0, nullptr, false, CategoryFile},
    {Revert, "Revert", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Revert", "@action"), 0, 0, nullptr, false, CategoryEdit},
    {PrintPreview, "PrintPreview", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Print Preview", "@action"), 0, 0, nullptr, false, CategoryFile},
    {Mail, "Mail", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Mail", "@action"), 0, 0, nullptr, false, CategoryHelp},
    {Clear, "Clear", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Clear", "@action"), 0, 0, nullptr, false, CategoryEdit},
    {ActualSize, "ActualSize", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Zoom to Actual Size", "@action"), key(Qt::CTRL | Qt::Key_0), 0, nullptr, false, CategoryView},
    {FitToPage, "FitToPage", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Fit To Page", "@action"), 0, 0, nullptr, false, CategoryView},
    {FitToWidth, "FitToWidth", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Fit To Width", "@action"), 0, 0, nullptr, false, CategoryView},
    {FitToHeight, "FitToHeight", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Fit To Height", "@action"), 0, 0, nullptr, false, CategoryView},
    {Zoom, "Zoom", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Zoom", "@action"), 0, 0, nullptr, false, CategoryView},
    {Goto, "Goto", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Goto", "@action"), 0, 0, nullptr, false, CategoryNavigation},
    {GotoPage, "GotoPage", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Goto Page", "@action"), 0, 0, nullptr, false, CategoryNavigation},
    {DocumentBack, "DocumentBack", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Document Back", "@action"), key(Qt::ALT | Qt::SHIFT | Qt::Key_Left), 0, nullptr, false, CategoryNavigation},
    {DocumentForward, "DocumentForward", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Document Forward", "@action"), key(Qt::ALT | Qt::SHIFT | Qt::Key_Right), 0, nullptr, false, CategoryNavigation},
    {EditBookmarks, "EditBookmarks", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Edit Bookmarks", "@action"), 0, 0, nullptr, false, CategoryNavigation},
    {Spelling, "Spelling", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Spelling", "@action"), 0, 0, nullptr, false, CategoryEdit},
    {ShowToolbar, "ShowToolbar", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Show Toolbar", "@action"), 0, 0, nullptr, false, CategoryView},
    {ShowStatusbar, "ShowStatusbar", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Show Statusbar", "@action"), 0, 0, nullptr, false, CategoryView},
    {KeyBindings, "KeyBindings", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Key Bindings", "@action"), key(Qt::CTRL | Qt::ALT | Qt::Key_Comma), 0, nullptr, false, CategorySettings},
    {Preferences, "Preferences", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Configure Application", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma), 0, nullptr, false, CategorySettings},
    {ConfigureToolbars, "ConfigureToolbars", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Configure Toolbars", "@action"), 0, 0, nullptr, false, CategorySettings},
    {ConfigureNotifications, "ConfigureNotifications", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Configure Notifications", "@action"), 0, 0, nullptr, false, CategorySettings},
    {ReportBug, "ReportBug", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Report Bug", "@action"), 0, 0, nullptr, false, CategoryHelp},
    {SwitchApplicationLanguage, "SwitchApplicationLanguage", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Configure Language…", "@action"), 0, 0, nullptr, false, CategorySettings},
    {AboutApp, "AboutApp", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "About Application", "@action"), 0, 0, nullptr, false, CategoryHelp},
    {AboutORVO, "AboutORVO", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "About ORVO", "@action"), 0, 0, nullptr, false, CategoryHelp},
    {DeleteFile, "DeleteFile", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Delete", "@action"), key(Qt::SHIFT | Qt::Key_Delete), 0, nullptr, false, CategoryFile},
    {RenameFile, "RenameFile", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Rename", "@action"), key(Qt::Key_F2), 0, nullptr, false, CategoryFile},
    {MoveToTrash, "MoveToTrash", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Move to Trash", "@action"), key(Qt::Key_Delete), 0, nullptr, false, CategoryFile},
    {Donate, "Donate", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Donate", "@action"), 0, 0, nullptr, false, CategoryHelp},
    {ShowHideHiddenFiles, "ShowHideHiddenFiles", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Show/Hide Hidden Files", "@action"), key(Qt::CTRL | Qt::Key_H), key(Qt::ALT | Qt::Key_Period), nullptr, false, CategoryView},
    {CreateFolder, "CreateFolder", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Create Folder", "@action"), key(Qt::CTRL | Qt::SHIFT | Qt::Key_N), 0, nullptr, false, CategoryFile},
    {OpenMainMenu, "OpenMainMenu", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Open Main Menu", "@action referring to the menu bar or a hamburger menu"), key(Qt::Key_F10), 0, nullptr, false, CategoryView},
    {OpenContextMenu, "OpenContextMenu", QT_TRANSLATE_NOOP3("OrvoStandardShortcut", "Open Context Menu", "@action"), key(Qt::Key_Menu), key(Qt::SHIFT | Qt::Key_F10), nullptr, false, CategoryView},
    {NoShortcut, nullptr, {nullptr, nullptr}, 0, 0, nullptr, false, CategoryInvalid},
};
// clang-format on

constexpr int tableSize = int(sizeof(g_table) / sizeof(g_table[0]));
// With 85 identifiers, counting NoShortcut, the table must have 86 rows. Adding an identifier
// without a row, or a row without an identifier, stops the build here. Only the number is checked,
// not the order: two swapped rows would still compile, and entryFor() would then return the wrong
// one for both. A new row therefore goes at the position equal to its identifier's value, and
// before the closing empty row.
static_assert(tableSize == StandardShortcutCount + 1, "one entry per identifier and the empty one");
}

// Finds the row by plain indexing, without a search, which relies on row i carrying identifier i.
// The result is never null, so a caller such as the configuration watcher can pass it straight on
// to loadEntry(). It points into the table itself, so the caller must not delete it, and what is
// written through it stays for later callers.
StandardShortcutEntry *entryFor(StandardShortcut id)
{
    // The cast to int lets values outside the enumeration be tested on both sides, since a caller
    // may have cast an arbitrary number to the type. With 86 rows, -1 and 86 are turned away,
    // while 0 to 85 pass. The value 85 is accepted although it is no shortcut's identifier,
    // because the closing empty row lies there. The test has to come before the indexing below,
    // which would otherwise read outside the array.
    if (int(id) < 0 || int(id) >= tableSize) {
        // A warning does not end the call: unless Qt is set up to make warnings fatal, control
        // goes on to the fallback, and the caller gets a usable row.
        qWarning() << "OrvoStandardShortcut: id not found!";
        // This is the same row that a request for NoShortcut gets, so the pointer alone does not
        // tell a caller whether the identifier was rejected. Its name and label texts are null,
        // its keys are 0 and its category is CategoryInvalid, so code that uses the name has to
        // allow for null.
        return &g_table[NoShortcut];
    }
    // The identifier is the index: Save stands at position 4, so entryFor(Save) gives the address
    // of g_table[4]. Repeated calls with one identifier give the same address, and so the same
    // list and loaded flag.
    return &g_table[id];
}

// Starts a walk over the rows in identifier order. Walking does not load anything: a row whose
// loaded flag is false has no effective shortcut yet, and its list pointer may be null, so a
// caller that needs the shortcut has to load the row first.
StandardShortcutEntry *tableBegin()
{
    // The array name turns into a pointer to row 0, which is the NoShortcut row and not the first
    // real shortcut. Open follows at position 1. A walk from here thus meets a null name at once,
    // and a second one at row 85.
    return g_table;
}

// Closes the half-open range that tableBegin() opens, for loops that run while the pointer differs
// from the end. A search that stops one row earlier, at tableEnd() - 1, ends on the empty row and
// can return it as its "no entry" result.
StandardShortcutEntry *tableEnd()
{
    // Adding 86 to the start gives the address just behind row 85. It may be compared with but not
    // dereferenced. As tableSize is computed from the array itself, the end moves along when rows
    // are added.
    return g_table + tableSize;
}

// Needed because the rows hold raw pointers that nothing else in the table frees. Names, labels,
// default keys and categories are left as they are, so entryFor() and the walk still work
// afterwards, with the rows back in their state before loading. Pointers or references to a list
// taken from a row earlier are dangling after this call, so no user of the lists may still be
// running.
void releaseStandardShortcutLists()
{
    // The loop takes each row by reference. With a copy, the lists would be freed while the table
    // kept the old pointers and flags. It covers all 86 rows, the two empty ones included, so no
    // case needs to be singled out.
    for (StandardShortcutEntry &entry : g_table) {
        // The row owns its list, so whatever is stored in this field must come from new and belong
        // to this row alone; a list shared by two rows would be deleted twice. For rows that were
        // never loaded the pointer is null, and deleting null does nothing.
        delete entry.current;
        // Without this the row would keep the address of freed memory. With it, a second run of
        // the function finds only null pointers and does no harm.
        entry.current = nullptr;
        // The flag has to fall together with the pointer. Were it left true, a reader that trusts
        // it would skip loading and follow the null pointer.
        entry.loaded = false;
    }
}
}
