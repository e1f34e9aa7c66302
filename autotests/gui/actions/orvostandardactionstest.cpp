// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The standard actions: every row of the catalogue as a created action (name, label,
// tool tip, icon, shortcut, menu role), the specially built labels and icons, the
// offer to an action collection, and the creators that connect an action.

#include "messagecapture.h"
#include "orvoconfigtesthelpers.h"
#include "recordingtranslator.h"
#include "testhome.h"

#include "orvostandardactions.h"
#include "orvostandardshortcut.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace OrvoStandardActions;
using namespace OrvoTestHelpers;

namespace
{
// Takes the place of %1 in labels, so the expected text for AboutApp is "&About Orvo Test".
// applicationNameInLabels clears it for a moment and puts it back.
const QString displayName = u"Orvo Test"_s;
// Used both as the directory name under the search path and as the name passed to setThemeName;
// the two must agree for the theme to be found.
const QString themeName = u"orvotest"_s;

// The labels the catalogue leaves out, with the disambiguation each is looked up with.
struct SpecialLabel {
    StandardAction id;
    const char16_t *text;
    const char16_t *disambiguation;
};
// The rows for these three in catalogue_data have an empty label. labelSource fills it in from
// here.
constexpr SpecialLabel specialLabels[] = {
    {Back, u"&Back", u"go back"},
    {Forward, u"&Forward", u"go forward"},
    {Home, u"&Home", u"home page"},
};

// Gives the source text and the disambiguation a label is looked up with. Home gives "&Home" and
// "home page" whatever label is passed in; Quit gives its own "&Quit" and an empty disambiguation.
std::pair<QString, QString> labelSource(StandardAction id, const QString &label)
{
    for (const SpecialLabel &special : specialLabels) {
        if (special.id == id) {
            return {QString::fromUtf16(special.text), QString::fromUtf16(special.disambiguation)};
        }
    }
    return {label, QString()};
}

// The tool tip QAction derives from a text when none is set.
QString derivedToolTip(const QString &text)
{
    // The probe has no tool tip of its own, so toolTip() falls back to the text with the mnemonic
    // marker removed: "C&lear" gives "Clear". Asking a real QAction keeps Qt's rule from being
    // copied here.
    QAction probe;
    probe.setText(text);
    return probe.toolTip();
}

// An icon theme holding every icon the catalogue names, so that an icon made from a
// theme name keeps that name.
void installIconTheme(const QString &root)
{
    const QString dir = root + u'/' + themeName;
    // The directory entry must match the path created on the next line, or the icons are not
    // found. A failed check returns from this helper and is recorded against initTestCase, so
    // QtTest does not go on to the test functions.
    QVERIFY(writeFile(dir + "/index.theme"_L1, "[Icon Theme]\nName=orvotest\nDirectories=16x16/actions\n\n[16x16/actions]\nSize=16\nType=Fixed\n"));
    QVERIFY(QDir().mkpath(dir + "/16x16/actions"_L1));
    // One image serves for all the names, since the tests compare icon names and not pixels.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    // clang-format off
    const char *const names[] = {
        "application-exit", "application-menu", "bookmark-new", "bookmarks-organize", "configure",
        "configure-shortcuts", "configure-toolbars", "document-close", "document-new", "document-open",
        "document-open-recent", "document-print", "document-print-preview", "document-revert",
        "document-save", "document-save-as", "edit-clear", "edit-copy", "edit-cut", "edit-delete",
        "edit-find", "edit-find-replace", "edit-paste", "edit-redo", "edit-rename", "edit-select-all",
        "edit-select-none", "edit-undo", "go-down-search", "go-first-view-page", "go-home", "go-jump",
        "go-last-view-page", "go-next", "go-next-view-page", "go-previous", "go-previous-view-page", "go-up",
        "go-up-search", "help-contents", "help-contextual", "help-donate", "help-donate-eur",
        "help-donate-usd", "mail-send", "orvo", "preferences-desktop-locale",
        "preferences-desktop-notification", "show-menu", "tools-check-spelling", "tools-report-bug",
        "trash-empty", "view-fullscreen", "view-refresh", "zoom", "zoom-fit-height", "zoom-fit-page",
        "zoom-fit-width", "zoom-in", "zoom-original", "zoom-out",
    };
    // clang-format on
    for (const char *name : names) {
        // A catalogue row that gets a new icon name needs that name in the list above, otherwise
        // its name comparison has no themed icon to work with.
        QVERIFY(image.save(dir + "/16x16/actions/"_L1 + QLatin1String(name) + ".png"_L1));
    }
    // The path is the parent of the theme directory. Setting the list replaces the default paths,
    // so the system's own theme directories are not searched.
    QIcon::setThemeSearchPaths({root});
    QIcon::setThemeName(themeName);
}
}

// Stands for the action collection of another library: found by class name only.
class OrvoActionCollection : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Q_INVOKABLE puts the method into the meta-object, where code that does not know this type
    // can call it by name. The parameter types are part of the signature such a call is matched
    // against.
    Q_INVOKABLE QAction *addAction(const QString &name, QAction *action)
    {
        // Records the offer and leaves ownership alone; the action belongs to its QObject parent.
        m_added.append({name, action});
        return action;
    }

    // Holds the offers in the order they came. The pointers are not owned, so they are valid only
    // as long as the actions live.
    QList<std::pair<QString, QAction *>> m_added;
};

// Its own class name differs from OrvoActionCollection, so it is recognised only if the base
// classes are considered as well.
class DerivedActionCollection : public OrvoActionCollection
{
    Q_OBJECT
public:
    using OrvoActionCollection::OrvoActionCollection;
};

// Has the method but not the class name.
class OtherCollection : public QObject
{
    Q_OBJECT
public:
    // Invokable like the real one, so the class name is the thing that keeps it from being called.
    Q_INVOKABLE void addAction(const QString &name, QAction *action)
    {
        Q_UNUSED(name)
        Q_UNUSED(action)
        ++m_calls;
    }
    // Must stay 0 in notOfferedToOtherParents.
    int m_calls = 0;
};

