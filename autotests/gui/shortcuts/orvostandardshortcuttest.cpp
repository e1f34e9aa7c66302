// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The standard shortcut table: every entry against the published table, overrides
// read from the configuration, saving and restoring them for every program, and the
// lookups by key sequence and by name.

#include "messagecapture.h"
#include "orvoconfigtesthelpers.h"
#include "recordingtranslator.h"
#include "testhome.h"

#include "orvoconfig_p.h"
#include "orvosharedconfig.h"
#include "orvostandardshortcut.h"

#include <QKeySequence>
#include <QTextStream>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace OrvoStandardShortcut;
using namespace OrvoTestHelpers;

namespace
{
// Tests the standard shortcut table in two ways: inside this process against the built-in values,
// and in child programs for whatever depends on configuration files. The table loads an entry once
// per process, so a test with overrides writes its files, starts this binary again with a mode
// word and compares the text childMain() prints. Key lists travel in that text as a count, a colon
// and the sequences, because "0:" (no keys) and "1:" (one empty sequence) would otherwise look
// alike. The in-process slots rely on no override having been there when their entries were
// loaded, and init() clears the directories before each test.
QString describe(const QList<QKeySequence> &list)
{
    return QString::number(list.size()) + u':' + QKeySequence::listToString(list, QKeySequence::PortableText);
}

// Reads a key list from a child's argument. A lone "-" stands for the list without keys, which an
// empty text cannot express: listFromString() turns that into a list of one empty sequence.
QList<QKeySequence> keys(const QString &text)
{
    return text == "-"_L1 ? QList<QKeySequence>() : QKeySequence::listFromString(text, QKeySequence::PortableText);
}

// The application's own file, named after the program. Parent and child have to agree on the
// application name, since one writes the file and the other reads it.
QString mainConfigFileName()
{
    return QCoreApplication::applicationName() + "rc"_L1;
}

// The child's answer, or a failure naming what went wrong.
QByteArray childOutput(const QStringList &args)
{
    const ChildResult child = runChild(args);
    // The failure is returned as text instead of being reported here. It cannot equal an expected
    // answer, so the caller's QCOMPARE fails and shows the child's error output with it.
    if (!child.finished || child.exitCode != 0) {
        return "child failed: " + child.err;
    }
    return child.out;
}
}

class OrvoStandardShortcutTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    // Runs first, before anything is configured.
    void table_data();
    void table();
    void accessors();
    void outOfRange();
    void findBySequence_data();
    void findBySequence();
    void findByName_data();
    void findByName();

    // Each in a program of its own, as the table loads every entry only once.
    void overrides_data();
    void overrides();
    void findFollowsOverrides();
    void saveOverride_data();
    void saveOverride();
    void restoreDefault_data();
    void restoreDefault();
    void restoreWithoutOverrideWritesNothing();
    void exitAfterUse();

private:
    // The user's file shared by all programs. Saved overrides go here, which is why saveOverride()
    // compares its whole content.
    QString userGlobalFile() const
    {
        return m_home->configHome() + "/orvoglobals"_L1;
    }
    // An entry in this file wins over the same entry in the user's global file. Saving a shortcut
    // must not create it, as several tests check.
    QString appFile() const
    {
        return m_home->configHome() + u'/' + mainConfigFileName();
    }
    // The administrator's counterpart of the global file. The user's global file wins over it, and
    // the tests expect it to stay byte for byte as written.
    QString systemGlobalFile() const
    {
        return m_home->systemConfigDir() + "/orvoglobals"_L1;
    }
    QString systemAppFile() const
    {
        return m_home->systemConfigDir() + u'/' + mainConfigFileName();
    }
    // Writes each non-empty content to its file.
    void writeFiles(const QByteArray &userGlobal, const QByteArray &app, const QByteArray &systemGlobal, const QByteArray &systemApp)
    {
        // The order of the pairs follows the parameters, which in turn follow the four file
        // columns of the data tables.
        const std::pair<QString, QByteArray> files[] = {{userGlobalFile(), userGlobal},
                                                        {appFile(), app},
                                                        {systemGlobalFile(), systemGlobal},
                                                        {systemAppFile(), systemApp}};
        for (const auto &[path, content] : files) {
            // Empty content means that the file does not exist at all, not that it is an empty
            // file. Later checks with QFile::exists() depend on the difference.
            if (!content.isEmpty()) {
                QVERIFY(writeFile(path, content));
            }
        }
    }

    // Created in initTestCase() and kept until the test object goes; the path helpers above
    // dereference it, so they can be used only after that.
    std::unique_ptr<OrvoTestHome> m_home;
};

// Runs once, before the first test. All files of the tests live below this home, so nothing may go
// on if it could not be set up.
void OrvoStandardShortcutTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

// Runs before every test function and again before every data row, so no row sees the files of the
// one before. It clears only the disk: entries this process has already loaded into the table stay
// loaded.
void OrvoStandardShortcutTest::init()
{
    for (const QString &dir : {m_home->configHome(), m_home->systemConfigDir()}) {
        QVERIFY(QDir(dir).removeRecursively());
        // The directories have to be there again, empty, for the files that writeFiles() and the
        // children put in them.
        QVERIFY(QDir().mkpath(dir));
    }
}

