// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Classes made by the settings class generator, built into this test: their defaults,
// reads, typed setters, change signals, locked entries, properties and saved files, side
// by side with OrvoConfigLoader reading the same schema.

#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "alltypes.h"
#include "singleton.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigloader.h"
#include "orvosharedconfig.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaEnum>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest/QTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestHelpers::readFile;
using OrvoTestHelpers::writeFile;
using Settings = OrvoTest::Generated::AllTypesSettings;

namespace
{
// The tests that compare the class with OrvoConfigLoader open this schema at run time, while the
// class had it built in.
const QString schemaFile = QStringLiteral(OFW_TEST_DATA_DIR "/compiler/alltypes.xml");

// Answers for the generated class's own translation context only, and records what it
// was asked.
class RecordingTranslator : public QTranslator
{
public:
    // Qt calls this for each lookup while the translator is installed. A null string means "not
    // mine", and the lookup goes on elsewhere; a hit comes back in brackets, so "Width in pixels"
    // turns into "[Width in pixels]" and a text that went through tr() can be told from one that
    // did not.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "OrvoTest::Generated::AllTypesSettings") != 0) {
            return QString();
        }
        m_asked.append(QString::fromUtf8(sourceText));
        return u"[%1]"_s.arg(QString::fromUtf8(sourceText));
    }
    // A QTranslator that loaded no file counts as empty, and installTranslator() returns false for
    // an empty one, which would fail the test that installs this.
    bool isEmpty() const override
    {
        return false;
    }

    // Mutable because translate() is const in the base class and still has to record.
    mutable QStringList m_asked;
};

// Every change signal of the class, by the name of its setting.
QHash<QString, std::shared_ptr<QSignalSpy>> spyOnEverySignal(Settings *settings)
{
    QHash<QString, std::shared_ptr<QSignalSpy>> spies;
    const QMetaObject *meta = settings->metaObject();
    // Starting at the offset leaves out inherited properties such as objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        spies.insert(QString::fromLatin1(property.name()), std::make_shared<QSignalSpy>(settings, property.notifySignal()));
    }
    return spies;
}

// The settings whose signal fired, each with how often.
QMap<QString, int> fired(const QHash<QString, std::shared_ptr<QSignalSpy>> &spies)
{
    QMap<QString, int> counts;
    for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
        if (!it.value()->isEmpty()) {
            counts.insert(it.key(), int(it.value()->count()));
        }
        it.value()->clear();
    }
    return counts;
}
}

// The tests share one home folder, made once in initTestCase(), and init() gives each a fresh file
// name in it. A test that needs stored values writes the file first and then calls settingsFor(),
// as the constructor already reads. Those about signals attach their spies after construction and
// take the counts with fired().
class OrvoGeneratedSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void defaultsAreTheSchemas();
    void itemsAreTheLoaders();
    void readsValuesFromAFile();
    void settersWriteAndSignalOncePerChange();
    void readingAChangedFileSignalsWhatChanged();
    void resettingSignalsWhatChanged();
    void lockedEntriesAreRefused();
    void savesTheSameBytesAsTheLoader();
    void propertiesAndEnums();
    void textsAreTranslatedInTheClassContext();
    void singletonOverItsNamedConfig();

private:
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }
    // Two calls with the same name share one cached configuration, so the second object can see
    // values that are in memory and not yet on disk.
    std::unique_ptr<Settings> settingsFor(const QString &name) const
    {
        return std::make_unique<Settings>(OrvoSharedConfig::openConfig(userFile(name), OrvoConfig::SingleFile));
    }

    std::unique_ptr<OrvoTestHome> m_home;
    // Counts up over the whole run and is not reset, so the first test gets generated1rc, the
    // second generated2rc.
    int m_round = 0;
    QString m_file;
};

void OrvoGeneratedSettingsTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoGeneratedSettingsTest::init()
{
    // A file of its own per test: shared configs are cached by name.
    m_file = u"generated%1rc"_s.arg(++m_round);
}

