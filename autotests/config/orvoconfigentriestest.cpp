#include "grouptesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigexpand_p.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"

#include <QStandardPaths>
#include <QtTest/QTest>

#include <memory>

using namespace GroupTest;

/*
 * Text entries of a group: strings, comma lists, XDG lists and paths, "$" expansion,
 * deleting, reverting and testing for entries, and the write flags.
 */
class OrvoConfigEntriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void strings_data();
    void strings();
    void lists_data();
    void lists();
    void splitList_data();
    void splitList();
    void listDefaults();
    void variantLists();
    void xdgLists_data();
    void xdgLists();
    void xdgListWriting();
    void listElementsHoldOnlyTheirText();
    void latin1AndUtf8CharStrings();
    void expandValue_data();
    void expandValue();
    void expansionRunsNoCommands();
    void expandMark();
    void pathListExpandsBeforeSplitting();
    void homeRelativePath_data();
    void homeRelativePath();
    void pathEntries_data();
    void pathEntries();
    void nullPathsDelete();
    void defaultsLayer();
    void readDefaultsCountsForHasKey();
    void localized();
    void writeFlags();
    void qstringKeys();

private:
    QString configPath(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    QString home() const
    {
        return m_home->root() + QStringLiteral("/home");
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigEntriesTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    qputenv("ORVO_TEST_VAR", "value");
    qputenv("ORVO_TEST_LIST", "x,y");
    qputenv("ORVO_TEST_DOLLAR", "$ORVO_TEST_VAR");
    qunsetenv("ORVO_TEST_UNSET");
    qunsetenv("QT_CONFIG_HOME");
    qunsetenv("QT_CACHE_HOME");
    qunsetenv("QT_DATA_HOME");
}

void OrvoConfigEntriesTest::strings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << QStringLiteral("plain") << QByteArray("key=plain");
    QTest::newRow("spaces at both ends") << QStringLiteral(" spaced ") << QByteArray("key=\\sspaced\\s");
    QTest::newRow("tab and backslash") << QStringLiteral("tab\there\\") << QByteArray("key=tab\\there\\\\");
    QTest::newRow("utf-8") << QStringLiteral("Gr\u00fc\u00dfe") << QByteArray("key=Gr\xc3\xbc\xc3\x9f\x65");
    QTest::newRow("brackets and equals") << QStringLiteral("a=b[c]") << QByteArray("key=a=b[c]");
    // Written without expand mark, so it reads back as written.
    QTest::newRow("dollar") << QStringLiteral("$HOME/x") << QByteArray("key=$HOME/x");
    QTest::newRow("empty") << QString(QLatin1String("")) << QByteArray("key=");
    QTest::newRow("null string stores an empty value") << QString() << QByteArray("key=");
    // U+FEFF is an ordinary character at the start of a value, not a byte order mark.
    QTest::newRow("leading U+FEFF") << QStringLiteral("\uFEFF\uFEFFzwnbsp") << QByteArray("key=\xef\xbb\xbf\xef\xbb\xbfzwnbsp");
}

void OrvoConfigEntriesTest::strings()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);

    const QString name = QStringLiteral("strings_%1rc").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writeEntry("key", value);
        QVERIFY(!storedEntry(config, QStringLiteral("G"), "key").deleted);
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const QString read = fresh.group(QStringLiteral("G")).readEntry("key", QStringLiteral("default"));
    QCOMPARE(read, value.isNull() ? QString(QLatin1String("")) : value);
    QVERIFY(!read.isNull());
}

