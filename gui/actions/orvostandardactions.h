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

// One creator per action, in both forms of create():
//   OrvoStandardActions::quit(this, SLOT(close()), actionCollection);
//   OrvoStandardActions::quit(this, &MainWindow::close, actionCollection);
//   OrvoStandardActions::quit(this, [this] { close(); }, actionCollection);
#define ORVO_STANDARD_ACTION_CREATOR(function, id)                                                                                                   \
    OFW6CONFIGGUI_EXPORT QAction *function(const QObject *receiver, const char *slot, QObject *parent);                                              \
    template<class Receiver, class Func, std::enable_if_t<!std::is_convertible_v<Func, const char *>, bool> = true>                                   \
    inline QAction *function(const Receiver *receiver, Func slot, QObject *parent)                                                                   \
    {                                                                                                                                                \
        return create(id, receiver, std::move(slot), parent);                                                                                        \
    }

ORVO_STANDARD_ACTION_CREATOR(openNew, New)
ORVO_STANDARD_ACTION_CREATOR(open, Open)
ORVO_STANDARD_ACTION_CREATOR(openRecent, OpenRecent)
ORVO_STANDARD_ACTION_CREATOR(save, Save)
ORVO_STANDARD_ACTION_CREATOR(saveAs, SaveAs)
ORVO_STANDARD_ACTION_CREATOR(revert, Revert)
ORVO_STANDARD_ACTION_CREATOR(close, Close)
ORVO_STANDARD_ACTION_CREATOR(print, Print)
ORVO_STANDARD_ACTION_CREATOR(printPreview, PrintPreview)
ORVO_STANDARD_ACTION_CREATOR(mail, Mail)
ORVO_STANDARD_ACTION_CREATOR(quit, Quit)
ORVO_STANDARD_ACTION_CREATOR(undo, Undo)
ORVO_STANDARD_ACTION_CREATOR(redo, Redo)
ORVO_STANDARD_ACTION_CREATOR(cut, Cut)
ORVO_STANDARD_ACTION_CREATOR(copy, Copy)
ORVO_STANDARD_ACTION_CREATOR(paste, Paste)
ORVO_STANDARD_ACTION_CREATOR(clear, Clear)
ORVO_STANDARD_ACTION_CREATOR(selectAll, SelectAll)
ORVO_STANDARD_ACTION_CREATOR(deselect, Deselect)
ORVO_STANDARD_ACTION_CREATOR(find, Find)
ORVO_STANDARD_ACTION_CREATOR(findNext, FindNext)
ORVO_STANDARD_ACTION_CREATOR(findPrev, FindPrev)
ORVO_STANDARD_ACTION_CREATOR(replace, Replace)
ORVO_STANDARD_ACTION_CREATOR(actualSize, ActualSize)
ORVO_STANDARD_ACTION_CREATOR(fitToPage, FitToPage)
ORVO_STANDARD_ACTION_CREATOR(fitToWidth, FitToWidth)
ORVO_STANDARD_ACTION_CREATOR(fitToHeight, FitToHeight)
ORVO_STANDARD_ACTION_CREATOR(zoomIn, ZoomIn)
ORVO_STANDARD_ACTION_CREATOR(zoomOut, ZoomOut)
ORVO_STANDARD_ACTION_CREATOR(zoom, Zoom)
ORVO_STANDARD_ACTION_CREATOR(redisplay, Redisplay)
ORVO_STANDARD_ACTION_CREATOR(up, Up)
ORVO_STANDARD_ACTION_CREATOR(back, Back)
ORVO_STANDARD_ACTION_CREATOR(forward, Forward)
ORVO_STANDARD_ACTION_CREATOR(home, Home)
ORVO_STANDARD_ACTION_CREATOR(prior, Prior)
ORVO_STANDARD_ACTION_CREATOR(next, Next)
ORVO_STANDARD_ACTION_CREATOR(goTo, Goto)
ORVO_STANDARD_ACTION_CREATOR(gotoPage, GotoPage)
ORVO_STANDARD_ACTION_CREATOR(gotoLine, GotoLine)
ORVO_STANDARD_ACTION_CREATOR(firstPage, FirstPage)
ORVO_STANDARD_ACTION_CREATOR(lastPage, LastPage)
ORVO_STANDARD_ACTION_CREATOR(documentBack, DocumentBack)
ORVO_STANDARD_ACTION_CREATOR(documentForward, DocumentForward)
ORVO_STANDARD_ACTION_CREATOR(addBookmark, AddBookmark)
ORVO_STANDARD_ACTION_CREATOR(editBookmarks, EditBookmarks)
ORVO_STANDARD_ACTION_CREATOR(spelling, Spelling)
ORVO_STANDARD_ACTION_CREATOR(showMenubar, ShowMenubar)
ORVO_STANDARD_ACTION_CREATOR(showToolbar, ShowToolbar)
ORVO_STANDARD_ACTION_CREATOR(showStatusbar, ShowStatusbar)
ORVO_STANDARD_ACTION_CREATOR(fullScreen, FullScreen)
ORVO_STANDARD_ACTION_CREATOR(keyBindings, KeyBindings)
ORVO_STANDARD_ACTION_CREATOR(preferences, Preferences)
ORVO_STANDARD_ACTION_CREATOR(configureToolbars, ConfigureToolbars)
ORVO_STANDARD_ACTION_CREATOR(configureNotifications, ConfigureNotifications)
ORVO_STANDARD_ACTION_CREATOR(helpContents, HelpContents)
ORVO_STANDARD_ACTION_CREATOR(whatsThis, WhatsThis)
ORVO_STANDARD_ACTION_CREATOR(reportBug, ReportBug)
ORVO_STANDARD_ACTION_CREATOR(switchApplicationLanguage, SwitchApplicationLanguage)
ORVO_STANDARD_ACTION_CREATOR(aboutApp, AboutApp)
ORVO_STANDARD_ACTION_CREATOR(aboutOrvo, AboutORVO)
ORVO_STANDARD_ACTION_CREATOR(deleteFile, DeleteFile)
ORVO_STANDARD_ACTION_CREATOR(renameFile, RenameFile)
ORVO_STANDARD_ACTION_CREATOR(moveToTrash, MoveToTrash)
ORVO_STANDARD_ACTION_CREATOR(donate, Donate)
ORVO_STANDARD_ACTION_CREATOR(hamburgerMenu, HamburgerMenu)

#undef ORVO_STANDARD_ACTION_CREATOR
}

#endif
