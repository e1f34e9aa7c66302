// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Colours and fonts read from and written to config groups by a program that links the
// GUI library: the stored forms, the messages of unreadable values, and the hooks the
// library installs when it is loaded.

#include "messagecapture.h"
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"
#include "orvoconfiggroupgui.h"

#include <QColor>
#include <QFont>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

// Checks how QColor and QFont entries pass through an OrvoConfigGroup, both as typed values and
// inside a QVariant. The larger tests write one form and read another: raw bytes go in and a
// colour comes out, or a colour or font goes in and storedBytes shows the bytes kept.
// OrvoMessageCapture sits around the calls under test, so a missing or surplus message fails as
// surely as a wrong value. QtTest runs the slots in the order they are declared, after
// initTestCase has made the home directory that the two file tests write into.
class OrvoConfigGroupGuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Runs first: nothing has called initOrvoConfigGroupGui yet.
    void hooksInstalledWhenLoaded();
    void initReturns42AndKeepsTheHooks();

    // QtTest pairs a slot with the function of the same name plus _data: readColor runs once for
    // each row that readColor_data adds. The pairing is by name alone, so both must be renamed
    // together.
    void readColor_data();
    void readColor();
    void readColorWithStringKey();
    void writeColor_data();
    void writeColor();
    void writeFont_data();
    void writeFont();
    void readFont();
    void otherTypesStayWithTheCore();
    void savedFileHoldsTheStoredForms();
    void writeFlagsReachTheGlobalFile();

private:
    // Made in initTestCase rather than in a constructor, so that a failure to set it up is
    // reported as a test failure. It is kept until the test object goes, and files left in it are
    // visible to later slots.
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// A valid colour, so a read that falls back to the default can be told from one that gives an
// invalid QColor.
const QColor tableDefault(1, 2, 3);

QString conversionError(const QByteArray &key, const QByteArray &value, const char *type = "QColor")
{
    // The arguments are given as key, type, value, while the text shows key, value, type; the
    // numbered places do the reordering. Passing all three to one arg() call also keeps a percent
    // sign in a value from being taken for a place.
    return u"\"%1\" - conversion from \"%3\" to %2 failed"_s.arg(QString::fromLatin1(key), QString::fromLatin1(type), QString::fromLatin1(value));
}

// The conversion error with its detail, as one record shows them (two items).
QString conversionError(const QByteArray &key, const QByteArray &value, const QString &detail)
{
    // The details passed in begin with a space of their own, so the finished text has two spaces
    // after "failed", just as the literal for "1,x,3" in readColor_data spells it out.
    return conversionError(key, value) + u' ' + detail;
}

QByteArray storedBytes(const OrvoConfigGroup &group, const char *key)
{
    // Asking for a QByteArray gives the entry as text, with no colour or font parsing, so a test
    // can check the stored form apart from the reading code.
    return group.readEntry(key, QByteArray());
}
}

void OrvoConfigGroupGuiTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoConfigGroupGuiTest::hooksInstalledWhenLoaded()
{
    // Both hooks must be set by loading alone. A call to initOrvoConfigGroupGui placed before this
    // would hide a library that fails to install them.
    QVERIFY(_orvo_internal_OrvoConfigGroupGui.readHook);
    QVERIFY(_orvo_internal_OrvoConfigGroupGui.writeHook);

    // Without any call into the library: no "isn't linked" warning, real values.
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    OrvoMessageCapture capture;
    group.writeEntry("colour", QColor(10, 20, 30));
    QCOMPARE(group.readEntry("colour", QColor()), QColor(10, 20, 30));
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoConfigGroupGuiTest::initReturns42AndKeepsTheHooks()
{
    // Taken before the first call, so the comparison below shows that neither of the two calls
    // replaced a hook.
    const auto readHook = _orvo_internal_OrvoConfigGroupGui.readHook;
    const auto writeHook = _orvo_internal_OrvoConfigGroupGui.writeHook;
    QCOMPARE(initOrvoConfigGroupGui(), 42);
    QCOMPARE(initOrvoConfigGroupGui(), 42);
    QVERIFY(_orvo_internal_OrvoConfigGroupGui.readHook == readHook);
    QVERIFY(_orvo_internal_OrvoConfigGroupGui.writeHook == writeHook);
}

void OrvoConfigGroupGuiTest::readColor_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QStringList>("criticals");

    // Both helpers build the message for the key "c", which readColor uses for its entry; changing
    // the key in one place breaks the other.
    const auto wrongCount = [](const QByteArray &value, int count) {
        return QStringList{conversionError("c", value, u" (wrong format: expected '3' or '4' items, read '%1')"_s.arg(count))};
    };
    const auto bounds = [](const QByteArray &value, const char *component, const char *side) {
        return QStringList{conversionError("c", value, u" (bounds error: %1 component %2)"_s.arg(QLatin1String(component), QLatin1String(side)))};
    };
    const QStringList noMessage;
    const QStringList notANumber{u"\"c\" - conversion from \"1,x,3\" to QColor failed  (integer conversion failed)"_s};

    // Failures come in two kinds. Text read as a list of numbers gives the caller's default when
    // it is faulty, while a faulty "#" form or an unknown name gives an invalid colour, whatever
    // the default is.
    QTest::newRow("three numbers")          << "10,20,30"_ba       << QColor(10, 20, 30)     << noMessage;
    QTest::newRow("four numbers")           << "10,20,30,40"_ba    << QColor(10, 20, 30, 40) << noMessage;
    QTest::newRow("extremes")               << "0,255,0,0"_ba      << QColor(0, 255, 0, 0)   << noMessage;
    QTest::newRow("two numbers")            << "1,2"_ba            << tableDefault           << wrongCount("1,2", 2);
    QTest::newRow("five numbers")           << "1,2,3,4,5"_ba      << tableDefault           << wrongCount("1,2,3,4,5", 5);
    QTest::newRow("not a number")           << "1,x,3"_ba          << tableDefault           << notANumber;
    // The trailing comma makes a fourth, empty item. The count of four is accepted, so the
    // complaint is about the integer conversion and not about the number of items. The default
    // happens to equal 1,2,3, so here the message is what proves the failure.
    QTest::newRow("trailing comma")         << "1,2,3,"_ba         << tableDefault           << QStringList{conversionError("c", "1,2,3,", u" (integer conversion failed)"_s)};
    QTest::newRow("red 256")                << "256,0,0"_ba        << tableDefault           << bounds("256,0,0", "red", "> 255");
    QTest::newRow("green -1")               << "0,-1,0"_ba         << tableDefault           << bounds("0,-1,0", "green", "< 0");
    QTest::newRow("blue 1000")              << "0,0,1000"_ba       << tableDefault           << bounds("0,0,1000", "blue", "> 255");
    QTest::newRow("alpha 256")              << "0,0,0,256"_ba      << tableDefault           << bounds("0,0,0,256", "alpha", "> 255");
    // Items are checked from left to right and reading stops at the first fault: -5 is reported
    // for red, and neither the "x" nor the 300 is mentioned.
    QTest::newRow("first fault wins")       << "-5,x,300"_ba       << tableDefault           << bounds("-5,x,300", "red", "< 0");
    // An empty entry counts as an invalid colour, not as a missing one: the default is not used
    // and nothing is logged.
    QTest::newRow("empty")                  << ""_ba               << QColor()               << noMessage;
    QTest::newRow("invalid")                << "invalid"_ba        << QColor()               << noMessage;
    QTest::newRow("#rgb")                   << "#f00"_ba           << QColor(255, 0, 0)      << noMessage;
    QTest::newRow("#rrggbb")                << "#0a141e"_ba        << QColor(10, 20, 30)     << noMessage;
    // With eight digits the alpha comes first: 80 is 128, then 0a, 14 and 1e are 10, 20 and 30.
    QTest::newRow("#aarrggbb")              << "#800a141e"_ba      << QColor(10, 20, 30, 128) << noMessage;
    QTest::newRow("# five digits")          << "#12345"_ba         << QColor()               << QStringList{conversionError("c", "#12345")};
    QTest::newRow("# not hex")              << "#ggg"_ba           << QColor()               << QStringList{conversionError("c", "#ggg")};
    // The leading "#" decides the route before the commas are looked at, so this gives an invalid
    // colour and no message about the item count.
    QTest::newRow("# with comma")           << "#f00,1,2"_ba       << QColor()               << QStringList{conversionError("c", "#f00,1,2")};
    QTest::newRow("name Qt knows")          << "steelblue"_ba      << QColor(70, 130, 180)   << noMessage;
    QTest::newRow("name in capitals")       << "Red"_ba            << QColor(255, 0, 0)      << noMessage;
    QTest::newRow("transparent")            << "transparent"_ba    << QColor(0, 0, 0, 0)     << noMessage;
    QTest::newRow("name Qt does not know")  << "notacolour"_ba     << QColor()               << QStringList{conversionError("c", "notacolour")};
    // The _ba literal keeps the bytes after the zero, so the entry holds eight bytes, yet the
    // message shows only "#zz".
    QTest::newRow("message stops at zero")  << "#zz\0tail"_ba      << QColor()               << QStringList{conversionError("c", "#zz")};
}

