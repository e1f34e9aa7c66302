// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "grouptesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"

#include <QDate>
#include <QDateTime>
#include <QLine>
#include <QRegularExpression>
#include <QTime>
#include <QUrl>
#include <QUuid>
#include <QtTest/QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

using namespace GroupTest;

/*
 * Typed values: the stored form of every type, the conversion back with its
 * warnings, the typed templates, and the hooks through which the GUI library
 * takes over colours and fonts.
 */
class OrvoConfigTypesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this after each test function and after each data row, also when a check has
    // failed and returned early.
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row.
    void storedForms_data();
    void storedForms();
    void booleans_data();
    void booleans();
    void numbersThatDoNotParse_data();
    void numbersThatDoNotParse();
    void formatWarningText();
    void conversions_data();
    void conversions();
    void unhandledTypesOnReading_data();
    void unhandledTypesOnReading();
    void unhandledTypeOnWriting();
    void lossyList();
    void invalidVariants();
    void variantReadDoesNotExpand();
    void variantListDefaultGivesStringList();
    void intLists();
    void urlLists();
    void templates();
    void hooks();

private:
    // Dereferences m_home, so it works from initTestCase() on.
    QString configPath(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    // Makes a separate file name from the tag of the running data row, so that rows do not read
    // each other's files. With the prefix "types_", the row "double third" gives
    // "types_double_thirdrc". Two rows whose tags differ just by space and underscore would share
    // a file.
    QString rowConfigName(const char *prefix) const
    {
        return QString::fromLatin1(prefix) + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')) + u"rc"_s;
    }

    // Empty until initTestCase() and kept for the whole run, so files written by one test are
    // still there in the next; the tests use different file names for that reason.
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// How the logging stream shows a QString item: quoted, with quotes and backslashes escaped.
QByteArray quoted(const QString &text)
{
    QString escaped = text;
    // Backslashes go first. The other way round, the backslash put before a quote would itself be
    // doubled, and a"b would come out as a\\"b.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return '"' + escaped.toUtf8() + '"';
}

QByteArray conversionMessage(const char *key, const QByteArray &value, const char *type)
{
    // The three texts are filled in by one call, so a "%2" inside a stored value would not be
    // taken for a placeholder. The bytes are read as Latin-1, which suits the ASCII values of the
    // rows that expect a message.
    return quoted(u"\"%1\" - conversion of \"%2\" to %3 failed"_s.arg(QLatin1String(key), QLatin1String(value), QLatin1String(type)));
}

QByteArray formatMessage(const char *key, const QByteArray &value, const char *type, int expected, int got)
{
    // The count is a second logged item with quotes of its own. The gap between the two is the
    // stream's separator, and the space inside the second pair of quotes belongs to the text.
    return conversionMessage(key, value, type) + ' ' + quoted(u" (wrong format: expected %1 items, got %2)"_s.arg(expected).arg(got));
}

// What the two hooks below saw: how often each ran, and the arguments of the latest read.
struct HookCalls {
    int reads = 0;
    int writes = 0;
    QByteArray value;
    QByteArray key;
    QVariant defaultValue;
};
// The hooks are plain functions without a context argument, so they report through this global.
// hooks() resets it before it installs them.
HookCalls hookCalls;

// Takes over QSize values, as the GUI library does for colours and fonts.
bool readHook(const QByteArray &value, const char *key, const QVariant &defaultValue, QVariant &result)
{
    // Counted and recorded before the type is looked at, so that declined calls show up too.
    ++hookCalls.reads;
    hookCalls.value = value;
    hookCalls.key = key;
    hookCalls.defaultValue = defaultValue;
    // The type asked for is known from the default value alone, as the stored bytes carry none.
    // Returning false leaves result untouched and hands the value back to the normal conversion.
    if (defaultValue.typeId() != QMetaType::QSize) {
        return false;
    }
    // A fixed size that is neither the stored value nor the default used in hooks(), so the test
    // can tell that the answer came from here.
    result = QVariant(QSize(1, 1));
    return true;
}

bool writeHook(OrvoConfigGroup *group, const char *key, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags)
{
    ++hookCalls.writes;
    if (value.typeId() != QMetaType::QSize) {
        return false;
    }
    // Writing a byte array from inside the hook does not enter the hook again: hooks() counts one
    // call for this write. The caller's flags are passed on, as the hook does the whole write in
    // place of the group.
    group->writeEntry(key, QByteArrayLiteral("hooked"), flags);
    return true;
}
}