void OrvoConfigEntriesTest::lists_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("comma and backslash") << QStringList{QStringLiteral("a,b"), QStringLiteral("c\\d")} << QByteArray("a\\,b,c\\\\d")
                                         << QByteArray("key=a\\\\,b,c\\\\\\\\d");
    QTest::newRow("one element") << QStringList{QStringLiteral("x")} << QByteArray("x") << QByteArray("key=x");
    QTest::newRow("leading U+FEFF") << QStringList{QStringLiteral("\uFEFFa"), QStringLiteral("b")} << QByteArray("\xef\xbb\xbf" "a,b")
                                    << QByteArray("key=\xef\xbb\xbf" "a,b");
    QTest::newRow("empty list") << QStringList() << QByteArray("") << QByteArray("key=");
    QTest::newRow("one empty element") << QStringList{QString()} << QByteArray("\\0") << QByteArray("key=\\\\0");
    QTest::newRow("two empty elements") << QStringList{QString(), QString()} << QByteArray(",") << QByteArray("key=,");
    QTest::newRow("empty in the middle") << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")} << QByteArray("a,,b") << QByteArray("key=a,,b");
    QTest::newRow("trailing backslash") << QStringList{QStringLiteral("end\\")} << QByteArray("end\\\\") << QByteArray("key=end\\\\\\\\");
    QTest::newRow("literal backslash zero") << QStringList{QStringLiteral("\\0")} << QByteArray("\\\\0") << QByteArray("key=\\\\\\\\0");
}

void OrvoConfigEntriesTest::lists()
{
    QFETCH(QStringList, list);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, line);

    const QString name = QStringLiteral("lists_%1rc").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writeEntry("key", list);
        const OrvoEntry entry = storedEntry(config, QStringLiteral("G"), "key");
        QCOMPARE(entry.value(), stored);
        QVERIFY(!entry.value().isNull());
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const QStringList read = fresh.group(QStringLiteral("G")).readEntry("key", QStringList{QStringLiteral("default")});
    QStringList expected = list;
    for (QString &element : expected) {
        if (element.isNull()) {
            element = QLatin1String("");
        }
    }
    QCOMPARE(read, expected);
}

void OrvoConfigEntriesTest::splitList_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("list");

    const QString empty = QLatin1String("");
    QTest::newRow("trailing comma") << QByteArray("a,") << QStringList{QStringLiteral("a"), empty};
    QTest::newRow("trailing lone backslash") << QByteArray("a\\") << QStringList{QStringLiteral("a")};
    QTest::newRow("backslash zero") << QByteArray("\\0") << QStringList{empty};
    QTest::newRow("backslash zero and more") << QByteArray("\\0,") << QStringList{QStringLiteral("0"), empty};
    QTest::newRow("empty value") << QByteArray("") << QStringList();
    QTest::newRow("escaped comma") << QByteArray("a\\,b") << QStringList{QStringLiteral("a,b")};
    QTest::newRow("escaped backslash") << QByteArray("\\\\") << QStringList{QStringLiteral("\\")};
    QTest::newRow("lone comma") << QByteArray(",") << QStringList{empty, empty};
    QTest::newRow("escapes of ordinary letters") << QByteArray("\\x\\yz") << QStringList{QStringLiteral("xyz")};
    QTest::newRow("utf-8") << QByteArray("\xc3\xa9,\xe2\x82\xac") << QStringList{QStringLiteral("\u00e9"), QStringLiteral("\u20ac")};
}

void OrvoConfigEntriesTest::splitList()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, list);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    group.writeEntry("key", stored);
    QCOMPARE(group.readEntry("key", QStringList{QStringLiteral("default")}), list);
    QCOMPARE(OrvoConfigLists::splitListValue(QString::fromUtf8(stored)), list);
}

void OrvoConfigEntriesTest::listDefaults()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    const QStringList fallback{QStringLiteral("fallback")};
    QCOMPARE(group.readEntry("missing", fallback), fallback);
    QCOMPARE(group.readEntry("missing", QVariantList{1}), QVariantList{1});

    // A deleted entry is missing too.
    group.writeEntry("deleted", QStringList{QStringLiteral("a")});
    group.deleteEntry("deleted");
    QCOMPARE(group.readEntry("deleted", fallback), fallback);

    // An empty value is an empty list, not a missing entry.
    group.writeEntry("empty", QByteArray());
    QVERIFY(group.hasKey("empty"));
    QCOMPARE(group.readEntry("empty", fallback), QStringList());
}

