// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the save path as users meet its faults: failing system calls, a full disk, a
// file size limit, other users' lock files and links, files that are no regular files.
#include "entrymaptesthelpers.h"
#include "reliabilitytesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigini_p.h"
#include "orvoiofaults_p.h"

#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QScopeGuard>
#include <QtTest/QTest>

#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <functional>

#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace ReliabilityHelpers;

class OrvoSavePathTest : public QObject
{
    Q_OBJECT

public:
    enum SavePath {
        NewFile,
        ExistingFile,
        LargeFile,
        GlobalFile,
        InPlace,
        LargeInPlace,
        NewDirectories,
    };
    Q_ENUM(SavePath)
    enum LockCase {
        OldUnreadableLock,
        FreshUnreadableLock,
        EmptyLockInStickyDirectory,
    };
    Q_ENUM(LockCase)
    // What another process does to the file between two saves of a config.
    enum OtherWrite {
        NoWrite,
        RewrittenSameSizeAndTimes,
        ReplacedSameSizeAndTimes,
        TouchedOnly,
        KeyAdded,
    };
    Q_ENUM(OtherWrite)

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void everyFailingCallIsReported_data();
    void everyFailingCallIsReported();
    void smallFileOnFullDisk();
    void fileSizeLimit_data();
    void fileSizeLimit();
    void rootKeepsTheOwnersOfFileAndLock();
    void lockWaitsAreBounded_data();
    void lockWaitsAreBounded();
    void linkAtLockPathIsNoLock();
    void linksOfOtherUsersAreNotFollowed_data();
    void linksOfOtherUsersAreNotFollowed();
    void onlyRegularFiles_data();
    void onlyRegularFiles();
    void createdDirectoriesArePrivate();
    void lockFileNeverWiderThanFile();
    void leftoversOfKilledSavesAreRemoved();
    void journalOfInterruptedRewrite_data();
    void journalOfInterruptedRewrite();
    void saveIsDurableWhenReported_data();
    void saveIsDurableWhenReported();
    void changedFileIsReadAgain_data();
    void changedFileIsReadAgain();
    void inPlaceSaveReadsAgain();
    void keptLinesMergeAsTheKeptMapDoes();

private:
    QString dirFor(const QString &name);
    bool mountSmallDisk(const QString &dir, const QByteArray &size);
    int runTool(const QStringList &arguments, long long fsize = -1, bool ignoreSigxfsz = false, QByteArray *err = nullptr);

    std::unique_ptr<OrvoTestHome> m_home;
    // Reachable by the unprivileged user (the test home is private to root).
    std::unique_ptr<QTemporaryDir> m_world;
    bool m_ownMountNamespace = false;
    QStringList m_mounts;
};

namespace
{
constexpr uid_t nobody = 65534;

bool isRoot()
{
    return ::geteuid() == 0;
}

// 201 keys, about 9 KB.
QByteArray manyKeys()
{
    QByteArray content = "[Keys]\n";
    for (int i = 0; i < 201; ++i) {
        content += "key" + QByteArray::number(i) + "=value number " + QByteArray::number(i) + " of the file, padded\n";
    }
    return content;
}

// The calls the fault layer saw since it was armed, in order.
QStringList callNames()
{
    QStringList names;
    for (int i = 0; i < OrvoIoFaults::callCount(); ++i) {
        names << QString::fromLatin1(OrvoIoFaults::callName(i));
    }
    return names;
}

void setMtimeAgo(const QString &path, int seconds)
{
    struct timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ::lutimes(QFile::encodeName(path).constData(), times);
}

// Discards the core's messages while it lives (a sweep makes thousands of them).
class QuietCore
{
public:
    QuietCore()
    {
        s_previous = qInstallMessageHandler(&QuietCore::handler);
    }
    ~QuietCore()
    {
        qInstallMessageHandler(s_previous);
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && qstrcmp(context.category, "ofw.config.core") == 0 && type != QtFatalMsg) {
            return;
        }
        s_previous(type, context, message);
    }
    static inline QtMessageHandler s_previous = nullptr;
};
}

void OrvoSavePathTest::initTestCase()
{
    if (isRoot() && ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0) {
        // Mounts of this test stay in its own namespace and vanish with it.
        m_ownMountNamespace = true;
    }
    m_home = std::make_unique<OrvoTestHome>();
    m_world = std::make_unique<QTemporaryDir>();
    QVERIFY(m_world->isValid());
    QCOMPARE(::chmod(QFile::encodeName(m_world->path()).constData(), 0755), 0);
    QVERIFY(QFileInfo::exists(helperProgram()));
}

void OrvoSavePathTest::cleanup()
{
    OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
    OrvoConfigIniBackend::setLockWaitLimit(10000);
    for (const QString &mount : std::as_const(m_mounts)) {
        ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
    }
    m_mounts.clear();
}

QString OrvoSavePathTest::dirFor(const QString &name)
{
    const QString dir = m_world->path() + QLatin1Char('/') + name;
    QDir().mkpath(dir);
    return dir;
}

bool OrvoSavePathTest::mountSmallDisk(const QString &dir, const QByteArray &size)
{
    const QByteArray options = "size=" + size + ",mode=0755";
    if (!isRoot() || ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, options.constData()) != 0) {
        return false;
    }
    m_mounts.append(dir);
    return true;
}

