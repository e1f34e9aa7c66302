// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "grouptesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigexpand_p.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"

#include <QStandardPaths>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace GroupTest;

/*
 * Text entries of a group: strings, comma lists, XDG lists and paths, "$" expansion,
 * deleting, reverting and testing for entries, and the write flags.
 */
class OrvoConfigEntriesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once before the test functions and their data functions, so the
    // environment and m_home set up here are ready for rows that call home() or compute standard
    // locations.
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
    // Gives the path of a user-level config file. Tests use it both to plant a file before opening
    // a config and to inspect what sync() left on disk.
    QString configPath(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    // The expected results of "$HOME" in these tests are built from this path, so it has to equal
    // the HOME environment variable while the tests run.
    QString home() const
    {
        return m_home->root() + u"/home"_s;
    }

    // Set in initTestCase() and kept as long as the test object lives. configPath() and home()
    // dereference it without a check, so neither may be called earlier.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigEntriesTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    qputenv("ORVO_TEST_VAR", "value");
    // The comma inside this value matters: it lets pathListExpandsBeforeSplitting() tell expanding
    // before the split from expanding after it.
    qputenv("ORVO_TEST_LIST", "x,y");
    // Holds the text of another variable reference, so a second round of expansion would show up
    // as "value" instead of "$ORVO_TEST_VAR".
    qputenv("ORVO_TEST_DOLLAR", "$ORVO_TEST_VAR");
    // Cleared because the caller's environment is inherited, and a value set there would change
    // the rows that rely on an unset name.
    qunsetenv("ORVO_TEST_UNSET");
    // The three QT_ names must be absent from the environment, since the expansion rows expect
    // QStandardPaths locations for them.
    qunsetenv("QT_CONFIG_HOME");
    qunsetenv("QT_CACHE_HOME");
    qunsetenv("QT_DATA_HOME");
}

// Each row pairs a string with the exact line it must produce in the file, which pins the escaping
// of the file format as well as the round trip.
void OrvoConfigEntriesTest::strings_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("plain") << u"plain"_s << QByteArray("key=plain");
    // A space at either end is written as \s, so it stays visible in the file. " spaced " becomes
    // \sspaced\s; inner spaces are not covered by this row.
    QTest::newRow("spaces at both ends") << u" spaced "_s << QByteArray("key=\\sspaced\\s");
    QTest::newRow("tab and backslash") << u"tab\there\\"_s << QByteArray("key=tab\\there\\\\");
    // The final "e" is spelled \x65 because a C++ hex escape takes in all hex digits that follow:
    // "\x9fe" would be read as one oversized escape.
    QTest::newRow("utf-8") << u"Gr\u00fc\u00dfe"_s << QByteArray("key=Gr\xc3\xbc\xc3\x9f\x65");
    QTest::newRow("brackets and equals") << u"a=b[c]"_s << QByteArray("key=a=b[c]");
    // Written without expand mark, so it reads back as written.
    QTest::newRow("dollar") << u"$HOME/x"_s << QByteArray("key=$HOME/x");
    // An empty string that is not null, as opposed to the null QString in the next row. Both must
    // end up as the same line.
    QTest::newRow("empty") << QString(QLatin1String("")) << QByteArray("key=");
    QTest::newRow("null string stores an empty value") << QString() << QByteArray("key=");
    // U+FEFF is an ordinary character at the start of a value, not a byte order mark.
    QTest::newRow("leading U+FEFF") << u"\uFEFF\uFEFFzwnbsp"_s << QByteArray("key=\xef\xbb\xbf\xef\xbb\xbfzwnbsp");
}

void OrvoConfigEntriesTest::strings()
{
    QFETCH(QString, value);
    QFETCH(QByteArray, line);

    // Builds a separate file name from the row's tag, so that no row starts from values another
    // row has saved. The tag "spaces at both ends" gives strings_spaces_at_both_endsrc.
    const QString name = u"strings_%1rc"_s.arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("key", value);
        // With writeEntry() a null string is still a value and must not mark the entry as deleted.
        // writePathEntry() differs here, see nullPathsDelete().
        QVERIFY(!storedEntry(config, u"G"_s, "key").deleted);
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    // A second config object is used so that the value has to come from the file, not from the
    // memory of the object that wrote it.
    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const QString read = fresh.group(u"G"_s).readEntry("key", u"default"_s);
    QCOMPARE(read, value.isNull() ? QString(QLatin1String("")) : value);
    // QString's comparison treats null and empty as equal, so the comparison above can't tell them
    // apart. This check is what proves that a stored empty value reads as empty and not as null.
    QVERIFY(!read.isNull());
}

