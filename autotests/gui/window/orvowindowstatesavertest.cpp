// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The window state saver on real offscreen windows and widgets: restore at creation or at
// the first show, the delayed save after a burst of changes, saves during a long move,
// nothing written for a window that is gone, and the state configuration.

#include "testhome.h"
#include "windowtesthelpers.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"
#include "orvowindowstatesaver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace OrvoWindowTestHelpers;

class OrvoWindowStateSaverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void restoresBeforeTheConstructorReturns();
    void burstOfChangesIsSavedOnceAfterTheDelay();
    void longMoveIsSavedRepeatedly();
    void windowGoneBeforeTheSaveWritesNothing();
    void groupNameMeansTheStateConfiguration();
    void widgetIsRestoredAtItsFirstShowOnly();
    void callbackFormWaitsForTheShowEvent();
    void noWindowAtTheFirstShowLeavesTheSaverIdle();

private:
    QString file() const;
    // The value of a key of group (with the arrangement prefix) as the file on disk holds it.
    QString saved(const QString &suffix, const QString &group = QStringLiteral("MainWindow")) const;

    OrvoWindowTestHelpers::WindowConfigFixture m_fixture{QStringLiteral("saverrc")};
};

namespace
{
const QString prefix = u"1920x1080 screen: "_s;

// An object that gets its window later, as a widget does.
class WindowHolder : public QObject
{
public:
    QWindow *m_window = nullptr;
    int showEvents = 0;

    QWindow *windowHandle() const
    {
        return m_window;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShowToParent) {
            ++showEvents;
        }
        return QObject::event(event);
    }

    void show()
    {
        QEvent event(QEvent::ShowToParent);
        QCoreApplication::sendEvent(this, &event);
    }
};
}

void OrvoWindowStateSaverTest::initTestCase()
{
    QVERIFY(m_fixture.setUp());
    QCoreApplication::setApplicationName(u"saverapp"_s);
}

void OrvoWindowStateSaverTest::init()
{
    m_fixture.start();
}

void OrvoWindowStateSaverTest::cleanup()
{
    m_fixture.stop();
}

QString OrvoWindowStateSaverTest::file() const
{
    return m_fixture.file();
}

QString OrvoWindowStateSaverTest::saved(const QString &suffix, const QString &group) const
{
    const QString content = QString::fromUtf8(OrvoTestFiles::readFile(file()));
    const qsizetype start = content.indexOf(u'[' + group + u"]\n"_s);
    if (start < 0) {
        return QString();
    }
    const qsizetype end = content.indexOf(u"\n["_s, start + 1);
    const QString section = content.mid(start, end < 0 ? -1 : end - start + 1);
    for (const QString &line : section.split(u'\n')) {
        if (line.startsWith(prefix + suffix + u'=')) {
            return line.mid(prefix.size() + suffix.size() + 1);
        }
    }
    return QString();
}

void OrvoWindowStateSaverTest::restoresBeforeTheConstructorReturns()
{
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    m_fixture.group.writeEntry(prefix + u"XPosition"_s, 120);
    m_fixture.group.writeEntry(prefix + u"YPosition"_s, 80);
    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    auto *saver = new OrvoWindowStateSaver(&window, m_fixture.group);
    QCOMPARE(window.geometry(), QRect(120, 80, 700, 500));
    QCOMPARE(saver->parent(), &window);
}

void OrvoWindowStateSaverTest::burstOfChangesIsSavedOnceAfterTheDelay()
{
    QWindow window;
    window.setGeometry(10, 20, 400, 300);
    new OrvoWindowStateSaver(&window, m_fixture.group);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QElapsedTimer elapsed;
    elapsed.start();
    for (int step = 1; step <= 5; ++step) {
        window.setGeometry(10 + step, 20 + step, 400 + step, 300 + step);
    }
    QCoreApplication::processEvents();
    QCOMPARE(saved(u"Width"_s), QString());

    // The first save seen already holds the end of the burst: one save for all of it.
    QTRY_VERIFY(!saved(u"Width"_s).isNull());
    QVERIFY2(elapsed.elapsed() >= 200, qPrintable(u"saved after %1 ms"_s.arg(elapsed.elapsed())));
    QCOMPARE(saved(u"Width"_s), u"405"_s);
    QCOMPARE(saved(u"Height"_s), u"305"_s);
    QCOMPARE(saved(u"XPosition"_s), u"15"_s);
    QCOMPARE(saved(u"YPosition"_s), u"25"_s);
    QVERIFY(!m_fixture.config->isDirty());
}

void OrvoWindowStateSaverTest::longMoveIsSavedRepeatedly()
{
    QWindow window;
    window.setGeometry(0, 100, 400, 300);
    new OrvoWindowStateSaver(&window, m_fixture.group);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A drag of 1.5 seconds, one pixel every 10 ms; the file is looked at after every move.
    int moves = 0;
    QSet<QString> savedPositions;
    QElapsedTimer elapsed;
    QTimer drag;
    drag.setInterval(10);
    connect(&drag, &QTimer::timeout, this, [&]() {
        window.setX(window.x() + 1);
        ++moves;
        const QString x = saved(u"XPosition"_s);
        if (!x.isNull()) {
            savedPositions.insert(x);
        }
    });
    elapsed.start();
    drag.start();
    QTRY_VERIFY_WITH_TIMEOUT(elapsed.elapsed() >= 1500, 10000);
    drag.stop();

    // About six saves, each with a new position: far fewer than one per move, even when
    // a loaded machine stretches the moves apart.
    QVERIFY2(savedPositions.size() >= 3, qPrintable(u"%1 saves"_s.arg(savedPositions.size())));
    QVERIFY2(savedPositions.size() * 2 <= moves, qPrintable(u"%1 saves for %2 moves"_s.arg(savedPositions.size()).arg(moves)));
}

