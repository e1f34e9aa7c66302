// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Window geometry on the "wayland" platform, where the compositor places windows: sizes
// are saved and restored, positions neither.

#include "testhome.h"
#include "windowtesthelpers.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvowindowconfig.h"
#include "orvowindowstatesaver.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Runs the save and restore functions, and then the automatic saver, on real windows and checks
// which keys reach the config group. The test functions share one temporary home, while init() and
// cleanup() give each its own config object and group. main() has to select the platform through
// the environment before the application object exists, because Qt loads the plugin in that
// constructor.
class OrvoWindowConfigWaylandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void positionIsNeitherSavedNorRestored();
    void sizeIsSavedAndRestored();
    void saverSavesOnlyTheSize();

private:
    // saverSavesOnlyTheSize() opens the file again by this name, so both places must change
    // together.
    OrvoWindowTestHelpers::WindowConfigFixture m_fixture{QStringLiteral("windowrc")};
};

namespace
{
// Matches the geometry of the one screen that the test plugin reports; the two must stay equal.
const QString prefix = u"1920x1080 screen: "_s;
}

void OrvoWindowConfigWaylandTest::initTestCase()
{
    // A failure here makes QTest skip the test functions, so none of them runs on another
    // platform.
    QCOMPARE(QGuiApplication::platformName(), u"wayland"_s);
    // Must succeed before init() runs: start() builds the file path from the home created here.
    QVERIFY(m_fixture.setUp());
}

void OrvoWindowConfigWaylandTest::init()
{
    m_fixture.start();
}

void OrvoWindowConfigWaylandTest::cleanup()
{
    m_fixture.stop();
}

void OrvoWindowConfigWaylandTest::positionIsNeitherSavedNorRestored()
{
    QWindow window;
    window.setGeometry(100, 50, 640, 480);
    OrvoWindowConfig::saveWindowPosition(&window, m_fixture.group);
    QCOMPARE(m_fixture.group.keyList(), QStringList());

    // Stored by an X11 session of the same user.
    m_fixture.group.writeEntry(prefix + u"XPosition"_s, 300);
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, 200);
    m_fixture.group.writeEntry(u"B"_s, u"B"_s);
    QVERIFY(!OrvoWindowConfig::hasSavedWindowPosition(m_fixture.group));
    // Reading the entries would move the window to 300,200; it has to stay at 100,50.
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.position(), QPoint(100, 50));

    // Not even the maximized state comes through the position.
    m_fixture.group.writeEntry(prefix + u"Window-Maximized"_s, true);
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.windowStates(), Qt::WindowNoState);
}

void OrvoWindowConfigWaylandTest::sizeIsSavedAndRestored()
{
    QWindow window;
    window.setGeometry(100, 50, 640, 480);
    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    // The default of 0 differs from the expected size, so a missing key fails the comparison.
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Width"_s, 0), 640);
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Height"_s, 0), 480);
    QVERIFY(OrvoWindowConfig::hasSavedWindowSize(m_fixture.group));

    QWindow restored;
    // Starts from a size other than the stored one, so that a restore that does nothing is
    // noticed.
    restored.resize(300, 200);
    OrvoWindowConfig::restoreWindowSize(&restored, m_fixture.group);
    QCOMPARE(restored.size(), QSize(640, 480));
}

void OrvoWindowConfigWaylandTest::saverSavesOnlyTheSize()
{
    QWindow window;
    window.setGeometry(100, 50, 640, 480);
    // The window is the saver's parent and deletes it.
    new OrvoWindowStateSaver(&window, m_fixture.group);
    window.show();
    // Changes position and size together, giving the saver a new position that it must leave out.
    window.setGeometry(120, 70, 700, 500);
    const QString file = m_fixture.file();
    // The save is delayed, so the file is polled while events are processed.
    QTRY_COMPARE(OrvoWindowTestHelpers::savedValue(file, prefix + u"Width"_s), u"700"_s);
    OrvoConfig reread(u"windowrc"_s, OrvoConfig::SingleFile);
    // Comparing the whole list makes any extra key, such as XPosition, a failure.
    QCOMPARE(reread.group(u"MainWindow"_s).keyList(), QStringList({prefix + u"Height"_s, prefix + u"Width"_s}));
}

int main(int argc, char *argv[])
{
    // The plugin of this test answers to "wayland"; Qt looks in the plugin path first.
    qputenv("QT_QPA_PLATFORM", "wayland");
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", OFW_TEST_PLATFORM_DIR);
    QGuiApplication app(argc, argv);
    OrvoWindowConfigWaylandTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "orvowindowconfigwaylandtest.moc"
