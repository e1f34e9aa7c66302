// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reliabilitytesthelpers.h"
#include "reliabilityworkload.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigini_p.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include <signal.h>

using namespace Qt::StringLiterals;

using namespace ReliabilityHelpers;

/*
 * Saving under load: many processes and threads writing one file at once, and writers
 * killed in the middle of a save. What must hold: no writer loses a key that only it
 * writes, the file always parses without a warning and holds exactly one complete
 * save, and neither lock files nor temporary files of dead writers get in the way.
 *
 * The number of kills is small here; scripts/run-soak.sh raises the counts through
 * ORVO_RELIABILITY_ROUNDS, ORVO_RELIABILITY_PROCESSES and ORVO_RELIABILITY_KILLS.
 */
class OrvoReliabilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void concurrentProcesses();
    void concurrentThreads();
    void killedWriters_data();
    void killedWriters();
    void emptyLockFileOfDeadWriter();

private:
    QString dirFor(const QString &name)
    {
        const QString dir = m_home->root() + QLatin1Char('/') + name;
        QDir().mkpath(dir);
        return dir;
    }
    // Checks the final file of the writer workloads for writers ids.
    void checkWrittenFile(const QString &dir, const QString &file, const QList<int> &ids, int rounds);

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoReliabilityTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(QFileInfo::exists(helperProgram()));
}

void OrvoReliabilityTest::checkWrittenFile(const QString &dir, const QString &file, const QList<int> &ids, int rounds)
{
    WarningCounter warnings;
    const OrvoConfig config(file, OrvoConfig::SingleFile);
    QCOMPARE(warnings.count(), 0);

    QStringList problems;
    int lost = 0;
    for (int id : ids) {
        lost += OrvoReliability::lostKeysOfWriter(config, id, rounds, &problems);
    }
    // The shared keys hold the value of some writer's round (same-key races decide which).
    const OrvoConfigGroup common = config.group(u"Common"_s);
    for (int j = 0; j < OrvoReliability::sharedKeys; ++j) {
        const QByteArray value = common.readEntry(OrvoReliability::sharedKey(j).constData(), QByteArray());
        bool known = false;
        for (int id : ids) {
            known = known || value.startsWith(QByteArray(QByteArray("p") + QByteArray::number(id) + "-r"));
        }
        if (!known) {
            problems.append(u"Common/%1 holds \"%2\""_s.arg(QString::fromLatin1(OrvoReliability::sharedKey(j)), QString::fromUtf8(value)));
        }
    }
    qInfo("figures: writers=%d rounds=%d lost_keys=%d", int(ids.size()), rounds, lost);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(lost, 0);

    // Nothing but the file itself is left: no lock file, no temporary file.
    QCOMPARE(entriesOf(dir), QStringList{QFileInfo(file).fileName()});
}

void OrvoReliabilityTest::concurrentProcesses()
{
    const int processes = countFromEnvironment("ORVO_RELIABILITY_PROCESSES", 8);
    const int rounds = countFromEnvironment("ORVO_RELIABILITY_ROUNDS", 200);
    const QString dir = dirFor(u"processes"_s);
    const QString file = dir + u"/concurrentrc"_s;

    std::vector<std::unique_ptr<HelperProcess>> writers;
    QList<int> ids;
    for (int id = 0; id < processes; ++id) {
        writers.push_back(std::make_unique<HelperProcess>(QStringList{u"writer"_s, file, QString::number(id), QString::number(rounds)}));
        ids.append(id);
    }
    for (auto &writer : writers) {
        QCOMPARE(writer->readLine(), QByteArray("ready"));
    }
    // All of them start at once.
    for (auto &writer : writers) {
        writer->send("go");
    }
    QStringList failures;
    for (int id = 0; id < processes; ++id) {
        HelperProcess &writer = *writers[id];
        const QByteArray result = writer.readLine(240000);
        QVERIFY2(writer.finish(), qPrintable(u"writer %1 did not finish"_s.arg(id)));
        if (writer.process().exitStatus() != QProcess::NormalExit || writer.process().exitCode() != 0) {
            failures.append(
                u"writer %1: %2\n%3"_s.arg(id).arg(QString::fromUtf8(result), QString::fromUtf8(writer.process().readAllStandardError())));
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    checkWrittenFile(dir, file, ids, rounds);
}

void OrvoReliabilityTest::concurrentThreads()
{
    const int rounds = countFromEnvironment("ORVO_RELIABILITY_ROUNDS", 200);
    const QString dir = dirFor(u"threads"_s);
    const QString file = dir + u"/threadsrc"_s;
    const QList<int> ids{100, 101};

    // Each thread opens the file through the shared-config cache of its own thread, so
    // each has its own config object and its own backend; only the locks keep their
    // saves apart.
    std::vector<OrvoReliability::WriterResult> results(ids.size());
    std::vector<OrvoConfig *> configs(ids.size(), nullptr);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < ids.size(); ++i) {
        threads.emplace_back(QThread::create([&, i] {
            const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(file, OrvoConfig::SingleFile);
            configs[i] = config.data();
            results[i] = OrvoReliability::runWriter(config, ids.at(i), rounds);
        }));
    }
    for (auto &thread : threads) {
        thread->start();
    }
    for (auto &thread : threads) {
        QVERIFY(thread->wait(240000));
    }
    QVERIFY(configs[0] && configs[1]);
    QVERIFY(configs[0] != configs[1]);
    for (int i = 0; i < ids.size(); ++i) {
        QVERIFY2(results[i].problems.isEmpty(), qPrintable(results[i].problems.join(QLatin1Char('\n'))));
        QCOMPARE(results[i].failedSyncs, 0);
        QCOMPARE(results[i].lostKeys, 0);
    }
    checkWrittenFile(dir, file, ids, rounds);
}

void OrvoReliabilityTest::killedWriters_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("atomic replacement") << u"crash"_s;
    // A writer that can make no temporary file rewrites the file in place.
    QTest::newRow("in place") << u"crash-in-place"_s;
}

