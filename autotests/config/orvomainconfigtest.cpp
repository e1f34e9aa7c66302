// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace OrvoTestHelpers;

/*
 * The application-wide services of the config object: the main config name (with
 * "--config"), the update check that runs orvoconf_update, and the writability check
 * that can tell the user through orvodialog. Both programs are replaced by small
 * scripts that record how they were started.
 */
class OrvoMainConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mainConfigName_data();
    void mainConfigName();
    void absoluteConfigOption();
    void checkUpdate_data();
    void checkUpdate();
    void checkUpdateWithoutProgram();
    void writableConfig();
    void unwritableConfig_data();
    void unwritableConfig();

private:
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
    // Kept so that checkUpdateWithoutProgram() can put the directory back after pointing the
    // lookup elsewhere.
    QString m_libexec;
    QString m_updateLog;
    QString m_binDir;
    QString m_dialogLog;
    // PATH as it was before m_binDir went in front. It is restored at the end and also serves as
    // the PATH without the orvodialog script.
    QByteArray m_originalPath;
};

void OrvoMainConfigTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QDir().mkpath(m_home->configHome());

    // orvoconf_update: records its arguments and adds a group to the file named in
    // ORVO_TEST_UPDATE_TARGET, so that a re-read can be seen.
    m_libexec = m_home->root() + u"/libexec"_s;
    m_updateLog = m_home->root() + u"/update.log"_s;
    // Each run appends its arguments, every one ended by a NUL, and then a newline, so arguments
    // with spaces stay apart. The exit code 3 is deliberate: checkUpdate() expects the re-read
    // even though the program reports a failure.
    QVERIFY(writeScript(m_libexec + u"/ofw6/orvoconf_update"_s,
                        QByteArrayLiteral("printf '%s\\0' \"$@\" >> '") + QFile::encodeName(m_updateLog) + QByteArrayLiteral("'\nprintf '\\n' >> '")
                            + QFile::encodeName(m_updateLog)
                            + QByteArrayLiteral("'\nprintf '\\n[Updated]\\nDone=yes\\n' >> \"$ORVO_TEST_UPDATE_TARGET\"\nexit 3\n")));
    orvoSetLibexecDirForTesting(m_libexec);
    // Makes sure the script is the program that will be found, before the tests draw conclusions
    // from its log.
    QCOMPARE(orvoConfigUpdateProgram(), m_libexec + u"/ofw6/orvoconf_update"_s);

    // orvodialog: found through PATH.
    m_binDir = m_home->root() + u"/bin"_s;
    m_dialogLog = m_home->root() + u"/logs/dialog.log"_s;
    // The log has a directory of its own, so that unwritableConfig() can open it to an
    // unprivileged child without touching the rest of the home.
    QVERIFY(QDir().mkpath(m_home->root() + u"/logs"_s));
    QVERIFY(writeRecordingScript(m_binDir + u"/orvodialog"_s, m_dialogLog));
    m_originalPath = qgetenv("PATH");
    // In front of the old PATH, so that the script is found before an installed orvodialog.
    qputenv("PATH", QFile::encodeName(m_binDir) + ':' + m_originalPath);
}

void OrvoMainConfigTest::init()
{
    // The update script appends to its log, so runs of an earlier row would be counted again if
    // the file stayed.
    QFile::remove(m_updateLog);
    QFile::remove(m_dialogLog);
}

void OrvoMainConfigTest::cleanupTestCase()
{
    orvoSetLibexecDirForTesting(QString());
    qputenv("PATH", m_originalPath);
}

void OrvoMainConfigTest::mainConfigName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("expected");

    // childMain() sets the application name "notes", and "rc" is added to it.
    QTest::newRow("application name") << QStringList() << QString() << u"notesrc"_s;
    QTest::newRow("set name") << QStringList() << u"chosenrc"_s << u"chosenrc"_s;
    QTest::newRow("--config") << QStringList{u"--config"_s, u"other"_s} << QString() << u"other"_s;
    QTest::newRow("--config wins over set name") << QStringList{u"--config"_s, u"other"_s} << u"chosenrc"_s << u"other"_s;
    // An option without a value is passed over, and the usual choice between set name and
    // application name applies.
    QTest::newRow("--config without value") << QStringList{u"--config"_s} << QString() << u"notesrc"_s;
    QTest::newRow("--config without value, set name") << QStringList{u"--config"_s} << u"chosenrc"_s << u"chosenrc"_s;
    // The option may stand anywhere among the arguments, and a later one does not replace the
    // first.
    QTest::newRow("first --config counts") << QStringList{u"-x"_s, u"--config"_s, u"first"_s, u"--config"_s, u"second"_s} << QString() << u"first"_s;
    // The option has to match as a whole; "--configure" merely starts with it.
    QTest::newRow("other option") << QStringList{u"--configure"_s, u"x"_s} << QString() << u"notesrc"_s;
}