// Counts or records what arrives from an action. It has to be a QObject with slots, since it is
// reached by slot name, by member pointer and as the context of a lambda.
class Receiver : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void onTriggered()
    {
        ++m_plain;
    }
    // Takes the checked state that QAction::triggered(bool) carries, while onTriggered drops it.
    // The separate name keeps &Receiver::onTriggered free of overloads.
    void onTriggeredChecked(bool checked)
    {
        m_checked.append(checked);
    }

public:
    int m_plain = 0;
    // Keeps the values and not just a count, so a test can tell which state each trigger
    // delivered.
    QList<bool> m_checked;
};

class OrvoStandardActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest calls the _data slot first and then runs the slot with the matching name once for
    // each row, so the two names must stay in step.
    void catalogue_data();
    void catalogue();
    void catalogueTranslated_data();
    void catalogueTranslated();
    void applicationNameInLabels();
    void rightToLeftIcons_data();
    void rightToLeftIcons();
    void donateIconFollowsCurrency_data();
    void donateIconFollowsCurrency();
    void unknownIdGivesBareAction();
    void lookups();
    void offeredToActionCollection();
    void notOfferedToOtherParents();
    void creatorsBuildTheirAction();
    void creatorsConnectTheReceiver();

private:
    // Made once in initTestCase and kept for the whole run, because the icon theme's files lie
    // below its root.
    std::unique_ptr<OrvoTestHome> m_home;
    // Parent for actions in tests that need no collection. Its class name is plain QObject, so
    // nothing is offered to it.
    QObject m_parent;
};

void OrvoStandardActionsTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // The icons have to be on disk and the theme chosen before the first action is created, since
    // the tests read the icon's name from the action.
    installIconTheme(m_home->root() + "/icons"_L1);
    QGuiApplication::setApplicationDisplayName(displayName);
}

void OrvoStandardActionsTest::init()
{
    // rightToLeftIcons and donateIconFollowsCurrency change these two application-wide settings
    // and do not put them back. Setting them here gives each row the same start.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // The C locale has no currency, which is why the Donate row of the catalogue expects the plain
    // "help-donate" icon.
    QLocale::setDefault(QLocale::c());
}

void OrvoStandardActionsTest::cleanup()
{
    qDeleteAll(m_parent.children());
}

