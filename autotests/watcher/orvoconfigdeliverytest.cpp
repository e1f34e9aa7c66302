// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Change sets between programs on a private session bus: a second program saves with
 * WriteNotify, and the watchers of this program hear exactly those entries; saves
 * without the flag, other configurations and malformed messages are not heard.
 *
 * Runs under dbus-run-session (see CMakeLists.txt), which gives it a bus of its own.
 * Anything else would reach the user's real session, so without that bus the bus cases
 * are skipped.
 */

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <cerrno>
#include <cstring>
#include <memory>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfignotification_p.h"
#include "orvoiofaults_p.h"
#include "testfiles.h"
#include "orvoconfigwatcher.h"
#include "orvosharedconfig.h"
#include "testhome.h"
#include "testsessionbus.h"
#include "watchertesthelpers.h"

#ifndef ORVO_NOTIFY_WRITER
#error "ORVO_NOTIFY_WRITER must name the built orvonotifywriter program"
#endif

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;
using OrvoWatcherTest::ChangeSet;
using OrvoWatcherTest::nested;
using OrvoWatcherTest::received;

namespace
{
// Upper limit in milliseconds for one wait, whether for the writer program, a signal or the bus.
// The waits end as soon as their condition holds, so the value costs time only when something
// fails.
constexpr int s_timeoutMs = 20000;

// The wire form of a change set, built by hand so that it can be malformed.
struct WireEntry {
    // Full group name as it goes over the bus.
    QString group;
    // Raw bytes, not strings, so that a row can hold a key with a NUL or with bytes that are not
    // UTF-8.
    QByteArrayList keys;
};
using WireMap = QList<WireEntry>;
}

// A test here usually opens a watcher with watch(), lets orvonotifywriter save into the same
// configuration, and compares what a QSignalSpy collected. Silence cannot be waited for, so tests
// that expect nothing send a sentinel entry afterwards: once it is heard, the spy must hold the
// sentinel and nothing else.
class OrvoConfigDeliveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void notifyingSaveReachesOtherProgram();
    void saveWithoutNotifySendsNothing();
    void otherNamesAreNotHeard();
    void otherConfigObjectOfThisProgram();
    void saveAtShutdownIsDelivered();
    void failedSaveIsAnnouncedOnceItSucceeds();
    void globalEntriesReachConfigsReadingGlobals();
    void malformedMessagesAreIgnored_data();
    void malformedMessagesAreIgnored();
    void savingWithoutBus_data();
    void savingWithoutBus();
    void savingDoesNotWaitForAHungBus();

private:
    OrvoConfigWatcher::Ptr watch(const QString &name, OrvoConfig::OpenFlags flags = OrvoConfig::WithAll);
    // Runs the second program; it saves entries into file once.
    bool
    writeInOtherProgram(const QString &file, const QStringList &entries, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // Saves one notifying entry from the second program and waits until spy has heard it:
    // everything sent before it has been delivered by then.
    bool sendSentinel(const QString &file, QSignalSpy &spy);
    QString path(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }

    // Not reset between tests: the one test object runs them all, so sentinel keys stay distinct
    // for the whole run.
    int m_sentinels = 0;
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigDeliveryTest::initTestCase()
{
    // A private bus that exists but cannot be reached is a failure. Without this check the bus
    // cases would run into their timeouts one by one.
    if (orvoHasPrivateSessionBus()) {
        QVERIFY2(OrvoConfigNotification::isAvailable(), "the private session bus cannot be reached");
    }
    // QDBusArgument needs the D-Bus signature of the types it marshals. The byte array list
    // belongs to the correct change set, the map of string lists to the "strings for keys" row.
    qDBusRegisterMetaType<QByteArrayList>();
    qDBusRegisterMetaType<QMap<QString, QStringList>>();
}

void OrvoConfigDeliveryTest::init()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

OrvoConfigWatcher::Ptr OrvoConfigDeliveryTest::watch(const QString &name, OrvoConfig::OpenFlags flags)
{
    // The watcher is created first, because creating it is what requests the subscription that the
    // wait below is for. A missing confirmation gives a warning and the watcher is still returned;
    // the calling test then fails in its own wait for a signal.
    OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig(name, flags));
    // Sends from the other program start only once the bus has the subscription.
    if (!OrvoConfigNotification::waitForSubscriptions(s_timeoutMs)) {
        qWarning() << "the bus did not confirm the subscription of" << name;
    }
    return watcher;
}

