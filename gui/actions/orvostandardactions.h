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

/*
 * Ready-made actions for the common commands of an application (new, open, save,
 * quit, undo, zoom, configure, help …), so that every program shows them with the same
 * object name, label, tool tip, icon and keyboard shortcut. An action carries the
 * effective keys of its standard shortcut (OrvoStandardShortcut) and keeps the built
 * ones in its "defaultShortcuts" property.
 *
 * A parent whose class is named "OrvoActionCollection" is offered every action created
 * under it, through its invokable addAction(QString name, QAction *action).
 */
namespace OrvoStandardActions
{
Q_NAMESPACE_EXPORT(OFW6CONFIGGUI_EXPORT)

// The identifiers of the standard actions; ActionNone means no action.
enum StandardAction {
    ActionNone = 0,
    New = 1,
    Open = 2,
    OpenRecent = 3,
    Save = 4,
    SaveAs = 5,
    Revert = 6,
    Close = 7,
    Print = 8,
    PrintPreview = 9,
    Mail = 10,
    Quit = 11,
    Undo = 12,
    Redo = 13,
    Cut = 14,
    Copy = 15,
    Paste = 16,
    SelectAll = 17,
    Deselect = 18,
    Find = 19,
    FindNext = 20,
    FindPrev = 21,
    Replace = 22,
    ActualSize = 23,
    FitToPage = 24,
    FitToWidth = 25,
    FitToHeight = 26,
    ZoomIn = 27,
    ZoomOut = 28,
    Zoom = 29,
    Redisplay = 30,
    Up = 31,
    Back = 32,
    Forward = 33,
    Home = 34,
    Prior = 35,
    Next = 36,
    Goto = 37,
    GotoPage = 38,
    GotoLine = 39,
    FirstPage = 40,
    LastPage = 41,
    DocumentBack = 42,
    DocumentForward = 43,
    AddBookmark = 44,
    EditBookmarks = 45,
    Spelling = 46,
    ShowMenubar = 47,
    ShowToolbar = 48,
    ShowStatusbar = 49,
    KeyBindings = 50,
    Preferences = 51,
    ConfigureToolbars = 52,
    HelpContents = 53,
    WhatsThis = 54,
    ReportBug = 55,
    AboutApp = 56,
    AboutORVO = 57,
    ConfigureNotifications = 58,
    FullScreen = 59,
    Clear = 60,
    SwitchApplicationLanguage = 61,
    DeleteFile = 62,
    RenameFile = 63,
    MoveToTrash = 64,
    Donate = 65,
    HamburgerMenu = 66,
};
Q_ENUM_NS(StandardAction)

// Builds the action of id as a child of parent (the caller owns it when parent is null)
// and offers it to parent when that is an action collection. An unknown id gives a
// bare action. Connecting it is left to the caller; the creators below do that too.
OFW6CONFIGGUI_EXPORT QAction *_orvogui_createInternal(StandardAction id, QObject *parent);

// The object name of the action of id ("file_quit"); empty for an unknown id.
OFW6CONFIGGUI_EXPORT QString name(StandardAction id);
// The standard shortcut whose keys the action of id carries.
OFW6CONFIGGUI_EXPORT OrvoStandardShortcut::StandardShortcut shortcutForActionId(StandardAction id);
// Every identifier, in the order of the catalogue (File, Edit, View, Go, … Help).
OFW6CONFIGGUI_EXPORT QList<StandardAction> actionIds();

// Builds the action of id and connects its triggered signal to slot of receiver, given
// with SLOT(); the slot may take the checked state (bool) or nothing.
OFW6CONFIGGUI_EXPORT QAction *create(StandardAction id, const QObject *receiver, const char *slot, QObject *parent);

// The same with a member function of receiver, or with any callable that receiver (as
// the connection's context) outlives; the callable may take the checked state or nothing.
template<class Receiver, class Func, std::enable_if_t<!std::is_convertible_v<Func, const char *>, bool> = true>
inline QAction *create(StandardAction id, const Receiver *receiver, Func slot, QObject *parent)
{
    QAction *action = _orvogui_createInternal(id, parent);
    QObject::connect(action, &QAction::triggered, receiver, std::move(slot));
    return action;
}

// The creators by function name and action, in the order of the catalogue.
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

// One creator per action, in both forms of create():
//   OrvoStandardActions::quit(this, SLOT(close()), actionCollection);
//   OrvoStandardActions::quit(this, &MainWindow::close, actionCollection);
//   OrvoStandardActions::quit(this, [this] { close(); }, actionCollection);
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