// Empty cells have a meaning: an empty label stands for one of the special labels, an empty tool
// tip for the one QAction derives from the text, and an empty icon name for a null icon. The enum
// values travel as int and are cast back in the tests.
void OrvoStandardActionsTest::catalogue_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    // The untranslated source text, with %1 where the application's name goes. The tests replace
    // it before comparing.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("iconName");
    // The standard shortcut the action takes its keys from, not the keys themselves. NoShortcut
    // means an empty key list and no "defaultShortcuts" property.
    QTest::addColumn<int>("shortcut");
    // A fresh QAction has TextHeuristicRole, so a row with NoRole also checks that the role was
    // set, which stops Qt from guessing one from the label.
    QTest::addColumn<int>("menuRole");

    // clang-format off
    QTest::newRow("New") << int(New) << u"file_new"_s << u"&New"_s << u"Create new document"_s << u"document-new"_s << int(OrvoStandardShortcut::New) << int(QAction::NoRole);
    // The ellipsis in the labels is the single character U+2026, not three full stops, and the
    // comparison is exact.
    QTest::newRow("Open") << int(Open) << u"file_open"_s << u"&Open…"_s << u"Open an existing document"_s << u"document-open"_s << int(OrvoStandardShortcut::Open) << int(QAction::NoRole);
    // Has an icon and its own tool tip but no shortcut, so the branch without "defaultShortcuts"
    // is taken.
    QTest::newRow("OpenRecent") << int(OpenRecent) << u"file_open_recent"_s << u"Open &Recent"_s << u"Open a document which was recently opened"_s << u"document-open-recent"_s << int(OrvoStandardShortcut::NoShortcut) << int(QAction::NoRole);
    QTest::newRow("Save") << int(Save) << u"file_save"_s << u"&Save"_s << u"Save document"_s << u"document-save"_s << int(OrvoStandardShortcut::Save) << int(QAction::NoRole);
    QTest::newRow("SaveAs") << int(SaveAs) << u"file_save_as"_s << u"Save &As…"_s << u"Save document under a new name"_s << u"document-save-as"_s << int(OrvoStandardShortcut::SaveAs) << int(QAction::NoRole);
    QTest::newRow("Revert") << int(Revert) << u"file_revert"_s << u"Re&vert"_s << u"Revert unsaved changes made to document"_s << u"document-revert"_s << int(OrvoStandardShortcut::Revert) << int(QAction::NoRole);
    QTest::newRow("Close") << int(Close) << u"file_close"_s << u"&Close"_s << u"Close document"_s << u"document-close"_s << int(OrvoStandardShortcut::Close) << int(QAction::NoRole);
    QTest::newRow("Print") << int(Print) << u"file_print"_s << u"&Print…"_s << u"Print document"_s << u"document-print"_s << int(OrvoStandardShortcut::Print) << int(QAction::NoRole);
    QTest::newRow("PrintPreview") << int(PrintPreview) << u"file_print_preview"_s << u"Print Previe&w"_s << u"Show a print preview of document"_s << u"document-print-preview"_s << int(OrvoStandardShortcut::PrintPreview) << int(QAction::NoRole);
    QTest::newRow("Mail") << int(Mail) << u"file_mail"_s << u"&Mail…"_s << u"Send document by mail"_s << u"mail-send"_s << int(OrvoStandardShortcut::Mail) << int(QAction::NoRole);
    // One of three rows with a role other than NoRole; the other two are Preferences and AboutApp.
    QTest::newRow("Quit") << int(Quit) << u"file_quit"_s << u"&Quit"_s << u"Quit application"_s << u"application-exit"_s << int(OrvoStandardShortcut::Quit) << int(QAction::QuitRole);
    QTest::newRow("Undo") << int(Undo) << u"edit_undo"_s << u"&Undo"_s << u"Undo last action"_s << u"edit-undo"_s << int(OrvoStandardShortcut::Undo) << int(QAction::NoRole);
    QTest::newRow("Redo") << int(Redo) << u"edit_redo"_s << u"Re&do"_s << u"Redo last undone action"_s << u"edit-redo"_s << int(OrvoStandardShortcut::Redo) << int(QAction::NoRole);
    QTest::newRow("Cut") << int(Cut) << u"edit_cut"_s << u"Cu&t"_s << u"Cut selection to clipboard"_s << u"edit-cut"_s << int(OrvoStandardShortcut::Cut) << int(QAction::NoRole);
    QTest::newRow("Copy") << int(Copy) << u"edit_copy"_s << u"&Copy"_s << u"Copy selection to clipboard"_s << u"edit-copy"_s << int(OrvoStandardShortcut::Copy) << int(QAction::NoRole);
    QTest::newRow("Paste") << int(Paste) << u"edit_paste"_s << u"&Paste"_s << u"Paste clipboard content"_s << u"edit-paste"_s << int(OrvoStandardShortcut::Paste) << int(QAction::NoRole);
    // First row without a tool tip: the expected one is "Clear", derived from the label.
    QTest::newRow("Clear") << int(Clear) << u"edit_clear"_s << u"C&lear"_s << QString() << u"edit-clear"_s << int(OrvoStandardShortcut::Clear) << int(QAction::NoRole);
    QTest::newRow("SelectAll") << int(SelectAll) << u"edit_select_all"_s << u"Select &All"_s << QString() << u"edit-select-all"_s << int(OrvoStandardShortcut::SelectAll) << int(QAction::NoRole);
    QTest::newRow("Deselect") << int(Deselect) << u"edit_deselect"_s << u"Dese&lect"_s << QString() << u"edit-select-none"_s << int(OrvoStandardShortcut::Deselect) << int(QAction::NoRole);
    QTest::newRow("Find") << int(Find) << u"edit_find"_s << u"&Find…"_s << QString() << u"edit-find"_s << int(OrvoStandardShortcut::Find) << int(QAction::NoRole);
    QTest::newRow("FindNext") << int(FindNext) << u"edit_find_next"_s << u"Find &Next"_s << QString() << u"go-down-search"_s << int(OrvoStandardShortcut::FindNext) << int(QAction::NoRole);
    QTest::newRow("FindPrev") << int(FindPrev) << u"edit_find_prev"_s << u"Find Pre&vious"_s << QString() << u"go-up-search"_s << int(OrvoStandardShortcut::FindPrev) << int(QAction::NoRole);
    QTest::newRow("Replace") << int(Replace) << u"edit_replace"_s << u"&Replace…"_s << QString() << u"edit-find-replace"_s << int(OrvoStandardShortcut::Replace) << int(QAction::NoRole);
    QTest::newRow("ActualSize") << int(ActualSize) << u"view_actual_size"_s << u"Zoom to &Actual Size"_s << u"View document at its actual size"_s << u"zoom-original"_s << int(OrvoStandardShortcut::ActualSize) << int(QAction::NoRole);
    QTest::newRow("FitToPage") << int(FitToPage) << u"view_fit_to_page"_s << u"&Fit to Page"_s << u"Zoom to fit page in window"_s << u"zoom-fit-page"_s << int(OrvoStandardShortcut::FitToPage) << int(QAction::NoRole);
    QTest::newRow("FitToWidth") << int(FitToWidth) << u"view_fit_to_width"_s << u"Fit to Page &Width"_s << u"Zoom to fit page width in window"_s << u"zoom-fit-width"_s << int(OrvoStandardShortcut::FitToWidth) << int(QAction::NoRole);
    QTest::newRow("FitToHeight") << int(FitToHeight) << u"view_fit_to_height"_s << u"Fit to Page &Height"_s << u"Zoom to fit page height in window"_s << u"zoom-fit-height"_s << int(OrvoStandardShortcut::FitToHeight) << int(QAction::NoRole);
    QTest::newRow("ZoomIn") << int(ZoomIn) << u"view_zoom_in"_s << u"Zoom &In"_s << QString() << u"zoom-in"_s << int(OrvoStandardShortcut::ZoomIn) << int(QAction::NoRole);
    QTest::newRow("ZoomOut") << int(ZoomOut) << u"view_zoom_out"_s << u"Zoom &Out"_s << QString() << u"zoom-out"_s << int(OrvoStandardShortcut::ZoomOut) << int(QAction::NoRole);
    QTest::newRow("Zoom") << int(Zoom) << u"view_zoom"_s << u"&Zoom…"_s << u"Select zoom level"_s << u"zoom"_s << int(OrvoStandardShortcut::Zoom) << int(QAction::NoRole);
    // The shortcut is called Reload, not Redisplay. A few rows pair an action with a shortcut of
    // another name, so the mapping cannot be worked out from the names.
    QTest::newRow("Redisplay") << int(Redisplay) << u"view_redisplay"_s << u"&Refresh"_s << u"Refresh document"_s << u"view-refresh"_s << int(OrvoStandardShortcut::Reload) << int(QAction::NoRole);
    QTest::newRow("Up") << int(Up) << u"go_up"_s << u"&Up"_s << u"Go up"_s << u"go-up"_s << int(OrvoStandardShortcut::Up) << int(QAction::NoRole);
    // The label is left empty on purpose: it is looked up with the disambiguation "go back", which
    // this table has no column for.
    QTest::newRow("Back") << int(Back) << u"go_back"_s << QString() << QString() << u"go-previous"_s << int(OrvoStandardShortcut::Back) << int(QAction::NoRole);
    QTest::newRow("Forward") << int(Forward) << u"go_forward"_s << QString() << QString() << u"go-next"_s << int(OrvoStandardShortcut::Forward) << int(QAction::NoRole);
    QTest::newRow("Home") << int(Home) << u"go_home"_s << QString() << QString() << u"go-home"_s << int(OrvoStandardShortcut::Home) << int(QAction::NoRole);
    QTest::newRow("Prior") << int(Prior) << u"go_previous"_s << u"&Previous Page"_s << u"Go to previous page"_s << u"go-previous-view-page"_s << int(OrvoStandardShortcut::Prior) << int(QAction::NoRole);
    QTest::newRow("Next") << int(Next) << u"go_next"_s << u"&Next Page"_s << u"Go to next page"_s << u"go-next-view-page"_s << int(OrvoStandardShortcut::Next) << int(QAction::NoRole);
    // Has a shortcut but no icon, so the created action must have a null icon and not just an
    // unnamed one.
    QTest::newRow("Goto") << int(Goto) << u"go_goto"_s << u"&Go To…"_s << QString() << QString() << int(OrvoStandardShortcut::Goto) << int(QAction::NoRole);
    QTest::newRow("GotoPage") << int(GotoPage) << u"go_goto_page"_s << u"&Go to Page…"_s << QString() << u"go-jump"_s << int(OrvoStandardShortcut::GotoPage) << int(QAction::NoRole);
    QTest::newRow("GotoLine") << int(GotoLine) << u"go_goto_line"_s << u"&Go to Line…"_s << QString() << QString() << int(OrvoStandardShortcut::GotoLine) << int(QAction::NoRole);
    // Paired with the shortcut Begin, as LastPage below is with End.
    QTest::newRow("FirstPage") << int(FirstPage) << u"go_first"_s << u"&First Page"_s << u"Go to first page"_s << u"go-first-view-page"_s << int(OrvoStandardShortcut::Begin) << int(QAction::NoRole);
    QTest::newRow("LastPage") << int(LastPage) << u"go_last"_s << u"&Last Page"_s << u"Go to last page"_s << u"go-last-view-page"_s << int(OrvoStandardShortcut::End) << int(QAction::NoRole);
    // Shares the icon and the label text with Back, but its label is looked up without a
    // disambiguation, so it is an ordinary row.
    QTest::newRow("DocumentBack") << int(DocumentBack) << u"go_document_back"_s << u"&Back"_s << u"Go back in document"_s << u"go-previous"_s << int(OrvoStandardShortcut::DocumentBack) << int(QAction::NoRole);
    QTest::newRow("DocumentForward") << int(DocumentForward) << u"go_document_forward"_s << u"&Forward"_s << u"Go forward in document"_s << u"go-next"_s << int(OrvoStandardShortcut::DocumentForward) << int(QAction::NoRole);
    QTest::newRow("AddBookmark") << int(AddBookmark) << u"bookmark_add"_s << u"&Add Bookmark"_s << QString() << u"bookmark-new"_s << int(OrvoStandardShortcut::AddBookmark) << int(QAction::NoRole);
    QTest::newRow("EditBookmarks") << int(EditBookmarks) << u"bookmark_edit"_s << u"&Edit Bookmarks…"_s << QString() << u"bookmarks-organize"_s << int(OrvoStandardShortcut::EditBookmarks) << int(QAction::NoRole);
    QTest::newRow("Spelling") << int(Spelling) << u"tools_spelling"_s << u"&Spelling…"_s << u"Check spelling in document"_s << u"tools-check-spelling"_s << int(OrvoStandardShortcut::Spelling) << int(QAction::NoRole);
    QTest::newRow("ShowMenubar") << int(ShowMenubar) << u"options_show_menubar"_s << u"Show &Menubar"_s << u"Show or hide menubar"_s << u"show-menu"_s << int(OrvoStandardShortcut::ShowMenubar) << int(QAction::NoRole);
    QTest::newRow("ShowToolbar") << int(ShowToolbar) << u"options_show_toolbar"_s << u"Show &Toolbar"_s << u"Show or hide toolbar"_s << QString() << int(OrvoStandardShortcut::ShowToolbar) << int(QAction::NoRole);
    QTest::newRow("ShowStatusbar") << int(ShowStatusbar) << u"options_show_statusbar"_s << u"Show St&atusbar"_s << u"Show or hide statusbar"_s << QString() << int(OrvoStandardShortcut::ShowStatusbar) << int(QAction::NoRole);
    QTest::newRow("FullScreen") << int(FullScreen) << u"fullscreen"_s << u"F&ull Screen Mode"_s << QString() << u"view-fullscreen"_s << int(OrvoStandardShortcut::FullScreen) << int(QAction::NoRole);
    QTest::newRow("KeyBindings") << int(KeyBindings) << u"options_configure_keybinding"_s << u"Configure Keyboard S&hortcuts…"_s << QString() << u"configure-shortcuts"_s << int(OrvoStandardShortcut::KeyBindings) << int(QAction::NoRole);
    // With the display name in place the label becomes "&Configure Orvo Test…".
    QTest::newRow("Preferences") << int(Preferences) << u"options_configure"_s << u"&Configure %1…"_s << QString() << u"configure"_s << int(OrvoStandardShortcut::Preferences) << int(QAction::PreferencesRole);
    QTest::newRow("ConfigureToolbars") << int(ConfigureToolbars) << u"options_configure_toolbars"_s << u"Configure Tool&bars…"_s << QString() << u"configure-toolbars"_s << int(OrvoStandardShortcut::ConfigureToolbars) << int(QAction::NoRole);
    QTest::newRow("ConfigureNotifications") << int(ConfigureNotifications) << u"options_configure_notifications"_s << u"Configure &Notifications…"_s << QString() << u"preferences-desktop-notification"_s << int(OrvoStandardShortcut::ConfigureNotifications) << int(QAction::NoRole);
    QTest::newRow("HelpContents") << int(HelpContents) << u"help_contents"_s << u"%1 &Handbook"_s << QString() << u"help-contents"_s << int(OrvoStandardShortcut::Help) << int(QAction::NoRole);
    QTest::newRow("WhatsThis") << int(WhatsThis) << u"help_whats_this"_s << u"What's &This?"_s << QString() << u"help-contextual"_s << int(OrvoStandardShortcut::WhatsThis) << int(QAction::NoRole);
    QTest::newRow("ReportBug") << int(ReportBug) << u"help_report_bug"_s << u"&Report Bug…"_s << QString() << u"tools-report-bug"_s << int(OrvoStandardShortcut::ReportBug) << int(QAction::NoRole);
    QTest::newRow("SwitchApplicationLanguage") << int(SwitchApplicationLanguage) << u"switch_application_language"_s << u"Configure &Language…"_s << QString() << u"preferences-desktop-locale"_s << int(OrvoStandardShortcut::SwitchApplicationLanguage) << int(QAction::NoRole);
    // The only row with neither icon nor shortcut; applicationNameInLabels checks both again with
    // a different name.
    QTest::newRow("AboutApp") << int(AboutApp) << u"help_about_app"_s << u"&About %1"_s << QString() << QString() << int(OrvoStandardShortcut::NoShortcut) << int(QAction::AboutRole);
    // Unlike AboutApp this has an icon and NoRole, so the two are not told apart by label alone.
    QTest::newRow("AboutORVO") << int(AboutORVO) << u"help_about_orvo"_s << u"About &ORVO"_s << QString() << u"orvo"_s << int(OrvoStandardShortcut::NoShortcut) << int(QAction::NoRole);
    QTest::newRow("DeleteFile") << int(DeleteFile) << u"deletefile"_s << u"&Delete"_s << QString() << u"edit-delete"_s << int(OrvoStandardShortcut::DeleteFile) << int(QAction::NoRole);
    QTest::newRow("RenameFile") << int(RenameFile) << u"renamefile"_s << u"&Rename…"_s << QString() << u"edit-rename"_s << int(OrvoStandardShortcut::RenameFile) << int(QAction::NoRole);
    QTest::newRow("MoveToTrash") << int(MoveToTrash) << u"movetotrash"_s << u"&Move to Trash"_s << QString() << u"trash-empty"_s << int(OrvoStandardShortcut::MoveToTrash) << int(QAction::NoRole);
    // This icon holds for a locale without a currency. donateIconFollowsCurrency covers the
    // variants.
    QTest::newRow("Donate") << int(Donate) << u"help_donate"_s << u"&Donate"_s << QString() << u"help-donate"_s << int(OrvoStandardShortcut::Donate) << int(QAction::NoRole);
    QTest::newRow("HamburgerMenu") << int(HamburgerMenu) << u"hamburger_menu"_s << u"Open &Menu"_s << QString() << u"application-menu"_s << int(OrvoStandardShortcut::OpenMainMenu) << int(QAction::NoRole);
    // clang-format on
}

