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
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <grp.h>
#include <unistd.h>

#include "orvoconfigcoreversion.h"
#include "testhome.h"

#ifndef ORVOCONFIG_TOOL
#error "ORVOCONFIG_TOOL must name the built orvoconfig program"
#endif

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
    void dumpMarksLockedDefaultAndExpandedValues();
    void dumpJson();

private:
    Result run(const QStringList &arguments, const std::function<void()> &childSetup = {});
    static void writeFile(const QString &path, const QByteArray &content);
    static QByteArray readFile(const QString &path);

    QString userDir() const
    {
        return m_home->root() + QStringLiteral("/home/.config");
    }
    // Higher priority than lowerSystemDir().
    QString systemDir() const
    {
        return m_home->root() + QStringLiteral("/etc/xdg");
    }
    QString lowerSystemDir() const
    {
        return m_home->root() + QStringLiteral("/usr/etc/xdg");
    }
    QString homeDir() const
    {
        return m_home->root() + QStringLiteral("/home");
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigToolTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(QFileInfo(QStringLiteral(ORVOCONFIG_TOOL)).isExecutable());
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
    env.insert(QStringLiteral("HOME"), homeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), userDir());
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), systemDir() + QLatin1Char(':') + lowerSystemDir());
    env.insert(QStringLiteral("ORVO_SKIP_ORVORC"), QStringLiteral("1"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("LANGUAGE"));

    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_home->root());
    if (childSetup) {
        process.setChildProcessModifier(childSetup);
    }
    process.start(QStringLiteral(ORVOCONFIG_TOOL), arguments);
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
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

QByteArray OrvoConfigToolTest::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

void OrvoConfigToolTest::helpListsEveryCommandAndOption()
{
    const Result result = run({QStringLiteral("--help")});
    QCOMPARE(result.exitCode, 0);
    const QStringList words{
        QStringLiteral("get"),        QStringLiteral("set"),          QStringLiteral("delete"),      QStringLiteral("revert"),     QStringLiteral("groups"),
        QStringLiteral("keys"),       QStringLiteral("dump"),         QStringLiteral("--file"),      QStringLiteral("--group"),    QStringLiteral("--key"),
        QStringLiteral("--value"),    QStringLiteral("--default"),    QStringLiteral("--type"),      QStringLiteral("--locale"),   QStringLiteral("--global"),
        QStringLiteral("--localized"), QStringLiteral("--notify"),    QStringLiteral("--json"),      QStringLiteral("--help"),     QStringLiteral("--version"),
        QStringLiteral("xdglist"),    QStringLiteral("datetime"),
    };
    for (const QString &word : words) {
        QVERIFY2(result.out.contains(QRegularExpression(QStringLiteral("(^|\\W)%1\\b").arg(QRegularExpression::escape(word)))), qPrintable(word));
    }
}

