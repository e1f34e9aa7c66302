// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "skeletontesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvocoreconfigskeleton.h"
#include "orvosharedconfig.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace SkeletonTestHelpers;

namespace
{
/*
 * A settings class written the way an application writes one: members bound to items
 * in the constructor, a derived value computed in usrRead(), an extra value saved by
 * usrSave() (which can refuse), and the hooks for defaults counted.
 */
class AppSettings : public OrvoCoreConfigSkeleton
{
public:
    explicit AppSettings(const QString &configName)
        : OrvoCoreConfigSkeleton(configName)
    {
        setCurrentGroup(u"Window"_s);
        addItemInt(u"Width"_s, width, 800);
        addItemInt(u"Height"_s, height, 600);
        addItemBool(u"Maximized"_s, maximized, false);

        setCurrentGroup(u"Files"_s);
        addItemStringList(u"Recent"_s, recent, QStringList());
        addItemString(u"LastName"_s, lastName, u"untitled"_s, u"Last File Name"_s);
    }

    int width = 0;
    int height = 0;
    bool maximized = false;
    QStringList recent;
    QString lastName;

    // Not an item: computed from the items on every read.
    int area = 0;
    // Not an item either: saved by usrSave() into its own entry.
    QString sessionNote;

    bool refuseSave = false;
    int usrReadCalls = 0;
    int usrSetDefaultsCalls = 0;
    QList<bool> usrUseDefaultsArgs;

protected:
    void usrRead() override
    {
        ++usrReadCalls;
        area = width * height;
        sessionNote = config()->group(u"Session"_s).readEntry("Note", QString());
    }
    bool usrSave() override
    {
        if (refuseSave) {
            return false;
        }
        config()->group(u"Session"_s).writeEntry("Note", sessionNote);
        return true;
    }
    void usrSetDefaults() override
    {
        ++usrSetDefaultsCalls;
    }
    void usrUseDefaults(bool b) override
    {
        usrUseDefaultsArgs.append(b);
    }
};
}

/*
 * The skeleton over real configuration files: reading, saving and the file afterwards,
 * the change signal, defaults from the system-wide files, locked entries, the item
 * set (adding, renaming, removing) and a derived settings class.
 */
class OrvoCoreConfigSkeletonTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void readChangeSave();
    void saveWithoutChangesEmitsNothing();
    void valueBackToDefaultIsReverted();
    void defaultsFromSystemFile();
    void useDefaults();
    void setDefaults();
    void loadSeesOtherWriters();
    void lockedEntriesAreImmutable();
    void currentGroupDefault();
    void addItemNamesAndRenames();
    void renamingShadowedItemKeepsOtherEntry();
    void removeAndClearItems();
    void groupOverride();
    void writeFlagsReachTheGlobalFile();
    void failedSyncReportsFailure();
    void derivedSettingsClass();
    void refusedUsrSaveSyncsNothing();
    void metaObject();
    void withoutConfiguration();
    void sharedConfigConstructor();

private:
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    QString systemFile(const QString &name) const
    {
        return m_home->systemConfigDir() + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoCoreConfigSkeletonTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QDir().mkpath(m_home->configHome());
}