// One row per identifier, as the table is published: name, label, disambiguation, the
// built-in keys and the category.
void OrvoStandardShortcutTest::table_data()
{
    // Identifier and category travel as plain integers; table() casts the identifier back and
    // compares both as numbers.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("labelText");
    QTest::addColumn<QString>("disambiguation");
    QTest::addColumn<QKeySequence>("primary");
    QTest::addColumn<QKeySequence>("alternate");
    QTest::addColumn<int>("category");

    // An empty sequence in a key column means that the entry has no such key. table() leaves it
    // out of the expected list instead of expecting an empty sequence there.
    const QKeySequence none;
    // clang-format off
    QTest::newRow("NoShortcut") << int(NoShortcut) << QString() << QString() << QString() << none << none << int(CategoryInvalid);
    QTest::newRow("Open") << int(Open) << u"Open"_s << u"Open"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_O) << none << int(CategoryFile);
    QTest::newRow("New") << int(New) << u"New"_s << u"New"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_N) << none << int(CategoryFile);
    QTest::newRow("Close") << int(Close) << u"Close"_s << u"Close"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_W) << QKeySequence(Qt::CTRL | Qt::Key_Escape) << int(CategoryFile);
    QTest::newRow("Save") << int(Save) << u"Save"_s << u"Save"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_S) << none << int(CategoryFile);
    QTest::newRow("Print") << int(Print) << u"Print"_s << u"Print"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_P) << none << int(CategoryFile);
    QTest::newRow("Quit") << int(Quit) << u"Quit"_s << u"Quit"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Q) << none << int(CategoryNavigation);
    QTest::newRow("Undo") << int(Undo) << u"Undo"_s << u"Undo"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Z) << none << int(CategoryEdit);
    QTest::newRow("Redo") << int(Redo) << u"Redo"_s << u"Redo"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) << none << int(CategoryEdit);
    // Shift+Del is also the primary key of DeleteFile further down. Cut stands earlier in the
    // table, so a search for that key ends here.
    QTest::newRow("Cut") << int(Cut) << u"Cut"_s << u"Cut"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_X) << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << int(CategoryEdit);
    QTest::newRow("Copy") << int(Copy) << u"Copy"_s << u"Copy"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_C) << QKeySequence(Qt::CTRL | Qt::Key_Insert) << int(CategoryEdit);
    QTest::newRow("Paste") << int(Paste) << u"Paste"_s << u"Paste"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_V) << QKeySequence(Qt::SHIFT | Qt::Key_Insert) << int(CategoryEdit);
    // The name has a space although the identifier has none. It is the name, spelled like this,
    // that serves as the key in the configuration file.
    QTest::newRow("PasteSelection") << int(PasteSelection) << u"Paste Selection"_s << u"Paste Selection"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert) << none << int(CategoryEdit);
    // Name and label differ: "SelectAll" is what findByName() and the configuration know, "Select
    // All" is only shown.
    QTest::newRow("SelectAll") << int(SelectAll) << u"SelectAll"_s << u"Select All"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_A) << none << int(CategoryEdit);
    QTest::newRow("Deselect") << int(Deselect) << u"Deselect"_s << u"Deselect"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A) << none << int(CategoryEdit);
    QTest::newRow("DeleteWordBack") << int(DeleteWordBack) << u"DeleteWordBack"_s << u"Delete Word Backwards"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Backspace) << none << int(CategoryEdit);
    QTest::newRow("DeleteWordForward") << int(DeleteWordForward) << u"DeleteWordForward"_s << u"Delete Word Forward"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Delete) << none << int(CategoryEdit);
    QTest::newRow("Find") << int(Find) << u"Find"_s << u"Find"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_F) << none << int(CategoryEdit);
    QTest::newRow("FindNext") << int(FindNext) << u"FindNext"_s << u"Find Next"_s << u"@action"_s << QKeySequence(Qt::Key_F3) << none << int(CategoryEdit);
    QTest::newRow("FindPrev") << int(FindPrev) << u"FindPrev"_s << u"Find Prev"_s << u"@action"_s << QKeySequence(Qt::SHIFT | Qt::Key_F3) << none << int(CategoryEdit);
    QTest::newRow("Replace") << int(Replace) << u"Replace"_s << u"Replace"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_R) << none << int(CategoryEdit);
    // The longer disambiguation goes to the translator together with the label, so that a short
    // word like "Home" can be told apart from other uses of it.
    QTest::newRow("Home") << int(Home) << u"Home"_s << u"Home"_s << u"@action Go to main page"_s << QKeySequence(Qt::ALT | Qt::Key_Home) << QKeySequence(Qt::Key_HomePage) << int(CategoryNavigation);
    QTest::newRow("Begin") << int(Begin) << u"Begin"_s << u"Begin"_s << u"@action Beginning of document"_s << QKeySequence(Qt::CTRL | Qt::Key_Home) << none << int(CategoryNavigation);
    QTest::newRow("End") << int(End) << u"End"_s << u"End"_s << u"@action End of document"_s << QKeySequence(Qt::CTRL | Qt::Key_End) << none << int(CategoryNavigation);
    QTest::newRow("Prior") << int(Prior) << u"Prior"_s << u"Prior"_s << u"@action"_s << QKeySequence(Qt::Key_PageUp) << none << int(CategoryNavigation);
    QTest::newRow("Next") << int(Next) << u"Next"_s << u"Next"_s << u"@action Opposite to Prior"_s << QKeySequence(Qt::Key_PageDown) << none << int(CategoryNavigation);
    QTest::newRow("Up") << int(Up) << u"Up"_s << u"Up"_s << u"@action"_s << QKeySequence(Qt::ALT | Qt::Key_Up) << none << int(CategoryNavigation);
    QTest::newRow("Back") << int(Back) << u"Back"_s << u"Back"_s << u"@action"_s << QKeySequence(Qt::ALT | Qt::Key_Left) << QKeySequence(Qt::Key_Back) << int(CategoryNavigation);
    QTest::newRow("Forward") << int(Forward) << u"Forward"_s << u"Forward"_s << u"@action"_s << QKeySequence(Qt::ALT | Qt::Key_Right) << QKeySequence(Qt::Key_Forward) << int(CategoryNavigation);
    QTest::newRow("Reload") << int(Reload) << u"Reload"_s << u"Reload"_s << u"@action"_s << QKeySequence(Qt::Key_F5) << QKeySequence(Qt::Key_Refresh) << int(CategoryNavigation);
    QTest::newRow("BeginningOfLine") << int(BeginningOfLine) << u"BeginningOfLine"_s << u"Beginning of Line"_s << u"@action"_s << QKeySequence(Qt::Key_Home) << none << int(CategoryNavigation);
    QTest::newRow("EndOfLine") << int(EndOfLine) << u"EndOfLine"_s << u"End of Line"_s << u"@action"_s << QKeySequence(Qt::Key_End) << none << int(CategoryNavigation);
    QTest::newRow("GotoLine") << int(GotoLine) << u"GotoLine"_s << u"Go to Line"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_G) << none << int(CategoryNavigation);
    QTest::newRow("BackwardWord") << int(BackwardWord) << u"BackwardWord"_s << u"Backward Word"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Left) << none << int(CategoryNavigation);
    QTest::newRow("ForwardWord") << int(ForwardWord) << u"ForwardWord"_s << u"Forward Word"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Right) << none << int(CategoryNavigation);
    QTest::newRow("AddBookmark") << int(AddBookmark) << u"AddBookmark"_s << u"Add Bookmark"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_B) << none << int(CategoryNavigation);
    QTest::newRow("ZoomIn") << int(ZoomIn) << u"ZoomIn"_s << u"Zoom In"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Plus) << QKeySequence(Qt::CTRL | Qt::Key_Equal) << int(CategoryView);
    QTest::newRow("ZoomOut") << int(ZoomOut) << u"ZoomOut"_s << u"Zoom Out"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Minus) << none << int(CategoryView);
    QTest::newRow("FullScreen") << int(FullScreen) << u"FullScreen"_s << u"Full Screen Mode"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F) << none << int(CategoryView);
    QTest::newRow("ShowMenubar") << int(ShowMenubar) << u"ShowMenubar"_s << u"Show Menu Bar"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_M) << none << int(CategoryView);
    // Here the name equals the label, spaces included, and has nothing in common with the
    // identifier TabNext. A name can therefore not be derived from its identifier.
    QTest::newRow("TabNext") << int(TabNext) << u"Activate Next Tab"_s << u"Activate Next Tab"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_PageDown) << QKeySequence(Qt::CTRL | Qt::Key_BracketRight) << int(CategoryNavigation);
    QTest::newRow("TabPrev") << int(TabPrev) << u"Activate Previous Tab"_s << u"Activate Previous Tab"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_PageUp) << QKeySequence(Qt::CTRL | Qt::Key_BracketLeft) << int(CategoryNavigation);
    QTest::newRow("Help") << int(Help) << u"Help"_s << u"Help"_s << u"@action"_s << QKeySequence(Qt::Key_F1) << none << int(CategoryHelp);
    QTest::newRow("WhatsThis") << int(WhatsThis) << u"WhatsThis"_s << u"What's This"_s << u"@action"_s << QKeySequence(Qt::SHIFT | Qt::Key_F1) << none << int(CategoryHelp);
    QTest::newRow("TextCompletion") << int(TextCompletion) << u"TextCompletion"_s << u"Text Completion"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_E) << none << int(CategoryEdit);
    QTest::newRow("PrevCompletion") << int(PrevCompletion) << u"PrevCompletion"_s << u"Previous Completion Match"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Up) << none << int(CategoryEdit);
    QTest::newRow("NextCompletion") << int(NextCompletion) << u"NextCompletion"_s << u"Next Completion Match"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_Down) << none << int(CategoryEdit);
    QTest::newRow("SubstringCompletion") << int(SubstringCompletion) << u"SubstringCompletion"_s << u"Substring Completion"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_T) << none << int(CategoryEdit);
    QTest::newRow("RotateUp") << int(RotateUp) << u"RotateUp"_s << u"Previous Item in List"_s << u"@action"_s << QKeySequence(Qt::Key_Up) << none << int(CategoryNavigation);
    QTest::newRow("RotateDown") << int(RotateDown) << u"RotateDown"_s << u"Next Item in List"_s << u"@action"_s << QKeySequence(Qt::Key_Down) << none << int(CategoryNavigation);
    // An entry without built-in keys. Its expected list is empty, which a child prints as "0:".
    QTest::newRow("OpenRecent") << int(OpenRecent) << u"OpenRecent"_s << u"Open Recent"_s << u"@action"_s << none << none << int(CategoryFile);
    QTest::newRow("SaveAs") << int(SaveAs) << u"SaveAs"_s << u"Save As"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << none << int(CategoryFile);
    QTest::newRow("Revert") << int(Revert) << u"Revert"_s << u"Revert"_s << u"@action"_s << none << none << int(CategoryEdit);
    QTest::newRow("PrintPreview") << int(PrintPreview) << u"PrintPreview"_s << u"Print Preview"_s << u"@action"_s << none << none << int(CategoryFile);
    QTest::newRow("Mail") << int(Mail) << u"Mail"_s << u"Mail"_s << u"@action"_s << none << none << int(CategoryHelp);
    QTest::newRow("Clear") << int(Clear) << u"Clear"_s << u"Clear"_s << u"@action"_s << none << none << int(CategoryEdit);
    QTest::newRow("ActualSize") << int(ActualSize) << u"ActualSize"_s << u"Zoom to Actual Size"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_0) << none << int(CategoryView);
    QTest::newRow("FitToPage") << int(FitToPage) << u"FitToPage"_s << u"Fit To Page"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("FitToWidth") << int(FitToWidth) << u"FitToWidth"_s << u"Fit To Width"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("FitToHeight") << int(FitToHeight) << u"FitToHeight"_s << u"Fit To Height"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("Zoom") << int(Zoom) << u"Zoom"_s << u"Zoom"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("Goto") << int(Goto) << u"Goto"_s << u"Goto"_s << u"@action"_s << none << none << int(CategoryNavigation);
    QTest::newRow("GotoPage") << int(GotoPage) << u"GotoPage"_s << u"Goto Page"_s << u"@action"_s << none << none << int(CategoryNavigation);
    QTest::newRow("DocumentBack") << int(DocumentBack) << u"DocumentBack"_s << u"Document Back"_s << u"@action"_s << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Left) << none << int(CategoryNavigation);
    QTest::newRow("DocumentForward") << int(DocumentForward) << u"DocumentForward"_s << u"Document Forward"_s << u"@action"_s << QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_Right) << none << int(CategoryNavigation);
    QTest::newRow("EditBookmarks") << int(EditBookmarks) << u"EditBookmarks"_s << u"Edit Bookmarks"_s << u"@action"_s << none << none << int(CategoryNavigation);
    QTest::newRow("Spelling") << int(Spelling) << u"Spelling"_s << u"Spelling"_s << u"@action"_s << none << none << int(CategoryEdit);
    QTest::newRow("ShowToolbar") << int(ShowToolbar) << u"ShowToolbar"_s << u"Show Toolbar"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("ShowStatusbar") << int(ShowStatusbar) << u"ShowStatusbar"_s << u"Show Statusbar"_s << u"@action"_s << none << none << int(CategoryView);
    QTest::newRow("KeyBindings") << int(KeyBindings) << u"KeyBindings"_s << u"Key Bindings"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Comma) << none << int(CategorySettings);
    QTest::newRow("Preferences") << int(Preferences) << u"Preferences"_s << u"Configure Application"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma) << none << int(CategorySettings);
    QTest::newRow("ConfigureToolbars") << int(ConfigureToolbars) << u"ConfigureToolbars"_s << u"Configure Toolbars"_s << u"@action"_s << none << none << int(CategorySettings);
    QTest::newRow("ConfigureNotifications") << int(ConfigureNotifications) << u"ConfigureNotifications"_s << u"Configure Notifications"_s << u"@action"_s << none << none << int(CategorySettings);
    QTest::newRow("ReportBug") << int(ReportBug) << u"ReportBug"_s << u"Report Bug"_s << u"@action"_s << none << none << int(CategoryHelp);
    // The label ends in the single ellipsis character, not in three full stops; the comparison is
    // exact.
    QTest::newRow("SwitchApplicationLanguage") << int(SwitchApplicationLanguage) << u"SwitchApplicationLanguage"_s << u"Configure Language…"_s << u"@action"_s << none << none << int(CategorySettings);
    QTest::newRow("AboutApp") << int(AboutApp) << u"AboutApp"_s << u"About Application"_s << u"@action"_s << none << none << int(CategoryHelp);
    QTest::newRow("AboutORVO") << int(AboutORVO) << u"AboutORVO"_s << u"About ORVO"_s << u"@action"_s << none << none << int(CategoryHelp);
    // Found by Shift+Del only once Cut has given that key up, as findFollowsOverrides() shows.
    QTest::newRow("DeleteFile") << int(DeleteFile) << u"DeleteFile"_s << u"Delete"_s << u"@action"_s << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << none << int(CategoryFile);
    QTest::newRow("RenameFile") << int(RenameFile) << u"RenameFile"_s << u"Rename"_s << u"@action"_s << QKeySequence(Qt::Key_F2) << none << int(CategoryFile);
    QTest::newRow("MoveToTrash") << int(MoveToTrash) << u"MoveToTrash"_s << u"Move to Trash"_s << u"@action"_s << QKeySequence(Qt::Key_Delete) << none << int(CategoryFile);
    QTest::newRow("Donate") << int(Donate) << u"Donate"_s << u"Donate"_s << u"@action"_s << none << none << int(CategoryHelp);
    QTest::newRow("ShowHideHiddenFiles") << int(ShowHideHiddenFiles) << u"ShowHideHiddenFiles"_s << u"Show/Hide Hidden Files"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::Key_H) << QKeySequence(Qt::ALT | Qt::Key_Period) << int(CategoryView);
    QTest::newRow("CreateFolder") << int(CreateFolder) << u"CreateFolder"_s << u"Create Folder"_s << u"@action"_s << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N) << none << int(CategoryFile);
    QTest::newRow("OpenMainMenu") << int(OpenMainMenu) << u"OpenMainMenu"_s << u"Open Main Menu"_s << u"@action referring to the menu bar or a hamburger menu"_s << QKeySequence(Qt::Key_F10) << none << int(CategoryView);
    // The 85th and last row, with NoShortcut counted as the first. A new identifier needs a row of
    // its own here, and the number expected in exitAfterUse() goes up with it.
    QTest::newRow("OpenContextMenu") << int(OpenContextMenu) << u"OpenContextMenu"_s << u"Open Context Menu"_s << u"@action"_s << QKeySequence(Qt::Key_Menu) << QKeySequence(Qt::SHIFT | Qt::Key_F10) << int(CategoryView);
    // clang-format on
}

