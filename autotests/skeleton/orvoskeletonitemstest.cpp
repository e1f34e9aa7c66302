// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "skeletontesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvocoreconfigskeleton.h"

#include <QtTest/QTest>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

using namespace SkeletonTestHelpers;

using Skel = OrvoCoreConfigSkeleton;

// Slots bind skeleton items to plain variables, run read, write or property calls on them, and
// check the variable afterwards. Where storage matters, makeConfig() first writes a numbered user
// file, and on request a system file, under the home that initTestCase() sets up. Results on disk
// are checked after sync(), either as text through lastLines() and storedValue() or by building a
// second OrvoConfig on the same name, so the answer cannot come from the first object's memory.
// Two data-driven tests pass item factories as columns, and this declaration lets QTest carry the
// std::function type in them.
Q_DECLARE_METATYPE(std::function<OrvoConfigSkeletonItem *()>)

/*
 * The item classes on their own, over a configuration object: reading with bounds,
 * enumerations, the three kinds of string, lists, the generic write rule and defaults.
 */
class OrvoSkeletonItemsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test knows this name and runs it once before the first test. A slot ending in _data is
    // likewise run ahead of the test whose name it extends, to fill that test's rows.
    void initTestCase();

    void freshItem();
    void writeAfterReadTouchesNothing();
    void genericWriteRule();
    void readDefaultFromDefaultLayer();
    void bounds_data();
    void bounds();
    void boundsAreNotAppliedBySetProperty();
    void boundsOfTheDefault();
    void minMaxValues();
    void enumRead_data();
    void enumRead();
    void enumWrite_data();
    void enumWrite();
    void enumChoices();
    void password_data();
    void password();
    void passwordIsItsOwnInverse();
    void path();
    void emptyPathIsKept();
    void pathList();
    void stringList();
    void urls();
    void intList();
    void variantItem();
    void geometryAndDateTime();
    void absentKeyGivesDefault_data();
    void absentKeyGivesDefault();
    void conversions();

private:
    // A config over a new user file with content (and a system file when given).
    std::unique_ptr<OrvoConfig> makeConfig(const QByteArray &content, const QByteArray &systemContent = QByteArray())
    {
        // The counter gives items1rc, items2rc and so on, so a test or data row starts from a file
        // that no earlier one has changed.
        const QString name = u"items%1rc"_s.arg(++m_fileCount);
        // A null array means that no file is written, which is what the default argument gives. An
        // empty but non-null array would still create an empty file.
        if (!systemContent.isNull()) {
            writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, systemContent);
        }
        if (!content.isNull()) {
            writeFile(userPath(name), content);
        }
        // Kept so that lastLines(), storedValue() and a second OrvoConfig can find the same file
        // again.
        m_lastName = name;
        // The config is built after its files are in place. It gets the bare name, not a path,
        // because the cascade has to find both the system and the user copy.
        return std::make_unique<OrvoConfig>(name, OrvoConfig::WithCascade);
    }
    QString userPath(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    // The user file of the config made last.
    QList<QByteArray> lastLines() const
    {
        // Shows the file as it is on disk, so changes made through a config appear here only after
        // its sync().
        return readLines(userPath(m_lastName));
    }
    // A value as stored in the user file of the config made last, read without any
    // item in between.
    QString storedValue(const QString &group, const char *key) const
    {
        // A separate object is opened on the full path, so unsynced changes in the test's own
        // config do not show. The <missing> text keeps an absent key apart from one stored with an
        // empty value.
        OrvoConfig check(userPath(m_lastName), OrvoConfig::SingleFile);
        return check.group(group).readEntry(key, u"<missing>"_s);
    }

    // Created in initTestCase() and kept as long as the test object. The path helpers dereference
    // it without a check, so they must not be called earlier.
    std::unique_ptr<OrvoTestHome> m_home;
    int m_fileCount = 0;
    // Follows the latest makeConfig() call. A test that made two configs could reach only the
    // second one's file through the helpers.
    QString m_lastName;
};

void OrvoSkeletonItemsTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    // User files are placed directly in this directory, so it has to exist before makeConfig()
    // writes the first one.
    QDir().mkpath(m_home->configHome());
}

// Checks the state of an item before its first read, then how that read changes what counts as
// saved.
void OrvoSkeletonItemsTest::freshItem()
{
    int value = 5;
    // The item works on the caller's variable: later assignments to value are seen by the item,
    // and readConfig() writes into value.
    Skel::ItemInt item(u"G"_s, u"k"_s, value, 3);
    // Until a config has been read the item reports itself immutable. The first readConfig() below
    // clears that, as the key is not locked.
    QVERIFY(item.isImmutable());
    QVERIFY(item.name().isEmpty());
    QCOMPARE(item.writeFlags(), OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile));
    // The variable is not touched; it already differs from the default.
    QCOMPARE(value, 5);
    QVERIFY(!item.isDefault());
    // Before a read, the default is the reference for isSaveNeeded(): 5 against the default 3
    // needs a save, and once value is 3 it no longer does.
    QVERIFY(item.isSaveNeeded());
    QCOMPARE(item.getDefault(), QVariant(3));
    value = 3;
    QVERIFY(item.isDefault());
    QVERIFY(!item.isSaveNeeded());

    auto config = makeConfig("[G]\nk=8\n");
    item.readConfig(config.get());
    QVERIFY(!item.isImmutable());
    QCOMPARE(value, 8);
    // The value 8 differs from the default 3, yet no save is needed, because the reference is now
    // the value that was read.
    QVERIFY(!item.isSaveNeeded());

    item.setLabel(u"Label"_s);
    item.setToolTip(u"Tip"_s);
    item.setWhatsThis(u"Help"_s);
    QCOMPARE(item.label(), u"Label"_s);
    QCOMPARE(item.toolTip(), u"Tip"_s);
    QCOMPARE(item.whatsThis(), u"Help"_s);
}

// Writing back what was just read must leave the config clean, so that saving unchanged settings
// does not alter the user's file.
void OrvoSkeletonItemsTest::writeAfterReadTouchesNothing()
{
    // The three stored values differ from the items' defaults (0, an empty string and an empty
    // list), so a skipped write can only be due to the value being unchanged.
    auto config = makeConfig("[G]\nk=8\ns=text\nl=a,b\n");
    int i = 0;
    QString s;
    QStringList l;
    Skel::ItemInt intItem(u"G"_s, u"k"_s, i, 0);
    Skel::ItemString stringItem(u"G"_s, u"s"_s, s);
    Skel::ItemStringList listItem(u"G"_s, u"l"_s, l);
    // The list type is spelled out because the three pointers have different static types, from
    // which no common element type could be deduced.
    for (OrvoConfigSkeletonItem *item : std::initializer_list<OrvoConfigSkeletonItem *>{&intItem, &stringItem, &listItem}) {
        item->readConfig(config.get());
        item->writeConfig(config.get());
    }
    QVERIFY(!config->isDirty());

    // Going from the loaded 8 to 9 is a real change. The write marks the config dirty and also
    // makes 9 the item's new reference, so no further save is needed even before sync().
    i = 9;
    intItem.writeConfig(config.get());
    QVERIFY(config->isDirty());
    QVERIFY(!intItem.isSaveNeeded());
}

