// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The standard shortcut watcher: change sets of the group "Shortcuts" reload the named
// shortcuts and announce them, the standard actions take the new keys, and a shortcut
// saved by another program reaches this one over a private session bus.

#include "orvoconfigtesthelpers.h"
#include "testhome.h"
#include "testsessionbus.h"

#include "orvoconfignotification_p.h"
#include "orvoconfigwatcher.h"
#include "orvosharedconfig.h"
#include "orvostandardactions.h"
#include "orvostandardshortcut.h"

#include <QAction>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextStream>
#include <QtTest/QTest>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;
using namespace OrvoStandardShortcut;
using namespace OrvoTestHelpers;

namespace
{
using ChangeSet = QHash<QString, QByteArrayList>;

QList<QKeySequence> keys(const QString &text)
{
    return QKeySequence::listFromString(text, QKeySequence::PortableText);
}

QString describe(const QList<QKeySequence> &list)
{
    return QKeySequence::listToString(list, QKeySequence::PortableText);
}

OrvoSharedConfig::Ptr mainConfig()
{
    return OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
}

// Hands a change set to the watcher of the main configuration, as the channel between
// programs does.
void deliver(const ChangeSet &changes)
{
    const QSharedPointer<OrvoConfigWatcher> watcher = OrvoConfigWatcher::create(mainConfig());
    QVERIFY(QMetaObject::invokeMethod(watcher.data(),
                                      "onConfigChangeNotification",
                                      Qt::DirectConnection,
                                      QArgument<ChangeSet>("QHash<QString,QByteArrayList>", changes)));
}

struct Announced {
    StandardShortcut id;
    QList<QKeySequence> keys;
};

QList<Announced> announcedBy(const QSignalSpy &spy)
{
    QList<Announced> result;
    for (const QList<QVariant> &arguments : spy) {
        result.append({arguments.at(0).value<StandardShortcut>(), arguments.at(1).value<QList<QKeySequence>>()});
    }
    return result;
}
}

class OrvoStandardShortcutWatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void oneWatcherForTheProcess();
    void changeOfShortcutsReloadsNamedKeys();
    void otherGroupsAreIgnored_data();
    void otherGroupsAreIgnored();
    void actionsFollowChanges();
    void ownSaveIsAnnounced();
    void saveInAnotherProgramArrives();
    void restoreInAnotherProgramArrives();

private:
    QString userGlobalFile() const
    {
        return m_home->configHome() + "/orvoglobals"_L1;
    }
    // Another program's save of the user's global file. Each gets a later modification
    // time: the parsed global files are reused while their time stays the same, and two
    // writes within one tick of the file system's clock would share it. The times lie in
    // the past, so that a real save by a child is newer still.
    bool writeGlobalFile(const QByteArray &content)
    {
        m_globalTime = m_globalTime.isValid() ? m_globalTime.addSecs(1) : QDateTime::currentDateTime().addSecs(-3600);
        return writeFile(userGlobalFile(), content, m_globalTime);
    }
    // Makes sure the bus has this program's subscriptions, so that what another program
    // announces from now on reaches it.
    void waitForSubscriptions();
    // Runs "<exe> --child save <name> <keys>" and waits until its announcement of the
    // saved shortcut has arrived here (or the wait timed out); the child keeps running
    // until then, as a program that saves a shortcut normally does.
    void saveInChild(const QString &name, const QString &keys, QSignalSpy &spy);

    std::unique_ptr<OrvoTestHome> m_home;
    QDateTime m_globalTime;
};

void OrvoStandardShortcutWatcherTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    qRegisterMetaType<StandardShortcut>();
}

void OrvoStandardShortcutWatcherTest::init()
{
    QVERIFY(QDir(m_home->configHome()).removeRecursively());
    QVERIFY(QDir().mkpath(m_home->configHome()));
}

void OrvoStandardShortcutWatcherTest::waitForSubscriptions()
{
    QVERIFY(shortcutWatcher());
    QVERIFY(OrvoConfigNotification::waitForSubscriptions(10000));
}

