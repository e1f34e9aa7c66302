// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The config loader: skeletons built from XML schema documents, every entry type with
// its default parsing and bounds, names, keys and groups, malformed documents, and a
// round trip through a real file.

#include "messagecapture.h"
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigloader.h"
#include "orvosharedconfig.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestHelpers::readLines;
using OrvoTestHelpers::writeFile;

// Feeds small XML schemas, written inline or taken from fixture files, to a config loader and
// compares the items, messages and stored lines that result. QtTest runs the slots in declaration
// order after initTestCase(), which makes the temporary home that userFile() and through it
// loaderFor() depend on. Each slot ending in _data supplies rows to the slot of the same name,
// which then runs once per row. Configuration files stay in that home from one test to the next,
// so a test that saves or writes beforehand mostly uses a file name of its own. Messages are
// captured from before the loader is made, because parsing happens in its constructor.
class OrvoConfigLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void nullDeviceGivesNoItems();
    void unopenableDeviceWarns();
    void everyType_data();
    void everyType();
    void unknownTypeCreatesNothing();
    void stringKinds();
    void namesAndKeys_data();
    void namesAndKeys();
    void namesIgnoreCase();
    void labelsAndWhatsThis();
    void bounds();
    void boundsApplyAfterFirstRead();
    void enumDefaults_data();
    void enumDefaults();
    void characterData();
    void groups();
    void groupHandleNestsGroups();
    void invalidGroupHandle();
    void lookups();
    void malformedDocumentKeepsItemsBeforeTheError();
    void truncatedDocument();
    void entityExpansionIsBounded();
    void externalEntitiesAreNotRead();
    void roundTrip();
    void isASkeleton();

private:
    // Gives an absolute path, so the configuration opened is exactly this file. It dereferences
    // m_home and so works only after initTestCase().
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }
    // A loader over the single file name in the user's configuration.
    std::unique_ptr<OrvoConfigLoader> loaderFor(const QByteArray &xml, const QString &configName = u"loaderrc"_s) const
    {
        // The buffer is a local that dies on return, so the returned loader can only be used
        // because the constructor has already read the whole schema. It is handed over unopened:
        // opening the device is the loader's task, and QBuffer ignores setData() once it is open.
        QBuffer buffer;
        buffer.setData(xml);
        // Tests that give no name share "loaderrc". namesAndKeys() saves into it, so values under
        // its group G are still there for later tests; a new test that expects defaults needs
        // other groups or keys, or a name of its own.
        return std::make_unique<OrvoConfigLoader>(OrvoSharedConfig::openConfig(userFile(configName), OrvoConfig::SingleFile), &buffer);
    }

    // Null until initTestCase() and then kept for the whole run, so the files of one test outlive
    // it.
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
QString fixture(const char *name)
{
    // Adjacent literals are joined before the suffix applies, so the u prefix and _s turn the
    // narrow path macro into one UTF-16 QString. With a macro of "/data", fixture("groups.xml")
    // gives "/data/loader/groups.xml".
    return u"" OFW_TEST_DATA_DIR "/loader/"_s + QLatin1String(name);
}

// A document with one entry of type in group G.
QByteArray oneEntry(const QByteArray &type, const QByteArray &defaultText)
{
    // Both arguments go into the markup as they are. A default containing < or & must be escaped
    // by the caller, or the document itself becomes malformed.
    return "<orvocfg><group name=\"G\"><entry name=\"E\" type=\"" + type + "\"><default>" + defaultText + "</default></entry></group></orvocfg>";
}

// Keeps the order of items(), so comparing the result with a list checks the number and the order
// of the created items as well as their names.
QStringList itemNames(const OrvoCoreConfigSkeleton &skeleton)
{
    QStringList names;
    for (const OrvoConfigSkeletonItem *item : skeleton.items()) {
        names.append(item->name());
    }
    return names;
}
}

void OrvoConfigLoaderTest::initTestCase()
{
    // The home comes first because everything below asks it for paths. When a check fails in
    // initTestCase(), QtTest runs none of the test functions, so none of them meets an unusable
    // home.
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    QDir().mkpath(m_home->configHome());
}

// No device at all is a valid way to make an empty loader and is silent, unlike a device that
// cannot be opened or an empty document, which both warn.
void OrvoConfigLoaderTest::nullDeviceGivesNoItems()
{
    OrvoMessageCapture capture;
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(u"nulldevicerc"_s), OrvoConfig::SingleFile), nullptr);
    QVERIFY(loader.items().isEmpty());
    QVERIFY(loader.groupList().isEmpty());
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoConfigLoaderTest::unopenableDeviceWarns()
{
    // The directories above the file do not exist, so opening it fails whatever the rights of the
    // user running the test.
    QFile missing(m_home->root() + u"/no/such/schema.xml"_s);
    OrvoMessageCapture capture;
    OrvoConfigLoader loader(u"unopenablerc"_s, &missing);
    QVERIFY(loader.items().isEmpty());
    QCOMPARE(capture.texts(QtWarningMsg), QStringList{u"Impossible to open device"_s});
}