// Covers writing a value equal to the default, where the outcome depends on whether the default
// layer has the key.
void OrvoSkeletonItemsTest::genericWriteRule()
{
    // Both keys are 2 in the user file, but only withDefault has a system value, 1. That is the
    // one difference between the two items.
    auto config = makeConfig("[G]\nwithDefault=2\nwithout=2\n", "[G]\nwithDefault=1\n");
    int withDefault = 0;
    int without = 0;
    Skel::ItemInt a(u"G"_s, u"withDefault"_s, withDefault, 1);
    Skel::ItemInt b(u"G"_s, u"without"_s, without, 1);
    a.readConfig(config.get());
    b.readConfig(config.get());
    QCOMPARE(withDefault, 2);
    QCOMPARE(without, 2);

    // Both variables move from the loaded 2 to the default 1. Without that difference from the
    // loaded value neither write would do anything, and the file would still show 2 for both.
    withDefault = 1;
    without = 1;
    a.writeConfig(config.get());
    b.writeConfig(config.get());
    QVERIFY(config->sync());
    // A system value exists: the default is written explicitly. None: the entry goes.
    QCOMPARE(lastLines(), (QList<QByteArray>{"[G]", "withDefault=1"}));
}

// readDefault() takes the default from the system layer, and readConfig() then applies the user's
// value on top of it.
void OrvoSkeletonItemsTest::readDefaultFromDefaultLayer()
{
    auto config = makeConfig("[G]\nk=20\n", "[G]\nk=10\n");
    int value = 0;
    Skel::ItemInt item(u"G"_s, u"k"_s, value, 1);
    // The system value 10 replaces the code's default 1 and is also put into the variable. The
    // user's 20 is ignored at this step.
    item.readDefault(config.get());
    QCOMPARE(item.getDefault(), QVariant(10));
    QCOMPARE(value, 10);
    // Reading defaults must not leave the config in its defaults mode. If it did, the readConfig()
    // that follows would give 10 again instead of 20.
    QVERIFY(!config->readDefaults());
    item.readConfig(config.get());
    QCOMPARE(value, 20);
    QVERIFY(!item.isDefault());

    // A key the default layer lacks keeps the code's default.
    int other = 0;
    // Neither layer has this key, so 7 stays the default.
    Skel::ItemInt otherItem(u"G"_s, u"absent"_s, other, 7);
    otherItem.readDefault(config.get());
    QCOMPARE(otherItem.getDefault(), QVariant(7));
}

using ItemFactory = std::function<OrvoConfigSkeletonItem *()>;

// Each row holds the stored text, a factory for an item with the wanted bounds, and the value that
// a read must give.
void OrvoSkeletonItemsTest::bounds_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<ItemFactory>("factory");
    QTest::addColumn<QVariant>("expected");

    // The variables live as long as the test function: each row makes its own.
    static int intValue;
    static unsigned int uintValue;
    static long long longLongValue;
    static unsigned long long uLongLongValue;
    static double doubleValue;

    // A factory runs in bounds(), after this function has returned. The item's variable is
    // therefore static, while the bounds are copied into the inner lambda. The two flags tell "no
    // bound" from a bound of 0.
    auto intItem = [](int def, bool hasMin, int min, bool hasMax, int max) -> ItemFactory {
        return [=]() {
            // The item is handed out as a raw pointer that the caller owns; bounds() puts it into
            // a unique_ptr.
            auto *item = new Skel::ItemInt(u"G"_s, u"k"_s, intValue, def);
            if (hasMin) {
                item->setMinValue(min);
            }
            if (hasMax) {
                item->setMaxValue(max);
            }
            return item;
        };
    };
    QTest::newRow("int below min") << QByteArray("-5") << intItem(0, true, 0, true, 10) << QVariant(0);
    QTest::newRow("int above max") << QByteArray("20") << intItem(0, true, 0, true, 10) << QVariant(10);
    QTest::newRow("int inside") << QByteArray("5") << intItem(0, true, 0, true, 10) << QVariant(5);
    QTest::newRow("int on max") << QByteArray("10") << intItem(0, true, 0, true, 10) << QVariant(10);
    // With crossed bounds the minimum is applied first and the maximum last, so the maximum wins.
    // Here -100 is raised to 10 and then cut to 0; in the next two rows 5 goes the same way and
    // 100 is cut straight to 0.
    QTest::newRow("int min above max, low value") << QByteArray("-100") << intItem(0, true, 10, true, 0) << QVariant(0);
    QTest::newRow("int min above max, middle value") << QByteArray("5") << intItem(0, true, 10, true, 0) << QVariant(0);
    QTest::newRow("int min above max, high value") << QByteArray("100") << intItem(0, true, 10, true, 0) << QVariant(0);
    // The maximum passed here is 0 but its flag is off. If it were applied by mistake, 20 would
    // come out as 0.
    QTest::newRow("int only min") << QByteArray("20") << intItem(0, true, 0, false, 0) << QVariant(20);
    QTest::newRow("int only max") << QByteArray("-3") << intItem(0, false, 0, true, 10) << QVariant(-3);
    QTest::newRow("int no bounds") << QByteArray("-3") << intItem(0, false, 0, false, 0) << QVariant(-3);
    // Text that is no number gives the item's default, 4, which lies inside the bounds and so
    // stays as it is.
    QTest::newRow("int not a number") << QByteArray("lots") << intItem(4, true, 0, true, 10) << QVariant(4);

    auto uintItem = [](bool hasMin, unsigned int min, bool hasMax, unsigned int max) -> ItemFactory {
        return [=]() {
            auto *item = new Skel::ItemUInt(u"G"_s, u"k"_s, uintValue, 0);
            if (hasMin) {
                item->setMinValue(min);
            }
            if (hasMax) {
                item->setMaxValue(max);
            }
            return item;
        };
    };
    // Compared unsigned: the largest value is above the maximum, not below the minimum.
    QTest::newRow("uint largest") << QByteArray("4294967295") << uintItem(true, 1, true, 100) << QVariant(100u);
    QTest::newRow("uint below min") << QByteArray("5") << uintItem(true, 10, false, 0) << QVariant(10u);
    // 3000000000 is above 2147483647, the largest signed 32-bit value. Treated as signed it would
    // be negative, fall below the minimum and come out as 2000000000.
    QTest::newRow("uint above signed range") << QByteArray("3000000000") << uintItem(true, 2000000000u, false, 0) << QVariant(3000000000u);

    auto longLongItem = [](bool hasMin, long long min, bool hasMax, long long max) -> ItemFactory {
        return [=]() {
            auto *item = new Skel::ItemLongLong(u"G"_s, u"k"_s, longLongValue, 0);
            if (hasMin) {
                item->setMinValue(min);
            }
            if (hasMax) {
                item->setMaxValue(max);
            }
            return item;
        };
    };
    // These rows use numbers that do not fit 32 bits. The maximum in the next row, 4294967296, is
    // 2 to the power 32 and would shrink to 0 if it passed through an int.
    QTest::newRow("longlong below min") << QByteArray("-9000000000") << longLongItem(true, -5, false, 0) << QVariant(-5LL);
    QTest::newRow("longlong above max") << QByteArray("9000000000") << longLongItem(false, 0, true, 4294967296LL) << QVariant(4294967296LL);
    QTest::newRow("longlong negative inside") << QByteArray("-9000000000") << longLongItem(true, -10000000000LL, true, 0) << QVariant(-9000000000LL);

    auto uLongLongItem = [](bool hasMin, unsigned long long min, bool hasMax, unsigned long long max) -> ItemFactory {
        return [=]() {
            auto *item = new Skel::ItemULongLong(u"G"_s, u"k"_s, uLongLongValue, 0);
            if (hasMin) {
                item->setMinValue(min);
            }
            if (hasMax) {
                item->setMaxValue(max);
            }
            return item;
        };
    };
    QTest::newRow("ulonglong largest") << QByteArray("18446744073709551615") << uLongLongItem(true, 1, true, 10) << QVariant(10ULL);
    // The minimum is 2 to the power 63, which is negative when read as signed. Only an unsigned
    // comparison finds 3 below it and raises the value.
    QTest::newRow("ulonglong below min") << QByteArray("3") << uLongLongItem(true, 9223372036854775808ULL, false, 0) << QVariant(9223372036854775808ULL);

    auto doubleItem = [](bool hasMin, double min, bool hasMax, double max) -> ItemFactory {
        return [=]() {
            auto *item = new Skel::ItemDouble(u"G"_s, u"k"_s, doubleValue, 0.5);
            if (hasMin) {
                item->setMinValue(min);
            }
            if (hasMax) {
                item->setMaxValue(max);
            }
            return item;
        };
    };
    const QVariant nan(std::numeric_limits<double>::quiet_NaN());
    QTest::newRow("double above max") << QByteArray("1.5") << doubleItem(true, 0, true, 1) << QVariant(1.0);
    QTest::newRow("double below min") << QByteArray("-0.25") << doubleItem(true, 0, true, 1) << QVariant(0.0);
    QTest::newRow("double inside") << QByteArray("0.75") << doubleItem(true, 0, true, 1) << QVariant(0.75);
    // Comparisons with NaN are false, so the result depends on how each bound is tested. The
    // minimum leaves NaN alone, while the maximum replaces it: with a maximum of 1 the next two
    // rows give 1.
    QTest::newRow("double NaN, only min") << QByteArray("nan") << doubleItem(true, 0, false, 0) << nan;
    QTest::newRow("double NaN, only max") << QByteArray("nan") << doubleItem(false, 0, true, 1) << QVariant(1.0);
    QTest::newRow("double NaN, both") << QByteArray("nan") << doubleItem(true, 0, true, 1) << QVariant(1.0);
    QTest::newRow("double infinity") << QByteArray("inf") << doubleItem(true, 0, true, 1) << QVariant(1.0);
}