// Two layers of escaping are checked. The list layer puts a backslash before commas and
// backslashes, giving the stored value; the file layer then doubles the backslashes of that value.
// The element c\d is stored as c\\d and written as c\\\\d, and the C++ literals double all of that
// once more.
void OrvoConfigEntriesTest::lists_data()
{
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("comma and backslash") << QStringList{u"a,b"_s, u"c\\d"_s} << QByteArray("a\\,b,c\\\\d") << QByteArray("key=a\\\\,b,c\\\\\\\\d");
    QTest::newRow("one element") << QStringList{u"x"_s} << QByteArray("x") << QByteArray("key=x");
    // The literals are split after \xbf because the "a" that follows is itself a hex digit and
    // would otherwise become part of the escape.
    QTest::newRow("leading U+FEFF") << QStringList{u"\uFEFFa"_s, u"b"_s}
                                    << QByteArray(
                                           "\xef\xbb\xbf"
                                           "a,b")
                                    << QByteArray(
                                           "key=\xef\xbb\xbf"
                                           "a,b");
    QTest::newRow("empty list") << QStringList() << QByteArray("") << QByteArray("key=");
    // A single empty element joined plainly would give an empty value, which already stands for
    // the empty list. The stored marker \0 keeps the two apart.
    QTest::newRow("one empty element") << QStringList{QString()} << QByteArray("\\0") << QByteArray("key=\\\\0");
    // From two elements on, the comma alone shows how many there are, so no marker is needed.
    QTest::newRow("two empty elements") << QStringList{QString(), QString()} << QByteArray(",") << QByteArray("key=,");
    QTest::newRow("empty in the middle") << QStringList{u"a"_s, QString(), u"b"_s} << QByteArray("a,,b") << QByteArray("key=a,,b");
    QTest::newRow("trailing backslash") << QStringList{u"end\\"_s} << QByteArray("end\\\\") << QByteArray("key=end\\\\\\\\");
    // An element whose text is \0 has its backslash doubled like any other, so it can't be
    // mistaken for the marker of one empty element.
    QTest::newRow("literal backslash zero") << QStringList{u"\\0"_s} << QByteArray("\\\\0") << QByteArray("key=\\\\\\\\0");
}

void OrvoConfigEntriesTest::lists()
{
    QFETCH(QStringList, list);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, line);

    const QString name = u"lists_%1rc"_s.arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("key", list);
        const OrvoEntry entry = storedEntry(config, u"G"_s, "key");
        QCOMPARE(entry.value(), stored);
        // A null QByteArray compares equal to an empty one, so this separate check is needed to
        // show that an empty list is stored as a real, empty value.
        QVERIFY(!entry.value().isNull());
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const QStringList read = fresh.group(u"G"_s).readEntry("key", QStringList{u"default"_s});
    // Null elements can't survive the text form, so the expectation replaces them with empty
    // strings.
    QStringList expected = list;
    for (QString &element : expected) {
        if (element.isNull()) {
            element = QLatin1String("");
        }
    }
    QCOMPARE(read, expected);
}

// These rows feed the reader values directly, including forms the writer does not produce in the
// tests above, such as a lone backslash at the end.
void OrvoConfigEntriesTest::splitList_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("list");

    const QString empty = QLatin1String("");
    // The comma separates, so one at the end opens a further, empty element. The semicolon lists
    // in xdgLists_data() behave differently.
    QTest::newRow("trailing comma") << QByteArray("a,") << QStringList{u"a"_s, empty};
    // A backslash with nothing after it has nothing to escape and is dropped, while the text
    // before it is kept.
    QTest::newRow("trailing lone backslash") << QByteArray("a\\") << QStringList{u"a"_s};
    QTest::newRow("backslash zero") << QByteArray("\\0") << QStringList{empty};
    // The marker \0 counts only when it is the whole value. Here a comma follows, so the backslash
    // merely escapes the character 0, and the result is "0" and an empty element.
    QTest::newRow("backslash zero and more") << QByteArray("\\0,") << QStringList{u"0"_s, empty};
    QTest::newRow("empty value") << QByteArray("") << QStringList();
    QTest::newRow("escaped comma") << QByteArray("a\\,b") << QStringList{u"a,b"_s};
    QTest::newRow("escaped backslash") << QByteArray("\\\\") << QStringList{u"\\"_s};
    QTest::newRow("lone comma") << QByteArray(",") << QStringList{empty, empty};
    // A backslash before a character that needs no escaping disappears and leaves the character:
    // \x\yz reads as xyz.
    QTest::newRow("escapes of ordinary letters") << QByteArray("\\x\\yz") << QStringList{u"xyz"_s};
    QTest::newRow("utf-8") << QByteArray("\xc3\xa9,\xe2\x82\xac") << QStringList{u"\u00e9"_s, u"\u20ac"_s};
}

void OrvoConfigEntriesTest::splitList()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, list);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // Written as bytes rather than as a list, so no list escaping is added and the reader meets
    // exactly the row's value.
    group.writeEntry("key", stored);
    QCOMPARE(group.readEntry("key", QStringList{u"default"_s}), list);
    // Calls the splitter directly as well, so that reading through a group and splitting by hand
    // are held to the same result.
    QCOMPARE(OrvoConfigLists::splitListValue(QString::fromUtf8(stored)), list);
}