void OrvoStandardActionsTest::catalogue()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, toolTip);
    QFETCH(QString, iconName);
    QFETCH(int, shortcut);
    QFETCH(int, menuRole);

    // Set up before the action is created, so that the count at the end covers messages from the
    // creation and from the lookups.
    OrvoMessageCapture capture;
    QAction *action = _orvogui_createInternal(StandardAction(id), &m_parent);
    QCOMPARE(action->parent(), &m_parent);
    QCOMPARE(action->objectName(), name);
    // Does by hand what the creation must do: special labels are put in first and then %1 is
    // replaced, so "%1 &Handbook" becomes "Orvo Test &Handbook".
    const QString text = labelSource(StandardAction(id), label).first.replace("%1"_L1, displayName);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), toolTip.isEmpty() ? derivedToolTip(text) : toolTip);
    QCOMPARE(action->whatsThis(), QString());
    // Checked next to the name because an empty name alone would not show whether the icon is
    // null.
    QCOMPARE(action->icon().isNull(), iconName.isEmpty());
    QCOMPARE(action->icon().name(), iconName);
    QCOMPARE(int(action->menuRole()), menuRole);

    // The expected keys are taken from the shortcut lookup and not written out, so the test does
    // not depend on which keys are bound to a shortcut.
    const QList<QKeySequence> &keys = OrvoStandardShortcut::shortcut(OrvoStandardShortcut::StandardShortcut(shortcut));
    QCOMPARE(action->shortcuts(), keys);
    // An unset property gives an invalid QVariant. The property must be missing when there are no
    // keys, not present with an empty list.
    const QVariant defaults = action->property("defaultShortcuts");
    QCOMPARE(defaults.isValid(), !keys.isEmpty());
    if (defaults.isValid()) {
        QCOMPARE(defaults.value<QList<QKeySequence>>(), keys);
    }

    // The lookups by id must agree with what the created action carries.
    QCOMPARE(OrvoStandardActions::name(StandardAction(id)), name);
    QCOMPARE(int(shortcutForActionId(StandardAction(id))), shortcut);
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoStandardActionsTest::catalogueTranslated_data()
{
    // The same rows serve both tests. The translated one fetches just the id, label and tool tip
    // columns.
    catalogue_data();
}