void OrvoConfigGroupGuiTest::readColor()
{
    QFETCH(QByteArray, stored);
    QFETCH(QColor, expected);
    QFETCH(QStringList, criticals);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    // Written as bytes, so the text reaches the entry without passing through the colour writing
    // code, and faulty forms can be stored too.
    group.writeEntry("c", stored);

    OrvoMessageCapture capture;
    const QColor read = group.readEntry("c", tableDefault);
    QCOMPARE(read, expected);
    QCOMPARE(read.isValid(), expected.isValid());
    QCOMPARE(capture.texts(QtCriticalMsg), criticals);
    // The total must match the number of criticals as well, which rules out stray warnings or
    // debug output beside them.
    QCOMPARE(capture.messages().size(), criticals.size());

    // The variant read gives the same colour in a variant of that type.
    capture.clear();
    const QVariant variant = group.readEntry("c", QVariant(tableDefault));
    // Holds for the failing rows too: an invalid colour still arrives as a QColor variant, not as
    // an empty variant.
    QCOMPARE(variant.typeId(), QMetaType::QColor);
    QCOMPARE(variant.value<QColor>(), expected);
    QCOMPARE(capture.texts(QtCriticalMsg), criticals);
}

void OrvoConfigGroupGuiTest::readColorWithStringKey()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry(u"Farbe Ä"_s, QColor(4, 5, 6, 7));
    // The key given as a QString is found again under its UTF-8 bytes; c3 84 is the letter Ä.
    QCOMPARE(storedBytes(group, "Farbe \xc3\x84"), "4,5,6,7"_ba);
    QCOMPARE(group.readEntry(u"Farbe Ä"_s, QColor()), QColor(4, 5, 6, 7));

    group.writeEntry(u"Schrift"_s, QFont(u"Serif"_s, 12));
    QCOMPARE(group.readEntry(u"Schrift"_s, QFont()), QFont(u"Serif"_s, 12));
}

void OrvoConfigGroupGuiTest::writeColor_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QByteArray>("stored");

    // The alpha is written only when the colour is not opaque, so 10,20,30 with alpha 255 is
    // stored as three numbers.
    QTest::newRow("opaque")            << QColor(10, 20, 30)                  << "10,20,30"_ba;
    QTest::newRow("translucent")       << QColor(10, 20, 30, 40)              << "10,20,30,40"_ba;
    QTest::newRow("fully transparent") << QColor(255, 255, 255, 0)            << "255,255,255,0"_ba;
    QTest::newRow("invalid")           << QColor()                            << "invalid"_ba;
    // Colours made in another model are stored as red, green and blue: hue 0 at full saturation
    // and value becomes 255,0,0.
    QTest::newRow("made as hsv")       << QColor::fromHsv(0, 255, 255)        << "255,0,0"_ba;
    QTest::newRow("made as cmyk")      << QColor::fromCmyk(0, 255, 255, 0, 128) << "255,0,0,128"_ba;
    // Half of the full range lies at 127.5 and is stored as 128.
    QTest::newRow("made as float")     << QColor::fromRgbF(0.0f, 0.5f, 1.0f)  << "0,128,255"_ba;
}