void OrvoCoreConfigSkeletonTest::readChangeSave()
{
    const QString path = userFile(u"readchangesaverc"_s);
    QVERIFY(writeFile(path, "[General]\nName=Alice\nCount=7\nRatio=0.25\nEnabled=false\nUntouched=keep me\n"));

    OrvoCoreConfigSkeleton skeleton(u"readchangesaverc"_s);
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(u"General"_s);

    QString name;
    int count = 0;
    double ratio = 0;
    bool enabled = true;
    QStringList tags;
    skeleton.addItemString(u"Name"_s, name, u"nobody"_s);
    skeleton.addItemInt(u"Count"_s, count, 1);
    skeleton.addItemDouble(u"Ratio"_s, ratio, 1.0);
    skeleton.addItemBool(u"Enabled"_s, enabled, true);
    skeleton.addItemStringList(u"Tags"_s, tags, {u"a"_s, u"b"_s});

    QCOMPARE(name, u"Alice"_s);
    QCOMPARE(count, 7);
    QCOMPARE(ratio, 0.25);
    QCOMPARE(enabled, false);
    QCOMPARE(tags, (QStringList{u"a"_s, u"b"_s}));
    QVERIFY(!skeleton.isSaveNeeded());
    QVERIFY(!skeleton.isDefaults());

    name = u"Bob, the builder"_s;
    count = 8;
    tags = {u"x,y"_s, u"z"_s};
    QVERIFY(skeleton.isSaveNeeded());
    QVERIFY(skeleton.save());
    QCOMPARE(spy.count(), 1);
    QVERIFY(!skeleton.isSaveNeeded());
    QVERIFY(!skeleton.config()->isDirty());

    QCOMPARE(readLines(path),
             (QList<QByteArray>{"[General]",
                                "Count=8",
                                "Enabled=false",
                                "Name=Bob, the builder",
                                "Ratio=0.25",
                                "Tags=x\\\\,y,z",
                                "Untouched=keep me"}));

    // Nothing changed since: no write, no sync, no signal.
    QVERIFY(skeleton.save());
    QCOMPARE(spy.count(), 1);

    // A fresh configuration reads what was saved.
    OrvoConfig check(path, OrvoConfig::SingleFile);
    const OrvoConfigGroup g = check.group(u"General"_s);
    QCOMPARE(g.readEntry("Name", QString()), u"Bob, the builder"_s);
    QCOMPARE(g.readEntry("Tags", QStringList()), (QStringList{u"x,y"_s, u"z"_s}));
}

void OrvoCoreConfigSkeletonTest::saveWithoutChangesEmitsNothing()
{
    const QString path = userFile(u"nochangerc"_s);
    const QByteArray content("[G]\nA=1\n");
    QVERIFY(writeFile(path, content));

    OrvoCoreConfigSkeleton skeleton(u"nochangerc"_s);
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(u"G"_s);
    int a = 0;
    int b = 0;
    skeleton.addItemInt(u"A"_s, a, 5);
    skeleton.addItemInt(u"B"_s, b, 5);

    QVERIFY(skeleton.save());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(readFile(path), content);

    // Changing a value and changing it back before saving writes nothing either.
    a = 2;
    a = 1;
    QVERIFY(skeleton.save());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(readFile(path), content);
}

void OrvoCoreConfigSkeletonTest::valueBackToDefaultIsReverted()
{
    // Without a system value the user's entry goes away when the variable holds the
    // default again; with one the default is written explicitly, so that the user's
    // file keeps overriding a later change of the system file.
    QVERIFY(writeFile(systemFile(u"revertrc"_s), "[G]\nWithSystem=10\n"));
    const QString path = userFile(u"revertrc"_s);
    QVERIFY(writeFile(path, "[G]\nWithSystem=11\nWithoutSystem=21\n"));

    OrvoCoreConfigSkeleton skeleton(u"revertrc"_s);
    skeleton.setCurrentGroup(u"G"_s);
    int withSystem = 0;
    int withoutSystem = 0;
    skeleton.addItemInt(u"WithSystem"_s, withSystem, 1);
    skeleton.addItemInt(u"WithoutSystem"_s, withoutSystem, 20);
    QCOMPARE(withSystem, 11);
    QCOMPARE(withoutSystem, 21);

    withSystem = 10;
    withoutSystem = 20;
    QVERIFY(skeleton.isDefaults());
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(path), (QList<QByteArray>{"[G]", "WithSystem=10"}));
}