// The file does not exist yet, so all values come from the schema. They are picked to be awkward:
// quotes and a backslash in a string, umlauts in a list, numbers beyond 32 bits.
void OrvoGeneratedSettingsTest::defaultsAreTheSchemas()
{
    const auto settings = settingsFor(m_file);
    QCOMPARE(settings->greeting(), u"Hello, \"world\" \\ ?"_s);
    QCOMPARE(settings->secret(), u"s3cret"_s);
    QCOMPARE(settings->folder(), u"/tmp/orvo"_s);
    QCOMPARE(settings->homePage(), QUrl(u"https://example.org/start"_s));
    QCOMPARE(settings->tags(), (QStringList{u"red"_s, u"grün"_s, u"blue"_s}));
    QCOMPARE(settings->columns(), (QList<int>{1, -2, 30}));
    QCOMPARE(settings->enabled(), true);
    QCOMPARE(settings->width(), 640);
    QCOMPARE(settings->retries(), 3u);
    QCOMPARE(settings->offset(), -5000000000LL);
    // The largest value of the type, which does not fit a signed 64-bit number; a detour through
    // one would spoil it.
    QCOMPARE(settings->budget(), std::numeric_limits<unsigned long long>::max());
    QCOMPARE(settings->ratio(), 0.1);
    QCOMPARE(settings->mode(), Settings::Mode::Medium);
    // Built from two corners, both of which belong to a QRect: the width is 110 - 10 + 1 = 101 and
    // the height 201.
    QCOMPARE(settings->area(), QRect(QPoint(10, 20), QPoint(110, 220)));
    QCOMPARE(settings->areaF(), QRectF(0.5, 1.5, 9.75, 18.5));
    QCOMPARE(settings->origin(), QPoint(-3, 4));
    QCOMPARE(settings->originF(), QPointF(1.5, -2.25));
    QCOMPARE(settings->extent(), QSize(800, 600));
    QCOMPARE(settings->extentF(), QSizeF(2.5, 3));
    QCOMPARE(settings->since(), QDateTime(QDate(2026, 12, 24), QTime(12, 30)));
    // Alpha is the last of the four numbers, here 0x80, about half transparent.
    QCOMPARE(settings->background(), QColor(0x20, 0x40, 0x60, 0x80));
    QCOMPARE(settings->bodyFont().family(), u"Sans Serif"_s);
    // The last character lies outside the 16-bit range: a QString holds it as two units and UTF-8
    // as four bytes, so escaping it in generated code one unit at a time would go wrong if the
    // pair were split.
    QCOMPARE(settings->caption(), u"Café ☕ 𝄞"_s);
    QVERIFY(settings->isDefaults());
    // Reading defaults must not count as a change, or a program would write a file just by
    // starting.
    QVERIFY(!settings->isSaveNeeded());

    // Labels and what's-this texts come through tr() unchanged when nothing is translated.
    QCOMPARE(settings->widthItem()->label(), u"Width in pixels"_s);
    QCOMPARE(settings->enabledItem()->whatsThis(), u"Turns the feature on: \"yes\" means on."_s);
    QCOMPARE(settings->captionItem()->label(), u"Caption — in “quotes”"_s);
}