// The default is meant for entries that are missing or deleted. An entry that exists with an empty
// value must win over it, or a list the user emptied would come back filled.
void OrvoConfigEntriesTest::listDefaults()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    const QStringList fallback{u"fallback"_s};
    QCOMPARE(group.readEntry("missing", fallback), fallback);
    QCOMPARE(group.readEntry("missing", QVariantList{1}), QVariantList{1});

    // A deleted entry is missing too.
    group.writeEntry("deleted", QStringList{u"a"_s});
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
    OrvoConfigGroup group = config.group(u"G"_s);

    // Byte arrays give their bytes, everything else its text.
    group.writeEntry("mixed", QVariantList{QByteArray("raw,1"), 42, u"s"_s, 2.5});
    // The comma inside the byte array is escaped; otherwise the four elements would be read back
    // as five.
    QCOMPARE(storedEntry(config, u"G"_s, "mixed").value(), QByteArrayLiteral("raw\\,1,42,s,2.5"));

    const QVariantList read = group.readEntry("mixed", QVariantList());
    QCOMPARE(read.size(), 4);
    // The stored text keeps no types, so the elements come back as strings whatever they were when
    // written: 42 returns as "42". Callers have to convert them.
    for (const QVariant &element : read) {
        QCOMPARE(element.typeId(), QMetaType::QString);
    }
    QCOMPARE(read.at(0).toString(), u"raw,1"_s);
    QCOMPARE(read.at(1).toString(), u"42"_s);
}

// Here the semicolon ends an element instead of separating two. A final one therefore adds
// nothing, and "a;b" and "a;b;" give the same list.
void OrvoConfigEntriesTest::xdgLists_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("list");

    const QString empty = QLatin1String("");
    QTest::newRow("no final semicolon") << QByteArray("a;b") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("final semicolon") << QByteArray("a;b;") << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("empty in the middle") << QByteArray("a;;b;") << QStringList{u"a"_s, empty, u"b"_s};
    // One semicolon ends one empty element. A lone comma in the other list format gives two.
    QTest::newRow("lone semicolon") << QByteArray(";") << QStringList{empty};
    QTest::newRow("empty value") << QByteArray("") << QStringList();
    QTest::newRow("escaped semicolon") << QByteArray("a\\;b;c") << QStringList{u"a;b"_s, u"c"_s};
    // This format can already write one empty element as ";", so \0 needs no special meaning and
    // is read as an escaped 0.
    QTest::newRow("backslash zero is no special case") << QByteArray("\\0") << QStringList{u"0"_s};
    QTest::newRow("commas are ordinary") << QByteArray("a,b;") << QStringList{u"a,b"_s};
}

void OrvoConfigEntriesTest::xdgLists()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, list);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", stored);
    QCOMPARE(group.readXdgListEntry("key", QStringList{u"default"_s}), list);
}

void OrvoConfigEntriesTest::xdgListWriting()
{
    const QString name = u"xdgrc"_s;
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"G"_s);
        // The writer puts a semicolon after each element, the last included, and a backslash
        // before semicolons and backslashes within the text. "a;b" and "c\" become a\;b;c\\; in
        // memory.
        group.writeXdgListEntry("escaped", QStringList{u"a;b"_s, u"c\\"_s});
        group.writeXdgListEntry("empty", QStringList());
        group.writeXdgListEntry("oneEmpty", QStringList{QString()});
        QCOMPARE(storedEntry(config, u"G"_s, "escaped").value(), QByteArrayLiteral("a\\;b;c\\\\;"));
        QVERIFY(config.sync());
    }
    // The file layer doubles the backslashes again, and the keys appear in sorted order rather
    // than in the order they were written.
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", "empty=", "escaped=a\\\\;b;c\\\\\\\\;", "oneEmpty=;"}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = fresh.group(u"G"_s);
    QCOMPARE(group.readXdgListEntry("escaped"), (QStringList{u"a;b"_s, u"c\\"_s}));
    QCOMPARE(group.readXdgListEntry("empty", QStringList{u"default"_s}), QStringList());
    QCOMPARE(group.readXdgListEntry("oneEmpty"), QStringList{QString(QLatin1String(""))});
    QCOMPARE(group.readXdgListEntry("missing", QStringList{u"default"_s}), QStringList{u"default"_s});
}

