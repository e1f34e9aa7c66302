// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * OrvoConfigWatcher within one process: one watcher per shared config object and
 * thread, its meta-object, the change set type, and the signals of a change set handed
 * to the notification slot.
 */

#include <QAssociativeIterable>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>
#include <QtTest/QTest>

#include <memory>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigtesthelpers.h"
#include "testfiles.h"
#include "orvoconfigwatcher.h"
#include "orvosharedconfig.h"
#include "testhome.h"
#include "watchertesthelpers.h"

using namespace Qt::StringLiterals;
using OrvoTestFiles::writeFile;
using OrvoWatcherTest::ChangeSet;
using OrvoWatcherTest::nested;

// Change sets are handed straight to the watcher's private slot through OrvoWatcherTest::notify(),
// so no bus is involved. The signals have been emitted when that call returns, and the tests can
// check their spies without waiting.
class OrvoConfigWatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void metaObject();
    void changeSetTravelsInAVariant();
    void sameWatcherWhileHeld();
    void newWatcherAfterRelease();
    void otherThreadGetsItsOwnWatcher();
    void twoConfigObjectsOfOneFile();
    void watcherKeepsConfigAlive();
    void signalsAfterReread_data();
    void signalsAfterReread();
    void emptyChangeSetOnlyRereads();
    void absolutePathWarnsOncePerWatcher();
    void unnamedConfigIsQuiet();
    void watcherReleasedAtExit();

private:
    QString path(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }

    // Replaced by init() before each test, so files and names of one test do not show up in the
    // next.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigWatcherTest::initTestCase()
{
    // Nothing of this test may reach a session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void OrvoConfigWatcherTest::init()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

// Callers that find the signal or slot by its name or signature depend on the exact text checked
// here, which the compiler would not notice changing.
void OrvoConfigWatcherTest::metaObject()
{
    const QMetaObject &mo = OrvoConfigWatcher::staticMetaObject;
    QCOMPARE(mo.className(), "OrvoConfigWatcher");
    QCOMPARE(mo.superClass(), &QObject::staticMetaObject);
    // methodCount() includes the methods inherited from QObject; subtracting the offset leaves
    // those of the watcher itself. A new signal, slot or invokable method changes this number.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), 2);

    // moc lists signals before slots, so the signal is at the offset and the slot one after it.
    const QMetaMethod changed = mo.method(mo.methodOffset());
    QCOMPARE(changed.methodType(), QMetaMethod::Signal);
    QCOMPARE(changed.access(), QMetaMethod::Public);
    // The normalized form, in which const references are written as plain types.
    QCOMPARE(changed.methodSignature(), "configChanged(OrvoConfigGroup,QByteArrayList)"_ba);
    QCOMPARE(changed.parameterNames(), (QByteArrayList{"group", "names"}));

    const QMetaMethod slot = mo.method(mo.methodOffset() + 1);
    QCOMPARE(slot.methodType(), QMetaMethod::Slot);
    QCOMPARE(slot.access(), QMetaMethod::Private);
    QCOMPARE(slot.methodSignature(), "onConfigChangeNotification(QHash<QString,QByteArrayList>)"_ba);
    QCOMPARE(slot.parameterNames(), QByteArrayList{"changes"});
}

void OrvoConfigWatcherTest::changeSetTravelsInAVariant()
{
    // Registered once a watcher exists.
    const auto watcher = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig(u"variantrc"_s));
    // Finds a type by name only if it has been registered, which is why the watcher above has to
    // exist first.
    const QMetaType type = QMetaType::fromName("QHash<QString,QByteArrayList>");
    QVERIFY(type.isValid());
    QCOMPARE(type, QMetaType::fromType<ChangeSet>());

    const ChangeSet changes{{u"General"_s, {"a", "b"}}, {nested({u"A"_s, u"B"_s}), {"c"}}};
    const QVariant variant = QVariant::fromValue(changes);
    // Lets code that does not know the concrete hash type walk through a change set held in a
    // variant.
    QVERIFY(variant.canConvert<QAssociativeIterable>());
    const QAssociativeIterable iterable = variant.value<QAssociativeIterable>();
    QCOMPARE(iterable.size(), 2);
    // QHash has no fixed order, so the entries are gathered into another hash and compared as a
    // whole.
    ChangeSet seen;
    for (auto it = iterable.begin(); it != iterable.end(); ++it) {
        seen.insert(it.key().toString(), it.value().value<QByteArrayList>());
    }
    QCOMPARE(seen, changes);
}

void OrvoConfigWatcherTest::sameWatcherWhileHeld()
{
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"samerc"_s);
    const OrvoConfigWatcher::Ptr first = OrvoConfigWatcher::create(config);
    const OrvoConfigWatcher::Ptr second = OrvoConfigWatcher::create(config);
    QVERIFY(first);
    // Compares the objects themselves: a second watcher for the same file would announce the same
    // change twice.
    QCOMPARE(second.data(), first.data());
    QCOMPARE(first->config().data(), config.data());
    // With a parent, the watcher could be deleted while shared pointers still refer to it.
    QCOMPARE(first->parent(), nullptr);
}

