// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "reliabilitytesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

using namespace ReliabilityHelpers;

/*
 * Saving when the save cannot succeed: a full disk, a directory that cannot be written,
 * a file that cannot be read, a directory where the file was, a file locked on disk.
 * Every case must end in sync() returning false with the config still dirty, the file
 * on disk exactly as it was (never truncated, never half written, nothing left beside
 * it), and a later sync() that saves everything once the cause is gone.
 *
 * Cases that need another user run the save in the helper program, which drops to the
 * unprivileged uid 65534 (root could read and write everything). A full disk is a small
 * tmpfs where one can be mounted, and a file size limit (RLIMIT_FSIZE) in a helper
 * process everywhere.
 *
 * Also the cases that must succeed: a file of another user is replaced keeping its owner, a
 * symbolic link is kept and its target replaced.
 */
class OrvoSaveFaultTest : public QObject
{
    Q_OBJECT

public:
    enum Fault {
        DiskFullOwnFile,
        DiskFullForeignFile,
        SizeLimitOwnFile,
        SizeLimitForeignFile,
        SizeLimitDirectWrite,
        ReadOnlyDirectory,
        ReadOnlyDirectoryNewFile,
        UnreadableFile,
        UnreadableForeignFile,
        FileReplacedByDirectory,
        FileLockedOnDisk,
    };
    Q_ENUM(Fault)

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void failingSave_data();
    void failingSave();

    void foreignFileIsReplacedKeepingItsOwner();
    void symbolicLinks_data();
    void symbolicLinks();

private:
    bool mountSmallDisk(const QString &dir);

    std::unique_ptr<OrvoTestHome> m_home;
    // A directory the unprivileged user can reach (the test home is private to root).
    std::unique_ptr<QTemporaryDir> m_world;
    QStringList m_mounts;
};

namespace
{
constexpr uid_t nobody = 65534;
const QByteArray initialContent = "[Keep]\nother=kept by the merge\n";

bool isRoot()
{
    return ::geteuid() == 0;
}
}

void OrvoSaveFaultTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    m_world = std::make_unique<QTemporaryDir>();
    QVERIFY(m_world->isValid());
    QVERIFY(QFile::setPermissions(m_world->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                      | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(QFileInfo::exists(helperProgram()));
}

void OrvoSaveFaultTest::cleanup()
{
    for (const QString &mount : std::as_const(m_mounts)) {
        ::umount2(QFile::encodeName(mount).constData(), MNT_DETACH);
    }
    m_mounts.clear();
}

void OrvoSaveFaultTest::cleanupTestCase()
{
    cleanup();
}

bool OrvoSaveFaultTest::mountSmallDisk(const QString &dir)
{
    if (!isRoot() || ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        return false;
    }
    m_mounts.append(dir);
    return true;
}

void OrvoSaveFaultTest::failingSave_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("valueSize");

    // Larger than the 64 KiB disk and the 32 KiB size limit.
    const int big = 100000;
    QTest::newRow("disk full, own file") << DiskFullOwnFile << big;
    QTest::newRow("disk full, file of another user") << DiskFullForeignFile << big;
    QTest::newRow("size limit, own file") << SizeLimitOwnFile << big;
    QTest::newRow("size limit, file of another user") << SizeLimitForeignFile << big;
    QTest::newRow("size limit, unwritable directory (direct write)") << SizeLimitDirectWrite << big;
    QTest::newRow("read-only directory") << ReadOnlyDirectory << 100;
    QTest::newRow("read-only directory, new file") << ReadOnlyDirectoryNewFile << 100;
    QTest::newRow("unreadable file") << UnreadableFile << 100;
    QTest::newRow("unreadable file of another user") << UnreadableForeignFile << 100;
    QTest::newRow("file replaced by a directory") << FileReplacedByDirectory << 100;
    QTest::newRow("file locked on disk") << FileLockedOnDisk << 100;
}