// The class and the loader make the same items from the same schema: names, groups,
// keys, values, bounds, texts and choices.
void OrvoGeneratedSettingsTest::itemsAreTheLoaders()
{
    const auto settings = settingsFor(m_file);
    QFile schema(schemaFile);
    // The loader gets a file of its own, so neither side can see values of the other.
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(m_file + u"-loader"_s), OrvoConfig::SingleFile), &schema);

    const QList<OrvoConfigSkeletonItem *> loaderItems = loader.items();
    QCOMPARE(settings->items().size(), loaderItems.size());
    // The fixed number keeps the test from passing when both lists are empty. It has to grow with
    // alltypes.xml.
    QCOMPARE(loaderItems.size(), 23);
    for (const OrvoConfigSkeletonItem *expected : loaderItems) {
        // Items are matched by name, so a difference in their order goes unnoticed here. With
        // equal counts, a missing or renamed item does not.
        const OrvoConfigSkeletonItem *item = settings->findItem(expected->name());
        QVERIFY2(item, qPrintable(expected->name()));
        QCOMPARE(item->group(), expected->group());
        QCOMPARE(item->key(), expected->key());
        QCOMPARE(item->property(), expected->property());
        QCOMPARE(item->getDefault(), expected->getDefault());
        QCOMPARE(item->label(), expected->label());
        QCOMPARE(item->whatsThis(), expected->whatsThis());
        QCOMPARE(item->minValue(), expected->minValue());
        QCOMPARE(item->maxValue(), expected->maxValue());
    }
    // Choices belong to the enum item and not to the common base, hence the cast; the pointer is
    // checked before the loop below uses it.
    const auto *loaderMode = dynamic_cast<const OrvoCoreConfigSkeleton::ItemEnum *>(loader.findItemByName(u"Mode"_s));
    QVERIFY(loaderMode);
    const QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> choices = settings->modeItem()->choices();
    QCOMPARE(choices.size(), loaderMode->choices().size());
    for (qsizetype i = 0; i < choices.size(); ++i) {
        QCOMPARE(choices.at(i).name, loaderMode->choices().at(i).name);
        QCOMPARE(choices.at(i).label, loaderMode->choices().at(i).label);
        QCOMPARE(choices.at(i).whatsThis, loaderMode->choices().at(i).whatsThis);
    }
    // The class keeps its current group where the loader leaves it.
    QCOMPARE(settings->currentGroup(), loader.currentGroup());
}

void OrvoGeneratedSettingsTest::readsValuesFromAFile()
{
    // The file has to be there before settingsFor(). Its keys are not always the names of the
    // settings: the width is stored as width-px.
    QVERIFY(writeFile(userFile(m_file),
                      "[No Group]\n"
                      "Greeting=Hi\n"
                      "[General]\n"
                      "width-px=50\n"
                      "Retries=99\n"
                      "Tags=a,b\n"
                      "Enabled=false\n"
                      "Ratio=0.5\n"
                      "[Look]\n"
                      "Mode=HIGH\n"
                      "Area=1,2,3,4\n"
                      "Background=255,0,0\n"));
    const auto settings = settingsFor(m_file);
    QCOMPARE(settings->greeting(), u"Hi"_s);
    // Bounds apply from the very first read.
    QCOMPARE(settings->width(), 100);
    QCOMPARE(settings->retries(), 10u);
    QCOMPARE(settings->tags(), (QStringList{u"a"_s, u"b"_s}));
    QCOMPARE(settings->enabled(), false);
    QCOMPARE(settings->ratio(), 0.5);
    // The file says HIGH, so choices are read without regard to case.
    // settersWriteAndSignalOncePerChange() shows that High is what gets written.
    QCOMPARE(settings->mode(), Settings::Mode::High);
    // In the file the numbers are left, top, width and height, so this is the four-number
    // constructor and not the one with two corners.
    QCOMPARE(settings->area(), QRect(1, 2, 3, 4));
    // Three numbers give an opaque color; the alpha may be left out.
    QCOMPARE(settings->background(), QColor(255, 0, 0));
    // What the file does not have keeps the schema's default.
    QCOMPARE(settings->offset(), -5000000000LL);
    QVERIFY(!settings->isDefaults());
}

