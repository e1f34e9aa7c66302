// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * orvoconfig watch against orvoconfig set/delete/revert --notify, each in a process of
 * its own, on the private session bus that ctest starts for this test (dbus-run-session).
 */

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest/QTest>

#include <memory>

#include "testhome.h"
#include "testsessionbus.h"

#ifndef ORVOCONFIG_TOOL
#error "ORVOCONFIG_TOOL must name the built orvoconfig program"
#endif

using namespace Qt::StringLiterals;

namespace
{
// Upper limit for every wait on a child process here. The waits return as soon as their condition
// holds, so the full 20 seconds pass only when something hangs.
constexpr int s_timeoutMs = 20000;

// Runs the tool once and blocks until it ends. Returns its exit code, or -1 if it could not start,
// crashed or ran past the timeout, so a test that expects 0, 1 or 2 never mistakes these for a
// result. err is filled only when the process finished in time.
int runTool(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment(), QByteArray *err = nullptr)
{
    QProcess tool;
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral(ORVOCONFIG_TOOL), args);
    if (!tool.waitForFinished(s_timeoutMs)) {
        return -1;
    }
    if (err) {
        *err = tool.readAllStandardError();
    }
    // exitCode() means nothing after a crash, so the exit status is checked first.
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

// A running "orvoconfig watch"; stopped when it goes out of scope.
class Watch
{
public:
    // Returns without waiting for the process. A failed start shows up later, when
    // waitUntilWatching() finds the process not running and returns false.
    explicit Watch(const QStringList &args)
    {
        m_process.start(QStringLiteral(ORVOCONFIG_TOOL), QStringList{u"watch"_s} + args);
    }
    ~Watch()
    {
        // The watch does not end by itself, so it is killed. Waiting afterwards makes sure that
        // the process is gone before m_process is destroyed.
        m_process.kill();
        m_process.waitForFinished(s_timeoutMs);
    }

    // Waits until the tool says that it watches (its subscription is then in place).
    bool waitUntilWatching()
    {
        // qWaitFor() keeps the event loop running, which lets QProcess collect output between
        // checks. The wait also ends when the process exits, so an early failure does not cost the
        // whole timeout. The text is then tested again, because an exit without "watching" must
        // give false.
        return QTest::qWaitFor(
                   [this] {
                       // Output arrives in arbitrary pieces. Appending them finds the word even
                       // when it is split, for example "wat" and then "ching".
                       m_err += m_process.readAllStandardError();
                       return m_err.contains("watching") || m_process.state() == QProcess::NotRunning;
                   },
                   s_timeoutMs)
            && m_err.contains("watching");
    }
    // The next count lines of output.
    QList<QByteArray> lines(int count)
    {
        // Waits for count newlines or the end of the process. The result holds all complete lines
        // since the watch started and may be longer than count, so an unexpected extra line makes
        // an exact comparison fail.
        const bool enough = QTest::qWaitFor(
            [&] {
                m_out += m_process.readAllStandardOutput();
                return m_out.count('\n') >= count || m_process.state() == QProcess::NotRunning;
            },
            s_timeoutMs);
        if (!enough) {
            qWarning() << "got only" << m_out;
        }
        QList<QByteArray> result = m_out.split('\n');
        // Drops what follows the last newline: "a\nb\n" splits into "a", "b" and an empty piece. A
        // half-received line is dropped likewise, and empty output gives an empty list.
        result.removeLast();
        return result;
    }

private:
    QProcess m_process;
    QByteArray m_out;
    QByteArray m_err;
};
}

// Checks what a running watch prints while separate tool processes change configuration files, and
// how watch refuses to run. The tests that expect output start a Watch, wait until it is
// subscribed, run the writing commands one after another and then compare the collected lines. A
// change made before the subscription would be missed, so waitUntilWatching() must come before the
// first notifying write. The two refusal tests need only runTool(), since there the tool should
// exit by itself.
class OrvoConfigWatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void linesPerKey();
    void jsonPerChangeSet();
    void groupFilter();
    void noSessionBus();
    void watchTakesNoWriteOptions();

private:
    // Replaced by init() before each test function. It outlives the Watch objects, which are local
    // to the tests.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigWatchTest::init()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // The tool runs outside test mode: its configuration lives in XDG_CONFIG_HOME.
}

void OrvoConfigWatchTest::linesPerKey()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    // Gives the later revert an entry to remove. It is written before the watch starts and without
    // --notify, so it is not among the expected lines.
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"watchrc"_s, u"--group"_s, u"General"_s, u"--key"_s, u"revertme"_s, u"--value"_s, u"1"_s}), 0);
    Watch watch({u"--file"_s, u"watchrc"_s});
    QVERIFY(watch.waitUntilWatching());

    QCOMPARE(runTool({u"set"_s,
                      u"--file"_s,
                      u"watchrc"_s,
                      u"--group"_s,
                      u"General"_s,
                      u"--group"_s,
                      u"Sub"_s,
                      u"--key"_s,
                      u"Color"_s,
                      u"--value"_s,
                      u"red"_s,
                      u"--notify"_s}),
             0);
    // Without --notify nothing is shown.
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"watchrc"_s, u"--group"_s, u"General"_s, u"--key"_s, u"quiet"_s, u"--value"_s, u"q"_s}), 0);
    // No --group is given, which the watch shows as "(no group)".
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"watchrc"_s, u"--key"_s, u"top"_s, u"--value"_s, u"t"_s, u"--notify"_s}), 0);
    QCOMPARE(runTool({u"revert"_s, u"--file"_s, u"watchrc"_s, u"--group"_s, u"General"_s, u"--key"_s, u"revertme"_s, u"--notify"_s}), 0);
    // A notifying write to another file, which a watch on watchrc must not show.
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"otherrc"_s, u"--key"_s, u"other"_s, u"--value"_s, u"o"_s, u"--notify"_s}), 0);
    QCOMPARE(runTool({u"set"_s,
                      u"--file"_s,
                      u"watchrc"_s,
                      u"--group"_s,
                      u"Shortcuts"_s,
                      u"--key"_s,
                      u"Copy"_s,
                      u"--value"_s,
                      u"Ctrl+C"_s,
                      u"--global"_s,
                      u"--notify"_s}),
             0);

    // The comparison covers content and order. A line for "quiet" or "other" would arrive before
    // the one for "Copy", which is written last, and so would displace an expected line.
    QCOMPARE(watch.lines(4),
             (QList<QByteArray>{
                 "[General][Sub] Color = \"red\"",
                 "(no group) top = \"t\"",
                 "[General] revertme (deleted)",
                 "[Shortcuts] Copy = \"Ctrl+C\"",
             }));
}

