// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Window geometry saved and restored on one screen: the keys of the arrangement, sizes,
// the maximized state, positions and the rules around the built-in size.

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

// Saves and restores window geometry on a single 1920x1080 screen named B. Tests fill the
// fixture's group by hand or through the save functions, then check the keys in it or the geometry
// of a restored QWindow. The first restore records the window's built-in size and the screen size
// as dynamic properties, and a later save uses them to decide whether the size needs storing.
// Checks through reread() look at the disk, so the group must be synced before them.
class OrvoWindowConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void keysNameTheScreenResolution();
    void savedGeometryComesBack();
    void storedSizeNeedsWidthAndHeight_data();
    void storedSizeNeedsWidthAndHeight();
    void maximizedWindowStoresOnlyTheState();
    void maximizedStateSkipsThePosition();
    void neverRestoredWindowAlwaysWritesItsSize();
    void windowAtItsBuiltInSizeWritesNoSize();
    void backAtTheBuiltInSizeDropsAnOlderSize();
    void systemDefaultMaximizedIsOverridden();
    void builtInSizeIsRecordedOnce();
    void otherScreenSizeWritesTheSize();
    void positionNeedsBothCoordinates_data();
    void positionNeedsBothCoordinates();
    void vanishedScreenLeavesTheWindowWhereItIs();
    void hasSavedAnswersForTheArrangement();
    void nullWindowIsIgnored();

private:
    // The saved file as a fresh config object reads it.
    OrvoConfigGroup reread();

    OrvoWindowTestHelpers::WindowConfigFixture m_fixture{QStringLiteral("windowrc")};
    // Keeps the config made by reread() alive while a test uses the group taken from it. The next
    // call to reread() replaces it.
    std::unique_ptr<OrvoConfig> m_reread;
};

namespace
{
// With a single screen the keys carry its resolution, so the expected keys hold only for the
// 1920x1080 screen of this test.
const QString prefix = u"1920x1080 screen: "_s;

// Builds the full key names for comparison with keyList(), sorted as that list is. The
// screen-names key B takes no prefix: Width and B become "1920x1080 screen: Width" and "B".
QStringList keys(const QStringList &suffixes)
{
    QStringList result;
    for (const QString &suffix : suffixes) {
        result.append(suffix == u"B"_s ? suffix : prefix + suffix);
    }
    result.sort();
    return result;
}
}

void OrvoWindowConfigTest::initTestCase()
{
    QVERIFY(m_fixture.setUp());
    QCOMPARE(QGuiApplication::screens().size(), 1);
    // The name matters because, with one screen, it is also the key under which the window's
    // screen is stored.
    QCOMPARE(QGuiApplication::primaryScreen()->name(), u"B"_s);
}

void OrvoWindowConfigTest::init()
{
    m_fixture.start();
}

void OrvoWindowConfigTest::cleanup()
{
    // Drops the second config object on the file before the fixture is stopped.
    m_reread.reset();
    m_fixture.stop();
}

// Opens the file anew, so that a test sees what reached the disk and not what the fixture's group
// holds in memory. Entries that were not synced do not show up.
OrvoConfigGroup OrvoWindowConfigTest::reread()
{
    m_reread = std::make_unique<OrvoConfig>(u"windowrc"_s, OrvoConfig::SingleFile);
    return m_reread->group(u"MainWindow"_s);
}

void OrvoWindowConfigTest::keysNameTheScreenResolution()
{
    QWindow window;
    window.setGeometry(100, 50, 640, 480);
    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::saveWindowPosition(&window, m_fixture.group);
    QVERIFY(m_fixture.group.sync());

    const QString file = m_fixture.file();
    QCOMPARE(savedValue(file, u"1920x1080 screen: Width"_s), u"640"_s);
    QCOMPARE(savedValue(file, u"1920x1080 screen: Height"_s), u"480"_s);
    QCOMPARE(savedValue(file, u"1920x1080 screen: XPosition"_s), u"100"_s);
    QCOMPARE(savedValue(file, u"1920x1080 screen: YPosition"_s), u"50"_s);
    // One screen named B: the screen-names key is its name alone.
    QCOMPARE(savedValue(file, u"B"_s), u"B"_s);
    // Comparing the whole list also rules out extra keys, such as a maximized state for a normal
    // window.
    QCOMPARE(reread().keyList(), keys({u"Width"_s, u"Height"_s, u"XPosition"_s, u"YPosition"_s, u"B"_s}));
}