// Compares one entry with its row through each lookup that takes an identifier. The row's two keys
// are first turned into the list the table should hold.
void OrvoStandardShortcutTest::table()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, labelText);
    QFETCH(QString, disambiguation);
    QFETCH(QKeySequence, primary);
    QFETCH(QKeySequence, alternate);
    QFETCH(int, category);

    const auto shortcutId = StandardShortcut(id);
    QList<QKeySequence> expectedDefault;
    if (!primary.isEmpty()) {
        expectedDefault.append(primary);
    }
    if (!alternate.isEmpty()) {
        // The alternate key belongs at index 1. With no primary key an empty sequence holds index
        // 0, so Shift+F10 as an alternate alone would give two elements, the first one empty. No
        // row needs this at present, as those without a primary key have no alternate either.
        if (expectedDefault.isEmpty()) {
            expectedDefault.append(QKeySequence());
        }
        expectedDefault.append(alternate);
    }

    // Installed before the first lookup, so the check at the end covers them all: a valid
    // identifier, NoShortcut included, must not cause any message.
    OrvoMessageCapture capture;
    // Qualified, like category below, because QFETCH has declared local variables with the same
    // names that hide the functions.
    QCOMPARE(OrvoStandardShortcut::name(shortcutId), name);
    QCOMPARE(int(OrvoStandardShortcut::category(shortcutId)), category);
    QCOMPARE(hardcodedDefaultShortcut(shortcutId), expectedDefault);
    // Nothing is configured: the built-in keys are the effective ones.
    QCOMPARE(shortcut(shortcutId), expectedDefault);
    // No entry has a "What's This" text, so the expected value is not a column of the table.
    QCOMPARE(OrvoStandardShortcut::whatsThis(shortcutId), QString());
    // NoShortcut has no name to search for. For the others, name and identifier must lead to each
    // other, which also means that no two entries can share a name.
    if (!name.isEmpty()) {
        QCOMPARE(int(OrvoStandardShortcut::findByName(name)), id);
    }

    // Untranslated, the label is its source text; a catalogue is asked in the context
    // "OrvoStandardShortcut" with the entry's disambiguation.
    QCOMPARE(label(shortcutId), labelText);
    QString translated;
    {
        // The translator is in use only within this block, so the following rows see source texts
        // again. The label was already asked for above without it; the different answer now shows
        // that the text is looked up on each call and not kept from the first.
        const OrvoRecordingTranslator translator;
        translated = label(shortcutId);
    }
    // The translator answers with what it was asked, as context, source text and disambiguation.
    // For Home that gives "OrvoStandardShortcut|Home|@action Go to main page". An empty label must
    // stay empty and not be translated at all.
    QCOMPARE(translated, labelText.isEmpty() ? QString() : u"OrvoStandardShortcut|"_s + labelText + u'|' + disambiguation);
    QCOMPARE(capture.messages().size(), 0);
}