void OrvoSaveFaultTest::failingSave()
{
    QFETCH(Fault, fault);
    QFETCH(int, valueSize);

    const QString dir = m_world->path() + QLatin1Char('/') + QString::number(int(fault));
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + u"/faultrc"_s;
    const QByteArray dirNative = QFile::encodeName(dir);
    const QByteArray fileNative = QFile::encodeName(file);

    const bool inChild = fault == SizeLimitOwnFile || fault == SizeLimitForeignFile || fault == SizeLimitDirectWrite || fault == ReadOnlyDirectory
        || fault == ReadOnlyDirectoryNewFile || fault == UnreadableFile || fault == UnreadableForeignFile;
    const bool asNobody = fault == SizeLimitDirectWrite || fault == ReadOnlyDirectory || fault == ReadOnlyDirectoryNewFile || fault == UnreadableFile
        || fault == UnreadableForeignFile;
    const bool needsRoot = asNobody || fault == DiskFullOwnFile || fault == DiskFullForeignFile || fault == SizeLimitForeignFile;
    if (needsRoot && !isRoot()) {
        QSKIP("needs root (to mount, to change owners or to drop to another user)");
    }
    if ((fault == DiskFullOwnFile || fault == DiskFullForeignFile) && !mountSmallDisk(dir)) {
        QSKIP("cannot mount a tmpfs here; the size limit rows cover the full disk");
    }

    // The file as it is before the save.
    if (fault != ReadOnlyDirectoryNewFile) {
        QVERIFY(writeFile(file, initialContent));
    }
    switch (fault) {
    case DiskFullForeignFile:
    case SizeLimitForeignFile:
        QCOMPARE(::chown(fileNative.constData(), nobody, nobody), 0);
        break;
    case SizeLimitDirectWrite:
        // Read-only when the config is opened (so no lock is taken), writable by the
        // time it saves; the directory stays root's, so no new file can go into it.
        QCOMPARE(::chown(fileNative.constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(fileNative.constData(), 0444), 0);
        break;
    case ReadOnlyDirectory:
        QCOMPARE(::chown(fileNative.constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(fileNative.constData(), 0644), 0);
        break;
    case UnreadableFile:
        QCOMPARE(::chown(dirNative.constData(), nobody, nobody), 0);
        QCOMPARE(::chown(fileNative.constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(fileNative.constData(), 0200), 0);
        break;
    case UnreadableForeignFile:
        QCOMPARE(::chown(dirNative.constData(), nobody, nobody), 0);
        QCOMPARE(::chmod(fileNative.constData(), 0600), 0);
        break;
    default:
        break;
    }

    std::unique_ptr<HelperProcess> child;
    std::unique_ptr<OrvoConfig> config;
    QStringList arguments{u"fault"_s, file};
    if (asNobody) {
        arguments << u"--uid"_s << QString::number(nobody);
    }
    if (fault == SizeLimitOwnFile || fault == SizeLimitForeignFile || fault == SizeLimitDirectWrite) {
        arguments << u"--fsize"_s << QString::number(32768);
    }
    if (inChild) {
        child = std::make_unique<HelperProcess>(arguments);
        const QByteArray opened = child->readLine();
        QVERIFY2(opened.startsWith("opened "), child->process().readAllStandardError().constData());
        QCOMPARE(child->request("write big " + QByteArray::number(valueSize)), QByteArray("ok"));
    } else {
        config = std::make_unique<OrvoConfig>(file, OrvoConfig::SingleFile);
        QByteArray value(valueSize, 'v');
        config->group(u"Fault"_s).writeEntry("big", value);
    }

    // The fault strikes after the config was opened.
    switch (fault) {
    case SizeLimitDirectWrite:
        QCOMPARE(::chmod(fileNative.constData(), 0644), 0);
        break;
    case FileReplacedByDirectory:
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkdir(file));
        break;
    case FileLockedOnDisk:
        QVERIFY(writeFile(file, QByteArray("[$i]\n") + initialContent));
        break;
    default:
        break;
    }
    const QByteArray before = QFileInfo(file).isFile() ? readFile(file) : QByteArray();
    const QStringList entriesBefore = entriesOf(dir);

    // The save fails, says so, and keeps the changes.
    if (inChild) {
        QCOMPARE(child->request("sync"), QByteArray("sync=0 dirty=1"));
    } else {
        QVERIFY(!config->sync());
        QVERIFY(config->isDirty());
    }
    // Nothing changed on disk.
    QCOMPARE(entriesOf(dir), entriesBefore);
    if (fault == FileReplacedByDirectory) {
        QVERIFY(QFileInfo(file).isDir());
    } else if (fault != ReadOnlyDirectoryNewFile) {
        const QByteArray after = readFile(file);
        QVERIFY2(after == before,
                 qPrintable(
                     u"the file changed from %1 to %2 bytes: %3"_s.arg(before.size()).arg(after.size()).arg(QString::fromUtf8(after.left(80)))));
    }

    // Once the cause is gone, the next sync() saves what was pending.
    switch (fault) {
    case DiskFullOwnFile:
    case DiskFullForeignFile:
        QCOMPARE(::mount("tmpfs", dirNative.constData(), "tmpfs", MS_REMOUNT, "size=1m"), 0);
        break;
    case SizeLimitOwnFile:
    case SizeLimitForeignFile:
    case SizeLimitDirectWrite:
        QCOMPARE(child->request("unlimit"), QByteArray("ok"));
        break;
    case ReadOnlyDirectory:
    case ReadOnlyDirectoryNewFile:
        QCOMPARE(::chown(dirNative.constData(), nobody, nobody), 0);
        break;
    case UnreadableFile:
        QCOMPARE(::chmod(fileNative.constData(), 0600), 0);
        break;
    case UnreadableForeignFile:
        QCOMPARE(::chown(fileNative.constData(), nobody, nobody), 0);
        break;
    case FileReplacedByDirectory:
        QVERIFY(QDir().rmdir(file));
        break;
    case FileLockedOnDisk:
        QVERIFY(writeFile(file, initialContent));
        break;
    }
    if (inChild) {
        QCOMPARE(child->request("sync"), QByteArray("sync=1 dirty=0"));
        child->send("quit");
        QVERIFY(child->finish());
    } else {
        QVERIFY(config->sync());
        QVERIFY(!config->isDirty());
        config.reset();
    }

    const OrvoConfig reread(file, OrvoConfig::SingleFile);
    QCOMPARE(reread.group(u"Fault"_s).readEntry("big", QByteArray()).size(), valueSize);
    if (fault != ReadOnlyDirectoryNewFile && fault != FileReplacedByDirectory) {
        QCOMPARE(reread.group(u"Keep"_s).readEntry("other", QString()), u"kept by the merge"_s);
    }
    QCOMPARE(entriesOf(dir), QStringList{u"faultrc"_s});
}

void OrvoSaveFaultTest::foreignFileIsReplacedKeepingItsOwner()
{
    if (!isRoot()) {
        QSKIP("needs root to give the file to another user");
    }
    const QString dir = m_world->path() + u"/foreign"_s;
    QVERIFY(QDir().mkpath(dir));
    const QString file = dir + u"/foreignrc"_s;
    const QByteArray native = QFile::encodeName(file);
    QVERIFY(writeFile(file, initialContent));
    QCOMPARE(::chown(native.constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(native.constData(), 0640), 0);
    struct stat before;
    QCOMPARE(::stat(native.constData(), &before), 0);

    OrvoConfig config(file, OrvoConfig::SingleFile);
    config.group(u"New"_s).writeEntry("key", u"value"_s);
    QVERIFY(config.sync());

    struct stat after;
    QCOMPARE(::stat(native.constData(), &after), 0);
    // A new file (the save is atomic), still the other user's, with its permissions.
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(after.st_uid, nobody);
    QCOMPARE(after.st_gid, gid_t(nobody));
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    QCOMPARE(readFile(file), QByteArray("[Keep]\nother=kept by the merge\n\n[New]\nkey=value\n"));
    QCOMPARE(entriesOf(dir), QStringList{u"foreignrc"_s});

    // A shorter content leaves no rest of the longer one behind.
    config.group(u"New"_s).deleteEntry("key");
    config.group(u"Keep"_s).deleteEntry("other");
    config.group(u"Keep"_s).writeEntry("x", u"y"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(file), QByteArray("[Keep]\nx=y\n"));
}

void OrvoSaveFaultTest::symbolicLinks_data()
{
    QTest::addColumn<QString>("linkTarget"); // as stored in the link
    QTest::addColumn<QString>("target"); // the file that holds the content
    QTest::addColumn<QStringList>("chain"); // further links: name -> next

    QTest::newRow("absolute link") << u"%1/real/targetrc"_s << u"real/targetrc"_s << QStringList();
    QTest::newRow("relative link") << u"../real/targetrc"_s << u"real/targetrc"_s << QStringList();
    QTest::newRow("chain of links") << u"middlerc"_s << u"real/targetrc"_s << QStringList{u"middlerc"_s, u"../real/targetrc"_s};
}

void OrvoSaveFaultTest::symbolicLinks()
{
    QFETCH(QString, linkTarget);
    QFETCH(QString, target);
    QFETCH(QStringList, chain);

    const QString base = m_world->path() + u"/links-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(QDir().mkpath(base + u"/real"_s));
    QVERIFY(QDir().mkpath(base + u"/config"_s));
    const QString targetPath = base + QLatin1Char('/') + target;
    QVERIFY(writeFile(targetPath, initialContent));
    QVERIFY(QFile::setPermissions(targetPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadUser
                                      | QFileDevice::WriteUser));
    const QString link = base + u"/config/linkrc"_s;
    const QByteArray stored = QFile::encodeName(linkTarget.contains(QLatin1String("%1")) ? linkTarget.arg(base) : linkTarget);
    QCOMPARE(::symlink(stored.constData(), QFile::encodeName(link).constData()), 0);
    for (int i = 0; i + 1 < chain.size(); i += 2) {
        QCOMPARE(::symlink(QFile::encodeName(chain.at(i + 1)).constData(), QFile::encodeName(base + u"/config/"_s + chain.at(i)).constData()), 0);
    }

    OrvoConfig config(link, OrvoConfig::SingleFile);
    config.group(u"New"_s).writeEntry("key", u"value"_s);
    QVERIFY(config.sync());

    // The link is still a link to the same place; the target holds the merged content
    // and kept its permissions.
    QVERIFY(QFileInfo(link).isSymLink());
    char buffer[4096];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof(buffer));
    QVERIFY(length > 0);
    QCOMPARE(QByteArray(buffer, length), stored);
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(targetPath).canonicalFilePath());
    QCOMPARE(readFile(targetPath), QByteArray("[Keep]\nother=kept by the merge\n\n[New]\nkey=value\n"));
    QCOMPARE(modeOf(targetPath), mode_t(0640));
    QStringList expectedEntries{u"linkrc"_s};
    for (int i = 0; i < chain.size(); i += 2) {
        expectedEntries.append(chain.at(i));
    }
    expectedEntries.sort();
    QCOMPARE(entriesOf(base + u"/config"_s), expectedEntries);
    QCOMPARE(entriesOf(base + u"/real"_s), QStringList{u"targetrc"_s});
}

QTEST_GUILESS_MAIN(OrvoSaveFaultTest)

#include "orvosavefaulttest.moc"