void OrvoWindowStateSaverTest::windowGoneBeforeTheSaveWritesNothing()
{
    // Two windows saving into groups of one file: the second one's save comes after the
    // first one's would have, and proves that the time has passed.
    OrvoConfigGroup otherGroup = m_fixture.config->group(u"Other"_s);
    QWindow other;
    other.resize(400, 300);
    new OrvoWindowStateSaver(&other, otherGroup);
    {
        QWindow doomed;
        doomed.resize(400, 300);
        new OrvoWindowStateSaver(&doomed, m_fixture.group);
        doomed.resize(640, 480);
        other.resize(500, 400);
    }
    QTRY_COMPARE(saved(u"Width"_s, u"Other"_s), u"500"_s);
    QCOMPARE(saved(u"Width"_s), QString());
    OrvoConfig reread(u"saverrc"_s, OrvoConfig::SingleFile);
    QVERIFY(!reread.hasGroup(u"MainWindow"_s));
}

void OrvoWindowStateSaverTest::groupNameMeansTheStateConfiguration()
{
    OrvoConfigGroup state = OrvoSharedConfig::openStateConfig()->group(u"Editor"_s);
    state.writeEntry(prefix + u"Width"_s, 720);
    state.writeEntry(prefix + u"Height"_s, 540);
    QVERIFY(state.sync());
    QWindow window;
    window.resize(400, 300);
    new OrvoWindowStateSaver(&window, u"Editor"_s);
    QCOMPARE(window.size(), QSize(720, 540));

    window.resize(730, 550);
    const QString stateFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/saverappstaterc"_s;
    QTRY_COMPARE(savedValue(stateFile, prefix + u"Width"_s), u"730"_s);
    QCOMPARE(savedValue(stateFile, prefix + u"Height"_s), u"550"_s);
    QVERIFY(!OrvoSharedConfig::openConfig()->hasGroup(u"Editor"_s));
    QVERIFY(!QFile::exists(m_fixture.home->configHome() + u"/saverapprc"_s));
}

void OrvoWindowStateSaverTest::widgetIsRestoredAtItsFirstShowOnly()
{
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    QWidget widget;
    widget.resize(400, 300);
    auto *saver = new OrvoWindowStateSaver(&widget, m_fixture.group);
    QCOMPARE(saver->parent(), &widget);
    QVERIFY(!widget.windowHandle());
    QCOMPARE(widget.size(), QSize(400, 300));

    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.windowHandle()->size(), QSize(700, 500));
    QTRY_COMPARE(widget.size(), QSize(700, 500));

    // The user resizes it; that is saved.
    widget.resize(650, 450);
    QTRY_COMPARE(saved(u"Width"_s), u"650"_s);

    // Shown again: the stored size does not come back a second time.
    widget.hide();
    m_fixture.group.writeEntry(prefix + u"Width"_s, 900);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 700);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCOMPARE(widget.windowHandle()->size(), QSize(650, 450));
}

void OrvoWindowStateSaverTest::callbackFormWaitsForTheShowEvent()
{
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    WindowHolder holder;
    QWindow window;
    window.resize(400, 300);
    auto *saver = new OrvoWindowStateSaver(&holder, m_fixture.group);
    QCOMPARE(saver->parent(), &holder);

    // Nothing happens before the first show, even once the window exists.
    holder.m_window = &window;
    QCoreApplication::processEvents();
    QCOMPARE(window.size(), QSize(400, 300));

    holder.show();
    QCOMPARE(window.size(), QSize(700, 500));
    // The saver does not swallow the event.
    QCOMPARE(holder.showEvents, 1);

    // A second show restores nothing more.
    window.resize(450, 350);
    holder.show();
    QCOMPARE(window.size(), QSize(450, 350));
    QCOMPARE(holder.showEvents, 2);
    QTRY_COMPARE(saved(u"Width"_s), u"450"_s);
}

void OrvoWindowStateSaverTest::noWindowAtTheFirstShowLeavesTheSaverIdle()
{
    m_fixture.group.writeEntry(prefix + u"Width"_s, 700);
    m_fixture.group.writeEntry(prefix + u"Height"_s, 500);
    WindowHolder holder;
    new OrvoWindowStateSaver(&holder, m_fixture.group);
    holder.show();
    QCOMPARE(holder.showEvents, 1);

    QWindow window;
    window.resize(400, 300);
    holder.m_window = &window;
    holder.show();
    QCOMPARE(window.size(), QSize(400, 300));

    // Neither a restore nor a save: a sentinel saver of another group shows when a save
    // of this one would have come.
    QWindow other;
    other.resize(400, 300);
    new OrvoWindowStateSaver(&other, m_fixture.config->group(u"Other"_s));
    window.resize(640, 480);
    other.resize(500, 400);
    QTRY_COMPARE(saved(u"Width"_s, u"Other"_s), u"500"_s);
    QCOMPARE(saved(u"Width"_s), u"700"_s);
}

ORVO_WINDOW_TEST_MAIN(OrvoWindowStateSaverTest, QApplication, Screens::One)

#include "orvowindowstatesavertest.moc"