// Labels and tool tips are looked up in the context "OrvoStandardActions"; the special
// labels with their disambiguation, and the application's name goes into the translation.
void OrvoStandardActionsTest::catalogueTranslated()
{
    QFETCH(int, id);
    QFETCH(QString, label);
    QFETCH(QString, toolTip);

    QAction *action = nullptr;
    {
        // Lives for the creation only. The action's texts are read after the block, so they must
        // have been translated when the action was made.
        const OrvoRecordingTranslator translator;
        action = _orvogui_createInternal(StandardAction(id), &m_parent);
    }

    const auto [source, disambiguation] = labelSource(StandardAction(id), label);
    // The expected form is context, source and disambiguation with bars between:
    // "OrvoStandardActions|&Back|go back" for Back and "OrvoStandardActions|&New|" for New. %1 is
    // replaced last, since the source text is looked up with the placeholder still in it.
    const QString text = QString(u"OrvoStandardActions|"_s + source + u'|' + disambiguation).replace("%1"_L1, displayName);
    QCOMPARE(action->text(), text);
    // A derived tool tip is not looked up by itself; it follows from the text that is already
    // translated. A tool tip from the catalogue has its own lookup, without disambiguation.
    QCOMPARE(action->toolTip(), toolTip.isEmpty() ? derivedToolTip(text) : u"OrvoStandardActions|"_s + toolTip + u'|');
}

void OrvoStandardActionsTest::applicationNameInLabels()
{
    // With an empty display name the labels must use the application name instead.
    QGuiApplication::setApplicationDisplayName(QString());
    const QString appName = QCoreApplication::applicationName();
    // With an empty name the comparisons below would accept a label that holds no name at all.
    QVERIFY(!appName.isEmpty());
    QAction *about = _orvogui_createInternal(AboutApp, &m_parent);
    QAction *handbook = _orvogui_createInternal(HelpContents, &m_parent);
    // Put back before the first comparison: a failing QCOMPARE leaves the function at once, and
    // later tests would then run without the display name. The labels were fixed at creation, so
    // this does not change them.
    QGuiApplication::setApplicationDisplayName(displayName);

    QCOMPARE(about->text(), u"&About "_s + appName);
    QCOMPARE(handbook->text(), appName + u" &Handbook"_s);
    QVERIFY(about->icon().isNull());
    QVERIFY(about->shortcuts().isEmpty());
    QVERIFY(!about->property("defaultShortcuts").isValid());
}