void OrvoConfigTypesTest::initTestCase()
{
    // Has to come before the first config is opened, because the paths the tests check are built
    // from this home.
    m_home = std::make_unique<OrvoTestHome>();
}

// Takes the hooks out again even if hooks() stops at a failed check. Left in place, readHook would
// answer later QSize reads with 1x1.
void OrvoConfigTypesTest::cleanup()
{
    _orvo_internal_OrvoConfigGroupGui.readHook = nullptr;
    _orvo_internal_OrvoConfigGroupGui.writeHook = nullptr;
}

void OrvoConfigTypesTest::storedForms_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("readBack");

    // For types that come back as they were written: the value serves as input and as expected
    // result. The default differs from the value in these rows, so a read that merely returned the
    // default would fail.
    auto row = [](const char *tag, const QVariant &value, const QByteArray &stored, const QVariant &defaultValue) {
        QTest::newRow(tag) << value << (QByteArrayLiteral("key=") + stored) << defaultValue << value;
    };
    row("true", true, "true", false);
    row("false", false, "false", true);
    row("int", -42, "-42", 0);
    // Above the largest int, 2147483647, so a detour through a signed 32-bit number would show.
    row("unsigned int", 4000000000u, "4000000000", 0u);
    row("long long", qlonglong(-9000000000LL), "-9000000000", qlonglong(0));
    // 2^64 - 1, which a signed 64-bit number cannot hold.
    row("unsigned long long", std::numeric_limits<qulonglong>::max(), "18446744073709551615", qulonglong(0));
    row("double", 0.1, "0.1", 0.0);
    // Doubles are stored with the digits needed to get the same double back: sixteen threes here,
    // but just "0.1" in the row before.
    row("double third", 1.0 / 3, "0.3333333333333333", 0.0);
    row("double large", 1e20, "1e+20", 0.0);
    row("double integral", -2.0, "-2", 0.0);
    row("float", 0.5f, "0.5", 0.0f);
    // The letter e is spelled \x65 because a hex escape takes in as many hex digits as follow:
    // "\x9fe" would be read as one escape. The comma stays bare, since a plain string is not split
    // into items.
    row("string", u"Gr\u00fc\u00dfe, ja"_s, "Gr\xc3\xbc\xc3\x9f\x65, ja", QString());
    row("byte array", QByteArrayLiteral("raw bytes"), "raw bytes", QByteArray());
    // Two layers of escaping: the comma inside "b,c" gets a backslash to set it apart from the
    // separator, and the file format then doubles that backslash. The file holds a,b\\,c.
    row("string list", QStringList{u"a"_s, u"b,c"_s}, "a,b\\\\,c", QStringList());
    row("point", QPoint(3, -4), "3,-4", QPoint());
    row("pointf", QPointF(1.5, -2.25), "1.5,-2.25", QPointF());
    row("size", QSize(640, 480), "640,480", QSize());
    row("sizef", QSizeF(1.5, 2), "1.5,2", QSizeF());
    // The order is x, y, width, height, not two corners.
    row("rect", QRect(1, 2, 30, 40), "1,2,30,40", QRect());
    row("rectf", QRectF(0.5, 1, 2.5, 3), "0.5,1,2.5,3", QRectF());
    row("date", QDate(2024, 2, 29), "2024,2,29", QDate());
    // Milliseconds have no item of their own but become the fraction of the seconds: 7 s and 250
    // ms give 7.25.
    row("date and time", QDateTime(QDate(2024, 3, 1), QTime(13, 45, 7, 250)), "2024,3,1,13,45,7.25", QDateTime());
    row("date and time, whole seconds", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)), "1999,12,31,23,59,59", QDateTime());
    // The largest fraction of a second. Losing a millisecond on the way through the decimal
    // number, or rounding up to the next second, would fail here.
    row("date and time, 999 ms", QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0, 999)), "2000,1,1,0,0,0.999", QDateTime());
    row("url", QUrl(u"https://example.org/path?q=1#frag"_s), "https://example.org/path?q=1#frag", QUrl());
    row("uuid", QUuid(u"{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"_s), "{67c8770b-44f1-410a-ab9a-f9b5446f13ee}", QUuid());
    // A list of variants reads back as a list of strings.
    QTest::newRow("variant list") << QVariant(QVariantList{u"x"_s, 2}) << QByteArray("key=x,2") << QVariant(QVariantList())
                                  << QVariant(QStringList{u"x"_s, u"2"_s});
}