// Entries have the form group|key|value|flags, with ">" between nested groups; among the flags, n
// asks for a notification, d deletes and g writes a global entry. The call blocks until the
// program has ended, so whatever the program sent has left it by the time this returns true. The
// caller still has to run the event loop to hear it.
bool OrvoConfigDeliveryTest::writeInOtherProgram(const QString &file, const QStringList &entries, const QProcessEnvironment &env)
{
    QProcess writer;
    writer.setProcessEnvironment(env);
    writer.start(QStringLiteral(ORVO_NOTIFY_WRITER), QStringList{file} + entries);
    // Also false when the program could not be started. A program still running is killed by the
    // destructor of QProcess.
    if (!writer.waitForFinished(s_timeoutMs)) {
        qWarning() << "orvonotifywriter did not finish";
        return false;
    }
    const QByteArray err = writer.readAllStandardError();
    // The output must be exactly "saved" and a newline: a normal exit alone would not show that
    // the save itself succeeded.
    if (writer.exitStatus() != QProcess::NormalExit || writer.exitCode() != 0 || writer.readAllStandardOutput() != "saved\n") {
        qWarning() << "orvonotifywriter failed:" << writer.exitCode() << err;
        return false;
    }
    return true;
}

bool OrvoConfigDeliveryTest::sendSentinel(const QString &file, QSignalSpy &spy)
{
    // A new key for each call, sentinel1, then sentinel2 and so on, so that a sentinel already in
    // the spy cannot be taken for the one just sent. The first entry reads
    // "Sentinel|sentinel1|x|n".
    const QByteArray key = "sentinel" + QByteArray::number(++m_sentinels);
    if (!writeInOtherProgram(file, {u"Sentinel|%1|x|n"_s.arg(QString::fromLatin1(key))})) {
        return false;
    }
    // Looks for this one key and ignores the rest, since the spy may also hold signals that the
    // calling test wants to judge itself.
    auto heard = [&] {
        return received(spy).value(u"Sentinel"_s).contains(key);
    };
    return QTest::qWaitFor(heard, s_timeoutMs);
}

void OrvoConfigDeliveryTest::notifyingSaveReachesOtherProgram()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    // The key has to exist before the save, so that the "d" entry below really removes something.
    QVERIFY(writeFile(path(u"watchedrc"_s), "[General]\ngone=here\n"));
    const OrvoConfigWatcher::Ptr watcher = watch(u"watchedrc"_s);
    const OrvoSharedConfig::Ptr config = watcher->config();
    // Proves that the config object holds the old value, so that its absence later comes from the
    // re-read.
    QCOMPARE(config->group(u"General"_s).readEntry("gone", QString()), u"here"_s);

    QHash<QString, QString> valuesAtSignal;
    connect(watcher.data(), &OrvoConfigWatcher::configChanged, this, [&](const OrvoConfigGroup &group, const QByteArrayList &names) {
        for (const QByteArray &name : names) {
            valuesAtSignal.insert(OrvoWatcherTest::fullNameOf(group) + u'/' + QString::fromUtf8(name),
                                  group.hasKey(name.constData()) ? group.readEntry(name.constData(), QString()) : u"<none>"_s);
        }
    });
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    QVERIFY(writeInOtherProgram(
        u"watchedrc"_s,
        {u"General|color|red|n"_s, u"General|plain|quiet|"_s, u"General|gone||dn"_s, u"General>Nested|size|12|n"_s, u"Other|name|Ünïcode|n"_s}));

    // One signal per group, not per entry: four of the five entries carry n, and they fall into
    // General (color and gone), General>Nested and Other, which makes three.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, s_timeoutMs);
    const ChangeSet expected{
        {u"General"_s, {"color", "gone"}},
        {nested({u"General"_s, u"Nested"_s}), {"size"}},
        {u"Other"_s, {"name"}},
    };
    QCOMPARE(received(spy), expected);
    // The signal's receivers read the new values: the config was re-read before.
    QCOMPARE(valuesAtSignal.value(u"General/color"_s), u"red"_s);
    QCOMPARE(valuesAtSignal.value(u"General/gone"_s), u"<none>"_s);
    QCOMPARE(valuesAtSignal.value(nested({u"General"_s, u"Nested"_s}) + u"/size"_s), u"12"_s);
    QCOMPARE(valuesAtSignal.value(u"Other/name"_s), u"Ünïcode"_s);
    // Not announced, yet up to date, because the re-read takes in the whole file.
    QCOMPARE(config->group(u"General"_s).readEntry("plain", QString()), u"quiet"_s);

    // A later save announces only its own entries, not those announced before.
    spy.clear();
    QVERIFY(writeInOtherProgram(u"watchedrc"_s, {u"General|color|blue|n"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, s_timeoutMs);
    QCOMPARE(received(spy), (ChangeSet{{u"General"_s, {"color"}}}));
}

void OrvoConfigDeliveryTest::saveWithoutNotifySendsNothing()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const OrvoConfigWatcher::Ptr watcher = watch(u"quietrc"_s);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    // Covers a plain write, a write in a nested group and a deletion, all without n.
    QVERIFY(writeInOtherProgram(u"quietrc"_s, {u"General|a|1|"_s, u"General>Sub|b|2|"_s, u"General|c||d"_s}));
    QVERIFY(sendSentinel(u"quietrc"_s, spy));
    // One signal in total, the sentinel's. The comparison of group names below would not notice a
    // repeated signal.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(received(spy).keys(), QStringList{u"Sentinel"_s});
}