void OrvoCoreConfigSkeletonTest::defaultsFromSystemFile()
{
    QVERIFY(writeFile(systemFile(u"systemdefaultsrc"_s), "[Look]\nTheme=Dark\nSize=12\nColors=red,green\n"));
    QVERIFY(writeFile(userFile(u"systemdefaultsrc"_s), "[Look]\nSize=14\n"));

    OrvoCoreConfigSkeleton skeleton(u"systemdefaultsrc"_s);
    skeleton.setCurrentGroup(u"Look"_s);
    QString theme;
    int size = 0;
    int spacing = 0;
    QStringList colors;
    auto *themeItem = skeleton.addItemString(u"Theme"_s, theme, u"Light"_s);
    auto *sizeItem = skeleton.addItemInt(u"Size"_s, size, 10);
    auto *spacingItem = skeleton.addItemInt(u"Spacing"_s, spacing, 3);
    auto *colorsItem = skeleton.addItemStringList(u"Colors"_s, colors, {u"blue"_s});

    // The system file gives the defaults, the user's file the values.
    QCOMPARE(theme, u"Dark"_s);
    QCOMPARE(themeItem->getDefault(), QVariant(u"Dark"_s));
    QVERIFY(themeItem->isDefault());
    QCOMPARE(size, 14);
    QCOMPARE(sizeItem->getDefault(), QVariant(12));
    QVERIFY(!sizeItem->isDefault());
    QCOMPARE(colors, (QStringList{u"red"_s, u"green"_s}));
    QCOMPARE(colorsItem->getDefault(), QVariant(QStringList{u"red"_s, u"green"_s}));
    // Without a system value the default given in the code stays.
    QCOMPARE(spacing, 3);
    QCOMPARE(spacingItem->getDefault(), QVariant(3));
    QVERIFY(spacingItem->isDefault());
    QVERIFY(!skeleton.isDefaults());

    // Reading the defaults leaves the configuration reading the user's values.
    QVERIFY(!skeleton.config()->readDefaults());
}

void OrvoCoreConfigSkeletonTest::useDefaults()
{
    QVERIFY(writeFile(systemFile(u"usedefaultsrc"_s), "[G]\nSize=12\n"));
    QVERIFY(writeFile(userFile(u"usedefaultsrc"_s), "[G]\nSize=14\nName=mine\n"));

    OrvoCoreConfigSkeleton skeleton(u"usedefaultsrc"_s);
    skeleton.setCurrentGroup(u"G"_s);
    int size = 0;
    QString name;
    skeleton.addItemInt(u"Size"_s, size, 10);
    skeleton.addItemString(u"Name"_s, name, u"default name"_s);

    QCOMPARE(skeleton.useDefaults(true), false);
    QCOMPARE(size, 12);
    QCOMPARE(name, u"default name"_s);
    // The items compare with the swapped values meanwhile: the shown defaults differ
    // from what was read.
    QVERIFY(skeleton.isSaveNeeded());

    // A second call changes nothing and reports the state.
    QCOMPARE(skeleton.useDefaults(true), true);
    QCOMPARE(size, 12);

    QCOMPARE(skeleton.useDefaults(false), true);
    QCOMPARE(size, 14);
    QCOMPARE(name, u"mine"_s);
    QVERIFY(!skeleton.isSaveNeeded());
    QCOMPARE(skeleton.findItem(u"Size"_s)->getDefault(), QVariant(12));
}

void OrvoCoreConfigSkeletonTest::setDefaults()
{
    QVERIFY(writeFile(systemFile(u"setdefaultsrc"_s), "[G]\nSize=12\n"));
    const QString path = userFile(u"setdefaultsrc"_s);
    QVERIFY(writeFile(path, "[G]\nSize=14\nName=mine\n"));

    OrvoCoreConfigSkeleton skeleton(u"setdefaultsrc"_s);
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(u"G"_s);
    int size = 0;
    QString name;
    skeleton.addItemInt(u"Size"_s, size, 10);
    skeleton.addItemString(u"Name"_s, name, u"default name"_s);

    skeleton.setDefaults();
    QCOMPARE(size, 12);
    QCOMPARE(name, u"default name"_s);
    QVERIFY(skeleton.isDefaults());
    QVERIFY(skeleton.isSaveNeeded());
    // setDefaults() alone leaves the configuration as it was.
    QVERIFY(!skeleton.config()->isDirty());

    QVERIFY(skeleton.save());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(readLines(path), (QList<QByteArray>{"[G]", "Size=12"}));
}