// Makes the round trip with two windows: the first is destroyed after saving, so the second can
// get its geometry only from the file.
void OrvoWindowConfigTest::savedGeometryComesBack()
{
    {
        QWindow window;
        window.setGeometry(300, 200, 800, 600);
        OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
        OrvoWindowConfig::saveWindowPosition(&window, m_fixture.group);
        QVERIFY(m_fixture.group.sync());
    }
    const OrvoConfigGroup saved = reread();
    QWindow window;
    // Differs from the saved 800x600, so that the final comparison fails if the size is not
    // restored.
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    OrvoWindowConfig::restoreWindowSize(&window, saved);
    OrvoWindowConfig::restoreWindowPosition(&window, saved);
    QCOMPARE(window.geometry(), QRect(300, 200, 800, 600));
    QCOMPARE(window.windowStates(), Qt::WindowNoState);
    QCOMPARE(window.screen()->name(), u"B"_s);
}

void OrvoWindowConfigTest::storedSizeNeedsWidthAndHeight_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("expected");

    // clang-format off
    QTest::newRow("both")           << u"800"_s << u"600"_s << QSize(800, 600);
    QTest::newRow("zero width")     << u"0"_s   << u"600"_s << QSize(400, 300);
    // The null string makes the test leave the Height key out altogether, which is not the same as
    // storing an empty value.
    QTest::newRow("missing height") << u"800"_s << QString() << QSize(400, 300);
    QTest::newRow("negative")       << u"-5"_s  << u"600"_s << QSize(400, 300);
    QTest::newRow("not a number")   << u"wide"_s << u"600"_s << QSize(400, 300);
    // clang-format on
}

// A stored size counts only if both numbers are there and positive; otherwise the window keeps its
// 400x300. One good value is not applied alone: 800 without a height changes nothing.
void OrvoWindowConfigTest::storedSizeNeedsWidthAndHeight()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, expected);

    // Written as text, so that a row can store something that is not a number.
    m_fixture.group.writeEntry(prefix + u"Width"_s, width);
    if (!height.isNull()) {
        m_fixture.group.writeEntry(prefix + u"Height"_s, height);
    }
    QWindow window;
    window.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    QCOMPARE(window.size(), expected);
}

// Saving a maximized window records the state and leaves the stored 700x500 alone, so the size of
// the maximized window does not replace the normal one.
void OrvoWindowConfigTest::maximizedWindowStoresOnlyTheState()
{
    // An older unmaximized size stays for the next unmaximized start.
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    QWindow window;
    window.setGeometry(100, 100, 400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setWindowState(Qt::WindowMaximized);
    // The window system may apply the state with a delay. Saving before it has arrived would store
    // a normal window, so the test polls for it.
    QTRY_VERIFY(window.windowStates() & Qt::WindowMaximized);

    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::saveWindowPosition(&window, m_fixture.group);
    QVERIFY(m_fixture.group.sync());

    OrvoConfigGroup saved = reread();
    // XPosition, YPosition and B are absent although saveWindowPosition() was called: a maximized
    // window stores no position.
    QCOMPARE(saved.keyList(), keys({u"Width"_s, u"Height"_s, u"Window-Maximized"_s}));
    QCOMPARE(saved.readEntry(prefix + u"Window-Maximized"_s, false), true);
    QCOMPARE(saved.readEntry(prefix + u"Width"_s, 0), 700);

    QWindow restored;
    restored.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&restored, saved);
    QCOMPARE(restored.windowStates(), Qt::WindowMaximized);
    // The size under the maximized state is the stored one.
    restored.setWindowState(Qt::WindowNoState);
    QCOMPARE(restored.size(), QSize(700, 500));
}

// restoreWindowPosition() looks at the stored state itself and maximizes the window even when
// restoreWindowSize() was not called first.
void OrvoWindowConfigTest::maximizedStateSkipsThePosition()
{
    m_fixture.group.writeEntry(prefix + u"Window-Maximized"_s, true);
    m_fixture.group.writeEntry(prefix + u"XPosition"_s, 300);
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, 200);
    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.windowStates(), Qt::WindowMaximized);
    // Leaves the maximized state so that the position underneath can be read; it is still (10, 20)
    // and not the stored (300, 200).
    window.setWindowState(Qt::WindowNoState);
    QCOMPARE(window.position(), QPoint(10, 20));
}

// Without an earlier restoreWindowSize() no built-in size is recorded, so there is nothing to
// compare with and 400x300 is written. The state key is left out, since a missing key already
// means not maximized.
void OrvoWindowConfigTest::neverRestoredWindowAlwaysWritesItsSize()
{
    QWindow window;
    window.resize(400, 300);
    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Width"_s, 0), 400);
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Height"_s, 0), 300);
    QVERIFY(!m_fixture.group.hasKey(prefix + u"Window-Maximized"_s));
}