void OrvoConfigWatcherTest::newWatcherAfterRelease()
{
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"releaserc"_s);
    OrvoConfigWatcher::Ptr first = OrvoConfigWatcher::create(config);
    // Marks this particular object. A later watcher may be allocated at the same address, so
    // comparing pointers could not prove that it is a new one.
    first->setProperty("generation", 1);
    QPointer<OrvoConfigWatcher> gone = first.data();
    OrvoConfigWatcher::Ptr copy = first;
    // The copy still holds the watcher, so it must survive this; only the release of the last
    // pointer deletes it.
    first.reset();
    QVERIFY(!gone.isNull());
    copy.reset();
    QVERIFY(gone.isNull());

    const OrvoConfigWatcher::Ptr next = OrvoConfigWatcher::create(config);
    QVERIFY(next);
    // The mark is gone, so this is a new object and not the released one kept somewhere.
    QVERIFY(!next->property("generation").isValid());
    // The new watcher has taken the place of the old one and is handed out again while held.
    QCOMPARE(OrvoConfigWatcher::create(config).data(), next.data());
}

void OrvoConfigWatcherTest::otherThreadGetsItsOwnWatcher()
{
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"threadrc"_s);
    const OrvoConfigWatcher::Ptr mine = OrvoConfigWatcher::create(config);
    // Used for its address only. The object is deleted when the thread function ends, so it must
    // not be dereferenced afterwards.
    OrvoConfigWatcher *theirs = nullptr;
    bool theirsStable = false;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);
        theirs = watcher.data();
        theirsStable = OrvoConfigWatcher::create(config).data() == theirs;
        // Released here, in the thread that created it.
    }));
    thread->start();
    // Waiting for the thread also makes its writes to the two captured variables visible here, so
    // they may be read only after this.
    QVERIFY(thread->wait(10000));
    QVERIFY(theirs);
    // Both watchers existed at the same time, since "mine" is held throughout, so different
    // addresses do mean different objects.
    QVERIFY(theirs != mine.data());
    QVERIFY(theirsStable);
    // The watcher created and released in the other thread has not displaced the one of this
    // thread.
    QCOMPARE(OrvoConfigWatcher::create(config).data(), mine.data());
}

// The open flags differ, so these are two config objects with one name. Watchers belong to the
// object; if they were looked up by name, the second caller would get a watcher of the wrong
// config.
void OrvoConfigWatcherTest::twoConfigObjectsOfOneFile()
{
    const OrvoSharedConfig::Ptr full = OrvoSharedConfig::openConfig(u"twicerc"_s, OrvoConfig::WithAll);
    const OrvoSharedConfig::Ptr single = OrvoSharedConfig::openConfig(u"twicerc"_s, OrvoConfig::SingleFile);
    QVERIFY(full.data() != single.data());
    const auto a = OrvoConfigWatcher::create(full);
    const auto b = OrvoConfigWatcher::create(single);
    QVERIFY(a.data() != b.data());
    QCOMPARE(a->config().data(), full.data());
    QCOMPARE(b->config().data(), single.data());
}

void OrvoConfigWatcherTest::watcherKeepsConfigAlive()
{
    QVERIFY(writeFile(path(u"aliverc"_s), "[G]\nk=1\n"));
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"aliverc"_s);
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);
    // Gives up the test's own reference, so that the config has to be kept by the watcher.
    config.reset();
    QVERIFY(watcher->config());
    QCOMPARE(watcher->config()->group(u"G"_s).readEntry("k", QString()), u"1"_s);
}

void OrvoConfigWatcherTest::signalsAfterReread_data()
{
    QTest::addColumn<ChangeSet>("changes");
    QTest::addColumn<QString>("groupName");
    QTest::addColumn<QString>("parentName");

    // The parent of a top-level group is the unnamed group, whose name is reported as "<default>".
    QTest::newRow("top-level group") << ChangeSet{{u"G"_s, {"k1", "k2"}}} << u"G"_s << u"<default>"_s;
    QTest::newRow("nested group") << ChangeSet{{nested({u"A"_s, u"B"_s}), {"k1", "k2"}}} << u"B"_s << u"A"_s;
}