void OrvoStandardShortcutWatcherTest::saveInChild(const QString &name, const QString &keys, QSignalSpy &spy)
{
    waitForSubscriptions();
    const qsizetype before = spy.size();
    std::unique_ptr<QProcess> child(startChild({u"save"_s, name, keys}));
    QVERIFY(child->waitForStarted(10000));
    QVERIFY(child->waitForReadyRead(30000));
    QCOMPARE(child->readLine(), "saved\n"_ba);
    QTRY_VERIFY_WITH_TIMEOUT(spy.size() > before, 10000);
    child->closeWriteChannel();
    QVERIFY(child->waitForFinished(30000));
    QCOMPARE(child->exitCode(), 0);
}

void OrvoStandardShortcutWatcherTest::oneWatcherForTheProcess()
{
    StandardShortcutWatcher *watcher = shortcutWatcher();
    QVERIFY(watcher);
    QCOMPARE(shortcutWatcher(), watcher);
    QCOMPARE(watcher->parent(), nullptr);
}

// Another program changed two shortcuts; the change set also names a key that is no
// standard shortcut.
void OrvoStandardShortcutWatcherTest::changeOfShortcutsReloadsNamedKeys()
{
    QCOMPARE(shortcut(Copy), keys(u"Ctrl+C; Ctrl+Ins"_s));
    QCOMPARE(shortcut(Paste), keys(u"Ctrl+V; Shift+Ins"_s));
    QVERIFY(writeGlobalFile("[Shortcuts]\nCopy=Ctrl+K\nPaste=Ctrl+J; Ctrl+J\nFancy=Ctrl+L\n"));

    QSignalSpy spy(shortcutWatcher(), &StandardShortcutWatcher::shortcutChanged);
    deliver({{u"Shortcuts"_s, {"Copy", "Fancy", "Paste"}}});
    const QList<Announced> announced = announcedBy(spy);
    QCOMPARE(announced.size(), 2);
    QCOMPARE(announced.at(0).id, Copy);
    QCOMPARE(announced.at(0).keys, keys(u"Ctrl+K"_s));
    QCOMPARE(announced.at(1).id, Paste);
    QCOMPARE(announced.at(1).keys, keys(u"Ctrl+J"_s));
    QCOMPARE(shortcut(Copy), keys(u"Ctrl+K"_s));
    QCOMPARE(shortcut(Paste), keys(u"Ctrl+J"_s));
}

void OrvoStandardShortcutWatcherTest::otherGroupsAreIgnored_data()
{
    QTest::addColumn<QString>("group");

    QTest::newRow("other group") << u"General"_s;
    QTest::newRow("lower case") << u"shortcuts"_s;
    QTest::newRow("nested Shortcuts") << u"General\x1dShortcuts"_s;
    QTest::newRow("Shortcuts with child") << u"Shortcuts\x1dMore"_s;
}

void OrvoStandardShortcutWatcherTest::otherGroupsAreIgnored()
{
    QFETCH(QString, group);

    const QList<QKeySequence> before = shortcut(Undo);
    QVERIFY(writeGlobalFile("[Shortcuts]\nUndo=Ctrl+U\n"));
    QSignalSpy spy(shortcutWatcher(), &StandardShortcutWatcher::shortcutChanged);
    deliver({{group, {"Undo"}}});
    QCOMPARE(spy.size(), 0);
    QCOMPARE(shortcut(Undo), before);
}

void OrvoStandardShortcutWatcherTest::actionsFollowChanges()
{
    QObject parent;
    QAction *redo = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Redo, &parent);
    QAction *secondRedo = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Redo, &parent);
    QAction *cut = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Cut, &parent);
    QAction *gone = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Redo, &parent);
    delete gone;
    QCOMPARE(redo->shortcuts(), keys(u"Ctrl+Shift+Z"_s));

    QVERIFY(writeGlobalFile("[Shortcuts]\nRedo=Ctrl+Y; Ctrl+Shift+Z\nCut=Ctrl+Alt+X\n"));
    deliver({{u"Shortcuts"_s, {"Redo"}}});
    for (QAction *action : {redo, secondRedo}) {
        QCOMPARE(action->shortcuts(), keys(u"Ctrl+Y; Ctrl+Shift+Z"_s));
        QCOMPARE(action->property("defaultShortcuts").value<QList<QKeySequence>>(), keys(u"Ctrl+Y; Ctrl+Shift+Z"_s));
    }
    // Only the named shortcut moves.
    QCOMPARE(cut->shortcuts(), keys(u"Ctrl+X; Shift+Del"_s));

    // An action that had no keys gets them, and loses them again.
    QAction *recent = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Revert, &parent);
    QVERIFY(recent->shortcuts().isEmpty());
    QVERIFY(!recent->property("defaultShortcuts").isValid());
    QVERIFY(writeGlobalFile("[Shortcuts]\nRevert=F12\n"));
    deliver({{u"Shortcuts"_s, {"Revert"}}});
    QCOMPARE(recent->shortcuts(), keys(u"F12"_s));
    QVERIFY(writeGlobalFile("[Shortcuts]\nRevert=none\n"));
    deliver({{u"Shortcuts"_s, {"Revert"}}});
    QVERIFY(recent->shortcuts().isEmpty());
    QCOMPARE(recent->property("defaultShortcuts").value<QList<QKeySequence>>(), QList<QKeySequence>());
}