void OrvoConfigWatchTest::jsonPerChangeSet()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    Watch watch({u"--file"_s, u"jsonrc"_s, u"--json"_s});
    QVERIFY(watch.waitUntilWatching());
    QCOMPARE(runTool({u"set"_s,
                      u"--file"_s,
                      u"jsonrc"_s,
                      u"--group"_s,
                      u"A"_s,
                      u"--group"_s,
                      u"B"_s,
                      u"--key"_s,
                      u"k"_s,
                      u"--value"_s,
                      u"v w"_s,
                      u"--notify"_s}),
             0);
    QCOMPARE(runTool({u"delete"_s, u"--file"_s, u"jsonrc"_s, u"--group"_s, u"A"_s, u"--group"_s, u"B"_s, u"--key"_s, u"k"_s, u"--notify"_s}), 0);

    const QList<QByteArray> lines = watch.lines(2);
    // Stops the test here if a line is missing, so that at(1) below stays within range.
    QCOMPARE(lines.size(), 2);
    // Comparing parsed objects ignores member order and spacing. Text that is not valid JSON
    // parses to an empty object and fails.
    QCOMPARE(QJsonDocument::fromJson(lines.at(0)).object(),
             QJsonDocument::fromJson(R"({"file":"jsonrc","changes":[{"group":["A","B"],"key":"k","value":"v w"}]})").object());
    // A deleted key is reported with a null value, which differs from both an empty string and an
    // absent member.
    QCOMPARE(QJsonDocument::fromJson(lines.at(1)).object(),
             QJsonDocument::fromJson(R"({"file":"jsonrc","changes":[{"group":["A","B"],"key":"k","value":null}]})").object());
}

void OrvoConfigWatchTest::groupFilter()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    Watch watch({u"--file"_s, u"filterrc"_s, u"--group"_s, u"A"_s});
    QVERIFY(watch.waitUntilWatching());
    // "AB" begins with "A" but is a different group, so this catches a filter that compares text
    // prefixes instead of whole group names.
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"filterrc"_s, u"--group"_s, u"AB"_s, u"--key"_s, u"k"_s, u"--value"_s, u"no"_s, u"--notify"_s}), 0);
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"filterrc"_s, u"--group"_s, u"B"_s, u"--key"_s, u"k"_s, u"--value"_s, u"no"_s, u"--notify"_s}), 0);
    QCOMPARE(runTool({u"set"_s,
                      u"--file"_s,
                      u"filterrc"_s,
                      u"--group"_s,
                      u"A"_s,
                      u"--group"_s,
                      u"C"_s,
                      u"--key"_s,
                      u"k"_s,
                      u"--value"_s,
                      u"yes"_s,
                      u"--notify"_s}),
             0);
    QCOMPARE(runTool({u"set"_s, u"--file"_s, u"filterrc"_s, u"--group"_s, u"A"_s, u"--key"_s, u"k"_s, u"--value"_s, u"yes"_s, u"--notify"_s}), 0);
    // The filter lets through group A and its subgroup C. Both unwanted writes came first, so
    // their lines would take the places of the expected ones.
    QCOMPARE(watch.lines(2), (QList<QByteArray>{"[A][C] k = \"yes\"", "[A] k = \"yes\""}));
}

void OrvoConfigWatchTest::noSessionBus()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Changes only this copy of the environment, which is passed to the child. The test process
    // keeps its own bus address.
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    QByteArray err;
    // Exit code 1 stands for a watch that cannot be set up, as opposed to the 2 expected for wrong
    // options below.
    QCOMPARE(runTool({u"watch"_s, u"--file"_s, u"watchrc"_s}, env, &err), 1);
    QCOMPARE(
        err,
        "orvoconfig: cannot watch \"watchrc\": no session D-Bus is available (DBUS_SESSION_BUS_ADDRESS names none, and none runs at the standard "
        "address)\n"_ba);
}

void OrvoConfigWatchTest::watchTakesNoWriteOptions()
{
    // Each option is tried alone, so every one has to be refused by itself. If one were accepted,
    // the watch would keep running and runTool() would return -1 after the timeout.
    for (const QStringList &extra :
         {QStringList{u"--key"_s, u"k"_s}, QStringList{u"--notify"_s}, QStringList{u"--value"_s, u"v"_s}, QStringList{u"--global"_s}}) {
        QByteArray err;
        QCOMPARE(runTool(QStringList{u"watch"_s, u"--file"_s, u"watchrc"_s} + extra, QProcessEnvironment::systemEnvironment(), &err), 2);
        QVERIFY2(err.contains("cannot be used with watch"), err.constData());
    }
}

// The tests need an event loop for qWaitFor() but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(OrvoConfigWatchTest)

#include "orvoconfigwatchtest.moc"