void OrvoConfigLoaderTest::everyType_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<QVariant>("expected");

    // The row text has blanks at both ends and the expected value has none: the default is
    // trimmed, while the blank between the words stays.
    QTest::newRow("string")                << "String"_ba     << "  hello world  "_ba          << QVariant(u"hello world"_s);
    // The expectation goes through QUrl::fromUserInput() because the text has no scheme. That
    // function supplies one, where a plain QUrl would give a relative URL.
    QTest::newRow("url")                   << "url"_ba        << "example.org/a b"_ba          << QVariant(QUrl::fromUserInput(u"example.org/a b"_s));
    // Empty parts are dropped but the parts are not trimmed: "a,,b, c" gives three strings, the
    // last with its leading blank.
    QTest::newRow("stringlist")            << "stringlist"_ba << "a,,b, c"_ba                  << QVariant(QStringList{u"a"_s, u"b"_s, u" c"_s});
    QTest::newRow("stringlist empty")      << "stringlist"_ba << ""_ba                         << QVariant(QStringList());
    // Four parts give three numbers: the empty one is skipped, while "x" stays in place as 0.
    QTest::newRow("intlist")               << "intlist"_ba    << "1,,x,-3"_ba                  << QVariant::fromValue(QList<int>{1, 0, -3});
    QTest::newRow("bool TRUE")             << "bool"_ba       << "TRUE"_ba                     << QVariant(true);
    // Of the words tried here only "true", in whatever case, counts as true; "yes" is not a
    // synonym.
    QTest::newRow("bool yes")              << "bool"_ba       << "yes"_ba                      << QVariant(false);
    QTest::newRow("bool empty")            << "bool"_ba       << ""_ba                         << QVariant(false);
    QTest::newRow("int")                   << "int"_ba        << "-42"_ba                      << QVariant(-42);
    // The whole text has to be a number. "12abc" gives 0 and not 12, and in the next row
    // 3000000000, above the int maximum of 2147483647, also gives 0 instead of wrapping or
    // stopping at the limit.
    QTest::newRow("int not a number")      << "int"_ba        << "12abc"_ba                    << QVariant(0);
    QTest::newRow("int out of range")      << "int"_ba        << "3000000000"_ba               << QVariant(0);
    QTest::newRow("uint")                  << "uint"_ba       << "3000000000"_ba               << QVariant(3000000000u);
    QTest::newRow("uint negative")         << "uint"_ba       << "-1"_ba                       << QVariant(0u);
    QTest::newRow("longlong")              << "longlong"_ba   << "-9000000000"_ba              << QVariant(-9000000000LL);
    QTest::newRow("ulonglong")             << "ulonglong"_ba  << "18000000000000000000"_ba     << QVariant(18000000000000000000ULL);
    QTest::newRow("double")                << "double"_ba     << "2.5e3"_ba                    << QVariant(2500.0);
    QTest::newRow("double not a number")   << "double"_ba     << "many"_ba                     << QVariant(0.0);
    // The four numbers are two corners, not a corner and a size. QRect counts both edges, so
    // 1,2,10,20 is 10 wide and 19 high.
    QTest::newRow("rect")                  << "rect"_ba       << "1,2,10,20"_ba                << QVariant(QRect(QPoint(1, 2), QPoint(10, 20)));
    QTest::newRow("rect five parts")       << "rect"_ba       << "1,2,10,20,99"_ba             << QVariant(QRect(QPoint(1, 2), QPoint(10, 20)));
    // Fewer than four parts give a null rectangle, while a fifth part is ignored. An empty part
    // among four counts as 0, unlike in an intlist, where it is skipped.
    QTest::newRow("rect three parts")      << "rect"_ba       << "1,2,10"_ba                   << QVariant(QRect());
    QTest::newRow("rect empty part")       << "rect"_ba       << "1,,10,20"_ba                 << QVariant(QRect(QPoint(1, 0), QPoint(10, 20)));
    // Corners again, but QRectF has no extra unit: the width is 2.5 - 0.5 = 2 and the height 4 - 1
    // = 3.
    QTest::newRow("rectf")                 << "rectf"_ba      << "0.5,1,2.5,4"_ba              << QVariant(QRectF(0.5, 1, 2, 3));
    QTest::newRow("rectf three parts")     << "rectf"_ba      << "0.5,1,2.5"_ba                << QVariant(QRectF());
    QTest::newRow("point")                 << "point"_ba      << "3,-4"_ba                     << QVariant(QPoint(3, -4));
    // A missing part discards the whole point, so "3" gives (0,0) and not (3,0). A part that is
    // present but unreadable only becomes 0 itself, as the pointf row shows.
    QTest::newRow("point one part")        << "point"_ba      << "3"_ba                        << QVariant(QPoint(0, 0));
    QTest::newRow("pointf")                << "pointf"_ba     << "0.25,x"_ba                   << QVariant(QPointF(0.25, 0));
    QTest::newRow("size")                  << "size"_ba       << "640,480"_ba                  << QVariant(QSize(640, 480));
    // The fallback for sizes is (-1,-1), which is what a default-constructed QSize holds and which
    // QSize calls invalid; 0,0 would be a valid size.
    QTest::newRow("size one part")         << "size"_ba       << "640"_ba                      << QVariant(QSize(-1, -1));
    QTest::newRow("sizef")                 << "sizef"_ba      << "1.5,2.5"_ba                  << QVariant(QSizeF(1.5, 2.5));
    QTest::newRow("sizef empty")           << "sizef"_ba      << ""_ba                         << QVariant(QSizeF(-1, -1));
    QTest::newRow("datetime")              << "datetime"_ba   << "Sat Mar 2 10:20:30 2024"_ba  << QVariant(QDateTime(QDate(2024, 3, 2), QTime(10, 20, 30)));
    QTest::newRow("datetime unparsable")   << "datetime"_ba   << "yesterday"_ba                << QVariant(QDateTime());
    QTest::newRow("color")                 << "color"_ba      << "#102030"_ba                  << QVariant(QColor(0x10, 0x20, 0x30));
    // The type is spelled "Color" on purpose: type names are matched without regard to case.
    QTest::newRow("color name")            << "Color"_ba      << "steelblue"_ba                << QVariant(QColor(70, 130, 180));
    // A comma list is not accepted as a default here, although it is the form in which roundTrip()
    // finds a colour stored in the file. Schema defaults use the names and # forms.
    QTest::newRow("color unparsable")      << "color"_ba      << "10,20,30"_ba                 << QVariant(QColor());
    // Only the family is given. A size and weight of -1 are how the QFont constructor is told that
    // they are not specified.
    QTest::newRow("font")                  << "font"_ba       << "Serif"_ba                    << QVariant(QFont(u"Serif"_s, -1, -1, false));
}