int OrvoSavePathTest::runTool(const QStringList &arguments, long long fsize, bool ignoreSigxfsz, QByteArray *err)
{
    QProcess tool;
    tool.setProgram(QStringLiteral(ORVOCONFIG_TOOL));
    tool.setArguments(arguments);
    tool.setChildProcessModifier([fsize, ignoreSigxfsz] {
        ::signal(SIGXFSZ, ignoreSigxfsz ? SIG_IGN : SIG_DFL);
        if (fsize >= 0) {
            struct rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(fsize);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    tool.start();
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        tool.waitForFinished();
        return -1;
    }
    if (err) {
        *err = tool.readAllStandardError();
    }
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : 128 + tool.exitCode();
}

// I/O faults --------------------------------------------------------------------------

void OrvoSavePathTest::everyFailingCallIsReported_data()
{
    QTest::addColumn<SavePath>("path");
    QTest::newRow("new file") << NewFile;
    QTest::newRow("existing file") << ExistingFile;
    QTest::newRow("large existing file") << LargeFile;
    QTest::newRow("global file") << GlobalFile;
    QTest::newRow("in place") << InPlace;
    QTest::newRow("large file in place") << LargeInPlace;
    QTest::newRow("first save, creating directories") << NewDirectories;
}

/*
 * For every system call a save makes, the save in which that call fails (ENOSPC, EIO,
 * EDQUOT, EFBIG) or, for writes, comes back short: sync() tells the truth, the file is
 * exactly as before or exactly the new content, nothing is left beside it, and a later
 * sync() saves.
 */
void OrvoSavePathTest::everyFailingCallIsReported()
{
    QFETCH(SavePath, path);
    const QString dir = m_home->root() + u"/faults/"_s + QString::number(int(path));
    const bool global = path == GlobalFile;
    const QString file = global ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/orvoglobals"_s
                                : (path == NewDirectories ? dir + u"/a/b/faultrc"_s : dir + u"/faultrc"_s);
    const QString fileDir = QFileInfo(file).absolutePath();
    const bool large = path == LargeFile || path == LargeInPlace;
    QByteArray before;
    if (path != NewFile && path != NewDirectories) {
        before = large ? manyKeys().repeated(8) : manyKeys();
    }
    // Larger than a write buffer of 16 KiB and than many pages.
    const QByteArray value = large ? QByteArray(40000, 'n') : QByteArray("new value");

    auto prepare = [&]() {
        QDir(dir).removeRecursively();
        QFile::remove(file);
        if (path != NewDirectories) {
            QVERIFY(QDir().mkpath(fileDir));
        }
        QVERIFY(QDir().mkpath(global ? dir : m_home->root()));
        if (!before.isEmpty()) {
            QVERIFY(writeFile(file, before));
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        }
    };
    // A config with the change to save, and the plan of faults for its save.
    auto changedConfig = [&]() {
        auto config = std::make_unique<OrvoConfig>(global ? dir + u"/ownrc"_s : file, global ? OrvoConfig::WithGlobals : OrvoConfig::SingleFile);
        config->group(u"Fault"_s)
            .writeEntry("key", value, global ? OrvoConfigBase::WriteGlobal | OrvoConfigBase::WriteToFile : OrvoConfigBase::WriteToFile);
        return config;
    };
    auto arm = [&](int failAt, int error) {
        OrvoIoFaults::Plan plan;
        plan.failAt = failAt;
        plan.error = error;
        plan.denyTemporaryFiles = path == InPlace || path == LargeInPlace;
        OrvoIoFaults::setPlan(plan);
    };

    // The save without a fault: its calls, and what it writes.
    prepare();
    int calls = 0;
    QStringList names;
    {
        const auto config = changedConfig();
        arm(0, 0);
        QVERIFY(config->sync());
        calls = OrvoIoFaults::callCount();
        names = callNames();
        OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
    }
    QVERIFY(calls >= 4);
    // The sweep makes the directory's sync fail too, wherever a save renames.
    QCOMPARE(names.contains(u"fsync directory"_s), path != InPlace && path != LargeInPlace);
    const QByteArray after = readFile(file);
    QVERIFY(after.contains(value));
    const QStringList expectedEntries = entriesOf(fileDir);

    QuietCore quiet;
    int cases = 0;
    int failures = 0;
    QStringList problems;
    for (int n = 1; n <= calls; ++n) {
        for (const int error : {ENOSPC, EIO, EDQUOT, EFBIG, 0}) {
            prepare();
            const QStringList entriesBefore = entriesOf(fileDir);
            // The state right after the faulty save, before the retry.
            QByteArray onDisk;
            QStringList entriesAfter;
            {
                const auto config = changedConfig();
                arm(n, error);
                const bool saved = config->sync();
                const bool dirty = config->isDirty();
                const QString call = QString::fromLatin1(OrvoIoFaults::callName(n - 1));
                OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
                onDisk = QFileInfo::exists(file) ? readFile(file) : QByteArray();
                entriesAfter = entriesOf(fileDir);
                const QString label =
                    u"call %1 (%2), %3: "_s.arg(n).arg(call, error == 0 ? u"short"_s : QString::fromLocal8Bit(std::strerror(error)));
                ++cases;
                if (saved) {
                    if (onDisk != after || dirty) {
                        problems << label + u"reported success, file has %1 bytes"_s.arg(onDisk.size());
                    }
                    if (entriesAfter != expectedEntries) {
                        problems << label + u"left "_s + entriesAfter.join(u", "_s);
                    }
                } else {
                    ++failures;
                    if (onDisk != before || !dirty) {
                        problems << label + u"reported failure, file has %1 bytes (was %2)"_s.arg(onDisk.size()).arg(before.size());
                    }
                    if (entriesAfter != entriesBefore) {
                        problems << label + u"left "_s + entriesAfter.join(u", "_s);
                    }
                }
                if (!saved && call == u"fsync directory"_s) {
                    // The new content is in place when the directory is synced: a failure
                    // report would make the caller save it again.
                    problems << label + u"a save whose rename succeeded reported failure"_s;
                }
                if (!saved && !config->sync()) {
                    problems << label + u"the retry failed"_s;
                }
            }
            if (readFile(file) != after) {
                problems << u"call %1: after the retry the file differs"_s.arg(n);
            }
        }
    }
    qInfo("figures: path=%s calls_per_save=%d cases=%d reported_failures=%d untruthful_or_damaged=%d",
          QTest::currentDataTag(),
          calls,
          cases,
          failures,
          int(problems.size()));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // A short write is no failure: most cases must still have saved.
    QVERIFY(failures < cases);
}

void OrvoSavePathTest::smallFileOnFullDisk()
{
    if (!isRoot()) {
        QSKIP("needs root to mount a small disk");
    }
    const QString dir = dirFor(u"fulldisk"_s);
    if (!mountSmallDisk(dir, "64k")) {
        QSKIP("cannot mount a tmpfs here");
    }
    const QString file = dir + u"/smallrc"_s;
    const QByteArray content = manyKeys();
    QVERIFY(writeFile(file, content));
    // Fill the disk up to about 4 KiB.
    {
        QFile filler(dir + u"/filler"_s);
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        QVERIFY(filler.resize(filler.size() - 4096));
    }
    const QStringList entriesBefore = entriesOf(dir);

    // Through the library: the save fails, says so, keeps the changes and the file.
    {
        OrvoConfig config(file, OrvoConfig::SingleFile);
        config.group(u"Keys"_s).writeEntry("key0", QStringLiteral("changed"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Couldn't write"_s));
        QVERIFY(!config.sync());
        QVERIFY(config.isDirty());
        config.markAsClean();
    }
    QCOMPARE(readFile(file), content);
    QCOMPARE(entriesOf(dir), entriesBefore);

    // Through the tool: exit code 3, nothing changed.
    QByteArray err;
    QCOMPARE(runTool({u"set"_s, u"--file"_s, file, u"--group"_s, u"Keys"_s, u"--key"_s, u"key1"_s, u"--value"_s, u"changed"_s}, -1, false, &err), 3);
    QCOMPARE(readFile(file), content);
    QCOMPARE(entriesOf(dir), entriesBefore);
}

void OrvoSavePathTest::fileSizeLimit_data()
{
    QTest::addColumn<bool>("ignoreSignal");
    QTest::addColumn<bool>("throughTool");
    QTest::addColumn<int>("limit");
    QTest::newRow("SIGXFSZ ignored, library") << true << false << 8192;
    QTest::newRow("SIGXFSZ default, library") << false << false << 8192;
    QTest::newRow("SIGXFSZ ignored, tool") << true << true << 8192;
    QTest::newRow("SIGXFSZ default, tool") << false << true << 8192;
    // Not even the lock file can be written.
    QTest::newRow("no file size at all, SIGXFSZ default, tool") << false << true << 0;
}

// `ulimit -f 8` with a 9 KB file: the save fails and is reported, the process lives on.
void OrvoSavePathTest::fileSizeLimit()
{
    QFETCH(bool, ignoreSignal);
    QFETCH(bool, throughTool);
    QFETCH(int, limit);
    const QString dir = dirFor(u"sizelimit-"_s + QString::number(int(ignoreSignal)) + QString::number(int(throughTool)) + QString::number(limit));
    const QString file = dir + u"/limitedrc"_s;
    const QByteArray content = manyKeys();
    QVERIFY(writeFile(file, content));
    QVERIFY(content.size() > 8192);

    if (throughTool) {
        QByteArray err;
        QCOMPARE(runTool({u"set"_s, u"--file"_s, file, u"--group"_s, u"Keys"_s, u"--key"_s, u"key1"_s, u"--value"_s, u"changed"_s},
                         limit,
                         ignoreSignal,
                         &err),
                 3);
    } else {
        HelperProcess child({u"fault"_s, file, u"--fsize"_s, QString::number(limit), u"--sigxfsz"_s, ignoreSignal ? u"ignore"_s : u"default"_s});
        QCOMPARE(child.readLine().left(7), QByteArray("opened "));
        QCOMPARE(child.request("write key 10"), QByteArray("ok"));
        QCOMPARE(child.request("sync"), QByteArray("sync=0 dirty=1"));
        QCOMPARE(child.request("unlimit"), QByteArray("ok"));
        QCOMPARE(child.request("sync"), QByteArray("sync=1 dirty=0"));
        child.send("quit");
        QVERIFY(child.finish());
        QCOMPARE(child.process().exitStatus(), QProcess::NormalExit);
        const OrvoConfig saved(file, OrvoConfig::SingleFile);
        QCOMPARE(saved.group(u"Fault"_s).readEntry("key", QString()).size(), 10);
        QCOMPARE(saved.group(u"Keys"_s).keyList().size(), 201);
        return;
    }
    QCOMPARE(readFile(file), content);
    QCOMPARE(entriesOf(dir), QStringList{u"limitedrc"_s});
}

// Other users -------------------------------------------------------------------------

void OrvoSavePathTest::rootKeepsTheOwnersOfFileAndLock()
{
    if (!isRoot()) {
        QSKIP("needs root");
    }
    const QString dir = dirFor(u"owners"_s);
    QCOMPARE(::chown(QFile::encodeName(dir).constData(), nobody, nobody), 0);
    const QString file = dir + u"/userrc"_s;
    QVERIFY(writeFile(file, "[G]\nk=1\n"));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);

    OrvoConfigIniBackend backend;
    backend.assignPath(file);
    QVERIFY(backend.acquireLock());
    QCOMPARE(ownerOf(file + u".lock"_s), nobody);
    QCOMPARE(modeOf(file + u".lock"_s) & 0077, mode_t(0));
    backend.releaseLock();

    OrvoConfig config(file, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("k", 2);
    QVERIFY(config.sync());
    QCOMPARE(ownerOf(file), nobody);
    QCOMPARE(modeOf(file), mode_t(0600));
    QCOMPARE(readFile(file), QByteArray("[G]\nk=2\n"));
    QCOMPARE(entriesOf(dir), QStringList{u"userrc"_s});
}

void OrvoSavePathTest::lockWaitsAreBounded_data()
{
    QTest::addColumn<LockCase>("lockCase");
    QTest::addColumn<bool>("saves");
    QTest::newRow("root's unreadable lock older than the stale time") << OldUnreadableLock << true;
    QTest::newRow("root's fresh unreadable lock") << FreshUnreadableLock << false;
    QTest::newRow("root's empty lock in a sticky directory") << EmptyLockInStickyDirectory << false;
}

void OrvoSavePathTest::lockWaitsAreBounded()
{
    QFETCH(LockCase, lockCase);
    QFETCH(bool, saves);
    if (!isRoot()) {
        QSKIP("needs root to leave a lock file of another user");
    }
    const QString dir = dirFor(u"lockwait-"_s + QString::number(int(lockCase)));
    const QByteArray dirNative = QFile::encodeName(dir);
    if (lockCase == EmptyLockInStickyDirectory) {
        QCOMPARE(::chmod(dirNative.constData(), 01777), 0);
    } else {
        QCOMPARE(::chown(dirNative.constData(), nobody, nobody), 0);
    }
    const QString file = dir + u"/lockedrc"_s;
    const QString lock = file + u".lock"_s;
    QVERIFY(writeFile(file, "[G]\nk=1\n"));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    QVERIFY(writeFile(lock, lockCase == EmptyLockInStickyDirectory ? QByteArray() : QByteArray("999999\nkilled\nhost\n")));
    QCOMPARE(::chmod(QFile::encodeName(lock).constData(), 0600), 0);
    if (lockCase != FreshUnreadableLock) {
        setMtimeAgo(lock, 120);
    }

    HelperProcess child({u"fault"_s, file, u"--uid"_s, QString::number(nobody), u"--lock-wait"_s, u"400"_s});
    QCOMPARE(child.readLine().left(7), QByteArray("opened "));
    QCOMPARE(child.request("write key 10"), QByteArray("ok"));
    QElapsedTimer timer;
    timer.start();
    const QByteArray answer = child.request("sync");
    const qint64 waited = timer.elapsed();
    child.send("quit");
    QVERIFY(child.finish());
    const QByteArray messages = child.process().readAllStandardError();
    if (saves) {
        QCOMPARE(answer, QByteArray("sync=1 dirty=0"));
        QVERIFY(readFile(file).contains("key="));
        QVERIFY(!QFileInfo::exists(lock));
    } else {
        QCOMPARE(answer, QByteArray("sync=0 dirty=1"));
        QCOMPARE(readFile(file), QByteArray("[G]\nk=1\n"));
        QVERIFY2(messages.contains(QByteArray("Gave up waiting for the lock file \"" + QFile::encodeName(lock) + '"')), messages.constData());
        QVERIFY(waited >= 400);
    }
    QVERIFY(waited < 5000);
}

void OrvoSavePathTest::linkAtLockPathIsNoLock()
{
    const QString dir = dirFor(u"locklink"_s);
    const QString file = dir + u"/linkedlockrc"_s;
    const QString other = dir + u"/recent"_s;
    QVERIFY(writeFile(other, "12345\nsomeone\nsomewhere\n"));
    QCOMPARE(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(file + u".lock"_s).constData()), 0);

    OrvoConfig config(file, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("k", 1);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"a lock file must be a regular file"_s));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(config.sync());
    QVERIFY(timer.elapsed() < 5000);
    QCOMPARE(readFile(file), QByteArray("[G]\nk=1\n"));
    QCOMPARE(readFile(other), QByteArray("12345\nsomeone\nsomewhere\n"));
    QCOMPARE(entriesOf(dir), QStringList({u"linkedlockrc"_s, u"recent"_s}));
}

void OrvoSavePathTest::linksOfOtherUsersAreNotFollowed_data()
{
    QTest::addColumn<bool>("plantedLater");
    QTest::newRow("link there when the config is opened") << false;
    QTest::newRow("link planted after the config was opened") << true;
}

// A user links a file of theirs to a file of root's; root then edits the user's file.
void OrvoSavePathTest::linksOfOtherUsersAreNotFollowed()
{
    QFETCH(bool, plantedLater);
    if (!isRoot()) {
        QSKIP("needs root and another user");
    }
    const QString dir = dirFor(u"planted-"_s + QString::number(int(plantedLater)));
    QCOMPARE(::chown(QFile::encodeName(dir).constData(), nobody, nobody), 0);
    const QString secret = m_home->root() + u"/secret-"_s + QString::number(int(plantedLater));
    const QByteArray secretContent = "root's own data\n[Root]\nkey=secret\n";
    QVERIFY(writeFile(secret, secretContent));
    QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
    const QString file = dir + u"/app.rc"_s;
    auto plant = [&] {
        QFile::remove(file);
        QCOMPARE(::symlink(QFile::encodeName(secret).constData(), QFile::encodeName(file).constData()), 0);
        QCOMPARE(::lchown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    };
    if (plantedLater) {
        QVERIFY(writeFile(file, "[G]\nk=1\n"));
        QCOMPARE(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    } else {
        plant();
    }

    OrvoTest::MessageCollector messages;
    OrvoConfig config(file, OrvoConfig::SingleFile);
    if (plantedLater) {
        plant();
    } else {
        QCOMPARE(config.group(u"Root"_s).readEntry("key", QString()), QString());
    }
    config.group(u"G"_s).writeEntry("k", 2);
    QVERIFY(!config.sync());
    QVERIFY(config.isDirty());
    QCOMPARE(readFile(secret), secretContent);
    QVERIFY(QFileInfo(file).isSymLink());
    bool warned = false;
    for (const QString &text : messages.warningTexts("ofw.config.core")) {
        warned = warned || text.startsWith(u"Not following the symbolic link \""_s + file + u'"');
    }
    QVERIFY2(warned, qPrintable(messages.warningTexts("ofw.config.core").join(u'\n')));
}

// Files that are no regular files -----------------------------------------------------

void OrvoSavePathTest::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("link to /dev/zero") << u"zero"_s;
    QTest::newRow("socket") << u"socket"_s;
}

void OrvoSavePathTest::onlyRegularFiles()
{
    QFETCH(QString, kind);
    const QString dir = dirFor(u"special-"_s + kind);
    const QString file = dir + u"/specialrc"_s;
    const QByteArray native = QFile::encodeName(file);
    int socketFd = -1;
    if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (kind == u"zero"_s) {
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    }

    // Reading and writing come back at once (in a child process: a hang must not hang
    // the test) with a warning; nothing at the path changes.
    QByteArray err;
    QCOMPARE(runTool({u"get"_s, u"--file"_s, file, u"--group"_s, u"G"_s, u"--key"_s, u"k"_s}, -1, false, &err), 1);
    QVERIFY2(err.contains("it is not a regular file"), err.constData());
    QCOMPARE(runTool({u"set"_s, u"--file"_s, file, u"--group"_s, u"G"_s, u"--key"_s, u"k"_s, u"--value"_s, u"v"_s}, -1, false, &err), 3);
    QVERIFY2(err.contains("it is not a regular file"), err.constData());
    struct stat st;
    QCOMPARE(::lstat(native.constData(), &st), 0);
    QVERIFY(kind == u"fifo"_s ? S_ISFIFO(st.st_mode) : kind == u"zero"_s ? S_ISLNK(st.st_mode) : S_ISSOCK(st.st_mode));
    QCOMPARE(entriesOf(dir), QStringList{u"specialrc"_s});
    if (socketFd >= 0) {
        ::close(socketFd);
    }
}

// Modes -------------------------------------------------------------------------------

void OrvoSavePathTest::createdDirectoriesArePrivate()
{
    const mode_t previous = ::umask(0);
    const QString base = dirFor(u"private"_s);
    const QString file = base + u"/home/.config/sub/privaterc"_s;
    {
        OrvoConfig config(file, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("k", 1);
        QVERIFY(config.sync());
    }
    ::umask(previous);
    QCOMPARE(modeOf(base + u"/home"_s), mode_t(0700));
    QCOMPARE(modeOf(base + u"/home/.config"_s), mode_t(0700));
    QCOMPARE(modeOf(base + u"/home/.config/sub"_s), mode_t(0700));
    QCOMPARE(modeOf(file), mode_t(0600));
}

// Watches the lock file while it comes and goes: under a umask of 0 it must never be
// seen more open than its 0600 file.
void OrvoSavePathTest::lockFileNeverWiderThanFile()
{
    const QString dir = dirFor(u"lockmode"_s);
    const QString file = dir + u"/modedrc"_s;
    QVERIFY(writeFile(file, "[G]\nk=1\n"));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    const QByteArray lock = QFile::encodeName(file + u".lock"_s);
    const mode_t previous = ::umask(0);
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::atomic<int> wider{0};
    std::unique_ptr<QThread> watcher(QThread::create([&] {
        while (!done.load()) {
            struct stat st;
            if (::stat(lock.constData(), &st) == 0) {
                ++seen;
                if ((st.st_mode & 0077) != 0) {
                    ++wider;
                }
            }
        }
    }));
    watcher->start();
    for (int i = 0; i < 300; ++i) {
        OrvoConfigIniBackend backend;
        backend.assignPath(file);
        QVERIFY(backend.acquireLock());
        backend.releaseLock();
    }
    done = true;
    watcher->wait();
    ::umask(previous);
    qInfo("figures: lock_samples=%d wider_than_file=%d", seen.load(), wider.load());
    QCOMPARE(wider.load(), 0);
}

// Leftovers ---------------------------------------------------------------------------

void OrvoSavePathTest::leftoversOfKilledSavesAreRemoved()
{
    const QString dir = dirFor(u"leftovers"_s);
    const QString file = dir + u"/leftrc"_s;
    QVERIFY(writeFile(file, "[G]\nk=1\n"));
    // One left by a writer that is gone, one of a writer still at work (it holds its
    // flock), and a file of another program with a similar name.
    const QString dead = file + u".orvo-save-dead1"_s;
    const QString alive = file + u".orvo-save-alive1"_s;
    const QString unrelated = dir + u"/leftrc.orvo-other"_s;
    QVERIFY(writeFile(dead, "[G]\nk=half"));
    QVERIFY(writeFile(alive, "[G]\nk=3\n"));
    QVERIFY(writeFile(unrelated, "x"));
    QFile holder(alive);
    QVERIFY(holder.open(QIODevice::ReadOnly));
    QCOMPARE(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);

    OrvoConfig config(file, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("k", 2);
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^Removed the temporary file of an interrupted save: \".*dead1\"$"_s));
    QVERIFY(config.sync());
    QCOMPARE(entriesOf(dir), QStringList({u"leftrc"_s, u"leftrc.orvo-other"_s, u"leftrc.orvo-save-alive1"_s}));
    holder.close();
}

// The journal of an in-place rewrite ------------------------------------------------

void OrvoSavePathTest::journalOfInterruptedRewrite_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QByteArray>("reads");

    const QByteArray old = "[G]\nk=old\nother=1\n";
    const QByteArray next = "[G]\nk=new\n";
    // What a kill leaves at each step: the journal being written behind the old content,
    // the new content being written over the old, the complete rewrite.
    const QByteArray tail =
        QByteArray("\n\n#[G]\n#k=new\n#orvo-journal ") + QByteArray::number(old.size() + 2) + " " + QByteArray::number(next.size()) + " ";
    quint64 h = 0xcbf29ce484222325ULL;
    for (const char c : next) {
        h = (h ^ uchar(c)) * 0x100000001b3ULL;
    }
    const QByteArray journal = tail + QByteArray::number(h, 16) + "\n";
    QByteArray torn = old + journal;
    torn.replace(0, 6, "[G]\nk=");
    torn.replace(0, next.size(), next);
    QTest::newRow("journal cut short") << old + journal.left(journal.size() - 5) << old;
    QTest::newRow("journal without trailer") << old + journal.left(journal.indexOf("#orvo")) << old;
    QTest::newRow("complete journal, head half written") << QByteArray(next.left(5) + old.mid(5) + journal) << next;
    QTest::newRow("complete journal, head written") << torn << next;
    QTest::newRow("journal with a wrong checksum") << old + tail + "1234\n" << old;
    QTest::newRow("rewritten") << next << next;
}

void OrvoSavePathTest::journalOfInterruptedRewrite()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QByteArray, reads);
    const QString dir = dirFor(u"journal"_s);
    const QString file = dir + u"/journalrc"_s;
    QVERIFY(writeFile(file, onDisk));
    const OrvoConfig fromDisk(file, OrvoConfig::SingleFile);
    const QString expectedFile = dir + u"/expectedrc"_s;
    QVERIFY(writeFile(expectedFile, reads));
    const OrvoConfig expected(expectedFile, OrvoConfig::SingleFile);
    QCOMPARE(fromDisk.group(u"G"_s).entryMap(), expected.group(u"G"_s).entryMap());
}