void OrvoGeneratedSettingsTest::settersWriteAndSignalOncePerChange()
{
    const auto settings = settingsFor(m_file);
    const auto spies = spyOnEverySignal(settings.get());

    // The second call sets what is there already, so the two calls together give one signal.
    settings->setWidth(700);
    settings->setWidth(700);
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}}));
    QCOMPARE(settings->width(), 700);

    // Kept within the bounds, as a read would keep it.
    settings->setWidth(5000);
    QCOMPARE(settings->width(), 4000);
    settings->setRatio(-1);
    QCOMPARE(settings->ratio(), 0.0);
    settings->setMode(Settings::Mode::High);
    settings->setTags({u"x"_s});
    settings->setBackground(QColor(1, 2, 3));
    settings->setBackground(QColor(1, 2, 3));
    // The width is 1 here and not 2, since the check above emptied the spies. The repeated
    // background counts once.
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}, {u"ratio"_s, 1}, {u"mode"_s, 1}, {u"tags"_s, 1}, {u"background"_s, 1}}));

    QVERIFY(settings->save());
    // Saving moves values to the file without changing any, so it has to stay silent.
    QCOMPARE(fired(spies), (QMap<QString, int>()));
    const QByteArray saved = readFile(userFile(m_file));
    QVERIFY2(saved.contains("width-px=4000\n"), saved.constData());
    QVERIFY2(saved.contains("Mode=High\n"), saved.constData());
    QVERIFY2(saved.contains("Ratio=0\n"), saved.constData());

    // A fresh object over the saved file reads what was set.
    OrvoSharedConfig::openConfig(userFile(m_file), OrvoConfig::SingleFile)->reparseConfiguration();
    const auto again = settingsFor(m_file);
    QCOMPARE(again->width(), 4000);
    QCOMPARE(again->mode(), Settings::Mode::High);
    QCOMPARE(again->tags(), QStringList{u"x"_s});
}

void OrvoGeneratedSettingsTest::readingAChangedFileSignalsWhatChanged()
{
    const auto settings = settingsFor(m_file);
    const auto spies = spyOnEverySignal(settings.get());

    // Another program writes the file.
    {
        // Opened directly and not through the shared cache, so it keeps its own entries as another
        // process would. The settings learn of the change from the file alone, once sync() has
        // written it.
        OrvoConfig other(userFile(m_file), OrvoConfig::SingleFile);
        other.group(u"General"_s).writeEntry("width-px", 800);
        other.group(u"Look"_s).writeEntry("Mode", u"Low"_s);
        QVERIFY(other.sync());
    }
    // load() compares old and new values: 640 becomes 800 and Medium becomes Low, and the other
    // settings stay quiet. The second load() finds the same file and signals nothing.
    settings->load();
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}, {u"mode"_s, 1}}));
    QCOMPARE(settings->width(), 800);
    QCOMPARE(settings->mode(), Settings::Mode::Low);

    settings->load();
    QCOMPARE(fired(spies), (QMap<QString, int>()));
}

void OrvoGeneratedSettingsTest::resettingSignalsWhatChanged()
{
    const auto settings = settingsFor(m_file);
    settings->setWidth(900);
    settings->setGreeting(u"Bye"_s);
    // The spies come after the two setters, whose signals would otherwise be counted in the first
    // check.
    const auto spies = spyOnEverySignal(settings.get());

    // Shows the defaults while the set values are kept aside: the width goes from 900 to 640 and,
    // with false, back to 900. Both ways are changes to whoever listens, so both signal.
    settings->useDefaults(true);
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}, {u"greeting"_s, 1}}));
    QCOMPARE(settings->width(), 640);
    settings->useDefaults(false);
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}, {u"greeting"_s, 1}}));
    QCOMPARE(settings->width(), 900);

    // Unlike useDefaults(true), this puts the defaults in place of the values. It starts from 900
    // and "Bye" again, so the same two signals are due.
    settings->setDefaults();
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"width"_s, 1}, {u"greeting"_s, 1}}));
    QVERIFY(settings->isDefaults());
}

void OrvoGeneratedSettingsTest::lockedEntriesAreRefused()
{
    // The mark [$i] after a key locks that entry. Retries has none and serves as the control: it
    // shows that a setter can still work in the same object and the same group.
    QVERIFY(writeFile(userFile(m_file),
                      "[General]\n"
                      "width-px[$i]=800\n"
                      "Retries=4\n"
                      "[Look]\n"
                      "Mode[$i]=Low\n"));
    const auto settings = settingsFor(m_file);
    const auto spies = spyOnEverySignal(settings.get());
    QVERIFY(settings->isWidthImmutable());
    QVERIFY(settings->isModeImmutable());
    QVERIFY(!settings->isRetriesImmutable());

    settings->setWidth(900);
    settings->setMode(Settings::Mode::High);
    settings->setRetries(5);
    QCOMPARE(settings->width(), 800);
    QCOMPARE(settings->mode(), Settings::Mode::Low);
    QCOMPARE(settings->retries(), 5u);
    // A refused setter must not signal either, or a listener would react to a change that did not
    // happen.
    QCOMPARE(fired(spies), (QMap<QString, int>{{u"retries"_s, 1}}));

    // Through the property system too.
    QVERIFY(settings->setProperty("width", 1000));
    QCOMPARE(settings->width(), 800);
}