void OrvoConfigLoaderTest::everyType()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, defaultText);
    QFETCH(QVariant, expected);

    // One expectation holds for all rows: even text that cannot be parsed falls back to its value
    // without any message.
    OrvoMessageCapture capture;
    const auto loader = loaderFor(oneEntry(type, defaultText), u"everytyperc"_s);
    // Has to come before the lookup: if no item was created, QCOMPARE leaves the function here and
    // the pointer below is not dereferenced.
    QCOMPARE(itemNames(*loader), QStringList{u"E"_s});
    OrvoConfigSkeletonItem *item = loader->findItemByName(u"E"_s);
    QCOMPARE(item->group(), u"G"_s);
    QCOMPARE(item->key(), u"E"_s);
    QCOMPARE(item->getDefault(), expected);
    // Equals the default because this test never saves to everytyperc, so no stored entry can
    // override it.
    QCOMPARE(item->property(), expected);
    QCOMPARE(loader->property(u"E"_s), expected);
    QVERIFY(item->isDefault());
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoConfigLoaderTest::unknownTypeCreatesNothing()
{
    OrvoMessageCapture capture;
    // Three entries that give no item: an unknown type, a known type with a leading blank, which
    // is not trimmed as names are, and no type at all. The valid entry after them shows that
    // parsing goes on past each of them.
    const QByteArray xml = "<a><entry name=\"Q\" type=\"quaternion\"><default>1</default></entry>"
                           "<entry name=\"T\" type=\" int\"/><entry name=\"N\"/>"
                           "<entry name=\"After\" type=\"int\"><default>5</default></entry></a>";
    const auto loader = loaderFor(xml);
    QCOMPARE(itemNames(*loader), QStringList{u"After"_s});
    QCOMPARE(loader->property(u"After"_s), QVariant(5));
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoConfigLoaderTest::stringKinds()
{
    const QString path = userFile(u"stringkindsrc"_s);
    const QByteArray xml = "<a><group name=\"S\">"
                           "<entry name=\"Plain\" type=\"string\"><default>p</default></entry>"
                           "<entry name=\"Secret\" type=\"password\"/>"
                           "<entry name=\"Where\" type=\"path\"/></group></a>";
    const auto loader = loaderFor(xml, u"stringkindsrc"_s);
    QVERIFY(dynamic_cast<OrvoCoreConfigSkeleton::ItemString *>(loader->findItemByName(u"Plain"_s)));
    // The cast to ItemString alone would also accept a subclass, so this rules out that every
    // string became a password item.
    QVERIFY(!dynamic_cast<OrvoCoreConfigSkeleton::ItemPassword *>(loader->findItemByName(u"Plain"_s)));
    QVERIFY(dynamic_cast<OrvoCoreConfigSkeleton::ItemPassword *>(loader->findItemByName(u"Secret"_s)));
    QVERIFY(dynamic_cast<OrvoCoreConfigSkeleton::ItemPath *>(loader->findItemByName(u"Where"_s)));

    // Each kind keeps its stored form: the password obscured, the path with $HOME.
    loader->findItemByName(u"Secret"_s)->setProperty(u"abc"_s);
    // Wrapped in QString because, with Qt's string builder enabled, the sum is a builder object
    // and not something a QVariant parameter accepts.
    loader->findItemByName(u"Where"_s)->setProperty(QString(QDir::homePath() + u"/docs"_s));
    QVERIFY(loader->save());
    const QList<QByteArray> lines = readLines(path);
    // Checks only that the clear text is absent. The obscured form is not pinned down, so it may
    // change without breaking this test.
    QVERIFY(!lines.contains("Secret=abc"));
    QVERIFY(lines.contains("Where[$e]=$HOME/docs"));
}

void OrvoConfigLoaderTest::namesAndKeys_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");

    // Name and key are trimmed, and the name then loses its inner spaces while the key keeps them.
    // Whichever is missing comes from the other: key "Some Key" alone gives the name "SomeKey",
    // and name "my value" alone gives the key "myvalue", taken after the space is gone.
    QTest::newRow("name with a space")      << "name=\"my value\""_ba                  << u"myvalue"_s    << u"myvalue"_s;
    QTest::newRow("only a key")             << "key=\"Some Key\""_ba                   << u"SomeKey"_s    << u"Some Key"_s;
    QTest::newRow("name and key")           << "name=\"A B\" key=\"The Key\""_ba       << u"AB"_s         << u"The Key"_s;
    QTest::newRow("trimmed")                << "name=\"  padded \" key=\" k \""_ba     << u"padded"_s     << u"k"_s;
    QTest::newRow("inner spaces removed")   << "name=\"a  b c\""_ba                    << u"abc"_s        << u"abc"_s;
    // A tab typed directly into an attribute is turned into a space by the XML parser and would
    // then be removed. Written as a character reference it survives, and only real spaces are
    // stripped from names.
    QTest::newRow("entity tab stays")       << "name=\"a&#9;b\""_ba                    << u"a\tb"_s       << u"a\tb"_s;
}