// Checks that each named accessor leads to its own entry. The accessors return references, so
// comparing addresses is enough, and it also catches one that returns an equal list from
// elsewhere: OpenRecent and Revert, for instance, have equal lists. The casts in the rows choose
// between overloads, as find() and whatsThis() also exist with a parameter.
void OrvoStandardShortcutTest::accessors()
{
    using Accessor = const QList<QKeySequence> &(*)();
    // One accessor with the identifier it stands for. The text is only the failure message, since
    // a function pointer would not tell which row failed.
    struct Row {
        Accessor accessor;
        StandardShortcut id;
        const char *what;
    };
    // clang-format off
    const Row rows[] = {
        {open, Open, "open"}, {openNew, New, "openNew"}, {close, Close, "close"},
        {save, Save, "save"}, {print, Print, "print"}, {quit, Quit, "quit"},
        {undo, Undo, "undo"}, {redo, Redo, "redo"}, {cut, Cut, "cut"},
        {copy, Copy, "copy"}, {paste, Paste, "paste"}, {pasteSelection, PasteSelection, "pasteSelection"},
        {selectAll, SelectAll, "selectAll"}, {deleteWordBack, DeleteWordBack, "deleteWordBack"}, {deleteWordForward, DeleteWordForward, "deleteWordForward"},
        {static_cast<Accessor>(OrvoStandardShortcut::find), Find, "find"}, {findNext, FindNext, "findNext"}, {findPrev, FindPrev, "findPrev"},
        {replace, Replace, "replace"}, {home, Home, "home"}, {begin, Begin, "begin"},
        {end, End, "end"}, {prior, Prior, "prior"}, {next, Next, "next"},
        {up, Up, "up"}, {back, Back, "back"}, {forward, Forward, "forward"},
        {reload, Reload, "reload"}, {beginningOfLine, BeginningOfLine, "beginningOfLine"}, {endOfLine, EndOfLine, "endOfLine"},
        {gotoLine, GotoLine, "gotoLine"}, {backwardWord, BackwardWord, "backwardWord"}, {forwardWord, ForwardWord, "forwardWord"},
        {addBookmark, AddBookmark, "addBookmark"}, {tabNext, TabNext, "tabNext"}, {tabPrev, TabPrev, "tabPrev"},
        {zoomIn, ZoomIn, "zoomIn"}, {zoomOut, ZoomOut, "zoomOut"}, {fullScreen, FullScreen, "fullScreen"},
        {showMenubar, ShowMenubar, "showMenubar"}, {help, Help, "help"}, {static_cast<Accessor>(OrvoStandardShortcut::whatsThis), WhatsThis, "whatsThis"},
        {completion, TextCompletion, "completion"}, {prevCompletion, PrevCompletion, "prevCompletion"}, {nextCompletion, NextCompletion, "nextCompletion"},
        {substringCompletion, SubstringCompletion, "substringCompletion"}, {rotateUp, RotateUp, "rotateUp"}, {rotateDown, RotateDown, "rotateDown"},
        {deleteFile, DeleteFile, "deleteFile"}, {renameFile, RenameFile, "renameFile"}, {createFolder, CreateFolder, "createFolder"},
        {moveToTrash, MoveToTrash, "moveToTrash"}, {preferences, Preferences, "preferences"}, {showHideHiddenFiles, ShowHideHiddenFiles, "showHideHiddenFiles"},
        {openMainMenu, OpenMainMenu, "openMainMenu"}, {openContextMenu, OpenContextMenu, "openContextMenu"},
    };
    // clang-format on
    for (const Row &row : rows) {
        // The very list of the table, not a copy of it.
        QVERIFY2(&row.accessor() == &shortcut(row.id), row.what);
    }
}

