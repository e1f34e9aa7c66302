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
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <grp.h>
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

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Every file below dir, with its content, to show that nothing at all changed.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    const QDir root(dir);
    const QFileInfoList entries = root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            const auto nested = snapshot(info.filePath());
            for (auto it = nested.cbegin(); it != nested.cend(); ++it) {
                files.insert(info.fileName() + QLatin1Char('/') + it.key(), it.value());
            }
            files.insert(info.fileName() + QLatin1Char('/'), QByteArray());
        } else {
            QFile file(info.filePath());
            files.insert(info.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>"));
        }
    }
    return files;
}

} // namespace

class OrvoConfigToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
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

private:
    Result run(const QStringList &arguments, const std::function<void()> &childSetup = {});
    static void writeFile(const QString &path, const QByteArray &content);

    QString userDir() const
    {
        return m_home->root() + u"/home/.config"_s;
    }
    // Higher priority than lowerSystemDir().
    QString systemDir() const
    {
        return m_home->root() + u"/etc/xdg"_s;
    }
    QString lowerSystemDir() const
    {
        return m_home->root() + u"/usr/etc/xdg"_s;
    }
    QString homeDir() const
    {
        return m_home->root() + u"/home"_s;
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigToolTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(QFileInfo(u"" ORVOCONFIG_TOOL ""_s).isExecutable());
}

void OrvoConfigToolTest::init()
{
    for (const QString &dir : {userDir(), systemDir(), lowerSystemDir()}) {
        QVERIFY(QDir(dir).removeRecursively());
        QVERIFY(QDir().mkpath(dir));
    }
}

Result OrvoConfigToolTest::run(const QStringList &arguments, const std::function<void()> &childSetup)
{
    // The tool is not in test mode: it finds its files through the plain XDG variables.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, homeDir());
    env.insert(u"XDG_CONFIG_HOME"_s, userDir());
    env.insert(u"XDG_CONFIG_DIRS"_s, systemDir() + QLatin1Char(':') + lowerSystemDir());
    env.insert(u"ORVO_SKIP_ORVORC"_s, u"1"_s);
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    env.remove(u"LANGUAGE"_s);

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_home->root());
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
    process.start(u"" ORVOCONFIG_TOOL ""_s, arguments);
    Result result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << "orvoconfig did not finish:" << arguments << process.errorString();
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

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
        QVERIFY2(result.out.contains(QRegularExpression(u"(^|\\W)%1\\b"_s.arg(QRegularExpression::escape(word)))), qPrintable(word));
    }
}

