// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the property map: a skeleton's items as QML properties, changes from QML,
// writing back and reloading, notification marks, JavaScript values, a lost skeleton.
#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigcompilersignallingitem.h"
#include "orvoconfig_p.h"
#include "orvoconfigpropertymap.h"
#include "orvocoreconfigskeleton.h"
#include "orvosharedconfig.h"

#include <QJSValue>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

namespace
{
const QString configName = u"propertymaptestrc"_s;

/*
 * The settings of a small application: a number a (default 0), a text b, a word list,
 * a value the administrator locks, and an item whose name is not its key. usrSave()
 * records whether the entry of a carries the notification mark when it is saved.
 */
class Settings : public OrvoCoreConfigSkeleton
{
public:
    Settings()
        : OrvoCoreConfigSkeleton(OrvoSharedConfig::openConfig(configName, OrvoConfig::WithCascade))
    {
        setCurrentGroup(u"General"_s);
        addItemInt(u"a"_s, a, 0);
        addItemString(u"b"_s, b, u"bee"_s);
        addItemStringList(u"words"_s, words, {u"one"_s});
        addItemInt(u"locked"_s, locked, 0);
        addItemString(u"alias"_s, renamed, u"plain"_s, u"realKey"_s);
    }

    int a = 0;
    QString b;
    QStringList words;
    int locked = 0;
    QString renamed;

    bool savedWithNotifyMark = false;
    int saves = 0;

protected:
    bool usrSave() override
    {
        ++saves;
        savedWithNotifyMark = OrvoConfigPrivate::get(config())->entryRecord(u"General"_s, "a", OrvoEntryMap::LookupNone).notify;
        return true;
    }
};

/*
 * Settings that save themselves as soon as a value changes, as an application does
 * that has no Save button: the item tells the skeleton through a signalling item.
 */
class AutoSavingSettings : public OrvoCoreConfigSkeleton
{
public:
    AutoSavingSettings()
        : OrvoCoreConfigSkeleton(OrvoSharedConfig::openConfig(configName, OrvoConfig::WithCascade))
    {
        setCurrentGroup(u"General"_s);
        auto *inner = new OrvoCoreConfigSkeleton::ItemInt(currentGroup(), u"a"_s, a, 0);
        addItem(new OrvoConfigCompilerSignallingItem(inner,
                                                     this,
                                                     static_cast<OrvoConfigCompilerSignallingItem::NotifyFunction>(&AutoSavingSettings::changed),
                                                     0),
                u"a"_s);
        addItemString(u"b"_s, b, u"bee"_s);
    }

    int a = 0;
    QString b;
    bool autoSave = true;
    bool savedWithNotifyMark = false;

    OrvoConfigCompilerSignallingItem *signallingItem() const
    {
        return static_cast<OrvoConfigCompilerSignallingItem *>(findItem(u"a"_s));
    }

protected:
    bool usrSave() override
    {
        savedWithNotifyMark = OrvoConfigPrivate::get(config())->entryRecord(u"General"_s, "a", OrvoEntryMap::LookupNone).notify;
        return true;
    }

private:
    void changed(unsigned long long)
    {
        if (autoSave) {
            save();
        }
    }
};

// Lets the test call the conversion QQmlPropertyMap applies to values from QML.
class ExposedMap : public OrvoConfigPropertyMap
{
public:
    using OrvoConfigPropertyMap::OrvoConfigPropertyMap;
    using OrvoConfigPropertyMap::updateValue;
};

// A QML object with the map as its "settings" property, as a settings page has it.
const QByteArray pageQml = R"(import QtQml
QtObject {
    required property QtObject settings
    property int shownA: settings.a
    function assign(key, value) { settings[key] = value }
    function assignWords() { settings.words = ["x", "y"] }
    function save() { settings.writeConfig() }
    function immutable(key) { return settings.isImmutable(key) }
}
)";
}

class OrvoConfigPropertyMapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void keysAndDefaults();
    void assignmentFromQmlReachesItemWithoutSaving();
    void writeConfigSavesAndReloadsWithSignals();
    void writeConfigWithoutChangesSavesNothing();
    void reloadAfterSkeletonSave();
    void noReloadWhileAChangeFromQmlIsPassedOn();
    void notifyMarksWrites_data();
    void notifyMarksWrites();
    void notifyMarksWritesOfSignallingItems();
    void javaScriptValuesAreStoredAsVariants();
    void updateValue_data();
    void updateValue();
    void isImmutable_data();
    void isImmutable();
    void itemNamedOtherThanItsKey();
    void itemAddedAfterLoadingKeepsItsValue();
    void destroyedSkeleton();

