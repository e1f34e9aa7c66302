// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * End-to-end tests of the orvoconfig command-line tool: the built program runs in its
 * own process, in a temporary home with its own XDG_CONFIG_HOME and XDG_CONFIG_DIRS;
 * the tests check its output, its exit codes and the files it leaves behind.
 */

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "orvoconfigcoreversion.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

#ifndef ORVOCONFIG_TOOL
#error "ORVOCONFIG_TOOL must name the built orvoconfig program"
#endif

using OrvoTestFiles::readFile;

namespace
{

// What one run of the tool gave back. The exit code starts at -1, which a process that ended
// normally cannot report on Unix, so a Result that finish() returns early fails whatever code a
// test compares it with.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Every file below dir, with its content, to show that nothing at all changed.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // The keys are paths relative to dir, built up by the recursion: home/.config/apprc is found
    // as "apprc", becomes ".config/apprc" one level up and "home/.config/apprc" at the top. Only
    // names and contents are recorded, so a changed mode or time does not show.
    QMap<QString, QByteArray> files;
    const QDir root(dir);
    // Hidden is needed because the user's configuration lies in .config, which a plain listing
    // leaves out. Without it the before-and-after comparisons would miss the very files they are
    // about.
    const QFileInfoList entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            const auto nested = snapshot(info.filePath());
            for (auto it = nested.cbegin(); it != nested.cend(); ++it) {
                files.insert(info.fileName() + QLatin1Char('/') + it.key(), it.value());
            }
            // The directory gets a key of its own, ending in a slash, so that creating or removing
            // an empty directory also makes two snapshots differ.
            files.insert(info.fileName() + QLatin1Char('/'), QByteArray());
        } else {
            QFile file(info.filePath());
            // An unreadable file gets a marker as its content, so that it cannot be mistaken for
            // an empty one.
            files.insert(info.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>"));
        }
    }
    return files;
}

// The permission bits of path.
int fileMode(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return -1;
    }
    // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
    // file whose st_mode is 0100644 gives 0644. The -1 returned above for a failed stat equals no
    // mode, so a missing file fails the comparison.
    return int(info.st_mode & 07777);
}

} // namespace

// The test object shares one temporary home among its slots. A typical slot prepares files with
// writeFile(), runs the tool through run() or runWithInput(), then compares the exit code, the
// output and the files. The codes the slots expect are 0 for success, 1 when get finds no usable
// value or writable answers no, 2 for wrong usage or malformed input, and 3 for a refused write.
class OrvoConfigToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // rows cannot see one another's configuration files.
    void init();

    void helpListsEveryCommandAndOption();
    void versionIsTheLibraryVersion();
    void usageErrors_data();
    void usageErrors();
    void typedValues_data();
    void typedValues();
    void missingKey_data();
    void missingKey();
    void storedValueOfAnotherType();
    void cascade();
    void relativeAndAbsoluteNames();
    void userFileOverridesUnlockedValue();
    void sameValueLeavesFileAlone();
    void refusedWritesChangeNothing_data();
    void refusedWritesChangeNothing();
    void unwritableFile();
    void fileNotWritableForTheUser();
    void localizedValues();
    void countryLocaleWrite();
    void nestedGroups();
    void deleteEntries();
    void deleteGroup();
    void deeplyNestedGroups();
    void revertToDefault();
    void globalWrites();
    void globalFileNamedByItsRealPath();
    void dumpMarksLockedDefaultAndExpandedValues();
    void dumpJson();
    void dumpEscapesAsTheFileDoes();

    void missingKeyInJson();
    void nullSeparatedOutput();
    void helpOfOneCommand();
    void standardInputIsNoFile_data();
    void standardInputIsNoFile();
    void warningWhenNoFileExists();
    void originOfEachLayer();
    void filesListTheCascade();
    void lockAndUnlockAKey();
    void lockAndUnlockAGroup();
    void setWithLock();
    void lockNeedsAnAbsoluteFile();
    void dumpLoadRoundTrip();
    void loadReplaceAndMerge();
    void malformedLoadChangesNothing_data();
    void malformedLoadChangesNothing();
    void loadKeepsAConcurrentWriter();
    void loadRefusedByALock();
    void droppedCommentsAreReported();
    void newSharedFileIsReadableByEveryone();
    void manPageNamesEveryCommandAndOption();
    void bashCompletionOffersCommandsAndOptions();

private:
    // childSetup, when given, is run in the child process before the tool is executed there, so
    // whatever it changes, such as the user id, does not affect the test process.
    Result run(const QStringList &arguments, const std::function<void()> &childSetup = {});
    // The same with input on standard input.
    Result runWithInput(const QStringList &arguments, const QByteArray &input);
    // Starts the tool without waiting for it and leaves its standard input open. The caller has to
    // close the write channel, since a tool that reads its input would otherwise wait for more
    // until finish() gives up.
    void start(QProcess &process, const QStringList &arguments, const std::function<void()> &childSetup);
    static Result finish(QProcess &process, const QStringList &arguments);
    static void writeFile(const QString &path, const QByteArray &content);

    // The directory that start() hands to the tool as XDG_CONFIG_HOME. OrvoTestHome::configHome()
    // does not fit here: it answers for the test process, which is in QStandardPaths test mode,
    // while the tool is not.
    QString userDir() const
    {
        return m_home->root() + u"/home/.config"_s;
    }
    // Higher priority than lowerSystemDir().
    QString systemDir() const
    {
        return m_home->root() + u"/etc/xdg"_s;
    }
    // The second entry of the XDG_CONFIG_DIRS list that start() builds. OrvoTestHome knows only
    // the first, so this directory exists for the tool alone, to give the tests two system layers.
    QString lowerSystemDir() const
    {
        return m_home->root() + u"/usr/etc/xdg"_s;
    }
    // The tool's HOME, so this is what $HOME in a stored value expands to, and the prefix that a
    // value of type path has replaced by $HOME when it is written.
    QString homeDir() const
    {
        return m_home->root() + u"/home"_s;
    }

    // Empty until initTestCase() has run, and the directory helpers above dereference it, so they
    // must not be used earlier. The data functions may use them, as Qt Test calls those after
    // initTestCase(). Destroying it removes the temporary directory.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigToolTest::initTestCase()
{
    // Created here and not as a plain member, because its constructor changes the environment and
    // the QStandardPaths mode of the whole process.
    m_home = std::make_unique<OrvoTestHome>();
    // The macro holds an ordinary string literal. Placed between u"" and ""_s it is joined with
    // them by the compiler into one UTF-16 literal, which becomes a QString. The check makes a
    // missing program fail once, here, and not in every later test.
    QVERIFY(QFileInfo(u"" ORVOCONFIG_TOOL ""_s).isExecutable());
}

void OrvoConfigToolTest::init()
{
    // Only the three configuration directories are emptied. Files that a test puts elsewhere below
    // the root stay for the tests after it, which is why snapshots are taken in each test after
    // its own preparation and compared only with each other.
    for (const QString &dir : {userDir(), systemDir(), lowerSystemDir()}) {
        QVERIFY(QDir(dir).removeRecursively());
        QVERIFY(QDir().mkpath(dir));
    }
}

void OrvoConfigToolTest::start(QProcess &process, const QStringList &arguments, const std::function<void()> &childSetup)
{
    // The tool is not in test mode: it finds its files through the plain XDG variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, homeDir());
    env.insert(u"XDG_CONFIG_HOME"_s, userDir());
    // The order is the priority: for a key that both system directories set, the value from
    // systemDir() wins, as cascade() checks.
    env.insert(u"XDG_CONFIG_DIRS"_s, systemDir() + QLatin1Char(':') + lowerSystemDir());
    env.insert(u"ORVO_SKIP_ORVORC"_s, u"1"_s);
    // A fixed locale keeps the messages that the tests search for, and the choice among localized
    // values, independent of the session the tests run in. LC_ALL overrides the other locale
    // variables except LANGUAGE, which is therefore removed. The UTF-8 part matters because
    // finish() decodes the output as UTF-8.
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.remove(u"LANGUAGE"_s);

    process.setProcessEnvironment(env);
    // A relative name wrongly resolved against the working directory would then leave its file
    // below the root, where snapshot() sees it.
    process.setWorkingDirectory(m_home->root());
    if (childSetup) {
        // Set before start(), because the modifier is used when the child is created.
        process.setChildProcessModifier(childSetup);
    }
    process.start(u"" ORVOCONFIG_TOOL ""_s, arguments);
}

// Waits for the tool and collects its output. A tool that hangs for 30 seconds, crashes or could
// not be started gives the default Result, whose exit code of -1 makes the caller's comparison
// fail; the warning says which arguments were used.
Result OrvoConfigToolTest::finish(QProcess &process, const QStringList &arguments)
{
    Result result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "orvoconfig did not finish:" << arguments << process.errorString();
        // Ends a tool that is still running and waits until it is gone, so that the QProcess is
        // not destroyed with a live child.
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

Result OrvoConfigToolTest::run(const QStringList &arguments, const std::function<void()> &childSetup)
{
    QProcess process;
    start(process, arguments, childSetup);
    // Nothing will be written, so the tool sees the end of its input at once. A command that reads
    // standard input gets an empty one and does not block.
    process.closeWriteChannel();
    return finish(process, arguments);
}

Result OrvoConfigToolTest::runWithInput(const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    start(process, arguments, {});
    process.write(input);
    // Takes effect only after the buffered input has been written out. The resulting end of file
    // is what tells the tool that its input is complete.
    process.closeWriteChannel();
    return finish(process, arguments);
}

// Fails the running test when the file cannot be written. It returns void because QVERIFY contains
// a plain return statement.
void OrvoConfigToolTest::writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(OrvoTestFiles::writeFile(path, content));
}

void OrvoConfigToolTest::helpListsEveryCommandAndOption()
{
    const Result result = run({u"--help"_s});
    QCOMPARE(result.exitCode, 0);
    const QStringList words{
        u"get"_s,      u"set"_s,    u"delete"_s,  u"revert"_s,    u"groups"_s,  u"keys"_s,     u"dump"_s,     u"--file"_s,
        u"--group"_s,  u"--key"_s,  u"--value"_s, u"--default"_s, u"--type"_s,  u"--locale"_s, u"--global"_s, u"--localized"_s,
        u"--notify"_s, u"--json"_s, u"--help"_s,  u"--version"_s, u"xdglist"_s, u"datetime"_s,
    };
    for (const QString &word : words) {
        // The word has to stand on its own: a non-word character or the start of the text before
        // it, and a word boundary after it. So "--key" is not satisfied by "--keys", nor "set" by
        // "offset".
        QVERIFY2(result.out.contains(QRegularExpression(u"(^|\\W)%1\\b"_s.arg(QRegularExpression::escape(word)))), qPrintable(word));
    }
}

void OrvoConfigToolTest::versionIsTheLibraryVersion()
{
    const Result result = run({u"--version"_s});
    QCOMPARE(result.exitCode, 0);
    // The version macro is a string literal too and is joined with the texts around it at compile
    // time, so the tool has to report the version from the header this test was built with.
    QCOMPARE(result.out, u"orvoconfig " OFW6CONFIG_VERSION_STRING "\n"_s);
}