void OrvoConfigLoaderTest::namesAndKeys()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QString, name);
    QFETCH(QString, key);

    const auto loader = loaderFor("<a><group name=\"G\"><entry " + attributes + " type=\"int\"><default>3</default></entry></group></a>");
    QCOMPARE(itemNames(*loader), QStringList{name});
    OrvoConfigSkeletonItem *item = loader->findItemByName(name);
    QCOMPARE(item->key(), key);
    QCOMPARE(loader->findItem(u"G"_s, key), item);

    // The item really reads and writes that key.
    item->setProperty(7);
    QVERIFY(loader->save());
    QCOMPARE(loader->config()->group(u"G"_s).readEntry(key, 0), 7);
}

void OrvoConfigLoaderTest::namesIgnoreCase()
{
    // Element names, attribute names and type values are spelled in mixed case and still
    // recognised. Names given as values, such as the group "Upper", keep their spelling.
    const QByteArray xml = "<ORVOCFG><GROUP NAME=\"Upper\"><ENTRY NAME=\"Count\" TYPE=\"Int\" KEY=\"count\">"
                           "<DEFAULT>9</DEFAULT><Min>10</Min><LABEL>Counted</LABEL><WhatsThis>How many</WhatsThis></ENTRY>"
                           "<Entry Name=\"Kind\" Type=\"ENUM\"><Choices><CHOICE Name=\"x\"/><Choice NAME=\"y\"/></Choices><Default>y</Default></Entry>"
                           "</GROUP></ORVOCFG>";
    const auto loader = loaderFor(xml);
    QCOMPARE(loader->groupList(), QStringList{u"Upper"_s});
    auto *count = dynamic_cast<OrvoCoreConfigSkeleton::ItemInt *>(loader->findItem(u"Upper"_s, u"count"_s));
    QVERIFY(count);
    QCOMPARE(count->getDefault(), QVariant(9));
    // The minimum of 10 lies above the default of 9, and the default is still reported as 9:
    // setting a bound does not correct it.
    QCOMPARE(count->minValue(), QVariant(10));
    QCOMPARE(count->label(), u"Counted"_s);
    QCOMPARE(count->whatsThis(), u"How many"_s);
    auto *kind = dynamic_cast<OrvoCoreConfigSkeleton::ItemEnum *>(loader->findItemByName(u"Kind"_s));
    QVERIFY(kind);
    QCOMPARE(kind->choices().size(), 2);
    QCOMPARE(kind->getDefault(), QVariant(1));
}

void OrvoConfigLoaderTest::labelsAndWhatsThis()
{
    // label and whatsthis occur both in the entry and inside a choice. The inner ones belong to
    // the choice, so "First" must not replace "Mode label" although it comes later in the
    // document.
    const QByteArray xml = "<a><entry name=\"Mode\" type=\"enum\">"
                           "<label>  Mode label </label><whatsthis> Mode help </whatsthis>"
                           "<choices><choice name=\" spaced \"><label> First </label><whatsthis> First help </whatsthis></choice>"
                           "<choice name=\"second\"/></choices></entry>"
                           "<entry name=\"Bare\" type=\"int\"/></a>";
    const auto loader = loaderFor(xml);
    auto *mode = dynamic_cast<OrvoCoreConfigSkeleton::ItemEnum *>(loader->findItemByName(u"Mode"_s));
    QVERIFY(mode);
    QCOMPARE(mode->label(), u"Mode label"_s);
    QCOMPARE(mode->whatsThis(), u"Mode help"_s);
    const QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> choices = mode->choices();
    QCOMPARE(choices.size(), 2);
    // Choice names are kept exactly, blanks included, whereas label texts and the names of entries
    // are trimmed.
    QCOMPARE(choices.at(0).name, u" spaced "_s);
    QCOMPARE(choices.at(0).label, u"First"_s);
    QCOMPARE(choices.at(0).whatsThis, u"First help"_s);
    QCOMPARE(choices.at(0).value, QString());
    QCOMPARE(choices.at(1).name, u"second"_s);
    QCOMPARE(choices.at(1).label, QString());

    // The next entry starts afresh.
    OrvoConfigSkeletonItem *bare = loader->findItemByName(u"Bare"_s);
    QCOMPARE(bare->label(), QString());
    QCOMPARE(bare->whatsThis(), QString());
    QCOMPARE(bare->minValue(), QVariant());
}