void OrvoConfigTypesTest::storedForms()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, line);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, readBack);

    const QString name = rowConfigName("types_");
    {
        // The block ends the life of the writing config before the file is looked at.
        OrvoConfig config(name, OrvoConfig::SingleFile);
        config.group(u"Types"_s).writeEntry("key", value);
        QVERIFY(config.sync());
    }
    // Compares the whole file, so an additional line would fail as well.
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[Types]", line}));

    // A second config, so that the value has to come from disk and not from the first one's
    // memory.
    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    const QVariant read = fresh.group(u"Types"_s).readEntry("key", defaultValue);
    // Checked apart from the value, because QVariant compares numbers of different types by value:
    // an int 5 equals a long long 5.
    QCOMPARE(read.metaType(), readBack.metaType());
    QCOMPARE(read, readBack);
}

void OrvoConfigTypesTest::booleans_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("expected");

    // The words that mean false, in upper, lower or mixed case.
    for (const char *no : {"false", "FALSE", "False", "no", "No", "NO", "off", "oFf", "0"}) {
        QTest::newRow(no) << QByteArray(no) << false;
    }
    // Other text counts as true, the empty value included. Spaces are not trimmed and "00" is not
    // taken as a number, so "false ", " no" and "00" are true as well.
    for (const char *yes : {"true", "yes", "on", "1", "2", "maybe", "", "false ", " no", "00", "nope"}) {
        // The quotes make spaces visible in the tag and give the empty value a tag that is not
        // empty.
        QTest::newRow(qPrintable(u"'%1'"_s.arg(QLatin1String(yes)))) << QByteArray(yes) << true;
    }
}

void OrvoConfigTypesTest::booleans()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, expected);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", stored);
    // The default is the opposite of the expected result, so falling back to it cannot pass. The
    // next line checks that the variant read follows the same rule.
    QCOMPARE(group.readEntry("key", !expected), expected);
    QCOMPARE(group.readEntry("key", QVariant(!expected)), QVariant(expected));
}

void OrvoConfigTypesTest::numbersThatDoNotParse_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("defaultValue");

    QTest::newRow("int from text") << QByteArray("12abc") << QVariant(7);
    QTest::newRow("int from empty") << QByteArray("") << QVariant(7);
    QTest::newRow("int from float") << QByteArray("1.5") << QVariant(7);
    QTest::newRow("int out of range") << QByteArray("99999999999") << QVariant(7);
    // One more than the largest int; the next row is one more than the largest unsigned int,
    // 4294967295.
    QTest::newRow("int just out of range") << QByteArray("2147483648") << QVariant(7);
    QTest::newRow("unsigned out of range") << QByteArray("4294967296") << QVariant(7u);
    // A valid double, but beyond the float range, which ends near 3.4e38. It gives the default and
    // not infinity.
    QTest::newRow("float out of range") << QByteArray("1e300") << QVariant(0.5f);
    QTest::newRow("unsigned from negative") << QByteArray("-1") << QVariant(7u);
    QTest::newRow("double from text") << QByteArray("pi") << QVariant(2.5);
    // Exponents are accepted for floating-point types, not for integers, so this is not read as
    // 1000.
    QTest::newRow("long long from text") << QByteArray("1e3") << QVariant(qlonglong(7));
}

void OrvoConfigTypesTest::numbersThatDoNotParse()
{
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, defaultValue);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", stored);
    // A single number that does not parse falls back to the default silently, unlike the wrong
    // item counts in conversions(). Set after the write, so that it covers just the reads.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QVariant read = group.readEntry("key", defaultValue);
    QCOMPARE(read.metaType(), defaultValue.metaType());
    QCOMPARE(read, defaultValue);
}

void OrvoConfigTypesTest::formatWarningText()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("pos", QByteArrayLiteral("1,2,3"));
    // Spelled out in full and not built with formatMessage(), so that a mistake in the helpers
    // cannot hide a change of the real text. An expected message that does not appear also fails
    // the test.
    QTest::ignoreMessage(QtWarningMsg, "\"\\\"pos\\\" - conversion of \\\"1,2,3\\\" to QPoint failed\" \" (wrong format: expected 2 items, got 3)\"");
    QCOMPARE(group.readEntry("pos", QPoint(7, 7)), QPoint(7, 7));

    // A rectangle of width 0 is written without complaint and refused when read back, so what was
    // written is not sure to return.
    group.writeEntry("rect", QRect(1, 2, 0, 5));
    QCOMPARE(storedEntry(config, u"G"_s, "rect").value(), QByteArrayLiteral("1,2,0,5"));
    QTest::ignoreMessage(QtWarningMsg, "\"\\\"rect\\\" - conversion of \\\"1,2,0,5\\\" to QRect failed\"");
    QCOMPARE(group.readEntry("rect", QRect(9, 9, 9, 9)), QRect(9, 9, 9, 9));
}