void OrvoConfigToolTest::versionIsTheLibraryVersion()
{
    const Result result = run({u"--version"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"orvoconfig " OFW6CONFIG_VERSION_STRING "\n"_s);
}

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
    row("list without value", {u"set"_s, file, key, u"--type=list"_s}, u"set needs --value"_s);
    row("unknown type", {u"set"_s, file, key, u"--type=colour"_s, u"--value=red"_s}, u"unknown type \"colour\""_s);
    row("int", {u"set"_s, file, key, u"--type=int"_s, u"--value=12abc"_s}, u"\"12abc\" is not a valid int"_s);
    row("int out of range",
        {u"set"_s, file, key, u"--type=int"_s, u"--value=99999999999999999999"_s},
        u"\"99999999999999999999\" is not a valid int"_s);
    row("bool", {u"set"_s, file, key, u"--type=bool"_s, u"--value=maybe"_s}, u"\"maybe\" is not a valid bool"_s);
    row("double", {u"set"_s, file, key, u"--type=double"_s, u"--value=1,5"_s}, u"\"1,5\" is not a valid double"_s);
    row("double infinite", {u"set"_s, file, key, u"--type=double"_s, u"--value=inf"_s}, u"\"inf\" is not a valid double"_s);
    row("point with three numbers", {u"set"_s, file, key, u"--type=point"_s, u"--value=1,2,3"_s}, u"\"1,2,3\" is not a valid point"_s);
    row("negative size", {u"set"_s, file, key, u"--type=size"_s, u"--value=-1,5"_s}, u"\"-1,5\" is not a valid size"_s);
    row("empty rect", {u"set"_s, file, key, u"--type=rect"_s, u"--value=0,0,0,10"_s}, u"\"0,0,0,10\" is not a valid rect"_s);
    row("datetime", {u"set"_s, file, key, u"--type=datetime"_s, u"--value=yesterday"_s}, u"\"yesterday\" is not a valid datetime"_s);
    row("default of the wrong type", {u"get"_s, file, key, u"--type=int"_s, u"--default=seven"_s}, u"--default: \"seven\" is not a valid int"_s);
    row("value twice", {u"set"_s, file, key, u"--value=a"_s, u"--value=b"_s}, u"--value given more than once"_s);
    row("key twice", {u"get"_s, file, key, u"--key=L"_s}, u"--key given more than once"_s);
    row("empty group", {u"get"_s, file, key, u"--group="_s}, u"--group needs a group name"_s);
    row("empty file", {u"get"_s, u"--file="_s, key}, u"--file needs a file name"_s);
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
    writeFile(path, QByteArrayLiteral("# kept\nK=old\n"));
    const auto before = snapshot(m_home->root());

    const Result result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QVERIFY(result.out.isEmpty());
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::typedValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("storedLine");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QJsonValue>("json");

    const QString home = homeDir();
    QTest::newRow("string") << u"string"_s << QStringList{u" two  words "_s} << QByteArrayLiteral("Key=\\stwo  words\\s") << u" two  words \n"_s
                            << QJsonValue(u" two  words "_s);
    QTest::newRow("string with a dollar") << u"string"_s << QStringList{u"$HOME"_s} << QByteArrayLiteral("Key=$HOME") << u"$HOME\n"_s
                                          << QJsonValue(u"$HOME"_s);
    QTest::newRow("bool yes") << u"bool"_s << QStringList{u"Yes"_s} << QByteArrayLiteral("Key=true") << u"true\n"_s << QJsonValue(true);
    QTest::newRow("bool off") << u"bool"_s << QStringList{u"off"_s} << QByteArrayLiteral("Key=false") << u"false\n"_s << QJsonValue(false);
    QTest::newRow("negative int") << u"int"_s << QStringList{u"-42"_s} << QByteArrayLiteral("Key=-42") << u"-42\n"_s << QJsonValue(-42);
    QTest::newRow("64-bit int") << u"int"_s << QStringList{u"9007199254740993"_s} << QByteArrayLiteral("Key=9007199254740993")
                                << u"9007199254740993\n"_s << QJsonValue(qint64(9007199254740993LL));
    QTest::newRow("double") << u"double"_s << QStringList{u"0.1"_s} << QByteArrayLiteral("Key=0.1") << u"0.1\n"_s << QJsonValue(0.1);
    QTest::newRow("path under home") << u"path"_s << QStringList{home + u"/docs/$x"_s} << QByteArrayLiteral("Key[$e]=$HOME/docs/$$x")
                                     << home + u"/docs/$x\n"_s << QJsonValue(home + u"/docs/$x"_s);
    QTest::newRow("path elsewhere") << u"path"_s << QStringList{u"/opt/app"_s} << QByteArrayLiteral("Key[$e]=/opt/app") << u"/opt/app\n"_s
                                    << QJsonValue(u"/opt/app"_s);
    QTest::newRow("list") << u"list"_s << QStringList{u"a,b"_s, u"c"_s, QString()} << QByteArrayLiteral("Key=a\\\\,b,c,") << u"a,b\nc\n\n"_s
                          << QJsonValue(QJsonArray{u"a,b"_s, u"c"_s, QString()});
    QTest::newRow("list of one empty element") << u"list"_s << QStringList{QString()} << QByteArrayLiteral("Key=\\\\0") << u"\n"_s
                                               << QJsonValue(QJsonArray{QString()});
    QTest::newRow("xdglist") << u"xdglist"_s << QStringList{u"a;b"_s, u"c"_s} << QByteArrayLiteral("Key=a\\\\;b;c;") << u"a;b\nc\n"_s
                             << QJsonValue(QJsonArray{u"a;b"_s, u"c"_s});
    QTest::newRow("point") << u"point"_s << QStringList{u"-3, 4"_s} << QByteArrayLiteral("Key=-3,4") << u"-3,4\n"_s
                           << QJsonValue(QJsonObject{{u"x"_s, -3}, {u"y"_s, 4}});
    QTest::newRow("size") << u"size"_s << QStringList{u"800,600"_s} << QByteArrayLiteral("Key=800,600") << u"800,600\n"_s
                          << QJsonValue(QJsonObject{{u"width"_s, 800}, {u"height"_s, 600}});
    QTest::newRow("rect") << u"rect"_s << QStringList{u"10,20,300,200"_s} << QByteArrayLiteral("Key=10,20,300,200") << u"10,20,300,200\n"_s
                          << QJsonValue(QJsonObject{{u"x"_s, 10}, {u"y"_s, 20}, {u"width"_s, 300}, {u"height"_s, 200}});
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

    const QStringList where{u"--file=typesrc"_s, u"--group=Types"_s, u"--key=Key"_s, u"--type"_s, type};
    QStringList setArguments = QStringList{u"set"_s} + where;
    for (const QString &value : std::as_const(values)) {
        // Separate arguments, so that values starting with "-" are covered too.
        setArguments << u"--value"_s << value;
    }
    const Result set = run(setArguments);
    QCOMPARE(set.err, QString());
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/typesrc"_s), QByteArray("[Types]\n" + storedLine + '\n'));

    const Result get = run(QStringList{u"get"_s} + where);
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, printed);

    const Result getJson = run(QStringList{u"get"_s, u"--json"_s} + where);
    QCOMPARE(getJson.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(getJson.out.toUtf8()).object();
    QCOMPARE(object.value(u"value"_s), json);
    QCOMPARE(object.value(u"found"_s), QJsonValue(true));
    QCOMPARE(object.value(u"type"_s), QJsonValue(type));
    QCOMPARE(object.value(u"key"_s), QJsonValue(u"Key"_s));
    QCOMPARE(object.value(u"group"_s), QJsonValue(QJsonArray{u"Types"_s}));
    QCOMPARE(object.value(u"file"_s), QJsonValue(userDir() + u"/typesrc"_s));
}