void OrvoConfigEntriesTest::variantLists()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));

    // Byte arrays give their bytes, everything else its text.
    group.writeEntry("mixed", QVariantList{QByteArray("raw,1"), 42, QStringLiteral("s"), 2.5});
    QCOMPARE(storedEntry(config, QStringLiteral("G"), "mixed").value(), QByteArrayLiteral("raw\\,1,42,s,2.5"));

    const QVariantList read = group.readEntry("mixed", QVariantList());
    QCOMPARE(read.size(), 4);
    for (const QVariant &element : read) {
        QCOMPARE(element.typeId(), QMetaType::QString);
    }
    QCOMPARE(read.at(0).toString(), QStringLiteral("raw,1"));
    QCOMPARE(read.at(1).toString(), QStringLiteral("42"));
}

void OrvoConfigEntriesTest::xdgLists_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("list");

    const QString empty = QLatin1String("");
    QTest::newRow("no final semicolon") << QByteArray("a;b") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("final semicolon") << QByteArray("a;b;") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("empty in the middle") << QByteArray("a;;b;") << QStringList{QStringLiteral("a"), empty, QStringLiteral("b")};
    QTest::newRow("lone semicolon") << QByteArray(";") << QStringList{empty};
    QTest::newRow("empty value") << QByteArray("") << QStringList();
    QTest::newRow("escaped semicolon") << QByteArray("a\\;b;c") << QStringList{QStringLiteral("a;b"), QStringLiteral("c")};
    QTest::newRow("backslash zero is no special case") << QByteArray("\\0") << QStringList{QStringLiteral("0")};
    QTest::newRow("commas are ordinary") << QByteArray("a,b;") << QStringList{QStringLiteral("a,b")};
}

void OrvoConfigEntriesTest::xdgLists()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, list);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    group.writeEntry("key", stored);
    QCOMPARE(group.readXdgListEntry("key", QStringList{QStringLiteral("default")}), list);
}

void OrvoConfigEntriesTest::xdgListWriting()
{
    const QString name = QStringLiteral("xdgrc");
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(QStringLiteral("G"));
        group.writeXdgListEntry("escaped", QStringList{QStringLiteral("a;b"), QStringLiteral("c\\")});
        group.writeXdgListEntry("empty", QStringList());
        group.writeXdgListEntry("oneEmpty", QStringList{QString()});
        QCOMPARE(storedEntry(config, QStringLiteral("G"), "escaped").value(), QByteArrayLiteral("a\\;b;c\\\\;"));
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", "empty=", "escaped=a\\\\;b;c\\\\\\\\;", "oneEmpty=;"}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = fresh.group(QStringLiteral("G"));
    QCOMPARE(group.readXdgListEntry("escaped"), (QStringList{QStringLiteral("a;b"), QStringLiteral("c\\")}));
    QCOMPARE(group.readXdgListEntry("empty", QStringList{QStringLiteral("default")}), QStringList());
    QCOMPARE(group.readXdgListEntry("oneEmpty"), QStringList{QString(QLatin1String(""))});
    QCOMPARE(group.readXdgListEntry("missing", QStringList{QStringLiteral("default")}), QStringList{QStringLiteral("default")});
}

void OrvoConfigEntriesTest::listElementsHoldOnlyTheirText()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    const qsizetype count = 4000;
    group.writeEntry("commas", QByteArray(count, ','));
    group.writeEntry("semicolons", QByteArrayLiteral("ab;").repeated(count));

    // The memory the elements keep grows with the length of the value, not with its square.
    const auto heldBy = [](const QStringList &list) {
        qsizetype held = 0;
        for (const QString &element : list) {
            held += element.capacity();
        }
        return held;
    };
    const QStringList commas = group.readEntry("commas", QStringList());
    QCOMPARE(commas.size(), count + 1);
    QVERIFY2(heldBy(commas) <= 4 * count, QByteArray::number(heldBy(commas)).constData());
    const QStringList xdg = group.readXdgListEntry("semicolons");
    QCOMPARE(xdg.size(), count);
    QCOMPARE(xdg.first(), QStringLiteral("ab"));
    QVERIFY2(heldBy(xdg) <= 4 * 3 * count, QByteArray::number(heldBy(xdg)).constData());
}