void OrvoConfigDeliveryTest::otherNamesAreNotHeard()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const OrvoConfigWatcher::Ptr first = watch(u"firstrc"_s);
    // Names that a careless mapping to bus paths would mix up with "firstrc".
    const OrvoConfigWatcher::Ptr prefix = watch(u"first"_s);
    const OrvoConfigWatcher::Ptr punctuated = watch(u"first.rc"_s);
    QSignalSpy firstSpy(first.data(), &OrvoConfigWatcher::configChanged);
    QSignalSpy prefixSpy(prefix.data(), &OrvoConfigWatcher::configChanged);
    QSignalSpy punctuatedSpy(punctuated.data(), &OrvoConfigWatcher::configChanged);

    // Of the three watched names only "first.rc" is written here. The two sentinels that follow go
    // to the other names, so each of those spies gets a signal of its own to end its wait.
    QVERIFY(writeInOtherProgram(u"first.rc"_s, {u"G|k|v|n"_s}));
    QVERIFY(sendSentinel(u"firstrc"_s, firstSpy));
    QVERIFY(sendSentinel(u"first"_s, prefixSpy));
    QCOMPARE(received(firstSpy).keys(), QStringList{u"Sentinel"_s});
    QCOMPARE(received(prefixSpy).keys(), QStringList{u"Sentinel"_s});
    // Needs no wait of its own: this message was sent before both sentinels, and those have been
    // heard.
    QCOMPARE(received(punctuatedSpy), (ChangeSet{{u"G"_s, {"k"}}}));
}

void OrvoConfigDeliveryTest::otherConfigObjectOfThisProgram()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const OrvoConfigWatcher::Ptr watcher = watch(u"localrc"_s);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    // A separate object for the same file, not the shared one that the watcher holds, so the new
    // value can reach the watcher's config only through the file.
    OrvoConfig writer(u"localrc"_s);
    writer.group(u"G"_s).writeEntry("k", u"v"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
    // Saved by the same sync() as "k" but without the flag, so it must be missing from the change
    // set.
    writer.group(u"G"_s).writeEntry("quiet", u"q"_s);
    QVERIFY(writer.sync());
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, s_timeoutMs);
    QCOMPARE(received(spy), (ChangeSet{{u"G"_s, {"k"}}}));
    QCOMPARE(watcher->config()->group(u"G"_s).readEntry("k", QString()), u"v"_s);

    // The same key written again without the flag: the earlier announcement is done.
    spy.clear();
    // The flag belongs to a single write. If it stayed with the key after the first sync(), this
    // save would be announced too, and the group G would appear beside the sentinel.
    writer.group(u"G"_s).writeEntry("k", u"v2"_s);
    QVERIFY(writer.sync());
    QVERIFY(sendSentinel(u"localrc"_s, spy));
    QCOMPARE(received(spy).keys(), QStringList{u"Sentinel"_s});
}