// Reads one stored value through the row's item and compares the type as well as the value.
void OrvoSkeletonItemsTest::bounds()
{
    QFETCH(QByteArray, stored);
    QFETCH(ItemFactory, factory);
    QFETCH(QVariant, expected);

    auto config = makeConfig("[G]\nk=" + stored + "\n");
    // The variable behind the item is static and may still hold the result of an earlier row. The
    // read overwrites it before anything is compared.
    std::unique_ptr<OrvoConfigSkeletonItem> item(factory());
    item->readConfig(config.get());
    const QVariant value = item->property();
    // QVariant converts between numeric types when comparing, so an int 10 would equal an unsigned
    // 10. Comparing the types first catches an item that reports the wrong one.
    QCOMPARE(value.metaType(), expected.metaType());
    // NaN is not equal to itself, so a plain comparison would fail even when the result is right.
    // The same holds for the item's own comparison with the loaded value, hence the exception in
    // the last check.
    if (expected.metaType() == QMetaType::fromType<double>() && std::isnan(expected.toDouble())) {
        QVERIFY(std::isnan(value.toDouble()));
    } else {
        QCOMPARE(value, expected);
    }
    // What was read is what counts as loaded.
    QVERIFY(!item->isSaveNeeded() || std::isnan(value.toDouble()));
}

// Bounds belong to reading only. A value set by the program is taken as given.
void OrvoSkeletonItemsTest::boundsAreNotAppliedBySetProperty()
{
    int value = 0;
    Skel::ItemInt item(u"G"_s, u"k"_s, value, 0);
    item.setMinValue(0);
    item.setMaxValue(10);
    // 50 is above the maximum of 10 and is still stored. isEqual() does not clip either, so 50
    // matches and 10 does not.
    item.setProperty(50);
    QCOMPARE(value, 50);
    QVERIFY(item.isEqual(50));
    QVERIFY(!item.isEqual(10));
}

// A default is clipped too, wherever it comes from.
void OrvoSkeletonItemsTest::boundsOfTheDefault()
{
    // The key fromCode is in neither file, so its default stays the one given in code, while
    // fromSystem gets -40 from the system file.
    auto config = makeConfig("[G]\nother=1\n", "[G]\nfromSystem=-40\n");
    int fromCode = 0;
    int fromSystem = 0;
    Skel::ItemInt codeItem(u"G"_s, u"fromCode"_s, fromCode, 50);
    codeItem.setMaxValue(10);
    Skel::ItemInt systemItem(u"G"_s, u"fromSystem"_s, fromSystem, 0);
    systemItem.setMinValue(-5);

    // The code default 50 is cut to the maximum 10, and the system default -40 is raised to the
    // minimum -5.
    codeItem.readDefault(config.get());
    systemItem.readDefault(config.get());
    QCOMPARE(codeItem.getDefault(), QVariant(10));
    QCOMPARE(systemItem.getDefault(), QVariant(-5));
}