void OrvoConfigEntriesTest::latin1AndUtf8CharStrings()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));

    // A written char string is Latin-1: each of the two bytes of "é" becomes a character.
    group.writeEntry("written", "\xc3\xa9");
    QCOMPARE(storedEntry(config, QStringLiteral("G"), "written").value(), QByteArrayLiteral("\xc3\x83\xc2\xa9"));
    QCOMPARE(group.readEntry("written", QString()), QStringLiteral("\u00c3\u00a9"));

    // A char string default is UTF-8.
    QCOMPARE(group.readEntry("missing", "\xc3\xa9"), QStringLiteral("\u00e9"));
    QCOMPARE(group.readEntry("missing"), QString());
}

void OrvoConfigEntriesTest::expandValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("nothing to expand") << QStringLiteral("plain text") << QStringLiteral("plain text");
    QTest::newRow("variable") << QStringLiteral("$ORVO_TEST_VAR") << QStringLiteral("value");
    QTest::newRow("variable and path") << QStringLiteral("$ORVO_TEST_VAR/x") << QStringLiteral("value/x");
    QTest::newRow("braces") << QStringLiteral("a${ORVO_TEST_VAR}b") << QStringLiteral("avalueb");
    QTest::newRow("open brace takes the rest") << QStringLiteral("a${ORVO_TEST_VAR") << QStringLiteral("avalue");
    QTest::newRow("open brace, unknown rest") << QStringLiteral("a${ORVO_TEST_VAR/x") << QStringLiteral("a");
    QTest::newRow("underscore belongs to the name") << QStringLiteral("$ORVO_TEST_VAR_x") << QString();
    QTest::newRow("unset variable") << QStringLiteral("<$ORVO_TEST_UNSET>") << QStringLiteral("<>");
    QTest::newRow("doubled dollar") << QStringLiteral("$$ORVO_TEST_VAR") << QStringLiteral("$ORVO_TEST_VAR");
    QTest::newRow("tripled dollar") << QStringLiteral("$$$ORVO_TEST_VAR") << QStringLiteral("$value");
    QTest::newRow("trailing dollar") << QStringLiteral("costs 5$") << QStringLiteral("costs 5$");
    QTest::newRow("lone dollar") << QStringLiteral("$") << QStringLiteral("$");
    QTest::newRow("dollar and punctuation") << QStringLiteral("a$-b") << QStringLiteral("a-b");
    QTest::newRow("empty braces") << QStringLiteral("${}x") << QStringLiteral("x");
    QTest::newRow("parenthesis is not special") << QStringLiteral("$(echo hi)") << QStringLiteral("(echo hi)");
    QTest::newRow("replacement is not expanded again") << QStringLiteral("$ORVO_TEST_DOLLAR") << QStringLiteral("$ORVO_TEST_VAR");
    QTest::newRow("two variables") << QStringLiteral("$ORVO_TEST_VAR$ORVO_TEST_VAR") << QStringLiteral("valuevalue");
    QTest::newRow("dollars, braces and lone dollars mixed") << QStringLiteral("$$$$-${ORVO_TEST_VAR}$$${ORVO_TEST_VAR}$-$${}$")
                                                            << QStringLiteral("$$-value$value-${}$");
    QTest::newRow("dollar after a dropped one") << QStringLiteral("$($ORVO_TEST_VAR") << QStringLiteral("(value");
    QTest::newRow("config home") << QStringLiteral("$QT_CONFIG_HOME/f")
                                 << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/f");
    QTest::newRow("cache home") << QStringLiteral("${QT_CACHE_HOME}") << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QTest::newRow("data home") << QStringLiteral("$QT_DATA_HOME") << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void OrvoConfigEntriesTest::expandValue()
{
    QFETCH(QString, value);
    QFETCH(QString, expanded);
    QCOMPARE(OrvoConfigExpand::expandValue(value), expanded);
}