void OrvoConfigGroupGuiTest::writeColor()
{
    QFETCH(QColor, color);
    QFETCH(QByteArray, stored);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("old", "kept"_ba);
    OrvoMessageCapture capture;
    group.writeEntry("c", color);
    QCOMPARE(storedBytes(group, "c"), stored);
    // The variant write takes the same road.
    group.writeEntry("v", QVariant(color));
    QCOMPARE(storedBytes(group, "v"), stored);
    QCOMPARE(capture.messages().size(), 0);

    // The default is a valid colour, so an invalid result can only come from the stored "invalid".
    const QColor back = group.readEntry("c", QColor(Qt::magenta));
    QCOMPARE(back.isValid(), color.isValid());
    // QColor's == also compares the colour model, so an HSV colour would differ from the RGB one
    // read back. Comparing rgba() leaves the model out.
    if (color.isValid()) {
        QCOMPARE(back.rgba(), color.rgba());
    }
    QCOMPARE(storedBytes(group, "old"), "kept"_ba);
}

void OrvoConfigGroupGuiTest::writeFont_data()
{
    QTest::addColumn<QString>("styleName");
    QTest::addColumn<int>("weight");
    QTest::addColumn<QString>("storedStyleName");

    // A style name is dropped only if it is exactly Regular, Normal, Book or Roman and the weight
    // is Normal. Another spelling such as "regular", or another weight, keeps it.
    QTest::newRow("no style name")      << QString()       << int(QFont::Normal) << QString();
    QTest::newRow("Regular")            << u"Regular"_s    << int(QFont::Normal) << QString();
    QTest::newRow("Normal")             << u"Normal"_s     << int(QFont::Normal) << QString();
    QTest::newRow("Book")               << u"Book"_s       << int(QFont::Normal) << QString();
    QTest::newRow("Roman")              << u"Roman"_s      << int(QFont::Normal) << QString();
    QTest::newRow("regular lower case") << u"regular"_s    << int(QFont::Normal) << u"regular"_s;
    QTest::newRow("ROMAN")              << u"ROMAN"_s      << int(QFont::Normal) << u"ROMAN"_s;
    QTest::newRow("Regular but bold")   << u"Regular"_s    << int(QFont::Bold)   << u"Regular"_s;
    QTest::newRow("Book but light")     << u"Book"_s       << int(QFont::Light)  << u"Book"_s;
    QTest::newRow("Condensed")          << u"Condensed"_s  << int(QFont::Normal) << u"Condensed"_s;
}

void OrvoConfigGroupGuiTest::writeFont()
{
    QFETCH(QString, styleName);
    QFETCH(int, weight);
    QFETCH(QString, storedStyleName);

    QFont font(u"Liberation Sans"_s, 11);
    font.setWeight(QFont::Weight(weight));
    font.setStyleName(styleName);
    // The expected text comes from a copy of the font that differs only in its style name, so the
    // test does not depend on the layout QFont::toString() uses.
    QFont expected = font;
    expected.setStyleName(storedStyleName);

    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    OrvoMessageCapture capture;
    group.writeEntry("f", font);
    QCOMPARE(storedBytes(group, "f"), expected.toString().toUtf8());
    // For "Regular" at normal weight the right side is false, so the text must not end in the
    // name. With no style name it must be true, because any text ends with an empty one.
    QCOMPARE(QByteArray(storedBytes(group, "f")).endsWith(styleName.toUtf8()), !storedStyleName.isEmpty() || styleName.isEmpty());
    group.writeEntry("v", QVariant(font));
    QCOMPARE(storedBytes(group, "v"), expected.toString().toUtf8());
    QCOMPARE(capture.messages().size(), 0);

    const QFont back = group.readEntry("f", QFont());
    QCOMPARE(back.family(), font.family());
    QCOMPARE(back.weight(), font.weight());
    QCOMPARE(back.styleName(), storedStyleName);
}

void OrvoConfigGroupGuiTest::readFont()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    QFont font(u"DejaVu Serif"_s, 9);
    font.setItalic(true);
    group.writeEntry("f", font.toString().toUtf8());

    // The variant read hands back the stored text; the typed read makes the font of it.
    OrvoMessageCapture capture;
    const QVariant variant = group.readEntry("f", QVariant(QFont()));
    QCOMPARE(variant.typeId(), QMetaType::QString);
    QCOMPARE(variant.toString(), font.toString());
    // The variant holds a string, and the cast turns it into a font through the conversion Qt GUI
    // provides. Callers of the variant read have to cast in this way.
    QCOMPARE(qvariant_cast<QFont>(variant), font);
    QCOMPARE(group.readEntry("f", QFont(u"Other"_s)), font);

    // A missing entry gives the default itself.
    QCOMPARE(group.readEntry("missing", QFont(u"Other"_s, 20)), QFont(u"Other"_s, 20));
    QCOMPARE(group.readEntry("missing", QColor(7, 8, 9)), QColor(7, 8, 9));
    QCOMPARE(capture.messages().size(), 0);
}