// A bound that was not set is reported as an invalid QVariant, which keeps it apart from a bound
// of 0.
void OrvoSkeletonItemsTest::minMaxValues()
{
    int i = 0;
    unsigned int u = 0;
    long long ll = 0;
    unsigned long long ull = 0;
    double dbl = 0;
    Skel::ItemInt intItem(u"G"_s, u"k"_s, i, 0);
    Skel::ItemUInt uintItem(u"G"_s, u"k"_s, u, 0);
    Skel::ItemLongLong longLongItem(u"G"_s, u"k"_s, ll, 0);
    Skel::ItemULongLong uLongLongItem(u"G"_s, u"k"_s, ull, 0);
    Skel::ItemDouble doubleItem(u"G"_s, u"k"_s, dbl, 0);
    QString s;
    Skel::ItemString stringItem(u"G"_s, u"k"_s, s);

    // The string item takes part as a type without bounds. It answers like a numeric item on which
    // none were set.
    for (OrvoConfigSkeletonItem *item :
         std::initializer_list<OrvoConfigSkeletonItem *>{&intItem, &uintItem, &longLongItem, &uLongLongItem, &doubleItem, &stringItem}) {
        QVERIFY(!item->minValue().isValid());
        QVERIFY(!item->maxValue().isValid());
    }

    // Some items get just one bound, to show that setting one side leaves the other invalid. The
    // comparisons use variants of the item's own type, such as 7u for the unsigned one.
    intItem.setMinValue(-1);
    uintItem.setMaxValue(7u);
    longLongItem.setMinValue(-8LL);
    longLongItem.setMaxValue(8LL);
    uLongLongItem.setMaxValue(9ULL);
    doubleItem.setMinValue(0.5);
    QCOMPARE(intItem.minValue(), QVariant(-1));
    QVERIFY(!intItem.maxValue().isValid());
    QCOMPARE(uintItem.maxValue(), QVariant(7u));
    QVERIFY(!uintItem.minValue().isValid());
    QCOMPARE(longLongItem.minValue(), QVariant(-8LL));
    QCOMPARE(longLongItem.maxValue(), QVariant(8LL));
    QCOMPARE(uLongLongItem.maxValue(), QVariant(9ULL));
    QCOMPARE(doubleItem.minValue(), QVariant(0.5));
}

// Builds two choices, Low at index 0 and High at index 1. A value text given for High is stored in
// place of its name; without one the name itself is stored.
static QList<Skel::ItemEnum::Choice> lowHigh(const QString &highValue = QString())
{
    Skel::ItemEnum::Choice low;
    low.name = u"Low"_s;
    Skel::ItemEnum::Choice high;
    high.name = u"High"_s;
    high.value = highValue;
    return {low, high};
}

// Stored text is matched against the choices first, then tried as a number, and otherwise gives
// the default index.
void OrvoSkeletonItemsTest::enumRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("highValue");
    QTest::addColumn<int>("expected");

    // The default index is 0 in every row but the ones that say otherwise.
    QTest::newRow("name, lower case") << QByteArray("[G]\nlevel=high\n") << QString() << 1;
    QTest::newRow("name, upper case") << QByteArray("[G]\nlevel=HIGH\n") << QString() << 1;
    QTest::newRow("first name") << QByteArray("[G]\nlevel=Low\n") << QString() << 0;
    // The last index is 1, but a stored 2 is kept. A number is not checked against the list of
    // choices.
    QTest::newRow("number beyond the choices") << QByteArray("[G]\nlevel=2\n") << QString() << 2;
    QTest::newRow("number inside the choices") << QByteArray("[G]\nlevel=1\n") << QString() << 1;
    // The text matches no choice and is no number, so index 0 here comes from the default, not
    // from the first choice.
    QTest::newRow("neither choice nor number") << QByteArray("[G]\nlevel=medium\n") << QString() << 0;
    QTest::newRow("empty value") << QByteArray("[G]\nlevel=\n") << QString() << 0;
    QTest::newRow("absent") << QByteArray("[G]\nother=1\n") << QString() << 0;
    // The lower case h matches the value text H, so case is ignored for value texts just as it is
    // for names.
    QTest::newRow("value text") << QByteArray("[G]\nlevel=h\n") << u"H"_s << 1;
    // Once High has a value text, its name is no longer recognised in the file. The text High is
    // then neither a choice nor a number, and the default 0 results.
    QTest::newRow("name when a value text is set") << QByteArray("[G]\nlevel=High\n") << u"H"_s << 0;
}

void OrvoSkeletonItemsTest::enumRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, highValue);
    QFETCH(int, expected);

    auto config = makeConfig(content);
    // No row expects 42, so the comparison below fails if the read leaves the variable alone.
    int value = 42;
    Skel::ItemEnum item(u"G"_s, u"level"_s, value, lowHigh(highValue), 0);
    // The maximum of 1 would turn the 2 of the row "number beyond the choices" into 1 if it were
    // used.
    item.setMaxValue(1); // never applied to enumerations
    item.readConfig(config.get());
    QCOMPARE(value, expected);
    QCOMPARE(item.property(), QVariant(expected));
    QVERIFY(!item.isSaveNeeded());
}

// Covers the text stored for an index: the choice's value text if it has one, else its name, else
// the plain number.
void OrvoSkeletonItemsTest::enumWrite_data()
{
    QTest::addColumn<QString>("highValue");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");

    QTest::newRow("choice by name") << QString() << 1 << u"High"_s;
    QTest::newRow("choice by value text") << u"H"_s << 1 << u"H"_s;
    // An index without a choice is written as a decimal number. Reading accepts such numbers, so 5
    // and -1 come back unchanged.
    QTest::newRow("index beyond the choices") << QString() << 5 << u"5"_s;
    QTest::newRow("negative index") << QString() << -1 << u"-1"_s;
    // Index 0 is the default and there is no system value, so the entry is removed, not written as
    // Low.
    QTest::newRow("default index") << QString() << 0 << u"<missing>"_s;
}

void OrvoSkeletonItemsTest::enumWrite()
{
    QFETCH(QString, highValue);
    QFETCH(int, index);
    QFETCH(QString, expected);

    // The file starts with High. It loads as index 1 when High has no value text, and as the
    // default 0 when the value text is H.
    auto config = makeConfig("[G]\nlevel=High\nother=x\n");
    int value = 0;
    Skel::ItemEnum item(u"G"_s, u"level"_s, value, lowHigh(highValue), 0);
    item.readConfig(config.get());
    // In the row "choice by name" index 1 is already loaded, so writing it would be skipped and
    // the old High would pass the check unearned. Writing 0 first removes the entry, and the
    // second write has to create it.
    value = (index == 1) ? 0 : 1; // make sure the write below is a change
    item.writeConfig(config.get());
    value = index;
    item.writeConfig(config.get());
    QVERIFY(config->sync());
    QCOMPARE(storedValue(u"G"_s, "level"), expected);

    // What was written reads back as the same index.
    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    // 99 is not an index in the rows, so it would show up if the read did nothing. For the default
    // index the entry is gone and the reader's default supplies the 0.
    int readBack = 99;
    Skel::ItemEnum reader(u"G"_s, u"level"_s, readBack, lowHigh(highValue), 0);
    reader.readConfig(again.get());
    QCOMPARE(readBack, index);
}