// Covers identifiers the table has no entry for, then the two entries that exist but are no
// shortcut. The first kind must warn on each call and the second must be silent; neither may save
// anything.
void OrvoStandardShortcutTest::outOfRange()
{
    const QString notFound = u"OrvoStandardShortcut: id not found!"_s;
    // Far above the range, below it, and the first value past its end. StandardShortcutCount
    // itself is left out, because the table has an empty entry at that index: with a count of 85,
    // the first invalid identifier is 86.
    for (const int id : {200, -1, int(StandardShortcutCount) + 1}) {
        const auto outside = StandardShortcut(id);
        // A new capture for each identifier, so that the counts below start at zero again.
        OrvoMessageCapture capture;
        QCOMPARE(OrvoStandardShortcut::name(outside), QString());
        // Checked after the first call alone, to pin down the text and that one call gives one
        // warning.
        QCOMPARE(capture.texts(QtWarningMsg), QStringList{notFound});
        QCOMPARE(label(outside), QString());
        QCOMPARE(OrvoStandardShortcut::category(outside), CategoryInvalid);
        // The function returns a reference, so even here there has to be a list to refer to, an
        // empty one.
        QVERIFY(shortcut(outside).isEmpty());
        QVERIFY(hardcodedDefaultShortcut(outside).isEmpty());
        saveShortcut(outside, {QKeySequence(Qt::CTRL | Qt::Key_K)});
        // One warning from name() and one from each of the five calls since: label, category,
        // shortcut, hardcodedDefaultShortcut and saveShortcut. A call that warned twice, or a
        // silent one, would change the six.
        QCOMPARE(capture.texts(QtWarningMsg), QStringList(6, notFound));
        // The same number without the filter on warnings, so nothing of another severity came
        // along.
        QCOMPARE(capture.messages().size(), 6);
    }

    // The empty entry behind the last one and entry 0 are no shortcut, without warning.
    OrvoMessageCapture capture;
    // Index 0 and index StandardShortcutCount, the two ends of the table.
    for (const StandardShortcut id : {NoShortcut, StandardShortcutCount}) {
        QCOMPARE(OrvoStandardShortcut::name(id), QString());
        QCOMPARE(OrvoStandardShortcut::category(id), CategoryInvalid);
        QVERIFY(shortcut(id).isEmpty());
        saveShortcut(id, {QKeySequence(Qt::CTRL | Qt::Key_K)});
        // Asked again after saving: the key must not have reached the list in memory either, as
        // that list is what later callers would get.
        QVERIFY(shortcut(id).isEmpty());
    }
    QCOMPARE(capture.messages().size(), 0);
    // Holds for the whole test, so the attempts to save with invalid identifiers above have left
    // no file behind either.
    QVERIFY(!QFile::exists(userGlobalFile()));
    QVERIFY(!QFile::exists(appFile()));
}

// Expected results with the built-in keys only. Where several entries have the same key, the one
// that comes first in the table is the answer.
void OrvoStandardShortcutTest::findBySequence_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("empty")                      << QKeySequence()                             << int(NoShortcut);
    QTest::newRow("primary key")                << QKeySequence(Qt::CTRL | Qt::Key_C)         << int(Copy);
    QTest::newRow("alternate key")              << QKeySequence(Qt::CTRL | Qt::Key_Insert)    << int(Copy);
    // Both Cut, as its alternate, and DeleteFile, as its primary key, have Shift+Del. The position
    // in the table decides, not whether the key is a primary or an alternate one.
    QTest::newRow("Shift+Del: Cut before Delete") << QKeySequence(Qt::SHIFT | Qt::Key_Delete) << int(Cut);
    QTest::newRow("Del alone")                  << QKeySequence(Qt::Key_Delete)               << int(MoveToTrash);
    QTest::newRow("alternate after empty slot") << QKeySequence(Qt::SHIFT | Qt::Key_F10)      << int(OpenContextMenu);
    // Modifiers count: Begin has Ctrl+Home and the entry Home has Alt+Home, so the bare key
    // belongs to BeginningOfLine alone.
    QTest::newRow("bare key")                   << QKeySequence(Qt::Key_Home)                 << int(BeginningOfLine);
    QTest::newRow("nobody's key")               << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F12) << int(NoShortcut);
    // Sequences are compared as a whole. Ctrl+C is Copy's and Ctrl+V is Paste's, but the two
    // pressed one after the other belong to nobody.
    QTest::newRow("chord starting with Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V) << int(NoShortcut);
    // clang-format on
}

// Searches in this process, where nothing has been configured; with overrides the search runs in a
// child, in findFollowsOverrides().
void OrvoStandardShortcutTest::findBySequence()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(int, expected);
    QCOMPARE(int(OrvoStandardShortcut::find(sequence)), expected);
}