void OrvoConfigEntriesTest::expansionRunsNoCommands()
{
    const QString marker = m_home->root() + QStringLiteral("/command-ran");
    const QString name = QStringLiteral("commandrc");
    QVERIFY(writeFile(configPath(name),
                      "[G]\ncommand[$e]=$(touch " + QFile::encodeName(marker) + ")\nbackticks[$e]=`touch " + QFile::encodeName(marker) + "`\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(QStringLiteral("G"));

    QCOMPARE(group.readEntry("command", QString()), QStringLiteral("(touch ") + marker + QLatin1Char(')'));
    QCOMPARE(group.readPathEntry("command", QString()), QStringLiteral("(touch ") + marker + QLatin1Char(')'));
    QCOMPARE(group.readEntry("backticks", QString()), QStringLiteral("`touch ") + marker + QLatin1Char('`'));
    QCOMPARE(group.entryMap().value(QStringLiteral("command")), QStringLiteral("(touch ") + marker + QLatin1Char(')'));
    QVERIFY(!QFile::exists(marker));
}

void OrvoConfigEntriesTest::expandMark()
{
    const QString name = QStringLiteral("expandmarkrc");
    QVERIFY(writeFile(configPath(name), "[G]\nmarked[$e]=$HOME/x\nplain=$HOME/x\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(QStringLiteral("G"));

    QCOMPARE(group.readEntry("marked", QString()), home() + QStringLiteral("/x"));
    QCOMPARE(group.readEntry("plain", QString()), QStringLiteral("$HOME/x"));
    // Paths are expanded whatever the mark, the default included.
    QCOMPARE(group.readPathEntry("plain", QString()), home() + QStringLiteral("/x"));
    QCOMPARE(group.readPathEntry("missing", QStringLiteral("$HOME/default")), home() + QStringLiteral("/default"));
    // The untranslated read never expands.
    QCOMPARE(group.readEntryUntranslated("marked"), QStringLiteral("$HOME/x"));
}

void OrvoConfigEntriesTest::pathListExpandsBeforeSplitting()
{
    const QString name = QStringLiteral("pathlistrc");
    QVERIFY(writeFile(configPath(name), "[G]\nmarked[$e]=$ORVO_TEST_LIST,z\nplain=$ORVO_TEST_LIST,z\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(QStringLiteral("G"));
    const QStringList expanded{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};

    QCOMPARE(group.readPathEntry("plain", QStringList()), expanded);
    QCOMPARE(group.readPathEntry("marked", QStringList()), expanded);
    QCOMPARE(group.readEntry("marked", QStringList()), expanded);
    QCOMPARE(group.readEntry("plain", QStringList()), (QStringList{QStringLiteral("$ORVO_TEST_LIST"), QStringLiteral("z")}));
    QCOMPARE(group.readPathEntry("missing", QStringList{QStringLiteral("$HOME")}), QStringList{QStringLiteral("$HOME")});
}

void OrvoConfigEntriesTest::homeRelativePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");

    const QString d = QString::fromLocal8Bit(qgetenv("HOME"));
    QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String(""));
    QTest::newRow("under home") << d + QStringLiteral("/sub/file") << QStringLiteral("$HOME/sub/file");
    QTest::newRow("home itself") << d << QStringLiteral("$HOME");
    QTest::newRow("home with slash") << d + QStringLiteral("/") << QStringLiteral("$HOME/");
    QTest::newRow("sibling starting like home") << d + QStringLiteral("x/sub") << d + QStringLiteral("x/sub");
    QTest::newRow("dollar under home") << d + QStringLiteral("/a$b") << QStringLiteral("$HOME/a$$b");
    QTest::newRow("dollar elsewhere") << QStringLiteral("/elsewhere/a$b") << QStringLiteral("/elsewhere/a$$b");
    QTest::newRow("relative") << QStringLiteral("rel/path") << QStringLiteral("rel/path");
    QTest::newRow("file url under home") << QStringLiteral("file://") + d + QStringLiteral("/doc.txt") << QStringLiteral("file:$HOME/doc.txt");
    QTest::newRow("upper-case file url") << QStringLiteral("FILE://") + d + QStringLiteral("/doc.txt") << QStringLiteral("file:$HOME/doc.txt");
    QTest::newRow("file url elsewhere") << QStringLiteral("file:///other/doc.txt") << QStringLiteral("file:///other/doc.txt");
    QTest::newRow("file url with a dollar") << QStringLiteral("file://") + d + QStringLiteral("/a$b") << QStringLiteral("file:$HOME/a$$b");
    // A percent-encoded dollar is a dollar of the path too: it must not start a variable.
    QTest::newRow("file url with an encoded dollar") << QStringLiteral("file://") + d + QStringLiteral("/a%24b") << QStringLiteral("file:$HOME/a$$b");
    QTest::newRow("file url elsewhere, encoded dollar") << QStringLiteral("file:///other/%24HOME") << QStringLiteral("file:///other/$$HOME");
}

void OrvoConfigEntriesTest::homeRelativePath()
{
    QFETCH(QString, path);
    QFETCH(QString, stored);
    QCOMPARE(OrvoConfigExpand::homeRelativePath(path), stored);
}

void OrvoConfigEntriesTest::pathEntries_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("read");

    const QString d = home();
    QTest::newRow("under home") << d + QStringLiteral("/sub") << QByteArray("key[$e]=$HOME/sub") << d + QStringLiteral("/sub");
    QTest::newRow("home") << d << QByteArray("key[$e]=$HOME") << d;
    QTest::newRow("sibling") << d + QStringLiteral("x") << QByteArray("key[$e]=") + QFile::encodeName(d) + "x" << d + QStringLiteral("x");
    QTest::newRow("dollar") << d + QStringLiteral("/price$5") << QByteArray("key[$e]=$HOME/price$$5") << d + QStringLiteral("/price$5");
    QTest::newRow("file url") << QStringLiteral("file://") + d + QStringLiteral("/doc") << QByteArray("key[$e]=file:$HOME/doc")
                              << QStringLiteral("file:") + d + QStringLiteral("/doc");
    QTest::newRow("file url, encoded dollar") << QStringLiteral("file:///other/%24ORVO_TEST_VAR") << QByteArray("key[$e]=file:///other/$$ORVO_TEST_VAR")
                                              << QStringLiteral("file:///other/$ORVO_TEST_VAR");
}

void OrvoConfigEntriesTest::pathEntries()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, line);
    QFETCH(QString, read);

    const QString name = QStringLiteral("paths_%1rc").arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writePathEntry("key", path);
        QVERIFY(storedEntry(config, QStringLiteral("G"), "key").expand);
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = fresh.group(QStringLiteral("G"));
    QCOMPARE(group.readPathEntry("key", QString()), read);
    QCOMPARE(group.readEntry("key", QString()), read);
}

void OrvoConfigEntriesTest::nullPathsDelete()
{
    const QString name = QStringLiteral("nullpathsrc");
    QVERIFY(writeFile(configPath(name), "[G]\nlist=a,b\npath=/p\nstring=s\n"));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(QStringLiteral("G"));
        group.writePathEntry("path", QString());
        group.writePathEntry("list", QStringList());
        group.writeEntry("string", QString());
        QVERIFY(storedEntry(config, QStringLiteral("G"), "path").deleted);
        QVERIFY(storedEntry(config, QStringLiteral("G"), "list").deleted);
        QVERIFY(!storedEntry(config, QStringLiteral("G"), "string").deleted);
        QVERIFY(!group.hasKey("path"));
        QVERIFY(group.hasKey("string"));

        // Only a null path deletes: paths that come out empty are stored as empty values.
        group.writePathEntry("emptyPath", QString(QLatin1String("")));
        group.writePathEntry("emptyUrl", QStringLiteral("file:"));
        for (const char *key : {"emptyPath", "emptyUrl"}) {
            const OrvoEntry entry = storedEntry(config, QStringLiteral("G"), key);
            QVERIFY2(!entry.deleted && !entry.value().isNull() && entry.value().isEmpty(), key);
            QVERIFY2(group.hasKey(key), key);
        }
        group.writePathEntry("emptyPath", QString());
        group.writePathEntry("emptyUrl", QString());

        group.writePathEntry("paths", QStringList{home() + QStringLiteral("/a,b"), QStringLiteral("/c")});
        QCOMPARE(storedEntry(config, QStringLiteral("G"), "paths").value(), QByteArrayLiteral("$HOME/a\\,b,/c"));
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", "paths[$e]=$HOME/a\\\\,b,/c", "string="}));
    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    QCOMPARE(fresh.group(QStringLiteral("G")).readPathEntry("paths", QStringList()), (QStringList{home() + QStringLiteral("/a,b"), QStringLiteral("/c")}));
}

void OrvoConfigEntriesTest::defaultsLayer()
{
    const QString name = QStringLiteral("defaultsrc");
    QVERIFY(writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, "[G]\nboth=sys\ndef=sys\n"));
    QVERIFY(writeFile(configPath(name), "[G]\nboth=user\nown=mine\n"));
    {
        OrvoConfig config(name);
        OrvoConfigGroup group = config.group(QStringLiteral("G"));
        QVERIFY(group.hasDefault("def"));
        QVERIFY(group.hasDefault("both"));
        QVERIFY(!group.hasDefault("own"));
        QVERIFY(!group.hasDefault("nope"));
        for (const char *key : {"def", "both", "own"}) {
            QVERIFY2(group.hasKey(key), key);
        }
        QVERIFY(!group.hasKey("nope"));
        QCOMPARE(group.readEntry("both", QString()), QStringLiteral("user"));

        group.revertToDefault("both");
        QCOMPARE(group.readEntry("both", QString()), QStringLiteral("sys"));
        group.deleteEntry("own");
        group.deleteEntry("def");
        QVERIFY(!group.hasKey("own"));
        QVERIFY(!group.hasKey("def"));
        QVERIFY(group.hasDefault("def"));
        QVERIFY(config.sync());
    }
    // The reverted key leaves the file; a deleted key with a default stays as a marker.
    QCOMPARE(readFile(configPath(name)), QByteArrayLiteral("[G]\ndef[$d]\n"));

    OrvoConfig fresh(name);
    const OrvoConfigGroup group = fresh.group(QStringLiteral("G"));
    QCOMPARE(group.readEntry("both", QString()), QStringLiteral("sys"));
    QCOMPARE(group.readEntry("def", QStringLiteral("fallback")), QStringLiteral("fallback"));
    QCOMPARE(group.readEntry("own", QStringLiteral("fallback")), QStringLiteral("fallback"));
}