void OrvoConfigTypesTest::conversions_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QByteArrayList>("messages");

    const QByteArrayList none;
    // The key in the message has to be the one conversions() writes, "key".
    auto format = [](const char *stored, const char *type, int expected, int got) {
        return QByteArrayList{formatMessage("key", stored, type, expected, got)};
    };
    auto failed = [](const char *stored, const char *type) {
        return QByteArrayList{conversionMessage("key", stored, type)};
    };
    // Defaults that differ from what the stored values would give, so a fallback can be told from
    // a conversion.
    const QPoint point(7, 7);
    const QRect rect(9, 9, 9, 9);
    const QDate date(2001, 1, 1);
    const QDateTime dateTime(date, QTime(1, 1));

    QTest::newRow("point, three numbers") << QByteArray("1,2,3") << QVariant(point) << QVariant(point) << format("1,2,3", "QPoint", 2, 3);
    // Splitting an empty value gives one empty item, hence "got 1" and not 0.
    QTest::newRow("point, empty value") << QByteArray("") << QVariant(point) << QVariant(point) << format("", "QPoint", 2, 1);
    // With the right number of items, one that does not parse counts as 0 and the rest is kept,
    // with no warning. A single int would fall back to its default instead.
    QTest::newRow("point, not a number") << QByteArray("5,x") << QVariant(point) << QVariant(QPoint(5, 0)) << none;
    QTest::newRow("point, out of int range") << QByteArray("99999999999,1") << QVariant(point) << QVariant(QPoint(0, 1)) << none;
    QTest::newRow("pointf, not a number") << QByteArray("1.5,abc") << QVariant(QPointF(7, 7)) << QVariant(QPointF(1.5, 0)) << none;
    QTest::newRow("pointf, one number") << QByteArray("1.5") << QVariant(QPointF(7, 7)) << QVariant(QPointF(7, 7)) << format("1.5", "QPointF", 2, 1);
    QTest::newRow("rect, width 0") << QByteArray("1,2,0,5") << QVariant(rect) << QVariant(rect) << failed("1,2,0,5", "QRect");
    QTest::newRow("rect, three numbers") << QByteArray("1,2,3") << QVariant(rect) << QVariant(rect) << format("1,2,3", "QRect", 4, 3);
    QTest::newRow("rect, nine numbers") << QByteArray("1,2,3,4,5,6,7,8,9") << QVariant(rect) << QVariant(rect) << format("1,2,3,4,5,6,7,8,9", "QRect", 4, 9);
    // Each number fits an int, but the right edge does not: 2147483647 + 10 - 1 is 2147483656.
    QTest::newRow("rect, beyond int range") << QByteArray("2147483647,0,10,10") << QVariant(rect) << QVariant(rect) << failed("2147483647,0,10,10", "QRect");
    QTest::newRow("rect, negative origin") << QByteArray("-5,-6,7,8") << QVariant(rect) << QVariant(QRect(-5, -6, 7, 8)) << none;
    QTest::newRow("rectf, zero height") << QByteArray("0,0,1,0") << QVariant(QRectF(rect)) << QVariant(QRectF(rect)) << failed("0,0,1,0", "QRectF");
    QTest::newRow("size, negative") << QByteArray("-1,5") << QVariant(QSize(3, 3)) << QVariant(QSize(3, 3)) << failed("-1,5", "QSize");
    // A size may be 0 by 0 but not negative, whereas a rectangle needs a width and height above 0.
    QTest::newRow("size, zero") << QByteArray("0,0") << QVariant(QSize(3, 3)) << QVariant(QSize(0, 0)) << none;
    QTest::newRow("size, three numbers") << QByteArray("1,2,3") << QVariant(QSize(3, 3)) << QVariant(QSize(3, 3)) << format("1,2,3", "QSize", 2, 3);
    QTest::newRow("sizef, negative") << QByteArray("1.5,-0.5") << QVariant(QSizeF(3, 3)) << QVariant(QSizeF(3, 3)) << failed("1.5,-0.5", "QSizeF");
    // A date takes three or six items, so it can be read from a stored date and time; the time
    // part is dropped. Four items are refused two rows below.
    QTest::newRow("date from six numbers") << QByteArray("2024,5,6,7,8,9") << QVariant(date) << QVariant(QDate(2024, 5, 6)) << none;
    QTest::newRow("date, two numbers") << QByteArray("2024,5") << QVariant(date) << QVariant(date) << format("2024,5", "QDate", 3, 2);
    QTest::newRow("date, four numbers") << QByteArray("2024,5,6,7") << QVariant(date) << QVariant(date) << format("2024,5,6,7", "QDate", 3, 4);
    // 2023 is no leap year. The count is right, so the message has no second part about items.
    QTest::newRow("date, no such day") << QByteArray("2023,2,29") << QVariant(date) << QVariant(date) << failed("2023,2,29", "QDate");
    QTest::newRow("date and time, five numbers") << QByteArray("2024,1,2,3,4") << QVariant(dateTime) << QVariant(dateTime)
                                                 << format("2024,1,2,3,4", "QDateTime", 6, 5);
    // Six items are the minimum for a date and time, and further ones are ignored. The 5.5 becomes
    // 5 s and 500 ms.
    QTest::newRow("date and time, extra numbers") << QByteArray("2024,1,2,3,4,5.5,99") << QVariant(dateTime)
                                                  << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 500))) << none;
    // Items are read as floating-point numbers and cut, not rounded: 1.9 is January, 2.9 the
    // second day. Just the seconds keep their fraction.
    QTest::newRow("date and time, parts cut to integers") << QByteArray("2024.9,1.9,2.9,3.9,4.9,5") << QVariant(dateTime)
                                                          << QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))) << none;
    QTest::newRow("date and time, no such month") << QByteArray("2024,13,1,0,0,0") << QVariant(dateTime) << QVariant(dateTime)
                                                  << failed("2024,13,1,0,0,0", "QDateTime");
    QTest::newRow("date and time, no such hour") << QByteArray("2024,1,1,25,0,0") << QVariant(dateTime) << QVariant(dateTime)
                                                 << failed("2024,1,1,25,0,0", "QDateTime");
    // Hours, minutes or seconds beyond the int range are no time of day, not midnight.
    QTest::newRow("date and time, hour beyond int range") << QByteArray("2024,1,1,1e10,0,0") << QVariant(dateTime) << QVariant(dateTime)
                                                          << failed("2024,1,1,1e10,0,0", "QDateTime");
    QTest::newRow("date and time, minute beyond int range") << QByteArray("2024,1,1,0,-3e9,0") << QVariant(dateTime) << QVariant(dateTime)
                                                            << failed("2024,1,1,0,-3e9,0", "QDateTime");
    QTest::newRow("date and time, seconds beyond int range") << QByteArray("2024,1,1,0,0,1e10") << QVariant(dateTime) << QVariant(dateTime)
                                                             << failed("2024,1,1,0,0,1e10", "QDateTime");
    QTest::newRow("date and time, huge year") << QByteArray("1e300,1,1,0,0,0") << QVariant(dateTime) << QVariant(dateTime)
                                              << failed("1e300,1,1,0,0,0", "QDateTime");
    // The space is accepted and comes back percent-encoded.
    QTest::newRow("url, tolerant") << QByteArray("http://example.org/a b") << QVariant(QUrl()) << QVariant(QUrl(u"http://example.org/a%20b"_s))
                                   << none;
    // Text that is no UUID gives the null UUID, not the default. A random default makes the two
    // easy to tell apart.
    QTest::newRow("uuid, not one") << QByteArray("nonsense") << QVariant(QUuid::createUuid()) << QVariant(QUuid()) << none;
    QTest::newRow("string, utf-8") << QByteArray("\xe2\x82\xac") << QVariant(QString()) << QVariant(u"\u20ac"_s) << none;
}