void OrvoConfigToolTest::versionIsTheLibraryVersion()
{
    const Result result = run({QStringLiteral("--version")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("orvoconfig " OFW6CONFIG_VERSION_STRING "\n"));
}

void OrvoConfigToolTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    auto row = [](const char *name, const QStringList &arguments, const QString &message) {
        QTest::newRow(name) << arguments << message;
    };
    const QString file = QStringLiteral("--file=apprc");
    const QString key = QStringLiteral("--key=K");
    row("unknown option", {QStringLiteral("get"), key, QStringLiteral("--colour")}, QStringLiteral("colour"));
    row("no command", {key}, QStringLiteral("no command"));
    row("unknown command", {QStringLiteral("fetch"), key}, QStringLiteral("unknown command \"fetch\""));
    row("two commands", {QStringLiteral("get"), QStringLiteral("set"), key}, QStringLiteral("unexpected argument \"set\""));
    row("get without key", {QStringLiteral("get"), file}, QStringLiteral("get needs --key"));
    row("set without key", {QStringLiteral("set"), file, QStringLiteral("--value=v")}, QStringLiteral("set needs --key"));
    row("revert without key", {QStringLiteral("revert"), file}, QStringLiteral("revert needs --key"));
    row("delete without key or group", {QStringLiteral("delete"), file}, QStringLiteral("delete needs --key"));
    row("set without value", {QStringLiteral("set"), file, key}, QStringLiteral("set needs --value"));
    row("list without value", {QStringLiteral("set"), file, key, QStringLiteral("--type=list")}, QStringLiteral("set needs --value"));
    row("unknown type", {QStringLiteral("set"), file, key, QStringLiteral("--type=colour"), QStringLiteral("--value=red")}, QStringLiteral("unknown type \"colour\""));
    row("int", {QStringLiteral("set"), file, key, QStringLiteral("--type=int"), QStringLiteral("--value=12abc")}, QStringLiteral("\"12abc\" is not a valid int"));
    row("int out of range",
        {QStringLiteral("set"), file, key, QStringLiteral("--type=int"), QStringLiteral("--value=99999999999999999999")},
        QStringLiteral("\"99999999999999999999\" is not a valid int"));
    row("bool", {QStringLiteral("set"), file, key, QStringLiteral("--type=bool"), QStringLiteral("--value=maybe")}, QStringLiteral("\"maybe\" is not a valid bool"));
    row("double", {QStringLiteral("set"), file, key, QStringLiteral("--type=double"), QStringLiteral("--value=1,5")}, QStringLiteral("\"1,5\" is not a valid double"));
    row("double infinite", {QStringLiteral("set"), file, key, QStringLiteral("--type=double"), QStringLiteral("--value=inf")}, QStringLiteral("\"inf\" is not a valid double"));
    row("point with three numbers",
        {QStringLiteral("set"), file, key, QStringLiteral("--type=point"), QStringLiteral("--value=1,2,3")},
        QStringLiteral("\"1,2,3\" is not a valid point"));
    row("negative size", {QStringLiteral("set"), file, key, QStringLiteral("--type=size"), QStringLiteral("--value=-1,5")}, QStringLiteral("\"-1,5\" is not a valid size"));
    row("empty rect", {QStringLiteral("set"), file, key, QStringLiteral("--type=rect"), QStringLiteral("--value=0,0,0,10")}, QStringLiteral("\"0,0,0,10\" is not a valid rect"));
    row("datetime", {QStringLiteral("set"), file, key, QStringLiteral("--type=datetime"), QStringLiteral("--value=yesterday")}, QStringLiteral("\"yesterday\" is not a valid datetime"));
    row("default of the wrong type",
        {QStringLiteral("get"), file, key, QStringLiteral("--type=int"), QStringLiteral("--default=seven")},
        QStringLiteral("--default: \"seven\" is not a valid int"));
    row("value twice", {QStringLiteral("set"), file, key, QStringLiteral("--value=a"), QStringLiteral("--value=b")}, QStringLiteral("--value given more than once"));
    row("key twice", {QStringLiteral("get"), file, key, QStringLiteral("--key=L")}, QStringLiteral("--key given more than once"));
    row("empty group", {QStringLiteral("get"), file, key, QStringLiteral("--group=")}, QStringLiteral("--group needs a group name"));
    row("empty file", {QStringLiteral("get"), QStringLiteral("--file="), key}, QStringLiteral("--file needs a file name"));
    row("value with get", {QStringLiteral("get"), file, key, QStringLiteral("--value=v")}, QStringLiteral("--value cannot be used with get"));
    row("default with set", {QStringLiteral("set"), file, key, QStringLiteral("--value=v"), QStringLiteral("--default=d")}, QStringLiteral("--default cannot be used with set"));
    row("key with keys", {QStringLiteral("keys"), file, key}, QStringLiteral("--key cannot be used with keys"));
    row("type with delete", {QStringLiteral("delete"), file, key, QStringLiteral("--type=int")}, QStringLiteral("--type cannot be used with delete"));
    row("global with get", {QStringLiteral("get"), file, key, QStringLiteral("--global")}, QStringLiteral("--global cannot be used with get"));
    row("localized with revert", {QStringLiteral("revert"), file, key, QStringLiteral("--localized")}, QStringLiteral("--localized cannot be used with revert"));
    row("json with set", {QStringLiteral("set"), file, key, QStringLiteral("--value=v"), QStringLiteral("--json")}, QStringLiteral("--json cannot be used with set"));
}

void OrvoConfigToolTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const QString path = userDir() + QStringLiteral("/apprc");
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
    QTest::newRow("string") << QStringLiteral("string") << QStringList{QStringLiteral(" two  words ")} << QByteArrayLiteral("Key=\\stwo  words\\s")
                            << QStringLiteral(" two  words \n") << QJsonValue(QStringLiteral(" two  words "));
    QTest::newRow("string with a dollar") << QStringLiteral("string") << QStringList{QStringLiteral("$HOME")} << QByteArrayLiteral("Key=$HOME")
                                          << QStringLiteral("$HOME\n") << QJsonValue(QStringLiteral("$HOME"));
    QTest::newRow("bool yes") << QStringLiteral("bool") << QStringList{QStringLiteral("Yes")} << QByteArrayLiteral("Key=true") << QStringLiteral("true\n")
                              << QJsonValue(true);
    QTest::newRow("bool off") << QStringLiteral("bool") << QStringList{QStringLiteral("off")} << QByteArrayLiteral("Key=false") << QStringLiteral("false\n")
                              << QJsonValue(false);
    QTest::newRow("negative int") << QStringLiteral("int") << QStringList{QStringLiteral("-42")} << QByteArrayLiteral("Key=-42") << QStringLiteral("-42\n")
                                  << QJsonValue(-42);
    QTest::newRow("64-bit int") << QStringLiteral("int") << QStringList{QStringLiteral("9007199254740993")} << QByteArrayLiteral("Key=9007199254740993")
                                << QStringLiteral("9007199254740993\n") << QJsonValue(qint64(9007199254740993LL));
    QTest::newRow("double") << QStringLiteral("double") << QStringList{QStringLiteral("0.1")} << QByteArrayLiteral("Key=0.1") << QStringLiteral("0.1\n")
                            << QJsonValue(0.1);
    QTest::newRow("path under home") << QStringLiteral("path") << QStringList{home + QStringLiteral("/docs/$x")}
                                     << QByteArrayLiteral("Key[$e]=$HOME/docs/$$x") << home + QStringLiteral("/docs/$x\n")
                                     << QJsonValue(home + QStringLiteral("/docs/$x"));
    QTest::newRow("path elsewhere") << QStringLiteral("path") << QStringList{QStringLiteral("/opt/app")} << QByteArrayLiteral("Key[$e]=/opt/app")
                                    << QStringLiteral("/opt/app\n") << QJsonValue(QStringLiteral("/opt/app"));
    QTest::newRow("list") << QStringLiteral("list") << QStringList{QStringLiteral("a,b"), QStringLiteral("c"), QString()}
                          << QByteArrayLiteral("Key=a\\\\,b,c,") << QStringLiteral("a,b\nc\n\n")
                          << QJsonValue(QJsonArray{QStringLiteral("a,b"), QStringLiteral("c"), QString()});
    QTest::newRow("list of one empty element") << QStringLiteral("list") << QStringList{QString()} << QByteArrayLiteral("Key=\\\\0") << QStringLiteral("\n")
                                               << QJsonValue(QJsonArray{QString()});
    QTest::newRow("xdglist") << QStringLiteral("xdglist") << QStringList{QStringLiteral("a;b"), QStringLiteral("c")} << QByteArrayLiteral("Key=a\\\\;b;c;")
                             << QStringLiteral("a;b\nc\n") << QJsonValue(QJsonArray{QStringLiteral("a;b"), QStringLiteral("c")});
    QTest::newRow("point") << QStringLiteral("point") << QStringList{QStringLiteral("-3, 4")} << QByteArrayLiteral("Key=-3,4") << QStringLiteral("-3,4\n")
                           << QJsonValue(QJsonObject{{QStringLiteral("x"), -3}, {QStringLiteral("y"), 4}});
    QTest::newRow("size") << QStringLiteral("size") << QStringList{QStringLiteral("800,600")} << QByteArrayLiteral("Key=800,600") << QStringLiteral("800,600\n")
                          << QJsonValue(QJsonObject{{QStringLiteral("width"), 800}, {QStringLiteral("height"), 600}});
    QTest::newRow("rect") << QStringLiteral("rect") << QStringList{QStringLiteral("10,20,300,200")} << QByteArrayLiteral("Key=10,20,300,200")
                          << QStringLiteral("10,20,300,200\n")
                          << QJsonValue(QJsonObject{{QStringLiteral("x"), 10}, {QStringLiteral("y"), 20}, {QStringLiteral("width"), 300}, {QStringLiteral("height"), 200}});
    QTest::newRow("datetime") << QStringLiteral("datetime") << QStringList{QStringLiteral("2024-02-29T13:45:30.250")}
                              << QByteArrayLiteral("Key=2024,2,29,13,45,30.25") << QStringLiteral("2024-02-29T13:45:30.250\n")
                              << QJsonValue(QStringLiteral("2024-02-29T13:45:30.250"));
    QTest::newRow("datetime whole seconds") << QStringLiteral("datetime") << QStringList{QStringLiteral("1999-12-31T23:59:00")}
                                            << QByteArrayLiteral("Key=1999,12,31,23,59,0") << QStringLiteral("1999-12-31T23:59:00\n")
                                            << QJsonValue(QStringLiteral("1999-12-31T23:59:00"));
}

void OrvoConfigToolTest::typedValues()
{
    QFETCH(QString, type);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, storedLine);
    QFETCH(QString, printed);
    QFETCH(QJsonValue, json);

    const QStringList where{QStringLiteral("--file=typesrc"), QStringLiteral("--group=Types"), QStringLiteral("--key=Key"), QStringLiteral("--type"), type};
    QStringList setArguments = QStringList{QStringLiteral("set")} + where;
    for (const QString &value : std::as_const(values)) {
        // Separate arguments, so that values starting with "-" are covered too.
        setArguments << QStringLiteral("--value") << value;
    }
    const Result set = run(setArguments);
    QCOMPARE(set.err, QString());
    QCOMPARE(set.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/typesrc")), QByteArray("[Types]\n" + storedLine + '\n'));

    const Result get = run(QStringList{QStringLiteral("get")} + where);
    QCOMPARE(get.exitCode, 0);
    QCOMPARE(get.out, printed);

    const Result getJson = run(QStringList{QStringLiteral("get"), QStringLiteral("--json")} + where);
    QCOMPARE(getJson.exitCode, 0);
    const QJsonObject object = QJsonDocument::fromJson(getJson.out.toUtf8()).object();
    QCOMPARE(object.value(QStringLiteral("value")), json);
    QCOMPARE(object.value(QStringLiteral("found")), QJsonValue(true));
    QCOMPARE(object.value(QStringLiteral("type")), QJsonValue(type));
    QCOMPARE(object.value(QStringLiteral("key")), QJsonValue(QStringLiteral("Key")));
    QCOMPARE(object.value(QStringLiteral("group")), QJsonValue(QJsonArray{QStringLiteral("Types")}));
    QCOMPARE(object.value(QStringLiteral("file")), QJsonValue(userDir() + QStringLiteral("/typesrc")));
}

