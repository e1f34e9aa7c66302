// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace OrvoTestHelpers;

/*
 * The per-thread cache of shared configs: reuse within a thread, independence between
 * threads, the main configuration and its save at shutdown, test mode, the state
 * config, and the one-time warning about an unwritable main configuration.
 */
class OrvoSharedConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sameArgumentsSameObject();
    void emptyNameSingleFile();
    void reopenAfterReleaseRereads();
    void lastReleaseSaves();
    void threadsGetIndependentObjects();
    void groupKeepsConfigAlive();
    void constGroupKeepsConfigAliveAndSavesNothing();
    void mainConfig();
    void stateConfig();
    void threadEndReleasesMainConfig();
    void postRoutineSavesMainConfig();
    void testModeHidesEarlierObjects();
    void unwritableWarning_data();
    void unwritableWarning();

private:
    // Only joins the path and creates nothing. It dereferences m_home, so it can be used only once
    // initTestCase() has run.
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoSharedConfigTest::initTestCase()
{
    // The home has to exist before a test asks for a path or opens a config. The application name
    // is just as early because default names derive from it: "sharedtest" gives the main config
    // "sharedtestrc" and the state config "sharedteststaterc".
    m_home = std::make_unique<OrvoTestHome>();
    QCoreApplication::setApplicationName(u"sharedtest"_s);
    QDir().mkpath(m_home->configHome());
}

// Name, open flags and location type together decide which object is handed out. All pointers stay
// held until the end, so two different addresses really mean two live objects and not a reused
// allocation.
void OrvoSharedConfigTest::sameArgumentsSameObject()
{
    const OrvoSharedConfig::Ptr a = OrvoSharedConfig::openConfig(u"samerc"_s);
    const OrvoSharedConfig::Ptr b = OrvoSharedConfig::openConfig(u"samerc"_s);
    QVERIFY(a);
    QCOMPARE(a.data(), b.data());
    QCOMPARE(a->name(), u"samerc"_s);
    // With only a name given, the flags default to WithAll and the location to
    // GenericConfigLocation.
    QCOMPARE(a->openFlags(), OrvoConfig::OpenFlags(OrvoConfig::WithAll));
    QCOMPARE(a->locationType(), QStandardPaths::GenericConfigLocation);

    // One in-memory state: a change through one pointer is seen through the other.
    a->group(u"G"_s).writeEntry("key", u"memory"_s, OrvoConfigBase::WriteConfigFlags());
    // The write above passes empty flags, which keeps the entry in memory without marking it for
    // saving, so this value can come only from the shared object and not from disk.
    QCOMPARE(b->group(u"G"_s).readEntry("key", QString()), u"memory"_s);

    const OrvoSharedConfig::Ptr single = OrvoSharedConfig::openConfig(u"samerc"_s, OrvoConfig::SingleFile);
    const OrvoSharedConfig::Ptr cascade = OrvoSharedConfig::openConfig(u"samerc"_s, OrvoConfig::WithCascade);
    const OrvoSharedConfig::Ptr data = OrvoSharedConfig::openConfig(u"samerc"_s, OrvoConfig::WithAll, QStandardPaths::AppDataLocation);
    QVERIFY(single.data() != a.data());
    QVERIFY(cascade.data() != a.data());
    QVERIFY(cascade.data() != single.data());
    QVERIFY(data.data() != a.data());
    // Repeating the non-default arguments gives the same objects again, which shows that the
    // differences above come from the arguments and not from a new object per call.
    QCOMPARE(OrvoSharedConfig::openConfig(u"samerc"_s, OrvoConfig::SingleFile).data(), single.data());
    QCOMPARE(OrvoSharedConfig::openConfig(u"samerc"_s, OrvoConfig::WithAll, QStandardPaths::AppDataLocation).data(), data.data());
}

// With SingleFile an empty name stays empty, whereas mainConfig() shows that WithCascade turns it
// into the main config name. Such a config is still cached, but it has no file behind it: its
// access mode is AccessNone and sync() reports failure.
void OrvoSharedConfigTest::emptyNameSingleFile()
{
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile);
    QVERIFY(config->name().isEmpty());
    QCOMPARE(config->accessMode(), OrvoConfigBase::AccessNone);
    QVERIFY(config.data() != OrvoSharedConfig::openConfig().data());
    QCOMPARE(OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile).data(), config.data());
    config->group(u"G"_s).writeEntry("key", u"memory"_s);
    QVERIFY(!config->sync());
    // Drops the change that could not be synced, so that releasing the config at the end of the
    // test has nothing pending to save.
    config->markAsClean();
}