void OrvoConfigDeliveryTest::saveAtShutdownIsDelivered()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    // The writer's main configuration, saved only when its application object goes.
    const OrvoConfigWatcher::Ptr watcher = watch(u"orvonotifywriterrc"_s);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    // The writer has exited when this returns, so the signal waited for below must have left the
    // process during its shutdown; a message merely queued there would be lost.
    QVERIFY(writeInOtherProgram(u"-"_s, {u"General|atExit|yes|nx"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, s_timeoutMs);
    QCOMPARE(received(spy), (ChangeSet{{u"General"_s, {"atExit"}}}));
    QCOMPARE(watcher->config()->group(u"General"_s).readEntry("atExit", QString()), u"yes"_s);
}

void OrvoConfigDeliveryTest::failedSaveIsAnnouncedOnceItSucceeds()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const OrvoConfigWatcher::Ptr watcher = watch(u"faultrc"_s);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    OrvoConfig writer(u"faultrc"_s);
    writer.group(u"G"_s).writeEntry("k", u"v"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);

    // The disk is full: nothing was saved, so nothing may be announced.
    OrvoIoFaults::Plan full;
    full.failAt = 1;
    full.error = ENOSPC;
    OrvoIoFaults::setPlan(full);
    // Kept in a variable so that the fault plan is removed before the result is checked. A failing
    // QVERIFY returns at once and would leave the plan active for the tests after this one.
    const bool failedSave = writer.sync();
    OrvoIoFaults::setPlan(OrvoIoFaults::Plan());
    QVERIFY(!failedSave);
    // The sentinel is saved by the other process, which the fault plan of this one does not touch.
    // It goes into the same file, so the retry below meets a file that has changed since the
    // failed save.
    QVERIFY(sendSentinel(u"faultrc"_s, spy));
    QCOMPARE(received(spy).keys(), QStringList{u"Sentinel"_s});

    // The retry saves it, and then it is announced.
    spy.clear();
    // Nothing is written again before this call: the entry and its notify flag both have to
    // survive the failed save.
    QVERIFY(writer.sync());
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, s_timeoutMs);
    // The sentinel that the other program put into the file meanwhile must not be announced as a
    // change of this writer.
    QCOMPARE(received(spy), (ChangeSet{{u"G"_s, {"k"}}}));
}

void OrvoConfigDeliveryTest::globalEntriesReachConfigsReadingGlobals()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    const OrvoConfigWatcher::Ptr reader = watch(u"readerrc"_s, OrvoConfig::WithAll);
    // Opened without the global file, so a global change does not concern it.
    const OrvoConfigWatcher::Ptr single = watch(u"singlerc"_s, OrvoConfig::SingleFile);
    QSignalSpy readerSpy(reader.data(), &OrvoConfigWatcher::configChanged);
    QSignalSpy singleSpy(single.data(), &OrvoConfigWatcher::configChanged);

    // Another program saves a global entry (as a standard shortcut is saved) from its
    // own configuration.
    QVERIFY(writeInOtherProgram(u"writerrc"_s, {u"Shortcuts|Copy|Ctrl+Ins|gn"_s, u"Own|k|v|n"_s}));
    QTRY_COMPARE_WITH_TIMEOUT(readerSpy.count(), 1, s_timeoutMs);
    // The entry "Own" was announced as well, but for writerrc, so the reader must not hear it.
    QCOMPARE(received(readerSpy), (ChangeSet{{u"Shortcuts"_s, {"Copy"}}}));
    QCOMPARE(reader->config()->group(u"Shortcuts"_s).readEntry("Copy", QString()), u"Ctrl+Ins"_s);
    QVERIFY(readFile(m_home->configHome() + u"/orvoglobals"_s).contains("Copy=Ctrl+Ins"));

    // A signal heard by the reader says nothing about the other watcher, so this one gets its own
    // sentinel.
    QVERIFY(sendSentinel(u"singlerc"_s, singleSpy));
    QCOMPARE(received(singleSpy).keys(), QStringList{u"Sentinel"_s});
}