void OrvoConfigToolTest::missingKey_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");

    QTest::newRow("no default") << QStringList{} << 1 << QString();
    QTest::newRow("deleted in the user's file") << QStringList{QStringLiteral("--key=Gone")} << 1 << QString();
    QTest::newRow("string default") << QStringList{QStringLiteral("--default=fallback")} << 0 << QStringLiteral("fallback\n");
    QTest::newRow("empty default") << QStringList{QStringLiteral("--default=")} << 0 << QStringLiteral("\n");
    QTest::newRow("int default") << QStringList{QStringLiteral("--type=int"), QStringLiteral("--default=7")} << 0 << QStringLiteral("7\n");
    QTest::newRow("bool default") << QStringList{QStringLiteral("--type=bool"), QStringLiteral("--default=no")} << 0 << QStringLiteral("false\n");
    QTest::newRow("list default") << QStringList{QStringLiteral("--type=list"), QStringLiteral("--default=a"), QStringLiteral("--default=b")} << 0
                                  << QStringLiteral("a\nb\n");
    // As for applications, a path default is expanded too.
    QTest::newRow("path default") << QStringList{QStringLiteral("--type=path"), QStringLiteral("--default=$HOME/x")} << 0 << homeDir() + QStringLiteral("/x\n");
}

void OrvoConfigToolTest::missingKey()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);

    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nGone=system\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nOther=1\nGone[$d]\n"));
    QStringList base{QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General")};
    if (!arguments.contains(QStringLiteral("--key=Gone"))) {
        base << QStringLiteral("--key=Missing");
    }
    const Result result = run(base + arguments);
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, printed);

    if (exitCode == 0) {
        const Result json = run(base + arguments + QStringList{QStringLiteral("--json")});
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8()).object().value(QStringLiteral("found")), QJsonValue(false));
    }
}

void OrvoConfigToolTest::storedValueOfAnotherType()
{
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("Count=many\nOrigin=1,2,3\nFlag=maybe\n"));

    Result result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--key=Count"), QStringLiteral("--type=int")});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.contains(QStringLiteral("\"many\"")) && result.err.contains(QStringLiteral("not a valid int")), qPrintable(result.err));

    // With a default the tool answers what an application reading the value would get.
    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--key=Count"), QStringLiteral("--type=int"), QStringLiteral("--default=5")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("5\n"));

    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--key=Origin"), QStringLiteral("--type=point")});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("not a valid point")), qPrintable(result.err));

    // The library reads any word but false, no, off and 0 as true.
    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--key=Flag"), QStringLiteral("--type=bool")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("true\n"));

    // Untyped, the stored text.
    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--key=Origin")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("1,2,3\n"));
}