// Previous and next, first and last, and back and forward swap their icons. The remaining rows
// show that icons without such a direction, and actions without an icon, stay as they are.
void OrvoStandardActionsTest::rightToLeftIcons_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("iconName");

    // clang-format off
    QTest::newRow("Back")            << int(Back)            << u"go-next"_s;
    QTest::newRow("Forward")         << int(Forward)         << u"go-previous"_s;
    QTest::newRow("Prior")           << int(Prior)           << u"go-next-view-page"_s;
    QTest::newRow("Next")            << int(Next)            << u"go-previous-view-page"_s;
    // In the left-to-right catalogue this action has "go-first-view-page"; the pair trades places
    // with LastPage below.
    QTest::newRow("FirstPage")       << int(FirstPage)       << u"go-last-view-page"_s;
    QTest::newRow("LastPage")        << int(LastPage)        << u"go-first-view-page"_s;
    QTest::newRow("DocumentBack")    << int(DocumentBack)    << u"go-next"_s;
    QTest::newRow("DocumentForward") << int(DocumentForward) << u"go-previous"_s;
    // Mirroring must not give an icon to an action that has none.
    QTest::newRow("Goto")            << int(Goto)            << QString();
    QTest::newRow("GotoPage")        << int(GotoPage)        << u"go-jump"_s;
    QTest::newRow("GotoLine")        << int(GotoLine)        << QString();
    // Up, Home and Undo keep the icons they have in the catalogue, although Up and Home belong to
    // navigation too.
    QTest::newRow("Up")              << int(Up)              << u"go-up"_s;
    QTest::newRow("Home")            << int(Home)            << u"go-home"_s;
    QTest::newRow("Undo")            << int(Undo)            << u"edit-undo"_s;
    // clang-format on
}

void OrvoStandardActionsTest::rightToLeftIcons()
{
    QFETCH(int, id);
    QFETCH(QString, iconName);

    // Set before the action is created and not restored here; init returns it to left to right
    // before the next row.
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QAction *action = _orvogui_createInternal(StandardAction(id), &m_parent);
    QCOMPARE(action->icon().name(), iconName);
    QCOMPARE(action->icon().isNull(), iconName.isEmpty());
}

// The locale decides the currency: the euro in Germany and the dollar in the United States have
// icons of their own, and the C locale, which has no currency, gets the plain one.
void OrvoStandardActionsTest::donateIconFollowsCurrency_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("iconName");

    // clang-format off
    QTest::newRow("German in Germany") << QLocale(QLocale::German, QLocale::Germany) << u"help-donate-eur"_s;
    QTest::newRow("English in the US") << QLocale(QLocale::English, QLocale::UnitedStates) << u"help-donate-usd"_s;
    QTest::newRow("no currency")       << QLocale::c()                                     << u"help-donate"_s;
    // clang-format on
}

void OrvoStandardActionsTest::donateIconFollowsCurrency()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, iconName);

    // The creation function takes no locale, so the choice can come only from the default one,
    // which must be set first.
    QLocale::setDefault(locale);
    QAction *action = _orvogui_createInternal(Donate, &m_parent);
    // The locale affects the icon and not the label, which stays in English while no translator is
    // installed.
    QCOMPARE(action->text(), u"&Donate"_s);
    QCOMPARE(action->icon().name(), iconName);
}

void OrvoStandardActionsTest::unknownIdGivesBareAction()
{
    // 0 and 67 lie directly outside the valid ids, which lookups shows to be 1 to 66; 200 and -1
    // lie further away.
    for (const int id : {0, 67, 200, -1}) {
        OrvoMessageCapture capture;
        // A new collection for each id, so that its list holds one entry at most from this pass.
        // Its destruction also deletes the action, which is its child.
        OrvoActionCollection collection;
        QAction *action = _orvogui_createInternal(StandardAction(id), &collection);
        QCOMPARE(action->parent(), &collection);
        QCOMPARE(action->text(), QString());
        QCOMPARE(action->objectName(), QString());
        QVERIFY(action->icon().isNull());
        QVERIFY(action->shortcuts().isEmpty());
        QVERIFY(!action->property("defaultShortcuts").isValid());
        // Still offered, under an empty name.
        QCOMPARE(collection.m_added.size(), 1);
        QCOMPARE(collection.m_added.at(0).first, QString());
        QCOMPARE(collection.m_added.at(0).second, action);
        QCOMPARE(OrvoStandardActions::name(StandardAction(id)), QString());
        QCOMPARE(shortcutForActionId(StandardAction(id)), OrvoStandardShortcut::NoShortcut);
        // An unknown id is accepted silently, without a warning.
        QCOMPARE(capture.messages().size(), 0);
    }

    // Without parent the caller owns the action.
    std::unique_ptr<QAction> orphan(_orvogui_createInternal(Quit, nullptr));
    // The unique_ptr takes over the ownership that a parent would otherwise have. The action is
    // still filled in like any other.
    QCOMPARE(orphan->parent(), nullptr);
    QCOMPARE(orphan->objectName(), u"file_quit"_s);
}

void OrvoStandardActionsTest::lookups()
{
    const QList<StandardAction> ids = actionIds();
    QCOMPARE(ids.size(), 66);
    const QList<StandardAction>
        first{New, Open, OpenRecent, Save, SaveAs, Revert, Close, Print, PrintPreview, Mail, Quit, Undo, Redo, Cut, Copy, Paste, Clear, SelectAll};
    // The list follows the order of the catalogue and not the numeric ids, so its start is
    // compared by name.
    QCOMPARE(ids.mid(0, first.size()), first);
    // Clear stands at index 16 with the value 60, and SelectAll follows at index 17 with the value
    // 17. Sorting the list by value would break this order.
    QCOMPARE(int(ids.at(16)), 60);
    QCOMPARE(int(ids.at(17)), 17);
    const QList<int> last{56, 57, 62, 63, 64, 65, 66};
    QList<int> tail;
    // Takes the last seven of 66 ids, from index 59 on. They are turned into int to be compared
    // with plain numbers.
    for (const StandardAction id : ids.mid(ids.size() - last.size())) {
        tail.append(int(id));
    }
    QCOMPARE(tail, last);
    // A sorted copy shows that the ids are exactly 1 to 66: a gap or a duplicate would make some
    // index i hold a value other than i + 1.
    QList<StandardAction> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < sorted.size(); ++i) {
        QCOMPARE(int(sorted.at(i)), i + 1);
    }

    // These are actions whose shortcut has a different name, and one that has no shortcut.
    QCOMPARE(shortcutForActionId(FirstPage), OrvoStandardShortcut::Begin);
    QCOMPARE(shortcutForActionId(HamburgerMenu), OrvoStandardShortcut::OpenMainMenu);
    QCOMPARE(shortcutForActionId(Redisplay), OrvoStandardShortcut::Reload);
    QCOMPARE(shortcutForActionId(AboutORVO), OrvoStandardShortcut::NoShortcut);
    // An id that stands for no action has an empty name, like the unknown ids in
    // unknownIdGivesBareAction.
    QCOMPARE(OrvoStandardActions::name(ActionNone), QString());
}