// Each row is the argument list of one signal and differs from a correct change set in one
// respect. The limits come from OrvoConfigNotification, so the rows follow when those are changed.
void OrvoConfigDeliveryTest::malformedMessagesAreIgnored_data()
{
    QTest::addColumn<QVariantList>("arguments");

    const WireMap valid{{u"G"_s, {"k"}}};
    // Marshals the map entry by entry, which allows contents that a regular save would not
    // produce. The key and value types given to beginMap() fix the signature, a string mapped to a
    // list of byte arrays.
    auto wire = [](const WireMap &map) {
        QDBusArgument argument;
        argument.beginMap(QMetaType::fromType<QString>(), QMetaType::fromType<QByteArrayList>());
        for (const WireEntry &entry : map) {
            argument.beginMapEntry();
            argument << entry.group << entry.keys;
            argument.endMapEntry();
        }
        argument.endMap();
        return QVariant::fromValue(argument);
    };
    QByteArrayList manyKeys;
    // The "<=" is intended: it gives one key more than allowed. With a limit of 3 the list would
    // be k0 to k3, four keys.
    for (qsizetype i = 0; i <= OrvoConfigNotification::MaxKeys; ++i) {
        manyKeys.append("k" + QByteArray::number(i));
    }
    WireMap manyGroups;
    // One group above the limit in the same way, with a single key in each.
    for (qsizetype i = 0; i <= OrvoConfigNotification::MaxGroups; ++i) {
        manyGroups.append({u"G%1"_s.arg(i), {"k"}});
    }

    QTest::newRow("no arguments") << QVariantList();
    QTest::newRow("a string") << QVariantList{u"G"_s};
    // Lists of strings instead of byte arrays: the same shape, but another D-Bus signature.
    QTest::newRow("strings for keys") << QVariantList{QVariant::fromValue(QMap<QString, QStringList>{{u"G"_s, {u"k"_s}}})};
    // The first argument is correct here, so the receiver has to check the number of arguments as
    // well.
    QTest::newRow("extra argument") << QVariantList{wire(valid), 1};
    QTest::newRow("empty group name") << QVariantList{wire({{QString(), {"k"}}})};
    // A good key next to a bad one: the message has to be dropped as a whole, not reduced to its
    // valid part.
    QTest::newRow("empty key") << QVariantList{wire({{u"G"_s, {"k", ""}}})};
    // The explicit length of 3 keeps the NUL and the "x"; built from the literal alone, the key
    // would end after "k".
    QTest::newRow("key with NUL") << QVariantList{wire({{u"G"_s, {QByteArray("k\0x", 3)}}})};
    // The bytes 0xff and 0xfe occur nowhere in UTF-8. As a byte array they still pass the bus,
    // which checks the encoding of strings only.
    QTest::newRow("key not UTF-8") << QVariantList{wire({{u"G"_s, {"\xff\xfe"}}})};
    // Exactly one byte above the limit.
    QTest::newRow("overlong key") << QVariantList{wire({{u"G"_s, {QByteArray(OrvoConfigNotification::MaxNameLength + 1, 'k')}}})};
    QTest::newRow("too many keys") << QVariantList{wire({{u"G"_s, manyKeys}})};
    QTest::newRow("too many groups") << QVariantList{wire(manyGroups)};
}

void OrvoConfigDeliveryTest::malformedMessagesAreIgnored()
{
    ORVO_REQUIRE_PRIVATE_BUS();
    QFETCH(QVariantList, arguments);

    const QByteArray content = "[G]\nk=on disk\n";
    QVERIFY(writeFile(path(u"malformedrc"_s), content));
    const OrvoConfigWatcher::Ptr watcher = watch(u"malformedrc"_s);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);

    // Sent by hand on a connection of its own, as any program of the session could.
    QDBusConnection sender = QDBusConnection::connectToBus(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"), u"malformed-sender"_s);
    QVERIFY(sender.isConnected());
    // Path, interface and signal name must be those the watcher subscribes to. With a wrong one
    // the message would not arrive at all, and the test would pass without checking the arguments.
    QDBusMessage message = QDBusMessage::createSignal(u"/org/orvo/config/malformedrc"_s, u"org.orvo.config.Notification"_s, u"ConfigChanged"_s);
    message.setArguments(arguments);
    QVERIFY2(sender.send(message), qPrintable(sender.lastError().message()));

    QVERIFY(sendSentinel(u"malformedrc"_s, spy));
    QCOMPARE(received(spy).keys(), QStringList{u"Sentinel"_s});
    // Compares the beginning only, because the sentinel was saved into this file too.
    QVERIFY(readFile(path(u"malformedrc"_s)).startsWith(content));
}

