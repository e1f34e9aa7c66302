// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSTANDARDACTIONS_H
#define ORVOSTANDARDACTIONS_H

#include <QAction>
#include <QList>
#include <QObject>
#include <QString>

#include <type_traits>
#include <utility>

#include "orvoconfiggui_export.h"
#include "orvostandardshortcut.h"

/**
 * \file
 * \brief The standard actions (OrvoStandardActions) and the macro that lists their creators.
 */

/**
 * \brief Ready-made actions for the common commands of an application.
 *
 * New, open, save, quit, undo, zoom, configure, help …: every program shows them with
 * the same object name, label, tool tip, icon and keyboard shortcut. The labels and tool
 * tips are translated (context "OrvoStandardActions"); the labels of Preferences,
 * HelpContents and AboutApp name the application (QGuiApplication::applicationDisplayName(),
 * or the application name when that is empty). In a right-to-left layout the arrows of
 * Back, Forward, Prior, Next, FirstPage, LastPage, DocumentBack and DocumentForward point
 * the other way. Quit, AboutApp and Preferences get the matching QAction::MenuRole.
 *
 * An action carries the effective keys of its standard shortcut (OrvoStandardShortcut,
 * the group "Shortcuts" of the main configuration) and keeps them in its
 * "defaultShortcuts" property too (a QList<QKeySequence>); both follow when the standard
 * shortcut changes anywhere (OrvoStandardShortcut::shortcutWatcher()). An action whose
 * shortcut is empty gets neither.
 *
 * A parent whose class is named "OrvoActionCollection" is offered every action created
 * under it, through its invokable addAction(QString name, QAction *action).
 *
 * Besides create(), there is one creator per action, named after it (openNew(), open(),
 * … goTo() for Goto, aboutOrvo() for AboutORVO, hamburgerMenu(); the list is
 * #ORVO_STANDARD_ACTION_CREATORS), each in the two forms of create():
 * \code
 * QAction *quit(const QObject *receiver, const char *slot, QObject *parent);
 * template<class Receiver, class Func> QAction *quit(const Receiver *receiver, Func slot, QObject *parent);
 *
 * OrvoStandardActions::quit(this, SLOT(close()), actionCollection);
 * OrvoStandardActions::quit(this, &MainWindow::close, actionCollection);
 * OrvoStandardActions::quit(this, [this] { close(); }, actionCollection);
 * \endcode
 *
 * The actions need a QGuiApplication (icons, layout direction); GUI thread only.
 */