void OrvoSharedConfigTest::reopenAfterReleaseRereads()
{
    const QString path = userFile(u"rereadrc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    // Reads the file now, while it still holds "one"; the later rewrite happens behind the back of
    // this object.
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"rereadrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(config->group(u"G"_s).readEntry("key", QString()), u"one"_s);

    QVERIFY(writeFile(path, "[G]\nkey=two\n"));
    // Still held: the same object with what it read before.
    QCOMPARE(OrvoSharedConfig::openConfig(u"rereadrc"_s, OrvoConfig::SingleFile)->group(u"G"_s).readEntry("key", QString()), u"one"_s);

    // The reset has to come before the new open. Assigning the result of openConfig() directly
    // would call it while the old object is still held, and that would hand back the same object
    // with "one".
    config.reset();
    config = OrvoSharedConfig::openConfig(u"rereadrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(config->group(u"G"_s).readEntry("key", QString()), u"two"_s);
}

// Both pointers share one object. Dropping the first leaves it alive, so nothing is written yet;
// dropping the second destroys it, and the file must be complete as soon as reset() returns.
void OrvoSharedConfigTest::lastReleaseSaves()
{
    const QString path = userFile(u"releasesaverc"_s);
    OrvoSharedConfig::Ptr first = OrvoSharedConfig::openConfig(u"releasesaverc"_s, OrvoConfig::SingleFile);
    OrvoSharedConfig::Ptr second = OrvoSharedConfig::openConfig(u"releasesaverc"_s, OrvoConfig::SingleFile);
    // Default write flags mark the entry for saving, unlike the empty flags used where a value
    // must stay in memory.
    first->group(u"G"_s).writeEntry("key", u"saved"_s);
    first.reset();
    QVERIFY(!QFile::exists(path));
    second.reset();
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=saved\n"));
}

void OrvoSharedConfigTest::threadsGetIndependentObjects()
{
    const QString path = userFile(u"threadsrc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=disk\n"));

    const OrvoSharedConfig::Ptr mine = OrvoSharedConfig::openConfig(u"threadsrc"_s, OrvoConfig::SingleFile);
    // Empty flags keep "main thread" out of the file. The other thread must therefore read "disk",
    // and the final file content must not contain this value.
    mine->group(u"G"_s).writeEntry("key", u"main thread"_s, OrvoConfigBase::WriteConfigFlags());

    // The thread reports through these locals, which are checked only after wait(). The pointer
    // serves purely for comparing addresses, since the object it names is gone by then and must
    // not be dereferenced.
    const OrvoSharedConfig *seenObject = nullptr;
    QString seenValue;
    bool sameWithinThread = false;
    // The lambda captures the locals by reference, so this function has to outlast the thread. Its
    // own config pointer ends with the lambda, before the thread counts as finished, so the saved
    // file is ready once wait() succeeds.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        OrvoSharedConfig::Ptr theirs = OrvoSharedConfig::openConfig(u"threadsrc"_s, OrvoConfig::SingleFile);
        seenObject = theirs.data();
        seenValue = theirs->group(u"G"_s).readEntry("key", QString());
        sameWithinThread = OrvoSharedConfig::openConfig(u"threadsrc"_s, OrvoConfig::SingleFile).data() == theirs.data();
        theirs->group(u"G"_s).writeEntry("other", u"thread"_s);
        // Released in the thread that opened it, which saves the change.
    }));
    // Keep the main thread's object alive while the thread's exists, so that the two
    // cannot share an address by chance.
    thread->start();
    // Returns true only if the thread finished within 30 seconds. It also orders the thread's
    // writes to the captured locals before the reads below, which is why no lock is needed.
    QVERIFY(thread->wait(30000));

    QVERIFY(seenObject != mine.data());
    QVERIFY(sameWithinThread);
    QCOMPARE(seenValue, u"disk"_s);
    // A save made by another thread does not show up in an object that is already open here.
    QVERIFY(!mine->group(u"G"_s).hasKey("other"));
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=disk\nother=thread\n"));
}

