// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSTANDARDSHORTCUT_H
#define ORVOSTANDARDSHORTCUT_H

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

#include "orvoconfiggui_export.h"

/*
 * The keyboard shortcuts every application shares.
 *
 * Each common command (open, copy, find next …) has an identifier, a persistent name
 * that is also its configuration key, a translatable label, a category and built-in
 * default keys. A user or an administrator overrides the defaults in the group
 * "Shortcuts" of the configuration; an override saved with saveShortcut() goes to the
 * user's global file and so applies to every program.
 *
 * The table is meant for the GUI thread: it is read and written without locks.
 */
namespace OrvoStandardShortcut
{
Q_NAMESPACE_EXPORT(OFW6CONFIGGUI_EXPORT)

// The identifiers of the table; NoShortcut means that there is no standard shortcut.
// StandardShortcutCount is one past the last identifier.
enum StandardShortcut {
    NoShortcut = 0,
    Open,
    New,
    Close,
    Save,
    Print,
    Quit,
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    PasteSelection,
    SelectAll,
    Deselect,
    DeleteWordBack,
    DeleteWordForward,
    Find,
    FindNext,
    FindPrev,
    Replace,
    Home,
    Begin,
    End,
    Prior,
    Next,
    Up,
    Back,
    Forward,
    Reload,
    BeginningOfLine,
    EndOfLine,
    GotoLine,
    BackwardWord,
    ForwardWord,
    AddBookmark,
    ZoomIn,
    ZoomOut,
    FullScreen,
    ShowMenubar,
    TabNext,
    TabPrev,
    Help,
    WhatsThis,
    TextCompletion,
    PrevCompletion,
    NextCompletion,
    SubstringCompletion,
    RotateUp,
    RotateDown,
    OpenRecent,
    SaveAs,
    Revert,
    PrintPreview,
    Mail,
    Clear,
    ActualSize,
    FitToPage,
    FitToWidth,
    FitToHeight,
    Zoom,
    Goto,
    GotoPage,
    DocumentBack,
    DocumentForward,
    EditBookmarks,
    Spelling,
    ShowToolbar,
    ShowStatusbar,
    KeyBindings,
    Preferences,
    ConfigureToolbars,
    ConfigureNotifications,
    ReportBug,
    SwitchApplicationLanguage,
    AboutApp,
    AboutORVO,
    DeleteFile,
    RenameFile,
    MoveToTrash,
    Donate,
    ShowHideHiddenFiles,
    CreateFolder,
    OpenMainMenu,
    OpenContextMenu,
    StandardShortcutCount,
};
Q_ENUM_NS(StandardShortcut)

enum Category {
    CategoryInvalid = -1,
    CategoryFile = 0,
    CategoryEdit,
    CategoryNavigation,
    CategoryView,
    CategorySettings,
    CategoryHelp,
};
Q_ENUM_NS(Category)

// The effective shortcut: the configured one, or the built-in default when nothing is
// configured. The reference stays valid for the life of the process.
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &shortcut(StandardShortcut id);

// The built-in default, whatever the configuration says. An alternate key without a
// primary one stands second, after an empty sequence.
OFW6CONFIGGUI_EXPORT QList<QKeySequence> hardcodedDefaultShortcut(StandardShortcut id);

// Makes newShortcut effective and stores it for every program (in the user's global
// file, announced to watchers). Saving the built-in default removes the override
// instead, wherever it stands in the user's files.
OFW6CONFIGGUI_EXPORT void saveShortcut(StandardShortcut id, const QList<QKeySequence> &newShortcut);

// The persistent name, also the configuration key ("Paste Selection", "SelectAll").
OFW6CONFIGGUI_EXPORT QString name(StandardShortcut id);
// The translated label (translation context "OrvoStandardShortcut").
OFW6CONFIGGUI_EXPORT QString label(StandardShortcut id);
// No standard shortcut has a what's-this text; always empty.
OFW6CONFIGGUI_EXPORT QString whatsThis(StandardShortcut id);
OFW6CONFIGGUI_EXPORT Category category(StandardShortcut id);

// The first identifier, in table order, whose effective shortcut holds keySeq;
// NoShortcut for an empty sequence or when none does.
OFW6CONFIGGUI_EXPORT StandardShortcut find(const QKeySequence &keySeq);
// The identifier with exactly this name (case-sensitive); NoShortcut when none has it.
OFW6CONFIGGUI_EXPORT StandardShortcut findByName(const QString &name);

class StandardShortcutWatcherPrivate;

/*
 * Announces standard shortcuts changed by another program (or another part of this
 * one): it follows the change announcements of the main configuration, reloads every
 * standard shortcut named in a change of the group "Shortcuts" and emits
 * shortcutChanged() for it. The standard actions follow it on their own.
 *
 * Use the one of shortcutWatcher(); it lives until the program exits.
 */
class OFW6CONFIGGUI_EXPORT StandardShortcutWatcher : public QObject
{
    Q_OBJECT
public:
    explicit StandardShortcutWatcher(QObject *parent = nullptr);
    ~StandardShortcutWatcher() override;

Q_SIGNALS:
    // id has new effective keys, shortcut.
    void shortcutChanged(OrvoStandardShortcut::StandardShortcut id, const QList<QKeySequence> &shortcut);

private:
    Q_DISABLE_COPY(StandardShortcutWatcher)
    const std::unique_ptr<StandardShortcutWatcherPrivate> d;
};

// The watcher of the process, created on first use (from any thread, once).
OFW6CONFIGGUI_EXPORT StandardShortcutWatcher *shortcutWatcher();

// The effective shortcuts of single commands.
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &open();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openNew();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &close();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &save();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &print();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &quit();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &undo();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &redo();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &cut();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &copy();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &paste();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &pasteSelection();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &selectAll();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteWordBack();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteWordForward();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &find();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &findNext();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &findPrev();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &replace();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &home();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &begin();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &end();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &prior();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &next();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &up();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &back();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &forward();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &reload();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &beginningOfLine();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &endOfLine();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &gotoLine();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &backwardWord();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &forwardWord();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &addBookmark();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &tabNext();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &tabPrev();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &zoomIn();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &zoomOut();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &fullScreen();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &showMenubar();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &help();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &whatsThis();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &completion();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &prevCompletion();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &nextCompletion();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &substringCompletion();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &rotateUp();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &rotateDown();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteFile();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &renameFile();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &createFolder();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &moveToTrash();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &preferences();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &showHideHiddenFiles();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openMainMenu();
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openContextMenu();
}

#endif