// Names have to match exactly, in case and in spaces. Whatever does not match gives NoShortcut.
void OrvoStandardShortcutTest::findByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");

    // clang-format off
    QTest::newRow("name with spaces")  << u"Activate Next Tab"_s << int(TabNext);
    QTest::newRow("other case")        << u"activate next tab"_s << int(NoShortcut);
    // This is the label of SelectAll. Labels are translated, so they are no use as a lookup key.
    QTest::newRow("label, not name")   << u"Select All"_s        << int(NoShortcut);
    QTest::newRow("name")              << u"SelectAll"_s         << int(SelectAll);
    QTest::newRow("empty")             << QString()              << int(NoShortcut);
    // The text is not trimmed before it is compared.
    QTest::newRow("trailing space")    << u"Copy "_s             << int(NoShortcut);
    // clang-format on
}

void OrvoStandardShortcutTest::findByName()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    QCOMPARE(int(OrvoStandardShortcut::findByName(name)), expected);
}

// Each row gives the content of the four files, the entry to look at and its effective keys in the
// form describe() prints. An override replaces the built-in list as a whole: with Copy=Ctrl+K,
// Ctrl+Ins is gone as well as Ctrl+C.
void OrvoStandardShortcutTest::overrides_data()
{
    QTest::addColumn<QByteArray>("userGlobal");
    QTest::addColumn<QByteArray>("app");
    QTest::addColumn<QByteArray>("systemGlobal");
    QTest::addColumn<QByteArray>("systemApp");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Passed for a file that should not exist.
    const QByteArray none;
    // clang-format off
    QTest::newRow("nothing configured")    << none << none << none << none                          << u"Copy"_s << u"2:Ctrl+C; Ctrl+Ins"_s;
    QTest::newRow("no keys by default")    << none << none << none << none                          << u"OpenRecent"_s << u"0:"_s;
    // The word "none" takes all keys away and leaves a list without elements, hence the count of
    // 0.
    QTest::newRow("none")                  << "[Shortcuts]\nCopy=none\n"_ba << none << none << none << u"Copy"_s << u"0:"_s;
    // Only the exact word means "none"; anything else is parsed.
    QTest::newRow("None")                  << "[Shortcuts]\nCopy=None\n"_ba << none << none << none << u"Copy"_s << u"1:"_s;
    QTest::newRow("one sequence")          << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << none << none << none << u"Copy"_s << u"1:Ctrl+K"_s;
    // A repeated sequence is dropped and the first one keeps its place: K, J, K becomes K, J. The
    // order matters, as the first is the primary key.
    QTest::newRow("duplicates")            << "[Shortcuts]\nCopy=Ctrl+K; Ctrl+J; Ctrl+K\n"_ba << none << none << none << u"Copy"_s << u"2:Ctrl+K; Ctrl+J"_s;
    QTest::newRow("same sequence twice")   << "[Shortcuts]\nCopy=Ctrl+K; Ctrl+K\n"_ba << none << none << none << u"Copy"_s << u"1:Ctrl+K"_s;
    // The value has four parts: empty, J, empty, J. An empty part counts as a sequence like any
    // other, so it is kept the first time and dropped the second. J thus stays at the alternate's
    // position, with no primary key in front of it.
    QTest::newRow("empty slot kept once")  << "[Shortcuts]\nCopy=; Ctrl+J; ; Ctrl+J\n"_ba << none << none << none << u"Copy"_s << u"2:; Ctrl+J"_s;
    // A comma joins the strokes of one sequence and a semicolon separates sequences, so three
    // strokes make two sequences here.
    QTest::newRow("chord")                 << "[Shortcuts]\nCopy=Ctrl+A, Ctrl+B; Alt+X\n"_ba << none << none << none << u"Copy"_s << u"2:Ctrl+A, Ctrl+B; Alt+X"_s;
    // An unreadable value does not bring back the built-in keys. It still counts as an override,
    // with one empty sequence.
    QTest::newRow("unparsable")            << "[Shortcuts]\nCopy=Ctrl+Nonsense+Q\n"_ba << none << none << none << u"Copy"_s << u"1:"_s;
    // An entry that is present but empty differs both from an absent one, which leaves the
    // defaults, and from "none", which gives no sequence at all.
    QTest::newRow("empty value")           << "[Shortcuts]\nCopy=\n"_ba << none << none << none << u"Copy"_s << u"1:"_s;
    // Entry keys are case-sensitive, so "copy" is an unrelated entry and Copy keeps its defaults.
    QTest::newRow("key in other case")     << "[Shortcuts]\ncopy=Ctrl+K\n"_ba << none << none << none << u"Copy"_s << u"2:Ctrl+C; Ctrl+Ins"_s;
    QTest::newRow("other group")           << "[Shortcut]\nCopy=Ctrl+K\n"_ba << none << none << none << u"Copy"_s << u"2:Ctrl+C; Ctrl+Ins"_s;
    QTest::newRow("name with a space")     << "[Shortcuts]\nPaste Selection=Ctrl+K\n"_ba << none << none << none << u"Paste Selection"_s << u"1:Ctrl+K"_s;
    QTest::newRow("application's file")    << none << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << none << none << u"Copy"_s << u"1:Ctrl+K"_s;
    // The global file says J and the application's file K; the more specific file wins.
    QTest::newRow("application over global") << "[Shortcuts]\nCopy=Ctrl+J\n"_ba << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << none << none << u"Copy"_s << u"1:Ctrl+K"_s;
    QTest::newRow("administrator's global file") << none << none << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << none << u"Copy"_s << u"1:Ctrl+K"_s;
    // The opposite outcome to the row with the application's file: between two global files the
    // user's J wins over the administrator's K.
    QTest::newRow("user over administrator") << "[Shortcuts]\nCopy=Ctrl+J\n"_ba << none << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << none << u"Copy"_s << u"1:Ctrl+J"_s;
    QTest::newRow("administrator's application file") << none << none << none << "[Shortcuts]\nCopy=Ctrl+K\n"_ba << u"Copy"_s << u"1:Ctrl+K"_s;
    // clang-format on
}

// Starts a new program for each row, because a process that has loaded Copy once would go on
// giving the first row's answer.
void OrvoStandardShortcutTest::overrides()
{
    QFETCH(QByteArray, userGlobal);
    QFETCH(QByteArray, app);
    QFETCH(QByteArray, systemGlobal);
    QFETCH(QByteArray, systemApp);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    writeFiles(userGlobal, app, systemGlobal, systemApp);
    // For the row "one sequence" the child's whole output is "Copy=1:Ctrl+K" and a newline.
    QCOMPARE(QString::fromUtf8(childOutput({u"show"_s, name})), name + u'=' + expected + u'\n');
}