void OrvoConfigToolTest::cascade()
{
    writeFile(lowerSystemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nA=lower\nB=lower\nC=lower\n\n[Lower]\nX=1\n"));
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nB=system\nC=system\n\n[Tree][Branch]\nLeaf=green\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nC=user\nD=user\n"));

    const QStringList get{QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General")};
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("A"), QStringLiteral("lower\n")},
        {QStringLiteral("B"), QStringLiteral("system\n")},
        {QStringLiteral("C"), QStringLiteral("user\n")},
        {QStringLiteral("D"), QStringLiteral("user\n")},
    };
    for (const auto &[key, value] : expected) {
        const Result result = run(get + QStringList{QStringLiteral("--key=") + key});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, value);
    }

    Result result = run({QStringLiteral("keys"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("A\nB\nC\nD\n"));

    result = run({QStringLiteral("groups"), QStringLiteral("--file=apprc")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("General\nLower\nTree\n"));

    result = run({QStringLiteral("groups"), QStringLiteral("--file=apprc"), QStringLiteral("--json")});
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(),
             (QJsonArray{QStringLiteral("General"), QStringLiteral("Lower"), QStringLiteral("Tree")}));

    result = run({QStringLiteral("keys"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Tree"), QStringLiteral("--group=Branch"), QStringLiteral("--json")});
    QCOMPARE(QJsonDocument::fromJson(result.out.toUtf8()).array(), (QJsonArray{QStringLiteral("Leaf")}));

    // Reading writes nothing.
    QCOMPARE(QDir(userDir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("apprc")});
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nC=user\nD=user\n"));
}

void OrvoConfigToolTest::relativeAndAbsoluteNames()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nA=system\n"));
    writeFile(userDir() + QStringLiteral("/orvoglobals"), QByteArrayLiteral("[General]\nG=global\n"));
    writeFile(userDir() + QStringLiteral("/sub/nestedrc"), QByteArrayLiteral("N=nested\n"));

    // Without --file: the user's global file.
    Result result = run({QStringLiteral("get"), QStringLiteral("--group=General"), QStringLiteral("--key=G")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("global\n"));

    // A relative name in a subdirectory of the configuration location.
    result = run({QStringLiteral("get"), QStringLiteral("--file=sub/nestedrc"), QStringLiteral("--key=N")});
    QCOMPARE(result.out, QStringLiteral("nested\n"));

    // An absolute path opens that file, here the system-wide copy, as an administrator would.
    const QString systemFile = systemDir() + QStringLiteral("/apprc");
    result = run({QStringLiteral("set"), QStringLiteral("--file"), systemFile, QStringLiteral("--group=General"), QStringLiteral("--key=B"), QStringLiteral("--value=admin")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(systemFile), QByteArrayLiteral("[General]\nA=system\nB=admin\n"));
    QVERIFY(!QFile::exists(userDir() + QStringLiteral("/apprc")));

    // Applications opening "apprc" see the new system-wide value.
    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=B")});
    QCOMPARE(result.out, QStringLiteral("admin\n"));
}

void OrvoConfigToolTest::userFileOverridesUnlockedValue()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nTheme=light\nSize=10\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nOwn=mine\n"));

    Result result = run({QStringLiteral("set"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=Theme"), QStringLiteral("--value=dark")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    // Only the user's file changes, and it gets only the overridden value.
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nOwn=mine\nTheme=dark\n"));
    QCOMPARE(readFile(systemDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nTheme=light\nSize=10\n"));
    QCOMPARE(QDir(userDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("apprc")});

    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=Theme")});
    QCOMPARE(result.out, QStringLiteral("dark\n"));
}

void OrvoConfigToolTest::sameValueLeavesFileAlone()
{
    // Saving rewrites the file (comments go); writing what is already there saves nothing.
    const QByteArray content = QByteArrayLiteral("# written by hand\n[General]\nTheme=dark\n");
    writeFile(userDir() + QStringLiteral("/apprc"), content);
    const Result result =
        run({QStringLiteral("set"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=Theme"), QStringLiteral("--value=dark")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), content);
}

void OrvoConfigToolTest::refusedWritesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("systemFile");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("reason");

    const QByteArray lockedEntry = QByteArrayLiteral("[General]\nServer[$i]=https://intranet\nTheme=light\n");
    const QStringList server{QStringLiteral("--group=General"), QStringLiteral("--key=Server")};
    QTest::newRow("set locked entry") << lockedEntry << QStringList{QStringLiteral("set"), QStringLiteral("--value=https://elsewhere")} + server
                                      << QStringLiteral("the entry \"Server\" in [General] is locked");
    QTest::newRow("set locked entry, same value") << lockedEntry << QStringList{QStringLiteral("set"), QStringLiteral("--value=https://intranet")} + server
                                                  << QStringLiteral("the entry \"Server\" in [General] is locked");
    QTest::newRow("set locked entry localized") << lockedEntry
                                                << QStringList{QStringLiteral("set"), QStringLiteral("--localized"), QStringLiteral("--locale=de"), QStringLiteral("--value=x")} + server
                                                << QStringLiteral("is locked");
    QTest::newRow("set locked entry globally") << lockedEntry << QStringList{QStringLiteral("set"), QStringLiteral("--global"), QStringLiteral("--value=x")} + server
                                               << QStringLiteral("is locked");
    QTest::newRow("delete locked entry") << lockedEntry << QStringList{QStringLiteral("delete")} + server << QStringLiteral("is locked");
    QTest::newRow("revert locked entry") << lockedEntry << QStringList{QStringLiteral("revert")} + server << QStringLiteral("is locked");
    QTest::newRow("delete group with a locked entry") << lockedEntry << QStringList{QStringLiteral("delete"), QStringLiteral("--group=General")}
                                                      << QStringLiteral("the entry \"Server\" in [General] is locked, so the group [General] cannot be deleted");

    const QByteArray lockedGroup = QByteArrayLiteral("[Locked][$i]\nA=1\n\n[Locked][Open]\nB=2\n");
    QTest::newRow("new key in locked group") << lockedGroup
                                             << QStringList{QStringLiteral("set"), QStringLiteral("--group=Locked"), QStringLiteral("--key=New"), QStringLiteral("--value=x")}
                                             << QStringLiteral("the group [Locked] is locked");
    QTest::newRow("new subgroup of locked group")
        << lockedGroup
        << QStringList{QStringLiteral("set"), QStringLiteral("--group=Locked"), QStringLiteral("--group=Sub"), QStringLiteral("--key=New"), QStringLiteral("--value=x")}
        << QStringLiteral("the group [Locked][Sub] is locked");
    QTest::newRow("delete locked group") << lockedGroup << QStringList{QStringLiteral("delete"), QStringLiteral("--group=Locked")}
                                         << QStringLiteral("the group [Locked] is locked");

    const QByteArray immutable = QByteArrayLiteral("[$i]\n[General]\nTheme=light\n");
    QTest::newRow("immutable file") << immutable
                                    << QStringList{QStringLiteral("set"), QStringLiteral("--group=General"), QStringLiteral("--key=Other"), QStringLiteral("--value=x")}
                                    << QStringLiteral("immutable");
    QTest::newRow("delete in immutable file") << immutable << QStringList{QStringLiteral("delete"), QStringLiteral("--group=General"), QStringLiteral("--key=Mine")}
                                              << QStringLiteral("immutable");
}

void OrvoConfigToolTest::refusedWritesChangeNothing()
{
    QFETCH(QByteArray, systemFile);
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);

    writeFile(systemDir() + QStringLiteral("/apprc"), systemFile);
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("# the user's own\n[General]\nMine=1\nServer=ignored\n"));
    writeFile(userDir() + QStringLiteral("/orvoglobals"), QByteArrayLiteral("# global\n[Other]\nG=1\n"));
    const auto before = snapshot(m_home->root());

    const Result result = run(QStringList{QStringLiteral("--file=apprc")} + arguments);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(reason), qPrintable(result.err));
    const QString target = arguments.contains(QStringLiteral("--global")) ? QStringLiteral("/orvoglobals") : QStringLiteral("/apprc");
    QVERIFY2(result.err.contains(QLatin1Char('"') + userDir() + target + QLatin1Char('"')), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::unwritableFile()
{
    // A path below a regular file can be neither created nor written, for root too.
    const QString blocker = m_home->root() + QStringLiteral("/not-a-directory");
    writeFile(blocker, QByteArrayLiteral("plain file\n"));
    const QString path = blocker + QStringLiteral("/apprc");
    const auto before = snapshot(m_home->root());

    const Result result = run({QStringLiteral("set"), QStringLiteral("--file"), path, QStringLiteral("--key=K"), QStringLiteral("--value=v")});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("not writable")), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);

    // A directory where the file should be.
    QVERIFY(QDir().mkpath(userDir() + QStringLiteral("/dirrc")));
    const Result onDirectory = run({QStringLiteral("set"), QStringLiteral("--file=dirrc"), QStringLiteral("--key=K"), QStringLiteral("--value=v")});
    QCOMPARE(onDirectory.exitCode, 3);
    QVERIFY2(onDirectory.err.contains(QStringLiteral("directory")), qPrintable(onDirectory.err));
    QVERIFY(QFileInfo(userDir() + QStringLiteral("/dirrc")).isDir());
}

void OrvoConfigToolTest::fileNotWritableForTheUser()
{
    const QString path = userDir() + QStringLiteral("/apprc");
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
        const Result probe = run({QStringLiteral("--version")}, asOtherUser);
        if (probe.exitCode != 0) {
            QSKIP("cannot run the tool as user nobody here");
        }
    } else {
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    }
    const auto before = snapshot(m_home->root());

    Result result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=Theme")}, asOtherUser);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("light\n"));

    result = run({QStringLiteral("set"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--key=Theme"), QStringLiteral("--value=dark")},
                 asOtherUser);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QLatin1Char('"') + path + QLatin1Char('"')) && result.err.contains(QStringLiteral("not writable")), qPrintable(result.err));
    QCOMPARE(snapshot(m_home->root()), before);
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void OrvoConfigToolTest::localizedValues()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[Desktop]\nName=Editor\nName[fr]=Éditeur\n"));
    const QStringList where{QStringLiteral("--file=apprc"), QStringLiteral("--group=Desktop"), QStringLiteral("--key=Name")};

    Result result = run(QStringList{QStringLiteral("set"), QStringLiteral("--localized"), QStringLiteral("--locale=de"), QStringLiteral("--value=Bearbeiter")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[Desktop]\nName[de]=Bearbeiter\n"));

    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("de"), QStringLiteral("Bearbeiter\n")},
        {QStringLiteral("de_AT"), QStringLiteral("Bearbeiter\n")}, // the language's value
        {QStringLiteral("fr"), QStringLiteral("Éditeur\n")},
        {QStringLiteral("it"), QStringLiteral("Editor\n")},
    };
    for (const auto &[locale, value] : expected) {
        result = run(QStringList{QStringLiteral("get"), QStringLiteral("--locale"), locale} + where);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, value);
    }

    result = run(QStringList{QStringLiteral("delete"), QStringLiteral("--localized"), QStringLiteral("--locale=de")} + where);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!readFile(userDir() + QStringLiteral("/apprc")).contains("Name[de]"));
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--locale=de")} + where);
    QCOMPARE(result.out, QStringLiteral("Editor\n"));
}

void OrvoConfigToolTest::countryLocaleWrite()
{
    // Whatever the library decides for a value of a language-and-country locale read from
    // the file, the tool never reports a write that did not happen.
    const QByteArray content = QByteArrayLiteral("[Desktop]\nName=plain\nName[de_AT]=old\n");
    writeFile(userDir() + QStringLiteral("/apprc"), content);
    const Result result = run({QStringLiteral("set"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Desktop"), QStringLiteral("--key=Name"),
                               QStringLiteral("--localized"), QStringLiteral("--locale=de_AT"), QStringLiteral("--value=new")});
    if (result.exitCode == 0) {
        QVERIFY(readFile(userDir() + QStringLiteral("/apprc")).contains("Name[de_AT]=new\n"));
    } else {
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.contains(QStringLiteral("de_AT")), qPrintable(result.err));
        QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), content);
    }
}

void OrvoConfigToolTest::nestedGroups()
{
    const QStringList where{QStringLiteral("--file=apprc"), QStringLiteral("--group=Window"), QStringLiteral("--group=Main")};
    Result result = run(QStringList{QStringLiteral("set"), QStringLiteral("--key=Size"), QStringLiteral("--type=size"), QStringLiteral("--value=800,600")} + where);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{QStringLiteral("set"), QStringLiteral("--key=Title"), QStringLiteral("--value=Main window")}
                 + QStringList{QStringLiteral("--file=apprc"), QStringLiteral("--group=Window")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[Window]\nTitle=Main window\n\n[Window][Main]\nSize=800,600\n"));

    result = run({QStringLiteral("groups"), QStringLiteral("--file=apprc")});
    QCOMPARE(result.out, QStringLiteral("Window\n"));
    result = run({QStringLiteral("groups"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Window")});
    QCOMPARE(result.out, QStringLiteral("Main\n"));
    result = run(QStringList{QStringLiteral("keys")} + where);
    QCOMPARE(result.out, QStringLiteral("Size\n"));
    // The nesting is not a group named after both.
    result = run({QStringLiteral("get"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Main"), QStringLiteral("--key=Size")});
    QCOMPARE(result.exitCode, 1);
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Size"), QStringLiteral("--type=size")} + where);
    QCOMPARE(result.out, QStringLiteral("800,600\n"));
}

void OrvoConfigToolTest::deleteEntries()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nShared=system\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nOwn=mine\nShared=mine\nStay=1\n"));
    const QStringList where{QStringLiteral("--file=apprc"), QStringLiteral("--group=General")};

    // A key only the user's file has disappears from it.
    Result result = run(QStringList{QStringLiteral("delete"), QStringLiteral("--key=Own")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nShared=mine\nStay=1\n"));

    // A key the system file gives a value is marked deleted, so applications do not see the default.
    result = run(QStringList{QStringLiteral("delete"), QStringLiteral("--key=Shared")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nShared[$d]\nStay=1\n"));
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Shared")} + where);
    QCOMPARE(result.exitCode, 1);

    // Deleting what is not there changes nothing and creates nothing.
    const auto before = snapshot(m_home->root());
    result = run(QStringList{QStringLiteral("delete"), QStringLiteral("--key=Never")} + where);
    QCOMPARE(result.exitCode, 0);
    result = run({QStringLiteral("delete"), QStringLiteral("--file=otherrc"), QStringLiteral("--key=Never")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::deleteGroup()
{
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[Keep]\nK=1\n\n[Old]\nA=1\n\n[Old][Nested]\nB=2\n"));
    Result result = run({QStringLiteral("delete"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Old")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[Keep]\nK=1\n"));
    result = run({QStringLiteral("groups"), QStringLiteral("--file=apprc")});
    QCOMPARE(result.out, QStringLiteral("Keep\n"));

    // A group that does not exist: nothing to do.
    const auto before = snapshot(m_home->root());
    result = run({QStringLiteral("delete"), QStringLiteral("--file=apprc"), QStringLiteral("--group=Never")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);
}

void OrvoConfigToolTest::deeplyNestedGroups()
{
    // One header of many nested levels: the walks over the groups must not run out of
    // stack (they did at this depth).
    constexpr int depth = 20000;
    const QByteArray header = QByteArray("[a]").repeated(depth);
    writeFile(userDir() + QStringLiteral("/apprc"), header + "\nkey=value\n");

    Result result = run({QStringLiteral("dump"), QStringLiteral("--file=apprc")});
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.out.endsWith(QString::fromLatin1("\n" + header + "\nkey=value\n")));

    // A lock at the bottom keeps the whole group from being deleted ...
    writeFile(systemDir() + QStringLiteral("/apprc"), header + "\nlocked[$i]=system\n");
    const auto before = snapshot(m_home->root());
    result = run({QStringLiteral("delete"), QStringLiteral("--file=apprc"), QStringLiteral("--group=a")});
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(QStringLiteral("the entry \"locked\"")), qPrintable(result.err.left(200)));
    QCOMPARE(snapshot(m_home->root()), before);

    // ... without it the group goes, down to the last level.
    QVERIFY(QFile::remove(systemDir() + QStringLiteral("/apprc")));
    result = run({QStringLiteral("delete"), QStringLiteral("--file=apprc"), QStringLiteral("--group=a")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArray());
}

void OrvoConfigToolTest::revertToDefault()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nTheme=light\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nOwn=mine\nTheme=dark\n"));
    const QStringList where{QStringLiteral("--file=apprc"), QStringLiteral("--group=General")};

    Result result = run(QStringList{QStringLiteral("revert"), QStringLiteral("--key=Theme")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/apprc")), QByteArrayLiteral("[General]\nOwn=mine\n"));
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Theme")} + where);
    QCOMPARE(result.out, QStringLiteral("light\n"));

    // Without a default the key just goes.
    result = run(QStringList{QStringLiteral("revert"), QStringLiteral("--key=Own")} + where);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(!readFile(userDir() + QStringLiteral("/apprc")).contains("Own"));
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Own")} + where);
    QCOMPARE(result.exitCode, 1);

    // A default from a system global file: only the override in this file goes; the
    // user's global file keeps its own value, which applications see again.
    writeFile(lowerSystemDir() + QStringLiteral("/orvoglobals"), QByteArrayLiteral("[General]\nFont=system\n"));
    writeFile(userDir() + QStringLiteral("/orvoglobals"), QByteArrayLiteral("[General]\nFont=user-global\nOther=1\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nFont=app\n"));
    result = run(QStringList{QStringLiteral("revert"), QStringLiteral("--key=Font")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(userDir() + QStringLiteral("/orvoglobals")), QByteArrayLiteral("[General]\nFont=user-global\nOther=1\n"));
    QVERIFY(!readFile(userDir() + QStringLiteral("/apprc")).contains("Font"));
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Font")} + where);
    QCOMPARE(result.out, QStringLiteral("user-global\n"));

    // A key that only lower-priority files set: nothing to revert, nothing is rewritten.
    const auto before = snapshot(m_home->root());
    result = run(QStringList{QStringLiteral("revert"), QStringLiteral("--key=Theme")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(snapshot(m_home->root()), before);

    // A deleted key comes back with its default.
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nTheme[$d]\n"));
    result = run(QStringList{QStringLiteral("revert"), QStringLiteral("--key=Theme")} + where);
    QCOMPARE(result.exitCode, 0);
    result = run(QStringList{QStringLiteral("get"), QStringLiteral("--key=Theme")} + where);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QStringLiteral("light\n"));
}

void OrvoConfigToolTest::globalWrites()
{
    const QString globals = userDir() + QStringLiteral("/orvoglobals");

    // --global sends the entry to the user's global file, which every config reads.
    Result result = run({QStringLiteral("set"), QStringLiteral("--file=apprc"), QStringLiteral("--global"), QStringLiteral("--group=Locale"),
                         QStringLiteral("--key=Country"), QStringLiteral("--value=at")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nCountry=at\n"));
    QVERIFY(!QFile::exists(userDir() + QStringLiteral("/apprc")));
    result = run({QStringLiteral("get"), QStringLiteral("--file=otherrc"), QStringLiteral("--group=Locale"), QStringLiteral("--key=Country")});
    QCOMPARE(result.out, QStringLiteral("at\n"));

    // Without --file the tool works on the global file itself, with or without --global.
    result = run({QStringLiteral("set"), QStringLiteral("--group=Locale"), QStringLiteral("--key=Language"), QStringLiteral("--value=de")});
    QCOMPARE(result.exitCode, 0);
    result = run({QStringLiteral("set"), QStringLiteral("--global"), QStringLiteral("--group=Locale"), QStringLiteral("--key=Region"), QStringLiteral("--value=eu")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nCountry=at\nLanguage=de\nRegion=eu\n"));

    // A global delete.
    result = run({QStringLiteral("delete"), QStringLiteral("--file=apprc"), QStringLiteral("--global"), QStringLiteral("--group=Locale"), QStringLiteral("--key=Country")});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(readFile(globals), QByteArrayLiteral("[Locale]\nLanguage=de\nRegion=eu\n"));
    QVERIFY(!QFile::exists(userDir() + QStringLiteral("/apprc")));
}

void OrvoConfigToolTest::dumpMarksLockedDefaultAndExpandedValues()
{
    writeFile(systemDir() + QStringLiteral("/apprc"),
              QByteArrayLiteral("Top=level\n\n[General]\nServer[$i]=https://intranet\nTheme=light\nCache[$e]=$HOME/.cache/app\n\n[Locked][$i]\nA=1\n"));
    writeFile(userDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[General]\nTheme=dark\nLines=a\\nb\n\n[General][Window]\nSize=800,600\n"));

    const Result result = run({QStringLiteral("dump"), QStringLiteral("--file=apprc")});
    QCOMPARE(result.exitCode, 0);
    const QString expected = QStringLiteral(
                                 "# %1/apprc\n"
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
                                 "A=1    # locked, default\n")
                                 .arg(userDir(), homeDir());
    QCOMPARE(result.out, expected);

    // Restricted to one group and its subgroups.
    const Result general = run({QStringLiteral("dump"), QStringLiteral("--file=apprc"), QStringLiteral("--group=General"), QStringLiteral("--group=Window")});
    QCOMPARE(general.out, QStringLiteral("# %1/apprc\n\n[General][Window]\nSize=800,600\n").arg(userDir()));
}

void OrvoConfigToolTest::dumpJson()
{
    writeFile(systemDir() + QStringLiteral("/apprc"), QByteArrayLiteral("[$i]\n[General]\nServer=https://intranet\nCache[$e]=${HOME}/c\n"));

    const Result result = run({QStringLiteral("dump"), QStringLiteral("--file=apprc"), QStringLiteral("--json")});
    QCOMPARE(result.exitCode, 0);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(result.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(object.value(QStringLiteral("file")).toString(), userDir() + QStringLiteral("/apprc"));
    QCOMPARE(object.value(QStringLiteral("immutable")).toBool(), true);
    const QJsonArray groups = object.value(QStringLiteral("groups")).toArray();
    QCOMPARE(groups.size(), 1);
    const QJsonObject general = groups.at(0).toObject();
    QCOMPARE(general.value(QStringLiteral("group")).toArray(), QJsonArray{QStringLiteral("General")});
    QCOMPARE(general.value(QStringLiteral("locked")).toBool(), true);
    const QJsonArray entries = general.value(QStringLiteral("entries")).toArray();
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(0).toObject(),
             (QJsonObject{{QStringLiteral("key"), QStringLiteral("Cache")},
                          {QStringLiteral("value"), QString(homeDir() + QStringLiteral("/c"))},
                          {QStringLiteral("raw"), QStringLiteral("${HOME}/c")},
                          {QStringLiteral("locked"), true},
                          {QStringLiteral("default"), true},
                          {QStringLiteral("expanded"), true}}));
    QCOMPARE(entries.at(1).toObject(),
             (QJsonObject{{QStringLiteral("key"), QStringLiteral("Server")},
                          {QStringLiteral("value"), QStringLiteral("https://intranet")},
                          {QStringLiteral("raw"), QStringLiteral("https://intranet")},
                          {QStringLiteral("locked"), true},
                          {QStringLiteral("default"), true},
                          {QStringLiteral("expanded"), false}}));
}

QTEST_GUILESS_MAIN(OrvoConfigToolTest)

#include "orvoconfigtooltest.moc"