void OrvoConfigWatcherTest::signalsAfterReread()
{
    QFETCH(ChangeSet, changes);
    QFETCH(QString, groupName);
    QFETCH(QString, parentName);

    const QString fullName = changes.constBegin().key();
    // Turns the full name into a file header: the separator 0x1d becomes "][", so A and B give
    // "[A][B]", while a plain G gives "[G]".
    const QByteArray header = '[' + fullName.toUtf8().replace('\x1d', "][") + "]\n";
    QVERIFY(writeFile(path(u"rereadrc"_s), header + "k1=old\nk2=old\n"));
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"rereadrc"_s);
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);

    // Another writer changes the file behind the config object's back.
    QVERIFY(writeFile(path(u"rereadrc"_s), header + "k1=new1\nk2=new2\n"));

    QStringList seenValues;
    // Reads the values inside the signal, which shows that the re-read happens before the signal
    // is emitted.
    connect(watcher.data(), &OrvoConfigWatcher::configChanged, this, [&](const OrvoConfigGroup &group, const QByteArrayList &names) {
        for (const QByteArray &name : names) {
            seenValues.append(group.readEntry(name.constData(), QString()));
        }
    });
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    QVERIFY(OrvoWatcherTest::notify(watcher.data(), changes));

    QCOMPARE(spy.count(), 1);
    const auto group = spy.at(0).at(0).value<OrvoConfigGroup>();
    QCOMPARE(group.name(), groupName);
    QCOMPARE(group.parent().name(), parentName);
    // Both keys of the group arrive in a single signal, in the order of the change set.
    QCOMPARE(spy.at(0).at(1).value<QByteArrayList>(), (QByteArrayList{"k1", "k2"}));
    QCOMPARE(seenValues, (QStringList{u"new1"_s, u"new2"_s}));
}

void OrvoConfigWatcherTest::emptyChangeSetOnlyRereads()
{
    QVERIFY(writeFile(path(u"emptyrc"_s), "[G]\nk=old\n"));
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"emptyrc"_s);
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);
    QVERIFY(writeFile(path(u"emptyrc"_s), "[G]\nk=new\n"));

    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    QVERIFY(OrvoWatcherTest::notify(watcher.data(), ChangeSet()));
    QCOMPARE(spy.count(), 0);
    // No group means no signal, but the file is still read again: the test never asks the config
    // to do so itself.
    QCOMPARE(config->group(u"G"_s).readEntry("k", QString()), u"new"_s);
}

void OrvoConfigWatcherTest::absolutePathWarnsOncePerWatcher()
{
    const QString file = m_home->root() + u"/absolute.rc"_s;
    QVERIFY(writeFile(file, "[G]\nk=v\n"));
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(file);
    QVERIFY(config->name().startsWith(u'/'));

    const QString expected = u"Watching absolute paths is not supported \"%1\""_s.arg(config->name());
    // The message must appear, otherwise the test fails; the announcement covers one occurrence
    // only.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(expected));
    OrvoConfigWatcher::Ptr first = OrvoConfigWatcher::create(config);
    QVERIFY(first);
    // Set after the first create(), because that call is supposed to warn. From here on the same
    // warning fails the test.
    QTest::failOnWarning(QRegularExpression(u"Watching absolute paths"_s));
    // The same watcher again: no second warning.
    QCOMPARE(OrvoConfigWatcher::create(config).data(), first.data());
}

void OrvoConfigWatcherTest::unnamedConfigIsQuiet()
{
    // Any warning at all fails this test: a config without a name has nothing to subscribe to, but
    // that is no mistake of the caller.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile);
    QVERIFY(config->name().isEmpty());
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);
    QVERIFY(watcher);
    QSignalSpy spy(watcher.data(), &OrvoConfigWatcher::configChanged);
    // The slot still works for a change set handed to it directly, even for a group that the
    // config does not contain.
    QVERIFY(OrvoWatcherTest::notify(watcher.data(), ChangeSet{{u"G"_s, {"k"}}}));
    QCOMPARE(spy.count(), 1);
}

void OrvoConfigWatcherTest::watcherReleasedAtExit()
{
    // The child keeps its watcher in a static object that goes after the library's own
    // per-thread state, as a process-wide watcher does.
    const OrvoTestHelpers::ChildResult child = OrvoTestHelpers::runChild({u"static-holder"_s});
    QVERIFY2(child.finished, child.err.constData());
    // childMain() has returned before the static pointer is destroyed, so a crash in that
    // destruction shows only in how the process ends.
    QCOMPARE(child.exitCode, 0);
}

namespace
{
// Made before any watcher, so destroyed after everything the library sets up later.
OrvoConfigWatcher::Ptr s_heldUntilExit;
}

static int childMain(int argc, char *argv[])
{
    // argv[2] selects the case. The result is 0 for a watcher created, 1 for none, and 2 for
    // arguments that are not known.
    if (argc == 3 && qstrcmp(argv[2], "static-holder") == 0) {
        // A local object, so it is destroyed when this function returns, before the static
        // pointer. The watcher therefore has to cope with being released when there is no
        // application object any more.
        QCoreApplication app(argc, argv);
        // Keeps the child away from the configuration files of the user.
        QStandardPaths::setTestModeEnabled(true);
        s_heldUntilExit = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig(u"heldrc"_s, OrvoConfig::SingleFile));
        return s_heldUntilExit ? 0 : 1;
    }
    return 2;
}

ORVO_TEST_MAIN_WITH_CHILD(OrvoConfigWatcherTest, childMain)

#include "orvoconfigwatchertest.moc"
