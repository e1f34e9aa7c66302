// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of reading a file whole: the system calls a read makes, files changed while they
// are read, and what is refused without being read.
#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigini_p.h"
#include "orvoiofaults_p.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <memory>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

using Links = OrvoConfigIniBackend::Links;
Q_DECLARE_METATYPE(OrvoConfigIniBackend::Links)

class OrvoFileReadTest : public QObject
{
    Q_OBJECT

public:
    // What another process does to the file while it is read.
    enum Change {
        SameSizeOverwritten,
        RewrittenLonger,
        RewrittenShorter,
        Emptied,
        GrownPastFirstRead,
    };
    Q_ENUM(Change)

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void unchangedFileInOneReadAndOneLook_data();
    void unchangedFileInOneReadAndOneLook();
    void openingAConfigReadsItsFileOnce();
    void recentlyChangedFileIsReadAgain();
    void fileChangedDuringReadIsReadAgain_data();
    void fileChangedDuringReadIsReadAgain();
    void fileChangedDuringEveryReadIsNotRead();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();

private:
    QString settledFile(const QString &name) const
    {
        return m_settledDir + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
    QString m_settledDir;
};

namespace
{
// What the read of the file says about its calls, readable in a failure.
QStringList tracedCalls()
{
    QStringList names;
    for (const OrvoIoFaults::ReadCall call : OrvoIoFaults::readCalls()) {
        switch (call) {
        case OrvoIoFaults::ReadCall::Open:
            names << u"open"_s;
            break;
        case OrvoIoFaults::ReadCall::Pread:
            names << u"pread"_s;
            break;
        case OrvoIoFaults::ReadCall::Fstat:
            names << u"fstat"_s;
            break;
        case OrvoIoFaults::ReadCall::Close:
            names << u"close"_s;
            break;
        }
    }
    return names;
}

const QStringList readAndLook = {u"open"_s, u"pread"_s, u"fstat"_s, u"close"_s};
const QStringList readAgain = {u"open"_s, u"pread"_s, u"fstat"_s, u"pread"_s, u"fstat"_s, u"close"_s};
const QStringList lookFirst = {u"open"_s, u"fstat"_s, u"pread"_s, u"fstat"_s, u"close"_s};

// An INI file of about size bytes.
QByteArray iniOfSize(qsizetype size, char value = 'v')
{
    QByteArray content = "[Group]\n";
    for (int i = 0; content.size() < size; ++i) {
        content += "key" + QByteArray::number(i) + '=' + QByteArray(40, value) + '\n';
    }
    return content;
}

// The first read asks for 16 KiB (see readRegularFile()).
constexpr qsizetype firstRead = 16 * 1024;

const QByteArray small = "[General]\nkey=old value\nother=1\n";

// The read under test: what it gave and the calls it made.
struct Read {
    OrvoConfigIniBackend::OpenResult result = OrvoConfigIniBackend::OpenFailed;
    int error = 0;
    QByteArray content;
    QStringList calls;
};

Read tracedRead(const QString &path, Links links, const OrvoIoFaults::ReadHook &hook = OrvoIoFaults::ReadHook())
{
    Read read;
    OrvoIoFaults::traceReads(hook);
    errno = 0;
    read.result = OrvoConfigIniBackend::readRegularFile(path, &read.content, links);
    read.error = errno;
    read.calls = tracedCalls();
    OrvoIoFaults::stopTracingReads();
    return read;
}

qint64 latestChangeNs(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        return -1;
    }
    const auto ns = [](const struct timespec &t) {
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    return qMax(ns(st.st_mtim), ns(st.st_ctim));
}

qint64 coarseNowNs()
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Whether a change of path now would give it a later time than its last one (in the
// next tick, or the next second where times are whole seconds).
bool clockHasLeftTimeOf(const QString &path)
{
    const qint64 time = latestChangeNs(path);
    constexpr qint64 second = 1000000000;
    return time % second == 0 ? coarseNowNs() / second > time / second : coarseNowNs() > time;
}

// How long the library wants a file unchanged before it trusts one look after the read
// (settledNs in orvoconfigini_unix.cpp), with a tick to spare.
constexpr qint64 settledNs = qint64(2010) * 1000000;

// Changes the file at path as another writer would; after the call it holds what
// changedContent() says.
bool change(const QString &path, OrvoFileReadTest::Change how, const QByteArray &before)
{
    const QByteArray native = QFile::encodeName(path);
    switch (how) {
    case OrvoFileReadTest::SameSizeOverwritten: {
        // Only the times can tell: the size stays.
        const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
        QByteArray after = before;
        after.replace("old", "new");
        const bool ok = fd >= 0 && ::pwrite(fd, after.constData(), size_t(after.size()), 0) == after.size();
        ::close(fd);
        return ok;
    }
    case OrvoFileReadTest::RewrittenLonger:
        return OrvoConfigIniBackend::replaceContentInPlace(path, before + "added=yes\n");
    case OrvoFileReadTest::RewrittenShorter:
        return OrvoConfigIniBackend::replaceContentInPlace(path, "[General]\nkey=new\n");
    case OrvoFileReadTest::Emptied:
        return ::truncate(native.constData(), 0) == 0;
    case OrvoFileReadTest::GrownPastFirstRead:
        return OrvoConfigIniBackend::replaceContentInPlace(path, iniOfSize(firstRead * 2, 'n'));
    }
    return false;
}

QByteArray changedContent(OrvoFileReadTest::Change how, const QByteArray &before)
{
    switch (how) {
    case OrvoFileReadTest::SameSizeOverwritten: {
        QByteArray after = before;
        return after.replace("old", "new");
    }
    case OrvoFileReadTest::RewrittenLonger:
        return before + "added=yes\n";
    case OrvoFileReadTest::RewrittenShorter:
        return "[General]\nkey=new\n";
    case OrvoFileReadTest::Emptied:
        return QByteArray();
    case OrvoFileReadTest::GrownPastFirstRead:
        return iniOfSize(firstRead * 2, 'n');
    }
    return QByteArray();
}

const OrvoFileReadTest::Change allChanges[] = {
    OrvoFileReadTest::SameSizeOverwritten,
    OrvoFileReadTest::RewrittenLonger,
    OrvoFileReadTest::RewrittenShorter,
    OrvoFileReadTest::Emptied,
    OrvoFileReadTest::GrownPastFirstRead,
};

QString changeName(OrvoFileReadTest::Change how)
{
    return QString::fromLatin1(QMetaEnum::fromType<OrvoFileReadTest::Change>().valueToKey(how));
}
}

/*
 * A file is read in one go only once its times are two seconds old. The files the tests
 * need unchanged are all made here, and the tests wait for them once, together.
 */
void OrvoFileReadTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    m_settledDir = m_home->root() + u"/settled"_s;
    QVERIFY(QDir().mkpath(m_settledDir));
    QVERIFY(writeFile(settledFile(u"small"_s), small));
    QVERIFY(writeFile(settledFile(u"empty"_s), QByteArray()));
    QVERIFY(writeFile(settledFile(u"first-read"_s), iniOfSize(firstRead).left(firstRead)));
    QVERIFY(writeFile(settledFile(u"large"_s), iniOfSize(100 * 1024)));
    QVERIFY(writeFile(settledFile(u"configrc"_s), small));
    QVERIFY(QFile::link(settledFile(u"small"_s), settledFile(u"link-to-small"_s)));
    for (const Change how : allChanges) {
        QVERIFY(writeFile(settledFile(changeName(how)), small));
    }
    qint64 latest = 0;
    for (const QString &name : QDir(m_settledDir).entryList(QDir::Files)) {
        latest = qMax(latest, latestChangeNs(settledFile(name)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(coarseNowNs() - settledNs > latest, 10000);
}

void OrvoFileReadTest::cleanup()
{
    OrvoIoFaults::stopTracingReads();
}

void OrvoFileReadTest::unchangedFileInOneReadAndOneLook_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Links>("links");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("small file") << u"small"_s << Links::Refuse << readAndLook;
    QTest::newRow("empty file") << u"empty"_s << Links::Refuse << readAndLook;
    QTest::newRow("as large as the first read") << u"first-read"_s << Links::Refuse << readAndLook;
    // The rest is read with the file's size known, once more from the start.
    QTest::newRow("larger than the first read") << u"large"_s << Links::Refuse << readAgain;
    // A link may lead to a device: it is looked at before it is read.
    QTest::newRow("reached through a link") << u"link-to-small"_s << Links::Follow << lookFirst;
}

void OrvoFileReadTest::unchangedFileInOneReadAndOneLook()
{
    QFETCH(QString, name);
    QFETCH(Links, links);
    QFETCH(QStringList, calls);

    const QString path = settledFile(name);
    const Read read = tracedRead(path, links);
    QCOMPARE(read.result, OrvoConfigIniBackend::OpenDone);
    QCOMPARE(read.calls, calls);
    QCOMPARE(read.content, readFile(path));
    // The parsed entries share the buffer: a small file keeps no room for a larger one.
    if (read.content.size() <= firstRead) {
        QCOMPARE(read.content.capacity(), read.content.size());
    }
}

void OrvoFileReadTest::openingAConfigReadsItsFileOnce()
{
    OrvoIoFaults::traceReads();
    const OrvoConfig config(settledFile(u"configrc"_s), OrvoConfig::SingleFile);
    const QStringList calls = tracedCalls();
    OrvoIoFaults::stopTracingReads();
    QCOMPARE(calls, readAndLook);
    QCOMPARE(config.group(u"General"_s).readEntry("key", QString()), u"old value"_s);
}

// A file changed within the last two seconds may have been changed during the read
// without a trace in its times (they are cut to whole seconds on some file systems).
void OrvoFileReadTest::recentlyChangedFileIsReadAgain()
{
    const QString path = m_home->root() + u"/freshrc"_s;
    QVERIFY(writeFile(path, small));
    // Not just within the tick of the read: before it, but less than two seconds before.
    QTRY_VERIFY(clockHasLeftTimeOf(path));
    const Read read = tracedRead(path, Links::Refuse);
    QCOMPARE(read.result, OrvoConfigIniBackend::OpenDone);
    QCOMPARE(read.calls, readAgain);
    QCOMPARE(read.content, small);
    QCOMPARE(read.content.capacity(), read.content.size());
}

void OrvoFileReadTest::fileChangedDuringReadIsReadAgain_data()
{
    QTest::addColumn<Change>("how");
    QTest::addColumn<QString>("when");
    QTest::addColumn<QStringList>("calls");

    for (const Change how : allChanges) {
        const QByteArray name = changeName(how).toLatin1();
        // Reading a file found empty takes no call.
        const QStringList readOnceMore = how == Emptied ? QStringList{u"fstat"_s} : QStringList{u"pread"_s, u"fstat"_s};
        // After the first read: the look after it finds the change.
        QTest::newRow(QByteArray(name + " during the first read").constData())
            << how << u"first"_s << QStringList{u"open"_s, u"pread"_s, u"fstat"_s} + readOnceMore + QStringList{u"close"_s};
        // During the read that follows: the loop of looks before and after catches it.
        QTest::newRow(QByteArray(name + " during the second read").constData())
            << how << u"second"_s << QStringList{u"open"_s, u"pread"_s, u"fstat"_s, u"pread"_s, u"fstat"_s} + readOnceMore + QStringList{u"close"_s};
    }
}

/*
 * Another process changes the file between the read and the look after it (or, once the
 * file is read again, during that read). The read gives the new content whole, never the
 * old one's bytes with the new one's size, nor a mix of both.
 */
void OrvoFileReadTest::fileChangedDuringReadIsReadAgain()
{
    QFETCH(Change, how);
    QFETCH(QString, when);
    QFETCH(QStringList, calls);

    // A second read needs a first one that was not trusted: that file is a fresh one.
    const QString path = when == u"first"_s ? settledFile(changeName(how)) : m_home->root() + u"/fresh-"_s + changeName(how);
    if (when == u"second"_s) {
        QVERIFY(writeFile(path, small));
        // Its change must be told from its writing by the times, as in any other tick.
        QTRY_VERIFY(clockHasLeftTimeOf(path));
    }
    QCOMPARE(readFile(path), small);
    // The first pread is call 1; after the first look, the second pread is call 3.
    const int changeAfter = when == u"first"_s ? 1 : 3;
    bool changed = false;
    const Read read = tracedRead(path, Links::Refuse, [&](OrvoIoFaults::ReadCall call, int index) {
        if (call == OrvoIoFaults::ReadCall::Pread && index == changeAfter) {
            changed = change(path, how, small);
        }
    });
    QVERIFY(changed);
    QCOMPARE(read.result, OrvoConfigIniBackend::OpenDone);
    QCOMPARE(read.calls, calls);
    QByteArray content = read.content;
    OrvoConfigIniBackend::recoverJournal(content);
    QCOMPARE(content, changedContent(how, small));
}

/*
 * Another process rewrites the file in place during every read: no read gives one
 * content whole, and the last one may be a mix of two. The read fails (a save then does
 * not merge and write back such a mix) instead of giving that last read as the file.
 */
void OrvoFileReadTest::fileChangedDuringEveryReadIsNotRead()
{
    const QString path = m_home->root() + u"/restlessrc"_s;
    QVERIFY(writeFile(path, small));
    QTRY_VERIFY(clockHasLeftTimeOf(path));
    QByteArray content = small;
    int rewrites = 0;
    const Read read = tracedRead(path, Links::Refuse, [&](OrvoIoFaults::ReadCall call, int) {
        if (call == OrvoIoFaults::ReadCall::Pread) {
            // A line longer every time: the size tells, whatever the clock's tick.
            content += "more=" + QByteArray::number(++rewrites) + '\n';
            QVERIFY(OrvoConfigIniBackend::replaceContentInPlace(path, content));
        }
    });
    QCOMPARE(read.result, OrvoConfigIniBackend::OpenFailed);
    QCOMPARE(read.error, EAGAIN);
    QVERIFY(read.content.isEmpty());
    // The first read and ten more, each followed by a look at the file.
    QCOMPARE(rewrites, 11);
    QCOMPARE(read.calls.count(u"fstat"_s), 11);
    QCOMPARE(read.calls.constLast(), u"close"_s);
}

void OrvoFileReadTest::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Links>("links");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("warns");

    // Reading a directory or a FIFO fails and takes nothing from them: they are read
    // before they are looked at, like any file.
    QTest::newRow("directory") << u"directory"_s << Links::Refuse << readAndLook << false;
    QTest::newRow("FIFO") << u"fifo"_s << Links::Refuse << readAndLook << true;
    // A device is looked at first: reading one can have effects of its own.
    QTest::newRow("device") << u"/dev/null"_s << Links::Refuse << QStringList{u"open"_s, u"fstat"_s, u"close"_s} << true;
    QTest::newRow("link to a device") << u"link"_s << Links::Follow << QStringList{u"open"_s, u"fstat"_s, u"close"_s} << true;
    QTest::newRow("socket") << u"socket"_s << Links::Refuse << QStringList{u"open"_s} << true;
}

void OrvoFileReadTest::onlyRegularFilesAreRead()
{
    QFETCH(QString, kind);
    QFETCH(Links, links);
    QFETCH(QStringList, calls);
    QFETCH(bool, warns);

    const QString dir = m_home->root() + u"/special-"_s + kind.section(u'/', -1);
    QVERIFY(QDir().mkpath(dir));
    QString path = dir + u"/specialrc"_s;
    const QByteArray native = QFile::encodeName(path);
    int fifoFd = -1;
    int socketFd = -1;
    if (kind == u"directory"_s) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"fifo"_s) {
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        // Data waiting in the FIFO stays there.
        fifoFd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fifoFd >= 0);
        QCOMPARE(::write(fifoFd, "waiting", 7), ssize_t(7));
    } else if (kind == u"link"_s) {
        QCOMPARE(::symlink("/dev/zero", native.constData()), 0);
    } else if (kind == u"socket"_s) {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        struct sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(native.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
        QCOMPARE(::bind(socketFd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    } else {
        path = kind;
    }
    if (warns) {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(u"Not reading \"%1\" : it is not a regular file"_s.arg(path)));
    } else {
        QTest::failOnWarning(QRegularExpression(u".*"_s));
    }
    const Read read = tracedRead(path, links);
    QCOMPARE(read.result, OrvoConfigIniBackend::OpenFailed);
    QCOMPARE(read.calls, calls);
    if (kind == u"directory"_s) {
        // What the read of it said (EISDIR) is no reason the caller would report.
        QCOMPARE(read.error, 0);
    }
    if (fifoFd >= 0) {
        char buffer[16];
        QCOMPARE(::read(fifoFd, buffer, sizeof(buffer)), ssize_t(7));
        QCOMPARE(QByteArray(buffer, 7), QByteArray("waiting"));
        ::close(fifoFd);
    }
    if (socketFd >= 0) {
        ::close(socketFd);
    }
}

QTEST_GUILESS_MAIN(OrvoFileReadTest)

#include "orvofilereadtest.moc"