void OrvoConfigEntriesTest::readDefaultsCountsForHasKey()
{
    const QString name = QStringLiteral("readdefaultsrc");
    QVERIFY(writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, "[G]\ndef=sys\n"));
    OrvoConfig config(name);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    group.deleteEntry("def");
    QVERIFY(!group.hasKey("def"));
    config.setReadDefaults(true);
    QVERIFY(group.hasKey("def"));
}

void OrvoConfigEntriesTest::localized()
{
    const QString name = QStringLiteral("localizedrc");
    QVERIFY(writeFile(configPath(name), "[G]\nName=plain\nName[de]=deutsch\nPath[$e]=$HOME/en\nPath[de][$e]=$HOME/de\n"));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.setLocale(QStringLiteral("de"));
        OrvoConfigGroup group = config.group(QStringLiteral("G"));
        QCOMPARE(group.readEntry("Name", QString()), QStringLiteral("deutsch"));
        QCOMPARE(group.readEntryUntranslated("Name"), QStringLiteral("plain"));
        QCOMPARE(group.readPathEntry("Path", QString()), home() + QStringLiteral("/de"));
        QVERIFY(group.hasKey("Name"));

        group.writeEntry("New", QStringLiteral("neu"), OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
        QVERIFY(group.readEntryUntranslated("New").isNull());
        QCOMPARE(group.readEntry("New", QString()), QStringLiteral("neu"));
        QVERIFY(config.sync());
    }
    QVERIFY(readFile(configPath(name)).contains("\nNew[de]=neu\n"));
}