void OrvoStandardActionsTest::offeredToActionCollection()
{
    // Runs once with the exact class and once with a subclass, which must be treated alike.
    for (const bool derived : {false, true}) {
        // A new collection for each pass. Its destruction deletes the two actions, which are its
        // children.
        std::unique_ptr<OrvoActionCollection> collection(derived ? new DerivedActionCollection : new OrvoActionCollection);
        QAction *quit = _orvogui_createInternal(Quit, collection.get());
        QAction *copy = _orvogui_createInternal(Copy, collection.get());
        QCOMPARE(collection->m_added.size(), 2);
        // Each action is offered under its object name, in the order of creation.
        QCOMPARE(collection->m_added.at(0), std::make_pair(u"file_quit"_s, quit));
        QCOMPARE(collection->m_added.at(1), std::make_pair(u"edit_copy"_s, copy));
        // The action is complete when the collection gets it.
        QCOMPARE(quit->text(), u"&Quit"_s);
        QCOMPARE(quit->parent(), collection.get());
    }
}

void OrvoStandardActionsTest::notOfferedToOtherParents()
{
    OtherCollection other;
    QAction *action = _orvogui_createInternal(Quit, &other);
    // The method would be callable, so a count of 0 shows that the class name is checked before
    // the offer.
    QCOMPARE(other.m_calls, 0);
    // The parent is set whether or not the action is offered.
    QCOMPARE(action->parent(), &other);
}

void OrvoStandardActionsTest::creatorsBuildTheirAction()
{
    using Creator = QAction *(*)(const QObject *, const char *, QObject *);
    // Pairs a creator with the id it should use. The creators also accept member pointers and
    // lambdas, so the static_cast in each row picks the form that takes a slot name.
    struct Row {
        Creator creator;
        StandardAction id;
    };
    // clang-format off
    const Row rows[] = {
        {static_cast<Creator>(&OrvoStandardActions::openNew), New},
        {static_cast<Creator>(&OrvoStandardActions::open), Open},
        {static_cast<Creator>(&OrvoStandardActions::openRecent), OpenRecent},
        {static_cast<Creator>(&OrvoStandardActions::save), Save},
        {static_cast<Creator>(&OrvoStandardActions::saveAs), SaveAs},
        {static_cast<Creator>(&OrvoStandardActions::revert), Revert},
        {static_cast<Creator>(&OrvoStandardActions::close), Close},
        {static_cast<Creator>(&OrvoStandardActions::print), Print},
        {static_cast<Creator>(&OrvoStandardActions::printPreview), PrintPreview},
        {static_cast<Creator>(&OrvoStandardActions::mail), Mail},
        {static_cast<Creator>(&OrvoStandardActions::quit), Quit},
        {static_cast<Creator>(&OrvoStandardActions::undo), Undo},
        {static_cast<Creator>(&OrvoStandardActions::redo), Redo},
        {static_cast<Creator>(&OrvoStandardActions::cut), Cut},
        {static_cast<Creator>(&OrvoStandardActions::copy), Copy},
        {static_cast<Creator>(&OrvoStandardActions::paste), Paste},
        {static_cast<Creator>(&OrvoStandardActions::clear), Clear},
        {static_cast<Creator>(&OrvoStandardActions::selectAll), SelectAll},
        {static_cast<Creator>(&OrvoStandardActions::deselect), Deselect},
        {static_cast<Creator>(&OrvoStandardActions::find), Find},
        {static_cast<Creator>(&OrvoStandardActions::findNext), FindNext},
        {static_cast<Creator>(&OrvoStandardActions::findPrev), FindPrev},
        {static_cast<Creator>(&OrvoStandardActions::replace), Replace},
        {static_cast<Creator>(&OrvoStandardActions::actualSize), ActualSize},
        {static_cast<Creator>(&OrvoStandardActions::fitToPage), FitToPage},
        {static_cast<Creator>(&OrvoStandardActions::fitToWidth), FitToWidth},
        {static_cast<Creator>(&OrvoStandardActions::fitToHeight), FitToHeight},
        {static_cast<Creator>(&OrvoStandardActions::zoomIn), ZoomIn},
        {static_cast<Creator>(&OrvoStandardActions::zoomOut), ZoomOut},
        {static_cast<Creator>(&OrvoStandardActions::zoom), Zoom},
        {static_cast<Creator>(&OrvoStandardActions::redisplay), Redisplay},
        {static_cast<Creator>(&OrvoStandardActions::up), Up},
        {static_cast<Creator>(&OrvoStandardActions::back), Back},
        {static_cast<Creator>(&OrvoStandardActions::forward), Forward},
        {static_cast<Creator>(&OrvoStandardActions::home), Home},
        {static_cast<Creator>(&OrvoStandardActions::prior), Prior},
        {static_cast<Creator>(&OrvoStandardActions::next), Next},
        {static_cast<Creator>(&OrvoStandardActions::goTo), Goto},
        {static_cast<Creator>(&OrvoStandardActions::gotoPage), GotoPage},
        {static_cast<Creator>(&OrvoStandardActions::gotoLine), GotoLine},
        {static_cast<Creator>(&OrvoStandardActions::firstPage), FirstPage},
        {static_cast<Creator>(&OrvoStandardActions::lastPage), LastPage},
        {static_cast<Creator>(&OrvoStandardActions::documentBack), DocumentBack},
        {static_cast<Creator>(&OrvoStandardActions::documentForward), DocumentForward},
        {static_cast<Creator>(&OrvoStandardActions::addBookmark), AddBookmark},
        {static_cast<Creator>(&OrvoStandardActions::editBookmarks), EditBookmarks},
        {static_cast<Creator>(&OrvoStandardActions::spelling), Spelling},
        {static_cast<Creator>(&OrvoStandardActions::showMenubar), ShowMenubar},
        {static_cast<Creator>(&OrvoStandardActions::showToolbar), ShowToolbar},
        {static_cast<Creator>(&OrvoStandardActions::showStatusbar), ShowStatusbar},
        {static_cast<Creator>(&OrvoStandardActions::fullScreen), FullScreen},
        {static_cast<Creator>(&OrvoStandardActions::keyBindings), KeyBindings},
        {static_cast<Creator>(&OrvoStandardActions::preferences), Preferences},
        {static_cast<Creator>(&OrvoStandardActions::configureToolbars), ConfigureToolbars},
        {static_cast<Creator>(&OrvoStandardActions::configureNotifications), ConfigureNotifications},
        {static_cast<Creator>(&OrvoStandardActions::helpContents), HelpContents},
        {static_cast<Creator>(&OrvoStandardActions::whatsThis), WhatsThis},
        {static_cast<Creator>(&OrvoStandardActions::reportBug), ReportBug},
        {static_cast<Creator>(&OrvoStandardActions::switchApplicationLanguage), SwitchApplicationLanguage},
        {static_cast<Creator>(&OrvoStandardActions::aboutApp), AboutApp},
        {static_cast<Creator>(&OrvoStandardActions::aboutOrvo), AboutORVO},
        {static_cast<Creator>(&OrvoStandardActions::deleteFile), DeleteFile},
        {static_cast<Creator>(&OrvoStandardActions::renameFile), RenameFile},
        {static_cast<Creator>(&OrvoStandardActions::moveToTrash), MoveToTrash},
        {static_cast<Creator>(&OrvoStandardActions::donate), Donate},
        {static_cast<Creator>(&OrvoStandardActions::hamburgerMenu), HamburgerMenu},
    };
    // clang-format on
    QCOMPARE(std::size(rows), std::size_t(66));
    // The count above equals the 66 ids in lookups, so a new action needs a row here as well.
    for (const Row &row : rows) {
        // A receiver for each row, so its count starts at 0. Its destruction ends the connection,
        // while the action stays with m_parent.
        Receiver receiver;
        QAction *action = row.creator(&receiver, SLOT(onTriggered()), &m_parent);
        // Compared through the name lookup, so a creator that passes the wrong id is noticed
        // without repeating the names here.
        QCOMPARE(action->objectName(), OrvoStandardActions::name(row.id));
        QCOMPARE(action->parent(), &m_parent);
        action->trigger();
        // Exactly 1: a missing connection would give 0 and a double one 2.
        QCOMPARE(receiver.m_plain, 1);
    }
}