void OrvoConfigTypesTest::conversions()
{
    QFETCH(QByteArray, stored);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);
    QFETCH(QByteArrayList, messages);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", stored);
    for (const QByteArray &message : std::as_const(messages)) {
        // Registered before the read. An expected message does not count for failOnWarning()
        // below, so between them the two demand exactly the listed warnings.
        QTest::ignoreMessage(QtWarningMsg, message.constData());
    }
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    const QVariant read = group.readEntry("key", defaultValue);
    QCOMPARE(read.metaType(), expected.metaType());
    QCOMPARE(read, expected);
}

void OrvoConfigTypesTest::unhandledTypesOnReading_data()
{
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QByteArray>("typeName");

    QTest::newRow("time") << QVariant(QTime(1, 2, 3)) << QByteArray("QTime");
    QTest::newRow("char") << QVariant(QChar(u'x')) << QByteArray("QChar");
    QTest::newRow("map") << QVariant(QVariantMap{{u"a"_s, 1}}) << QByteArray("QVariantMap");
    QTest::newRow("line") << QVariant(QLine(1, 2, 3, 4)) << QByteArray("QLine");
    // int and long long are handled but long is not, whatever its width on the platform.
    // fromValue() keeps the type as it is.
    QTest::newRow("long") << QVariant::fromValue(long(5)) << QByteArray("long");
    QTest::newRow("short") << QVariant::fromValue(short(5)) << QByteArray("short");
}