void OrvoConfigLoaderTest::bounds()
{
    const QByteArray xml = "<a><group name=\"B\">"
                           "<entry name=\"I\" type=\"int\"><min>-5</min><max>5</max></entry>"
                           "<entry name=\"U\" type=\"uint\"><min>2</min></entry>"
                           "<entry name=\"L\" type=\"longlong\"><min>-7</min><max>7</max></entry>"
                           "<entry name=\"UL\" type=\"ulonglong\"><min>-1</min></entry>"
                           "<entry name=\"D\" type=\"double\"><max>3</max></entry>"
                           "<entry name=\"NotNumbers\" type=\"int\"><min>low</min><max>99999999999</max></entry>"
                           "<entry name=\"S\" type=\"string\"><min>1</min><max>2</max></entry>"
                           "</group></a>";
    const auto loader = loaderFor(xml);
    QCOMPARE(loader->findItemByName(u"I"_s)->minValue(), QVariant(-5));
    QCOMPARE(loader->findItemByName(u"I"_s)->maxValue(), QVariant(5));
    QCOMPARE(loader->findItemByName(u"U"_s)->minValue(), QVariant(2u));
    QCOMPARE(loader->findItemByName(u"U"_s)->maxValue(), QVariant());
    QCOMPARE(loader->findItemByName(u"L"_s)->minValue(), QVariant(-7LL));
    QCOMPARE(loader->findItemByName(u"L"_s)->maxValue(), QVariant(7LL));
    // The int bound is sign-extended into the 64-bit type.
    QCOMPARE(loader->findItemByName(u"UL"_s)->minValue(), QVariant(18446744073709551615ULL));
    QCOMPARE(loader->findItemByName(u"D"_s)->minValue(), QVariant());
    QCOMPARE(loader->findItemByName(u"D"_s)->maxValue(), QVariant(3.0));
    // A bound that is not an int is no bound at all, seen as an invalid QVariant. This differs
    // from defaults, where such text becomes 0: "low" must not turn into a minimum of 0, and
    // 99999999999 does not fit into an int.
    QCOMPARE(loader->findItemByName(u"NotNumbers"_s)->minValue(), QVariant());
    QCOMPARE(loader->findItemByName(u"NotNumbers"_s)->maxValue(), QVariant());
    // A string item has no notion of bounds, so both elements are accepted and have no effect.
    QCOMPARE(loader->findItemByName(u"S"_s)->minValue(), QVariant());
}

void OrvoConfigLoaderTest::boundsApplyAfterFirstRead()
{
    // Written before the loader is made, because each item reads its stored value while it is
    // being created.
    QVERIFY(writeFile(userFile(u"boundsrc"_s), "[B]\nCount=3\n"));
    const auto loader = loaderFor("<a><group name=\"B\"><entry name=\"Count\" type=\"int\"><min>5</min><max>1</max></entry></group></a>", u"boundsrc"_s);
    // Read while the item was created, before the bounds were set.
    QCOMPARE(loader->property(u"Count"_s), QVariant(3));
    loader->read();
    // The bounds contradict each other on purpose to show their order. The stored 3 is raised to
    // the minimum 5 and then lowered to the maximum 1; the other way round the result would be 5.
    QCOMPARE(loader->property(u"Count"_s), QVariant(1));
    loader->read();
    // Reading again starts from the same stored 3 and ends at 1 again.
    QCOMPARE(loader->property(u"Count"_s), QVariant(1));
}

void OrvoConfigLoaderTest::enumDefaults_data()
{
    QTest::addColumn<QByteArray>("defaultText");
    QTest::addColumn<int>("index");

    QTest::newRow("by name")             << "b"_ba  << 1;
    QTest::newRow("by number")           << "2"_ba  << 2;
    // A number is taken as the index without a range check: 7 stays 7 although there are four
    // choices. Code that indexes choices() with the value must check it first.
    QTest::newRow("number past the end") << "7"_ba  << 7;
    QTest::newRow("unknown name")        << "z"_ba  << 0;
    // Choice names are compared with their case, unlike element names, so "B" matches nothing and
    // falls back to index 0.
    QTest::newRow("name is exact")       << "B"_ba  << 0;
    // "c" stands at 2 and 3; the first match wins.
    QTest::newRow("repeated name")       << "c"_ba  << 2;
    QTest::newRow("no default")          << ""_ba   << 0;
}

void OrvoConfigLoaderTest::enumDefaults()
{
    QFETCH(QByteArray, defaultText);
    QFETCH(int, index);

    const QByteArray xml = "<a><entry name=\"E\" type=\"enum\"><choices><choice name=\"a\"/><choice name=\"b\"/><choice name=\"c\"/><choice name=\"c\"/></choices><default>"
        + defaultText + "</default></entry></a>";
    const auto loader = loaderFor(xml);
    auto *item = dynamic_cast<OrvoCoreConfigSkeleton::ItemEnum *>(loader->findItemByName(u"E"_s));
    QVERIFY(item);
    // Repeated names are kept, since dropping one would shift the index of every later choice.
    QCOMPARE(item->choices().size(), 4);
    QCOMPARE(item->getDefault(), QVariant(index));
    QCOMPARE(item->property(), QVariant(index));
}

void OrvoConfigLoaderTest::characterData()
{
    const QByteArray xml = "<a>"
                           "<entry name=\"CData\" type=\"string\"><default><![CDATA[ a<b ]]></default></entry>"
                           "<entry name=\"Split\" type=\"string\"><default> x <!-- note --> y </default></entry>"
                           "<entry name=\"Entities\" type=\"string\"><default>&lt;&amp;&gt;</default></entry>"
                           "<entry name=\"Min\" type=\"int\"><min>4</min></entry>"
                           "</a>";
    const auto loader = loaderFor(xml);
    QCOMPARE(loader->property(u"CData"_s), QVariant(u"a<b"_s));
    // The comment splits the text into " x " and " y ". The pieces are joined and trimmed once at
    // the end, which leaves two inner blanks; trimming each piece would give "xy".
    QCOMPARE(loader->property(u"Split"_s), QVariant(u"x  y"_s));
    QCOMPARE(loader->property(u"Entities"_s), QVariant(u"<&>"_s));
    // The entry is called "Min" and also has a min element: the attribute value is not mistaken
    // for the element.
    QCOMPARE(loader->findItemByName(u"Min"_s)->minValue(), QVariant(4));
}