void OrvoCoreConfigSkeletonTest::loadSeesOtherWriters()
{
    const QString path = userFile(u"loadrc"_s);
    QVERIFY(writeFile(path, "[G]\nValue=1\n"));

    OrvoCoreConfigSkeleton skeleton(u"loadrc"_s);
    skeleton.setCurrentGroup(u"G"_s);
    int value = 0;
    skeleton.addItemInt(u"Value"_s, value, 0);
    QCOMPARE(value, 1);

    {
        OrvoConfig other(path, OrvoConfig::SingleFile);
        other.group(u"G"_s).writeEntry("Value", 2);
        QVERIFY(other.sync());
    }

    // read() works on the configuration in memory, load() takes in the file.
    skeleton.read();
    QCOMPARE(value, 1);
    skeleton.load();
    QCOMPARE(value, 2);
    QVERIFY(!skeleton.isSaveNeeded());
}

void OrvoCoreConfigSkeletonTest::lockedEntriesAreImmutable()
{
    QVERIFY(writeFile(systemFile(u"lockedrc"_s), "[Locked][$i]\nA=1\n\n[Open]\nB=2\nC[$i]=3\n"));
    const QString path = userFile(u"lockedrc"_s);
    QVERIFY(writeFile(path, "[Locked]\nA=100\n\n[Open]\nB=200\nC=300\n"));

    OrvoCoreConfigSkeleton skeleton(u"lockedrc"_s);
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    skeleton.setCurrentGroup(u"Locked"_s);
    skeleton.addItemInt(u"A"_s, a, 0);
    skeleton.addItemInt(u"D"_s, d, 4);
    skeleton.setCurrentGroup(u"Open"_s);
    skeleton.addItemInt(u"B"_s, b, 0);
    skeleton.addItemInt(u"C"_s, c, 0);

    // The locks of the system file win over the user's values.
    QCOMPARE(a, 1);
    QCOMPARE(b, 200);
    QCOMPARE(c, 3);
    QCOMPARE(d, 4);
    QVERIFY(skeleton.isImmutable(u"A"_s));
    QVERIFY(skeleton.isImmutable(u"D"_s)); // a key of a locked group
    QVERIFY(!skeleton.isImmutable(u"B"_s));
    QVERIFY(skeleton.isImmutable(u"C"_s));
    QVERIFY(skeleton.isImmutable(u"no such item"_s));

    // Changing a locked value does not reach the file.
    a = 50;
    c = 60;
    b = 70;
    QVERIFY(skeleton.save());
    skeleton.load();
    QCOMPARE(a, 1);
    QCOMPARE(c, 3);
    QCOMPARE(b, 70);
    const QByteArray saved = readFile(path);
    QVERIFY(!saved.contains("A=50"));
    QVERIFY(!saved.contains("C=60"));
    QVERIFY(saved.contains("B=70"));
}

void OrvoCoreConfigSkeletonTest::currentGroupDefault()
{
    const QString path = userFile(u"nogrouprc"_s);
    OrvoCoreConfigSkeleton skeleton(u"nogrouprc"_s);
    QCOMPARE(skeleton.currentGroup(), u"No Group"_s);
    int value = 0;
    auto *item = skeleton.addItemInt(u"Value"_s, value, 1);
    QCOMPARE(item->group(), u"No Group"_s);
    value = 5;
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(path), (QList<QByteArray>{"[No Group]", "Value=5"}));
}

void OrvoCoreConfigSkeletonTest::addItemNamesAndRenames()
{
    const QString path = userFile(u"additemrc"_s);
    QVERIFY(writeFile(path, "[G]\nthe key=1\n"));

    OrvoCoreConfigSkeleton skeleton(u"additemrc"_s);
    int value = 0;
    auto *item = new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"the key"_s, value, 0);

    // An empty name makes the key the name.
    skeleton.addItem(item);
    QCOMPARE(item->name(), u"the key"_s);
    QCOMPARE(skeleton.findItem(u"the key"_s), item);
    QCOMPARE(value, 1);

    // Adding it again under the same name (or again without one) reads nothing.
    skeleton.config()->group(u"G"_s).writeEntry("the key", 2);
    skeleton.addItem(item);
    QCOMPARE(value, 1);
    skeleton.addItem(item, u"the key"_s);
    QCOMPARE(value, 1);
    QCOMPARE(skeleton.items().size(), 1);

    // Under a new name it is renamed and read again.
    skeleton.addItem(item, u"renamed"_s);
    QCOMPARE(item->name(), u"renamed"_s);
    QCOMPARE(skeleton.findItem(u"renamed"_s), item);
    QCOMPARE(skeleton.findItem(u"the key"_s), nullptr);
    QCOMPARE(value, 2);
    QCOMPARE(skeleton.items(), OrvoConfigSkeletonItem::List{item});

    // The factories use the name as key unless a key is given.
    int other = 0;
    auto *withKey = skeleton.addItemInt(u"Other"_s, other, 0, u"other key"_s);
    QCOMPARE(withKey->key(), u"other key"_s);
    QCOMPARE(withKey->name(), u"Other"_s);
    QCOMPARE(skeleton.items(), (OrvoConfigSkeletonItem::List{item, withKey}));
}