void OrvoConfigDeliveryTest::savingWithoutBus_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("no bus named") << QString();
    QTest::newRow("bus that does not run") << u"unix:path=/nonexistent/orvo-test-bus"_s;
    QTest::newRow("only autolaunch") << u"autolaunch:"_s;
}

// Needs no private bus: the changed environment goes to the writer program alone, and this process
// opens no connection.
void OrvoConfigDeliveryTest::savingWithoutBus()
{
    QFETCH(QString, address);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    // An empty address stands for the variable being absent, not for it being set to an empty
    // value.
    if (!address.isEmpty()) {
        env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    }
    // A display would let a bus library start a daemon for it.
    env.insert(u"DISPLAY"_s, u":99"_s);
    // Both a notifying and a plain entry must be saved, and the writer must report success
    // although its announcement has nowhere to go.
    QVERIFY(writeInOtherProgram(u"nobusrc"_s, {u"G|k|v|n"_s, u"G|plain|p|"_s}, env));
    QCOMPARE(readFile(path(u"nobusrc"_s)), "[G]\nk=v\nplain=p\n"_ba);
}

void OrvoConfigDeliveryTest::savingDoesNotWaitForAHungBus()
{
    // A socket that takes connections and never answers: a bus that hangs.
    const QByteArray socketPath = QFile::encodeName(m_home->root() + u"/hung-bus"_s);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(server >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly smaller, so that at least one zero byte of the cleared structure remains behind the
    // path as its terminator.
    QVERIFY(size_t(socketPath.size()) < sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QCOMPARE(::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    // From here on the kernel completes connections by itself, without accept(). The writer
    // therefore gets connected and then waits for an answer that does not come.
    QCOMPARE(::listen(server, 8), 0);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + QFile::decodeName(socketPath));
    // Started by hand, because writeInOtherProgram() waits for the program to end, and here the
    // save has to be seen while the bus is still hanging.
    QProcess writer;
    writer.setProcessEnvironment(env);
    writer.start(QStringLiteral(ORVO_NOTIFY_WRITER), {u"hungrc"_s, u"G|k|v|n"_s});
    // The save returns while the bus still has not answered.
    QByteArray out;
    // Output is collected across calls since it may arrive in pieces. The wait also ends when the
    // writer stops, so that a crash does not use up the whole timeout; hence "saved" is looked for
    // again below.
    const bool saved = QTest::qWaitFor(
        [&] {
            out += writer.readAllStandardOutput();
            return out.contains("saved") || writer.state() == QProcess::NotRunning;
        },
        s_timeoutMs);
    // Only now the bus goes away: the connection it holds is closed, so that the
    // connecting in the writer gives up and the writer can end.
    pollfd pending{server, POLLIN, 0};
    if (::poll(&pending, 1, s_timeoutMs) == 1) {
        const int connection = ::accept(server, nullptr, nullptr);
        if (connection >= 0) {
            ::close(connection);
        }
    }
    ::close(server);
    // Checked after both sockets are closed, since a failure here leaves the function. What the
    // writer printed to its error output becomes the failure message.
    QVERIFY2(saved && out.contains("saved"), writer.readAllStandardError().constData());
    QVERIFY(writer.waitForFinished(s_timeoutMs));
    QCOMPARE(writer.exitCode(), 0);
    QCOMPARE(readFile(path(u"hungrc"_s)), "[G]\nk=v\n"_ba);
}

QTEST_GUILESS_MAIN(OrvoConfigDeliveryTest)

#include "orvoconfigdeliverytest.moc"