void OrvoConfigTypesTest::unhandledTypesOnReading()
{
    QFETCH(QVariant, defaultValue);
    QFETCH(QByteArray, typeName);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", QByteArrayLiteral("01:02:03"));

    // Both spaces belong to the message: one ends the text, the other is the stream's separator.
    QTest::ignoreMessage(QtWarningMsg, QByteArray("unhandled type  " + typeName).constData());
    const QVariant read = group.readEntry("key", defaultValue);
    // The entry exists but cannot be converted, so the result is invalid and not the default.
    QVERIFY(!read.isValid());

    // A missing entry still gives the default, without a word.
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    QCOMPARE(group.readEntry("missing", defaultValue), defaultValue);
}

void OrvoConfigTypesTest::unhandledTypeOnWriting()
{
    const QString name = u"unhandledwriterc"_s;
    // The old value is there to show what a write of an unhandled type does to it.
    QVERIFY(writeFile(configPath(name), "[Types]\ntime=old value\n"));
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"Types"_s);
        QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::writeEntry - unhandled type QTime in group \"Types\"");
        group.writeEntry("time", QTime(1, 2, 3));
        const OrvoEntry entry = storedEntry(config, u"Types"_s, "time");
        QVERIFY(!entry.deleted);
        // The write is not skipped: the old value is replaced by an empty one. It is an empty byte
        // array and not a null one, and the entry is not marked as deleted.
        QCOMPARE(entry.value(), QByteArray(""));
        QVERIFY(!entry.value().isNull());

        // The typed read of such a type yields the type's default-constructed value.
        group.writeEntry("time2", QByteArrayLiteral("12:00"));
        QTest::ignoreMessage(QtWarningMsg, "unhandled type  QTime");
        QCOMPARE(group.readEntry("time2", QTime(1, 2, 3)), QTime());
        // Removed before the save, so that the file compared below holds just the entry "time".
        group.deleteEntry("time2");
        QVERIFY(config.sync());
    }
    QCOMPARE(readFile(configPath(name)), QByteArrayLiteral("[Types]\ntime=\n"));
}

void OrvoConfigTypesTest::lossyList()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);

    QTest::ignoreMessage(QtWarningMsg, "not all types in \" mixed \" can convert to QString, information will be lost");
    group.writeEntry("mixed", QVariant(QVariantList{u"a"_s, QPoint(1, 2), 3}));
    // The point has no string form and leaves an empty item, which keeps the 3 in third place.
    QCOMPARE(storedEntry(config, u"G"_s, "mixed").value(), QByteArrayLiteral("a,,3"));

    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // Numbers, byte arrays and booleans do convert to strings, so a list of these gives no
    // warning.
    group.writeEntry("plain", QVariant(QVariantList{u"a"_s, 2.5, QByteArrayLiteral("b"), true}));
    QCOMPARE(storedEntry(config, u"G"_s, "plain").value(), QByteArrayLiteral("a,2.5,b,true"));
}

void OrvoConfigTypesTest::invalidVariants()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("key", QByteArrayLiteral("old"));

    QTest::failOnWarning(QRegularExpression(u".*"_s));
    // Writing nothing stores an empty value.
    group.writeEntry("key", QVariant());
    QCOMPARE(storedEntry(config, u"G"_s, "key").value(), QByteArray(""));
    QVERIFY(!storedEntry(config, u"G"_s, "key").deleted);
    // An invalid default asks for no type: the result is invalid too.
    group.writeEntry("key", QByteArrayLiteral("5"));
    QVERIFY(!group.readEntry("key", QVariant()).isValid());
    QVERIFY(!OrvoConfigGroup::convertToQVariant("key", QByteArrayLiteral("5"), QVariant()).isValid());
}