private:
    // The page object for map, or null (with the errors logged) when it cannot be made.
    std::unique_ptr<QObject> createPage(OrvoConfigPropertyMap *map);
    QString userFile() const
    {
        return m_home->configHome() + u'/' + configName;
    }

    std::unique_ptr<OrvoTestHome> m_home;
    QQmlEngine *m_engine = nullptr;
};

void OrvoConfigPropertyMapTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    m_engine = new QQmlEngine(this);
}

void OrvoConfigPropertyMapTest::init()
{
    QVERIFY(writeFile(userFile(), "[General]\na=1\n"));
    QVERIFY(writeFile(m_home->systemConfigDir() + u'/' + configName, "[General]\nlocked[$i]=7\n"));
}

std::unique_ptr<QObject> OrvoConfigPropertyMapTest::createPage(OrvoConfigPropertyMap *map)
{
    QQmlComponent component(m_engine);
    component.setData(pageQml, QUrl(u"qrc:/page.qml"_s));
    std::unique_ptr<QObject> page(component.createWithInitialProperties({{u"settings"_s, QVariant::fromValue<QObject *>(map)}}));
    if (!page) {
        qWarning() << component.errors();
    }
    return page;
}

void OrvoConfigPropertyMapTest::keysAndDefaults()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);

    QStringList keys = map.keys();
    keys.sort();
    const QStringList expected{u"a"_s,
                               u"aDefault"_s,
                               u"b"_s,
                               u"bDefault"_s,
                               u"locked"_s,
                               u"lockedDefault"_s,
                               u"realKey"_s,
                               u"realKeyDefault"_s,
                               u"words"_s,
                               u"wordsDefault"_s};
    QCOMPARE(keys, expected);
    QCOMPARE(map.value(u"a"_s), QVariant(1));
    QCOMPARE(map.value(u"aDefault"_s), QVariant(0));
    QCOMPARE(map.value(u"b"_s), QVariant(u"bee"_s));
    QCOMPARE(map.value(u"bDefault"_s), QVariant(u"bee"_s));
    // The administrator's value is the default too.
    QCOMPARE(map.value(u"locked"_s), QVariant(7));
    QCOMPARE(map.value(u"lockedDefault"_s), QVariant(7));
    QCOMPARE(map.value(u"words"_s), QVariant(QStringList{u"one"_s}));
    QVERIFY(!map.isNotify());
}

void OrvoConfigPropertyMapTest::assignmentFromQmlReachesItemWithoutSaving()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    QSignalSpy configChanged(&settings, &OrvoCoreConfigSkeleton::configChanged);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    QCOMPARE(page->property("shownA"), QVariant(1));

    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));

    QCOMPARE(settings.a, 5);
    QCOMPARE(map.value(u"a"_s), QVariant(5));
    QCOMPARE(page->property("shownA"), QVariant(5));
    QVERIFY(settings.isSaveNeeded());
    QCOMPARE(settings.findItem(u"a"_s)->writeFlags(), OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile));
    // Nothing is written until writeConfig().
    QVERIFY(!settings.config()->isDirty());
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=1\n"));
    QCOMPARE(configChanged.count(), 0);
    QCOMPARE(settings.saves, 0);
}

void OrvoConfigPropertyMapTest::writeConfigSavesAndReloadsWithSignals()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"b"_s), Q_ARG(QVariant, u"text"_s)));
    QSignalSpy valueChanged(&map, &QQmlPropertyMap::valueChanged);
    QSignalSpy configChanged(&settings, &OrvoCoreConfigSkeleton::configChanged);

    QVERIFY(QMetaObject::invokeMethod(page.get(), "save"));

    QCOMPARE(configChanged.count(), 1);
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=5\nb=text\n"));
    QVERIFY(!settings.isSaveNeeded());
    // The reload announces every item once, in the skeleton's order, under its key.
    QStringList announced;
    for (const QList<QVariant> &signal : std::as_const(valueChanged)) {
        announced.append(signal.at(0).toString());
    }
    QCOMPARE(announced, (QStringList{u"a"_s, u"b"_s, u"words"_s, u"locked"_s, u"realKey"_s}));
    QCOMPARE(valueChanged.at(0).at(1), QVariant(5));
    QCOMPARE(valueChanged.at(1).at(1), QVariant(u"text"_s));
    QCOMPARE(page->property("shownA"), QVariant(5));

    // Another program of the user reads what was saved.
    OrvoConfig reader(userFile(), OrvoConfig::SingleFile);
    QCOMPARE(reader.group(u"General"_s).readEntry("a", 0), 5);
}