void OrvoStandardShortcutTest::findFollowsOverrides()
{
    // Cut gives Shift+Del away, so the search goes on to Delete; Ctrl+K is now Copy's.
    writeFiles("[Shortcuts]\nCut=Ctrl+X\nCopy=Ctrl+K\n"_ba, {}, {}, {});
    // Ctrl+C is nobody's key any more, as Copy's override replaced its whole list. The child then
    // prints the empty name of NoShortcut, which is the blank third line.
    QCOMPARE(childOutput({u"find"_s, u"Shift+Del"_s, u"Ctrl+K"_s, u"Ctrl+C"_s}), "DeleteFile\nCopy\n\n"_ba);
}

// The effective keys are those in the program that saves, while the last column holds what a
// program started afterwards reads from the file. The two differ where the text in the file cannot
// express the list that was saved.
void OrvoStandardShortcutTest::saveOverride_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("effective");
    QTest::addColumn<QByteArray>("globalFile");
    QTest::addColumn<QString>("nextProgram");

    // clang-format off
    QTest::newRow("one sequence")      << u"Copy"_s << u"Ctrl+K"_s                 << u"1:Ctrl+K"_s         << "[Shortcuts]\nCopy=Ctrl+K\n"_ba         << u"1:Ctrl+K"_s;
    // Duplicates are removed before anything is stored, so neither the list in memory nor the file
    // has the second Ctrl+K.
    QTest::newRow("duplicates dropped") << u"Copy"_s << u"Ctrl+K; Ctrl+J; Ctrl+K"_s << u"2:Ctrl+K; Ctrl+J"_s << "[Shortcuts]\nCopy=Ctrl+K; Ctrl+J\n"_ba << u"2:Ctrl+K; Ctrl+J"_s;
    // The same two keys as the default, but with primary and alternate exchanged. The lists are
    // compared in order, so this is a real override and has to be written.
    QTest::newRow("default reordered") << u"Copy"_s << u"Ctrl+Ins; Ctrl+C"_s       << u"2:Ctrl+Ins; Ctrl+C"_s << "[Shortcuts]\nCopy=Ctrl+Ins; Ctrl+C\n"_ba << u"2:Ctrl+Ins; Ctrl+C"_s;
    // The empty text, not "none"; read back it is one empty sequence.
    QTest::newRow("no keys")           << u"Copy"_s << u"-"_s                      << u"0:"_s               << "[Shortcuts]\nCopy=\n"_ba               << u"1:"_s;
    QTest::newRow("name with a space") << u"Paste Selection"_s << u"Ctrl+K"_s      << u"1:Ctrl+K"_s         << "[Shortcuts]\nPaste Selection=Ctrl+K\n"_ba << u"1:Ctrl+K"_s;
    // The default is an empty list here, so a single key is already a difference worth saving.
    QTest::newRow("key where none was") << u"OpenRecent"_s << u"Ctrl+Shift+R"_s    << u"1:Ctrl+Shift+R"_s   << "[Shortcuts]\nOpenRecent=Ctrl+Shift+R\n"_ba << u"1:Ctrl+Shift+R"_s;
    // clang-format on
}

// Works in three steps: one child saves and reports what it now has, the file is inspected, and a
// second child reads it with a table of its own.
void OrvoStandardShortcutTest::saveOverride()
{
    QFETCH(QString, name);
    QFETCH(QString, keys);
    QFETCH(QString, effective);
    QFETCH(QByteArray, globalFile);
    QFETCH(QString, nextProgram);

    // The saving program has the new keys at once, and the entry is a global one (its
    // announcement to watchers is the watcher test's business).
    QCOMPARE(QString::fromUtf8(childOutput({u"save"_s, name, keys})), effective + u" global=1\n"_s);
    // The comparison covers the whole file, so saving one shortcut must not write any other entry
    // or group.
    QCOMPARE(readFile(userGlobalFile()), globalFile);
    QVERIFY(!QFile::exists(appFile()));
    // Every program started later has them too.
    QCOMPARE(QString::fromUtf8(childOutput({u"show"_s, name})), name + u'=' + nextProgram + u'\n');
}

// Each row puts an override for Copy into a different place; the last column is the key that is in
// effect before the default is restored.
void OrvoStandardShortcutTest::restoreDefault_data()
{
    QTest::addColumn<QByteArray>("userGlobal");
    QTest::addColumn<QByteArray>("app");
    QTest::addColumn<QByteArray>("systemGlobal");
    QTest::addColumn<QByteArray>("systemApp");
    QTest::addColumn<QString>("before");

    // One text for several places. Where the same key stands in all of them, only the later checks
    // on the files can tell which one was handled.
    const QByteArray override = "[Shortcuts]\nCopy=Ctrl+K\n"_ba;
    const QByteArray none;
    // clang-format off
    QTest::newRow("in the user's global file")               << override << none     << none     << none     << u"Ctrl+K"_s;
    QTest::newRow("in the application's file")               << none     << override << none     << none     << u"Ctrl+K"_s;
    // Both files have to be cleaned. Removing only the application's J would let the global K show
    // through instead of the default.
    QTest::newRow("in both user files")                      << override << "[Shortcuts]\nCopy=Ctrl+J\n"_ba << none << none << u"Ctrl+J"_s;
    // The user's program must not change this file, so the default has to prevail by means of
    // something in the user's own files.
    QTest::newRow("in the administrator's global file")      << none     << none     << override << none     << u"Ctrl+K"_s;
    QTest::newRow("in the administrator's application file") << none     << none     << none     << override << u"Ctrl+K"_s;
    // All four layers at once: the user's two entries have to go and the administrator's two have
    // to be overruled.
    QTest::newRow("everywhere")                              << override << override << override << override << u"Ctrl+K"_s;
    // clang-format on
}