void OrvoConfigEntriesTest::listElementsHoldOnlyTheirText()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // Large enough for quadratic memory use to stand out clearly from the linear bound checked
    // below.
    const qsizetype count = 4000;
    group.writeEntry("commas", QByteArray(count, ','));
    group.writeEntry("semicolons", QByteArrayLiteral("ab;").repeated(count));

    // The memory the elements keep grows with the length of the value, not with its square.
    const auto heldBy = [](const QStringList &list) {
        qsizetype held = 0;
        for (const QString &element : list) {
            // Capacity is summed rather than size, because an element may hold a buffer far larger
            // than its text.
            held += element.capacity();
        }
        return held;
    };
    const QStringList commas = group.readEntry("commas", QStringList());
    QCOMPARE(commas.size(), count + 1);
    // The value is 4000 characters long, so 16000 are allowed in total. If the 4001 empty elements
    // each kept room for the whole value, the sum would be about 16 million.
    QVERIFY2(heldBy(commas) <= 4 * count, QByteArray::number(heldBy(commas)).constData());
    const QStringList xdg = group.readXdgListEntry("semicolons");
    QCOMPARE(xdg.size(), count);
    QCOMPARE(xdg.first(), u"ab"_s);
    // This value has 3 characters per element, 12000 in all, so the limit is 48000, or 12 for each
    // two-letter element on average.
    QVERIFY2(heldBy(xdg) <= 4 * 3 * count, QByteArray::number(heldBy(xdg)).constData());
}

void OrvoConfigEntriesTest::latin1AndUtf8CharStrings()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);

    // A written char string is Latin-1: each of the two bytes of "é" becomes a character.
    group.writeEntry("written", "\xc3\xa9");
    // The bytes C3 and A9 become the characters U+00C3 and U+00A9, and each of those takes two
    // bytes in UTF-8, hence four stored bytes.
    QCOMPARE(storedEntry(config, u"G"_s, "written").value(), QByteArrayLiteral("\xc3\x83\xc2\xa9"));
    QCOMPARE(group.readEntry("written", QString()), u"\u00c3\u00a9"_s);

    // A char string default is UTF-8.
    QCOMPARE(group.readEntry("missing", "\xc3\xa9"), u"\u00e9"_s);
    QCOMPARE(group.readEntry("missing"), QString());
}

// The rows fix the grammar of "$" expansion: which characters belong to a name, what happens to
// names that are not set, and when a dollar stays. expandValue() works on the text alone, without
// any group or expand mark.
void OrvoConfigEntriesTest::expandValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("nothing to expand") << u"plain text"_s << u"plain text"_s;
    QTest::newRow("variable") << u"$ORVO_TEST_VAR"_s << u"value"_s;
    QTest::newRow("variable and path") << u"$ORVO_TEST_VAR/x"_s << u"value/x"_s;
    QTest::newRow("braces") << u"a${ORVO_TEST_VAR}b"_s << u"avalueb"_s;
    // Without a closing brace the name runs to the end of the value, so here it is still
    // ORVO_TEST_VAR and gets replaced.
    QTest::newRow("open brace takes the rest") << u"a${ORVO_TEST_VAR"_s << u"avalue"_s;
    // By the same rule the name is now "ORVO_TEST_VAR/x". No such variable is set, so all that
    // follows the "a" vanishes.
    QTest::newRow("open brace, unknown rest") << u"a${ORVO_TEST_VAR/x"_s << u"a"_s;
    // The longest possible name is taken, ORVO_TEST_VAR_x, which is unset and leaves nothing.
    // Braces are the way to end a name earlier.
    QTest::newRow("underscore belongs to the name") << u"$ORVO_TEST_VAR_x"_s << QString();
    QTest::newRow("unset variable") << u"<$ORVO_TEST_UNSET>"_s << u"<>"_s;
    // Two dollars give one literal dollar, and the name after them is plain text. With three, the
    // first pair gives the dollar and the third starts a variable.
    QTest::newRow("doubled dollar") << u"$$ORVO_TEST_VAR"_s << u"$ORVO_TEST_VAR"_s;
    QTest::newRow("tripled dollar") << u"$$$ORVO_TEST_VAR"_s << u"$value"_s;
    // A dollar at the very end has nothing to introduce and is kept, unlike one before
    // punctuation, which is dropped in the row "dollar and punctuation".
    QTest::newRow("trailing dollar") << u"costs 5$"_s << u"costs 5$"_s;
    QTest::newRow("lone dollar") << u"$"_s << u"$"_s;
    QTest::newRow("dollar and punctuation") << u"a$-b"_s << u"a-b"_s;
    QTest::newRow("empty braces") << u"${}x"_s << u"x"_s;
    QTest::newRow("parenthesis is not special") << u"$(echo hi)"_s << u"(echo hi)"_s;
    QTest::newRow("replacement is not expanded again") << u"$ORVO_TEST_DOLLAR"_s << u"$ORVO_TEST_VAR"_s;
    QTest::newRow("two variables") << u"$ORVO_TEST_VAR$ORVO_TEST_VAR"_s << u"valuevalue"_s;
    // Read from the left: two pairs give "$$", then "-", the variable gives "value", a pair gives
    // "$", the variable gives "value" again, the dollar before "-" is dropped, a pair gives "$",
    // "{}" is then plain text, and the last dollar stays.
    QTest::newRow("dollars, braces and lone dollars mixed") << u"$$$$-${ORVO_TEST_VAR}$$${ORVO_TEST_VAR}$-$${}$"_s << u"$$-value$value-${}$"_s;
    // Dropping the first dollar must consume only that character, so the scan still sees the
    // variable after the parenthesis.
    QTest::newRow("dollar after a dropped one") << u"$($ORVO_TEST_VAR"_s << u"(value"_s;
    // With these names unset in the environment, they stand for the generic locations of
    // QStandardPaths.
    QTest::newRow("config home") << u"$QT_CONFIG_HOME/f"_s << QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/f"_s;
    QTest::newRow("cache home") << u"${QT_CACHE_HOME}"_s << QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QTest::newRow("data home") << u"$QT_DATA_HOME"_s << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