void OrvoSharedConfigTest::groupKeepsConfigAlive()
{
    // Declared outside the block so that it outlives the config pointer and becomes the only
    // holder of the object.
    OrvoConfigGroup group;
    {
        OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"alivecfgrc"_s, OrvoConfig::SingleFile);
        group = config->group(u"G"_s);
        group.writeEntry("key", u"memory"_s, OrvoConfigBase::WriteConfigFlags());
    }
    // The config is alive through the group: the cache still hands it out.
    QCOMPARE(group.readEntry("key", QString()), u"memory"_s);
    QCOMPARE(group.config()->name(), u"alivecfgrc"_s);
    // The value was written with empty flags and is in no file, so a freshly created object could
    // not return it. Finding "memory" proves that the cached object is still in use.
    QCOMPARE(OrvoSharedConfig::openConfig(u"alivecfgrc"_s, OrvoConfig::SingleFile)->group(u"G"_s).readEntry("key", QString()), u"memory"_s);

    // Assigning a default group gives up the last reference, which destroys the config. The
    // in-memory value goes with it, because it was never marked for saving.
    group = OrvoConfigGroup();
    // Released: a new object without the in-memory value.
    QVERIFY(!OrvoSharedConfig::openConfig(u"alivecfgrc"_s, OrvoConfig::SingleFile)->group(u"G"_s).hasKey("key"));
}

void OrvoSharedConfigTest::constGroupKeepsConfigAliveAndSavesNothing()
{
    const QString path = userFile(u"constgrouprc"_s);
    OrvoConfigGroup group;
    // Kept for comparison after the pointer has left its scope; it names a live object as long as
    // the group holds the config.
    const OrvoConfig *address = nullptr;
    {
        const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"constgrouprc"_s, OrvoConfig::SingleFile);
        address = config.data();
        // The const reference selects the const overload of group(). Calling group() through the
        // pointer would select the non-const one, as the write two lines below does.
        const OrvoSharedConfig &constConfig = *config;
        group = constConfig.group(u"G"_s);
        // Written through the non-const path with default flags, so the config now has a change
        // waiting to be saved.
        config->group(u"G"_s).writeEntry("key", u"pending"_s);
    }
    // The handle from the const path keeps the config alive...
    QCOMPARE(group.config(), address);
    QCOMPARE(OrvoSharedConfig::openConfig(u"constgrouprc"_s, OrvoConfig::SingleFile).data(), address);
    QCOMPARE(group.readEntry("key", QString()), u"pending"_s);
    // ...but saves nothing, and neither do the groups made from it.
    QVERIFY(!group.sync());
    // The restriction passes on to subgroups: one made from the const handle cannot save either.
    QVERIFY(!group.group(u"Sub"_s).sync());
    QVERIFY(!QFile::exists(path));
    // The change is still pending, so the failed sync() calls above did not fail merely because
    // there was nothing to save.
    QVERIFY(group.config()->isDirty());

    // Its release is the last one: the config goes and saves its pending change.
    group = OrvoConfigGroup();
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=pending\n"));
}

void OrvoSharedConfigTest::mainConfig()
{
    const OrvoSharedConfig::Ptr main = OrvoSharedConfig::openConfig();
    QCOMPARE(main->name(), u"sharedtestrc"_s);
    QCOMPARE(main->name(), OrvoConfig::mainConfigName());
    QCOMPARE(OrvoSharedConfig::openConfig().data(), main.data());
    // The same defaults spelled out in full lead to the same object as the call without arguments.
    QCOMPARE(OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation).data(), main.data());
    // Asking for "sharedtestrc" by name gives the main config too, so the lookup works on the
    // resolved name and not on the empty string that was passed.
    QCOMPARE(OrvoSharedConfig::openConfig(u"sharedtestrc"_s).data(), main.data());

    // The thread keeps its main config alive.
    const OrvoSharedConfig *address = main.data();
    // Kept in memory only, so that the read through the reopened pointer below would fail if the
    // config had been created again from disk.
    main->group(u"G"_s).writeEntry("key", u"memory"_s, OrvoConfigBase::WriteConfigFlags());
    {
        const OrvoSharedConfig::Ptr drop = main;
    }
    const OrvoSharedConfig::Ptr again = OrvoSharedConfig::openConfig();
    QCOMPARE(again.data(), address);
    QCOMPARE(again->group(u"G"_s).readEntry("key", QString()), u"memory"_s);

    // An empty name with other flags still means the main config name, but is another object.
    const OrvoSharedConfig::Ptr cascade = OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithCascade);
    QCOMPARE(cascade->name(), u"sharedtestrc"_s);
    QVERIFY(cascade.data() != main.data());
}