void OrvoCoreConfigSkeletonTest::renamingShadowedItemKeepsOtherEntry()
{
    OrvoCoreConfigSkeleton skeleton(u"shadowrc"_s);
    int first = 0;
    int second = 0;
    auto *firstItem = skeleton.addItemInt(u"x"_s, first, 1);
    auto *secondItem = skeleton.addItemInt(u"x"_s, second, 2);
    // The later item takes the name; the earlier one stays in the list.
    QCOMPARE(skeleton.findItem(u"x"_s), secondItem);
    QCOMPARE(skeleton.items().size(), 2);

    // Renaming the earlier item must not take the name away from the later one.
    skeleton.addItem(firstItem, u"y"_s);
    QCOMPARE(skeleton.findItem(u"y"_s), firstItem);
    QCOMPARE(skeleton.findItem(u"x"_s), secondItem);
}

void OrvoCoreConfigSkeletonTest::removeAndClearItems()
{
    OrvoCoreConfigSkeleton skeleton(u"removerc"_s);
    int a = 0;
    int b = 0;
    QString c;
    auto *itemA = skeleton.addItemInt(u"A"_s, a, 1);
    skeleton.addItemInt(u"B"_s, b, 2);
    auto *itemC = skeleton.addItemString(u"C"_s, c, u"c"_s);

    skeleton.removeItem(u"B"_s);
    QCOMPARE(skeleton.findItem(u"B"_s), nullptr);
    QCOMPARE(skeleton.items(), (OrvoConfigSkeletonItem::List{itemA, itemC}));

    skeleton.removeItem(u"no such item"_s);
    QCOMPARE(skeleton.items().size(), 2);

    skeleton.clearItems();
    QVERIFY(skeleton.items().isEmpty());
    QCOMPARE(skeleton.findItem(u"A"_s), nullptr);
    QVERIFY(skeleton.isDefaults());
    QVERIFY(!skeleton.isSaveNeeded());
    // The variables are the application's: changing them now is nobody's business.
    a = 42;
    QVERIFY(skeleton.save());
}

void OrvoCoreConfigSkeletonTest::groupOverride()
{
    const QString path = userFile(u"overriderc"_s);
    QVERIFY(writeFile(path, "[Named]\nKey=named\n\n[Other][Inner]\nKey=inner\n"));

    OrvoCoreConfigSkeleton skeleton(u"overriderc"_s);
    QString value;
    auto *item = new OrvoCoreConfigSkeleton::ItemString(u"Named"_s, u"Key"_s, value);
    item->setGroup(skeleton.config()->group(u"Other"_s).group(u"Inner"_s));
    skeleton.addItem(item, u"Key"_s);
    QCOMPARE(value, u"inner"_s);

    value = u"changed"_s;
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Named]", "Key=named", "", "[Other][Inner]", "Key=changed"}));
}

void OrvoCoreConfigSkeletonTest::writeFlagsReachTheGlobalFile()
{
    const QString globals = userFile(u"orvoglobals"_s);
    QFile::remove(globals);
    OrvoCoreConfigSkeleton skeleton(u"globalflagsrc"_s);
    skeleton.setCurrentGroup(u"Shared"_s);
    int shared = 0;
    int own = 0;
    auto *sharedItem = skeleton.addItemInt(u"SharedValue"_s, shared, 0);
    skeleton.addItemInt(u"OwnValue"_s, own, 0);
    sharedItem->setWriteFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    QCOMPARE(sharedItem->writeFlags(), OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal));

    shared = 3;
    own = 4;
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(globals), (QList<QByteArray>{"[Shared]", "SharedValue=3"}));
    QCOMPARE(readLines(userFile(u"globalflagsrc"_s)), (QList<QByteArray>{"[Shared]", "OwnValue=4"}));
    QFile::remove(globals);
}