void OrvoConfigTypesTest::variantReadDoesNotExpand()
{
    const QString name = u"noexpandrc"_s;
    // [$e] marks the value for expansion of variables.
    QVERIFY(writeFile(configPath(name), "[G]\nv[$e]=$HOME/x\n"));
    OrvoConfig config(name, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);
    // The mark is honoured for a string read alone. The variant read returns the raw text even
    // with a string as default, as does the byte array read.
    QCOMPARE(group.readEntry("v", QVariant(QString())), QVariant(u"$HOME/x"_s));
    QCOMPARE(group.readEntry("v", QByteArray()), QByteArrayLiteral("$HOME/x"));
    QCOMPARE(group.readEntry("v", QString()), m_home->root() + u"/home/x"_s);
}

void OrvoConfigTypesTest::variantListDefaultGivesStringList()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("list", QByteArrayLiteral("1,two"));
    // The default holds a number, yet "1" stays a string: the element types of the default play no
    // part.
    const QVariant read = group.readEntry("list", QVariant(QVariantList{3}));
    QCOMPARE(read.typeId(), QMetaType::QStringList);
    QCOMPARE(read.toStringList(), (QStringList{u"1"_s, u"two"_s}));
}

void OrvoConfigTypesTest::intLists()
{
    const QString name = u"intlistrc"_s;
    {
        OrvoConfig config(name, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"G"_s);
        group.writeEntry("ints", QList<int>{1, -2, 30});
        group.writeEntry("empty", QList<int>());
        QVERIFY(config.sync());
    }
    // The file lists the keys in sorted order, so "empty" comes first although it was written
    // last.
    QCOMPARE(fileLines(configPath(name)), (QList<QByteArray>{"[G]", "empty=", "ints=1,-2,30"}));

    OrvoConfig fresh(name, OrvoConfig::SingleFile);
    OrvoConfigGroup group = fresh.group(u"G"_s);
    const QList<int> fallback{5};
    QCOMPARE(group.readEntry("ints", fallback), (QList<int>{1, -2, 30}));
    // An empty list that was stored counts as present and wins over the default, which is for
    // missing keys.
    QCOMPARE(group.readEntry("empty", fallback), QList<int>());
    QCOMPARE(group.readEntry("missing", fallback), fallback);
    group.writeEntry("bad", QByteArrayLiteral("1,x,3"));
    // A bad item becomes 0 in its place; the list is neither shortened nor replaced by the
    // default.
    QCOMPARE(group.readEntry("bad", fallback), (QList<int>{1, 0, 3}));
}

void OrvoConfigTypesTest::urlLists()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    const QList<QUrl> urls{QUrl(u"https://a.example/x,y"_s), QUrl::fromLocalFile(u"/tmp/file"_s)};
    group.writeEntry("urls", urls);
    // The comma in the first URL is escaped to keep it one item. The entry in memory has one
    // backslash; doubling it belongs to writing the file, as in the string list row of
    // storedForms_data().
    QCOMPARE(storedEntry(config, u"G"_s, "urls").value(), QByteArrayLiteral("https://a.example/x\\,y,file:///tmp/file"));
    QCOMPARE(group.readEntry("urls", QList<QUrl>()), urls);

    group.writeEntry("url", QUrl(u"https://b.example/"_s));
    QCOMPARE(storedEntry(config, u"G"_s, "url").value(), QByteArrayLiteral("https://b.example/"));
    QCOMPARE(group.readEntry("url", QUrl()), QUrl(u"https://b.example/"_s));
}

namespace
{
// Writes a value, then reads it with both kinds of key and reads a key that does not exist. It
// needs a value that differs from the default and a group without an entry "missing". A failed
// check returns from this helper alone, so templates() goes on with the next type.
template<typename T>
void checkRoundTrip(OrvoConfigGroup &writer, const OrvoConfigGroup &reader, const char *key, const T &value, const T &defaultValue)
{
    writer.writeEntry(key, value);
    QCOMPARE(reader.readEntry(key, defaultValue), value);
    QCOMPARE(reader.readEntry(QString::fromLatin1(key), defaultValue), value);
    QCOMPARE(reader.readEntry("missing", defaultValue), defaultValue);
}
}