// Looks at the choice list itself, without a config.
void OrvoSkeletonItemsTest::enumChoices()
{
    int value = 0;
    Skel::ItemEnum item(u"G"_s, u"level"_s, value, lowHigh(), 1);
    QCOMPARE(item.choices().size(), 2);
    QCOMPARE(item.choices().at(1).name, u"High"_s);
    // A choice without a value text answers with its name, and an unknown name is returned
    // unchanged. The caller therefore cannot tell the two cases apart from the result.
    QCOMPARE(item.valueForChoice(u"High"_s), u"High"_s);
    QCOMPARE(item.valueForChoice(u"Nowhere"_s), u"Nowhere"_s);
    // Names are matched exactly.
    QCOMPARE(item.valueForChoice(u"high"_s), u"high"_s);

    // The new text is stored in the matching choice. The same call for an unknown name, below, is
    // ignored and adds no choice, so the size stays 2.
    item.setValueForChoice(u"High"_s, u"hi"_s);
    QCOMPARE(item.valueForChoice(u"High"_s), u"hi"_s);
    QCOMPARE(item.choices().at(1).value, u"hi"_s);
    item.setValueForChoice(u"Nowhere"_s, u"x"_s);
    QCOMPARE(item.choices().size(), 2);
    QCOMPARE(item.getDefault(), QVariant(1));
}

// The texts stress both the character mapping and the file format that has to carry its result.
void OrvoSkeletonItemsTest::password_data()
{
    QTest::addColumn<QString>("clear");

    QTest::newRow("ascii") << u"s3cret!Pass"_s;
    // Spaces at both ends would be lost if the file format trimmed them, and the password would
    // come back shorter.
    QTest::newRow("spaces and punctuation") << u" a \"quoted\" ~value~ #;=[] "_s;
    QTest::newRow("backslashes and commas") << u"a\\b,c\\,"_s;
    QTest::newRow("latin") << u"Grüße, Ærø"_s;
    QTest::newRow("punctuation and currency") << u"5€ • … ™ ‰ →"_s;
    // The key symbol takes two UTF-16 units. Both have to survive the trip through the file, or
    // the character is broken when read back.
    QTest::newRow("outside the basic plane") << u"key 🔑 ok"_s;
    QTest::newRow("cjk") << u"密码パスワード"_s;
    // The letter whose stored form is U+FEFF, which must survive at the start of a value.
    QTest::newRow("starts with the letter G with cedilla") << u"Ģirts"_s;
}

// Writes a password, looks at what reached the file, and reads it back through a second item.
void OrvoSkeletonItemsTest::password()
{
    QFETCH(QString, clear);

    auto config = makeConfig("[G]\nother=1\n");
    QString value;
    // The default is given, and delivered for a missing key, as clear text. Only stored values go
    // through the mapping.
    Skel::ItemPassword item(u"G"_s, u"pw"_s, value, u"default pw"_s);
    item.readConfig(config.get());
    QCOMPARE(value, u"default pw"_s);
    value = clear;
    item.writeConfig(config.get());
    QVERIFY(config->sync());

    const QString stored = storedValue(u"G"_s, "pw");
    QVERIFY(stored != clear);
    // The mapping keeps the number of UTF-16 units, so the stored text shows the password's
    // length.
    QCOMPARE(stored.size(), clear.size());
    // Searches the raw bytes of the whole file, so the clear text must not appear under any other
    // key either.
    QVERIFY(!readFile(userPath(m_lastName)).contains(clear.toUtf8()));

    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    QString readBack;
    Skel::ItemPassword reader(u"G"_s, u"pw"_s, readBack);
    reader.readConfig(again.get());
    QCOMPARE(readBack, clear);
}

// One and the same mapping serves for writing and reading, so applying it twice has to give back
// the start.
void OrvoSkeletonItemsTest::passwordIsItsOwnInverse()
{
    // Storing the stored form of a password stores the password itself.
    const QString clear = u"A!\"#~ zé€🔑\x7f"_s;
    auto config = makeConfig("[G]\nother=1\n");
    QString value;
    Skel::ItemPassword item(u"G"_s, u"pw"_s, value);
    // Items start out immutable, as freshItem() shows, so the item is read once before it is
    // written, although the key does not exist yet.
    item.readConfig(config.get());
    value = clear;
    item.writeConfig(config.get());
    QVERIFY(config->sync());
    const QString obscured = storedValue(u"G"_s, "pw");

    // The stored form is now used as if it were a password. After the second write a plain string
    // read of the entry shows the original text.
    value = obscured;
    item.writeConfig(config.get());
    QVERIFY(config->sync());
    QCOMPARE(storedValue(u"G"_s, "pw"), clear);

    // A missing entry yields the default in clear.
    QString other;
    Skel::ItemPassword absent(u"G"_s, u"absent"_s, other, u"def"_s);
    absent.readConfig(config.get());
    QCOMPARE(other, u"def"_s);
}

// A path under the home directory is stored relative to $HOME and comes back as a full path.
void OrvoSkeletonItemsTest::path()
{
    // The environment holds the path in the file system's encoding, so it is decoded the way file
    // names are before it is compared with a QString.
    const QString home = QFile::decodeName(qgetenv("HOME"));
    auto config = makeConfig("[G]\nother=1\n");
    QString value;
    Skel::ItemPath item(u"G"_s, u"dir"_s, value, u"/default"_s);
    item.readConfig(config.get());
    QCOMPARE(value, u"/default"_s);

    // The dollar sign in the directory name is part of the name. It is written doubled, so that
    // the [$e] mark expands $HOME but leaves $work alone.
    value = home + u"/Documents/$work"_s;
    item.writeConfig(config.get());
    QVERIFY(config->sync());
    QVERIFY(lastLines().contains(QByteArray("dir[$e]=$HOME/Documents/$$work")));

    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    QString readBack;
    Skel::ItemPath reader(u"G"_s, u"dir"_s, readBack);
    reader.readConfig(again.get());
    // Gets the full path back: $HOME is expanded and $$ becomes a single dollar sign.
    QCOMPARE(readBack, home + u"/Documents/$work"_s);
}

void OrvoSkeletonItemsTest::emptyPathIsKept()
{
    // Clearing a path whose default is not empty must survive the next read.
    auto config = makeConfig("[G]\ndir=/somewhere\nlist=/a,/b\n");
    QString dir;
    QStringList list;
    Skel::ItemPath dirItem(u"G"_s, u"dir"_s, dir, u"/default"_s);
    Skel::ItemPathList listItem(u"G"_s, u"list"_s, list, {u"/default"_s});
    dirItem.readConfig(config.get());
    listItem.readConfig(config.get());
    QCOMPARE(dir, u"/somewhere"_s);
    QCOMPARE(list, (QStringList{u"/a"_s, u"/b"_s}));

    // Empty differs from both the loaded value and the default, so it has to be stored as an
    // explicit empty entry. If the entry were dropped instead, the next read would give /default.
    dir.clear();
    list.clear();
    dirItem.writeConfig(config.get());
    listItem.writeConfig(config.get());
    QVERIFY(config->sync());

    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    // The markers show that the readers really assigned an empty value and did not just leave a
    // variable that was empty before.
    QString dirBack = u"unset"_s;
    QStringList listBack{u"unset"_s};
    Skel::ItemPath dirReader(u"G"_s, u"dir"_s, dirBack, u"/default"_s);
    Skel::ItemPathList listReader(u"G"_s, u"list"_s, listBack, {u"/default"_s});
    dirReader.readConfig(again.get());
    listReader.readConfig(again.get());
    QCOMPARE(dirBack, QString());
    QCOMPARE(listBack, QStringList());
}