void OrvoStandardShortcutWatcherTest::ownSaveIsAnnounced()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    QSignalSpy spy(shortcutWatcher(), &StandardShortcutWatcher::shortcutChanged);
    waitForSubscriptions();
    saveShortcut(FindNext, keys(u"Ctrl+Alt+G"_s));
    QVERIFY(spy.wait(10000));
    const QList<Announced> announced = announcedBy(spy);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.at(0).id, FindNext);
    QCOMPARE(announced.at(0).keys, keys(u"Ctrl+Alt+G"_s));
}

void OrvoStandardShortcutWatcherTest::saveInAnotherProgramArrives()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    QObject parent;
    QAction *find = OrvoStandardActions::_orvogui_createInternal(OrvoStandardActions::Find, &parent);
    QCOMPARE(find->shortcuts(), keys(u"Ctrl+F"_s));

    QSignalSpy spy(shortcutWatcher(), &StandardShortcutWatcher::shortcutChanged);
    saveInChild(u"Find"_s, u"Ctrl+Alt+F; Ctrl+F"_s, spy);
    const QList<Announced> announced = announcedBy(spy);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.at(0).id, Find);
    QCOMPARE(announced.at(0).keys, keys(u"Ctrl+Alt+F; Ctrl+F"_s));
    QCOMPARE(shortcut(Find), keys(u"Ctrl+Alt+F; Ctrl+F"_s));
    QCOMPARE(find->shortcuts(), keys(u"Ctrl+Alt+F; Ctrl+F"_s));
    QCOMPARE(find->property("defaultShortcuts").value<QList<QKeySequence>>(), keys(u"Ctrl+Alt+F; Ctrl+F"_s));
}

// The override stood in this program's own file; the other program restores the
// default, and this one ends up with the built-in keys, announced once.
void OrvoStandardShortcutWatcherTest::restoreInAnotherProgramArrives()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const QString appFile = m_home->configHome() + u'/' + QCoreApplication::applicationName() + "rc"_L1;
    QVERIFY(writeFile(appFile, "[Shortcuts]\nSelectAll=Ctrl+Alt+A\n"));
    mainConfig()->reparseConfiguration();
    deliver({{u"Shortcuts"_s, {"SelectAll"}}});
    QCOMPARE(shortcut(SelectAll), keys(u"Ctrl+Alt+A"_s));

    QSignalSpy spy(shortcutWatcher(), &StandardShortcutWatcher::shortcutChanged);
    saveInChild(u"SelectAll"_s, u"Ctrl+A"_s, spy);
    // Whatever else the child announced reached the bus before the child ended, so it
    // is here before the answer to this program's own round trip.
    waitForSubscriptions();
    QCoreApplication::processEvents();
    const QList<Announced> announced = announcedBy(spy);
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.at(0).id, SelectAll);
    QCOMPARE(announced.at(0).keys, keys(u"Ctrl+A"_s));
    QCOMPARE(shortcut(SelectAll), keys(u"Ctrl+A"_s));
}

static int childMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments().mid(2);
    if (args.value(0) != "save"_L1) {
        return 2;
    }
    saveShortcut(findByName(args.value(1)), keys(args.value(2)));
    std::fputs("saved\n", stdout);
    std::fflush(stdout);
    // Keeps running, as programs do, until the test has seen the announcement.
    char buffer[16];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    return 0;
}

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return childMain(argc, argv);
    }
    QGuiApplication app(argc, argv);
    OrvoStandardShortcutWatcherTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "orvostandardshortcutwatchertest.moc"