// Each row holds a complete command line and a part of the message expected for it. The rows cover
// unknown or repeated words, missing and misplaced options, and values that do not fit their type;
// usageErrors() expects exit code 2 for all of them.
void OrvoConfigToolTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    auto row = [](const char *name, const QStringList &arguments, const QString &message) {
        QTest::newRow(name) << arguments << message;
    };
    const QString file = u"--file=apprc"_s;
    const QString key = u"--key=K"_s;
    row("unknown option", {u"get"_s, key, u"--colour"_s}, u"colour"_s);
    row("no command", {key}, u"no command"_s);
    row("unknown command", {u"fetch"_s, key}, u"unknown command \"fetch\""_s);
    row("two commands", {u"get"_s, u"set"_s, key}, u"unexpected argument \"set\""_s);
    row("get without key", {u"get"_s, file}, u"get needs --key"_s);
    row("set without key", {u"set"_s, file, u"--value=v"_s}, u"set needs --key"_s);
    row("revert without key", {u"revert"_s, file}, u"revert needs --key"_s);
    row("delete without key or group", {u"delete"_s, file}, u"delete needs --key"_s);
    row("set without value", {u"set"_s, file, key}, u"set needs --value"_s);
    // Leaving out --value is not a way to write an empty list: the list type needs at least one as
    // well.
    row("list without value", {u"set"_s, file, key, u"--type=list"_s}, u"set needs --value"_s);
    row("unknown type", {u"set"_s, file, key, u"--type=colour"_s, u"--value=red"_s}, u"unknown type \"colour\""_s);
    // The whole text has to be a number; the leading 12 is not taken on its own.
    row("int", {u"set"_s, file, key, u"--type=int"_s, u"--value=12abc"_s}, u"\"12abc\" is not a valid int"_s);
    // Twenty nines exceed what 64 bits can hold, so the value has to be refused rather than cut or
    // wrapped. A 64-bit value that fits is covered in typedValues_data().
    row("int out of range",
        {u"set"_s, file, key, u"--type=int"_s, u"--value=99999999999999999999"_s},
        u"\"99999999999999999999\" is not a valid int"_s);
    row("bool", {u"set"_s, file, key, u"--type=bool"_s, u"--value=maybe"_s}, u"\"maybe\" is not a valid bool"_s);
    // The comma is no decimal separator here. It separates the numbers of the point, size and rect
    // types.
    row("double", {u"set"_s, file, key, u"--type=double"_s, u"--value=1,5"_s}, u"\"1,5\" is not a valid double"_s);
    row("double infinite", {u"set"_s, file, key, u"--type=double"_s, u"--value=inf"_s}, u"\"inf\" is not a valid double"_s);
    row("point with three numbers", {u"set"_s, file, key, u"--type=point"_s, u"--value=1,2,3"_s}, u"\"1,2,3\" is not a valid point"_s);
    // Two well-formed numbers are not enough for a size, as neither may be negative. The next row
    // does the same for a rect whose width is 0.
    row("negative size", {u"set"_s, file, key, u"--type=size"_s, u"--value=-1,5"_s}, u"\"-1,5\" is not a valid size"_s);
    row("empty rect", {u"set"_s, file, key, u"--type=rect"_s, u"--value=0,0,0,10"_s}, u"\"0,0,0,10\" is not a valid rect"_s);
    row("datetime", {u"set"_s, file, key, u"--type=datetime"_s, u"--value=yesterday"_s}, u"\"yesterday\" is not a valid datetime"_s);
    // A default has to fit the type as a stored value does, and the message then starts with the
    // option that is at fault.
    row("default of the wrong type", {u"get"_s, file, key, u"--type=int"_s, u"--default=seven"_s}, u"--default: \"seven\" is not a valid int"_s);
    // Only one value is allowed for the default type, string. The list types take --value
    // repeatedly, one element each time.
    row("value twice", {u"set"_s, file, key, u"--value=a"_s, u"--value=b"_s}, u"--value given more than once"_s);
    row("key twice", {u"get"_s, file, key, u"--key=L"_s}, u"--key given more than once"_s);
    // A key name ending in [$i] would otherwise be read back from the file as a locked key named
    // Timeout.
    row("file option in the key", {u"set"_s, file, u"--key=Timeout[$i]"_s, u"--value=5"_s}, u"\"[$i]\" is an option of the file format"_s);
    row("file dash", {u"get"_s, u"--file=-"_s, key}, u"not standard input"_s);
    row("lock without key or group", {u"lock"_s, u"--file=/etc/xdg/apprc"_s}, u"lock needs --key, or --group"_s);
    // 9 is not an octal digit.
    row("bad mode", {u"set"_s, file, key, u"--value=v"_s, u"--mode=0999"_s}, u"--mode: \"0999\" is not an octal file mode"_s);
    row("mode with get", {u"get"_s, file, key, u"--mode=0644"_s}, u"--mode cannot be used with get"_s);
    row("merge with set", {u"set"_s, file, key, u"--value=v"_s, u"--merge"_s}, u"--merge cannot be used with set"_s);
    row("null with dump", {u"dump"_s, file, u"-z"_s}, u"--null cannot be used with dump"_s);
    row("help of two commands", {u"help"_s, u"get"_s, u"set"_s}, u"unexpected argument \"set\""_s);
    row("empty group", {u"get"_s, file, key, u"--group="_s}, u"--group needs a group name"_s);
    row("empty file", {u"get"_s, u"--file="_s, key}, u"--file needs a file name"_s);
    // From here on the options exist, but not for the command they are given to. They are refused
    // by name and not silently ignored.
    row("value with get", {u"get"_s, file, key, u"--value=v"_s}, u"--value cannot be used with get"_s);
    row("default with set", {u"set"_s, file, key, u"--value=v"_s, u"--default=d"_s}, u"--default cannot be used with set"_s);
    row("key with keys", {u"keys"_s, file, key}, u"--key cannot be used with keys"_s);
    row("type with delete", {u"delete"_s, file, key, u"--type=int"_s}, u"--type cannot be used with delete"_s);
    row("global with get", {u"get"_s, file, key, u"--global"_s}, u"--global cannot be used with get"_s);
    row("localized with revert", {u"revert"_s, file, key, u"--localized"_s}, u"--localized cannot be used with revert"_s);
    row("json with set", {u"set"_s, file, key, u"--value=v"_s, u"--json"_s}, u"--json cannot be used with set"_s);
}

void OrvoConfigToolTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QString path = userDir() + u"/apprc"_s;
    // The comment line makes the check sharp: saving drops comments, so even a rewrite with the
    // same entries would change this file and show up in the snapshot.
    writeFile(path, QByteArrayLiteral("# kept\nK=old\n"));
    const auto before = snapshot(m_home->root());

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Errors go to standard error only, so a script that captures the output does not take a
    // message for a value.
    QVERIFY(result.out.isEmpty());
    QCOMPARE(snapshot(m_home->root()), before);
}

// Each row follows one value the whole way: the --value arguments, the line this must give in the
// file, the text that get prints and the value in its JSON. In the stored lines "\\" stands for
// one backslash in the file.
void OrvoConfigToolTest::typedValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("storedLine");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QJsonValue>("json");

    const QString home = homeDir();
    // The blanks at both ends are written as \s, since the plain ones would be lost on reading.
    // The two blanks in the middle need no escape.
    QTest::newRow("string") << u"string"_s << QStringList{u" two  words "_s} << QByteArrayLiteral("Key=\\stwo  words\\s") << u" two  words \n"_s
                            << QJsonValue(u" two  words "_s);
    // A plain string is stored without [$e], so its dollar sign stays a dollar sign and is not
    // expanded on reading.
    QTest::newRow("string with a dollar") << u"string"_s << QStringList{u"$HOME"_s} << QByteArrayLiteral("Key=$HOME") << u"$HOME\n"_s
                                          << QJsonValue(u"$HOME"_s);
    QTest::newRow("bool yes") << u"bool"_s << QStringList{u"Yes"_s} << QByteArrayLiteral("Key=true") << u"true\n"_s << QJsonValue(true);
    QTest::newRow("bool off") << u"bool"_s << QStringList{u"off"_s} << QByteArrayLiteral("Key=false") << u"false\n"_s << QJsonValue(false);
    QTest::newRow("negative int") << u"int"_s << QStringList{u"-42"_s} << QByteArrayLiteral("Key=-42") << u"-42\n"_s << QJsonValue(-42);
    // This is 2^53 + 1, the smallest positive integer a double cannot hold. A detour through
    // double anywhere would turn the final 3 into a 2.
    QTest::newRow("64-bit int") << u"int"_s << QStringList{u"9007199254740993"_s} << QByteArrayLiteral("Key=9007199254740993")
                                << u"9007199254740993\n"_s << QJsonValue(qint64(9007199254740993LL));
    QTest::newRow("double") << u"double"_s << QStringList{u"0.1"_s} << QByteArrayLiteral("Key=0.1") << u"0.1\n"_s << QJsonValue(0.1);
    // A path below the home directory is stored relative to $HOME and marked [$e] for expansion.
    // The dollar sign that belongs to the name is doubled, so that "$$x" reads back as "$x" and
    // not as a variable.
    QTest::newRow("path under home") << u"path"_s << QStringList{home + u"/docs/$x"_s} << QByteArrayLiteral("Key[$e]=$HOME/docs/$$x")
                                     << home + u"/docs/$x\n"_s << QJsonValue(home + u"/docs/$x"_s);
    QTest::newRow("path elsewhere") << u"path"_s << QStringList{u"/opt/app"_s} << QByteArrayLiteral("Key[$e]=/opt/app") << u"/opt/app\n"_s
                                    << QJsonValue(u"/opt/app"_s);
    // The comma inside the first element is escaped with a backslash, and the file format escapes
    // that backslash again, hence two of them in the file. The comma at the end stands before the
    // third element, which is empty and is printed as an empty line.
    QTest::newRow("list") << u"list"_s << QStringList{u"a,b"_s, u"c"_s, QString()} << QByteArrayLiteral("Key=a\\\\,b,c,") << u"a,b\nc\n\n"_s
                          << QJsonValue(QJsonArray{u"a,b"_s, u"c"_s, QString()});
    // One empty element is stored as the marker \0, its backslash doubled by the file format. It
    // prints as one empty line.
    QTest::newRow("list of one empty element") << u"list"_s << QStringList{QString()} << QByteArrayLiteral("Key=\\\\0") << u"\n"_s
                                               << QJsonValue(QJsonArray{QString()});
    // Here the separator is a semicolon, and it also follows the last element. The semicolon
    // inside "a;b" is escaped in the same two steps as the comma of a list.
    QTest::newRow("xdglist") << u"xdglist"_s << QStringList{u"a;b"_s, u"c"_s} << QByteArrayLiteral("Key=a\\\\;b;c;") << u"a;b\nc\n"_s
                             << QJsonValue(QJsonArray{u"a;b"_s, u"c"_s});
    // The blank after the comma is accepted on the command line but not stored.
    QTest::newRow("point") << u"point"_s << QStringList{u"-3, 4"_s} << QByteArrayLiteral("Key=-3,4") << u"-3,4\n"_s
                           << QJsonValue(QJsonObject{{u"x"_s, -3}, {u"y"_s, 4}});
    QTest::newRow("size") << u"size"_s << QStringList{u"800,600"_s} << QByteArrayLiteral("Key=800,600") << u"800,600\n"_s
                          << QJsonValue(QJsonObject{{u"width"_s, 800}, {u"height"_s, 600}});
    QTest::newRow("rect") << u"rect"_s << QStringList{u"10,20,300,200"_s} << QByteArrayLiteral("Key=10,20,300,200") << u"10,20,300,200\n"_s
                          << QJsonValue(QJsonObject{{u"x"_s, 10}, {u"y"_s, 20}, {u"width"_s, 300}, {u"height"_s, 200}});
    // The date and time are stored as six numbers, the last being the seconds with their fraction:
    // 30.250 becomes 30.25. Printing brings back three digits for the milliseconds, or none for
    // whole seconds as in the next row.
    QTest::newRow("datetime") << u"datetime"_s << QStringList{u"2024-02-29T13:45:30.250"_s} << QByteArrayLiteral("Key=2024,2,29,13,45,30.25")
                              << u"2024-02-29T13:45:30.250\n"_s << QJsonValue(u"2024-02-29T13:45:30.250"_s);
    QTest::newRow("datetime whole seconds") << u"datetime"_s << QStringList{u"1999-12-31T23:59:00"_s} << QByteArrayLiteral("Key=1999,12,31,23,59,0")
                                            << u"1999-12-31T23:59:00\n"_s << QJsonValue(u"1999-12-31T23:59:00"_s);
}