void OrvoConfigLoaderTest::groups()
{
    QFile schema(fixture("groups.xml"));
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(u"groupsrc"_s), OrvoConfig::SingleFile), &schema);
    // Group names keep their case, so G and g are two groups, even though element names ignore it.
    QCOMPARE(loader.groupList(), (QStringList{u"G"_s, u"g"_s}));
    QVERIFY(loader.hasGroup(u"G"_s));
    QVERIFY(loader.hasGroup(u"g"_s));
    // The list knows only groups that the schema names. Items outside them still exist and
    // findItem() reaches them by "No Group" or by a null group name, as checked further down.
    QVERIFY(!loader.hasGroup(u"No Group"_s));
    QVERIFY(!loader.hasGroup(QString()));

    // Before any group element: "No Group". A group without a name: the base group, here
    // none, which is the root of the file.
    QCOMPARE(loader.findItemByName(u"Loose"_s)->group(), u"No Group"_s);
    QCOMPARE(loader.findItemByName(u"Inner"_s)->group(), u"G"_s);
    QCOMPARE(loader.findItemByName(u"Unnamed"_s)->group(), QString());
    QCOMPARE(loader.findItemByName(u"Lower"_s)->group(), u"g"_s);
    QCOMPARE(loader.findItem(u"No Group"_s, u"Loose"_s), loader.findItemByName(u"Loose"_s));
    QCOMPARE(loader.findItem(QString(), u"Unnamed"_s), loader.findItemByName(u"Unnamed"_s));
    QCOMPARE(loader.findItem(u"G"_s, u"Lower"_s), nullptr);
}

void OrvoConfigLoaderTest::groupHandleNestsGroups()
{
    const QString path = userFile(u"nestedrc"_s);
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(path, OrvoConfig::SingleFile);
    // Made before the loader, so that the last check can show this older handle seeing what the
    // loader saved.
    const OrvoConfigGroup b = config->group(u"A"_s).group(u"B"_s);

    QFile schema(fixture("groups.xml"));
    OrvoConfigLoader loader(b, &schema);
    // The group's configuration through the cache: the same object here.
    QCOMPARE(loader.sharedConfig().data(), config.data());

    const QString base = u"A\u001dB"_s;
    // groupList() returns the names as the schema has them, but items carry the full path, so
    // findItem() needs the path and not a name from this list.
    QCOMPARE(loader.groupList(), (QStringList{u"G"_s, u"g"_s}));
    // Items before any group element are not moved below the handle's group; they stay at the top
    // level.
    QCOMPARE(loader.findItemByName(u"Loose"_s)->group(), u"No Group"_s);
    QCOMPARE(loader.findItemByName(u"Inner"_s)->group(), base + u"\u001dG"_s);
    QCOMPARE(loader.findItemByName(u"Unnamed"_s)->group(), base);
    QCOMPARE(loader.findItem(base + u"\u001dg"_s, u"Lower"_s), loader.findItemByName(u"Lower"_s));

    for (OrvoConfigSkeletonItem *item : loader.items()) {
        // Changes every value so that every item has something to store. The file below shows the
        // tenfold values, for example Inner going from 2 to 20.
        item->setProperty(item->property().toInt() * 10);
    }
    QVERIFY(loader.save());
    QCOMPARE(readLines(path),
             (QList<QByteArray>{"[A][B]", "Unnamed=30", "", "[A][B][G]", "Inner=20", "", "[A][B][g]", "Lower=40", "", "[No Group]", "Loose=10"}));
    // Works without reading the file again, because handle and loader share one configuration
    // object.
    QCOMPARE(b.group(u"G"_s).readEntry("Inner", 0), 20);
}

void OrvoConfigLoaderTest::invalidGroupHandle()
{
    QBuffer schema;
    schema.setData("<a><entry name=\"E\" type=\"int\"/></a>");
    OrvoMessageCapture capture;
    OrvoConfigLoader loader(OrvoConfigGroup(), &schema);
    QCOMPARE(loader.config(), nullptr);
    // Uses contains() and not equality, so further warnings about the missing configuration do not
    // fail the test.
    QVERIFY(capture.texts(QtWarningMsg).contains(u"OrvoConfigLoader: constructed from an invalid group; the loader has no configuration"_s));
    QVERIFY(!loader.save());
}