void OrvoConfigEntriesTest::writeFlags()
{
    const QString name = QStringLiteral("writeflagsrc");
    OrvoConfig config(name);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));

    // Without WriteToFile the change lives in memory only.
    group.writeEntry("memory", QStringLiteral("only"), OrvoConfigBase::WriteConfigFlags());
    QVERIFY(!config.isDirty());
    QCOMPARE(group.readEntry("memory", QString()), QStringLiteral("only"));

    group.writeEntry("notified", QStringLiteral("n"), OrvoConfigBase::Normal | OrvoConfigBase::WriteNotify);
    QVERIFY(storedEntry(config, QStringLiteral("G"), "notified").notify);
    group.writeEntry("quiet", QStringLiteral("q"), OrvoConfigBase::WriteNotify);
    QVERIFY(!storedEntry(config, QStringLiteral("G"), "quiet").notify);

    group.writePathEntry("globalPath", home() + QStringLiteral("/g"), OrvoConfigBase::Normal | OrvoConfigBase::WriteGlobal);
    QVERIFY(storedEntry(config, QStringLiteral("G"), "globalPath").global);
    QVERIFY(config.sync());

    QCOMPARE(readFile(configPath(name)), QByteArrayLiteral("[G]\nnotified=n\n"));
    QVERIFY(readFile(configPath(QStringLiteral("orvoglobals"))).contains("[G]\nglobalPath[$e]=$HOME/g\n"));
}