void OrvoConfigEntriesTest::expandValue()
{
    QFETCH(QString, value);
    QFETCH(QString, expanded);
    QCOMPARE(OrvoConfigExpand::expandValue(value), expanded);
}

void OrvoConfigEntriesTest::expansionRunsNoCommands()
{
    // The commands in the file would create this file if anything ran them, so its absence at the
    // end is the actual proof.
    const QString marker = m_home->root() + u"/command-ran"_s;
    const QString name = u"commandrc"_s;
    QVERIFY(writeFile(configPath(name),
                      "[G]\ncommand[$e]=$(touch " + QFile::encodeName(marker) + ")\nbackticks[$e]=`touch " + QFile::encodeName(marker) + "`\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);

    // The dollar before the parenthesis is dropped as before any punctuation, and the rest stays
    // as text. Backticks have no meaning to the expansion and remain in place.
    QCOMPARE(group.readEntry("command", QString()), u"(touch "_s + marker + QLatin1Char(')'));
    QCOMPARE(group.readPathEntry("command", QString()), u"(touch "_s + marker + QLatin1Char(')'));
    QCOMPARE(group.readEntry("backticks", QString()), u"`touch "_s + marker + QLatin1Char('`'));
    QCOMPARE(group.entryMap().value(u"command"_s), u"(touch "_s + marker + QLatin1Char(')'));
    // Checked last, after the plain read, the path read and the entry map have all had their
    // chance to expand the values.
    QVERIFY(!QFile::exists(marker));
}

void OrvoConfigEntriesTest::expandMark()
{
    const QString name = u"expandmarkrc"_s;
    // The same text is stored twice, once with the [$e] mark and once without, so that any
    // difference in the results comes from the mark alone.
    QVERIFY(writeFile(configPath(name), "[G]\nmarked[$e]=$HOME/x\nplain=$HOME/x\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);

    QCOMPARE(group.readEntry("marked", QString()), home() + u"/x"_s);
    QCOMPARE(group.readEntry("plain", QString()), u"$HOME/x"_s);
    // Paths are expanded whatever the mark, the default included.
    QCOMPARE(group.readPathEntry("plain", QString()), home() + u"/x"_s);
    QCOMPARE(group.readPathEntry("missing", u"$HOME/default"_s), home() + u"/default"_s);
    // The untranslated read never expands.
    QCOMPARE(group.readEntryUntranslated("marked"), u"$HOME/x"_s);
}

void OrvoConfigEntriesTest::pathListExpandsBeforeSplitting()
{
    const QString name = u"pathlistrc"_s;
    QVERIFY(writeFile(configPath(name), "[G]\nmarked[$e]=$ORVO_TEST_LIST,z\nplain=$ORVO_TEST_LIST,z\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);
    const QStringList expanded{u"x"_s, u"y"_s, u"z"_s};

    // The variable holds "x,y", so the text becomes "x,y,z" and then splits into three elements.
    // Splitting first would give only two, "x,y" and "z".
    QCOMPARE(group.readPathEntry("plain", QStringList()), expanded);
    QCOMPARE(group.readPathEntry("marked", QStringList()), expanded);
    QCOMPARE(group.readEntry("marked", QStringList()), expanded);
    // Without the mark, a plain list read leaves the variable name in place, and its comma never
    // comes into play.
    QCOMPARE(group.readEntry("plain", QStringList()), (QStringList{u"$ORVO_TEST_LIST"_s, u"z"_s}));
    // A list default is returned as it was passed, without expansion, whereas the string default
    // of readPathEntry() is expanded, as expandMark() shows.
    QCOMPARE(group.readPathEntry("missing", QStringList{u"$HOME"_s}), QStringList{u"$HOME"_s});
}

// The stored form must expand back to the same path. So the home directory becomes "$HOME" and
// literal dollars are doubled, both inside and outside the home directory.
void OrvoConfigEntriesTest::homeRelativePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("stored");

    const QString d = QString::fromLocal8Bit(qgetenv("HOME"));
    QTest::newRow("empty") << QString(QLatin1String("")) << QString(QLatin1String(""));
    QTest::newRow("under home") << d + u"/sub/file"_s << u"$HOME/sub/file"_s;
    QTest::newRow("home itself") << d << u"$HOME"_s;
    QTest::newRow("home with slash") << d + u"/"_s << u"$HOME/"_s;
    // The home directory is replaced only where a slash or the end of the path follows. A plain
    // prefix match would turn this sibling into "$HOMEx/sub", which names a different variable.
    QTest::newRow("sibling starting like home") << d + u"x/sub"_s << d + u"x/sub"_s;
    QTest::newRow("dollar under home") << d + u"/a$b"_s << u"$HOME/a$$b"_s;
    QTest::newRow("dollar elsewhere") << u"/elsewhere/a$b"_s << u"/elsewhere/a$$b"_s;
    QTest::newRow("relative") << u"rel/path"_s << u"rel/path"_s;
    // Under the home directory a file URL loses its two slashes and is stored as "file:$HOME/...".
    // URLs elsewhere keep the form with three slashes.
    QTest::newRow("file url under home") << u"file://"_s + d + u"/doc.txt"_s << u"file:$HOME/doc.txt"_s;
    QTest::newRow("upper-case file url") << u"FILE://"_s + d + u"/doc.txt"_s << u"file:$HOME/doc.txt"_s;
    QTest::newRow("file url elsewhere") << u"file:///other/doc.txt"_s << u"file:///other/doc.txt"_s;
    QTest::newRow("file url with a dollar") << u"file://"_s + d + u"/a$b"_s << u"file:$HOME/a$$b"_s;
    // A percent-encoded dollar is a dollar of the path too: it must not start a variable.
    QTest::newRow("file url with an encoded dollar") << u"file://"_s + d + u"/a%24b"_s << u"file:$HOME/a$$b"_s;
    // If the decoded dollar were not doubled, reading the entry would put the home directory in
    // the middle of this unrelated path.
    QTest::newRow("file url elsewhere, encoded dollar") << u"file:///other/%24HOME"_s << u"file:///other/$$HOME"_s;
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
    QTest::newRow("under home") << d + u"/sub"_s << QByteArray("key[$e]=$HOME/sub") << d + u"/sub"_s;
    QTest::newRow("home") << d << QByteArray("key[$e]=$HOME") << d;
    QTest::newRow("sibling") << d + u"x"_s << QByteArray("key[$e]=") + QFile::encodeName(d) + "x" << d + u"x"_s;
    QTest::newRow("dollar") << d + u"/price$5"_s << QByteArray("key[$e]=$HOME/price$$5") << d + u"/price$5"_s;
    QTest::newRow("file url") << u"file://"_s + d + u"/doc"_s << QByteArray("key[$e]=file:$HOME/doc") << u"file:"_s + d + u"/doc"_s;
    QTest::newRow("file url, encoded dollar") << u"file:///other/%24ORVO_TEST_VAR"_s << QByteArray("key[$e]=file:///other/$$ORVO_TEST_VAR")
                                              << u"file:///other/$ORVO_TEST_VAR"_s;
}

void OrvoConfigEntriesTest::pathEntries()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, line);
    QFETCH(QString, read);

    const QString name = u"paths_%1rc"_s.arg(QString::fromLatin1(QTest::currentDataTag())).replace(QLatin1Char(' '), QLatin1Char('_'));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(u"G"_s).writePathEntry("key", path);
        // The mark is stored even for paths without a variable, so that readers know to turn
        // doubled dollars back into single ones.
        QVERIFY(storedEntry(config, u"G"_s, "key").expand);
        QVERIFY(config.sync());
    }
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", line}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = fresh.group(u"G"_s);
    QCOMPARE(group.readPathEntry("key", QString()), read);
    // The saved mark makes an ordinary readEntry() expand the value too, so both calls must agree.
    QCOMPARE(group.readEntry("key", QString()), read);
}

void OrvoConfigEntriesTest::nullPathsDelete()
{
    const QString name = u"nullpathsrc"_s;
    QVERIFY(writeFile(configPath(name), "[G]\nlist=a,b\npath=/p\nstring=s\n"));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"G"_s);
        group.writePathEntry("path", QString());
        // An empty list passed to writePathEntry() deletes the entry, while writeEntry() stores an
        // empty list as an empty value, as the rows of lists() show.
        group.writePathEntry("list", QStringList());
        group.writeEntry("string", QString());
        QVERIFY(storedEntry(config, u"G"_s, "path").deleted);
        QVERIFY(storedEntry(config, u"G"_s, "list").deleted);
        QVERIFY(!storedEntry(config, u"G"_s, "string").deleted);
        QVERIFY(!group.hasKey("path"));
        QVERIFY(group.hasKey("string"));

        // Only a null path deletes: paths that come out empty are stored as empty values.
        group.writePathEntry("emptyPath", QString(QLatin1String("")));
        group.writePathEntry("emptyUrl", u"file:"_s);
        for (const char *key : {"emptyPath", "emptyUrl"}) {
            const OrvoEntry entry = storedEntry(config, u"G"_s, key);
            // isEmpty() is true for null as well, so the null check is needed to show that a real
            // value has been stored.
            QVERIFY2(!entry.deleted && !entry.value().isNull() && entry.value().isEmpty(), key);
            QVERIFY2(group.hasKey(key), key);
        }
        // Deletes both helper entries again, so that the comparison of the whole file below need
        // not list them.
        group.writePathEntry("emptyPath", QString());
        group.writePathEntry("emptyUrl", QString());

        // The comma belongs to the file name and is escaped in the stored list, while the one
        // between the paths is not.
        group.writePathEntry("paths", QStringList{home() + u"/a,b"_s, u"/c"_s});
        QCOMPARE(storedEntry(config, u"G"_s, "paths").value(), QByteArrayLiteral("$HOME/a\\,b,/c"));
        QVERIFY(config.sync());
    }
    // The deleted keys have no default behind them and leave no line at all. Compare
    // defaultsLayer(), where a deleted key with a default needs a marker.
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", "paths[$e]=$HOME/a\\\\,b,/c", "string="}));
    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    QCOMPARE(fresh.group(u"G"_s).readPathEntry("paths", QStringList()), (QStringList{home() + u"/a,b"_s, u"/c"_s}));
}