// Durability -------------------------------------------------------------------------

void OrvoSavePathTest::saveIsDurableWhenReported_data()
{
    QTest::addColumn<SavePath>("path");
    QTest::addColumn<QString>("dataSync");
    QTest::addColumn<int>("directorySyncs");
    // A new file has the mode it was created with, so its data is all there is to sync; an
    // existing file's mode (0644 here) must survive a power cut as well.
    QTest::newRow("new file") << NewFile << u"fdatasync"_s << 1;
    QTest::newRow("existing file") << ExistingFile << u"fsync"_s << 1;
    // The file's directory, and the names of the two directories the save made.
    QTest::newRow("first save, creating directories") << NewDirectories << u"fdatasync"_s << 3;
    // The global file's directory is made when its lock is taken.
    QTest::newRow("first global save, creating its directory") << GlobalFile << u"fdatasync"_s << 2;
}

/*
 * A save that reports success has its data and its name on disk: the temporary file is
 * written, its data synced, renamed over the file, and the directory synced, in that
 * order, before sync() returns. A directory that cannot be synced after the rename does
 * not turn the save into a failure (the new content is what every reader sees), but it
 * is said.
 */
void OrvoSavePathTest::saveIsDurableWhenReported()
{
    QFETCH(SavePath, path);
    QFETCH(QString, dataSync);
    QFETCH(int, directorySyncs);
    const QString dir = m_home->root() + u"/durable/"_s + QString::number(int(path));
    const bool global = path == GlobalFile;
    const QString globalDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString file = global ? globalDir + u"/orvoglobals"_s : (path == NewDirectories ? dir + u"/a/b/durablerc"_s : dir + u"/durablerc"_s);
    auto prepare = [&]() {
        QDir(dir).removeRecursively();
        QVERIFY(QDir().mkpath(dir));
        if (global) {
            // Only the last directory is missing.
            QVERIFY(QDir().mkpath(globalDir));
            QVERIFY(QDir(globalDir).removeRecursively());
        }
        if (path == ExistingFile) {
            QVERIFY(writeFile(file, "[G]\nk=old\n"));
            QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0644), 0);
        }
    };

    auto changedConfig = [&]() {
        auto config = std::make_unique<OrvoConfig>(global ? dir + u"/ownrc"_s : file, global ? OrvoConfig::WithGlobals : OrvoConfig::SingleFile);
        config->group(u"G"_s).writeEntry("k",
                                         u"new"_s,
                                         global ? OrvoConfigBase::WriteGlobal | OrvoConfigBase::WriteToFile : OrvoConfigBase::WriteToFile);
        return config;
    };

    prepare();
    QStringList calls;
    {
        const auto config = changedConfig();
        OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
        QVERIFY(config->sync());
        calls = callNames();
        OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
    }
    const QString trace = calls.join(u", "_s);
    const qsizetype write = calls.indexOf(u"write"_s);
    const qsizetype synced = calls.indexOf(dataSync, write);
    const qsizetype renamed = calls.indexOf(u"rename"_s, synced);
    const qsizetype directory = calls.indexOf(u"fsync directory"_s, renamed);
    QVERIFY2(write >= 0 && synced > write && renamed > synced && directory > renamed, qPrintable(trace));
    QVERIFY2(!calls.mid(0, renamed).contains(u"fsync directory"_s), qPrintable(trace));
    QVERIFY2(calls.count(u"fsync directory"_s) == directorySyncs, qPrintable(trace));
    // Nothing of the save comes after the directories' syncs.
    QVERIFY2(calls.last() == u"fsync directory"_s, qPrintable(trace));
    QCOMPARE(readFile(file), QByteArray("[G]\nk=new\n"));

    // The first directory sync fails: the save still reports what happened, and warns.
    prepare();
    {
        const auto config = changedConfig();
        OrvoIoFaults::Plan plan;
        plan.failAt = int(directory) + 1;
        plan.error = EIO;
        OrvoIoFaults::setPlan(plan);
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(
                u"^Couldn't sync the directory of \".*(durablerc|orvoglobals)\" after saving it: .*; the save may be lost on a power cut$"_s));
        QVERIFY(config->sync());
        QCOMPARE(QString::fromLatin1(OrvoIoFaults::callName(int(directory))), u"fsync directory"_s);
        OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
        QVERIFY(!config->isDirty());
    }
    QCOMPARE(readFile(file), QByteArray("[G]\nk=new\n"));
}