void OrvoConfigEntriesTest::qstringKeys()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    const QString key = QStringLiteral("schl\u00fcssel");
    const char *utf8Key = "schl\xc3\xbcssel";

    group.writeEntry(key, QStringLiteral("string"));
    QCOMPARE(group.readEntry(utf8Key, QString()), QStringLiteral("string"));
    QVERIFY(group.hasKey(key));
    QVERIFY(!group.hasDefault(key));
    QVERIFY(!group.isEntryImmutable(key));
    QCOMPARE(group.readEntryUntranslated(key), QStringLiteral("string"));

    group.writeEntry(key, QByteArrayLiteral("bytes"));
    QCOMPARE(group.readEntry(key, "x"), QStringLiteral("bytes"));
    group.writeEntry(key, "latin");
    QCOMPARE(group.readEntry(key, QStringLiteral("x")), QStringLiteral("latin"));
    group.writeEntry(key, QStringList{QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(group.readEntry(key, QStringList()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    group.writeEntry(key, QVariantList{1, 2});
    QCOMPARE(group.readEntry(key, QVariantList()), (QVariantList{QStringLiteral("1"), QStringLiteral("2")}));
    group.writeXdgListEntry(key, QStringList{QStringLiteral("x")});
    QCOMPARE(group.readXdgListEntry(key), QStringList{QStringLiteral("x")});
    group.writePathEntry(key, home() + QStringLiteral("/p"));
    QCOMPARE(storedEntry(config, QStringLiteral("G"), utf8Key).value(), QByteArrayLiteral("$HOME/p"));
    QCOMPARE(group.readPathEntry(key, QString()), home() + QStringLiteral("/p"));
    group.writePathEntry(key, QStringList{home()});
    QCOMPARE(group.readPathEntry(key, QStringList()), QStringList{home()});
    group.writeEntry(key, QVariant(7));
    QCOMPARE(group.readEntry(key, QVariant(0)), QVariant(7));
    group.writeEntry(key, 8);
    QCOMPARE(group.readEntry(key, 0), 8);
    group.writeEntry(key, QList<int>{1, 2});
    QCOMPARE(group.readEntry(key, QList<int>()), (QList<int>{1, 2}));

    group.deleteEntry(key);
    QVERIFY(!group.hasKey(utf8Key));
    group.revertToDefault(key);
    QVERIFY(storedEntry(config, QStringLiteral("G"), utf8Key).reverted);
}

QTEST_GUILESS_MAIN(OrvoConfigEntriesTest)

#include "orvoconfigentriestest.moc"