void OrvoConfigGroupGuiTest::otherTypesStayWithTheCore()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    group.writeEntry("point", QPoint(3, 4));
    // A point is also stored as numbers with commas, yet it must not be taken for a colour while
    // the hooks are installed.
    QCOMPARE(storedBytes(group, "point"), "3,4"_ba);
    QCOMPARE(group.readEntry("point", QPoint()), QPoint(3, 4));
    group.writeEntry("number", 17);
    QCOMPARE(group.readEntry("number", 0), 17);
}

void OrvoConfigGroupGuiTest::savedFileHoldsTheStoredForms()
{
    const QString path = m_home->configHome() + u"/colorfontrc"_s;
    QFont font(u"Sans"_s, 10);
    font.setStyleName(u"Regular"_s);
    {
        // The inner block ends the life of this object before the file is opened again below, so
        // the second object has to get its values from disk.
        OrvoConfig config(path, OrvoConfig::SingleFile);
        OrvoConfigGroup group = config.group(u"Colours"_s);
        group.writeEntry("opaque", QColor(1, 2, 3));
        group.writeEntry("translucent", QColor(1, 2, 3, 4));
        group.writeEntry("none", QColor());
        group.writeEntry("font", font);
        QVERIFY(config.sync());
    }
    // "Regular" at normal weight is not stored, so the name is cleared here to match both the line
    // in the file and the font read back.
    font.setStyleName(QString());
    const QList<QByteArray> lines = OrvoTestHelpers::readLines(path);
    // The keys are in alphabetical order in the file, not in the order they were written.
    QCOMPARE(lines,
             (QList<QByteArray>{"[Colours]"_ba, "font="_ba + font.toString().toUtf8(), "none=invalid"_ba, "opaque=1,2,3"_ba, "translucent=1,2,3,4"_ba}));

    OrvoConfig config(path, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"Colours"_s);
    QCOMPARE(group.readEntry("translucent", QColor()), QColor(1, 2, 3, 4));
    QVERIFY(!group.readEntry("none", QColor(Qt::red)).isValid());
    QCOMPARE(group.readEntry("font", QFont()), font);
}

void OrvoConfigGroupGuiTest::writeFlagsReachTheGlobalFile()
{
    const QString globals = m_home->configHome() + u"/orvoglobals"_s;
    const QString own = m_home->configHome() + u"/colourflagsrc"_s;
    // The home directory is shared between the slots, and a globals file left there would add
    // lines to the exact comparison below.
    QFile::remove(globals);
    const QFont font(u"Sans"_s, 10);
    {
        // Opened without SingleFile, unlike the other tests, since this one needs the globals file
        // to take part.
        OrvoConfig config(u"colourflagsrc"_s);
        OrvoConfigGroup group = config.group(u"Shared"_s);
        group.writeEntry("invalid", QColor(), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        group.writeEntry("colour", QColor(1, 2, 3), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        group.writeEntry(u"font"_s, font, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        // Written without flags, this entry must land in the program's own file, while the three
        // above go to the globals file only.
        group.writeEntry("mine", QColor(4, 5, 6));
        QVERIFY(config.sync());
    }
    QCOMPARE(OrvoTestHelpers::readLines(globals), (QList<QByteArray>{"[Shared]", "colour=1,2,3", "font="_ba + font.toString().toUtf8(), "invalid=invalid"}));
    QCOMPARE(OrvoTestHelpers::readLines(own), (QList<QByteArray>{"[Shared]", "mine=4,5,6"}));
    QFile::remove(globals);
}

// The macro creates the application object before the slots run; QFont needs a QGuiApplication to
// exist.
QTEST_MAIN(OrvoConfigGroupGuiTest)

#include "orvoconfiggroupguitest.moc"