void OrvoCoreConfigSkeletonTest::failedSyncReportsFailure()
{
    // A regular file where the directory of the configuration should be: the file
    // cannot be written, whoever runs the test.
    const QString blocker = userFile(u"blocker"_s);
    QVERIFY(writeFile(blocker, "not a directory\n"));

    OrvoCoreConfigSkeleton skeleton(u"blocker/failrc"_s);
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    int value = 0;
    skeleton.addItemInt(u"Value"_s, value, 0);
    value = 9;
    QVERIFY(!skeleton.save());
    QCOMPARE(spy.count(), 0);
    // The change is kept for a later attempt.
    QVERIFY(skeleton.config()->isDirty());
    QCOMPARE(skeleton.config()->group(u"No Group"_s).readEntry("Value", 0), 9);
    skeleton.config()->markAsClean();
}

void OrvoCoreConfigSkeletonTest::derivedSettingsClass()
{
    const QString path = userFile(u"appsettingsrc"_s);
    QVERIFY(writeFile(path, "[Files]\nLast File Name=report.txt\n\n[Session]\nNote=hello\n\n[Window]\nWidth=1024\nHeight=768\n"));

    AppSettings settings(u"appsettingsrc"_s);
    QSignalSpy spy(&settings, &OrvoCoreConfigSkeleton::configChanged);
    // The constructor reads every item as it is added; read() adds the application's part.
    QCOMPARE(settings.width, 1024);
    QCOMPARE(settings.lastName, u"report.txt"_s);
    QCOMPARE(settings.usrReadCalls, 0);
    settings.read();
    QCOMPARE(settings.usrReadCalls, 1);
    QCOMPARE(settings.area, 1024 * 768);
    QCOMPARE(settings.sessionNote, u"hello"_s);
    QCOMPARE(settings.findItem(u"LastName"_s)->key(), u"Last File Name"_s);

    settings.maximized = true;
    settings.recent = {u"/tmp/a"_s, u"/tmp/b"_s};
    settings.sessionNote = u"bye"_s;
    QVERIFY(settings.save());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(readLines(path),
             (QList<QByteArray>{"[Files]",
                                "Last File Name=report.txt",
                                "Recent=/tmp/a,/tmp/b",
                                "",
                                "[Session]",
                                "Note=bye",
                                "",
                                "[Window]",
                                "Height=768",
                                "Maximized=true",
                                "Width=1024"}));

    // Only the application's own state changed: usrSave() writes it, and the save is
    // announced like any other.
    settings.sessionNote = u"again"_s;
    QVERIFY(settings.save());
    QCOMPARE(spy.count(), 2);
    QVERIFY(readFile(path).contains("Note=again"));

    settings.setDefaults();
    QCOMPARE(settings.usrSetDefaultsCalls, 1);
    QCOMPARE(settings.width, 800);
    QCOMPARE(settings.lastName, u"untitled"_s);
    QVERIFY(settings.isDefaults());

    settings.useDefaults(true);
    settings.useDefaults(true);
    settings.useDefaults(false);
    QCOMPARE(settings.usrUseDefaultsArgs, (QList<bool>{true, false}));
}

void OrvoCoreConfigSkeletonTest::refusedUsrSaveSyncsNothing()
{
    const QString path = userFile(u"refusedrc"_s);
    const QByteArray content("[Window]\nWidth=1000\n");
    QVERIFY(writeFile(path, content));

    AppSettings settings(u"refusedrc"_s);
    QSignalSpy spy(&settings, &OrvoCoreConfigSkeleton::configChanged);
    settings.refuseSave = true;
    settings.width = 1200;
    QVERIFY(!settings.save());
    QCOMPARE(spy.count(), 0);
    QCOMPARE(readFile(path), content);
    // The items wrote to the configuration in memory; a later save syncs it.
    QVERIFY(settings.config()->isDirty());

    settings.refuseSave = false;
    QVERIFY(settings.save());
    QCOMPARE(spy.count(), 1);
    QVERIFY(readFile(path).contains("Width=1200"));
}