// The state config is a shared config with other defaults: application name plus "staterc", here
// "sharedtest" and "staterc", opened as SingleFile in AppDataLocation. Passing that name
// explicitly finds the same cached object.
void OrvoSharedConfigTest::stateConfig()
{
    const OrvoSharedConfig::Ptr state = OrvoSharedConfig::openStateConfig();
    QCOMPARE(state->name(), u"sharedteststaterc"_s);
    QCOMPARE(state->openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QCOMPARE(state->locationType(), QStandardPaths::AppDataLocation);
    QCOMPARE(OrvoSharedConfig::openStateConfig().data(), state.data());
    QCOMPARE(OrvoSharedConfig::openStateConfig(u"sharedteststaterc"_s).data(), state.data());

    state->group(u"Window"_s).writeEntry("width", u"640"_s);
    QVERIFY(state->sync());
    // The path is put together independently of the config, from the writable AppDataLocation, to
    // check where sync() really wrote.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/sharedteststaterc"_s;
    QCOMPARE(readFile(path), QByteArray("[Window]\nwidth=640\n"));

    // A given name is used as it stands; only the location is still that of state configs.
    const OrvoSharedConfig::Ptr named = OrvoSharedConfig::openStateConfig(u"otherstaterc"_s);
    QCOMPARE(named->name(), u"otherstaterc"_s);
    QCOMPARE(named->locationType(), QStandardPaths::AppDataLocation);
}

void OrvoSharedConfigTest::threadEndReleasesMainConfig()
{
    // Held for the whole test, so the thread's object cannot have the same address, and its name
    // yields the file that both threads' main configs write to.
    const OrvoSharedConfig::Ptr mine = OrvoSharedConfig::openConfig();
    const QString path = userFile(mine->name());
    const OrvoSharedConfig *theirs = nullptr;
    std::unique_ptr<QThread> thread(QThread::create([&theirs] {
        OrvoSharedConfig::Ptr main = OrvoSharedConfig::openConfig();
        theirs = main.data();
        main->group(u"Thread"_s).writeEntry("key", u"saved"_s);
        // The thread's own pointer goes now; the thread data keeps the config until
        // the thread ends.
    }));
    thread->start();
    QVERIFY(thread->wait(30000));
    // Compared by address only; the thread's config was destroyed when the thread ended.
    QVERIFY(theirs != mine.data());
    // Ending the thread released its main config, which saved its change.
    QVERIFY2(readFile(path).contains("[Thread]\nkey=saved\n"), readFile(path).constData());
    // This thread's main config keeps what it had loaded and does not pick up the entry the other
    // thread saved.
    QVERIFY(!mine->group(u"Thread"_s).hasKey("key"));
}

void OrvoSharedConfigTest::postRoutineSavesMainConfig()
{
    // The child names itself "postapp", so its main config is "postapprc". The path is handed over
    // so that the child can check the file at the right moments.
    const QString path = userFile(u"postapprc"_s);
    const ChildResult child = runChild({u"postroutine"_s, path});
    QVERIFY2(child.finished, child.err.constData());
    // 0 means that all steps passed. Other values name the failed step in childMain(): 3 for the
    // wrong config name, 4 for a file written too early, 5 for a missing save.
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(readFile(path), QByteArray("[General]\nsaved=at shutdown\n"));
}

void OrvoSharedConfigTest::testModeHidesEarlierObjects()
{
    // The child starts with test mode off, when QStandardPaths follows XDG_CONFIG_HOME. Pointing
    // that variable into the test home keeps the child away from the real configuration of the
    // user running the test.
    const QString realHome = m_home->root() + u"/plain-xdg"_s;
    QVERIFY(QDir().mkpath(realHome));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, realHome);
    const ChildResult child = runChild({u"testmode"_s}, env);
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);
}

// Each row gives the content and permissions of the main config, the value of ORVO_HOME_READONLY
// (empty means unset) and the application name, which also determines the file name. The last
// column says whether the dialog is expected.
void OrvoSharedConfigTest::unwritableWarning_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("homeReadOnly");
    QTest::addColumn<QString>("application");
    QTest::addColumn<bool>("shown");

    const QByteArray plain = "[G]\nk=1\n";
    QTest::newRow("unwritable") << plain << true << QString() << u"warnapp"_s << true;
    QTest::newRow("warn_unwritable_config true") << QByteArray("[General]\nwarn_unwritable_config=true\n") << true << QString() << u"warnapp"_s
                                                 << true;
    QTest::newRow("writable") << plain << false << QString() << u"warnapp"_s << false;
    QTest::newRow("ORVO_HOME_READONLY") << plain << true << u"1"_s << u"warnapp"_s << false;
    QTest::newRow("orvodialog itself") << plain << true << QString() << u"orvodialog"_s << false;
    QTest::newRow("warn_unwritable_config false") << QByteArray("[General]\nwarn_unwritable_config=false\n") << true << QString() << u"warnapp"_s
                                                  << false;
    // The switch also accepts "Off" as false, with a capital letter.
    QTest::newRow("warn_unwritable_config off") << QByteArray("[General]\nwarn_unwritable_config=Off\n") << true << QString() << u"warnapp"_s
                                                << false;
}

