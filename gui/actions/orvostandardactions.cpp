// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The catalogue of standard actions and the building of an action from its row.

#include "orvostandardactions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMetaObject>
#include <QVariant>

namespace OrvoStandardActions
{
namespace
{
// Gives one fixed row per standard action, and the rest of the code works from these rows:
// entryFor() finds one by identifier and build() turns it into text, menu role, tool tip, icon,
// shortcut and object name. name(), shortcutForActionId() and actionIds() read the same rows
// without making an action. A creator calls create(), which has _orvogui_createInternal() make the
// action, offers it to a collection parent and connects it last. The rows are constant, so the
// only thing that keeps acting on a finished action is the connection to the shortcut watcher.
struct StandardActionEntry {
    // The lookup key. It has to be unique in the table, because entryFor() stops at the first
    // match while actionIds() lists every row.
    StandardAction id;
    // Written out in each row because it can't be derived from id: Redisplay follows Reload,
    // FirstPage follows Begin and HamburgerMenu follows OpenMainMenu. OpenRecent, AboutApp and
    // AboutORVO hold NoShortcut.
    OrvoStandardShortcut::StandardShortcut shortcut;
    // The object name, also the name an action collection knows the action by.
    const char16_t *name;
    // Source texts in the context "OrvoStandardActions"; the label may hold "&" marks
    // and a "%1" for the application's name. Null where the label is built specially.
    const char *label;
    // Null where the action has no tool tip of its own; build() then sets none and QAction falls
    // back to one made from its text.
    const char *toolTip;
    // The name for a left-to-right layout. iconNameOf() can put another name in its place for the
    // mirrored arrows and for Donate, and build() gives an action an empty icon when the final
    // name is empty.
    const char16_t *iconName;
};

// In menu order, not in identifier order.
// clang-format off
constexpr StandardActionEntry g_actions[] = {
    {New, OrvoStandardShortcut::New, u"file_new", QT_TRANSLATE_NOOP("OrvoStandardActions", "&New"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Create new document"), u"document-new"},
    {Open, OrvoStandardShortcut::Open, u"file_open", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Open…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Open an existing document"), u"document-open"},
    {OpenRecent, OrvoStandardShortcut::NoShortcut, u"file_open_recent", QT_TRANSLATE_NOOP("OrvoStandardActions", "Open &Recent"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Open a document which was recently opened"), u"document-open-recent"},
    {Save, OrvoStandardShortcut::Save, u"file_save", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Save"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Save document"), u"document-save"},
    {SaveAs, OrvoStandardShortcut::SaveAs, u"file_save_as", QT_TRANSLATE_NOOP("OrvoStandardActions", "Save &As…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Save document under a new name"), u"document-save-as"},
    {Revert, OrvoStandardShortcut::Revert, u"file_revert", QT_TRANSLATE_NOOP("OrvoStandardActions", "Re&vert"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Revert unsaved changes made to document"), u"document-revert"},
    {Close, OrvoStandardShortcut::Close, u"file_close", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Close"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Close document"), u"document-close"},
    {Print, OrvoStandardShortcut::Print, u"file_print", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Print…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Print document"), u"document-print"},
    {PrintPreview, OrvoStandardShortcut::PrintPreview, u"file_print_preview", QT_TRANSLATE_NOOP("OrvoStandardActions", "Print Previe&w"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Show a print preview of document"), u"document-print-preview"},
    {Mail, OrvoStandardShortcut::Mail, u"file_mail", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Mail…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Send document by mail"), u"mail-send"},
    {Quit, OrvoStandardShortcut::Quit, u"file_quit", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Quit"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Quit application"), u"application-exit"},
    {Undo, OrvoStandardShortcut::Undo, u"edit_undo", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Undo"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Undo last action"), u"edit-undo"},
    {Redo, OrvoStandardShortcut::Redo, u"edit_redo", QT_TRANSLATE_NOOP("OrvoStandardActions", "Re&do"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Redo last undone action"), u"edit-redo"},
    {Cut, OrvoStandardShortcut::Cut, u"edit_cut", QT_TRANSLATE_NOOP("OrvoStandardActions", "Cu&t"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Cut selection to clipboard"), u"edit-cut"},
    {Copy, OrvoStandardShortcut::Copy, u"edit_copy", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Copy"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Copy selection to clipboard"), u"edit-copy"},
    {Paste, OrvoStandardShortcut::Paste, u"edit_paste", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Paste"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Paste clipboard content"), u"edit-paste"},
    {Clear, OrvoStandardShortcut::Clear, u"edit_clear", QT_TRANSLATE_NOOP("OrvoStandardActions", "C&lear"), nullptr, u"edit-clear"},
    {SelectAll, OrvoStandardShortcut::SelectAll, u"edit_select_all", QT_TRANSLATE_NOOP("OrvoStandardActions", "Select &All"), nullptr, u"edit-select-all"},
    {Deselect, OrvoStandardShortcut::Deselect, u"edit_deselect", QT_TRANSLATE_NOOP("OrvoStandardActions", "Dese&lect"), nullptr, u"edit-select-none"},
    {Find, OrvoStandardShortcut::Find, u"edit_find", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Find…"), nullptr, u"edit-find"},
    {FindNext, OrvoStandardShortcut::FindNext, u"edit_find_next", QT_TRANSLATE_NOOP("OrvoStandardActions", "Find &Next"), nullptr, u"go-down-search"},
    {FindPrev, OrvoStandardShortcut::FindPrev, u"edit_find_prev", QT_TRANSLATE_NOOP("OrvoStandardActions", "Find Pre&vious"), nullptr, u"go-up-search"},
    {Replace, OrvoStandardShortcut::Replace, u"edit_replace", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Replace…"), nullptr, u"edit-find-replace"},
    {ActualSize, OrvoStandardShortcut::ActualSize, u"view_actual_size", QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom to &Actual Size"), QT_TRANSLATE_NOOP("OrvoStandardActions", "View document at its actual size"), u"zoom-original"},
    {FitToPage, OrvoStandardShortcut::FitToPage, u"view_fit_to_page", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Fit to Page"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom to fit page in window"), u"zoom-fit-page"},
    {FitToWidth, OrvoStandardShortcut::FitToWidth, u"view_fit_to_width", QT_TRANSLATE_NOOP("OrvoStandardActions", "Fit to Page &Width"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom to fit page width in window"), u"zoom-fit-width"},
    {FitToHeight, OrvoStandardShortcut::FitToHeight, u"view_fit_to_height", QT_TRANSLATE_NOOP("OrvoStandardActions", "Fit to Page &Height"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom to fit page height in window"), u"zoom-fit-height"},
    {ZoomIn, OrvoStandardShortcut::ZoomIn, u"view_zoom_in", QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom &In"), nullptr, u"zoom-in"},
    {ZoomOut, OrvoStandardShortcut::ZoomOut, u"view_zoom_out", QT_TRANSLATE_NOOP("OrvoStandardActions", "Zoom &Out"), nullptr, u"zoom-out"},
    {Zoom, OrvoStandardShortcut::Zoom, u"view_zoom", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Zoom…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Select zoom level"), u"zoom"},
    {Redisplay, OrvoStandardShortcut::Reload, u"view_redisplay", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Refresh"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Refresh document"), u"view-refresh"},
    {Up, OrvoStandardShortcut::Up, u"go_up", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Up"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go up"), u"go-up"},
    {Back, OrvoStandardShortcut::Back, u"go_back", nullptr, nullptr, u"go-previous"},
    {Forward, OrvoStandardShortcut::Forward, u"go_forward", nullptr, nullptr, u"go-next"},
    {Home, OrvoStandardShortcut::Home, u"go_home", nullptr, nullptr, u"go-home"},
    {Prior, OrvoStandardShortcut::Prior, u"go_previous", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Previous Page"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go to previous page"), u"go-previous-view-page"},
    {Next, OrvoStandardShortcut::Next, u"go_next", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Next Page"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go to next page"), u"go-next-view-page"},
    {Goto, OrvoStandardShortcut::Goto, u"go_goto", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Go To…"), nullptr, u""},
    {GotoPage, OrvoStandardShortcut::GotoPage, u"go_goto_page", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Go to Page…"), nullptr, u"go-jump"},
    {GotoLine, OrvoStandardShortcut::GotoLine, u"go_goto_line", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Go to Line…"), nullptr, u""},
    {FirstPage, OrvoStandardShortcut::Begin, u"go_first", QT_TRANSLATE_NOOP("OrvoStandardActions", "&First Page"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go to first page"), u"go-first-view-page"},
    {LastPage, OrvoStandardShortcut::End, u"go_last", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Last Page"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go to last page"), u"go-last-view-page"},
    {DocumentBack, OrvoStandardShortcut::DocumentBack, u"go_document_back", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Back"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go back in document"), u"go-previous"},
    {DocumentForward, OrvoStandardShortcut::DocumentForward, u"go_document_forward", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Forward"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Go forward in document"), u"go-next"},
    {AddBookmark, OrvoStandardShortcut::AddBookmark, u"bookmark_add", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Add Bookmark"), nullptr, u"bookmark-new"},
    {EditBookmarks, OrvoStandardShortcut::EditBookmarks, u"bookmark_edit", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Edit Bookmarks…"), nullptr, u"bookmarks-organize"},
    {Spelling, OrvoStandardShortcut::Spelling, u"tools_spelling", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Spelling…"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Check spelling in document"), u"tools-check-spelling"},
    {ShowMenubar, OrvoStandardShortcut::ShowMenubar, u"options_show_menubar", QT_TRANSLATE_NOOP("OrvoStandardActions", "Show &Menubar"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Show or hide menubar"), u"show-menu"},
    {ShowToolbar, OrvoStandardShortcut::ShowToolbar, u"options_show_toolbar", QT_TRANSLATE_NOOP("OrvoStandardActions", "Show &Toolbar"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Show or hide toolbar"), u""},
    {ShowStatusbar, OrvoStandardShortcut::ShowStatusbar, u"options_show_statusbar", QT_TRANSLATE_NOOP("OrvoStandardActions", "Show St&atusbar"), QT_TRANSLATE_NOOP("OrvoStandardActions", "Show or hide statusbar"), u""},
    {FullScreen, OrvoStandardShortcut::FullScreen, u"fullscreen", QT_TRANSLATE_NOOP("OrvoStandardActions", "F&ull Screen Mode"), nullptr, u"view-fullscreen"},
    {KeyBindings, OrvoStandardShortcut::KeyBindings, u"options_configure_keybinding", QT_TRANSLATE_NOOP("OrvoStandardActions", "Configure Keyboard S&hortcuts…"), nullptr, u"configure-shortcuts"},
    {Preferences, OrvoStandardShortcut::Preferences, u"options_configure", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Configure %1…"), nullptr, u"configure"},
    {ConfigureToolbars, OrvoStandardShortcut::ConfigureToolbars, u"options_configure_toolbars", QT_TRANSLATE_NOOP("OrvoStandardActions", "Configure Tool&bars…"), nullptr, u"configure-toolbars"},
    {ConfigureNotifications, OrvoStandardShortcut::ConfigureNotifications, u"options_configure_notifications", QT_TRANSLATE_NOOP("OrvoStandardActions", "Configure &Notifications…"), nullptr, u"preferences-desktop-notification"},
    {HelpContents, OrvoStandardShortcut::Help, u"help_contents", QT_TRANSLATE_NOOP("OrvoStandardActions", "%1 &Handbook"), nullptr, u"help-contents"},
    {WhatsThis, OrvoStandardShortcut::WhatsThis, u"help_whats_this", QT_TRANSLATE_NOOP("OrvoStandardActions", "What's &This?"), nullptr, u"help-contextual"},
    {ReportBug, OrvoStandardShortcut::ReportBug, u"help_report_bug", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Report Bug…"), nullptr, u"tools-report-bug"},
    {SwitchApplicationLanguage, OrvoStandardShortcut::SwitchApplicationLanguage, u"switch_application_language", QT_TRANSLATE_NOOP("OrvoStandardActions", "Configure &Language…"), nullptr, u"preferences-desktop-locale"},
    {AboutApp, OrvoStandardShortcut::NoShortcut, u"help_about_app", QT_TRANSLATE_NOOP("OrvoStandardActions", "&About %1"), nullptr, u""},
    {AboutORVO, OrvoStandardShortcut::NoShortcut, u"help_about_orvo", QT_TRANSLATE_NOOP("OrvoStandardActions", "About &ORVO"), nullptr, u"orvo"},
    {DeleteFile, OrvoStandardShortcut::DeleteFile, u"deletefile", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Delete"), nullptr, u"edit-delete"},
    {RenameFile, OrvoStandardShortcut::RenameFile, u"renamefile", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Rename…"), nullptr, u"edit-rename"},
    {MoveToTrash, OrvoStandardShortcut::MoveToTrash, u"movetotrash", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Move to Trash"), nullptr, u"trash-empty"},
    {Donate, OrvoStandardShortcut::Donate, u"help_donate", QT_TRANSLATE_NOOP("OrvoStandardActions", "&Donate"), nullptr, u"help-donate"},
    {HamburgerMenu, OrvoStandardShortcut::OpenMainMenu, u"hamburger_menu", QT_TRANSLATE_NOOP("OrvoStandardActions", "Open &Menu"), nullptr, u"application-menu"},
};
// clang-format on

const StandardActionEntry *entryFor(StandardAction id)
{
    // The table is in menu order, so it can't be searched by value or indexed with id; a linear
    // scan keeps the two orders independent. The pointer returned refers to the constant table and
    // stays valid for the whole run.
    for (const StandardActionEntry &entry : g_actions) {
        if (entry.id == id) {
            return &entry;
        }
    }
    // Reached for ActionNone, which has no row, and for a number outside the enumeration. Callers
    // have to test for null before reading the row.
    return nullptr;
}

// Looks a source text up at run time. The context given here has to be the same as the one in the
// QT_TRANSLATE_NOOP marks of the table, since those marks only make the texts known to the
// translation tools. Without a matching translation the source text itself comes back.
QString translated(const char *sourceText, const char *disambiguation = nullptr)
{
    return QCoreApplication::translate("OrvoStandardActions", sourceText, disambiguation);
}

// Asked anew for each label that is built, and the result is copied into the action's text. An
// application therefore has to set its names before it creates these actions; a later change
// doesn't reach existing labels.
QString applicationNameForLabels()
{
    const QString displayName = QGuiApplication::applicationDisplayName();
    return displayName.isEmpty() ? QCoreApplication::applicationName() : displayName;
}

// Read while an action is being built. An icon chosen for one direction isn't chosen again if the
// layout direction changes afterwards.
bool isRightToLeft()
{
    return QGuiApplication::layoutDirection() == Qt::RightToLeft;
}

// "&Back", "&Forward" and "&Home" share their source texts with other actions, so they
// carry a disambiguation of their own.
QString labelOf(const StandardActionEntry &entry)
{
    // Decides by identifier, not by looking at the text. A new row with a null label, or with "%1"
    // in it, needs a case here: the default branch would give an empty label for the first and
    // show the "%1" literally for the second.
    switch (entry.id) {
    case Preferences:
    case HelpContents:
    case AboutApp:
        // The name goes in after translation, so the catalogue is searched for the constant text
        // and a translator may move "%1" within the sentence. With the application name "Editor",
        // "&Configure %1…" becomes "&Configure Editor…" and "%1 &Handbook" becomes "Editor
        // &Handbook".
        return translated(entry.label).replace(QLatin1String("%1"), applicationNameForLabels());
    case Back:
        // The text stands here as a literal, next to its disambiguation, so that the translation
        // tools can extract both together. The row of DocumentBack has the same source text
        // without a disambiguation, which makes it a separate entry that can be translated
        // differently.
        return QCoreApplication::translate("OrvoStandardActions", "&Back", "go back");
    case Forward:
        return QCoreApplication::translate("OrvoStandardActions", "&Forward", "go forward");
    case Home:
        return QCoreApplication::translate("OrvoStandardActions", "&Home", "home page");
    default:
        return translated(entry.label);
    }
}

// Arrows point the way the text runs; pages and history go the other way round in a
// right-to-left layout.
QString rightToLeftIconName(StandardAction id)
{
    // Pairs an action with the full name of its replacement icon. The icon is swapped for another
    // from the theme; no image is flipped.
    struct Mirrored {
        StandardAction id;
        const char *iconName;
    };
    // Holds just the actions whose icon changes with the direction, and each takes the name its
    // counterpart has in the main table: Back gets "go-next", which is Forward's normal icon, and
    // FirstPage gets "go-last-view-page". A new action with a directional icon needs a line here
    // as well as its row.
    static constexpr Mirrored mirrored[] = {
        {Back, "go-next"},
        {Forward, "go-previous"},
        {Prior, "go-next-view-page"},
        {Next, "go-previous-view-page"},
        {FirstPage, "go-last-view-page"},
        {LastPage, "go-first-view-page"},
        {DocumentBack, "go-next"},
        {DocumentForward, "go-previous"},
    };
    for (const Mirrored &entry : mirrored) {
        if (entry.id == id) {
            return QLatin1String(entry.iconName);
        }
    }
    // An empty result means there is no mirrored form, and iconNameOf() then carries on with its
    // other rules.
    return QString();
}

// Tries the sources in order: the mirrored name in a right-to-left layout, then the currency name
// for Donate, then the row. Donate isn't among the mirrored actions, so it gets its currency icon
// in both directions.
QString iconNameOf(const StandardActionEntry &entry)
{
    if (isRightToLeft()) {
        const QString mirrored = rightToLeftIconName(entry.id);
        if (!mirrored.isEmpty()) {
            return mirrored;
        }
    }
    if (entry.id == Donate) {
        // The icon shows the user's currency where the theme has one ("help-donate-eur").
        const QString currency = QLocale().currencySymbol(QLocale::CurrencyIsoCode).toLower();
        // A locale without a currency code, such as the C locale, skips this and uses the plain
        // name from the row. Otherwise the name would end in a bare dash.
        if (!currency.isEmpty()) {
            // The ISO code is upper case and was lowered above, so "EUR" gives "help-donate-eur".
            // Qt's theme lookup shortens a name at its dashes when it finds no icon, which leads
            // back to "help-donate" in a theme without that currency.
            return QStringLiteral("help-donate-%1").arg(currency);
        }
    }
    return QString::fromUtf16(entry.iconName);
}

// The role tells Qt which entries to move into the application menu on macOS.
QAction::MenuRole menuRoleOf(StandardAction id)
{
    switch (id) {
    case Quit:
        return QAction::QuitRole;
    case AboutApp:
        return QAction::AboutRole;
    case Preferences:
        return QAction::PreferencesRole;
    default:
        // NoRole is set on purpose of the result, since a new QAction starts with
        // TextHeuristicRole, which guesses from the label. With that role, a text beginning with
        // "Configure", as for the toolbars or the keyboard shortcuts, could be taken for the
        // preferences entry.
        return QAction::NoRole;
    }
}

// Sets the active keys and the recorded defaults from one list, so both agree after each call.
// setShortcuts() replaces the whole list, including keys that were put on the action by other
// means. Readers of the property have to take it out as QList<QKeySequence>, the type stored here.
void applyShortcuts(QAction *action, const QList<QKeySequence> &keys)
{
    action->setShortcuts(keys);
    action->setProperty("defaultShortcuts", QVariant::fromValue(keys));
}

// Takes the keys of the standard shortcut id now and whenever they change anywhere.
void followShortcut(QAction *action, OrvoStandardShortcut::StandardShortcut id)
{
    const QList<QKeySequence> &keys = OrvoStandardShortcut::shortcut(id);
    // With no keys at the start, the action is left untouched and doesn't get the
    // "defaultShortcuts" property at all.
    if (!keys.isEmpty()) {
        applyShortcuts(action, keys);
    }
    // An action without a standard shortcut has nothing to follow, so it gets no connection to the
    // watcher.
    if (id == OrvoStandardShortcut::NoShortcut) {
        return;
    }
    // The action is also the context object of the connection. Qt drops the connection when the
    // action is destroyed, so the pointer captured by the lambda is not used after that.
    QObject::connect(OrvoStandardShortcut::shortcutWatcher(),
                     &OrvoStandardShortcut::StandardShortcutWatcher::shortcutChanged,
                     action,
                     [action, id](OrvoStandardShortcut::StandardShortcut changed, const QList<QKeySequence> &newKeys) {
                         // The watcher has one signal for all standard shortcuts, so each action
                         // picks out its own. Unlike the first assignment, an empty list is
                         // applied here too: it removes the keys and leaves the property holding
                         // an empty list.
                         if (changed == id) {
                             applyShortcuts(action, newKeys);
                         }
                     });
}

// Fills in a fresh action from its row. It has to finish before offerToCollection() runs, because
// that reads the object name set at the end.
void build(QAction *action, const StandardActionEntry &entry)
{
    const QString iconName = iconNameOf(entry);
    action->setText(labelOf(entry));
    action->setMenuRole(menuRoleOf(entry.id));
    if (entry.toolTip) {
        const QString toolTip = translated(entry.toolTip);
        // An empty translation is treated like a missing tool tip, so the one QAction derives from
        // the label stays in use.
        if (!toolTip.isEmpty()) {
            action->setToolTip(toolTip);
        }
    }
    // Without a name there is nothing to look up in the theme, and the action gets a null icon.
    action->setIcon(iconName.isEmpty() ? QIcon() : QIcon::fromTheme(iconName));
    followShortcut(action, entry.shortcut);
    action->setObjectName(QString::fromUtf16(entry.name));
}

// An action collection lives in another library; it is reached by class and method
// name only, so this library needs no link to it.
void offerToCollection(QObject *parent, QAction *action)
{
    // inherits() compares class names along the whole inheritance chain, so a subclass of the
    // collection is accepted too. A null parent or one of another class is simply passed over.
    if (parent && parent->inherits("OrvoActionCollection")) {
        // The method is found by its name and the argument types spelled here, so a renamed method
        // or a changed parameter type shows up at run time, not when compiling. The return value
        // of the call isn't looked at. A bare action is offered with an empty name.
        QMetaObject::invokeMethod(parent, "addAction", Qt::AutoConnection, Q_ARG(QString, action->objectName()), Q_ARG(QAction *, action));
    }
}
}

// The common path of both forms of create(). The action is offered before it is returned, so a
// collection receives it with its text and keys in place but before create() has connected its
// triggered signal.
QAction *_orvogui_createInternal(StandardAction id, QObject *parent)
{
    QAction *action = new QAction(parent);
    // An identifier without a row skips build() and nothing else, so the result is never null and
    // callers can connect it without a check.
    if (const StandardActionEntry *entry = entryFor(id)) {
        build(action, *entry);
    }
    offerToCollection(parent, action);
    return action;
}

// Reads the same field that build() uses for the object name, so the two agree and a caller can
// find an action in a collection without creating one first.
QString name(StandardAction id)
{
    const StandardActionEntry *entry = entryFor(id);
    return entry ? QString::fromUtf16(entry->name) : QString();
}

// Returns NoShortcut both for a row that has none and for an unknown identifier; the result alone
// doesn't tell these cases apart.
OrvoStandardShortcut::StandardShortcut shortcutForActionId(StandardAction id)
{
    const StandardActionEntry *entry = entryFor(id);
    return entry ? entry->shortcut : OrvoStandardShortcut::NoShortcut;
}

// Builds a new list from the table on each call, so a row added to the table appears here by
// itself, at its place in the menu order.
QList<StandardAction> actionIds()
{
    QList<StandardAction> ids;
    ids.reserve(std::size(g_actions));
    for (const StandardActionEntry &entry : g_actions) {
        ids.append(entry.id);
    }
    return ids;
}

// The form for slots given as SLOT() strings. The signal has to be named with SIGNAL() to match,
// and Qt checks such a pair at run time. The action is returned whether or not a connection was
// made.
QAction *create(StandardAction id, const QObject *receiver, const char *slot, QObject *parent)
{
    QAction *action = _orvogui_createInternal(id, parent);
    if (receiver && slot) {
        // A slot taking the checked state gets it; one taking nothing is connected too.
        QObject::connect(action, SIGNAL(triggered(bool)), receiver, slot);
    }
    return action;
}

// Defines the functions that the header only declares. The header has a macro of the same name for
// its declarations and undefines it at its end, which frees the name for this second meaning. The
// template forms are complete in the header and need nothing here.
#define ORVO_STANDARD_ACTION_CREATOR(function, id)                                                                                                   \
    QAction *function(const QObject *receiver, const char *slot, QObject *parent)                                                                    \
    {                                                                                                                                                \
        return create(id, receiver, slot, parent);                                                                                                   \
    }

// Expands to one function per entry of the list: X(goTo, Goto) gives goTo(), which calls
// create(Goto, …). The list and the table are separate, so an entry whose action has no row still
// compiles, and its creator returns a bare action. The expansion has to stay inside the namespace,
// where short names such as open() and close() don't collide with the system functions.
ORVO_STANDARD_ACTION_CREATORS(ORVO_STANDARD_ACTION_CREATOR)

#undef ORVO_STANDARD_ACTION_CREATOR
}