// An empty set name is passed as "-", which keeps its position filled: childMain() takes the
// second word as the name and leaves the rest for the config's own command line parsing.
void OrvoMainConfigTest::mainConfigName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, setName);
    QFETCH(QString, expected);

    // The command line is read once per process: every row needs its own process.
    const ChildResult child = runChild(QStringList{u"mainconfigname"_s, setName.isEmpty() ? u"-"_s : setName} + arguments);
    QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
    QCOMPARE(QString::fromUtf8(child.out), expected);
}

void OrvoMainConfigTest::absoluteConfigOption()
{
    // "--config" with an absolute path names that file.
    const QString path = m_home->root() + u"/elsewhere/absolute.conf"_s;
    QVERIFY(QDir().mkpath(m_home->root() + u"/elsewhere"_s));
    const ChildResult child = runChild({u"openmain"_s, u"--config"_s, path});
    QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
    // The config's name is the full path, not just the file's last part.
    QCOMPARE(QString::fromUtf8(child.out), path);
    QCOMPARE(readFile(path), QByteArray("[Main]\nkey=value\n"));
}

void OrvoMainConfigTest::checkUpdate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("runs");

    // Without a $Version group nothing counts as applied, so the program has to run.
    QTest::newRow("never updated") << QByteArray("[G]\nk=v\n") << true;
    // Both "app.upd" and "id" occur in this list, but in different entries. Only the whole pair
    // "app.upd:id" counts as applied.
    QTest::newRow("other updates applied") << QByteArray("[$Version]\nupdate_info=app.upd:other,more.upd:id\n") << true;
    QTest::newRow("case differs") << QByteArray("[$Version]\nupdate_info=APP.upd:id\n") << true;
    // The matching pair is second in the list, so all entries have to be looked at, not just the
    // first.
    QTest::newRow("already applied") << QByteArray("[$Version]\nupdate_info=first.upd:a,app.upd:id\n") << false;
}

void OrvoMainConfigTest::checkUpdate()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, runs);

    const QString path = userFile(u"updaterc"_s);
    QVERIFY(writeFile(path, content));
    // The update program inherits the environment, so this has to be set before checkUpdate()
    // starts it.
    qputenv("ORVO_TEST_UPDATE_TARGET", QFile::encodeName(path));

    OrvoConfig config(u"updaterc"_s, OrvoConfig::SingleFile);
    config.checkUpdate(u"id"_s, u"app.upd"_s);

    // Read straight after the call, which therefore has to wait for the program to end.
    const QList<QStringList> started = recordedRuns(m_updateLog);
    if (runs) {
        // Exactly one run, and it is given only the update file; the id serves to decide whether
        // to run at all.
        QCOMPARE(started, (QList<QStringList>{{u"--check"_s, u"app.upd"_s}}));
        // The configuration was read again after the update program changed it.
        QCOMPARE(config.group(u"Updated"_s).readEntry("Done", QString()), u"yes"_s);
    } else {
        QVERIFY(started.isEmpty());
        QVERIFY(!readFile(path).contains("Done=yes"));
        // Nothing was started and nothing re-read: a change on disk stays unseen.
        QVERIFY(writeFile(path, content + "[Later]\nx=1\n"));
        // The pair is still in the file, so the second call has to skip the update as well. If it
        // read the file again, the Later group would appear.
        config.checkUpdate(u"id"_s, u"app.upd"_s);
        QVERIFY(!config.hasGroup(u"Later"_s));
    }
    qunsetenv("ORVO_TEST_UPDATE_TARGET");
    QFile::remove(path);
}

void OrvoMainConfigTest::checkUpdateWithoutProgram()
{
    const QString path = userFile(u"noupdaterc"_s);
    QVERIFY(writeFile(path, "[G]\nk=1\n"));
    OrvoConfig config(u"noupdaterc"_s, OrvoConfig::SingleFile);
    // Changes the file behind the open config, which still holds k=1. Reading "2" at the end is
    // then proof of a re-read.
    QVERIFY(writeFile(path, "[G]\nk=2\n"));

    orvoSetLibexecDirForTesting(m_home->root() + u"/empty-libexec"_s);
    config.checkUpdate(u"id"_s, u"app.upd"_s);
    // Put back before the checks, since a failing one returns at once and would leave the wrong
    // directory set for the tests that follow.
    orvoSetLibexecDirForTesting(m_libexec);

    // Nothing to run, but the configuration is read again all the same.
    QVERIFY(recordedRuns(m_updateLog).isEmpty());
    QCOMPARE(config.group(u"G"_s).readEntry("k", QString()), u"2"_s);
}

void OrvoMainConfigTest::writableConfig()
{
    OrvoConfig config(u"writablerc"_s, OrvoConfig::SingleFile);
    // The warning is asked for on purpose: a writable config must not bring up the dialog even
    // then.
    QVERIFY(config.isConfigWritable(true));
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessReadWrite);
    QVERIFY(recordedRuns(m_dialogLog).isEmpty());

    // A config whose file turned out unreadable is writable again once checked.
    QVERIFY(QDir().mkpath(userFile(u"dirrc"_s)));
    OrvoConfig dir(u"dirrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(dir.accessMode(), OrvoConfigBase::AccessNone);
    QVERIFY(dir.isConfigWritable(false));
    QCOMPARE(dir.accessMode(), OrvoConfigBase::AccessReadWrite);
}

