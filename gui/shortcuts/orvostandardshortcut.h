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

/**
 * \brief The keyboard shortcuts every application shares.
 *
 * Each common command (open, copy, find next …) has an identifier, a persistent name
 * that is also its configuration key, a translatable label, a category and built-in
 * default keys. A user or an administrator overrides the defaults in the group
 * "Shortcuts" of the application's main configuration, which is read with the global
 * files and the cascade: the key is the shortcut's name(), the value either "none" (no
 * keys at all) or the key sequences in QKeySequence's portable text form, separated by
 * "; " (`Copy=Ctrl+C; Ctrl+Ins`). An override saved with saveShortcut() goes to the
 * user's global file "orvoglobals" and so applies to every program; it is announced to
 * watchers (see StandardShortcutWatcher).
 *
 * Each shortcut is read from the configuration the first time it is asked for and kept
 * for the process; later changes arrive only through the watcher. An identifier outside
 * the table logs "OrvoStandardShortcut: id not found!" on the default category and acts
 * as NoShortcut.
 *
 * The table is meant for the GUI thread: it is read and written without locks. Reading
 * it needs no QGuiApplication.
 */
namespace OrvoStandardShortcut
{
Q_NAMESPACE_EXPORT(OFW6CONFIGGUI_EXPORT)

/**
 * The identifiers of the table. Each value gives its name (the configuration key), its
 * label where that differs from the name, its built-in keys and its category.
 */
enum StandardShortcut {
    NoShortcut = 0, ///< No standard shortcut: no name, label or keys, CategoryInvalid.
    Open, ///< "Open": Ctrl+O; CategoryFile.
    New, ///< "New": Ctrl+N; CategoryFile.
    Close, ///< "Close": Ctrl+W, Ctrl+Esc; CategoryFile.
    Save, ///< "Save": Ctrl+S; CategoryFile.
    Print, ///< "Print": Ctrl+P; CategoryFile.
    Quit, ///< "Quit": Ctrl+Q; CategoryNavigation.
    Undo, ///< "Undo": Ctrl+Z; CategoryEdit.
    Redo, ///< "Redo": Ctrl+Shift+Z; CategoryEdit.
    Cut, ///< "Cut": Ctrl+X, Shift+Del; CategoryEdit.
    Copy, ///< "Copy": Ctrl+C, Ctrl+Ins; CategoryEdit.
    Paste, ///< "Paste": Ctrl+V, Shift+Ins; CategoryEdit.
    PasteSelection, ///< "Paste Selection": Ctrl+Shift+Ins; CategoryEdit.
    SelectAll, ///< "SelectAll", label "Select All": Ctrl+A; CategoryEdit.
    Deselect, ///< "Deselect": Ctrl+Shift+A; CategoryEdit.
    DeleteWordBack, ///< "DeleteWordBack", label "Delete Word Backwards": Ctrl+Backspace; CategoryEdit.
    DeleteWordForward, ///< "DeleteWordForward", label "Delete Word Forward": Ctrl+Del; CategoryEdit.
    Find, ///< "Find": Ctrl+F; CategoryEdit.
    FindNext, ///< "FindNext", label "Find Next": F3; CategoryEdit.
    FindPrev, ///< "FindPrev", label "Find Prev": Shift+F3; CategoryEdit.
    Replace, ///< "Replace": Ctrl+R; CategoryEdit.
    Home, ///< "Home": Alt+Home, HomePage; CategoryNavigation.
    Begin, ///< "Begin": Ctrl+Home; CategoryNavigation.
    End, ///< "End": Ctrl+End; CategoryNavigation.
    Prior, ///< "Prior": PgUp; CategoryNavigation.
    Next, ///< "Next": PgDown; CategoryNavigation.
    Up, ///< "Up": Alt+Up; CategoryNavigation.
    Back, ///< "Back": Alt+Left, Back; CategoryNavigation.
    Forward, ///< "Forward": Alt+Right, Forward; CategoryNavigation.
    Reload, ///< "Reload": F5, Refresh; CategoryNavigation.
    BeginningOfLine, ///< "BeginningOfLine", label "Beginning of Line": Home; CategoryNavigation.
    EndOfLine, ///< "EndOfLine", label "End of Line": End; CategoryNavigation.
    GotoLine, ///< "GotoLine", label "Go to Line": Ctrl+G; CategoryNavigation.
    BackwardWord, ///< "BackwardWord", label "Backward Word": Ctrl+Left; CategoryNavigation.
    ForwardWord, ///< "ForwardWord", label "Forward Word": Ctrl+Right; CategoryNavigation.
    AddBookmark, ///< "AddBookmark", label "Add Bookmark": Ctrl+B; CategoryNavigation.
    ZoomIn, ///< "ZoomIn", label "Zoom In": Ctrl+Plus, Ctrl+Equal; CategoryView.
    ZoomOut, ///< "ZoomOut", label "Zoom Out": Ctrl+Minus; CategoryView.
    FullScreen, ///< "FullScreen", label "Full Screen Mode": Ctrl+Shift+F; CategoryView.
    ShowMenubar, ///< "ShowMenubar", label "Show Menu Bar": Ctrl+M; CategoryView.
    TabNext, ///< "Activate Next Tab": Ctrl+PgDown, Ctrl+BracketRight; CategoryNavigation.
    TabPrev, ///< "Activate Previous Tab": Ctrl+PgUp, Ctrl+BracketLeft; CategoryNavigation.
    Help, ///< "Help": F1; CategoryHelp.
    WhatsThis, ///< "WhatsThis", label "What's This": Shift+F1; CategoryHelp.
    TextCompletion, ///< "TextCompletion", label "Text Completion": Ctrl+E; CategoryEdit.
    PrevCompletion, ///< "PrevCompletion", label "Previous Completion Match": Ctrl+Up; CategoryEdit.
    NextCompletion, ///< "NextCompletion", label "Next Completion Match": Ctrl+Down; CategoryEdit.
    SubstringCompletion, ///< "SubstringCompletion", label "Substring Completion": Ctrl+T; CategoryEdit.
    RotateUp, ///< "RotateUp", label "Previous Item in List": Up; CategoryNavigation.
    RotateDown, ///< "RotateDown", label "Next Item in List": Down; CategoryNavigation.
    OpenRecent, ///< "OpenRecent", label "Open Recent": no default keys; CategoryFile.
    SaveAs, ///< "SaveAs", label "Save As": Ctrl+Shift+S; CategoryFile.
    Revert, ///< "Revert": no default keys; CategoryEdit.
    PrintPreview, ///< "PrintPreview", label "Print Preview": no default keys; CategoryFile.
    Mail, ///< "Mail": no default keys; CategoryHelp.
    Clear, ///< "Clear": no default keys; CategoryEdit.
    ActualSize, ///< "ActualSize", label "Zoom to Actual Size": Ctrl+0; CategoryView.
    FitToPage, ///< "FitToPage", label "Fit To Page": no default keys; CategoryView.
    FitToWidth, ///< "FitToWidth", label "Fit To Width": no default keys; CategoryView.
    FitToHeight, ///< "FitToHeight", label "Fit To Height": no default keys; CategoryView.
    Zoom, ///< "Zoom": no default keys; CategoryView.
    Goto, ///< "Goto": no default keys; CategoryNavigation.
    GotoPage, ///< "GotoPage", label "Goto Page": no default keys; CategoryNavigation.
    DocumentBack, ///< "DocumentBack", label "Document Back": Alt+Shift+Left; CategoryNavigation.
    DocumentForward, ///< "DocumentForward", label "Document Forward": Alt+Shift+Right; CategoryNavigation.
    EditBookmarks, ///< "EditBookmarks", label "Edit Bookmarks": no default keys; CategoryNavigation.
    Spelling, ///< "Spelling": no default keys; CategoryEdit.
    ShowToolbar, ///< "ShowToolbar", label "Show Toolbar": no default keys; CategoryView.
    ShowStatusbar, ///< "ShowStatusbar", label "Show Statusbar": no default keys; CategoryView.
    KeyBindings, ///< "KeyBindings", label "Key Bindings": Ctrl+Alt+Comma; CategorySettings.
    Preferences, ///< "Preferences", label "Configure Application": Ctrl+Shift+Comma; CategorySettings.
    ConfigureToolbars, ///< "ConfigureToolbars", label "Configure Toolbars": no default keys; CategorySettings.
    ConfigureNotifications, ///< "ConfigureNotifications", label "Configure Notifications": no default keys; CategorySettings.
    ReportBug, ///< "ReportBug", label "Report Bug": no default keys; CategoryHelp.
    SwitchApplicationLanguage, ///< "SwitchApplicationLanguage", label "Configure Language…": no default keys; CategorySettings.
    AboutApp, ///< "AboutApp", label "About Application": no default keys; CategoryHelp.
    AboutORVO, ///< "AboutORVO", label "About ORVO": no default keys; CategoryHelp.
    DeleteFile, ///< "DeleteFile", label "Delete": Shift+Del; CategoryFile.
    RenameFile, ///< "RenameFile", label "Rename": F2; CategoryFile.
    MoveToTrash, ///< "MoveToTrash", label "Move to Trash": Del; CategoryFile.
    Donate, ///< "Donate": no default keys; CategoryHelp.
    ShowHideHiddenFiles, ///< "ShowHideHiddenFiles", label "Show/Hide Hidden Files": Ctrl+H, Alt+Period; CategoryView.
    CreateFolder, ///< "CreateFolder", label "Create Folder": Ctrl+Shift+N; CategoryFile.
    OpenMainMenu, ///< "OpenMainMenu", label "Open Main Menu": F10; CategoryView.
    OpenContextMenu, ///< "OpenContextMenu", label "Open Context Menu": Menu, Shift+F10; CategoryView.
    StandardShortcutCount, ///< One past the last identifier; no shortcut.
};
Q_ENUM_NS(StandardShortcut)

/** The group a standard shortcut belongs to in a shortcut editor. */
enum Category {
    CategoryInvalid = -1, ///< NoShortcut and identifiers outside the table.
    CategoryFile = 0, ///< Documents and files: open, save, print …
    CategoryEdit, ///< Editing: undo, copy, find, completion …
    CategoryNavigation, ///< Moving around: home, back, next page, tabs …
    CategoryView, ///< The view: zoom, full screen, menu and tool bars …
    CategorySettings, ///< Configuring the application.
    CategoryHelp, ///< Help, about and bug reports.
};
Q_ENUM_NS(Category)

/**
 * The effective shortcut: the configured one (duplicates removed, the first of each kept),
 * or the built-in default when nothing is configured. The first call for \a id reads
 * the configuration.
 * \param id the standard shortcut.
 * \return the key sequences; empty for NoShortcut or "none". The reference stays valid
 *         for the life of the process; its content changes when the shortcut does.
 */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &shortcut(StandardShortcut id);

/**
 * The built-in default, whatever the configuration says.
 * \param id the standard shortcut.
 * \return the primary key, then the alternate one; an alternate key without a primary
 *         one stands second, after an empty sequence. Empty when there are no default keys.
 */
OFW6CONFIGGUI_EXPORT QList<QKeySequence> hardcodedDefaultShortcut(StandardShortcut id);

/**
 * Makes \a newShortcut effective at once and stores it for every program: in the group
 * "Shortcuts" of the user's global file, announced to watchers, and saved. Saving the
 * built-in default removes the override instead, wherever it stands in the user's
 * files (the global file and the application's own), so the default applies again;
 * when there is no override nothing is written. Nothing happens for NoShortcut.
 * \param id the standard shortcut.
 * \param newShortcut the new keys; duplicates are dropped. An empty list is stored as an
 *        empty value (the shortcut then has no keys).
 */
OFW6CONFIGGUI_EXPORT void saveShortcut(StandardShortcut id, const QList<QKeySequence> &newShortcut);

/**
 * The name a standard shortcut is stored under.
 * \param id the standard shortcut.
 * \return the persistent name, also the configuration key ("Paste Selection",
 *         "SelectAll"); never translated, empty for NoShortcut.
 */
OFW6CONFIGGUI_EXPORT QString name(StandardShortcut id);
/**
 * The text a shortcut editor shows for a standard shortcut.
 * \param id the standard shortcut.
 * \return the translated label (translation context "OrvoStandardShortcut", with the
 *         entry's disambiguation, "@action" for most); empty for NoShortcut.
 */
OFW6CONFIGGUI_EXPORT QString label(StandardShortcut id);
/**
 * The what's-this text of a standard shortcut.
 * \param id the standard shortcut.
 * \return an empty string: no standard shortcut has a what's-this text.
 */
OFW6CONFIGGUI_EXPORT QString whatsThis(StandardShortcut id);
/**
 * The group a standard shortcut belongs to.
 * \param id the standard shortcut.
 * \return its category; CategoryInvalid for NoShortcut.
 */
OFW6CONFIGGUI_EXPORT Category category(StandardShortcut id);

/**
 * Which standard shortcut uses \a keySeq. The search reads every shortcut up to the one
 * found from the configuration.
 * \param keySeq the key sequence searched.
 * \return the first identifier, in table order, whose effective shortcut holds \a keySeq
 *         (Shift+Del gives Cut, not DeleteFile); NoShortcut for an empty sequence or when
 *         none does.
 */
OFW6CONFIGGUI_EXPORT StandardShortcut find(const QKeySequence &keySeq);
/**
 * The standard shortcut stored under \a name.
 * \param name a persistent name, as name() gives it.
 * \return the identifier with exactly this name (case-sensitive); NoShortcut when none has it.
 */
OFW6CONFIGGUI_EXPORT StandardShortcut findByName(const QString &name);

class StandardShortcutWatcherPrivate;

/**
 * \brief Announces standard shortcuts changed by another program (or another part of this one).
 *
 * It follows the change announcements of the main configuration (an OrvoConfigWatcher),
 * reloads every standard shortcut named in a change of the top-level group "Shortcuts"
 * (exactly that name; keys that name no standard shortcut are ignored) and emits
 * shortcutChanged() for it. The standard actions follow it on their own.
 *
 * Use the one of shortcutWatcher(); it lives until the program exits. GUI thread: the
 * signal is emitted in the thread the watcher was created in.
 */
class OFW6CONFIGGUI_EXPORT StandardShortcutWatcher : public QObject
{
    Q_OBJECT
public:
    /**
     * A watcher of its own; programs use shortcutWatcher() instead.
     * \param parent the QObject parent.
     */
    explicit StandardShortcutWatcher(QObject *parent = nullptr);
    /** Stops following the main configuration. */
    ~StandardShortcutWatcher() override;

Q_SIGNALS:
    /**
     * The standard shortcut \a id has new effective keys, already in the table.
     * \param id the standard shortcut that changed.
     * \param shortcut its new keys, as shortcut(StandardShortcut) now gives them.
     */
    void shortcutChanged(OrvoStandardShortcut::StandardShortcut id, const QList<QKeySequence> &shortcut);

private:
    Q_DISABLE_COPY(StandardShortcutWatcher)
    const std::unique_ptr<StandardShortcutWatcherPrivate> d;
};

/**
 * The watcher the standard actions follow.
 * \return the watcher of the process, created on first use (from any thread, once) and
 *         destroyed at exit.
 */
OFW6CONFIGGUI_EXPORT StandardShortcutWatcher *shortcutWatcher();

/**
 * \name The effective shortcuts of single commands
 * Each returns shortcut(StandardShortcut) of one identifier.
 * @{
 */
/** The effective keys of Open. \return shortcut(Open). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &open();
/** The effective keys of New. \return shortcut(New). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openNew();
/** The effective keys of Close. \return shortcut(Close). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &close();
/** The effective keys of Save. \return shortcut(Save). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &save();
/** The effective keys of Print. \return shortcut(Print). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &print();
/** The effective keys of Quit. \return shortcut(Quit). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &quit();
/** The effective keys of Undo. \return shortcut(Undo). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &undo();
/** The effective keys of Redo. \return shortcut(Redo). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &redo();
/** The effective keys of Cut. \return shortcut(Cut). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &cut();
/** The effective keys of Copy. \return shortcut(Copy). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &copy();
/** The effective keys of Paste. \return shortcut(Paste). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &paste();
/** The effective keys of PasteSelection. \return shortcut(PasteSelection). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &pasteSelection();
/** The effective keys of SelectAll. \return shortcut(SelectAll). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &selectAll();
/** The effective keys of DeleteWordBack. \return shortcut(DeleteWordBack). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteWordBack();
/** The effective keys of DeleteWordForward. \return shortcut(DeleteWordForward). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteWordForward();
/** The effective keys of Find. \return shortcut(Find). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &find();
/** The effective keys of FindNext. \return shortcut(FindNext). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &findNext();
/** The effective keys of FindPrev. \return shortcut(FindPrev). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &findPrev();
/** The effective keys of Replace. \return shortcut(Replace). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &replace();
/** The effective keys of Home. \return shortcut(Home). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &home();
/** The effective keys of Begin. \return shortcut(Begin). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &begin();
/** The effective keys of End. \return shortcut(End). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &end();
/** The effective keys of Prior. \return shortcut(Prior). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &prior();
/** The effective keys of Next. \return shortcut(Next). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &next();
/** The effective keys of Up. \return shortcut(Up). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &up();
/** The effective keys of Back. \return shortcut(Back). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &back();
/** The effective keys of Forward. \return shortcut(Forward). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &forward();
/** The effective keys of Reload. \return shortcut(Reload). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &reload();
/** The effective keys of BeginningOfLine. \return shortcut(BeginningOfLine). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &beginningOfLine();
/** The effective keys of EndOfLine. \return shortcut(EndOfLine). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &endOfLine();
/** The effective keys of GotoLine. \return shortcut(GotoLine). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &gotoLine();
/** The effective keys of BackwardWord. \return shortcut(BackwardWord). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &backwardWord();
/** The effective keys of ForwardWord. \return shortcut(ForwardWord). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &forwardWord();
/** The effective keys of AddBookmark. \return shortcut(AddBookmark). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &addBookmark();
/** The effective keys of TabNext. \return shortcut(TabNext). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &tabNext();
/** The effective keys of TabPrev. \return shortcut(TabPrev). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &tabPrev();
/** The effective keys of ZoomIn. \return shortcut(ZoomIn). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &zoomIn();
/** The effective keys of ZoomOut. \return shortcut(ZoomOut). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &zoomOut();
/** The effective keys of FullScreen. \return shortcut(FullScreen). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &fullScreen();
/** The effective keys of ShowMenubar. \return shortcut(ShowMenubar). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &showMenubar();
/** The effective keys of Help. \return shortcut(Help). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &help();
/** The effective keys of WhatsThis. \return shortcut(WhatsThis). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &whatsThis();
/** The effective keys of TextCompletion. \return shortcut(TextCompletion). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &completion();
/** The effective keys of PrevCompletion. \return shortcut(PrevCompletion). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &prevCompletion();
/** The effective keys of NextCompletion. \return shortcut(NextCompletion). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &nextCompletion();
/** The effective keys of SubstringCompletion. \return shortcut(SubstringCompletion). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &substringCompletion();
/** The effective keys of RotateUp. \return shortcut(RotateUp). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &rotateUp();
/** The effective keys of RotateDown. \return shortcut(RotateDown). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &rotateDown();
/** The effective keys of DeleteFile. \return shortcut(DeleteFile). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &deleteFile();
/** The effective keys of RenameFile. \return shortcut(RenameFile). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &renameFile();
/** The effective keys of CreateFolder. \return shortcut(CreateFolder). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &createFolder();
/** The effective keys of MoveToTrash. \return shortcut(MoveToTrash). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &moveToTrash();
/** The effective keys of Preferences. \return shortcut(Preferences). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &preferences();
/** The effective keys of ShowHideHiddenFiles. \return shortcut(ShowHideHiddenFiles). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &showHideHiddenFiles();
/** The effective keys of OpenMainMenu. \return shortcut(OpenMainMenu). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openMainMenu();
/** The effective keys of OpenContextMenu. \return shortcut(OpenContextMenu). */
OFW6CONFIGGUI_EXPORT const QList<QKeySequence> &openContextMenu();
/** @} */
}

#endif