void OrvoConfigPropertyMapTest::writeConfigWithoutChangesSavesNothing()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    QSignalSpy valueChanged(&map, &QQmlPropertyMap::valueChanged);
    QSignalSpy configChanged(&settings, &OrvoCoreConfigSkeleton::configChanged);

    map.writeConfig();

    QCOMPARE(configChanged.count(), 0);
    QCOMPARE(valueChanged.count(), 0);
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=1\n"));
}

void OrvoConfigPropertyMapTest::reloadAfterSkeletonSave()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    QSignalSpy valueChanged(&map, &QQmlPropertyMap::valueChanged);

    // The application changes a setting through its C++ side and saves.
    settings.a = 9;
    QVERIFY(settings.save());

    QCOMPARE(map.value(u"a"_s), QVariant(9));
    QCOMPARE(page->property("shownA"), QVariant(9));
    QCOMPARE(valueChanged.count(), settings.items().size());
    QCOMPARE(valueChanged.at(0), (QList<QVariant>{u"a"_s, 9}));
}

void OrvoConfigPropertyMapTest::noReloadWhileAChangeFromQmlIsPassedOn()
{
    AutoSavingSettings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    QSignalSpy valueChanged(&map, &QQmlPropertyMap::valueChanged);
    QSignalSpy configChanged(&settings, &OrvoCoreConfigSkeleton::configChanged);

    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));

    // The item saved the skeleton while its change was being passed on: the map does not
    // reload in the middle of that (which would announce and pass on every item again).
    QCOMPARE(configChanged.count(), 1);
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=5\n"));
    QCOMPARE(valueChanged.count(), 1);
    QCOMPARE(valueChanged.at(0), (QList<QVariant>{u"a"_s, 5}));
    QCOMPARE(map.value(u"a"_s), QVariant(5));

    // A save outside of such a change reloads as usual.
    settings.b = u"other"_s;
    QVERIFY(settings.save());
    QCOMPARE(map.value(u"b"_s), QVariant(u"other"_s));
    QCOMPARE(valueChanged.count(), 1 + settings.items().size());
}

void OrvoConfigPropertyMapTest::notifyMarksWrites_data()
{
    QTest::addColumn<bool>("notify");
    QTest::addColumn<OrvoConfigBase::WriteConfigFlags>("flags");

    QTest::newRow("notify off") << false << OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile);
    QTest::newRow("notify on") << true << (OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
}

void OrvoConfigPropertyMapTest::notifyMarksWrites()
{
    QFETCH(bool, notify);
    QFETCH(OrvoConfigBase::WriteConfigFlags, flags);

    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    map.setNotify(notify);
    QCOMPARE(map.isNotify(), notify);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);

    // A change from QML.
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));
    QCOMPARE(settings.findItem(u"a"_s)->writeFlags(), flags);

    // writeConfig() sets the flags of every item, and the saved entry carries the mark.
    settings.findItem(u"b"_s)->setWriteFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    map.writeConfig();
    QCOMPARE(settings.saves, 1);
    QCOMPARE(settings.savedWithNotifyMark, notify);
    for (const OrvoConfigSkeletonItem *item : settings.items()) {
        QCOMPARE(item->writeFlags(), flags);
    }
}

void OrvoConfigPropertyMapTest::notifyMarksWritesOfSignallingItems()
{
    // Generated settings classes with change signals wrap their items.
    AutoSavingSettings settings;
    settings.autoSave = false;
    OrvoConfigPropertyMap map(&settings, nullptr);
    map.setNotify(true);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);

    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));
    QCOMPARE(settings.signallingItem()->writeFlags(), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);

    map.writeConfig();
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=5\n"));
    QVERIFY(settings.savedWithNotifyMark);
}

void OrvoConfigPropertyMapTest::javaScriptValuesAreStoredAsVariants()
{
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);

    // QML hands a JavaScript array over as a QJSValue.
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assignWords"));

    const QVariant stored = map.value(u"words"_s);
    QCOMPARE(stored.metaType(), QMetaType::fromType<QVariantList>());
    QCOMPARE(stored, QVariant(QVariantList{u"x"_s, u"y"_s}));
    QCOMPARE(settings.words, (QStringList{u"x"_s, u"y"_s}));
}