void OrvoCoreConfigSkeletonTest::metaObject()
{
    const QMetaObject *mo = &OrvoCoreConfigSkeleton::staticMetaObject;
    QCOMPARE(mo->className(), "OrvoCoreConfigSkeleton");

    const int signalIndex = mo->indexOfSignal("configChanged()");
    QVERIFY(signalIndex >= 0);
    QCOMPARE(mo->method(signalIndex).methodType(), QMetaMethod::Signal);

    const int slotIndex = mo->indexOfSlot("save()");
    QVERIFY(slotIndex >= 0);
    const QMetaMethod save = mo->method(slotIndex);
    QCOMPARE(save.methodType(), QMetaMethod::Slot);
    QCOMPARE(save.access(), QMetaMethod::Public);
    QCOMPARE(save.returnMetaType(), QMetaType::fromType<bool>());

    const int invokableIndex = mo->indexOfMethod("isImmutable(QString)");
    QVERIFY(invokableIndex >= 0);
    const QMetaMethod isImmutable = mo->method(invokableIndex);
    QCOMPARE(isImmutable.methodType(), QMetaMethod::Method);
    QCOMPARE(isImmutable.parameterNames(), QList<QByteArray>{"name"});
    QCOMPARE(isImmutable.returnMetaType(), QMetaType::fromType<bool>());

    // Reached through the meta-object as QML does.
    OrvoCoreConfigSkeleton skeleton(u"metaobjectrc"_s);
    bool immutable = false;
    QVERIFY(QMetaObject::invokeMethod(&skeleton, "isImmutable", Q_RETURN_ARG(bool, immutable), Q_ARG(QString, u"nothing"_s)));
    QVERIFY(immutable);
    bool saved = false;
    QVERIFY(QMetaObject::invokeMethod(&skeleton, "save", Q_RETURN_ARG(bool, saved)));
    QVERIFY(saved);
}

void OrvoCoreConfigSkeletonTest::withoutConfiguration()
{
    OrvoCoreConfigSkeleton skeleton(OrvoSharedConfig::Ptr{});
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    QCOMPARE(skeleton.config(), nullptr);
    int value = 4;
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: addItem called without a configuration; nothing done");
    auto *item = skeleton.addItemInt(u"Value"_s, value, 1);
    QCOMPARE(skeleton.findItem(u"Value"_s), item);
    QCOMPARE(value, 4);
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: read called without a configuration; nothing done");
    skeleton.read();
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: load called without a configuration; nothing done");
    skeleton.load();
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: save called without a configuration; nothing done");
    QVERIFY(!skeleton.save());
    QCOMPARE(spy.count(), 0);

    // Given one later, the skeleton works on it after a read.
    QVERIFY(writeFile(userFile(u"lateconfigrc"_s), "[No Group]\nValue=9\n"));
    skeleton.setSharedConfig(OrvoSharedConfig::openConfig(u"lateconfigrc"_s));
    QCOMPARE(value, 4);
    skeleton.read();
    QCOMPARE(value, 9);
}

void OrvoCoreConfigSkeletonTest::sharedConfigConstructor()
{
    QVERIFY(writeFile(userFile(u"sharedctorrc"_s), "[G]\nA=3\n"));
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"sharedctorrc"_s);
    OrvoCoreConfigSkeleton first(config);
    OrvoCoreConfigSkeleton second(u"sharedctorrc"_s);
    QCOMPARE(first.sharedConfig(), config);
    QCOMPARE(first.config(), config.data());
    // Opening by name in the same thread gives the same shared configuration.
    QCOMPARE(second.config(), config.data());

    int a = 0;
    first.setCurrentGroup(u"G"_s);
    first.addItemInt(u"A"_s, a, 0);
    QCOMPARE(a, 3);
}

QTEST_GUILESS_MAIN(OrvoCoreConfigSkeletonTest)

#include "orvocoreconfigskeletontest.moc"