void OrvoConfigEntriesTest::defaultsLayer()
{
    const QString name = u"defaultsrc"_s;
    QVERIFY(writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, "[G]\nboth=sys\ndef=sys\n"));
    QVERIFY(writeFile(configPath(name), "[G]\nboth=user\nown=mine\n"));
    {
        // Opened without SingleFile, so the system file is read beneath the user's file and its
        // values serve as defaults.
        OrvoConfig config(name);
        OrvoConfigGroup group = config.group(u"G"_s);
        QVERIFY(group.hasDefault("def"));
        QVERIFY(group.hasDefault("both"));
        QVERIFY(!group.hasDefault("own"));
        QVERIFY(!group.hasDefault("nope"));
        for (const char *key : {"def", "both", "own"}) {
            QVERIFY2(group.hasKey(key), key);
        }
        QVERIFY(!group.hasKey("nope"));
        QCOMPARE(group.readEntry("both", QString()), u"user"_s);

        // Reverting discards the user's value and lets the default show again. Deleting, as done
        // to "def" below, hides the default as well.
        group.revertToDefault("both");
        QCOMPARE(group.readEntry("both", QString()), u"sys"_s);
        group.deleteEntry("own");
        group.deleteEntry("def");
        QVERIFY(!group.hasKey("own"));
        QVERIFY(!group.hasKey("def"));
        // The deletion affects what reads return, but the default itself is still known to the
        // group.
        QVERIFY(group.hasDefault("def"));
        QVERIFY(config.sync());
    }
    // The reverted key leaves the file; a deleted key with a default stays as a marker.
    QCOMPARE(readFile(configPath(name)), QByteArrayLiteral("[G]\ndef[$d]\n"));

    OrvoConfig fresh(name);
    const OrvoConfigGroup group = fresh.group(u"G"_s);
    QCOMPARE(group.readEntry("both", QString()), u"sys"_s);
    // The marker in the file carries the deletion over to the new object: the caller's fallback is
    // returned, not the "sys" of the system file.
    QCOMPARE(group.readEntry("def", u"fallback"_s), u"fallback"_s);
    QCOMPARE(group.readEntry("own", u"fallback"_s), u"fallback"_s);
}