// The same changes through the typed setters and through the loader's items give the
// same file, byte for byte.
void OrvoGeneratedSettingsTest::savesTheSameBytesAsTheLoader()
{
    const QString loaderFile = m_file + u"-loader"_s;
    // Both start from values that are not the defaults and are set back to them below: Retries
    // from 7 to 3, Origin from 5,5 to -3,4. That tests removing entries and not just adding them.
    const QByteArray start = "[General]\nRetries=7\n[Look]\nOrigin=5,5\n";
    QVERIFY(writeFile(userFile(m_file), start));
    QVERIFY(writeFile(userFile(loaderFile), start));
    const auto settings = settingsFor(m_file);
    QFile schema(schemaFile);
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(userFile(loaderFile), OrvoConfig::SingleFile), &schema);

    settings->setGreeting(u"Grüß dich, \"du\""_s);
    settings->setSecret(u"hunter2"_s);
    settings->setFolder(m_home->root() + u"/home/Documents"_s);
    settings->setHomePage(QUrl(u"https://example.com/a b"_s));
    // The second item has a comma in it, the character that separates the items of a list, so it
    // has to be escaped in the file.
    settings->setTags({u"one"_s, u"two, three"_s});
    settings->setColumns({4, 5});
    settings->setEnabled(false);
    settings->setWidth(1024);
    settings->setRetries(3); // back to the default: reverted
    settings->setOffset(-1);
    settings->setBudget(42);
    settings->setRatio(0.25);
    settings->setMode(Settings::Mode::High);
    settings->setArea(QRect(0, 0, 10, 10));
    settings->setAreaF(QRectF(0.1, 0.2, 0.3, 0.4));
    settings->setOrigin(QPoint(-3, 4));
    settings->setOriginF(QPointF(9.5, 8.5));
    settings->setExtent(QSize(1, 2));
    settings->setExtentF(QSizeF(1.5, 2.5));
    settings->setSince(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
    settings->setBackground(QColor(10, 20, 30, 40));
    settings->setBodyFont(QFont(u"Serif"_s, 12));
    settings->setCaption(u"Ünïcödé 𝄞"_s);

    // The loader gets its values from the items of the class, which have been through the setters
    // and their bounds by now. The setters above must therefore come first. Items are paired by
    // name, and a missing twin fails before it is used.
    for (OrvoConfigSkeletonItem *item : settings->items()) {
        OrvoConfigSkeletonItem *twin = loader.findItemByName(item->name());
        QVERIFY2(twin, qPrintable(item->name()));
        twin->setProperty(item->property());
    }
    QVERIFY(settings->save());
    QVERIFY(loader.save());
    const QByteArray generatedBytes = readFile(userFile(m_file));
    // Makes sure that something was written at all: two empty files would be equal too.
    QVERIFY(generatedBytes.contains("Greeting="));
    // A value equal to the default is taken out of the file and not written as Retries=3, so that
    // a later change of the default can reach the user.
    QVERIFY(!generatedBytes.contains("Retries="));
    QCOMPARE(generatedBytes, readFile(userFile(loaderFile)));
}