void OrvoConfigPropertyMapTest::updateValue_data()
{
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("stored");

    // The values belong to the test's engine, which outlives the rows.
    QJSEngine &js = *m_engine;
    QTest::newRow("JavaScript array") << QVariant::fromValue(js.evaluate(u"[1, 'two']"_s)) << QVariant(QVariantList{1, u"two"_s});
    QTest::newRow("JavaScript object") << QVariant::fromValue(js.evaluate(u"({size: 3})"_s)) << QVariant(QVariantMap{{u"size"_s, 3}});
    QTest::newRow("JavaScript number") << QVariant::fromValue(QJSValue(2.5)) << QVariant(2.5);
    QTest::newRow("plain number") << QVariant(42) << QVariant(42);
    QTest::newRow("plain list") << QVariant(QStringList{u"a"_s}) << QVariant(QStringList{u"a"_s});
    QTest::newRow("empty") << QVariant() << QVariant();
}

void OrvoConfigPropertyMapTest::updateValue()
{
    QFETCH(QVariant, input);
    QFETCH(QVariant, stored);

    ExposedMap map(nullptr, nullptr);
    const QVariant result = map.updateValue(u"any"_s, input);
    QCOMPARE(result.metaType(), stored.metaType());
    QCOMPARE(result, stored);
}

void OrvoConfigPropertyMapTest::isImmutable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("immutable");

    QTest::newRow("locked by the system file") << u"locked"_s << true;
    QTest::newRow("free") << u"a"_s << false;
    QTest::newRow("no such item") << u"nothing"_s << false;
    QTest::newRow("a default's key") << u"lockedDefault"_s << false;
    // The lookup is by name; the item's key names no item.
    QTest::newRow("key of a renamed item") << u"realKey"_s << false;
}

void OrvoConfigPropertyMapTest::isImmutable()
{
    QFETCH(QString, key);
    QFETCH(bool, immutable);

    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    QCOMPARE(map.isImmutable(key), immutable);

    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    QVariant fromQml;
    QVERIFY(QMetaObject::invokeMethod(page.get(), "immutable", Q_RETURN_ARG(QVariant, fromQml), Q_ARG(QVariant, key)));
    QCOMPARE(fromQml, QVariant(immutable));
}

void OrvoConfigPropertyMapTest::itemNamedOtherThanItsKey()
{
    QVERIFY(writeFile(userFile(), "[General]\na=1\nrealKey=stored\n"));
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    QVERIFY(!map.contains(u"alias"_s));
    QCOMPARE(map.value(u"realKey"_s), QVariant(u"stored"_s));
    QCOMPARE(map.value(u"realKeyDefault"_s), QVariant(u"plain"_s));
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);

    // The change goes by name, so it does not reach the item...
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"realKey"_s), Q_ARG(QVariant, u"fromQml"_s)));
    QCOMPARE(settings.renamed, u"stored"_s);
    QCOMPARE(map.value(u"realKey"_s), QVariant(u"fromQml"_s));

    // ...but writeConfig() hands every item the map's value under its key.
    map.writeConfig();
    QCOMPARE(settings.renamed, u"fromQml"_s);
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=1\nrealKey=fromQml\n"));
}

void OrvoConfigPropertyMapTest::itemAddedAfterLoadingKeepsItsValue()
{
    QVERIFY(writeFile(userFile(), "[General]\na=1\nlate=3\n"));
    Settings settings;
    OrvoConfigPropertyMap map(&settings, nullptr);
    int late = 0;
    settings.addItemInt(u"late"_s, late, 0);
    QCOMPARE(late, 3);
    QVERIFY(!map.contains(u"late"_s));

    map.insert(u"a"_s, 2);
    map.writeConfig();

    // The map had no value for the new item: it keeps its own instead of a null one.
    QCOMPARE(late, 3);
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=2\nlate=3\n"));
    // The reload after the save brings it in.
    QCOMPARE(map.value(u"late"_s), QVariant(3));
}

void OrvoConfigPropertyMapTest::destroyedSkeleton()
{
    auto settings = std::make_unique<Settings>();
    OrvoConfigPropertyMap map(settings.get(), nullptr);
    const std::unique_ptr<QObject> page = createPage(&map);
    QVERIFY(page);
    settings.reset();

    // The map keeps its last values and stays usable; nothing reaches any file.
    QCOMPARE(map.value(u"a"_s), QVariant(1));
    QVERIFY(!map.isImmutable(u"locked"_s));
    QVERIFY(QMetaObject::invokeMethod(page.get(), "assign", Q_ARG(QVariant, u"a"_s), Q_ARG(QVariant, 5)));
    QCOMPARE(map.value(u"a"_s), QVariant(5));
    QVERIFY(QMetaObject::invokeMethod(page.get(), "save"));
    QCOMPARE(readFile(userFile()), QByteArray("[General]\na=1\n"));
}

QTEST_MAIN(OrvoConfigPropertyMapTest)

#include "orvoconfigpropertymaptest.moc"