void OrvoConfigTypesTest::templates()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);

    checkRoundTrip(group, group, "bool", true, false);
    checkRoundTrip(group, group, "int", -7, 1);
    checkRoundTrip(group, group, "uint", 7u, 1u);
    // -2^40 does not fit 32 bits, and 2^63 on the next line is one more than the largest signed
    // 64-bit number.
    checkRoundTrip(group, group, "longlong", -(qlonglong(1) << 40), qlonglong(1));
    checkRoundTrip(group, group, "ulonglong", qulonglong(1) << 63, qulonglong(1));
    checkRoundTrip(group, group, "double", 6.02214076e23, 1.0);
    checkRoundTrip(group, group, "point", QPoint(-1, 2), QPoint(1, 1));
    checkRoundTrip(group, group, "pointf", QPointF(-1.25, 2), QPointF(1, 1));
    checkRoundTrip(group, group, "size", QSize(4, 5), QSize(1, 1));
    checkRoundTrip(group, group, "sizef", QSizeF(4.5, 5), QSizeF(1, 1));
    checkRoundTrip(group, group, "rect", QRect(1, 2, 3, 4), QRect(0, 0, 1, 1));
    checkRoundTrip(group, group, "rectf", QRectF(1.5, 2, 3, 4), QRectF(0, 0, 1, 1));
    checkRoundTrip(group, group, "datetime", QDateTime(QDate(2020, 6, 7), QTime(8, 9, 10, 11)), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    checkRoundTrip(group, group, "ints", QList<int>{3, 2, 1}, QList<int>{0});

    // The QString-key twins of the writes.
    group.writeEntry(u"twin"_s, QSize(9, 8));
    QCOMPARE(storedEntry(config, u"G"_s, "twin").value(), QByteArrayLiteral("9,8"));
    group.writeEntry(u"twinList"_s, QList<int>{4, 5});
    QCOMPARE(storedEntry(config, u"G"_s, "twinList").value(), QByteArrayLiteral("4,5"));

    // String-builder expressions are strings.
    const QString part = u"b"_s;
    // Where Qt's string builder is switched on, this sum is an expression object and not a
    // QString, so the templates have to accept it as a string.
    group.writeEntry("built", u"a"_s + part);
    QCOMPARE(group.readEntry("built", QString()), u"ab"_s);
    QCOMPARE(group.readEntry("missing", u"c"_s + part), u"cb"_s);
}

void OrvoConfigTypesTest::hooks()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // Starts the counts at 0; the checks below depend on the exact order of the calls.
    hookCalls = HookCalls();
    _orvo_internal_OrvoConfigGroupGui.readHook = readHook;
    _orvo_internal_OrvoConfigGroupGui.writeHook = writeHook;

    // A hook that takes the value writes it itself.
    group.writeEntry("size", QSize(3, 4));
    QCOMPARE(hookCalls.writes, 1);
    QCOMPARE(storedEntry(config, u"G"_s, "size").value(), QByteArrayLiteral("hooked"));
    // One that declines leaves it to the normal write.
    group.writeEntry("int", 5);
    QCOMPARE(hookCalls.writes, 2);
    QCOMPARE(storedEntry(config, u"G"_s, "int").value(), QByteArrayLiteral("5"));

    // The hook's 1x1, not the default. The normal conversion would have warned about "hooked",
    // which is no pair of numbers.
    QCOMPARE(group.readEntry("size", QSize(9, 9)), QSize(1, 1));
    QCOMPARE(hookCalls.reads, 1);
    QCOMPARE(hookCalls.value, QByteArrayLiteral("hooked"));
    QCOMPARE(hookCalls.key, QByteArrayLiteral("size"));
    QCOMPARE(hookCalls.defaultValue, QVariant(QSize(9, 9)));

    // The hook is asked and declines, so the normal conversion gives 5.
    QCOMPARE(group.readEntry("int", 0), 5);
    QCOMPARE(hookCalls.reads, 2);
    // Missing entries never reach the hook.
    QCOMPARE(group.readEntry("missing", QSize(9, 9)), QSize(9, 9));
    QCOMPARE(hookCalls.reads, 2);

    // The static conversion does without the hook.
    QCOMPARE(OrvoConfigGroup::convertToQVariant("size", QByteArrayLiteral("3,4"), QVariant(QSize())), QVariant(QSize(3, 4)));
    QCOMPARE(hookCalls.reads, 2);
}

// Runs with a core application and without a GUI, so the hook functions above take the part of the
// GUI library.
QTEST_GUILESS_MAIN(OrvoConfigTypesTest)

#include "orvoconfigtypestest.moc"