void OrvoGeneratedSettingsTest::propertiesAndEnums()
{
    const auto settings = settingsFor(m_file);
    QCOMPARE(settings->property("width"), QVariant(640));
    // The property holds the enum type itself, so it is taken out with value() and put in with
    // fromValue().
    QCOMPARE(settings->property("mode").value<Settings::Mode>(), Settings::Mode::Medium);
    QVERIFY(settings->setProperty("mode", QVariant::fromValue(Settings::Mode::Low)));
    QCOMPARE(settings->mode(), Settings::Mode::Low);
    QVERIFY(settings->setProperty("greeting", u"Yo"_s));
    QCOMPARE(settings->greeting(), u"Yo"_s);

    // Compiles only if the enum is registered with the meta object system. The keys carry the
    // spelling of the choices, without the class name.
    const QMetaEnum modes = QMetaEnum::fromType<Settings::Mode>();
    QCOMPARE(modes.keyCount(), 3);
    QCOMPARE(QString::fromLatin1(modes.valueToKey(int(Settings::Mode::High))), u"High"_s);
    // The full name with both namespaces. It is also the translation context that
    // RecordingTranslator answers to, so renaming the class or its namespace changes both.
    QCOMPARE(QString::fromLatin1(settings->metaObject()->className()), u"OrvoTest::Generated::AllTypesSettings"_s);
    QVERIFY(settings->inherits("OrvoConfigSkeleton"));
}

void OrvoGeneratedSettingsTest::textsAreTranslatedInTheClassContext()
{
    RecordingTranslator translator;
    // The translator is there only while the object is built. The brackets found after its removal
    // show that the texts are translated in the constructor and then stored; a change of language
    // later does not reach an existing object.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const auto settings = settingsFor(m_file);
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(settings->widthItem()->label(), u"[Width in pixels]"_s);
    QCOMPARE(settings->enabledItem()->whatsThis(), u"[Turns the feature on: \"yes\" means on.]"_s);
    // Non-ASCII source texts reach the translator as the UTF-8 they were written in.
    QCOMPARE(settings->captionItem()->label(), u"[Caption — in “quotes”]"_s);
    // The skeleton lists the signalling wrappers; they carry the same texts.
    QCOMPARE(settings->findItem(u"Width"_s)->label(), u"[Width in pixels]"_s);
    const QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> choices = settings->modeItem()->choices();
    // Choices keep the order of the schema, so 0 is Low and 2 is High.
    QCOMPARE(choices.at(0).label, u"[Low quality]"_s);
    QCOMPARE(choices.at(2).whatsThis, u"[Slow but pretty]"_s);
    // Names, keys and defaults are never translated.
    QVERIFY(!translator.m_asked.contains(u"Width"_s));
    QVERIFY(!translator.m_asked.contains(u"Medium"_s));
    QCOMPARE(settings->greeting(), u"Hello, \"world\" \\ ?"_s);
}

// Does not use m_file: the class opens the configuration it was generated for. The object lives on
// after the test, so a second test of this class would meet the values set here.
void OrvoGeneratedSettingsTest::singletonOverItsNamedConfig()
{
    WindowSettings *settings = WindowSettings::self();
    QVERIFY(settings);
    QCOMPARE(WindowSettings::self(), settings);
    QCOMPARE(settings->title(), u"Untitled"_s);
    QCOMPARE(settings->layout(), WindowSettings::Layout::Wide);
    QCOMPARE(settings->opacity(), 0.75);

    // 0 is below the lower bound and becomes 1; the opacity of 2 is cut to 1. The saved file has
    // the bounded values and not the ones passed in.
    settings->setColumns(0);
    QCOMPARE(settings->columns(), 1u);
    settings->setOpacity(2);
    QCOMPARE(settings->opacity(), 1.0);
    settings->setRecent({u"/a"_s});
    QVERIFY(settings->save());
    // The exact bytes: title and layout are still at their defaults and are missing, History comes
    // before Window although it was set last, and one blank line parts the groups. The setting
    // recent has a key with a space in it.
    QCOMPARE(readFile(userFile(u"orvocompilersingletonrc"_s)), QByteArray("[History]\nRecent Files=/a\n\n[Window]\nColumns=1\nOpacity=1\n"));
}

// Unlike the compiler test this needs a GUI application, because the settings hold a QFont.
QTEST_MAIN(OrvoGeneratedSettingsTest)

#include "orvogeneratedsettingstest.moc"
