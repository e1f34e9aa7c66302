// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Window geometry with two offscreen screens: the keys of a multi-screen arrangement,
// the screen-names key, and moving a window back to the screen it was on.

#include "testhome.h"
#include "windowtesthelpers.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvowindowconfig.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace OrvoWindowTestHelpers;

// Saves and restores window geometry with two screens, B and A, connected. Each test works on the
// config group of the shared fixture, which init() starts and cleanup() stops around every test
// function and data row. The tests write entries by hand or through the save functions, run the
// restore functions on a QWindow and compare its screen, position and size. The expected keys
// depend on the number of screens, so initTestCase() checks the arrangement first.
class OrvoWindowConfigScreensTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keysCountTheScreens();
    void valuesOfOneScreenAreNotUsed();
    void windowGoesBackToItsScreen_data();
    void windowGoesBackToItsScreen();
    void builtInScreenSizeIsThatOfTheStoredScreen();

private:
    OrvoWindowTestHelpers::WindowConfigFixture m_fixture{QStringLiteral("windowrc")};
};

namespace
{
// Starts the geometry keys while two screens are connected. It carries the number of screens and
// no resolution, unlike the prefix for a single screen.
const QString prefix = u"2 screens: "_s;
// The names B and A of the two screens, sorted.
const QString screensKey = u"A B"_s;

// Looks a screen up by its exact name and returns null if there is none. The tests dereference the
// result for A and B directly, relying on the checks in initTestCase().
QScreen *screenNamed(const QString &name)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        if (screen->name() == name) {
            return screen;
        }
    }
    return nullptr;
}
}

void OrvoWindowConfigScreensTest::initTestCase()
{
    QVERIFY(m_fixture.setUp());
    QCOMPARE(QGuiApplication::screens().size(), 2);
    QVERIFY(screenNamed(u"A"_s));
    QVERIFY(screenNamed(u"B"_s));
}

void OrvoWindowConfigScreensTest::init()
{
    m_fixture.start();
}

void OrvoWindowConfigScreensTest::cleanup()
{
    m_fixture.stop();
}

void OrvoWindowConfigScreensTest::keysCountTheScreens()
{
    QWindow window;
    window.setScreen(screenNamed(u"A"_s));
    // The x of 2000 lies on screen A, to the right of the 1920 pixels of B. It is saved as it is,
    // in coordinates of the whole desktop and not relative to the screen.
    window.setGeometry(2000, 100, 640, 480);
    QCOMPARE(window.screen()->name(), u"A"_s);
    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::saveWindowPosition(&window, m_fixture.group);
    QVERIFY(m_fixture.group.sync());

    const QString file = m_fixture.file();
    QCOMPARE(savedValue(file, u"2 screens: Width"_s), u"640"_s);
    QCOMPARE(savedValue(file, u"2 screens: Height"_s), u"480"_s);
    QCOMPARE(savedValue(file, u"2 screens: XPosition"_s), u"2000"_s);
    QCOMPARE(savedValue(file, u"2 screens: YPosition"_s), u"100"_s);
    // The key lists the connected screens in sorted order; its value is the one the window is on.
    QCOMPARE(savedValue(file, u"A B"_s), u"A"_s);
    OrvoConfig reread(u"windowrc"_s, OrvoConfig::SingleFile);
    // The four geometry values and the screen name, and nothing else: an unmaximized window adds
    // no state key here.
    QCOMPARE(reread.group(u"MainWindow"_s).keyList().size(), 5);
}

// Both arrangements share one group and differ only by key prefix, so a size stored for one screen
// must be neither reported nor applied with two.
void OrvoWindowConfigScreensTest::valuesOfOneScreenAreNotUsed()
{
    // Stored while only the 1920x1080 screen was connected.
    m_fixture.group.writeEntry(u"1920x1080 screen: Width"_s, 700);
    m_fixture.group.writeEntry(u"1920x1080 screen: Height"_s, 500);
    m_fixture.group.writeEntry(u"1920x1080 screen: XPosition"_s, 30);
    m_fixture.group.writeEntry(u"1920x1080 screen: YPosition"_s, 40);
    QVERIFY(!OrvoWindowConfig::hasSavedWindowSize(m_fixture.group));
    QVERIFY(!OrvoWindowConfig::hasSavedWindowPosition(m_fixture.group));

    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.geometry(), QRect(10, 20, 400, 300));

    // The same group now holds a size under the matching prefix, and that one is applied: 900x650,
    // not 700x500.
    m_fixture.group.writeEntry(prefix + u"Width"_s, 900);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 650);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    QCOMPARE(window.size(), QSize(900, 650));
}

void OrvoWindowConfigScreensTest::windowGoesBackToItsScreen_data()
{
    QTest::addColumn<QString>("startScreen");
    QTest::addColumn<QString>("storedScreen");
    QTest::addColumn<QPoint>("storedPosition");
    QTest::addColumn<QString>("expectedScreen");

    // clang-format off
    QTest::newRow("to the second screen") << u"B"_s << u"A"_s << QPoint(2100, 50) << u"A"_s;
    QTest::newRow("to the first screen")  << u"A"_s << u"B"_s << QPoint(100, 50)  << u"B"_s;
    QTest::newRow("already there")        << u"A"_s << u"A"_s << QPoint(2100, 50) << u"A"_s;
    // DP-7 is not connected, so the window stays on B, but the stored position still applies.
    QTest::newRow("screen is gone")       << u"B"_s << u"DP-7"_s << QPoint(100, 50) << u"B"_s;
    // Without a position only the screen changes.
    QTest::newRow("screen alone")         << u"B"_s << u"A"_s << QPoint(-1, -1)   << u"A"_s;
    // clang-format on
}

void OrvoWindowConfigScreensTest::windowGoesBackToItsScreen()
{
    QFETCH(QString, startScreen);
    QFETCH(QString, storedScreen);
    QFETCH(QPoint, storedPosition);
    QFETCH(QString, expectedScreen);

    m_fixture.group.writeEntry(screensKey, storedScreen);
    m_fixture.group.writeEntry(prefix + u"XPosition"_s, storedPosition.x());
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, storedPosition.y());
    QWindow window;
    QScreen *start = screenNamed(startScreen);
    window.setScreen(start);
    // Measured from the start screen's own corner, so the window begins on that screen whichever
    // one the row names.
    window.setGeometry(QRect(start->geometry().topLeft() + QPoint(10, 10), QSize(400, 300)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Read once the window is exposed, so that it is the settled position the last row is compared
    // with.
    const QPoint startPosition = window.position();
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.screen()->name(), expectedScreen);
    // In the row with -1 the window changes from B to A while its coordinates stay the same.
    QCOMPARE(window.position(), storedPosition.x() == -1 ? startPosition : storedPosition);
}

// The window is on B, but the stored name is A, so the recorded screen size is A's 1280x1024 and
// not B's 1920x1080. No window size is stored, which shows that the recording does not depend on
// one.
void OrvoWindowConfigScreensTest::builtInScreenSizeIsThatOfTheStoredScreen()
{
    m_fixture.group.writeEntry(screensKey, u"A"_s);
    QWindow window;
    window.setScreen(screenNamed(u"B"_s));
    window.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    QCOMPARE(window.property("_orvoconfig_initial_screen_size").toSize(), QSize(1280, 1024));
}

// Screens::Two selects the arrangement that the key prefix and the names A and B above rely on.
ORVO_WINDOW_TEST_MAIN(OrvoWindowConfigScreensTest, QGuiApplication, Screens::Two)

#include "orvowindowconfigscreenstest.moc"