void OrvoConfigToolTest::missingKey_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");

    QTest::newRow("no default") << QStringList{} << 1 << QString();
    QTest::newRow("deleted in the user's file") << QStringList{u"--key=Gone"_s} << 1 << QString();
    QTest::newRow("string default") << QStringList{u"--default=fallback"_s} << 0 << u"fallback\n"_s;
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
    if (!arguments.contains(u"--key=Gone"_s)) {
        base << u"--key=Missing"_s;
    }
    const Result result = run(base + arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, printed);

    if (exitCode == 0) {
        const Result json = run(base + arguments + QStringList{u"--json"_s});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value(u"found"_s), QJsonValue(false));
    }
}

void OrvoConfigToolTest::storedValueOfAnotherType()
{
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("Count=many\nOrigin=1,2,3\nFlag=maybe\n"));

    Result result = run({u"get"_s, u"--file=apprc"_s, u"--key=Count"_s, u"--type=int"_s});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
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
    QCOMPARE(result.out, u"A\nB\nC\nD\n"_s);

    result = run({u"groups"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, u"General\nLower\nTree\n"_s);

    result = run({u"groups"_s, u"--file=apprc"_s, u"--json"_s});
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
    QVERIFY(!QFile::exists(userDir() + u"/apprc"_s));

    // Applications opening "apprc" see the new system-wide value.
    result = run({u"get"_s, u"--file=apprc"_s, u"--group=General"_s, u"--key=B"_s});
    QCOMPARE(result.out, u"admin\n"_s);
}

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

void OrvoConfigToolTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("systemFile");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    const QByteArray lockedEntry = QByteArrayLiteral("[General]\nServer[$i]=https://intranet\nTheme=light\n");
    const QStringList server{u"--group=General"_s, u"--key=Server"_s};
    QTest::newRow("set locked entry") << lockedEntry << QStringList{u"set"_s, u"--value=https://elsewhere"_s} + server
                                      << u"the entry \"Server\" in [General] is locked"_s;
    QTest::newRow("set locked entry, same value") << lockedEntry << QStringList{u"set"_s, u"--value=https://intranet"_s} + server
                                                  << u"the entry \"Server\" in [General] is locked"_s;
    QTest::newRow("set locked entry localized") << lockedEntry << QStringList{u"set"_s, u"--localized"_s, u"--locale=de"_s, u"--value=x"_s} + server
                                                << u"is locked"_s;
    QTest::newRow("set locked entry globally") << lockedEntry << QStringList{u"set"_s, u"--global"_s, u"--value=x"_s} + server << u"is locked"_s;
    QTest::newRow("delete locked entry") << lockedEntry << QStringList{u"delete"_s} + server << u"is locked"_s;
    QTest::newRow("revert locked entry") << lockedEntry << QStringList{u"revert"_s} + server << u"is locked"_s;
    QTest::newRow("delete group with a locked entry") << lockedEntry << QStringList{u"delete"_s, u"--group=General"_s}
                                                      << u"the entry \"Server\" in [General] is locked, so the group [General] cannot be deleted"_s;

    const QByteArray lockedGroup = QByteArrayLiteral("[Locked][$i]\nA=1\n\n[Locked][Open]\nB=2\n");
    QTest::newRow("new key in locked group") << lockedGroup << QStringList{u"set"_s, u"--group=Locked"_s, u"--key=New"_s, u"--value=x"_s}
                                             << u"the group [Locked] is locked"_s;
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
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("# the user's own\n[General]\nMine=1\nServer=ignored\n"));
    writeFile(userDir() + u"/orvoglobals"_s, QByteArrayLiteral("# global\n[Other]\nG=1\n"));
    const auto before = snapshot(m_home->root());

    const Result result = run(QStringList{u"--file=apprc"_s} + arguments);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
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
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        asOtherUser = [] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
                ::_exit(125);
            }
        };
        const Result probe = run({u"--version"_s}, asOtherUser);
        if (probe.exitCode != 0) {
            QSKIP("cannot run the tool as user nobody here");
        }
    } else {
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

void OrvoConfigToolTest::localizedValues()
{
    writeFile(systemDir() + u"/apprc"_s, QByteArrayLiteral("[Desktop]\nName=Editor\nName[fr]=Éditeur\n"));
    const QStringList where{u"--file=apprc"_s, u"--group=Desktop"_s, u"--key=Name"_s};

    Result result = run(QStringList{u"set"_s, u"--localized"_s, u"--locale=de"_s, u"--value=Bearbeiter"_s} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Desktop]\nName[de]=Bearbeiter\n"));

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
    if (result.exitCode == 0) {
        QVERIFY(readFile(userDir() + u"/apprc"_s).contains("Name[de_AT]=new\n"));
    } else {
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(u"de_AT"_s), qPrintable(result.err));
        QCOMPARE(readFile(userDir() + u"/apprc"_s), content);
    }
}

void OrvoConfigToolTest::nestedGroups()
{
    const QStringList where{u"--file=apprc"_s, u"--group=Window"_s, u"--group=Main"_s};
    Result result = run(QStringList{u"set"_s, u"--key=Size"_s, u"--type=size"_s, u"--value=800,600"_s} + where);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{u"set"_s, u"--key=Title"_s, u"--value=Main window"_s} + QStringList{u"--file=apprc"_s, u"--group=Window"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArrayLiteral("[Window]\nTitle=Main window\n\n[Window][Main]\nSize=800,600\n"));

    result = run({u"groups"_s, u"--file=apprc"_s});
    QCOMPARE(result.out, u"Window\n"_s);
    result = run({u"groups"_s, u"--file=apprc"_s, u"--group=Window"_s});
    QCOMPARE(result.out, u"Main\n"_s);
    result = run(QStringList{u"keys"_s} + where);
    QCOMPARE(result.out, u"Size\n"_s);
    // The nesting is not a group named after both.
    result = run({u"get"_s, u"--file=apprc"_s, u"--group=Main"_s, u"--key=Size"_s});
    QCOMPARE(result.exitCode, 1);
    result = run(QStringList{u"get"_s, u"--key=Size"_s, u"--type=size"_s} + where);
    QCOMPARE(result.out, u"800,600\n"_s);
}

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
    result = run({u"delete"_s, u"--file=otherrc"_s, u"--key=Never"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);
}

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
    writeFile(userDir() + u"/apprc"_s, header + "\nkey=value\n");

    Result result = run({u"dump"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.endsWith(QString::fromLatin1("\n" + header + "\nkey=value\n")));

    // A lock at the bottom keeps the whole group from being deleted ...
    writeFile(systemDir() + u"/apprc"_s, header + "\nlocked[$i]=system\n");
    const auto before = snapshot(m_home->root());
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=a"_s});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(u"the entry \"locked\""_s), qPrintable(result.err.left(200)));
    QCOMPARE(snapshot(m_home->root()), before);

    // ... without it the group goes, down to the last level.
    QVERIFY(QFile::remove(systemDir() + u"/apprc"_s));
    result = run({u"delete"_s, u"--file=apprc"_s, u"--group=a"_s});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + u"/apprc"_s), QByteArray());
}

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
    QVERIFY(!QFile::exists(userDir() + u"/apprc"_s));
    result = run({u"get"_s, u"--file=otherrc"_s, u"--group=Locale"_s, u"--key=Country"_s});
    QCOMPARE(result.out, u"at\n"_s);

    // Without --file the tool works on the global file itself, with or without --global.
    result = run({u"set"_s, u"--group=Locale"_s, u"--key=Language"_s, u"--value=de"_s});
    QCOMPARE(result.exitCode, 0);
    result = run({u"set"_s, u"--global"_s, u"--group=Locale"_s, u"--key=Region"_s, u"--value=eu"_s});
    QCOMPARE(result.exitCode, 0);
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
    QVERIFY(QDir(realDir).removeRecursively());
    QVERIFY(QDir().mkpath(realDir));
    QVERIFY(QDir(userDir()).removeRecursively());
    QVERIFY(QFile::link(realDir, userDir()));
    const auto restore = qScopeGuard([this] {
        QFile::remove(userDir());
        QDir().mkpath(userDir());
    });
    const QString globals = realDir + u"/orvoglobals"_s;
    writeFile(globals, QByteArrayLiteral("[G]\nLocked[$i]=1\n"));
    const QString file = u"--file="_s + globals;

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
    QCOMPARE(result.out, u"# %1\n\n[G]\nLocked=1    # locked\nNew=1\n"_s.arg(globals));
}