void OrvoReliabilityTest::killedWriters()
{
    QFETCH(QString, command);
    const int kills = countFromEnvironment("ORVO_RELIABILITY_KILLS", 40);
    const QString dir = dirFor(u"crashes-"_s + command);
    const QString file = dir + u"/crashrc"_s;
    if (command == u"crash-in-place"_s) {
        // Rewriting in place needs a file to rewrite.
        QVERIFY(writeFile(file, QByteArray()));
    }
    const QString fileName = QFileInfo(file).fileName();
    const QString lockName = fileName + u".lock"_s;
    // Reproducible kill moments (as far as the scheduler lets them be).
    QRandomGenerator random(20240611);

    int torn = 0;
    int rolledBack = 0;
    int staleLocks = 0;
    int emptyLocks = 0;
    QSet<QString> strayFiles;
    int failedSaves = 0;
    int killedMidSave = 0;
    qint64 previous = 0;
    std::vector<qint64> lockWaits;
    QStringList problems;
    int reads = 0;
    int tornReads = 0;

    for (int kill = 0; kill < kills; ++kill) {
        HelperProcess writer({command, file});
        const QByteArray ready = writer.readLine();
        QVERIFY2(ready.startsWith("ready "), ready.constData());
        QCOMPARE(ready.mid(6).toLongLong(), previous);

        // Kill it somewhere in its stream of saves: before the first one completes,
        // while it locks, reads, writes or renames, or between two saves.
        // Meanwhile read the file as a reader that takes no lock does.
        const qint64 killAfterUs = random.bounded(25000);
        QElapsedTimer sinceStart;
        sinceStart.start();
        while (sinceStart.nsecsElapsed() / 1000 < killAfterUs) {
            WarningCounter warnings;
            const OrvoConfig reader(file, OrvoConfig::SingleFile);
            QString problem;
            ++reads;
            if (OrvoReliability::completeCrashGeneration(reader, &problem) < 0 || warnings.count() != 0) {
                ++tornReads;
            }
        }
        ::kill(pid_t(writer.process().processId()), SIGKILL);
        QVERIFY(writer.process().waitForFinished(10000));
        QCOMPARE(writer.process().exitStatus(), QProcess::CrashExit);

        qint64 lastSaved = previous;
        const QList<QByteArray> lines = writer.process().readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (line.startsWith("saved ")) {
                lastSaved = line.mid(6).toLongLong();
            } else if (line.startsWith("failed ")) {
                ++failedSaves;
            }
        }

        // The file holds one complete save: the last one reported, or the one the writer
        // was making when it died (committed, but not reported yet).
        {
            WarningCounter warnings;
            const OrvoConfig config(file, OrvoConfig::SingleFile);
            QString problem;
            const qint64 generation = OrvoReliability::completeCrashGeneration(config, &problem);
            if (warnings.count() != 0 || generation < 0) {
                ++torn;
                problems.append(u"kill %1: %2 (%3 warnings)"_s.arg(kill).arg(problem).arg(warnings.count()));
            } else if (generation != lastSaved && generation != lastSaved + 1) {
                ++rolledBack;
                problems.append(u"kill %1: file holds generation %2, last saved %3"_s.arg(kill).arg(generation).arg(lastSaved));
            } else {
                if (generation == lastSaved + 1) {
                    ++killedMidSave;
                }
                previous = generation;
            }
        }

        // What the dead writer left behind: at most its lock file.
        QStringList left = entriesOf(dir);
        left.removeAll(fileName);
        if (left.removeAll(lockName) > 0) {
            ++staleLocks;
            if (QFileInfo(dir + QLatin1Char('/') + lockName).size() == 0) {
                ++emptyLocks;
            }
        }
        // A writer killed inside QSaveFile's commit (its temporary file linked under a
        // random name, not yet renamed over the file) leaves that copy behind. It must
        // not be more readable than the file, and it must not disturb later saves.
        for (const QString &name : std::as_const(left)) {
            if (strayFiles.contains(name)) {
                continue;
            }
            strayFiles.insert(name);
            const mode_t mode = modeOf(dir + QLatin1Char('/') + name);
            if ((mode & ~modeOf(file)) != 0) {
                problems.append(u"kill %1: %2 has mode %3"_s.arg(kill).arg(name).arg(mode, 0, 8));
            }
        }

        // The next writer takes the lock at once: a dead writer's lock is stale.
        OrvoConfigIniBackend probe;
        probe.assignPath(file);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(probe.acquireLock());
        lockWaits.push_back(timer.elapsed());
        probe.releaseLock();
        QVERIFY(!QFileInfo::exists(dir + QLatin1Char('/') + lockName));
    }

    // Later saves are not disturbed by anything the dead writers left.
    {
        OrvoConfig config(file, OrvoConfig::SingleFile);
        OrvoReliability::writeCrashGeneration(&config, previous + 1);
        QVERIFY(config.sync());
    }
    {
        const OrvoConfig config(file, OrvoConfig::SingleFile);
        QString problem;
        QCOMPARE(OrvoReliability::completeCrashGeneration(config, &problem), previous + 1);
    }
    // ... and they cleared what the killed writers left beside the file.
    QCOMPARE(entriesOf(dir), QStringList{fileName});

    std::sort(lockWaits.begin(), lockWaits.end());
    qInfo(
        "figures: writer=%s kills=%d torn_files=%d rolled_back=%d killed_mid_save=%d stale_locks=%d empty_locks=%d stray_files=%d failed_saves=%d "
        "generations=%lld lock_wait_ms_median=%lld lock_wait_ms_max=%lld reads_without_lock=%d torn_reads=%d",
        qPrintable(command),
        kills,
        torn,
        rolledBack,
        killedMidSave,
        staleLocks,
        emptyLocks,
        int(strayFiles.size()),
        failedSaves,
        previous,
        lockWaits.empty() ? 0 : lockWaits[lockWaits.size() / 2],
        lockWaits.empty() ? 0 : lockWaits.back(),
        reads,
        tornReads);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    QCOMPARE(torn, 0);
    QCOMPARE(tornReads, 0);
    QCOMPARE(rolledBack, 0);
    QCOMPARE(failedSaves, 0);
    // Saves did happen: the kills did not all land before the first save.
    QVERIFY(previous > 0);
}

void OrvoReliabilityTest::emptyLockFileOfDeadWriter()
{
    // A writer killed right after creating its lock file, before it wrote its process id
    // into it, leaves an empty lock file that no process holds.
    const QString dir = dirFor(u"emptylock"_s);
    const QString file = dir + u"/emptylockrc"_s;
    QVERIFY(writeFile(file, "[G]\nkey=old\n"));
    QVERIFY(writeFile(file + u".lock"_s, QByteArray()));
    {
        QFile lock(file + u".lock"_s);
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime));
    }

    OrvoConfig config(file, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("key", u"new"_s);
    // The save clears the abandoned file itself, instead of waiting until QLockFile
    // takes it for stale by its age (30 s).
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Removed the abandoned lock file"_s));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(config.sync());
    qInfo("figures: empty_lock_wait_ms=%lld", timer.elapsed());
    QCOMPARE(readFile(file), QByteArray("[G]\nkey=new\n"));
    QCOMPARE(entriesOf(dir), QStringList{u"emptylockrc"_s});
}

QTEST_GUILESS_MAIN(OrvoReliabilityTest)

#include "orvoreliabilitytest.moc"