void OrvoConfigToolTest::typedValues()
{
    QFETCH(QString, type);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, storedLine);
    QFETCH(QString, printed);
    QFETCH(QJsonValue, json);

    // The same place and type for writing and for both ways of reading, so the round trip cannot
    // fail merely because they differ.
    const QStringList where{u"--file=typesrc"_s, u"--group=Types"_s, u"--key=Key"_s, u"--type"_s, type};
    QStringList setArguments = QStringList{u"set"_s} + where;
    for (const QString &value : std::as_const(values)) {
        // Separate arguments, so that values starting with "-" are covered too.
        setArguments << u"--value"_s << value;
    }
    const Result set = run(setArguments);
    // Compared before the exit code because the first failed comparison ends the test, and the
    // tool's message says more than a number. An empty error output also shows that creating a
    // file of the user's own gives no note.
    QCOMPARE(set.err, QString());
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/typesrc"_s), QByteArray("[Types]\n" + storedLine + '\n'));

    const Result get = run(QStringList{u"get"_s} + where);
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, printed);

    const Result getJson = run(QStringList{u"get"_s, u"--json"_s} + where);
    QCOMPARE(getJson.exitCode, 0);
    // If the output is not valid JSON this object is empty, and the comparisons below fail.
    const QJsonObject object = QJsonDocument::fromJson(getJson.out.toUtf8()).object();
    QCOMPARE(object.value(u"value"_s), json);
    // Tells a stored value from a default, which is reported with found false; see missingKey().
    QCOMPARE(object.value(u"found"_s), QJsonValue(true));
    QCOMPARE(object.value(u"type"_s), QJsonValue(type));
    QCOMPARE(object.value(u"key"_s), QJsonValue(u"Key"_s));
    QCOMPARE(object.value(u"group"_s), QJsonValue(QJsonArray{u"Types"_s}));
    QCOMPARE(object.value(u"file"_s), QJsonValue(userDir() + u"/typesrc"_s));
}

// The rows without a default expect exit code 1 and no output. With a default the same lookup
// succeeds and prints it in the form of its type.
void OrvoConfigToolTest::missingKey_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");

    QTest::newRow("no default") << QStringList{} << 1 << QString();
    // The system file has a value for this key, but the [$d] entry in the user's file hides it, so
    // the key counts as missing.
    QTest::newRow("deleted in the user's file") << QStringList{u"--key=Gone"_s} << 1 << QString();
    QTest::newRow("string default") << QStringList{u"--default=fallback"_s} << 0 << u"fallback\n"_s;
    // An empty default is still a default: the tool succeeds and prints an empty line, unlike the
    // first row.
    QTest::newRow("empty default") << QStringList{u"--default="_s} << 0 << u"\n"_s;
    QTest::newRow("int default") << QStringList{u"--type=int"_s, u"--default=7"_s} << 0 << u"7\n"_s;
    QTest::newRow("bool default") << QStringList{u"--type=bool"_s, u"--default=no"_s} << 0 << u"false\n"_s;
    QTest::newRow("list default") << QStringList{u"--type=list"_s, u"--default=a"_s, u"--default=b"_s} << 0 << u"a\nb\n"_s;
    // As for applications, a path default is expanded too.
    QTest::newRow("path default") << QStringList{u"--type=path"_s, u"--default=$HOME/x"_s} << 0 << homeDir() + u"/x\n"_s;
}

void OrvoConfigToolTest::missingKey()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);

    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nGone=system\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nOther=1\nGone[$d]\n"));
    QStringList base{u"get"_s, u"--file=apprc"_s, u"--group=General"_s};
    // Rows that name a key themselves must not get a second one, as --key given twice is a usage
    // error.
    if (!arguments.contains(u"--key=Gone"_s)) {
        base << u"--key=Missing"_s;
    }
    const Result result = run(base + arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, printed);

    // A default makes the command succeed, but the JSON still says that nothing was found, so a
    // caller can tell the two cases apart.
    if (exitCode == 0) {
        const Result json = run(base + arguments + QStringList{u"--json"_s});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"found"_s), QJsonValue(false));
    }
}