void OrvoSharedConfigTest::unwritableWarning()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    QFETCH(QString, homeReadOnly);
    QFETCH(QString, application);
    QFETCH(bool, shown);

    // The child drops root's privileges, so that file permissions hold for it.
    const QString path = userFile(application + u"rc"_s);
    // An earlier row may have left this file read-only, and writing into it could then fail.
    // Removing it first needs rights on the directory only.
    QFile::remove(path);
    QVERIFY(writeFile(path, content));
    // QFileDevice uses one hex digit each for owner, user, group and other, with 4 for read, 2 for
    // write and 1 for execute. So 0x6666 lets everybody read and write, which matters because the
    // child may run as a different user than the one who created the file.
    QVERIFY(QFile::setPermissions(path,
                                  readOnly ? (QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther)
                                           : QFileDevice::Permissions(0x6666)));
    // Permissions on the file alone are not enough: an unprivileged child also needs search
    // permission on the directories above it.
    openUpDirectories(path, m_home->root());

    const QString bin = m_home->root() + u"/bin"_s;
    const QString logs = m_home->root() + u"/logs"_s;
    const QString log = logs + u"/dialog.log"_s;
    QVERIFY(QDir().mkpath(logs));
    // The rows share one log path, so runs recorded for an earlier row have to go or they would be
    // counted again.
    QFile::remove(log);
    // The recording script runs with the child's reduced rights and has to create the log here,
    // hence write and search permission for everybody.
    QVERIFY(QFile::setPermissions(logs, QFileDevice::Permissions(0x7777)));
    QVERIFY(writeRecordingScript(bin + u"/orvodialog"_s, log));
    openUpDirectories(bin, m_home->root());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The directory with the recording script comes first, so a lookup of "orvodialog" finds it
    // before any installed program of that name.
    env.insert(u"PATH"_s, bin + QLatin1Char(':') + env.value(u"PATH"_s));
    if (homeReadOnly.isEmpty()) {
        // A value inherited from the environment of the test run would suppress the warning and
        // change the result of the other rows.
        env.remove(u"ORVO_HOME_READONLY"_s);
    } else {
        env.insert(u"ORVO_HOME_READONLY"_s, homeReadOnly);
    }
    const ChildResult child = runChild({u"warn"_s, application}, env);
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);

    const QList<QStringList> runs = recordedRuns(log);
    if (shown) {
        // Once, although the main config was opened again and in a second thread.
        const QString message = u"Configuration file \"%1\" not writable.\nPlease contact your system administrator."_s.arg(path);
        // Exactly one run with exactly these arguments is expected. For "warnapp" the title is
        // "warnapp" and the message carries the full path of warnapprc.
        QCOMPARE(runs, (QList<QStringList>{{u"--title"_s, application, u"--msgbox"_s, message}}));
    } else {
        QVERIFY(runs.isEmpty());
    }
    // The access mode depends on the file permissions alone. With warn_unwritable_config=false,
    // for instance, no dialog appears but the mode is still AccessReadOnly.
    QCOMPARE(child.out, QByteArray(readOnly ? "AccessReadOnly" : "AccessReadWrite"));
}

// Child processes ------------------------------------------------------------------