// Reading the file again under the lock -------------------------------------------

namespace
{
// Waits (at most one clock tick) until the coarse clock, which file times come from,
// has passed the file's status-change time.
void waitForClockPast(const QString &file)
{
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    const qint64 changed = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    struct timespec now;
    do {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    } while (qint64(now.tv_sec) * 1000000000 + now.tv_nsec <= changed);
}

// Saves value as G/mine through backend under its lock, as a config's sync() does;
// settled: the lock is released only once the clock has left the tick of the save.
bool saveMine(OrvoConfigIniBackend &backend, OrvoEntryMap &map, const QByteArray &value, bool settled)
{
    map.put(u"G"_s, "mine", value, OrvoEntryMap::SetDirty);
    if (!backend.acquireLock()) {
        return false;
    }
    const bool saved = backend.writeFile("en_US", map, OrvoConfigIniBackend::Layer::Own);
    if (settled) {
        waitForClockPast(backend.path());
    }
    backend.releaseLock();
    return saved;
}

// Runs change in a child process, which only makes system calls and exits.
template<typename Change>
bool inOtherProcess(Change change)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(change() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool setTimes(const char *name, const struct stat &times)
{
    const struct timespec both[2] = {times.st_atim, times.st_mtim};
    return ::utimensat(AT_FDCWD, name, both, 0) == 0;
}
}

void OrvoSavePathTest::changedFileIsReadAgain_data()
{
    QTest::addColumn<OtherWrite>("change");
    QTest::addColumn<bool>("clockMoved");
    QTest::addColumn<int>("parses");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<bool>("keptAsLines");
    // The last save is kept as its map (small files) or as its lines with the place of
    // each group (large ones, here every file): each way must merge the same.
    for (const bool lines : {false, true}) {
        const auto row = [lines](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", name, lines ? ", kept as lines" : "");
        };
        // clockMoved: the lock of the first save is released only once the clock has left the
        // tick of its stamp; otherwise the other process may write within that tick.
        row("unchanged") << NoWrite << true << 0 << QByteArray("[G]\nmine=2\ntheirs=aaaa\n") << lines;
        row("unchanged, same tick") << NoWrite << false << 0 << QByteArray("[G]\nmine=2\ntheirs=aaaa\n") << lines;
        // Same size, same inode, the times of our save put back: only the status-change time
        // tells, or within the tick of our save, the content.
        row("rewritten in place, same size and times") << RewrittenSameSizeAndTimes << true << 1 << QByteArray("[G]\nmine=2\ntheirs=bbbb\n") << lines;
        row("rewritten in place, same tick") << RewrittenSameSizeAndTimes << false << 1 << QByteArray("[G]\nmine=2\ntheirs=bbbb\n") << lines;
        // Same size and times, another inode.
        row("replaced, same size and times") << ReplacedSameSizeAndTimes << true << 1 << QByteArray("[G]\nmine=2\ntheirs=cccc\n") << lines;
        row("replaced, same tick") << ReplacedSameSizeAndTimes << false << 1 << QByteArray("[G]\nmine=2\ntheirs=cccc\n") << lines;
        // The content is what we wrote: read, compared, not parsed.
        row("touched") << TouchedOnly << true << 0 << QByteArray("[G]\nmine=2\ntheirs=aaaa\n") << lines;
        row("key added") << KeyAdded << true << 1 << QByteArray("[G]\nadded=1\nmine=2\ntheirs=aaaa\n") << lines;
    }
}

/*
 * A save reads the file again under its lock unless the file still is what the last
 * save of this backend wrote; whatever another process did to it in between is merged,
 * even a rewrite that keeps the size, the inode and (put back) the modification time.
 */
void OrvoSavePathTest::changedFileIsReadAgain()
{
    QFETCH(OtherWrite, change);
    QFETCH(bool, clockMoved);
    QFETCH(int, parses);
    QFETCH(QByteArray, saved);
    QFETCH(bool, keptAsLines);
    const qsizetype mapLimit = OrvoConfigIniBackend::mergeMapSizeLimit();
    OrvoConfigIniBackend::setMergeMapSizeLimit(keptAsLines ? 0 : mapLimit);
    const auto restoreLimit = qScopeGuard([mapLimit] {
        OrvoConfigIniBackend::setMergeMapSizeLimit(mapLimit);
    });
    const QString file =
        dirFor(u"merge"_s) + u"/merge"_s + QString::number(int(change)) + (clockMoved ? u"a"_s : u"b"_s) + (keptAsLines ? u"l"_s : u""_s) + u"rc"_s;
    const QByteArray native = QFile::encodeName(file);
    QVERIFY(writeFile(file, "[G]\nmine=0\ntheirs=aaaa\n"));

    OrvoConfigIniBackend backend;
    backend.assignPath(file);
    OrvoEntryMap map;
    QCOMPARE(backend.parseFile("en_US", map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad), OrvoConfigIniBackend::ReadOk);
    QVERIFY(saveMine(backend, map, "1", clockMoved));
    if (clockMoved) {
        QVERIFY(backend.keepsMergeBase());
    }
    QCOMPARE(readFile(file), QByteArray("[G]\nmine=1\ntheirs=aaaa\n"));
    struct stat stamp;
    QCOMPARE(::stat(native.constData(), &stamp), 0);

    const bool changed = inOtherProcess([&]() {
        switch (change) {
        case NoWrite:
            return true;
        case RewrittenSameSizeAndTimes: {
            const int fd = ::open(native.constData(), O_WRONLY);
            const bool written = fd >= 0 && ::pwrite(fd, "bbbb", 4, off_t(QByteArray("[G]\nmine=1\ntheirs=").size())) == 4;
            return ::close(fd) == 0 && written && setTimes(native.constData(), stamp);
        }
        case ReplacedSameSizeAndTimes: {
            const QByteArray temporary = native + ".other";
            const QByteArray content = "[G]\nmine=1\ntheirs=cccc\n";
            const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            const bool written = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
            return ::close(fd) == 0 && written && setTimes(temporary.constData(), stamp) && ::rename(temporary.constData(), native.constData()) == 0;
        }
        case TouchedOnly:
            return ::utimensat(AT_FDCWD, native.constData(), nullptr, 0) == 0;
        case KeyAdded: {
            const int fd = ::open(native.constData(), O_WRONLY | O_APPEND);
            const bool written = fd >= 0 && ::write(fd, "added=1\n", 8) == 8;
            return ::close(fd) == 0 && written;
        }
        }
        return false;
    });
    QVERIFY(changed);
    if (change == RewrittenSameSizeAndTimes || change == ReplacedSameSizeAndTimes) {
        struct stat now;
        QCOMPARE(::stat(native.constData(), &now), 0);
        QCOMPARE(now.st_size, stamp.st_size);
        QCOMPARE(now.st_mtim.tv_sec, stamp.st_mtim.tv_sec);
        QCOMPARE(now.st_mtim.tv_nsec, stamp.st_mtim.tv_nsec);
    }

    const int parsesBefore = OrvoConfigIniBackend::mergeParses();
    QVERIFY(saveMine(backend, map, "2", false));
    QCOMPARE(OrvoConfigIniBackend::mergeParses() - parsesBefore, parses);
    QCOMPARE(readFile(file), saved);
}

// A rewrite in place keeps the inode: the next save always reads the file again.
void OrvoSavePathTest::inPlaceSaveReadsAgain()
{
    const QString file = dirFor(u"mergeinplace"_s) + u"/inplacerc"_s;
    QVERIFY(writeFile(file, "[G]\nmine=0\n"));
    OrvoConfigIniBackend backend;
    backend.assignPath(file);
    OrvoEntryMap map;
    QCOMPARE(backend.parseFile("en_US", map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad), OrvoConfigIniBackend::ReadOk);
    OrvoIoFaults::Plan plan;
    plan.denyTemporaryFiles = true;
    OrvoIoFaults::setPlan(plan);
    QVERIFY(saveMine(backend, map, "1", true));
    QVERIFY(!backend.keepsMergeBase());
    OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
    const int readsBefore = OrvoConfigIniBackend::mergeParses();
    QVERIFY(saveMine(backend, map, "2", true));
    QCOMPARE(OrvoConfigIniBackend::mergeParses() - readsBefore, 1);
    QVERIFY(backend.keepsMergeBase());
    QCOMPARE(readFile(file), QByteArray("[G]\nmine=2\n"));
}

/*
 * The last save of a large file is kept as its lines, and a save then parses only the
 * groups it changes: the same saves of the same file, one config keeping its last save
 * as lines and one keeping it as a map, must leave the same bytes after every step,
 * another process's change included.
 */
void OrvoSavePathTest::keptLinesMergeAsTheKeptMapDoes()
{
    const QString dir = dirFor(u"keptlines"_s);
    const QString asLines = dir + u"/lineskeptrc"_s;
    const QString asMap = dir + u"/mapkeptrc"_s;
    const QByteArray initial = "top=1\n\n[A]\na=1\nb=2\n\n[B]\nc=3\n\n[B][Sub]\nd=4\n\n[Locked][$i]\ne=5\n\n[Z]\nz=26\n";
    QVERIFY(writeFile(asLines, initial));
    QVERIFY(writeFile(asMap, initial));
    const qsizetype mapLimit = OrvoConfigIniBackend::mergeMapSizeLimit();
    const auto restoreLimit = qScopeGuard([mapLimit] {
        OrvoConfigIniBackend::setMergeMapSizeLimit(mapLimit);
    });
    OrvoConfig lines(asLines, OrvoConfig::SingleFile);
    OrvoConfig map(asMap, OrvoConfig::SingleFile);
    // Applies change to both, saves both, and compares the files; returns the full
    // parses of the file that the save of lines made.
    const auto step = [&](const std::function<void(OrvoConfig &)> &change) {
        change(lines);
        change(map);
        OrvoConfigIniBackend::setMergeMapSizeLimit(0);
        const int parsesBefore = OrvoConfigIniBackend::mergeParses();
        const bool linesSaved = lines.sync();
        const int parses = OrvoConfigIniBackend::mergeParses() - parsesBefore;
        OrvoConfigIniBackend::setMergeMapSizeLimit(mapLimit);
        const bool mapSaved = map.sync();
        if (!linesSaved || !mapSaved || readFile(asLines) != readFile(asMap)) {
            qWarning().noquote() << "kept as lines:" << readFile(asLines) << "\nkept as a map:" << readFile(asMap);
            return -1;
        }
        return parses;
    };
    QCOMPARE(step([](OrvoConfig &c) {
                 c.group(u"A"_s).writeEntry("a", u"x"_s);
             }),
             1);
    QCOMPARE(step([](OrvoConfig &c) {
                 c.group(u"M"_s).writeEntry("m", u"new group"_s);
                 // "<default>" has no header: its lines must not follow those of A.
                 c.group(u"<default>"_s).writeEntry("top", u"2"_s);
                 c.group(u"A"_s).writeEntry("b", u"3"_s);
             }),
             0);
    QCOMPARE(step([](OrvoConfig &c) {
                 c.group(u"B"_s).deleteEntry("c");
                 c.group(u"B"_s).group(u"Sub"_s).writeEntry("d", u"deeper"_s);
             }),
             0);
    // Another process adds a group to both files, in the same way.
    for (const QString &file : {asLines, asMap}) {
        QFile other(file);
        QVERIFY(other.open(QIODevice::Append));
        QVERIFY(other.write("\n[Other]\no=1\n") > 0);
    }
    QCOMPARE(step([](OrvoConfig &c) {
                 c.group(u"Z"_s).writeEntry("z", u"27"_s);
             }),
             1);
    QVERIFY(readFile(asLines).contains("[Other]\no=1\n"));
    QCOMPARE(step([](OrvoConfig &c) {
                 c.group(u"A"_s).deleteGroup();
                 c.group(u"Other"_s).writeEntry("o", u"2"_s);
             }),
             0);
    QCOMPARE(readFile(asLines),
             QByteArray("top=2\n\n[B][Sub]\nd=deeper\n\n[Locked][$i]\ne[$i]=5\n\n[M]\nm=new group\n\n[Other]\no=2\n\n[Z]\nz=27\n"));
}

QTEST_GUILESS_MAIN(OrvoSavePathTest)

#include "orvosavepathtest.moc"