void OrvoWindowConfigTest::windowAtItsBuiltInSizeWritesNoSize()
{
    // A maximized state saved earlier, and a window now at its built-in size.
    m_fixture.group.writeEntry(prefix + u"Window-Maximized"_s, true);
    // Puts the state on disk first, so that the empty key list at the end proves a removal.
    QVERIFY(m_fixture.group.sync());
    QWindow window;
    window.resize(400, 300);
    // Records 400x300 as the built-in size and maximizes the window, which the next line undoes.
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    window.setWindowState(Qt::WindowNoState);
    QCOMPARE(window.size(), QSize(400, 300));

    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    QVERIFY(m_fixture.group.sync());
    // The size equals the built-in one and is not written, and the old maximized state is removed,
    // so no key remains.
    QCOMPARE(reread().keyList(), QStringList());
}

// Follows the size over two starts: 400x300 is recorded, 700x500 restored, and 400x300 chosen
// again. Saving must then delete the stored size, because merely skipping the write would bring
// 700x500 back next time.
void OrvoWindowConfigTest::backAtTheBuiltInSizeDropsAnOlderSize()
{
    // An earlier session stored 700x500; the program's built-in size is 400x300.
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    QVERIFY(m_fixture.group.sync());
    {
        QWindow window;
        window.resize(400, 300);
        OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
        QCOMPARE(window.size(), QSize(700, 500));
        // The user makes it the built-in size again; that is the size to come back.
        window.resize(400, 300);
        OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
        QVERIFY(m_fixture.group.sync());
    }
    const OrvoConfigGroup saved = reread();
    // Width and Height are both gone from the disk, so the next window keeps the size the program
    // gives it.
    QCOMPARE(saved.keyList(), QStringList());
    QWindow nextStart;
    nextStart.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&nextStart, saved);
    QCOMPARE(nextStart.size(), QSize(400, 300));
}

void OrvoWindowConfigTest::systemDefaultMaximizedIsOverridden()
{
    // A system-wide default maximizes the window; the user's unmaximized save must win.
    const QString systemFile = m_fixture.home->systemConfigDir() + u"/windowdefaultsrc"_s;
    // Written before the config is opened, so that its first read finds the default.
    QVERIFY(OrvoTestFiles::writeFile(systemFile, "[MainWindow]\n" + prefix.toUtf8() + "Window-Maximized=true\n"));
    // Opened without SingleFile, unlike the config in reread(), so that the system-wide file is
    // read beneath the user's.
    OrvoConfig config(u"windowdefaultsrc"_s);
    OrvoConfigGroup group = config.group(u"MainWindow"_s);
    // Makes sure the system file was found; without that default the test would not cover the case
    // at all.
    QVERIFY(group.hasDefault(prefix + u"Window-Maximized"_s));

    QWindow window;
    window.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, group);
    QCOMPARE(window.windowStates(), Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    OrvoWindowConfig::saveWindowSize(&window, group);
    QVERIFY(group.sync());
    // Removing the key would let the system's true show through again, so false is written out.
    // Where no such default exists, the key is simply dropped.
    QCOMPARE(savedValue(m_fixture.home->configHome() + u"/windowdefaultsrc"_s, prefix + u"Window-Maximized"_s), u"false"_s);
    // Takes the system-wide default away again, so that it does not outlast the test.
    QFile::remove(systemFile);
}