// Reads stored texts that do not fit the requested type. Without a default that is an error with
// code 1, not a made-up number; with one, the default is the answer; bool accepts any word.
void OrvoConfigToolTest::storedValueOfAnotherType()
{
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("Count=many\nOrigin=1,2,3\nFlag=maybe\n"));

    Result result = run({u"get"_s, u"--file=apprc"_s, u"--key=Count"_s, u"--type=int"_s});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    // The message has to quote the stored text, so that the user can find the wrong entry.
    QVERIFY2(result.err.contains(u"\"many\""_s) && result.err.contains(u"not a valid int"_s), qPrintable(result.err));

    // With a default the tool answers what an application reading the value would get.
    result = run({u"get"_s, u"--file=apprc"_s, u"--key=Count"_s, u"--type=int"_s, u"--default=5"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"5\n"_s);

    result = run({u"get"_s, u"--file=apprc"_s, u"--key=Origin"_s, u"--type=point"_s});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(u"not a valid point"_s), qPrintable(result.err));

    // The library reads any word but false, no, off and 0 as true.
    result = run({u"get"_s, u"--file=apprc"_s, u"--key=Flag"_s, u"--type=bool"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"true\n"_s);

    // Untyped, the stored text.
    result = run({u"get"_s, u"--file=apprc"_s, u"--key=Origin"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"1,2,3\n"_s);
}

// The same file name in three directories is read as one configuration. In [General], A is set
// only in the lowest file, B in the two system files, C in all three and D only in the user's, so
// that each step of the priority decides one key.
void OrvoConfigToolTest::cascade()
{
    writeFile(lowerSystemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nA=lower\nB=lower\nC=lower\n\n[Lower]\nX=1\n"));
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nB=system\nC=system\n\n[Tree][Branch]\nLeaf=green\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nC=user\nD=user\n"));

    const QStringList get{u"get"_s, u"--file=apprc"_s, u"--group=General"_s};
    const QList<std::pair<QString, QString>> expected{
        {u"A"_s, u"lower\n"_s},
        {u"B"_s, u"system\n"_s},
        {u"C"_s, u"user\n"_s},
        {u"D"_s, u"user\n"_s},
    };
    for (const auto &[key, value] : expected) {
        const Result result = run(get + QStringList{u"--key="_s + key});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, value);
    }

    Result result = run({u"keys"_s, u"--file=apprc"_s, u"--group=General"_s});
    QCOMPARE(result.exitCode, 0);
    // The keys are the union of the three files, sorted, with a key named once however many files
    // set it.
    QCOMPARE(result.out, u"A\nB\nC\nD\n"_s);

    result = run({u"groups"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    // Only the top level is listed. Tree has no entries of its own and appears because of the
    // header [Tree][Branch].
    QCOMPARE(result.out, u"General\nLower\nTree\n"_s);

    result = run({u"groups"_s, u"--file=apprc"_s, u"--json"_s});
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(), (QJsonArray{u"General"_s, u"Lower"_s, u"Tree"_s}));

    result = run({u"keys"_s, u"--file=apprc"_s, u"--group=Tree"_s, u"--group=Branch"_s, u"--json"_s});
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(), (QJsonArray{u"Leaf"_s}));

    // Reading writes nothing.
    QCOMPARE(QDir(userDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"apprc"_s});
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nC=user\nD=user\n"));
}

void OrvoConfigToolTest::relativeAndAbsoluteNames()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nA=system\n"));
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("[General]\nG=global\n"));
    writeFile(userDir() + u"/sub/nestedrc"_s, QByteArrayLiteral("N=nested\n"));

    // Without --file: the user's global file.
    Result result = run({u"get"_s, u"--group=General"_s, u"--key=G"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"global\n"_s);

    // A relative name in a subdirectory of the configuration location.
    result = run({u"get"_s, u"--file=sub/nestedrc"_s, u"--key=N"_s});
    QCOMPARE(result.out, u"nested\n"_s);

    // An absolute path opens that file, here the system-wide copy, as an administrator would.
    const QString systemFile = systemDir() + u"/apprc"_s;
    result = run({u"set"_s, u"--file"_s, systemFile, u"--group=General"_s, u"--key=B"_s, u"--value=admin"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(systemFile), QByteArrayLiteral("[General]\nA=system\nB=admin\n"));
    // With an absolute path the write goes to that file itself, and no copy for the user is
    // started.
    QVERIFY(!QFile::exists(userDir() + u"/apprc"_s));

    // Applications opening "apprc" see the new system-wide value.
    result = run({u"get"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=B"_s});
    QCOMPARE(result.out, u"admin\n"_s);
}

// Setting a key for which the system file has an unlocked value writes an override into the user's
// file. Size must not be copied along: the user's file would then hide later changes of the system
// default.
void OrvoConfigToolTest::userFileOverridesUnlockedValue()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nTheme=light\nSize=10\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nOwn=mine\n"));

    Result result = run({u"set"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Theme"_s, u"--value=dark"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    // Only the user's file changes, and it gets only the overridden value.
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nOwn=mine\nTheme=dark\n"));
    QCOMPARE(readFile(systemDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nTheme=light\nSize=10\n"));
    // Lists hidden entries as well, so lock or temporary files left over from saving would be
    // noticed.
    QCOMPARE(QDir(userDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"apprc"_s});

    result = run({u"get"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Theme"_s});
    QCOMPARE(result.out, u"dark\n"_s);
}

void OrvoConfigToolTest::sameValueLeavesFileAlone()
{
    // Saving rewrites the file (comments go); writing what is already there saves nothing.
    const QByteArray content = QByteArrayLiteral("# written by hand\n[General]\nTheme=dark\n");
    writeFile(userDir() + u"/apprc"_s, content);
    const Result result = run({u"set"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Theme"_s, u"--value=dark"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), content);
}

// Each row gives the content of the system file, the command and a part of the reason for refusing
// it. There are three kinds of lock: [$i] after a key, after a group header, and alone before the
// first group, which locks the whole file.
void OrvoConfigToolTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("systemFile");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    const QByteArray lockedEntry = QByteArrayLiteral("[General]\nServer[$i]=https://intranet\nTheme=light\n");
    const QStringList server{u"--group=General"_s, u"--key=Server"_s};
    QTest::newRow("set locked entry") << lockedEntry << QStringList{u"set"_s, u"--value=https://elsewhere"_s} + server
                                      << u"the entry \"Server\" in [General] is locked"_s;
    // Writing the value that is already there is refused as well. The lock is checked whether or
    // not the file would change.
    QTest::newRow("set locked entry, same value") << lockedEntry << QStringList{u"set"_s, u"--value=https://intranet"_s} + server
                                                  << u"the entry \"Server\" in [General] is locked"_s;
    // The lock on a key covers its translations too.
    QTest::newRow("set locked entry localized") << lockedEntry << QStringList{u"set"_s, u"--localized"_s, u"--locale=de"_s, u"--value=x"_s} + server
                                                << u"is locked"_s;
    QTest::newRow("set locked entry globally") << lockedEntry << QStringList{u"set"_s, u"--global"_s, u"--value=x"_s} + server << u"is locked"_s;
    QTest::newRow("delete locked entry") << lockedEntry << QStringList{u"delete"_s} + server << u"is locked"_s;
    QTest::newRow("revert locked entry") << lockedEntry << QStringList{u"revert"_s} + server << u"is locked"_s;
    // Deleting the group would delete the locked entry with it, so the whole command is refused
    // and the message names the entry that stands in the way.
    QTest::newRow("delete group with a locked entry") << lockedEntry << QStringList{u"delete"_s, u"--group=General"_s}
                                                      << u"the entry \"Server\" in [General] is locked, so the group [General] cannot be deleted"_s;

    // [Locked][Open] carries no mark of its own.
    const QByteArray lockedGroup = QByteArrayLiteral("[Locked][$i]\nA=1\n\n[Locked][Open]\nB=2\n");
    QTest::newRow("new key in locked group") << lockedGroup << QStringList{u"set"_s, u"--group=Locked"_s, u"--key=New"_s, u"--value=x"_s}
                                             << u"the group [Locked] is locked"_s;
    // The subgroup exists in no file. It is locked because the group around it is.
    QTest::newRow("new subgroup of locked group") << lockedGroup
                                                  << QStringList{u"set"_s, u"--group=Locked"_s, u"--group=Sub"_s, u"--key=New"_s, u"--value=x"_s}
                                                  << u"the group [Locked][Sub] is locked"_s;
    QTest::newRow("delete locked group") << lockedGroup << QStringList{u"delete"_s, u"--group=Locked"_s} << u"the group [Locked] is locked"_s;

    const QByteArray immutable = QByteArrayLiteral("[$i]\n[General]\nTheme=light\n");
    QTest::newRow("immutable file") << immutable << QStringList{u"set"_s, u"--group=General"_s, u"--key=Other"_s, u"--value=x"_s} << u"immutable"_s;
    QTest::newRow("delete in immutable file") << immutable << QStringList{u"delete"_s, u"--group=General"_s, u"--key=Mine"_s} << u"immutable"_s;
}

void OrvoConfigToolTest::refusedWritesChangeNothing()
{
    QFETCH(QByteArray, systemFile);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    writeFile(systemDir() + u"/apprc"_s, systemFile);
    // The user's entry for Server is already hidden by the system's lock. Together with the
    // comment lines in both user files, which a rewrite would drop, it shows that a refused
    // command does not save at all.
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("# the user's own\n[General]\nMine=1\nServer=ignored\n"));
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("# global\n[Other]\nG=1\n"));
    const auto before = snapshot(m_home->root());

    // The option stands before the command here, which the tool accepts as well.
    const Result result = run(QStringList{u"--file=apprc"_s} + arguments);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    // The message has to name the file that would have been written, which with --global is the
    // user's global file and not apprc.
    const QString target = arguments.contains(u"--global"_s) ? u"/orvoglobals"_s : u"/apprc"_s;
    QVERIFY2(result.err.contains(QLatin1Char('"') + userDir() + target + QLatin1Char('"')), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::unwritableFile()
{
    // A path below a regular file can be neither created nor written, for root too.
    const QString blocker = m_home->root() + u"/not-a-directory"_s;
    writeFile(blocker, QByteArrayLiteral("plain file\n"));
    const QString path = blocker + u"/apprc"_s;
    const auto before = snapshot(m_home->root());

    const Result result = run({u"set"_s, u"--file"_s, path, u"--key=K"_s, u"--value=v"_s});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(result.err));
    QVERIFY2(result.err.contains(u"not writable"_s), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);

    // A directory where the file should be.
    QVERIFY(QDir().mkpath(userDir() + u"/dirrc"_s));
    const Result onDirectory = run({u"set"_s, u"--file=dirrc"_s, u"--key=K"_s, u"--value=v"_s});
    QCOMPARE(onDirectory.exitCode, 3);
    QVERIFY2(onDirectory.err.contains(u"directory"_s), qPrintable(onDirectory.err));
    QVERIFY(QFileInfo(userDir() + u"/dirrc"_s).isDir());
}

// A file that may be read but not written: get works, and set is refused with the file left as it
// was. How the file is made unwritable depends on whether the test itself runs as root.
void OrvoConfigToolTest::fileNotWritableForTheUser()
{
    const QString path = userDir() + u"/apprc"_s;
    const QByteArray content = QByteArrayLiteral("[General]\nTheme=light\n");
    writeFile(path, content);

    std::function<void()> asOtherUser;
    if (::geteuid() == 0) {
        // Root may write any file: run the tool as "nobody" on files that stay root's.
        for (QString dir = userDir(); dir.startsWith(m_home->root()); dir = QFileInfo(dir).absolutePath()) {
            QVERIFY(QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ReadOther | QFileDevice::ExeOther));
        }
        // Mode 0604: root keeps its access and the other user may only read.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        asOtherUser = [] {
            // The groups go first, because after setuid() the process no longer has the right to
            // change them. If a step fails the child leaves with code 125 instead of running the
            // tool as root, and the probe below sees that.
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(125);
            }
        };
        // The other user may be unable to run the tool at all, for example when the build lies in
        // a private directory. A harmless command finds that out, and the test is then skipped,
        // not failed.
        const Result probe = run({u"--version"_s}, asOtherUser);
        if (probe.exitCode != 0) {
            QSKIP("cannot run the tool as user nobody here");
        }
    } else {
        // Here the directory stays writable for the user, so putting a new file in place of the
        // old one would be possible. The tool must refuse nevertheless.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    }
    const auto before = snapshot(m_home->root());

    Result result = run({u"get"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Theme"_s}, asOtherUser);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"light\n"_s);

    result = run({u"set"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Theme"_s, u"--value=dark"_s}, asOtherUser);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1Char('"') + path + QLatin1Char('"')) && result.err.contains(u"not writable"_s), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

// Localized values are stored as separate entries such as Name[de] beside the plain Name. A write
// with --localized touches only the entry of its language, and a read takes the best match from
// all the files together.
void OrvoConfigToolTest::localizedValues()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[Desktop]\nName=Editor\nName[fr]=Éditeur\n"));
    const QStringList where{u"--file=apprc"_s, u"--group=Desktop"_s, u"--key=Name"_s};

    Result result = run(QStringList{u"set"_s, u"--localized"_s, u"--locale=de"_s, u"--value=Bearbeiter"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Desktop]\nName[de]=Bearbeiter\n"));

    // After the write, de comes from the user's file, de_AT falls back to de, fr comes from the
    // system file, and it has no entry and gets the plain value.
    const QList<std::pair<QString, QString>> expected{
        {u"de"_s, u"Bearbeiter\n"_s},
        {u"de_AT"_s, u"Bearbeiter\n"_s}, // the language's value
        {u"fr"_s, u"Éditeur\n"_s},
        {u"it"_s, u"Editor\n"_s},
    };
    for (const auto &[locale, value] : expected) {
        result = run(QStringList{u"get"_s, u"--locale"_s, locale} + where);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, value);
    }

    // Removes only the German entry; the lookup for de then falls back to the system's plain
    // value.
    result = run(QStringList{u"delete"_s, u"--localized"_s, u"--locale=de"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!readFile(userDir() + u"/apprc"_s).contains("Name[de]"));
    result = run(QStringList{u"get"_s, u"--locale=de"_s} + where);
    QCOMPARE(result.out, u"Editor\n"_s);
}

void OrvoConfigToolTest::countryLocaleWrite()
{
    // Whatever the library decides for a value of a language-and-country locale read from
    // the file, the tool never reports a write that did not happen.
    const QByteArray content = QByteArrayLiteral("[Desktop]\nName=plain\nName[de_AT]=old\n");
    writeFile(userDir() + u"/apprc"_s, content);
    const Result result =
        run({u"set"_s, u"--file=apprc"_s, u"--group=Desktop"_s, u"--key=Name"_s, u"--localized"_s, u"--locale=de_AT"_s, u"--value=new"_s});
    // Two outcomes are accepted: success with the new line in the file, or code 3 with the locale
    // named and the file untouched. Success without the new value is what this must catch.
    if (result.exitCode == 0) {
        QVERIFY(readFile(userDir() + u"/apprc"_s).contains("Name[de_AT]=new\n"));
    } else {
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(u"de_AT"_s), qPrintable(result.err));
        QCOMPARE(readFile(userDir() + u"/apprc"_s), content);
    }
}

// Repeating --group goes one level deeper each time, the outermost group first, so --group=Window
// --group=Main is the header [Window][Main].
void OrvoConfigToolTest::nestedGroups()
{
    const QStringList where{u"--file=apprc"_s, u"--group=Window"_s, u"--group=Main"_s};
    Result result = run(QStringList{u"set"_s, u"--key=Size"_s, u"--type=size"_s, u"--value=800,600"_s} + where);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{u"set"_s, u"--key=Title"_s, u"--value=Main window"_s} + QStringList{u"--file=apprc"_s, u"--group=Window"_s});
    QCOMPARE(result.exitCode, 0);
    // The file is sorted and does not follow the order of writing: [Window] was written second but
    // stands before its subgroup.
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Window]\nTitle=Main window\n\n[Window][Main]\nSize=800,600\n"));

    result = run({u"groups"_s, u"--file=apprc"_s});
    QCOMPARE(result.out, u"Window\n"_s);
    result = run({u"groups"_s, u"--file=apprc"_s, u"--group=Window"_s});
    QCOMPARE(result.out, u"Main\n"_s);
    result = run(QStringList{u"keys"_s} + where);
    QCOMPARE(result.out, u"Size\n"_s);
    // The nesting is not a group named after both.
    result = run({u"get"_s, u"--file=apprc"_s, u"--group=Main"_s, u"--key=Size"_s});
    // At the top level there is no group Main, so the key is not found.
    QCOMPARE(result.exitCode, 1);
    result = run(QStringList{u"get"_s, u"--key=Size"_s, u"--type=size"_s} + where);
    QCOMPARE(result.out, u"800,600\n"_s);
}

// A delete can leave two different results in the user's file. If no other file sets the key, the
// line simply goes; if a system file does, a [$d] entry has to stay, as the system's value would
// show through otherwise. Contrast revertToDefault(), where showing it is the aim.
void OrvoConfigToolTest::deleteEntries()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nShared=system\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nOwn=mine\nShared=mine\nStay=1\n"));
    const QStringList where{u"--file=apprc"_s, u"--group=General"_s};

    // A key only the user's file has disappears from it.
    Result result = run(QStringList{u"delete"_s, u"--key=Own"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nShared=mine\nStay=1\n"));

    // A key the system file gives a value is marked deleted, so applications do not see the default.
    result = run(QStringList{u"delete"_s, u"--key=Shared"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nShared[$d]\nStay=1\n"));
    result = run(QStringList{u"get"_s, u"--key=Shared"_s} + where);
    QCOMPARE(result.exitCode, 1);

    // Deleting what is not there changes nothing and creates nothing.
    const auto before = snapshot(m_home->root());
    result = run(QStringList{u"delete"_s, u"--key=Never"_s} + where);
    QCOMPARE(result.exitCode, 0);
    // Must not create otherrc either, which the snapshot below would show.
    result = run({u"delete"_s, u"--file=otherrc"_s, u"--key=Never"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);
}

// Deleting a group takes its nested groups with it, and no empty header or blank line is left
// behind.
void OrvoConfigToolTest::deleteGroup()
{
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[Keep]\nK=1\n\n[Old]\nA=1\n\n[Old][Nested]\nB=2\n"));
    Result result = run({u"delete"_s, u"--file=apprc"_s, u"--group=Old"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Keep]\nK=1\n"));
    result = run({u"groups"_s, u"--file=apprc"_s});
    QCOMPARE(result.out, u"Keep\n"_s);

    // A group that does not exist: nothing to do.
    const auto before = snapshot(m_home->root());
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=Never"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::deeplyNestedGroups()
{
    // One header of many nested levels: the walks over the groups must not run out of
    // stack (they did at this depth).
    constexpr int depth = 20000;
    const QByteArray header = QByteArray("[a]").repeated(depth);
    // The header alone is 60000 bytes, three for each of the 20000 levels, with one entry at the
    // very bottom.
    writeFile(userDir() + u"/apprc"_s, header + "\nkey=value\n");

    Result result = run({u"dump"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    // Only the end is compared, as the dump begins with a comment line that names the file.
    QVERIFY(result.out.endsWith(QString::fromLatin1("\n" + header + "\nkey=value\n")));

    // A lock at the bottom keeps the whole group from being deleted ...
    writeFile(systemDir() + u"/apprc"_s, header + "\nlocked[$i]=system\n");
    const auto before = snapshot(m_home->root());
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=a"_s});
    QCOMPARE(result.exitCode, 3);
    // The message may repeat the whole group path, so only its beginning is shown when the check
    // fails.
    QVERIFY2(result.err.contains(u"the entry \"locked\""_s), qPrintable(result.err.left(200)));
    QCOMPARE(snapshot(m_home->root()), before);

    // ... without it the group goes, down to the last level.
    QVERIFY(QFile::remove(systemDir() + u"/apprc"_s));
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=a"_s});
    QCOMPARE(result.exitCode, 0);
    // An empty QByteArray equals a null one, so this holds for an emptied file and for a removed
    // one.
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArray());
}

// Revert takes the user's own entry away, so that the value of the lower files shows again. Unlike
// delete it leaves no [$d] entry, and it also removes such an entry when there is one.
void OrvoConfigToolTest::revertToDefault()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nTheme=light\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nOwn=mine\nTheme=dark\n"));
    const QStringList where{u"--file=apprc"_s, u"--group=General"_s};

    Result result = run(QStringList{u"revert"_s, u"--key=Theme"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[General]\nOwn=mine\n"));
    result = run(QStringList{u"get"_s, u"--key=Theme"_s} + where);
    QCOMPARE(result.out, u"light\n"_s);

    // Without a default the key just goes.
    result = run(QStringList{u"revert"_s, u"--key=Own"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!readFile(userDir() + u"/apprc"_s).contains("Own"));
    result = run(QStringList{u"get"_s, u"--key=Own"_s} + where);
    QCOMPARE(result.exitCode, 1);

    // A default from a system global file: only the override in this file goes; the
    // user's global file keeps its own value, which applications see again.
    writeFile(lowerSystemDir() + u"/orvoglobals"_s, QByteArrayLiteral("[General]\nFont=system\n"));
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("[General]\nFont=user-global\nOther=1\n"));
    // Font now has three values. Reverting in apprc must uncover the next one down, user-global,
    // and neither copy the system's value nor touch the global file.
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nFont=app\n"));
    result = run(QStringList{u"revert"_s, u"--key=Font"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/orvoglobals"_s), QByteArrayLiteral("[General]\nFont=user-global\nOther=1\n"));
    QVERIFY(!readFile(userDir() + u"/apprc"_s).contains("Font"));
    result = run(QStringList{u"get"_s, u"--key=Font"_s} + where);
    QCOMPARE(result.out, u"user-global\n"_s);

    // A key that only lower-priority files set: nothing to revert, nothing is rewritten.
    const auto before = snapshot(m_home->root());
    result = run(QStringList{u"revert"_s, u"--key=Theme"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);

    // A deleted key comes back with its default.
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nTheme[$d]\n"));
    result = run(QStringList{u"revert"_s, u"--key=Theme"_s} + where);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{u"get"_s, u"--key=Theme"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"light\n"_s);
}

void OrvoConfigToolTest::globalWrites()
{
    const QString globals = userDir() + u"/orvoglobals"_s;

    // --global sends the entry to the user's global file, which every config reads.
    Result result = run({u"set"_s, u"--file=apprc"_s, u"--global"_s, u"--group=Locale"_s, u"--key=Country"_s, u"--value=at"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nCountry=at\n"));
    // The --file name is accepted, but with --global the entry goes past that file, which is not
    // even created.
    QVERIFY(!QFile::exists(userDir() + u"/apprc"_s));
    // A configuration with another name, for which no file exists, gets the entry as well, because
    // the global file is part of each cascade.
    result = run({u"get"_s, u"--file=otherrc"_s, u"--group=Locale"_s, u"--key=Country"_s});
    QCOMPARE(result.out, u"at\n"_s);

    // Without --file the tool works on the global file itself, with or without --global.
    result = run({u"set"_s, u"--group=Locale"_s, u"--key=Language"_s, u"--value=de"_s});
    QCOMPARE(result.exitCode, 0);
    result = run({u"set"_s, u"--global"_s, u"--group=Locale"_s, u"--key=Region"_s, u"--value=eu"_s});
    QCOMPARE(result.exitCode, 0);
    // The entry written with --global and the one written without it end up side by side in the
    // same file.
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nCountry=at\nLanguage=de\nRegion=eu\n"));

    // A global delete.
    result = run({u"delete"_s, u"--file=apprc"_s, u"--global"_s, u"--group=Locale"_s, u"--key=Country"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nLanguage=de\nRegion=eu\n"));
    QVERIFY(!QFile::exists(userDir() + u"/apprc"_s));
}

void OrvoConfigToolTest::globalFileNamedByItsRealPath()
{
    // The configuration directory is reached through a symbolic link, and the user's
    // global file is named by its real path. It is still the user's global file: --global
    // names the file itself, and every message names the file that saving writes.
    const QString realDir = m_home->root() + u"/real-config"_s;
    // This directory lies outside those that init() empties, so the test clears it itself.
    QVERIFY(QDir(realDir).removeRecursively());
    QVERIFY(QDir().mkpath(realDir));
    QVERIFY(QDir(userDir()).removeRecursively());
    // The link takes the place of the configuration directory, which therefore had to be removed
    // first.
    QVERIFY(QFile::link(realDir, userDir()));
    // A failed check returns from the test at once. The guard puts a real directory back even
    // then, so that the tests that follow do not write through the link.
    const auto restore = qScopeGuard([this] {
        QFile::remove(userDir());
        QDir().mkpath(userDir());
    });
    const QString globals = realDir + u"/orvoglobals"_s;
    writeFile(globals, QByteArrayLiteral("[G]\nLocked[$i]=1\n"));
    const QString file = u"--file="_s + globals;

    // The refusal must read the same with and without --global, since both forms mean the same
    // file. The lock is set in that file itself and still holds against a plain set.
    for (const QStringList &extra : {QStringList(), QStringList{u"--global"_s}}) {
        const Result refused = run(QStringList{u"set"_s, file, u"--group=G"_s, u"--key=Locked"_s, u"--value=2"_s} + extra);
        QCOMPARE(refused.exitCode, 3);
        QCOMPARE(refused.err, u"orvoconfig: cannot write \"%1\": the entry \"Locked\" in [G] is locked\n"_s.arg(globals));
    }
    Result result = run({u"set"_s, file, u"--global"_s, u"--group=G"_s, u"--key=New"_s, u"--value=1"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[G]\nLocked[$i]=1\nNew=1\n"));

    // Without --file the tool opens the global file by the linked path; it shows where
    // the entries are saved.
    result = run({u"dump"_s});
    QCOMPARE(result.exitCode, 0);
    // The tool reached the file through the link, yet both places in the dump have to show the
    // real path.
    QCOMPARE(result.out, u"# %1\n\n[G]\n# locked by \"%1\"\nLocked=1\nNew=1\n"_s.arg(globals));
}

// The dump shows the merged configuration with a comment line above the entries that need one:
// "default" when the value does not come from the user, "locked by" with the file that holds the
// lock, "reads as" when expansion changes the value.
void OrvoConfigToolTest::dumpMarksLockedDefaultAndExpandedValues()
{
    writeFile(systemDir() + u"/apprc"_s,
              QByteArrayLiteral(
                  "Top=level\n\n[General]\nServer[$i]=https://intranet\nTheme=light\nCache[$e]=$HOME/.cache/app\n\n[Locked][$i]\nA=1\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nTheme=dark\nLines=a\\nb\n\n[General][Window]\nSize=800,600\n"));

    const Result result = run({u"dump"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    // A file load reads back: notes as comment lines, values as stored, locks of other
    // files as notes only.
    const QString system = systemDir() + u"/apprc"_s;
    // Ungrouped entries come first, then the groups in order, with sorted keys. Theme has no note
    // because the user's file overrides the system's value. Cache shows its stored form with the
    // expanded one in the note, and the entry A is locked through its group.
    const QString expected =
        u"# %1/apprc\n"
        "# default\n"
        "Top=level\n"
        "\n"
        "[General]\n"
        "# default; reads as \"%2/.cache/app\"\n"
        "Cache[$e]=$HOME/.cache/app\n"
        "Lines=a\\nb\n"
        "# locked by \"%3\"; default\n"
        "Server=https://intranet\n"
        "Theme=dark\n"
        "\n"
        "[General][Window]\n"
        "Size=800,600\n"
        "\n"
        "# group locked\n"
        "[Locked]\n"
        "# locked by \"%3\"; default\n"
        "A=1\n"_s.arg(userDir(), homeDir(), system);
    QCOMPARE(result.out, expected);

    // Restricted to one group and its subgroups.
    const Result general = run({u"dump"_s, u"--file=apprc"_s, u"--group=General"_s, u"--group=Window"_s});
    // The entries of the outer group [General] are left out, since the two --group options name
    // the subgroup.
    QCOMPARE(general.out, u"# %1/apprc\n\n[General][Window]\nSize=800,600\n"_s.arg(userDir()));
}

void OrvoConfigToolTest::dumpJson()
{
    // The [$i] before the first group locks the file. In the JSON it has to show at three levels:
    // the configuration is immutable, the group is locked and so are its entries.
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[$i]\n[General]\nServer=https://intranet\nCache[$e]=${HOME}/c\n"));

    const Result result = run({u"dump"_s, u"--file=apprc"_s, u"--json"_s});
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value(u"file"_s).toString(), userDir() + u"/apprc"_s);
    QCOMPARE(object.value(u"immutable"_s).toBool(), true);
    const QJsonArray groups = object.value(u"groups"_s).toArray();
    QCOMPARE(groups.size(), 1);
    const QJsonObject general = groups.at(0).toObject();
    QCOMPARE(general.value(u"group"_s).toArray(), QJsonArray{u"General"_s});
    QCOMPARE(general.value(u"locked"_s).toBool(), true);
    const QJsonArray entries = general.value(u"entries"_s).toArray();
    QCOMPARE(entries.size(), 2);
    // The JSON carries both forms of the value, the expanded one and the stored one, and expanded
    // says whether they come from an expansion. The origin is the system file because the user has
    // no file here.
    QCOMPARE(entries.at(0).toObject(),
             (QJsonObject{{u"key"_s, u"Cache"_s},
                          {u"value"_s, QString(homeDir() + u"/c"_s)},
                          {u"raw"_s, u"${HOME}/c"_s},
                          {u"locked"_s, true},
                          {u"default"_s, true},
                          {u"expanded"_s, true},
                          {u"origin"_s, QString(systemDir() + u"/apprc"_s)}}));
    QCOMPARE(entries.at(1).toObject(),
             (QJsonObject{{u"key"_s, u"Server"_s},
                          {u"value"_s, u"https://intranet"_s},
                          {u"raw"_s, u"https://intranet"_s},
                          {u"locked"_s, true},
                          {u"default"_s, true},
                          {u"expanded"_s, false},
                          {u"origin"_s, QString(systemDir() + u"/apprc"_s)}}));
}

void OrvoConfigToolTest::dumpEscapesAsTheFileDoes()
{
    // Keys and values that need escapes: dump shows each line as the saved file holds it.
    const Result result = run({u"set"_s, u"--file=escrc"_s, u"--group=G"_s, u"--key= a=b"_s, QString(u"--value=x"_s + QChar(0x7f) + u"\ty "_s)});
    QCOMPARE(result.exitCode, 0);
    // In the file the equals sign of the key is \x3d, followed by the letter b. Left plain, it
    // would end the key early. The first unescaped = is the one that separates key and value.
    const QByteArray line = QByteArrayLiteral("\\sa\\x3db=x\\x7f\\ty\\s");
    QCOMPARE(readFile(userDir() + u"/escrc"_s), QByteArrayLiteral("[G]\n") + line + '\n');
    const Result dump = run({u"dump"_s, u"--file=escrc"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, u"# %1/escrc\n\n[G]\n%2\n"_s.arg(userDir(), QString::fromLatin1(line)));
}

void OrvoConfigToolTest::missingKeyInJson()
{
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nOther=1\n"));
    const Result result = run({u"get"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=Missing"_s, u"--json"_s});
    QCOMPARE(result.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value(u"found"_s), QJsonValue(false));
    QCOMPARE(object.value(u"key"_s), QJsonValue(u"Missing"_s));
    // The object is still printed, so a script can parse it in either case, but it has no value
    // member at all, not an empty one.
    QVERIFY(!object.contains(u"value"_s));
}

void OrvoConfigToolTest::nullSeparatedOutput()
{
    // The \n in the file is a line feed inside the first element. Printed line by line, this list
    // of two would look like three elements.
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[G]\nList=a\\nb,c d\nOther=1\n"));
    Result result = run({u"get"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=List"_s, u"--type=list"_s, u"-z"_s});
    QCOMPARE(result.exitCode, 0);
    // Each element ends with a null character, the last one too, and the line feed inside the
    // first stays as it is.
    QCOMPARE(result.out, u"a\nb"_s + QChar(0) + u"c d"_s + QChar(0));
    result = run({u"keys"_s, u"--file=apprc"_s, u"--group=G"_s, u"--null"_s});
    QCOMPARE(result.out, u"List"_s + QChar(0) + u"Other"_s + QChar(0));
    result = run({u"groups"_s, u"--file=apprc"_s, u"--null"_s});
    QCOMPARE(result.out, u"G"_s + QChar(0));
}

void OrvoConfigToolTest::helpOfOneCommand()
{
    Result result = run({u"help"_s, u"set"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(u"Usage: orvoconfig set [options]\n"_s), qPrintable(result.out));
    for (const QString &option : {u"--lock"_s, u"--value"_s, u"--mode"_s, u"--quiet"_s}) {
        QVERIFY2(result.out.contains(option), qPrintable(option));
    }
    // Only the options of that command.
    QVERIFY(!result.out.contains(u"--merge"_s));
    QVERIFY(!result.out.contains(u"--json"_s));

    result = run({u"help"_s, u"load"_s});
    QVERIFY(result.out.contains(u"--merge"_s) && result.out.contains(u"standard input"_s));

    result = run({u"help"_s, u"fetch"_s});
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(u"unknown command \"fetch\""_s), qPrintable(result.err));

    // The overview names every command and says what happens to a date-time's offset.
    result = run({u"help"_s});
    QCOMPARE(result.exitCode, 0);
    // The two blanks in front and the one behind match the layout of the command table, so a
    // mention of the word in running text is not enough.
    for (const QString &command : {u"files"_s, u"lock"_s, u"unlock"_s, u"writable"_s, u"load"_s, u"help"_s}) {
        QVERIFY2(result.out.contains(u"  "_s + command + u' '), qPrintable(command));
    }
    QVERIFY(result.out.contains(u"converted to the local time"_s));
}

void OrvoConfigToolTest::standardInputIsNoFile_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("get") << QStringList{u"get"_s, u"--file=-"_s, u"--key=K"_s};
    QTest::newRow("set") << QStringList{u"set"_s, u"--file"_s, u"-"_s, u"--key=K"_s, u"--value=v"_s};
    // For load a bare "-" is a proper input argument. What is refused is the "-" given to --file.
    QTest::newRow("load") << QStringList{u"load"_s, u"--file=-"_s, u"-"_s};
}

void OrvoConfigToolTest::standardInputIsNoFile()
{
    QFETCH(QStringList, arguments);
    const auto before = snapshot(m_home->root());
    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    // The message also has to give the way out for a file that is really named "-".
    QVERIFY2(result.err.contains(u"not standard input"_s) && result.err.contains(u"--file ./-"_s), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::warningWhenNoFileExists()
{
    // A misspelt name reads like an empty configuration: the tool says so, the exit
    // code stays what it is.
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[G]\nK=v\n"));
    // The key comes from the global file, so the lookup succeeds although the name is misspelt.
    // The global file does not count as a file of the configuration, and the warning has to appear
    // all the same.
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("[G]\nGlobal=1\n"));
    Result result = run({u"get"_s, u"--file=aprc"_s, u"--group=G"_s, u"--key=Global"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains(u"warning: no file of the configuration \"aprc\" exists"_s), qPrintable(result.err));
    result = run({u"dump"_s, u"--file=aprc"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.err.contains(u"\"aprc\""_s), qPrintable(result.err));

    result = run({u"get"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=K"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    // A system copy alone is a file of the configuration too.
    writeFile(systemDir() + u"/systemrc"_s, QByteArrayLiteral("[G]\nK=v\n"));
    result = run({u"dump"_s, u"--file=systemrc"_s});
    QCOMPARE(result.err, QString());
}

// Four files set the same group, from lowest to highest priority: system global, user global,
// system apprc, user apprc. Each key is set from its own layer upwards, so that the expected list
// covers every one of them as a winner.
void OrvoConfigToolTest::originOfEachLayer()
{
    const QString systemGlobal = lowerSystemDir() + u"/orvoglobals"_s;
    const QString userGlobal = userDir() + u"/orvoglobals"_s;
    const QString system = systemDir() + u"/apprc"_s;
    const QString user = userDir() + u"/apprc"_s;
    writeFile(systemGlobal, QByteArrayLiteral("[G]\nA=system-global\nB=system-global\nC=system-global\nD=system-global\n"));
    writeFile(userGlobal, QByteArrayLiteral("[G]\nB=user-global\nC=user-global\nD=user-global\n"));
    writeFile(system, QByteArrayLiteral("[G]\nC=system\nD[$i]=system\n"));
    writeFile(user, QByteArrayLiteral("[G]\nD=user\nE=user\n"));

    // C shows that the application's system file beats the user's global file. D would come from
    // the user's file, but the lock in the system file stops it there.
    const QList<std::pair<QString, QString>> expected{
        {u"A"_s, systemGlobal},
        {u"B"_s, userGlobal},
        {u"C"_s, system},
        {u"D"_s, system},
        {u"E"_s, user},
    };
    for (const auto &[key, origin] : expected) {
        const QStringList where{u"--file=apprc"_s, u"--group=G"_s, u"--key="_s + key};
        Result result = run(QStringList{u"get"_s, u"--show-origin"_s} + where);
        QCOMPARE(result.exitCode, 0);
        // The origin stands before the value, separated by a tab.
        QVERIFY2(result.out.startsWith(origin + u'\t'), qPrintable(key + u": "_s + result.out));

        result = run(QStringList{u"get"_s, u"--json"_s} + where);
        const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
        QCOMPARE(object.value(u"origin"_s).toString(), origin);
        QCOMPARE(object.value(u"locked"_s).toBool(), key == u"D"_s);
        // Every value but the user's own (his file and his global file) comes from the
        // files below them.
        QCOMPARE(object.value(u"default"_s).toBool(), key != u"E"_s && key != u"B"_s);
    }
    // A --default has no file.
    Result result = run({u"get"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=Z"_s, u"--default=d"_s, u"--show-origin"_s});
    // A dash takes the place of the file, which keeps the two columns intact.
    QCOMPARE(result.out, u"-\td\n"_s);

    result = run({u"dump"_s, u"--file=apprc"_s, u"--show-origin"_s});
    QCOMPARE(result.exitCode, 0);
    // The note gives the origin only where the lock does not already name the file, as the next
    // check shows for D.
    QVERIFY2(result.out.contains(u"# default; from \"%1\"\nA=system-global\n"_s.arg(systemGlobal)), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"# locked by \"%1\"; default\nD=system\n"_s.arg(system)), qPrintable(result.out));
    QVERIFY2(result.out.contains(u"# from \"%1\"\nE=user\n"_s.arg(user)), qPrintable(result.out));
}

void OrvoConfigToolTest::filesListTheCascade()
{
    writeFile(lowerSystemDir() + u"/system.orvoglobals"_s, QByteArrayLiteral("[G]\nA=1\n"));
    writeFile(lowerSystemDir() + u"/apprc"_s, QByteArrayLiteral("[G]\nA=1\n"));
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[G]\nA=2\n"));
    Result result = run({u"files"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    // The files are listed from lowest to highest priority, the global ones first. The user's two
    // files appear even when they are missing, and the last one is marked as the target of writes.
    QCOMPARE(result.out,
             u"%1/system.orvoglobals\texists\n%2/orvoglobals\tmissing\n%1/apprc\texists\n%3/apprc\texists\n%2/apprc\tmissing, writes here\n"_s
                 .arg(lowerSystemDir(), userDir(), systemDir()));

    // A locked system copy keeps the user's file from being read.
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[$i]\n[G]\nA=2\n"));
    result = run({u"files"_s, u"--file=apprc"_s, u"--json"_s});
    const QJsonArray files = QJsonDocument::fromJson(result.out.toUtf8()).array();
    // The same five files in the same order: index 3 is the system copy with the lock, index 4 the
    // user's file.
    QCOMPARE(files.size(), 5);
    QCOMPARE(files.at(3).toObject(),
             (QJsonObject{{u"file"_s, QString(systemDir() + u"/apprc"_s)},
                          {u"exists"_s, true},
                          {u"locked"_s, true},
                          {u"read"_s, true},
                          {u"writes"_s, false}}));
    // The user's file is not read because of the lock below it, yet writes stays true. It says
    // where a write would go, not that it would be allowed.
    QCOMPARE(files.at(4).toObject(),
             (QJsonObject{{u"file"_s, QString(userDir() + u"/apprc"_s)},
                          {u"exists"_s, false},
                          {u"locked"_s, false},
                          {u"read"_s, false},
                          {u"writes"_s, true}}));
}

// Walks one key through its life: writable, locked by the administrator in the system file,
// refused to the user, and free again after unlocking. The user's own entry Host=mine stays in his
// file throughout, hidden while the lock is there.
void OrvoConfigToolTest::lockAndUnlockAKey()
{
    const QString system = systemDir() + u"/apprc"_s;
    writeFile(system, QByteArrayLiteral("[Proxy]\nHost=proxy.example\nPort=3128\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[Proxy]\nHost=mine\n"));
    const QStringList key{u"--group=Proxy"_s, u"--key=Host"_s};

    Result result = run(QStringList{u"writable"_s, u"--file=apprc"_s} + key);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"writable\n"_s);

    result = run(QStringList{u"lock"_s, u"--file"_s, system} + key);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\nPort=3128\n"));

    // Applications now see the administrator's value and cannot change it.
    result = run(QStringList{u"get"_s, u"--file=apprc"_s} + key);
    QCOMPARE(result.out, u"proxy.example\n"_s);
    const auto before = snapshot(m_home->root());
    result = run(QStringList{u"set"_s, u"--file=apprc"_s, u"--value=other"_s} + key);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(snapshot(m_home->root()), before);
    result = run(QStringList{u"writable"_s, u"--file=apprc"_s, u"--json"_s} + key);
    // A negative answer is code 1, not 3: the question was answered and no write was refused.
    QCOMPARE(result.exitCode, 1);
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8()).object();
    QCOMPARE(object.value(u"writable"_s), QJsonValue(false));
    QVERIFY(object.value(u"reason"_s).toString().contains(u"locked"_s));
    // The other key stays free.
    result = run({u"writable"_s, u"--file=apprc"_s, u"--group=Proxy"_s, u"--key=Port"_s});
    QCOMPARE(result.exitCode, 0);

    // Locking again changes nothing; unlocking frees the key.
    result = run(QStringList{u"lock"_s, u"--file"_s, system} + key);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{u"unlock"_s, u"--file"_s, system} + key);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy]\nHost=proxy.example\nPort=3128\n"));
    result = run(QStringList{u"get"_s, u"--file=apprc"_s} + key);
    // The value the user had before the lock is back without being written again.
    QCOMPARE(result.out, u"mine\n"_s);

    // A key the file has no value for cannot be locked there.
    result = run({u"lock"_s, u"--file"_s, system, u"--group=Proxy"_s, u"--key=User"_s});
    QCOMPARE(result.exitCode, 3);
    // The message points to the command that writes a value and locks it in one step.
    QVERIFY2(result.err.contains(u"set --lock"_s), qPrintable(result.err));
}

// Locking a group marks its header, not the entries in it, so it also stops keys that do not exist
// yet. The group [UI] in the same file must stay free.
void OrvoConfigToolTest::lockAndUnlockAGroup()
{
    const QString system = systemDir() + u"/apprc"_s;
    writeFile(system, QByteArrayLiteral("[Proxy]\nHost=proxy.example\n\n[UI]\nTheme=light\n"));
    Result result = run({u"lock"_s, u"--file"_s, system, u"--group=Proxy"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy][$i]\nHost=proxy.example\n\n[UI]\nTheme=light\n"));

    // No new key either: the whole group is the administrator's.
    result = run({u"set"_s, u"--file=apprc"_s, u"--group=Proxy"_s, u"--key=Port"_s, u"--value=1"_s});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(u"the group [Proxy] is locked"_s), qPrintable(result.err));
    result = run({u"writable"_s, u"--file=apprc"_s, u"--group=Proxy"_s});
    QCOMPARE(result.exitCode, 1);
    result = run({u"set"_s, u"--file=apprc"_s, u"--group=UI"_s, u"--key=Theme"_s, u"--value=dark"_s});
    QCOMPARE(result.exitCode, 0);

    result = run({u"unlock"_s, u"--file"_s, system, u"--group=Proxy"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy]\nHost=proxy.example\n\n[UI]\nTheme=light\n"));
    result = run({u"set"_s, u"--file=apprc"_s, u"--group=Proxy"_s, u"--key=Port"_s, u"--value=1"_s});
    QCOMPARE(result.exitCode, 0);
}

void OrvoConfigToolTest::setWithLock()
{
    // The README's recipe: lock the proxy for every user, in a file that does not exist yet.
    const QString system = systemDir() + u"/apprc"_s;
    // Passes when the file is removed and also when there was none.
    QVERIFY(QFile::remove(system) || !QFile::exists(system));
    Result result = run({u"set"_s, u"--file"_s, system, u"--group=Proxy"_s, u"--key=Host"_s, u"--value=proxy.example"_s, u"--lock"_s, u"--quiet"_s});
    QCOMPARE(result.exitCode, 0);
    // Creating a shared file normally gives a note about its mode; --quiet has to silence it.
    QCOMPARE(result.err, QString());
    result = run({u"set"_s, u"--file"_s, system, u"--group=Proxy"_s, u"--key=Port"_s, u"--type=int"_s, u"--value=3128"_s, u"--lock"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\nPort[$i]=3128\n"));
    // Written again with a new value, the entry stays locked.
    result = run({u"set"_s, u"--file"_s, system, u"--group=Proxy"_s, u"--key=Port"_s, u"--value=8080"_s, u"--lock"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(system), QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\nPort[$i]=8080\n"));
    result = run({u"writable"_s, u"--file=apprc"_s, u"--group=Proxy"_s, u"--key=Host"_s});
    QCOMPARE(result.exitCode, 1);
}

void OrvoConfigToolTest::lockNeedsAnAbsoluteFile()
{
    const auto before = snapshot(m_home->root());
    // The cases are a relative name, no file at all, set --lock with a relative name, and an
    // absolute file with neither key nor group. Each one lacks something, so the messages share
    // the words "needs --".
    for (const QStringList &arguments : {QStringList{u"lock"_s, u"--file=apprc"_s, u"--group=G"_s},
                                         QStringList{u"unlock"_s, u"--group=G"_s, u"--key=K"_s},
                                         QStringList{u"set"_s, u"--file=apprc"_s, u"--key=K"_s, u"--value=v"_s, u"--lock"_s},
                                         QStringList{u"lock"_s, u"--file=/etc/x"_s}}) {
        const Result result = run(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(u"needs --"_s), qPrintable(result.err));
    }
    QCOMPARE(snapshot(m_home->root()), before);
}

// A dump loaded into an empty place has to give the same configuration again. The first half does
// this for the user's layer on top of the system files, the second for a single system file copied
// elsewhere.
void OrvoConfigToolTest::dumpLoadRoundTrip()
{
    writeFile(systemDir() + u"/apprc"_s,
              QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\nPort=3128\n\n[Paths]\nCache[$e]=$HOME/cache\n\n[Desktop]\nName=Editor\n"));
    writeFile(userDir() + u"/apprc"_s,
              QByteArrayLiteral(
                  "[Proxy]\nPort[$d]\n\n[Desktop]\nName[de]=Bearbeiter\nComment=mine\n\n[Paths]\nData[$e]=$HOME/data\n\n[Nested][Inner]\nK=a\\sb\n"));

    // The locale is given for dumping and loading alike, as the entry Name[de] belongs to it.
    const QStringList dumpArguments{u"dump"_s, u"--file=apprc"_s, u"--locale=de"_s};
    const Result first = run(dumpArguments);
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.out.contains(u"Port[$d]\n"_s), qPrintable(first.out));
    QVERIFY2(first.out.contains(u"Name[de]=Bearbeiter\n"_s), qPrintable(first.out));
    QVERIFY2(first.out.contains(u"Data[$e]=$HOME/data\n"_s), qPrintable(first.out));

    // Another machine with the same system files and no user file.
    QVERIFY(QFile::remove(userDir() + u"/apprc"_s));
    // The dump also holds the values of the system files, including the locked Host. They equal
    // what is already in effect, so they are neither refused nor copied into the user's file.
    const Result load = runWithInput({u"load"_s, u"--file=apprc"_s, u"--locale=de"_s}, first.out.toUtf8());
    QCOMPARE(load.err, QString());
    QCOMPARE(load.exitCode, 0);
    const Result second = run(dumpArguments);
    QCOMPARE(second.out, first.out);
    // The same content, as the library lays it out.
    QCOMPARE(readFile(userDir() + u"/apprc"_s),
             QByteArrayLiteral(
                 "[Desktop]\nComment=mine\nName[de]=Bearbeiter\n\n[Nested][Inner]\nK=a b\n\n[Paths]\nData[$e]=$HOME/data\n\n[Proxy]\nPort[$d]\n"));

    // The dump of a system file given by its path, without the global files, loads into
    // a file of its own with the locks that file itself sets.
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("[Proxy]\nUser=global\n"));
    const Result system = run({u"dump"_s, u"--file"_s, systemDir() + u"/apprc"_s, u"--no-globals"_s});
    QVERIFY2(!system.out.contains(u"User=global"_s), qPrintable(system.out));
    const QString copy = m_home->root() + u"/copy/apprc"_s;
    const QString dumpFile = m_home->root() + u"/system.dump"_s;
    writeFile(dumpFile, system.out.toUtf8());
    // The input is named as an argument here, instead of coming through standard input. Neither
    // the copy nor its directory exists yet.
    Result result = run({u"load"_s, u"--file"_s, copy, dumpFile, u"--quiet"_s});
    QCOMPARE(result.exitCode, 0);
    // The lock of the dumped file is a note: locks are loaded from "[$i]" options only.
    QCOMPARE(readFile(copy),
             QByteArrayLiteral("[Desktop]\nName=Editor\n\n[Paths]\nCache[$e]=$HOME/cache\n\n[Proxy]\nHost=proxy.example\nPort=3128\n"));
    writeFile(dumpFile, QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\n\n[Locked][$i]\nA=1\n"));
    result = run({u"load"_s, u"--file"_s, copy, dumpFile, u"--merge"_s, u"--quiet"_s});
    QCOMPARE(result.exitCode, 0);
    // The neighbouring header is part of the text searched for, which shows that the locked group
    // was added and the groups already in the file were kept.
    QVERIFY2(readFile(copy).contains("[Locked][$i]\nA=1\n\n[Paths]"), readFile(copy).constData());
    QVERIFY2(readFile(copy).contains("Host[$i]=proxy.example\n"), readFile(copy).constData());
}

void OrvoConfigToolTest::loadReplaceAndMerge()
{
    const QString user = userDir() + u"/apprc"_s;
    writeFile(user, QByteArrayLiteral("[A]\nKeep=1\nOld=1\n\n[B]\nOther=1\n"));
    Result result = runWithInput({u"load"_s, u"--file=apprc"_s, u"--merge"_s}, QByteArrayLiteral("[A]\nNew=2\nOld=2\n"));
    QCOMPARE(result.exitCode, 0);
    // Merging adds New, overwrites Old and leaves Keep, which the input does not mention.
    QCOMPARE(readFile(user), QByteArrayLiteral("[A]\nKeep=1\nNew=2\nOld=2\n\n[B]\nOther=1\n"));

    // Without --merge the groups of the input become what it says; other groups stay.
    result = runWithInput({u"load"_s, u"--file=apprc"_s, u"-"_s}, QByteArrayLiteral("# a comment\n[A]\nNew=3\n"));
    QCOMPARE(result.exitCode, 0);
    // Keep and Old are gone because the input has the group [A] without them. [B] is not in the
    // input and is left alone.
    QCOMPARE(readFile(user), QByteArrayLiteral("[A]\nNew=3\n\n[B]\nOther=1\n"));
}

void OrvoConfigToolTest::malformedLoadChangesNothing_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");
    // The good line before the bad one matters: it would change Good from 0 to 1 if entries were
    // applied while the input is still being read.
    QTest::newRow("missing =") << QByteArrayLiteral("[A]\nGood=1\nBad\n") << u"Invalid entry (missing '=')"_s;
    QTest::newRow("open header") << QByteArrayLiteral("[A\nK=v\n") << u"Invalid group header."_s;
    QTest::newRow("bad escape") << QByteArrayLiteral("[A]\nK=a\\qb\n") << u"Invalid escape sequence"_s;
    // The syntax is valid here, but a lock on the whole file is not something that load accepts.
    QTest::newRow("file lock") << QByteArrayLiteral("[$i]\n[A]\nK=v\n") << u"locks the whole file"_s;
}

void OrvoConfigToolTest::malformedLoadChangesNothing()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[A]\nGood=0\n"));
    const auto before = snapshot(m_home->root());
    const Result result = runWithInput({u"load"_s, u"--file=apprc"_s}, input);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message) && result.err.contains(u"standard input"_s), qPrintable(result.err));
    QVERIFY2(result.err.contains(u"nothing was changed"_s), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
}

// Uses start() and finish() directly, because run() would not return before the loader had ended,
// leaving no time for the second program.
void OrvoConfigToolTest::loadKeepsAConcurrentWriter()
{
    const QString user = userDir() + u"/apprc"_s;
    writeFile(user, QByteArrayLiteral("[A]\nK=0\n"));
    // The load waits for its input while another program saves the file.
    QProcess loader;
    const QStringList arguments{u"load"_s, u"--file=apprc"_s};
    start(loader, arguments, {});
    QVERIFY(loader.waitForStarted());
    const Result writer = run({u"set"_s, u"--file=apprc"_s, u"--group=Other"_s, u"--key=W"_s, u"--value=written meanwhile"_s});
    QCOMPARE(writer.exitCode, 0);
    loader.write(QByteArrayLiteral("[A]\nK=1\nL=2\n"));
    loader.closeWriteChannel();
    const Result load = finish(loader, arguments);
    QCOMPARE(load.exitCode, 0);
    // The load replaces only [A]. Had it saved the state of the file from before its input
    // arrived, [Other] would be missing here.
    QCOMPARE(readFile(user), QByteArrayLiteral("[A]\nK=1\nL=2\n\n[Other]\nW=written meanwhile\n"));
}

// A load is done entirely or not at all: the entry Port=2 could be written, but the locked Host in
// the same input keeps it out too.
void OrvoConfigToolTest::loadRefusedByALock()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[Proxy]\nHost[$i]=proxy.example\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[Proxy]\nPort=1\n"));
    const auto before = snapshot(m_home->root());
    Result result = runWithInput({u"load"_s, u"--file=apprc"_s}, QByteArrayLiteral("[Proxy]\nPort=2\nHost=elsewhere\n"));
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(u"the entry \"Host\" in [Proxy] is locked"_s), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
    // The locked value itself may be in the input, as a dump has it.
    result = runWithInput({u"load"_s, u"--file=apprc"_s}, QByteArrayLiteral("[Proxy]\nPort=2\nHost=proxy.example\n"));
    QCOMPARE(result.exitCode, 0);
    // The locked Host was accepted because it matches, and it is not written into the user's file.
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Proxy]\nPort=2\n"));
}

void OrvoConfigToolTest::droppedCommentsAreReported()
{
    const QString user = userDir() + u"/apprc"_s;
    writeFile(user, QByteArrayLiteral("# first\n[G]\n  # second, indented\nK=1\n"));
    Result result = run({u"set"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=K"_s, u"--value=2"_s});
    QCOMPARE(result.exitCode, 0);
    // The indented comment counts as well, hence two lines.
    QCOMPARE(result.err, u"orvoconfig: note: saving \"%1\" dropped 2 comment lines (the file is rewritten without its comments)\n"_s.arg(user));
    QCOMPARE(readFile(user), QByteArrayLiteral("[G]\nK=2\n"));

    writeFile(user, QByteArrayLiteral("# first\n[G]\nK=1\n"));
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=K"_s, u"--quiet"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    // No write, no note.
    writeFile(user, QByteArrayLiteral("# first\n[G]\nK=1\n"));
    result = run({u"set"_s, u"--file=apprc"_s, u"--group=G"_s, u"--key=K"_s, u"--value=1"_s});
    QCOMPARE(result.err, QString());
}

// A file created in a system directory has to be readable for the other users, or their
// applications could not use it. The tool therefore gives it mode 0644 and says so, unless --mode
// asks for something else.
void OrvoConfigToolTest::newSharedFileIsReadableByEveryone()
{
    const QString shared = systemDir() + u"/newrc"_s;
    Result result = run({u"set"_s, u"--file"_s, shared, u"--group=G"_s, u"--key=K"_s, u"--value=v"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(fileMode(shared), 0644);
    QVERIFY2(result.err.contains(u"created \"%1\" with mode 0644"_s.arg(shared)), qPrintable(result.err));

    const QString chosen = systemDir() + u"/privaterc"_s;
    result = run({u"set"_s, u"--file"_s, chosen, u"--group=G"_s, u"--key=K"_s, u"--value=v"_s, u"--mode=0640"_s, u"--quiet"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(fileMode(chosen), 0640);

    // The user's own files keep the library's private mode, without a word.
    result = run({u"set"_s, u"--file=ownrc"_s, u"--group=G"_s, u"--key=K"_s, u"--value=v"_s});
    QCOMPARE(result.err, QString());
    QCOMPARE(fileMode(userDir() + u"/ownrc"_s), 0600);
    // An existing file keeps its mode.
    QVERIFY(QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    result = run({u"set"_s, u"--file"_s, shared, u"--group=G"_s, u"--key=K"_s, u"--value=w"_s});
    QCOMPARE(result.err, QString());
    // The mode 0600 set just above has to survive the save. The rule for shared files applies only
    // when the file is created.
    QCOMPARE(fileMode(shared), 0600);
}

void OrvoConfigToolTest::manPageNamesEveryCommandAndOption()
{
    // What --help offers, the manual page describes: the words the help lists as
    // commands and options.
    const Result help = run({u"--help"_s});
    QCOMPARE(help.exitCode, 0);
    // The source of a manual page writes hyphens as "\-", so they are turned back before the
    // option names are searched for.
    const QString manual = QString::fromUtf8(readFile(u"" ORVOCONFIG_MANPAGE ""_s)).replace(u"\\-"_s, u"-"_s);
    QVERIFY(!manual.isEmpty());
    QStringList words;
    const QStringList lines = help.out.split(u'\n');
    bool inCommands = false;
    for (const QString &line : lines) {
        if (line == u"Commands:"_s) {
            inCommands = true;
            continue;
        }
        // The list of commands ends at the first line that is not indented by two blanks.
        if (inCommands && !line.startsWith(u"  "_s)) {
            inCommands = false;
        }
        if (inCommands) {
            words << line.trimmed().section(u' ', 0, 0);
        }
    }
    // If the layout of the help changes, the loop above may find nothing and the rest would pass
    // without checking a command. This lower bound makes that a failure.
    QVERIFY(words.size() >= 13);
    const QRegularExpression option(u"--[a-z][a-z-]*"_s);
    for (auto it = option.globalMatch(help.out); it.hasNext();) {
        words << it.next().captured();
    }
    words.removeDuplicates();
    for (const QString &word : std::as_const(words)) {
        // An option must not be part of a longer one, so "--lock" is not satisfied by
        // "--lock-all". A command has to stand alone on a line that begins with the bold macro .B.
        const QString pattern = word.startsWith(u'-') ? u"(^|[^-a-z])%1($|[^-a-z])"_s : u"\\.B %1\\n"_s;
        QVERIFY2(manual.contains(QRegularExpression(pattern.arg(QRegularExpression::escape(word)))), qPrintable(word));
    }
}

void OrvoConfigToolTest::bashCompletionOffersCommandsAndOptions()
{
    if (QStandardPaths::findExecutable(u"bash"_s).isEmpty()) {
        QSKIP("bash is not installed");
    }
    // The completion asks the program itself, found through PATH as after an install.
    const QString script = u"source \"" ORVOCONFIG_BASH_COMPLETION
                           "\" || exit 9\n"
                           "complete -p orvoconfig >/dev/null || exit 8\n"
                           "COMP_WORDS=(orvoconfig \"\"); COMP_CWORD=1; _orvoconfig; echo \"${COMPREPLY[*]}\"\n"
                           "COMP_WORDS=(orvoconfig lo); COMP_CWORD=1; _orvoconfig; echo \"${COMPREPLY[*]}\"\n"
                           "COMP_WORDS=(orvoconfig --file x load --); COMP_CWORD=4; _orvoconfig; echo \"${COMPREPLY[*]}\"\n"
                           "COMP_WORDS=(orvoconfig get --type d); COMP_CWORD=3; _orvoconfig; echo \"${COMPREPLY[*]}\"\n"_s;
    QProcess bash;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Put in front, so that the program just built is found before an installed one.
    env.insert(u"PATH"_s, QFileInfo(u"" ORVOCONFIG_TOOL ""_s).absolutePath() + u':' + env.value(u"PATH"_s));
    bash.setProcessEnvironment(env);
    bash.start(u"bash"_s, {u"--norc"_s, u"-c"_s, script});
    QVERIFY(bash.waitForFinished(30000));
    QCOMPARE(bash.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n');
    // The four cases in order: an empty word offers all the commands, "lo" only those that begin
    // with it, "--" the options that fit load even though the command comes after an option, and
    // "d" the types that begin with it. A missing line reads as an empty text and fails the
    // comparison.
    QCOMPARE(lines.value(0), u"get set delete revert groups keys dump files lock unlock writable load watch help"_s);
    QCOMPARE(lines.value(1), u"lock load"_s);
    QCOMPARE(lines.value(2), u"--file --group --locale --merge --mode --quiet"_s);
    QCOMPARE(lines.value(3), u"double datetime"_s);
}

// Creates a QCoreApplication and no graphical one, so the tests run without a display.
QTEST_GUILESS_MAIN(OrvoConfigToolTest)

#include "orvoconfigtooltest.moc"
