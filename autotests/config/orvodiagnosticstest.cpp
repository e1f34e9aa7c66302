// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The debug messages of "ofw.config.core", switched on as an application switches them
 * on: each file of a cascade read and its result, each save with its file and outcome,
 * a long wait for the lock, and writes that a lock refuses.
 */

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>
#include <thread>

#include "messagecapture.h"
#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigtesthelpers.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

class OrvoDiagnosticsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void readsOfACascade();
    void unreadableFile();
    void unreadableFileNamesTheReason();
    void saves();
    void saveRefusedByALockOnDisk();
    void refusedWrites_data();
    void refusedWrites();
    void longLockWait();
    void quietWithoutTheSwitch();

private:
    QString system(const QString &name) const
    {
        return m_home->systemConfigFile(name);
    }
    QString user(const QString &name) const
    {
        return m_home->userConfigFile(name);
    }
    static QStringList debugMessages(const OrvoMessageCapture &capture)
    {
        return capture.texts(QtDebugMsg, "ofw.config.core");
    }
    static QString quoted(const QString &path)
    {
        return u'"' + path + u'"';
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoDiagnosticsTest::initTestCase()
{
    qputenv("ORVO_SKIP_ORVORC", "1");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    QLoggingCategory::setFilterRules(u"ofw.config.core.debug=true"_s);
    QVERIFY(QLoggingCategory("ofw.config.core").isDebugEnabled());
}

void OrvoDiagnosticsTest::init()
{
    QVERIFY(m_home->emptyConfigDirs());
}

void OrvoDiagnosticsTest::readsOfACascade()
{
    QVERIFY(OrvoTestFiles::writeFile(system(u"orvoglobals"_s), "[G]\nA=1\n"));
    QVERIFY(OrvoTestFiles::writeFile(system(u"apprc"_s), "[G]\nB=2\n"));
    QVERIFY(OrvoTestFiles::writeFile(user(u"apprc"_s), "[G]\nC=3\n"));

    OrvoMessageCapture capture;
    {
        OrvoConfig config(u"apprc"_s);
    }
    // Lowest priority first, each with its role and result (the user's global file does
    // not exist, so it is no global file to read).
    QCOMPARE(debugMessages(capture),
             (QStringList{u"Read %1 (global defaults): 8 bytes"_s.arg(quoted(system(u"orvoglobals"_s))),
                          u"Read %1 (defaults): 8 bytes"_s.arg(quoted(system(u"apprc"_s))),
                          u"Read %1: 8 bytes"_s.arg(quoted(user(u"apprc"_s)))}));

    // A second config of the same global files takes them from this thread's cache (and
    // its cascade has no file to read: none of that name exists).
    capture.clear();
    {
        OrvoConfig config(u"otherrc"_s);
    }
    const QStringList second = debugMessages(capture);
    QCOMPARE(second.size(), 1);
    QVERIFY2(second.at(0).startsWith(u"Read the global files from this thread's cache (unchanged on disk): "_s), qPrintable(second.at(0)));
    QVERIFY2(second.at(0).contains(quoted(system(u"orvoglobals"_s))), qPrintable(second.at(0)));

    // A system copy locked with "[$i]" ends the reading: the user's file is not read.
    QVERIFY(OrvoTestFiles::writeFile(system(u"apprc"_s), "[$i]\n[G]\nB=2\n"));
    capture.clear();
    {
        OrvoConfig config(u"apprc"_s, OrvoConfig::WithCascade);
    }
    QCOMPARE(debugMessages(capture), QStringList{u"Read %1 (defaults): 13 bytes, locked with [$i]"_s.arg(quoted(system(u"apprc"_s)))});
}

void OrvoDiagnosticsTest::unreadableFile()
{
    // Something that is no file stands at the user's file (a case that holds for root as
    // for anyone).
    QVERIFY(QDir().mkpath(user(u"dirrc"_s)));
    OrvoMessageCapture capture;
    OrvoConfig config(u"dirrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(debugMessages(capture), QStringList{u"Read %1: unreadable"_s.arg(quoted(user(u"dirrc"_s)))});
    QCOMPARE(config.accessMode(), OrvoConfig::AccessNone);
}

void OrvoDiagnosticsTest::unreadableFileNamesTheReason()
{
    // A file its reader may not open, read by a child that is not root (root reads it).
    const QString path = m_home->root() + u"/private/secretrc"_s;
    QVERIFY(OrvoTestFiles::writeFile(path, "[G]\nKey=1\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    OrvoTestHelpers::openUpDirectories(QFileInfo(path).absolutePath(), m_home->root());
    QFile::setPermissions(m_home->root(), QFile::permissions(m_home->root()) | QFileDevice::ExeOther);

    const OrvoTestHelpers::ChildResult child = OrvoTestHelpers::runChild({u"read"_s, path});
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.out, u"Read %1: unreadable, Permission denied\n"_s.arg(quoted(path)).toUtf8());
}

void OrvoDiagnosticsTest::saves()
{
    OrvoConfig config(u"savedrc"_s, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("Key", u"value"_s);

    OrvoMessageCapture capture;
    QVERIFY(config.sync());
    QCOMPARE(debugMessages(capture),
             (QStringList{u"Read %1 (to merge a save): missing"_s.arg(quoted(user(u"savedrc"_s))),
                          u"Saved %1: written, 14 bytes"_s.arg(quoted(user(u"savedrc"_s)))}));
    QCOMPARE(OrvoTestFiles::readFile(user(u"savedrc"_s)), QByteArray("[G]\nKey=value\n"));

    // Writing the value already there is no refusal and says nothing; the save after it
    // has nothing to write.
    capture.clear();
    config.group(u"G"_s).writeEntry("Key", u"value"_s);
    QVERIFY(config.sync());
    QCOMPARE(debugMessages(capture), QStringList{u"Saved %1: unchanged, nothing to write"_s.arg(quoted(user(u"savedrc"_s)))});

    // A config whose only change was undone writes no empty file.
    OrvoConfig empty(u"emptyrc"_s, OrvoConfig::SingleFile);
    empty.group(u"G"_s).writeEntry("Key", 1);
    empty.group(u"G"_s).deleteEntry("Key");
    capture.clear();
    QVERIFY(empty.sync());
    QCOMPARE(debugMessages(capture),
             (QStringList{u"Read %1 (to merge a save): missing"_s.arg(quoted(user(u"emptyrc"_s))),
                          u"Saved %1: unchanged, no entries and no file"_s.arg(quoted(user(u"emptyrc"_s)))}));
    QVERIFY(!QFile::exists(user(u"emptyrc"_s)));
}

void OrvoDiagnosticsTest::saveRefusedByALockOnDisk()
{
    QVERIFY(OrvoTestFiles::writeFile(user(u"lockedrc"_s), "[G]\nKey=1\n"));
    OrvoConfig config(u"lockedrc"_s, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("Key", 2);
    // An administrator locks the file while the program runs.
    QVERIFY(OrvoTestFiles::writeFile(user(u"lockedrc"_s), "[$i]\n[G]\nKey=1\n"));

    OrvoMessageCapture capture;
    QVERIFY(!config.sync());
    QCOMPARE(debugMessages(capture),
             (QStringList{u"Read %1 (to merge a save): 15 bytes, locked with [$i]"_s.arg(quoted(user(u"lockedrc"_s))),
                          u"Not saving %1: it is locked with [$i]"_s.arg(quoted(user(u"lockedrc"_s)))}));
    QVERIFY(config.isDirty());
    QCOMPARE(OrvoTestFiles::readFile(user(u"lockedrc"_s)), QByteArray("[$i]\n[G]\nKey=1\n"));
}

void OrvoDiagnosticsTest::refusedWrites_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");

    QTest::newRow("entry locked") << QByteArray("[G]\nKey[$i]=1\n") << u"Not writing \"Key\" in group \"G\": the entry is locked"_s;
    QTest::newRow("group locked") << QByteArray("[G][$i]\nKey=1\n") << u"Not writing \"Key\" in group \"G\": the group is locked"_s;
    QTest::newRow("file locked") << QByteArray("[$i]\n[G]\nKey=1\n") << u"Not writing \"Key\" in group \"G\": the file is locked"_s;
}

void OrvoDiagnosticsTest::refusedWrites()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, message);

    QVERIFY(OrvoTestFiles::writeFile(user(u"refusedrc"_s), file));
    OrvoConfig config(u"refusedrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);

    OrvoMessageCapture capture;
    group.writeEntry("Key", 2);
    group.revertToDefault("Key");
    group.deleteEntry("Key");
    // Each refused write says so, once, and leaves the value as it was.
    QCOMPARE(debugMessages(capture), (QStringList{message, message, message}));
    QCOMPARE(group.readEntry("Key", 0), 1);
    QVERIFY(!config.isDirty());
}

void OrvoDiagnosticsTest::longLockWait()
{
    OrvoConfig config(u"waitrc"_s, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("Key", 1);

    // Another writer holds the lock for a while; the save waits for it.
    QLockFile other(user(u"waitrc.lock"_s));
    QVERIFY(other.tryLock(0));
    std::thread holder([&other]() {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        other.unlock();
    });
    OrvoMessageCapture capture;
    const bool saved = config.sync();
    holder.join();
    QVERIFY(saved);

    const QStringList messages = debugMessages(capture);
    QCOMPARE(messages.size(), 3);
    const QRegularExpression wait(u"^Waited (\\d+) ms for the lock file \"(.*)\"$"_s);
    const QRegularExpressionMatch match = wait.match(messages.at(0));
    QVERIFY2(match.hasMatch(), qPrintable(messages.at(0)));
    QVERIFY(match.captured(1).toInt() >= 100);
    QCOMPARE(match.captured(2), user(u"waitrc.lock"_s));
    QVERIFY(messages.at(2).startsWith(u"Saved "_s));
}

void OrvoDiagnosticsTest::quietWithoutTheSwitch()
{
    QLoggingCategory::setFilterRules(u"ofw.config.core.debug=false"_s);
    OrvoMessageCapture capture;
    {
        OrvoConfig config(u"quietrc"_s, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("Key", 1);
        QVERIFY(config.sync());
    }
    QLoggingCategory::setFilterRules(u"ofw.config.core.debug=true"_s);
    QCOMPARE(debugMessages(capture), QStringList());
}

// The messages are what this test looks at: whatever rules the environment sets for the
// category, the test switches its debug messages on itself (rules from the environment
// would win over the program's own).
int main(int argc, char *argv[])
{
    qunsetenv("QT_LOGGING_RULES");
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0 && std::strcmp(argv[2], "read") == 0) {
        // Prints the debug messages of reading the file argv[3] as an unprivileged user.
        if (!OrvoTestHelpers::dropPrivileges()) {
            return 2;
        }
        QCoreApplication app(argc, argv);
        QLoggingCategory::setFilterRules(u"ofw.config.core.debug=true"_s);
        OrvoMessageCapture capture;
        {
            const OrvoConfig config(QString::fromLocal8Bit(argv[3]), OrvoConfig::SingleFile);
        }
        for (const QString &message : capture.texts(QtDebugMsg, "ofw.config.core")) {
            std::printf("%s\n", message.toUtf8().constData());
        }
        OrvoTestHelpers::quitChild(0);
    }
    QCoreApplication app(argc, argv);
    OrvoDiagnosticsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "orvodiagnosticstest.moc"