// Goes through the ways to connect: slot name, member pointer and lambda, through a creator of one
// action as well as through create() with an id.
void OrvoStandardActionsTest::creatorsConnectTheReceiver()
{
    Receiver receiver;
    OrvoActionCollection collection;

    QAction *bySlotName = OrvoStandardActions::quit(&receiver, SLOT(onTriggered()), &collection);
    // The slot's argument is part of the text given to SLOT, and it lets the checked state
    // through.
    QAction *checked = OrvoStandardActions::create(ShowMenubar, &receiver, SLOT(onTriggeredChecked(bool)), &collection);
    QAction *byMember = OrvoStandardActions::copy(&receiver, &Receiver::onTriggered, &collection);
    QAction *byMemberChecked = OrvoStandardActions::create(ShowToolbar, &receiver, &Receiver::onTriggeredChecked, &collection);
    int lambdaCalls = 0;
    QAction *byLambda = OrvoStandardActions::undo(
        &receiver,
        [&lambdaCalls] {
            ++lambdaCalls;
        },
        &collection);

    // The offer to the collection does not depend on how the action is connected.
    QCOMPARE(collection.m_added.size(), 5);
    QCOMPARE(bySlotName->objectName(), u"file_quit"_s);
    QCOMPARE(byMember->objectName(), u"edit_copy"_s);
    QCOMPARE(byLambda->objectName(), u"edit_undo"_s);

    bySlotName->trigger();
    byMember->trigger();
    // One call from the slot name and one from the member pointer.
    QCOMPARE(receiver.m_plain, 2);
    // trigger() toggles a checkable action, so this one delivers true. byMemberChecked is left as
    // it is and delivers false, which gives the list {true, false}.
    checked->setCheckable(true);
    checked->trigger();
    byMemberChecked->trigger();
    QCOMPARE(receiver.m_checked, (QList<bool>{true, false}));
    // Together with the comparison below this sets the count to 1, the value the check after the
    // receiver's destruction relies on.
    byLambda->trigger();
    QCOMPARE(lambdaCalls, 1);

    // The receiver is the connection's context: once it is gone nothing is called.
    auto shortLived = std::make_unique<Receiver>();
    // The action belongs to m_parent and not to the receiver, so it outlives the receiver and can
    // still be triggered.
    QAction *orphaned = OrvoStandardActions::redo(
        shortLived.get(),
        [&lambdaCalls] {
            ++lambdaCalls;
        },
        &m_parent);
    shortLived.reset();
    orphaned->trigger();
    // The count is still the 1 from byLambda. The lambda holds a reference to a local variable, so
    // it matters that the connection ends with its context.
    QCOMPARE(lambdaCalls, 1);

    // A null receiver or slot leaves the action unconnected.
    QAction *unconnected = OrvoStandardActions::create(Quit, nullptr, nullptr, &m_parent);
    // The action is filled in all the same; only the connection is left out.
    QCOMPARE(unconnected->objectName(), u"file_quit"_s);
}

// Icons, themes and the layout direction need a GUI application, so the variant without one would
// not do here.
QTEST_MAIN(OrvoStandardActionsTest)

#include "orvostandardactionstest.moc"