void OrvoConfigToolTest::dumpMarksLockedDefaultAndExpandedValues()
{
    writeFile(systemDir() + u"/apprc"_s,
              QByteArrayLiteral(
                  "Top=level\n\n[General]\nServer[$i]=https://intranet\nTheme=light\nCache[$e]=$HOME/.cache/app\n\n[Locked][$i]\nA=1\n"));
    writeFile(userDir() + u"/apprc"_s, QByteArrayLiteral("[General]\nTheme=dark\nLines=a\\nb\n\n[General][Window]\nSize=800,600\n"));

    const Result result = run({u"dump"_s, u"--file=apprc"_s});
    QCOMPARE(result.exitCode, 0);
    const QString expected =
        u"# %1/apprc\n"
        "Top=level    # default\n"
        "\n"
        "[General]\n"
        "Cache=%2/.cache/app    # default, expanded from \"$HOME/.cache/app\"\n"
        "Lines=a\\nb\n"
        "Server=https://intranet    # locked, default\n"
        "Theme=dark\n"
        "\n"
        "[General][Window]\n"
        "Size=800,600\n"
        "\n"
        "[Locked][$i]\n"
        "A=1    # locked, default\n"_s.arg(userDir(), homeDir());
    QCOMPARE(result.out, expected);

    // Restricted to one group and its subgroups.
    const Result general = run({u"dump"_s, u"--file=apprc"_s, u"--group=General"_s, u"--group=Window"_s});
    QCOMPARE(general.out, u"# %1/apprc\n\n[General][Window]\nSize=800,600\n"_s.arg(userDir()));
}

void OrvoConfigToolTest::dumpJson()
{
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
    QCOMPARE(entries.at(0).toObject(),
             (QJsonObject{{u"key"_s, u"Cache"_s},
                          {u"value"_s, QString(homeDir() + u"/c"_s)},
                          {u"raw"_s, u"${HOME}/c"_s},
                          {u"locked"_s, true},
                          {u"default"_s, true},
                          {u"expanded"_s, true}}));
    QCOMPARE(entries.at(1).toObject(),
             (QJsonObject{{u"key"_s, u"Server"_s},
                          {u"value"_s, u"https://intranet"_s},
                          {u"raw"_s, u"https://intranet"_s},
                          {u"locked"_s, true},
                          {u"default"_s, true},
                          {u"expanded"_s, false}}));
}

void OrvoConfigToolTest::dumpEscapesAsTheFileDoes()
{
    // Keys and values that need escapes: dump shows each line as the saved file holds it.
    const Result result = run({u"set"_s, u"--file=escrc"_s, u"--group=G"_s, u"--key= a=b"_s, QString(u"--value=x"_s + QChar(0x7f) + u"\ty "_s)});
    QCOMPARE(result.exitCode, 0);
    const QByteArray line = QByteArrayLiteral("\\sa\\x3db=x\\x7f\\ty\\s");
    QCOMPARE(readFile(userDir() + u"/escrc"_s), QByteArrayLiteral("[G]\n") + line + '\n');
    const Result dump = run({u"dump"_s, u"--file=escrc"_s});
    QCOMPARE(dump.exitCode, 0);
    QCOMPARE(dump.out, u"# %1/escrc\n\n[G]\n%2\n"_s.arg(userDir(), QString::fromLatin1(line)));
}

QTEST_GUILESS_MAIN(OrvoConfigToolTest)

#include "orvoconfigtooltest.moc"