// Covers an empty entry and a missing one, then escaping and $HOME in the elements of a list.
void OrvoSkeletonItemsTest::pathList()
{
    const QString home = QFile::decodeName(qgetenv("HOME"));
    auto config = makeConfig("[G]\nempty=\n");
    // Starts with an element, so the empty result must come from the read.
    QStringList empty{u"x"_s};
    QStringList absent;
    QStringList paths;
    Skel::ItemPathList emptyItem(u"G"_s, u"empty"_s, empty, {u"/default"_s});
    Skel::ItemPathList absentItem(u"G"_s, u"absent"_s, absent, {u"/default"_s});
    Skel::ItemPathList pathsItem(u"G"_s, u"paths"_s, paths);
    emptyItem.readConfig(config.get());
    absentItem.readConfig(config.get());
    pathsItem.readConfig(config.get());
    // Present but empty is an empty list, not the default.
    QCOMPARE(empty, QStringList());
    QCOMPARE(absent, QStringList{u"/default"_s});

    // The first path tests the $HOME replacement inside a list. The second has a comma, which must
    // not split it in two when read back.
    paths = {home + u"/music"_s, u"/srv/a,b"_s};
    pathsItem.writeConfig(config.get());
    QVERIFY(config->sync());
    // In the file the second element reads /srv/a, two backslashes, then ,b. The list format
    // escapes the comma with one backslash, and the file format then doubles that backslash. The
    // bare comma separates the elements.
    QVERIFY(lastLines().contains(QByteArray("paths[$e]=$HOME/music,/srv/a\\\\,b")));

    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    QStringList readBack;
    Skel::ItemPathList reader(u"G"_s, u"paths"_s, readBack);
    reader.readConfig(again.get());
    QCOMPARE(readBack, paths);
}

// Three cases have to stay apart: an empty entry is a list without elements, a missing one gives
// the default, and one special text stands for a list that holds a single empty string.
void OrvoSkeletonItemsTest::stringList()
{
    // The file holds two backslashes and a 0 for single. Undoing the file's escaping leaves \0,
    // the list format's mark for one empty element, which a plain empty entry could not express.
    auto config = makeConfig("[G]\nempty=\nsingle=\\\\0\n");
    QStringList empty{u"x"_s};
    QStringList single;
    QStringList absent;
    Skel::ItemStringList emptyItem(u"G"_s, u"empty"_s, empty, {u"d"_s});
    Skel::ItemStringList singleItem(u"G"_s, u"single"_s, single, {u"d"_s});
    Skel::ItemStringList absentItem(u"G"_s, u"absent"_s, absent, {u"d"_s});
    emptyItem.readConfig(config.get());
    singleItem.readConfig(config.get());
    absentItem.readConfig(config.get());
    QCOMPARE(empty, QStringList());
    QCOMPARE(single, QStringList{QString()});
    QCOMPARE(absent, QStringList{u"d"_s});
}

// URLs are stored as readable text, alone and in lists.
void OrvoSkeletonItemsTest::urls()
{
    auto config = makeConfig("[G]\nother=1\n");
    QUrl url;
    QList<QUrl> urls;
    const QUrl defaultUrl(u"https://example.org/start"_s);
    Skel::ItemUrl urlItem(u"G"_s, u"url"_s, url, defaultUrl);
    Skel::ItemUrlList listItem(u"G"_s, u"urls"_s, urls, {defaultUrl});
    urlItem.readConfig(config.get());
    listItem.readConfig(config.get());
    QCOMPARE(url, defaultUrl);
    QCOMPARE(urls, QList<QUrl>{defaultUrl});

    // The blank in the file name is stored as a blank and not as %20, as the check of the stored
    // text shows.
    url = QUrl(u"file:///home/user/a b.txt"_s);
    // The comma in the first URL would split the list if it were not escaped on writing.
    urls = {QUrl(u"https://example.org/a,b?x=1"_s), QUrl(u"ftp://host/dir/"_s)};
    urlItem.writeConfig(config.get());
    listItem.writeConfig(config.get());
    QVERIFY(config->sync());
    QCOMPARE(storedValue(u"G"_s, "url"), u"file:///home/user/a b.txt"_s);
    // Reads the entry as a list of strings, without the URL item, so the list format undoes its
    // own escaping and the exact texts can be compared.
    OrvoConfig check(userPath(m_lastName), OrvoConfig::SingleFile);
    QCOMPARE(check.group(u"G"_s).readEntry("urls", QStringList()), (QStringList{u"https://example.org/a,b?x=1"_s, u"ftp://host/dir/"_s}));

    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    QUrl urlBack;
    QList<QUrl> urlsBack;
    Skel::ItemUrl urlReader(u"G"_s, u"url"_s, urlBack);
    Skel::ItemUrlList listReader(u"G"_s, u"urls"_s, urlsBack);
    urlReader.readConfig(again.get());
    listReader.readConfig(again.get());
    QCOMPARE(urlBack, url);
    QCOMPARE(urlsBack, urls);
}

// A missing list gives the default, while a damaged one is read element by element.
void OrvoSkeletonItemsTest::intList()
{
    auto config = makeConfig("[G]\nbroken=1,x,3\n");
    QList<int> list;
    QList<int> broken;
    Skel::ItemIntList item(u"G"_s, u"list"_s, list, {7, 8});
    Skel::ItemIntList brokenItem(u"G"_s, u"broken"_s, broken, {7, 8});
    item.readConfig(config.get());
    brokenItem.readConfig(config.get());
    QCOMPARE(list, (QList<int>{7, 8}));
    // The x becomes 0 and keeps its place. One bad element does not make the read fall back to the
    // default 7, 8.
    QCOMPARE(broken, (QList<int>{1, 0, 3}));

    list = {1, -2, 300};
    item.writeConfig(config.get());
    QVERIFY(config->sync());
    QVERIFY(lastLines().contains(QByteArray("list=1,-2,300")));
}

