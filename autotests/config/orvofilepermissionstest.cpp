// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reliabilitytesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigini_p.h"
#include "orvoconfiggroup.h"

#include <QtTest/QTest>

#include <memory>

#include <QDir>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
// The directory standing in for "/etc/xdg" in this process's own mount namespace, or
// empty when no private view could be set up (then the test never writes there).
QString g_privateEtcXdg;
}

using namespace ReliabilityHelpers;

/*
 * Permissions of saved files: a new file is created 0600 (0644 below "/etc/xdg/"),
 * whatever the umask; an existing file keeps its permissions through a save; and the
 * lock file taken for a save is never more open to the group or others than the file
 * it guards.
 */
class OrvoFilePermissionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void newFile_data();
    void newFile();
    void newFileBelowEtcXdg_data();
    void newFileBelowEtcXdg();
    void existingFileKeepsItsMode_data();
    void existingFileKeepsItsMode();
    void lockFileIsNoWiderThanTheFile_data();
    void lockFileIsNoWiderThanTheFile();

private:
    QString freshPath()
    {
        return m_dir + u"/perm%1rc"_s.arg(++m_files);
    }

    std::unique_ptr<OrvoTestHome> m_home;
    QString m_dir;
    int m_files = 0;
    mode_t m_umask = 022;
    QStringList m_etcFiles;
};

void OrvoFilePermissionsTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    m_dir = m_home->root() + u"/perms"_s;
    QVERIFY(QDir().mkpath(m_dir));
    m_umask = ::umask(022);
    ::umask(m_umask);
}

void OrvoFilePermissionsTest::cleanup()
{
    ::umask(m_umask);
    for (const QString &file : std::as_const(m_etcFiles)) {
        QFile::remove(file);
        QFile::remove(file + u".lock"_s);
    }
    m_etcFiles.clear();
}

static void addUmaskRows()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 022") << 022;
    QTest::newRow("umask 077") << 077;
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 002") << 002;
}

void OrvoFilePermissionsTest::newFile_data()
{
    addUmaskRows();
}

void OrvoFilePermissionsTest::newFile()
{
    QFETCH(int, mask);
    ::umask(mode_t(mask));
    const QString path = freshPath();
    OrvoConfig config(path, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("key", u"secret"_s);
    QVERIFY(config.sync());
    QCOMPARE(modeOf(path), mode_t(0600));

    // Saving again does not change it.
    config.group(u"G"_s).writeEntry("key", u"other"_s);
    QVERIFY(config.sync());
    QCOMPARE(modeOf(path), mode_t(0600));
}

void OrvoFilePermissionsTest::newFileBelowEtcXdg_data()
{
    addUmaskRows();
}

void OrvoFilePermissionsTest::newFileBelowEtcXdg()
{
    QFETCH(int, mask);
    if (g_privateEtcXdg.isEmpty()) {
        QSKIP("no private view of /etc/xdg (needs root and mount namespaces); the real one is never written");
    }
    ::umask(mode_t(mask));
    const QString path = u"/etc/xdg/orvo-permission-test-%1-%2rc"_s.arg(::getpid()).arg(++m_files);
    m_etcFiles.append(path);
    QVERIFY(!QFileInfo::exists(path));
    OrvoConfig config(path, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("key", u"system wide"_s);
    QVERIFY(config.sync());
    QCOMPARE(modeOf(path), mode_t(0644));
}

void OrvoFilePermissionsTest::existingFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("mask");
    for (const int mode : {0600, 0640, 0644, 0660, 0664, 0604, 0400, 0444, 0200}) {
        for (const int mask : {022, 0}) {
            QTest::addRow("mode %o, umask %03o", mode, mask) << mode << mask;
        }
    }
}

void OrvoFilePermissionsTest::existingFileKeepsItsMode()
{
    QFETCH(int, mode);
    QFETCH(int, mask);
    if ((mode & 0200) == 0 && ::geteuid() != 0) {
        QSKIP("only root can save a file without write permission");
    }
    if ((mode & 0400) == 0 && ::geteuid() != 0) {
        QSKIP("only root can read a file without read permission");
    }
    ::umask(mode_t(mask));
    const QString path = freshPath();
    QVERIFY(writeFile(path, "[G]\nkey=old\n"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    OrvoConfig config(path, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("key", u"new"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=new\n"));
    QCOMPARE(modeOf(path), mode_t(mode));
    QCOMPARE(entriesOf(m_dir).filter(u".lock"_s), QStringList());
}

void OrvoFilePermissionsTest::lockFileIsNoWiderThanTheFile_data()
{
    QTest::addColumn<int>("mode"); // of the existing file; -1: no file yet
    QTest::addColumn<int>("mask");
    for (const int mode : {-1, 0600, 0640, 0644, 0660, 0400}) {
        for (const int mask : {022, 0, 077}) {
            if (mode < 0) {
                QTest::addRow("new file, umask %03o", mask) << mode << mask;
            } else {
                QTest::addRow("mode %o, umask %03o", mode, mask) << mode << mask;
            }
        }
    }
}

void OrvoFilePermissionsTest::lockFileIsNoWiderThanTheFile()
{
    QFETCH(int, mode);
    QFETCH(int, mask);
    ::umask(mode_t(mask));
    const QString path = freshPath();
    if (mode >= 0) {
        QVERIFY(writeFile(path, "[G]\nkey=old\n"));
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    }
    // What the file has (or gets when it is created).
    const mode_t fileMode = mode >= 0 ? mode_t(mode) : mode_t(0600);

    OrvoConfigIniBackend backend;
    backend.assignPath(path);
    QVERIFY(backend.acquireLock());
    const mode_t lockMode = modeOf(path + u".lock"_s);
    backend.releaseLock();
    QVERIFY(lockMode != mode_t(-1));
    QVERIFY2((lockMode & 077 & ~fileMode) == 0, qPrintable(u"lock file mode %1 for a file of mode %2"_s.arg(lockMode, 0, 8).arg(fileMode, 0, 8)));
    // The owner can still read and write it (other processes of the owner read it to
    // find out whether the lock is stale).
    QCOMPARE(lockMode & 0600, mode_t(0600));
    QVERIFY(!QFileInfo::exists(path + u".lock"_s));
    if (mode >= 0) {
        QCOMPARE(modeOf(path), mode_t(mode));
    }
}

int main(int argc, char **argv)
{
    // Files below "/etc/xdg/" get their own mode. So that the test never writes into
    // the machine's real /etc/xdg, this process gets a mount namespace of its own in
    // which a temporary directory is mounted over it. This must happen before any
    // thread is started.
    char etcDir[] = "/tmp/orvo-etc-xdg-XXXXXX";
    if (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
        && ::mkdtemp(etcDir) && ::mount(etcDir, "/etc/xdg", nullptr, MS_BIND, nullptr) == 0) {
        g_privateEtcXdg = QString::fromLocal8Bit(etcDir);
    }
    int result;
    {
        QCoreApplication app(argc, argv);
        OrvoFilePermissionsTest test;
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    if (!g_privateEtcXdg.isEmpty()) {
        ::umount2("/etc/xdg", MNT_DETACH);
        QDir(g_privateEtcXdg).removeRecursively();
    }
    return result;
}

#include "orvofilepermissionstest.moc"