// Restoring the default takes effect wherever the override stood, also after the next
// start, and other entries of the files stay.
void OrvoStandardShortcutTest::restoreDefault()
{
    QFETCH(QByteArray, userGlobal);
    QFETCH(QByteArray, app);
    QFETCH(QByteArray, systemGlobal);
    QFETCH(QByteArray, systemApp);
    QFETCH(QString, before);

    // Adds a group in front and a second shortcut behind. The content ends inside [Shortcuts], so
    // the appended Paste line belongs to that group too. Empty content stays empty, otherwise a
    // file would appear that the row wants absent.
    const auto withOtherEntries = [](const QByteArray &content) {
        return content.isEmpty() ? content : "[General]\nkept=1\n\n"_ba + content + "Paste=Ctrl+J\n"_ba;
    };
    writeFiles(withOtherEntries(userGlobal), withOtherEntries(app), systemGlobal, systemApp);
    // Makes sure that the override really is in effect first; without this, a row whose file is
    // never read would pass for the wrong reason.
    QCOMPARE(QString::fromUtf8(childOutput({u"show"_s, u"Copy"_s})), u"Copy=1:"_s + before + u'\n');

    // Has to be the built-in list in the built-in order. The other way round it would be saved as
    // an ordinary override.
    const QString copyDefault = u"Ctrl+C; Ctrl+Ins"_s;
    // The record is expected to be a global one in each row, even where the override stood only in
    // the application's file.
    QCOMPARE(QString::fromUtf8(childOutput({u"save"_s, u"Copy"_s, copyDefault})), u"2:"_s + copyDefault + u" global=1\n"_s);
    // A new program has to arrive at the default from the files alone.
    QCOMPARE(QString::fromUtf8(childOutput({u"show"_s, u"Copy"_s})), u"Copy=2:"_s + copyDefault + u'\n');

    for (const QString &path : {userGlobalFile(), appFile()}) {
        const QByteArray content = readFile(path);
        // Searches for the plain entry only. Whatever else is needed to overrule the administrator
        // may stand in the file, but the default keys themselves must not be written there as an
        // override.
        QVERIFY2(!content.contains("Copy="), qPrintable(path + u": "_s + QString::fromUtf8(content)));
    }
    // Only the user's files were given the other entries, so the rows with administrator files
    // alone have nothing to look for.
    if (!userGlobal.isEmpty() || !app.isEmpty()) {
        QCOMPARE(childOutput({u"show"_s, u"Paste"_s}), "Paste=1:Ctrl+J\n"_ba);
        // With both files filled, Paste and "kept" stand in each; the application's file is the
        // one looked at, as it is the one read with priority.
        const QString keptIn = !app.isEmpty() ? appFile() : userGlobalFile();
        QVERIFY(readFile(keptIn).contains("kept=1"));
    }
    // Nothing is pinned in the application's file when the override stood elsewhere:
    // a shortcut saved later by another program still reaches this one.
    if (app.isEmpty() && systemApp.isEmpty()) {
        // Left out for the rows with an application file of the user or the administrator: in the
        // first the file exists from the start, and in the second overruling the administrator may
        // call for one.
        QVERIFY(!QFile::exists(appFile()));
    }
    // The administrator's files are never touched.
    QCOMPARE(readFile(systemGlobalFile()), systemGlobal);
    // In rows without this file the expected content is empty, so the comparison also notices if
    // the file has been created.
    QCOMPARE(readFile(systemAppFile()), systemApp);
}

// Saving the default when nothing overrides it has nothing to undo. The keys stay as they are, no
// record is marked as global, unlike after restoreDefault(), and no file appears.
void OrvoStandardShortcutTest::restoreWithoutOverrideWritesNothing()
{
    QCOMPARE(childOutput({u"save"_s, u"Copy"_s, u"Ctrl+C; Ctrl+Ins"_s}), "2:Ctrl+C; Ctrl+Ins global=0\n"_ba);
    QVERIFY(!QFile::exists(userGlobalFile()));
    QVERIFY(!QFile::exists(appFile()));
}

// Loaded lists are released at exit without disturbing a program that still holds one.
void OrvoStandardShortcutTest::exitAfterUse()
{
    writeFiles("[Shortcuts]\nCopy=Ctrl+K\n"_ba, {}, {}, {});
    // Called directly and not through childOutput(), because the error output matters here even if
    // the child succeeds.
    const ChildResult child = runChild({u"loadall"_s});
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);
    // Anything printed while the program shuts down would show up here, even with an exit code of
    // 0.
    QCOMPARE(child.err, QByteArray());
    // The number of entries, from NoShortcut up to the last identifier. It has to be raised when
    // the table grows.
    QCOMPARE(child.out, "85\n"_ba);
}

// The other side of the tests above: runs in the child, takes a mode word with its operands and
// answers on standard output. Each mode begins with a table that has not loaded anything yet.
static int childMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Has to come before the first lookup, since that reads the configuration from the standard
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    // Skips the program's name and the argument that marks it as a child. What is left is the mode
    // and its operands.
    const QStringList args = app.arguments().mid(2);
    // value() gives an empty text if there is no argument, and that ends in the last branch like
    // an unknown mode.
    const QString mode = args.value(0);
    // Buffered until it is destroyed, which happens on return and before the application object
    // goes. Leaving by another way would lose the answer.
    QTextStream out(stdout);
    if (mode == "show"_L1) {
        for (const QString &name : args.mid(1)) {
            // An unknown name becomes NoShortcut and is answered with an empty list, "0:", not
            // with an error.
            out << name << u'=' << describe(shortcut(OrvoStandardShortcut::findByName(name))) << u'\n';
        }
    } else if (mode == "find"_L1) {
        for (const QString &sequence : args.mid(1)) {
            // A key without owner gives an empty line, so the answers stay in step with the
            // arguments.
            out << OrvoStandardShortcut::name(OrvoStandardShortcut::find(QKeySequence::fromString(sequence, QKeySequence::PortableText))) << u'\n';
        }
    } else if (mode == "save"_L1) {
        const StandardShortcut id = OrvoStandardShortcut::findByName(args.value(1));
        saveShortcut(id, keys(args.value(2)));
        // Opened after saving, and in the same process, to look at the entry as the save has left
        // it.
        const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig();
        // Goes to the private record because the flag is what the test is after: whether the entry
        // counts as a global one, not just what its value is.
        const OrvoEntry entry = OrvoConfigPrivate::get(config.data())->entryRecord(u"Shortcuts"_s, args.value(1), 0);
        // The keys come from the table already loaded in this process, which shows that saving
        // updates it without a restart.
        out << describe(shortcut(id)) << " global=" << int(entry.global) << u'\n';
    } else if (mode == "loadall"_L1) {
        // Holds on to one list until the very end.
        static const QList<QKeySequence> *held = &shortcut(Copy);
        int loaded = 0;
        // The upper bound is included, so the empty entry behind the last identifier is loaded
        // too.
        for (int id = NoShortcut; id <= StandardShortcutCount; ++id) {
            shortcut(StandardShortcut(id));
            ++loaded;
        }
        // Takes that extra entry off again: indices 0 to 85 are 86 lookups, and 85 is printed.
        out << loaded - 1 << u'\n';
        Q_UNUSED(held)
    } else {
        // An exit code other than 0 makes childOutput() report a failure, so a misspelt mode
        // cannot pass for an empty answer.
        return 2;
    }
    return 0;
}

// Lets one binary serve as both: it runs the tests when started normally and childMain() when it
// is started as a child.
ORVO_TEST_MAIN_WITH_CHILD(OrvoStandardShortcutTest, childMain)

#include "orvostandardshortcuttest.moc"