// This item has no fixed type; the type of its default tells a read how to interpret the text.
void OrvoSkeletonItemsTest::variantItem()
{
    auto config = makeConfig("[G]\npoint=3,4\ntext=hello\n");
    QVariant point;
    QVariant text;
    QVariant absent;
    // Because the default is a QPoint, the stored 3,4 is read as a point. The empty QString
    // default of the next item makes its entry a string.
    Skel::ItemProperty pointItem(u"G"_s, u"point"_s, point, QVariant(QPoint(1, 1)));
    Skel::ItemProperty textItem(u"G"_s, u"text"_s, text, QVariant(QString()));
    Skel::ItemProperty absentItem(u"G"_s, u"absent"_s, absent, QVariant(QSize(2, 3)));
    pointItem.readConfig(config.get());
    textItem.readConfig(config.get());
    absentItem.readConfig(config.get());
    QCOMPARE(point, QVariant(QPoint(3, 4)));
    QCOMPARE(text, QVariant(u"hello"_s));
    QCOMPARE(absent, QVariant(QSize(2, 3)));

    // A new point is compared with the loaded 3,4 by value inside the variant, and is written in
    // the same comma form it was read from.
    point = QVariant(QPoint(-5, 6));
    QVERIFY(pointItem.isSaveNeeded());
    pointItem.writeConfig(config.get());
    QVERIFY(config->sync());
    QVERIFY(lastLines().contains(QByteArray("point=-5,6")));
}

// Fixes the stored text of the geometry and date types, because existing user files depend on it.
void OrvoSkeletonItemsTest::geometryAndDateTime()
{
    auto config = makeConfig("[G]\nother=1\n");
    QRect rect;
    QRectF rectF;
    QPoint point;
    QPointF pointF;
    QSize size;
    QSizeF sizeF;
    QDateTime dateTime;
    Skel::ItemRect rectItem(u"G"_s, u"rect"_s, rect, QRect(0, 0, 1, 1));
    Skel::ItemRectF rectFItem(u"G"_s, u"rectF"_s, rectF);
    Skel::ItemPoint pointItem(u"G"_s, u"point"_s, point);
    Skel::ItemPointF pointFItem(u"G"_s, u"pointF"_s, pointF);
    Skel::ItemSize sizeItem(u"G"_s, u"size"_s, size);
    Skel::ItemSizeF sizeFItem(u"G"_s, u"sizeF"_s, sizeF);
    Skel::ItemDateTime dateTimeItem(u"G"_s, u"dateTime"_s, dateTime);
    // Kept under a name because it is walked twice: to read before the variables change, and to
    // write afterwards.
    const std::initializer_list<OrvoConfigSkeletonItem *> items{&rectItem, &rectFItem, &pointItem, &pointFItem, &sizeItem, &sizeFItem, &dateTimeItem};
    for (OrvoConfigSkeletonItem *item : items) {
        item->readConfig(config.get());
    }

    rect = QRect(10, 20, 300, 400);
    rectF = QRectF(0.5, 1.5, 2.25, 3.75);
    point = QPoint(-1, 2);
    pointF = QPointF(0.1, -0.2);
    size = QSize(640, 480);
    sizeF = QSizeF(1.5, 2.5);
    // The 250 milliseconds are written as part of the seconds, giving 15.25. The leap day checks
    // that the date parts are carried over unchanged.
    dateTime = QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15, 250));
    for (OrvoConfigSkeletonItem *item : items) {
        item->writeConfig(config.get());
    }
    QVERIFY(config->sync());
    // Compares the whole file, so an extra or missing entry fails too. The keys come out sorted
    // and not in the order of the writes: rect was written first but follows pointF.
    QCOMPARE(lastLines(),
             (QList<QByteArray>{"[G]",
                                "dateTime=2024,2,29,13,14,15.25",
                                "other=1",
                                "point=-1,2",
                                "pointF=0.1,-0.2",
                                "rect=10,20,300,400",
                                "rectF=0.5,1.5,2.25,3.75",
                                "size=640,480",
                                "sizeF=1.5,2.5"}));

    // Reads back one integer type, one floating-point type and the date, whose milliseconds must
    // survive as well.
    auto again = std::make_unique<OrvoConfig>(m_lastName, OrvoConfig::WithCascade);
    QRect rectBack;
    QPointF pointFBack;
    QDateTime dateTimeBack;
    Skel::ItemRect rectReader(u"G"_s, u"rect"_s, rectBack);
    Skel::ItemPointF pointFReader(u"G"_s, u"pointF"_s, pointFBack);
    Skel::ItemDateTime dateTimeReader(u"G"_s, u"dateTime"_s, dateTimeBack);
    rectReader.readConfig(again.get());
    pointFReader.readConfig(again.get());
    dateTimeReader.readConfig(again.get());
    QCOMPARE(rectBack, rect);
    QCOMPARE(pointFBack, pointF);
    QCOMPARE(dateTimeBack, dateTime);
}