// Restores twice on purpose. At the second call the window is already 700x500, and recording again
// would make that the built-in size in place of 400x300.
void OrvoWindowConfigTest::builtInSizeIsRecordedOnce()
{
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    QWindow window;
    // The property is not set yet; an invalid QVariant turns into an invalid QSize, which equals
    // QSize().
    QCOMPARE(window.property("_orvoconfig_initial_size").toSize(), QSize());
    window.resize(400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    QCOMPARE(window.property("_orvoconfig_initial_size").toSize(), QSize(400, 300));
    QCOMPARE(window.property("_orvoconfig_initial_screen_size").toSize(), QSize(1920, 1080));
}

void OrvoWindowConfigTest::otherScreenSizeWritesTheSize()
{
    // Restored on a screen of another size (the recorded one says so): the built-in size
    // is no longer what the window would get, so the size is written.
    QWindow window;
    window.resize(400, 300);
    // Sets by hand what a restore would have recorded. The window still has its built-in 400x300,
    // so only the screen size, 1280x1024 against the present 1920x1080, can cause the write.
    window.setProperty("_orvoconfig_initial_size", QSize(400, 300));
    window.setProperty("_orvoconfig_initial_screen_size", QSize(1280, 1024));
    OrvoWindowConfig::saveWindowSize(&window, m_fixture.group);
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Width"_s, 0), 400);
    QCOMPARE(m_fixture.group.readEntry(prefix + u"Height"_s, 0), 300);
}

void OrvoWindowConfigTest::positionNeedsBothCoordinates_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("expected");

    // clang-format off
    QTest::newRow("both")     << 300 << 200 << QPoint(300, 200);
    QTest::newRow("x is -1")  << -1  << 200 << QPoint(10, 20);
    QTest::newRow("y is -1")  << 300 << -1  << QPoint(10, 20);
    // Only -1 stands for a missing coordinate. Other negative values are real positions, so -40 is
    // applied unchanged.
    QTest::newRow("negative") << -40 << 200 << QPoint(-40, 200);
    // clang-format on
}

// If either coordinate is -1 the window stays at (10, 20); the other one is not applied alone, so
// 300 with -1 does not move it to x 300.
void OrvoWindowConfigTest::positionNeedsBothCoordinates()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, expected);

    m_fixture.group.writeEntry(prefix + u"XPosition"_s, x);
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, y);
    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.position(), expected);
}

// The stored screen HDMI-9 is not connected. The window stays on B and still takes the stored
// position, and the recorded screen size is that of the screen it is on.
void OrvoWindowConfigTest::vanishedScreenLeavesTheWindowWhereItIs()
{
    // Here B is the key, made from the connected screen's name, while the value names the screen
    // the window was last on.
    m_fixture.group.writeEntry(u"B"_s, u"HDMI-9"_s);
    m_fixture.group.writeEntry(prefix + u"XPosition"_s, 300);
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, 200);
    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    OrvoWindowConfig::restoreWindowSize(&window, m_fixture.group);
    OrvoWindowConfig::restoreWindowPosition(&window, m_fixture.group);
    QCOMPARE(window.screen()->name(), u"B"_s);
    QCOMPARE(window.position(), QPoint(300, 200));
    QCOMPARE(window.property("_orvoconfig_initial_screen_size").toSize(), QSize(1920, 1080));
}

void OrvoWindowConfigTest::hasSavedAnswersForTheArrangement()
{
    QVERIFY(!OrvoWindowConfig::hasSavedWindowSize(m_fixture.group));
    QVERIFY(!OrvoWindowConfig::hasSavedWindowPosition(m_fixture.group));
    // Values of another arrangement do not count.
    m_fixture.group.writeEntry(u"2 screens: Width"_s, 700);
    m_fixture.group.writeEntry(u"2 screens: XPosition"_s, 70);
    QVERIFY(!OrvoWindowConfig::hasSavedWindowSize(m_fixture.group));
    QVERIFY(!OrvoWindowConfig::hasSavedWindowPosition(m_fixture.group));

    // The mere presence of the state key counts as a saved size, even with the value false and no
    // width or height.
    m_fixture.group.writeEntry(prefix + u"Window-Maximized"_s, false);
    QVERIFY(OrvoWindowConfig::hasSavedWindowSize(m_fixture.group));
    // The screen name alone is enough to count as a saved position; neither coordinate is stored
    // for this arrangement.
    m_fixture.group.writeEntry(u"B"_s, u"B"_s);
    QVERIFY(OrvoWindowConfig::hasSavedWindowPosition(m_fixture.group));
}

// Calls the save and restore functions with a null window. They must return without touching the
// window or the group, which the clean config at the end confirms for the entries.
void OrvoWindowConfigTest::nullWindowIsIgnored()
{
    OrvoWindowConfig::saveWindowSize(nullptr, m_fixture.group);
    OrvoWindowConfig::saveWindowPosition(nullptr, m_fixture.group);
    OrvoWindowConfig::restoreWindowSize(nullptr, m_fixture.group);
    OrvoWindowConfig::restoreWindowPosition(nullptr, m_fixture.group);
    OrvoWindowConfig::restoreWindowScreenPosition(nullptr, nullptr, m_fixture.group);
    QVERIFY(!m_fixture.config->isDirty());
}

// Screens::One gives the single screen that the key prefix and the name B above are written for.
ORVO_WINDOW_TEST_MAIN(OrvoWindowConfigTest, QGuiApplication, Screens::One)

#include "orvowindowconfigtest.moc"