void OrvoConfigEntriesTest::readDefaultsCountsForHasKey()
{
    const QString name = u"readdefaultsrc"_s;
    QVERIFY(writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, "[G]\ndef=sys\n"));
    OrvoConfig config(name);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.deleteEntry("def");
    QVERIFY(!group.hasKey("def"));
    // With this switch on, lookups go to the defaults, so the deletion in the user's layer no
    // longer hides the key.
    config.setReadDefaults(true);
    QVERIFY(group.hasKey("def"));
}

void OrvoConfigEntriesTest::localized()
{
    const QString name = u"localizedrc"_s;
    // The locale tag comes before the expand mark, and each variant of a key has a mark of its
    // own.
    QVERIFY(writeFile(configPath(name), "[G]\nName=plain\nName[de]=deutsch\nPath[$e]=$HOME/en\nPath[de][$e]=$HOME/de\n"));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.setLocale(u"de"_s);
        OrvoConfigGroup group = config.group(u"G"_s);
        QCOMPARE(group.readEntry("Name", QString()), u"deutsch"_s);
        QCOMPARE(group.readEntryUntranslated("Name"), u"plain"_s);
        QCOMPARE(group.readPathEntry("Path", QString()), home() + u"/de"_s);
        QVERIFY(group.hasKey("Name"));

        group.writeEntry("New", u"neu"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
        // The value went under the key for "de" only, so the variant without a locale does not
        // exist and reads as null.
        QVERIFY(group.readEntryUntranslated("New").isNull());
        QCOMPARE(group.readEntry("New", QString()), u"neu"_s);
        QVERIFY(config.sync());
    }
    QVERIFY(readFile(configPath(name)).contains("\nNew[de]=neu\n"));
}