namespace OrvoStandardActions
{
Q_NAMESPACE_EXPORT(OFW6CONFIGGUI_EXPORT)

/**
 * The identifiers of the standard actions. Each value names the action's object name,
 * its untranslated label, its icon and the standard shortcut whose keys it carries
 * ("same shortcut": the OrvoStandardShortcut::StandardShortcut of the same name).
 */
enum StandardAction {
    ActionNone = 0, ///< No action: a bare QAction.
    New = 1, ///< "file_new", "&New", icon "document-new"; same shortcut.
    Open = 2, ///< "file_open", "&Open…", icon "document-open"; same shortcut.
    OpenRecent = 3, ///< "file_open_recent", "Open &Recent", icon "document-open-recent"; no shortcut.
    Save = 4, ///< "file_save", "&Save", icon "document-save"; same shortcut.
    SaveAs = 5, ///< "file_save_as", "Save &As…", icon "document-save-as"; same shortcut.
    Revert = 6, ///< "file_revert", "Re&vert", icon "document-revert"; same shortcut.
    Close = 7, ///< "file_close", "&Close", icon "document-close"; same shortcut.
    Print = 8, ///< "file_print", "&Print…", icon "document-print"; same shortcut.
    PrintPreview = 9, ///< "file_print_preview", "Print Previe&w", icon "document-print-preview"; same shortcut.
    Mail = 10, ///< "file_mail", "&Mail…", icon "mail-send"; same shortcut.
    Quit = 11, ///< "file_quit", "&Quit", icon "application-exit"; same shortcut.
    Undo = 12, ///< "edit_undo", "&Undo", icon "edit-undo"; same shortcut.
    Redo = 13, ///< "edit_redo", "Re&do", icon "edit-redo"; same shortcut.
    Cut = 14, ///< "edit_cut", "Cu&t", icon "edit-cut"; same shortcut.
    Copy = 15, ///< "edit_copy", "&Copy", icon "edit-copy"; same shortcut.
    Paste = 16, ///< "edit_paste", "&Paste", icon "edit-paste"; same shortcut.
    SelectAll = 17, ///< "edit_select_all", "Select &All", icon "edit-select-all"; same shortcut.
    Deselect = 18, ///< "edit_deselect", "Dese&lect", icon "edit-select-none"; same shortcut.
    Find = 19, ///< "edit_find", "&Find…", icon "edit-find"; same shortcut.
    FindNext = 20, ///< "edit_find_next", "Find &Next", icon "go-down-search"; same shortcut.
    FindPrev = 21, ///< "edit_find_prev", "Find Pre&vious", icon "go-up-search"; same shortcut.
    Replace = 22, ///< "edit_replace", "&Replace…", icon "edit-find-replace"; same shortcut.
    ActualSize = 23, ///< "view_actual_size", "Zoom to &Actual Size", icon "zoom-original"; same shortcut.
    FitToPage = 24, ///< "view_fit_to_page", "&Fit to Page", icon "zoom-fit-page"; same shortcut.
    FitToWidth = 25, ///< "view_fit_to_width", "Fit to Page &Width", icon "zoom-fit-width"; same shortcut.
    FitToHeight = 26, ///< "view_fit_to_height", "Fit to Page &Height", icon "zoom-fit-height"; same shortcut.
    ZoomIn = 27, ///< "view_zoom_in", "Zoom &In", icon "zoom-in"; same shortcut.
    ZoomOut = 28, ///< "view_zoom_out", "Zoom &Out", icon "zoom-out"; same shortcut.
    Zoom = 29, ///< "view_zoom", "&Zoom…", icon "zoom"; same shortcut.
    Redisplay = 30, ///< "view_redisplay", "&Refresh", icon "view-refresh"; shortcut OrvoStandardShortcut::Reload.
    Up = 31, ///< "go_up", "&Up", icon "go-up"; same shortcut.
    Back = 32, ///< "go_back", "&Back", icon "go-previous"; same shortcut.
    Forward = 33, ///< "go_forward", "&Forward", icon "go-next"; same shortcut.
    Home = 34, ///< "go_home", "&Home", icon "go-home"; same shortcut.
    Prior = 35, ///< "go_previous", "&Previous Page", icon "go-previous-view-page"; same shortcut.
    Next = 36, ///< "go_next", "&Next Page", icon "go-next-view-page"; same shortcut.
    Goto = 37, ///< "go_goto", "&Go To…"; same shortcut.
    GotoPage = 38, ///< "go_goto_page", "&Go to Page…", icon "go-jump"; same shortcut.
    GotoLine = 39, ///< "go_goto_line", "&Go to Line…"; same shortcut.
    FirstPage = 40, ///< "go_first", "&First Page", icon "go-first-view-page"; shortcut OrvoStandardShortcut::Begin.
    LastPage = 41, ///< "go_last", "&Last Page", icon "go-last-view-page"; shortcut OrvoStandardShortcut::End.
    DocumentBack = 42, ///< "go_document_back", "&Back", icon "go-previous"; same shortcut.
    DocumentForward = 43, ///< "go_document_forward", "&Forward", icon "go-next"; same shortcut.
    AddBookmark = 44, ///< "bookmark_add", "&Add Bookmark", icon "bookmark-new"; same shortcut.
    EditBookmarks = 45, ///< "bookmark_edit", "&Edit Bookmarks…", icon "bookmarks-organize"; same shortcut.
    Spelling = 46, ///< "tools_spelling", "&Spelling…", icon "tools-check-spelling"; same shortcut.
    ShowMenubar = 47, ///< "options_show_menubar", "Show &Menubar", icon "show-menu"; same shortcut.
    ShowToolbar = 48, ///< "options_show_toolbar", "Show &Toolbar"; same shortcut.
    ShowStatusbar = 49, ///< "options_show_statusbar", "Show St&atusbar"; same shortcut.
    KeyBindings = 50, ///< "options_configure_keybinding", "Configure Keyboard S&hortcuts…", icon "configure-shortcuts"; same shortcut.
    Preferences = 51, ///< "options_configure", "&Configure %1…", icon "configure"; same shortcut.
    ConfigureToolbars = 52, ///< "options_configure_toolbars", "Configure Tool&bars…", icon "configure-toolbars"; same shortcut.
    HelpContents = 53, ///< "help_contents", "%1 &Handbook", icon "help-contents"; shortcut OrvoStandardShortcut::Help.
    WhatsThis = 54, ///< "help_whats_this", "What's &This?", icon "help-contextual"; same shortcut.
    ReportBug = 55, ///< "help_report_bug", "&Report Bug…", icon "tools-report-bug"; same shortcut.
    AboutApp = 56, ///< "help_about_app", "&About %1"; no shortcut.
    AboutORVO = 57, ///< "help_about_orvo", "About &ORVO", icon "orvo"; no shortcut.
    /// "options_configure_notifications", "Configure &Notifications…", icon "preferences-desktop-notification"; same shortcut.
    ConfigureNotifications = 58,
    FullScreen = 59, ///< "fullscreen", "F&ull Screen Mode", icon "view-fullscreen"; same shortcut.
    Clear = 60, ///< "edit_clear", "C&lear", icon "edit-clear"; same shortcut.
    SwitchApplicationLanguage = 61, ///< "switch_application_language", "Configure &Language…", icon "preferences-desktop-locale"; same shortcut.
    DeleteFile = 62, ///< "deletefile", "&Delete", icon "edit-delete"; same shortcut.
    RenameFile = 63, ///< "renamefile", "&Rename…", icon "edit-rename"; same shortcut.
    MoveToTrash = 64, ///< "movetotrash", "&Move to Trash", icon "trash-empty"; same shortcut.
    Donate = 65, ///< "help_donate", "&Donate", icon "help-donate"; same shortcut.
    HamburgerMenu = 66, ///< "hamburger_menu", "Open &Menu", icon "application-menu"; shortcut OrvoStandardShortcut::OpenMainMenu.
};
Q_ENUM_NS(StandardAction)

/**
 * Builds the action of \a id and offers it to \a parent when that is an action
 * collection. Connecting it is left to the caller; create() and the creators do that too.
 * \param id the action built. An unknown identifier (ActionNone) gives a bare action,
 *        without text, icon, shortcut or name, which is still parented and offered.
 * \param parent the action's parent; null leaves the action to the caller.
 * \return the new action.
 */
OFW6CONFIGGUI_EXPORT QAction *_orvogui_createInternal(StandardAction id, QObject *parent);

/**
 * The object name an action gets.
 * \param id an action.
 * \return the object name of the action of \a id ("file_quit"), also the name it has in
 *         an action collection; empty for an unknown identifier.
 */
OFW6CONFIGGUI_EXPORT QString name(StandardAction id);
/**
 * The standard shortcut an action follows.
 * \param id an action.
 * \return the standard shortcut whose keys the action of \a id carries;
 *         OrvoStandardShortcut::NoShortcut for an action without one and an unknown identifier.
 */
OFW6CONFIGGUI_EXPORT OrvoStandardShortcut::StandardShortcut shortcutForActionId(StandardAction id);
/**
 * All standard actions.
 * \return every identifier, in the order of the catalogue (File, Edit, View, Go, … Help),
 *         not in the order of their values: 66 of them, ActionNone excluded.
 */
OFW6CONFIGGUI_EXPORT QList<StandardAction> actionIds();

/**
 * Builds the action of \a id, offers it to \a parent when that is an action collection,
 * and connects its triggered signal to \a slot of \a receiver.
 * \param id the action built; an unknown identifier gives a bare action.
 * \param receiver the object whose slot is called; null connects nothing.
 * \param slot the slot, given with SLOT(); it may take the checked state (bool) or
 *        nothing. Null connects nothing.
 * \param parent the action's parent; null leaves the action to the caller.
 * \return the new action.
 */
OFW6CONFIGGUI_EXPORT QAction *create(StandardAction id, const QObject *receiver, const char *slot, QObject *parent);

/**
 * Builds the action of \a id and connects its triggered signal to a member function of
 * \a receiver, or to any callable, with \a receiver as the connection's context (the
 * connection ends with it).
 * \tparam Receiver the class of \a receiver.
 * \tparam Func a pointer to a member function of \a receiver, or a callable; it may take
 *         the checked state (bool) or nothing.
 * \param id the action built.
 * \param receiver the context object, and the object whose member function is called.
 * \param slot the member function or callable.
 * \param parent the action's parent; null leaves the action to the caller.
 * \return the new action.
 */
template<class Receiver, class Func, std::enable_if_t<!std::is_convertible_v<Func, const char *>, bool> = true>
inline QAction *create(StandardAction id, const Receiver *receiver, Func slot, QObject *parent)
{
    QAction *action = _orvogui_createInternal(id, parent);
    QObject::connect(action, &QAction::triggered, receiver, std::move(slot));
    return action;
}

/**
 * The creators, as X(function name, action), in the order of the catalogue. Applied to a
 * macro of two arguments it gives one thing per standard action; this header makes the
 * creators of OrvoStandardActions with it.
 * \param X a macro taking the creator's name and the StandardAction.
 */
// clang-format off
#define ORVO_STANDARD_ACTION_CREATORS(X) \
    X(openNew, New) \
    X(open, Open) \
    X(openRecent, OpenRecent) \
    X(save, Save) \
    X(saveAs, SaveAs) \
    X(revert, Revert) \
    X(close, Close) \
    X(print, Print) \
    X(printPreview, PrintPreview) \
    X(mail, Mail) \
    X(quit, Quit) \
    X(undo, Undo) \
    X(redo, Redo) \
    X(cut, Cut) \
    X(copy, Copy) \
    X(paste, Paste) \
    X(clear, Clear) \
    X(selectAll, SelectAll) \
    X(deselect, Deselect) \
    X(find, Find) \
    X(findNext, FindNext) \
    X(findPrev, FindPrev) \
    X(replace, Replace) \
    X(actualSize, ActualSize) \
    X(fitToPage, FitToPage) \
    X(fitToWidth, FitToWidth) \
    X(fitToHeight, FitToHeight) \
    X(zoomIn, ZoomIn) \
    X(zoomOut, ZoomOut) \
    X(zoom, Zoom) \
    X(redisplay, Redisplay) \
    X(up, Up) \
    X(back, Back) \
    X(forward, Forward) \
    X(home, Home) \
    X(prior, Prior) \
    X(next, Next) \
    X(goTo, Goto) \
    X(gotoPage, GotoPage) \
    X(gotoLine, GotoLine) \
    X(firstPage, FirstPage) \
    X(lastPage, LastPage) \
    X(documentBack, DocumentBack) \
    X(documentForward, DocumentForward) \
    X(addBookmark, AddBookmark) \
    X(editBookmarks, EditBookmarks) \
    X(spelling, Spelling) \
    X(showMenubar, ShowMenubar) \
    X(showToolbar, ShowToolbar) \
    X(showStatusbar, ShowStatusbar) \
    X(fullScreen, FullScreen) \
    X(keyBindings, KeyBindings) \
    X(preferences, Preferences) \
    X(configureToolbars, ConfigureToolbars) \
    X(configureNotifications, ConfigureNotifications) \
    X(helpContents, HelpContents) \
    X(whatsThis, WhatsThis) \
    X(reportBug, ReportBug) \
    X(switchApplicationLanguage, SwitchApplicationLanguage) \
    X(aboutApp, AboutApp) \
    X(aboutOrvo, AboutORVO) \
    X(deleteFile, DeleteFile) \
    X(renameFile, RenameFile) \
    X(moveToTrash, MoveToTrash) \
    X(donate, Donate) \
    X(hamburgerMenu, HamburgerMenu)
// clang-format on

/**
 * One creator per action, in both forms of create():
 * \code
 * OrvoStandardActions::quit(this, SLOT(close()), actionCollection);
 * OrvoStandardActions::quit(this, &MainWindow::close, actionCollection);
 * OrvoStandardActions::quit(this, [this] { close(); }, actionCollection);
 * \endcode
 * Defined only while this header declares the creators.
 * \param function the creator's name.
 * \param id the StandardAction it creates.
 */
#define ORVO_STANDARD_ACTION_CREATOR(function, id)                                                                                                   \
    OFW6CONFIGGUI_EXPORT QAction *function(const QObject *receiver, const char *slot, QObject *parent);                                              \
    template<class Receiver, class Func, std::enable_if_t<!std::is_convertible_v<Func, const char *>, bool> = true>                                  \
    inline QAction *function(const Receiver *receiver, Func slot, QObject *parent)                                                                   \
    {                                                                                                                                                \
        return create(id, receiver, std::move(slot), parent);                                                                                        \
    }

ORVO_STANDARD_ACTION_CREATORS(ORVO_STANDARD_ACTION_CREATOR)

#undef ORVO_STANDARD_ACTION_CREATOR
}

#endif