// "postroutine <file>": the main config, changed and left to the shutdown of the
//   application object; checks that the file exists right after that.
// "testmode": objects opened before test mode are not handed out after it.
// "warn <application>": opens the main config (several times, and in a second
//   thread) as an unprivileged user without application object; prints its access mode.
static int childMain(int argc, char *argv[])
{
    // The mode is the second argument and its parameter the third, so a mode with a parameter
    // needs argc to be 4. Without a mode the string stays empty, no branch matches and the
    // function ends with 2.
    const QByteArray mode = argc > 2 ? QByteArray(argv[2]) : QByteArray();

    if (mode == "postroutine" && argc == 4) {
        // Comes before the first open, because objects opened before a switch to test mode are not
        // handed out after it.
        QStandardPaths::setTestModeEnabled(true);
        // Created on the heap so that its destruction, and with it the shutdown routine, can be
        // triggered at a chosen point while the config is still held.
        auto *app = new QCoreApplication(argc, argv);
        QCoreApplication::setApplicationName(u"postapp"_s);
        const QString path = QString::fromLocal8Bit(argv[3]);
        // Held past the application object, so that only the shutdown routine (and not
        // the release of the config) can save it.
        OrvoSharedConfig::Ptr main = OrvoSharedConfig::openConfig();
        if (main->name() != QLatin1String("postapprc")) {
            return 3;
        }
        main->group(u"General"_s).writeEntry("saved", u"at shutdown"_s);
        // The file must not exist yet; otherwise its presence after the shutdown would prove
        // nothing.
        if (QFile::exists(path)) {
            return 4;
        }
        delete app;
        // Both conditions count: the file was written, and the config that is still held knows
        // that its change is saved.
        const bool saved = QFile::exists(path) && !main->isDirty();
        // Leave without destructors.
        quitChild(saved ? 0 : 5);
    }

    if (mode == "testmode") {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"modeapp"_s);
        // Sets the starting point explicitly, so that the later call is a real change from off to
        // on.
        QStandardPaths::setTestModeEnabled(false);
        OrvoSharedConfig::Ptr before = OrvoSharedConfig::openConfig(u"modefilerc"_s, OrvoConfig::SingleFile);
        OrvoSharedConfig::Ptr mainBefore = OrvoSharedConfig::openConfig();
        before->group(u"G"_s).writeEntry("marker", u"1"_s, OrvoConfigBase::WriteConfigFlags());
        // Shows that the cache does share the object before the switch. Without this, a different
        // object afterwards could not be put down to test mode.
        if (OrvoSharedConfig::openConfig(u"modefilerc"_s, OrvoConfig::SingleFile).data() != before.data()) {
            return 3;
        }
        QStandardPaths::setTestModeEnabled(true);
        OrvoSharedConfig::Ptr after = OrvoSharedConfig::openConfig(u"modefilerc"_s, OrvoConfig::SingleFile);
        // The marker exists only in the memory of the earlier object, so finding it here would
        // mean that old state had leaked through even under a new address.
        if (after.data() == before.data() || after->group(u"G"_s).hasKey("marker")) {
            return 4;
        }
        OrvoSharedConfig::Ptr mainAfter = OrvoSharedConfig::openConfig();
        // The main config is replaced as well, although the thread itself keeps it alive and
        // mainBefore still holds the old one.
        if (mainAfter.data() == mainBefore.data()) {
            return 5;
        }
        // From now on the cache works as before, within test mode.
        if (OrvoSharedConfig::openConfig(u"modefilerc"_s, OrvoConfig::SingleFile).data() != after.data()) {
            return 6;
        }
        before->markAsClean();
        quitChild(0);
    }

    if (mode == "warn" && argc == 4) {
        // Has to happen before the config is opened, because root may write to a file in spite of
        // its read-only permissions, and the unwritable rows would then see a writable config.
        if (!dropPrivileges()) {
            return 7;
        }
        QStandardPaths::setTestModeEnabled(true);
        // The name can be set without an application object and must precede the first open, since
        // the main config name is derived from it: "warnapp" leads to "warnapprc".
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[3]));
        OrvoSharedConfig::Ptr main = OrvoSharedConfig::openConfig();
        if (OrvoSharedConfig::openConfig().data() != main.data()) {
            return 3;
        }
        // Written by the thread and read only after wait() has returned, so a plain bool is
        // enough.
        bool threadOpened = false;
        std::unique_ptr<QThread> thread(QThread::create([&threadOpened] {
            // Another thread has its own main config; the warning is not repeated.
            OrvoSharedConfig::Ptr other = OrvoSharedConfig::openConfig();
            threadOpened = bool(other);
        }));
        thread->start();
        thread->wait();
        if (!threadOpened) {
            return 4;
        }
        // The parent compares the whole standard output with this name, so nothing else may be
        // printed there in this mode.
        std::fputs(accessName(main->accessMode()), stdout);
        quitChild(0);
    }
    // Reached for an unknown mode or a wrong number of arguments; the value differs from the codes
    // the branches use.
    return 2;
}

ORVO_TEST_MAIN_WITH_CHILD(OrvoSharedConfigTest, childMain)

#include "orvosharedconfigtest.moc"