void OrvoConfigEntriesTest::writeFlags()
{
    const QString name = u"writeflagsrc"_s;
    // Opened without SingleFile, because the WriteGlobal entry below has to reach orvoglobals as
    // well.
    OrvoConfig config(name);
    OrvoConfigGroup group = config.group(u"G"_s);

    // Without WriteToFile the change lives in memory only.
    group.writeEntry("memory", u"only"_s, OrvoConfigBase::WriteConfigFlags());
    QVERIFY(!config.isDirty());
    QCOMPARE(group.readEntry("memory", QString()), u"only"_s);

    group.writeEntry("notified", u"n"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteNotify);
    QVERIFY(storedEntry(config, u"G"_s, "notified").notify);
    // WriteNotify without WriteToFile is not recorded on the entry, as this value isn't going to
    // be saved.
    group.writeEntry("quiet", u"q"_s, OrvoConfigBase::WriteNotify);
    QVERIFY(!storedEntry(config, u"G"_s, "quiet").notify);

    group.writePathEntry("globalPath", home() + u"/g"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteGlobal);
    QVERIFY(storedEntry(config, u"G"_s, "globalPath").global);
    QVERIFY(config.sync());

    // Only "notified" reaches this file. "memory" and "quiet" lacked WriteToFile, and "globalPath"
    // went to the global file.
    QCOMPARE(readFile(configPath(name)), QByteArrayLiteral("[G]\nnotified=n\n"));
    QVERIFY(readFile(configPath(u"orvoglobals"_s)).contains("[G]\nglobalPath[$e]=$HOME/g\n"));
}

// Covers the overloads that take the key as a QString. The key has a non-ASCII letter, so a
// conversion other than UTF-8 would miss the entry looked up through utf8Key. One key is reused
// throughout, and each write replaces the value of the one before.
void OrvoConfigEntriesTest::qstringKeys()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    const QString key = u"schl\u00fcssel"_s;
    const char *utf8Key = "schl\xc3\xbcssel";

    group.writeEntry(key, u"string"_s);
    QCOMPARE(group.readEntry(utf8Key, QString()), u"string"_s);
    QVERIFY(group.hasKey(key));
    QVERIFY(!group.hasDefault(key));
    QVERIFY(!group.isEntryImmutable(key));
    QCOMPARE(group.readEntryUntranslated(key), u"string"_s);

    group.writeEntry(key, QByteArrayLiteral("bytes"));
    QCOMPARE(group.readEntry(key, "x"), u"bytes"_s);
    group.writeEntry(key, "latin");
    QCOMPARE(group.readEntry(key, u"x"_s), u"latin"_s);
    group.writeEntry(key, QStringList{u"a"_s, u"b"_s});
    QCOMPARE(group.readEntry(key, QStringList()), (QStringList{u"a"_s, u"b"_s}));
    group.writeEntry(key, QVariantList{1, 2});
    QCOMPARE(group.readEntry(key, QVariantList()), (QVariantList{u"1"_s, u"2"_s}));
    group.writeXdgListEntry(key, QStringList{u"x"_s});
    QCOMPARE(group.readXdgListEntry(key), QStringList{u"x"_s});
    group.writePathEntry(key, home() + u"/p"_s);
    QCOMPARE(storedEntry(config, u"G"_s, utf8Key).value(), QByteArrayLiteral("$HOME/p"));
    QCOMPARE(group.readPathEntry(key, QString()), home() + u"/p"_s);
    group.writePathEntry(key, QStringList{home()});
    QCOMPARE(group.readPathEntry(key, QStringList()), QStringList{home()});
    group.writeEntry(key, QVariant(7));
    // The type of the default decides the result: the stored text "7" is converted to an int
    // because the default holds one. The variant list above has no such hint and returns strings.
    QCOMPARE(group.readEntry(key, QVariant(0)), QVariant(7));
    group.writeEntry(key, 8);
    QCOMPARE(group.readEntry(key, 0), 8);
    group.writeEntry(key, QList<int>{1, 2});
    QCOMPARE(group.readEntry(key, QList<int>()), (QList<int>{1, 2}));

    group.deleteEntry(key);
    QVERIFY(!group.hasKey(utf8Key));
    // Reverting still works on an entry that was deleted just before, and the change stays
    // recorded in the entry's reverted flag.
    group.revertToDefault(key);
    QVERIFY(storedEntry(config, u"G"_s, utf8Key).reverted);
}

QTEST_GUILESS_MAIN(OrvoConfigEntriesTest)

#include "orvoconfigentriestest.moc"