void OrvoConfigLoaderTest::lookups()
{
    QFile schema(fixture("settings.xml"));
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(u"lookupsrc"_s), OrvoConfig::SingleFile), &schema);
    QCOMPARE(itemNames(loader),
             (QStringList{u"Title"_s, u"Width"_s, u"ShowToolbar"_s, u"Recent"_s, u"Mode"_s, u"Background"_s, u"Font"_s, u"Origin"_s, u"Ratio"_s}));
    QCOMPARE(loader.groupList(), (QStringList{u"General"_s, u"Look"_s}));

    // findItem() goes by the key in the file and findItemByName() by the name in the schema. For
    // this entry they differ, and neither function accepts the other's string.
    OrvoConfigSkeletonItem *toolbar = loader.findItem(u"General"_s, u"toolbar"_s);
    QVERIFY(toolbar);
    QCOMPARE(toolbar, loader.findItemByName(u"ShowToolbar"_s));
    QCOMPARE(loader.findItem(u"General"_s, u"ShowToolbar"_s), nullptr);
    QCOMPARE(loader.findItem(u"Look"_s, u"toolbar"_s), nullptr);
    QCOMPARE(loader.findItem(u"Nothing"_s, u"Here"_s), nullptr);
    QCOMPARE(loader.findItem(QString(), QString()), nullptr);
    // Spaces are removed from names when the schema is read, not from the argument of a lookup.
    QCOMPARE(loader.findItemByName(u"Show Toolbar"_s), nullptr);
    QCOMPARE(loader.property(u"ShowToolbar"_s), QVariant(true));
    // An unknown name gives an invalid QVariant, which callers can tell from a stored value.
    QVERIFY(!loader.property(u"Missing"_s).isValid());
    // The property of an enum item is the index of the choice; its name appears only in the file.
    QCOMPARE(loader.property(u"Mode"_s), QVariant(1));
    QCOMPARE(loader.property(u"Background"_s), QVariant(QColor(0x20, 0x20, 0x20)));
    QCOMPARE(loader.findItemByName(u"Title"_s)->label(), u"Window title"_s);
    QCOMPARE(loader.findItemByName(u"Title"_s)->whatsThis(), u"Shown in the title bar."_s);
}

void OrvoConfigLoaderTest::malformedDocumentKeepsItemsBeforeTheError()
{
    QFile schema(fixture("malformed.xml"));
    OrvoMessageCapture capture;
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(u"malformedrc"_s), OrvoConfig::SingleFile), &schema);
    QCOMPARE(itemNames(loader), QStringList{u"Before"_s});
    QCOMPARE(loader.property(u"Before"_s), QVariant(1));
    // Counts messages of all kinds, so together with the next check the warning is the only
    // output. The text holds the parser's position, so an edit to the fixture can change what is
    // expected here.
    QCOMPARE(capture.messages().size(), 1);
    QCOMPARE(capture.texts(QtWarningMsg),
             QStringList{u"OrvoConfigLoader: the XML schema is malformed at line 4 column 64 and was read only up to there: \"Opening and ending tag mismatch.\""_s});
}

void OrvoConfigLoaderTest::truncatedDocument()
{
    QFile schema(fixture("truncated.xml"));
    OrvoMessageCapture capture;
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(u"truncatedrc"_s), OrvoConfig::SingleFile), &schema);
    QCOMPARE(itemNames(loader), QStringList{u"Complete"_s});
    const QStringList warnings = capture.texts(QtWarningMsg);
    QCOMPARE(warnings.size(), 1);
    // Compares only the beginning, leaving the column and the parser's own wording open.
    QVERIFY2(warnings.first().startsWith(u"OrvoConfigLoader: the XML schema is malformed at line 5 column "_s), qPrintable(warnings.first()));

    // An empty document has no root element: nothing, and said so.
    capture.clear();
    const auto empty = loaderFor(QByteArray());
    QVERIFY(empty->items().isEmpty());
    QCOMPARE(capture.texts(QtWarningMsg).size(), 1);
}

void OrvoConfigLoaderTest::entityExpansionIsBounded()
{
    // Entities that double at every level: about 10^9 characters if expanded in full.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [\n<!ENTITY e0 \"lollollollol\">\n";
    // Each level refers to the one below it ten times. From the 12 characters of e0 come 120 for
    // e1 and 12 × 10^9 for e9, out of a document of well under a thousand characters.
    for (int level = 1; level <= 9; ++level) {
        xml += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i) {
            xml += "&e" + QByteArray::number(level - 1) + ';';
        }
        xml += "\">\n";
    }
    xml += "]>\n<a><entry name=\"First\" type=\"int\"/><entry name=\"Bomb\" type=\"string\"><default>&e9;</default></entry></a>\n";

    OrvoMessageCapture capture;
    const auto loader = loaderFor(xml);
    QCOMPARE(itemNames(*loader), QStringList{u"First"_s});
    QCOMPARE(capture.texts(QtWarningMsg),
             QStringList{u"OrvoConfigLoader: the XML schema is malformed at line 14 column 81 and was read only up to there: "
                         "\"Entity expands to more characters than the entity expansion limit.\""_s});
}

void OrvoConfigLoaderTest::externalEntitiesAreNotRead()
{
    const QString secret = m_home->root() + u"/secret.txt"_s;
    // The file really exists with known content, so an empty result cannot come from a missing
    // file. If it were read, the text would be "[top secret]".
    QVERIFY(writeFile(secret, "top secret"));
    const QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY leak SYSTEM \"file://" + QFile::encodeName(secret)
        + "\">]>\n<a><entry name=\"Text\" type=\"string\"><default>[&leak;]</default></entry></a>\n";
    const auto loader = loaderFor(xml);
    // The reference stays unresolved: it adds nothing to the text.
    QCOMPARE(loader->property(u"Text"_s), QVariant(u"[]"_s));
}