// One factory per item type, each for a key that is in no file and with a default that differs
// from the type's usual empty or zero value.
void OrvoSkeletonItemsTest::absentKeyGivesDefault_data()
{
    QTest::addColumn<ItemFactory>("factory");

    // Static for the same reason as in bounds_data(): the factories run after this function has
    // returned. Types that share a variable do not disturb each other, because rows run one after
    // another and each read sets it anew.
    static QString s;
    static QUrl url;
    static QVariant variant;
    static bool b;
    static int i;
    static unsigned int u;
    static long long ll;
    static unsigned long long ull;
    static double dbl;
    static QRect rect;
    static QPointF pointF;
    static QSize size;
    static QDateTime dateTime;
    static QStringList list;
    static QList<QUrl> urls;
    static QList<int> ints;
    // These two are locals, so the factories rely on [=] to keep their own copies.
    const QString g = u"G"_s;
    const QString k = u"absent"_s;

    QTest::newRow("string") << ItemFactory([=] {
        return new Skel::ItemString(g, k, s, u"d"_s);
    });
    QTest::newRow("password") << ItemFactory([=] {
        return new Skel::ItemPassword(g, k, s, u"pw"_s);
    });
    QTest::newRow("path") << ItemFactory([=] {
        return new Skel::ItemPath(g, k, s, u"/p"_s);
    });
    QTest::newRow("url") << ItemFactory([=] {
        return new Skel::ItemUrl(g, k, url, QUrl(u"https://example.org/"_s));
    });
    QTest::newRow("variant") << ItemFactory([=] {
        return new Skel::ItemProperty(g, k, variant, QVariant(12));
    });
    QTest::newRow("bool") << ItemFactory([=] {
        return new Skel::ItemBool(g, k, b, true);
    });
    QTest::newRow("int") << ItemFactory([=] {
        return new Skel::ItemInt(g, k, i, -4);
    });
    // Shares the int variable with the row above. The default 1 is an index into the choices and
    // means High.
    QTest::newRow("enum") << ItemFactory([=] {
        return new Skel::ItemEnum(g, k, i, lowHigh(), 1);
    });
    QTest::newRow("uint") << ItemFactory([=] {
        return new Skel::ItemUInt(g, k, u, 4);
    });
    // The default, minus 2 to the power 40, does not fit 32 bits, so it would be damaged if it
    // passed through an int.
    QTest::newRow("longlong") << ItemFactory([=] {
        return new Skel::ItemLongLong(g, k, ll, -(1LL << 40));
    });
    // 2 to the power 63 is just above the signed 64-bit range and would turn negative if handled
    // as signed.
    QTest::newRow("ulonglong") << ItemFactory([=] {
        return new Skel::ItemULongLong(g, k, ull, 1ULL << 63);
    });
    QTest::newRow("double") << ItemFactory([=] {
        return new Skel::ItemDouble(g, k, dbl, 2.5);
    });
    QTest::newRow("rect") << ItemFactory([=] {
        return new Skel::ItemRect(g, k, rect, QRect(1, 2, 3, 4));
    });
    QTest::newRow("pointF") << ItemFactory([=] {
        return new Skel::ItemPointF(g, k, pointF, QPointF(0.5, 0.5));
    });
    QTest::newRow("size") << ItemFactory([=] {
        return new Skel::ItemSize(g, k, size, QSize(5, 6));
    });
    QTest::newRow("dateTime") << ItemFactory([=] {
        return new Skel::ItemDateTime(g, k, dateTime, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    });
    QTest::newRow("string list") << ItemFactory([=] {
        return new Skel::ItemStringList(g, k, list, {u"a"_s});
    });
    QTest::newRow("path list") << ItemFactory([=] {
        return new Skel::ItemPathList(g, k, list, {u"/a"_s});
    });
    QTest::newRow("url list") << ItemFactory([=] {
        return new Skel::ItemUrlList(g, k, urls, {QUrl(u"https://example.org/"_s)});
    });
    QTest::newRow("int list") << ItemFactory([=] {
        return new Skel::ItemIntList(g, k, ints, {1, 2});
    });
}

// Runs the usual sequence of default, read and write for a key that has no entry.
void OrvoSkeletonItemsTest::absentKeyGivesDefault()
{
    QFETCH(ItemFactory, factory);
    auto config = makeConfig("[G]\nother=1\n");
    std::unique_ptr<OrvoConfigSkeletonItem> item(factory());
    // There is no system file, so this keeps the code's default. The read after it finds no entry
    // and must give the same value.
    item->readDefault(config.get());
    item->readConfig(config.get());
    QCOMPARE(item->property(), item->getDefault());
    QVERIFY(item->isDefault());
    QVERIFY(!item->isSaveNeeded());
    QVERIFY(!item->isImmutable());
    // The value equals both the default and what was loaded, so nothing may be written. Otherwise
    // saving untouched settings would fill the user's file with defaults.
    item->writeConfig(config.get());
    QVERIFY(!config->isDirty());
}

// setProperty() converts a variant to the item's own type, and property() gives that type back. No
// config is needed for this.
void OrvoSkeletonItemsTest::conversions()
{
    QString s;
    Skel::ItemString stringItem(u"G"_s, u"k"_s, s);
    stringItem.setProperty(42);
    QCOMPARE(s, u"42"_s);
    QVERIFY(stringItem.isEqual(u"42"_s));
    QCOMPARE(stringItem.property(), QVariant(u"42"_s));

    bool b = false;
    Skel::ItemBool boolItem(u"G"_s, u"k"_s, b, false);
    boolItem.setProperty(u"true"_s);
    QVERIFY(b);
    QCOMPARE(boolItem.property(), QVariant(true));

    unsigned long long ull = 0;
    Skel::ItemULongLong ullItem(u"G"_s, u"k"_s, ull, 0);
    // This is the largest unsigned 64-bit number. Going through a signed integer or a double on
    // the way would change it.
    ullItem.setProperty(u"18446744073709551615"_s);
    QCOMPARE(ull, 18446744073709551615ULL);
    QCOMPARE(ullItem.property().metaType(), QMetaType::fromType<unsigned long long>());

    double dbl = 0;
    Skel::ItemDouble doubleItem(u"G"_s, u"k"_s, dbl, 0);
    // In binary floating point 0.1 + 0.2 gives about 0.30000000000000004, so an exact comparison
    // must tell it from 0.3.
    doubleItem.setProperty(0.1 + 0.2);
    // Exact comparison.
    QVERIFY(!doubleItem.isEqual(0.3));
    QVERIFY(doubleItem.isEqual(0.1 + 0.2));

    QUrl url;
    Skel::ItemUrl urlItem(u"G"_s, u"k"_s, url);
    urlItem.setProperty(u"https://example.org/x"_s);
    QCOMPARE(url, QUrl(u"https://example.org/x"_s));
    QVERIFY(urlItem.isEqual(QVariant(QUrl(u"https://example.org/x"_s))));
    QCOMPARE(urlItem.property(), QVariant(url));

    QList<QUrl> urls;
    Skel::ItemUrlList urlListItem(u"G"_s, u"k"_s, urls);
    const QList<QUrl> someUrls{QUrl(u"https://a/"_s), QUrl(u"https://b/"_s)};
    urlListItem.setProperty(QVariant::fromValue(someUrls));
    QCOMPARE(urls, someUrls);
    // Besides a typed list of URLs, the item accepts a generic variant list and converts it
    // element by element, here from a string.
    urlListItem.setProperty(QVariantList{u"https://c/"_s});
    QCOMPARE(urls, QList<QUrl>{QUrl(u"https://c/"_s)});
    QCOMPARE(urlListItem.property(), QVariant::fromValue(urls));

    QList<int> ints;
    Skel::ItemIntList intListItem(u"G"_s, u"k"_s, ints);
    intListItem.setProperty(QVariant::fromValue(QList<int>{1, 2}));
    QCOMPARE(ints, (QList<int>{1, 2}));
    // The elements may differ in type: the number 3 and the text 4 both end up as ints. isEqual()
    // is then asked with a typed list.
    intListItem.setProperty(QVariantList{3, u"4"_s});
    QCOMPARE(ints, (QList<int>{3, 4}));
    QVERIFY(intListItem.isEqual(QVariant::fromValue(QList<int>{3, 4})));

    QRectF rectF;
    Skel::ItemRectF rectFItem(u"G"_s, u"k"_s, rectF);
    // The width used below, 1 + 1e-14, is not exactly 1 but lies within Qt's relative tolerance
    // for doubles of about 1e-12.
    rectFItem.setProperty(QRectF(0, 0, 1, 1));
    // The floating-point geometric types compare fuzzily.
    QVERIFY(rectFItem.isEqual(QRectF(0, 0, 1 + 1e-14, 1)));

    // swapDefault and setDefault change only the variable (and the default).
    int i = 1;
    Skel::ItemInt intItem(u"G"_s, u"k"_s, i, 5);
    // The variable 1 and the default 5 change places. Swapping again would restore both, which
    // allows the defaults to be shown for a while.
    intItem.swapDefault();
    QCOMPARE(i, 5);
    QCOMPARE(intItem.getDefault(), QVariant(1));
    // assignDefault() makes 9 the new default, and setDefault() then copies it into the variable.
    intItem.assignDefault(9);
    intItem.setDefault();
    QCOMPARE(i, 9);
}

// The guiless main creates only a QCoreApplication. The geometry types used here belong to QtCore,
// so the test runs without a display.
QTEST_GUILESS_MAIN(OrvoSkeletonItemsTest)

#include "orvoskeletonitemstest.moc"