void OrvoMainConfigTest::unwritableConfig_data()
{
    QTest::addColumn<bool>("warnUser");
    QTest::addColumn<bool>("dialogOnPath");
    QTest::addColumn<bool>("dialogShown");

    QTest::newRow("no warning") << false << true << false;
    QTest::newRow("warning") << true << true << true;
    // With no dialog program to be found, the check still gives its answer and the warning is
    // simply left out.
    QTest::newRow("warning without orvodialog") << true << false << false;
}

void OrvoMainConfigTest::unwritableConfig()
{
    QFETCH(bool, warnUser);
    QFETCH(bool, dialogOnPath);
    QFETCH(bool, dialogShown);

    // A file nobody but root may write; the child runs without root's privileges.
    const QString path = userFile(u"readonlyrc"_s);
    QVERIFY(writeFile(path, "[G]\nk=1\n"));
    // Read permission for all and write permission for none. Root would pass over these bits,
    // hence the child that gives up its privileges.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Without root's rights the child must still be able to reach the file and, for the dialog,
    // the script in m_binDir.
    openUpDirectories(path, m_home->root());
    openUpDirectories(m_binDir, m_home->root());
    const QString logDir = m_home->root() + u"/logs"_s;
    // Sets read, write and execute for owner, user, group and others, because the dialog script
    // writes its log here as the unprivileged user.
    QVERIFY(QFile::setPermissions(logDir, QFileDevice::Permissions(0x7777)));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!dialogOnPath) {
        // Changes the child's environment only; this process keeps the PATH with the script for
        // the other rows.
        env.insert(u"PATH"_s, QString::fromLocal8Bit(m_originalPath));
    }
    const ChildResult child = runChild({u"writable"_s, u"readonlyrc"_s, warnUser ? u"1"_s : u"0"_s}, env);
    QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
    // The result is the same in all rows: asking for the warning must not change the answer or the
    // access mode.
    QCOMPARE(child.out, QByteArray("false AccessReadOnly"));

    const QList<QStringList> shown = recordedRuns(m_dialogLog);
    if (dialogShown) {
        // The dialog names the file by its full path, and its title is the application name set in
        // childMain().
        const QString message = u"Configuration file \"%1\" not writable.\nPlease contact your system administrator."_s.arg(path);
        QCOMPARE(shown, (QList<QStringList>{{u"--title"_s, u"notes"_s, u"--msgbox"_s, message}}));
    } else {
        QVERIFY(shown.isEmpty());
    }
    QFile::remove(path);
}

// Child processes ------------------------------------------------------------------

// "mainconfigname <set name or -> <arguments...>": prints mainConfigName().
// "openmain <arguments...>": opens the main config with an empty name, writes, prints its name.
// "writable <name> <warn>": as an unprivileged user, prints isConfigWritable(warn) and accessMode().
static int childMain(int argc, char *argv[])
{
    // Done before the application object exists, so that everything after it runs unprivileged.
    // The mode is argv[2] because argv[1] is not part of the child's own arguments; mid(2) below
    // skips it in the same way.
    if (argc > 2 && std::strcmp(argv[2], "writable") == 0 && !dropPrivileges()) {
        return 5;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"notes"_s);
    // Keeps the child's QStandardPaths locations away from the real user's files.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments().mid(2);
    QTextStream out(stdout);

    if (args.size() >= 2 && args.at(0) == QLatin1String("mainconfigname")) {
        if (args.at(1) != QLatin1String("-")) {
            // Has to come before mainConfigName(), so that the rows can tell which of set name and
            // "--config" wins.
            OrvoConfig::setMainConfigName(args.at(1));
        }
        out << OrvoConfig::mainConfigName();
        return 0;
    }
    if (!args.isEmpty() && args.at(0) == QLatin1String("openmain")) {
        OrvoConfig config;
        config.group(u"Main"_s).writeEntry("key", u"value"_s);
        out << config.name();
        // The exit code carries the result of the save, so the test notices a failed write before
        // it looks at the file.
        return config.sync() ? 0 : 1;
    }
    if (args.size() == 3 && args.at(0) == QLatin1String("writable")) {
        OrvoConfig config(args.at(1), OrvoConfig::SingleFile);
        // Called in a statement of its own before accessMode(), because the check can change the
        // mode, as writableConfig() shows with AccessNone becoming AccessReadWrite.
        const bool writable = config.isConfigWritable(args.at(2) == QLatin1String("1"));
        out << (writable ? "true " : "false ") << accessName(config.accessMode());
        return 0;
    }
    // An unknown mode or a wrong number of arguments ends with a non-zero code, which the calling
    // test reports as a failure.
    return 2;
}

ORVO_TEST_MAIN_WITH_CHILD(OrvoMainConfigTest, childMain)

#include "orvomainconfigtest.moc"