void OrvoConfigLoaderTest::roundTrip()
{
    const QString path = userFile(u"roundtriprc"_s);
    // Width is stored with a value of its own to show that the file wins over the schema default.
    // Untouched belongs to no item and has to survive both saves.
    QVERIFY(writeFile(path, "[General]\nUntouched=keep\nWidth=800\n"));
    {
        // The inner scope ends the life of this loader and its configuration before the second
        // part. While they lived, the cache could hand out the same object, and nothing would be
        // read from the file.
        QFile schema(fixture("settings.xml"));
        OrvoConfigLoader loader(OrvoSharedConfig::openConfig(path, OrvoConfig::SingleFile), &schema);
        QSignalSpy spy(&loader, &OrvoCoreConfigSkeleton::configChanged);
        QCOMPARE(loader.property(u"Width"_s), QVariant(800));
        QVERIFY(loader.isDefaults() == false);

        loader.findItemByName(u"Title"_s)->setProperty(u"Report, final"_s);
        loader.findItemByName(u"Width"_s)->setProperty(1024);
        loader.findItemByName(u"ShowToolbar"_s)->setProperty(false);
        // One element contains the separator. The list form escapes that comma with a backslash
        // and the file format doubles the backslash, so the line reads a\\,b,c. The comma in the
        // plain string Title needs no escape.
        loader.findItemByName(u"Recent"_s)->setProperty(QStringList{u"a,b"_s, u"c"_s});
        loader.findItemByName(u"Mode"_s)->setProperty(0);
        loader.findItemByName(u"Background"_s)->setProperty(QColor(1, 2, 3, 4));
        loader.findItemByName(u"Font"_s)->setProperty(QFont(u"Sans"_s, 12));
        loader.findItemByName(u"Origin"_s)->setProperty(QPoint(-1, 2));
        loader.findItemByName(u"Ratio"_s)->setProperty(0.75);
        QVERIFY(loader.isSaveNeeded());
        QVERIFY(loader.save());
        // Nine items changed, but one save sends one signal.
        QCOMPARE(spy.count(), 1);
    }
    // Keys are in byte order, upper case before lower, which puts toolbar after Width. Mode is
    // stored by the name of its choice, not as 0, and the fourth number of Background is the alpha
    // value.
    QCOMPARE(readLines(path),
             (QList<QByteArray>{"[General]",
                                "Mode=Simple",
                                "Recent=a\\\\,b,c",
                                "Title=Report, final",
                                "Untouched=keep",
                                "Width=1024",
                                "toolbar=false",
                                "",
                                "[Look]",
                                "Background=1,2,3,4",
                                "Font=" + QFont(u"Sans"_s, 12).toString().toUtf8(),
                                "Origin=-1,2",
                                "Ratio=0.75"}));

    // A second loader, on a fresh configuration object, reads it all back.
    QFile schema(fixture("settings.xml"));
    OrvoConfigLoader again(OrvoSharedConfig::openConfig(path, OrvoConfig::SingleFile), &schema);
    QCOMPARE(again.property(u"Title"_s), QVariant(u"Report, final"_s));
    QCOMPARE(again.property(u"Width"_s), QVariant(1024));
    QCOMPARE(again.property(u"ShowToolbar"_s), QVariant(false));
    QCOMPARE(again.property(u"Recent"_s), QVariant(QStringList{u"a,b"_s, u"c"_s}));
    QCOMPARE(again.property(u"Mode"_s), QVariant(0));
    QCOMPARE(again.property(u"Background"_s), QVariant(QColor(1, 2, 3, 4)));
    QCOMPARE(again.property(u"Font"_s), QVariant(QFont(u"Sans"_s, 12)));
    QCOMPARE(again.property(u"Origin"_s), QVariant(QPoint(-1, 2)));
    QCOMPARE(again.property(u"Ratio"_s), QVariant(0.75));
    // Values that were merely read back do not count as changes.
    QVERIFY(!again.isSaveNeeded());

    // Back to the defaults: entries no lower file knows go away.
    again.setDefaults();
    QVERIFY(again.save());
    // Every entry with an item is gone, even Width, which was in the file from the start. The
    // group Look disappears with its last entry.
    QCOMPARE(readLines(path), (QList<QByteArray>{"[General]", "Untouched=keep"}));
}

void OrvoConfigLoaderTest::isASkeleton()
{
    QBuffer schema;
    schema.setData("<a/>");
    QObject parent;
    // Owned by parent, which is declared after schema and therefore destroyed before it, taking
    // the loader along while the device still exists.
    auto *loader = new OrvoConfigLoader(u"skeletonrc"_s, &schema, &parent);
    QCOMPARE(loader->parent(), &parent);
    // The loader has no meta object of its own, so className() names the base class and a meta
    // object check cannot tell a loader from a plain skeleton.
    QCOMPARE(loader->metaObject(), &OrvoConfigSkeleton::staticMetaObject);
    QVERIFY(qobject_cast<OrvoConfigSkeleton *>(loader));
    // The configuration is opened as the core skeleton opens a name.
    QCOMPARE(loader->sharedConfig().data(), OrvoSharedConfig::openConfig(u"skeletonrc"_s).data());
    // With a configuration but no items, saving has nothing to write and still succeeds;
    // invalidGroupHandle() shows the failing case.
    QVERIFY(loader->save());
}

// Makes the application object before any slot runs. The rows and tests that create a QFont need a
// GUI application to exist by then.
QTEST_MAIN(OrvoConfigLoaderTest)

#include "orvoconfigloadertest.moc"
