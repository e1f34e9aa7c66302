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
        setCurrentGroup(QStringLiteral("Window"));
        addItemInt(QStringLiteral("Width"), width, 800);
        addItemInt(QStringLiteral("Height"), height, 600);
        addItemBool(QStringLiteral("Maximized"), maximized, false);

        setCurrentGroup(QStringLiteral("Files"));
        addItemStringList(QStringLiteral("Recent"), recent, QStringList());
        addItemString(QStringLiteral("LastName"), lastName, QStringLiteral("untitled"), QStringLiteral("Last File Name"));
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
        sessionNote = config()->group(QStringLiteral("Session")).readEntry("Note", QString());
    }
    bool usrSave() override
    {
        if (refuseSave) {
            return false;
        }
        config()->group(QStringLiteral("Session")).writeEntry("Note", sessionNote);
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
    const QString path = userFile(QStringLiteral("readchangesaverc"));
    QVERIFY(writeFile(path, "[General]\nName=Alice\nCount=7\nRatio=0.25\nEnabled=false\nUntouched=keep me\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("readchangesaverc"));
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(QStringLiteral("General"));

    QString name;
    int count = 0;
    double ratio = 0;
    bool enabled = true;
    QStringList tags;
    skeleton.addItemString(QStringLiteral("Name"), name, QStringLiteral("nobody"));
    skeleton.addItemInt(QStringLiteral("Count"), count, 1);
    skeleton.addItemDouble(QStringLiteral("Ratio"), ratio, 1.0);
    skeleton.addItemBool(QStringLiteral("Enabled"), enabled, true);
    skeleton.addItemStringList(QStringLiteral("Tags"), tags, {QStringLiteral("a"), QStringLiteral("b")});

    QCOMPARE(name, QStringLiteral("Alice"));
    QCOMPARE(count, 7);
    QCOMPARE(ratio, 0.25);
    QCOMPARE(enabled, false);
    QCOMPARE(tags, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QVERIFY(!skeleton.isSaveNeeded());
    QVERIFY(!skeleton.isDefaults());

    name = QStringLiteral("Bob, the builder");
    count = 8;
    tags = {QStringLiteral("x,y"), QStringLiteral("z")};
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
    const OrvoConfigGroup g = check.group(QStringLiteral("General"));
    QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("Bob, the builder"));
    QCOMPARE(g.readEntry("Tags", QStringList()), (QStringList{QStringLiteral("x,y"), QStringLiteral("z")}));
}

void OrvoCoreConfigSkeletonTest::saveWithoutChangesEmitsNothing()
{
    const QString path = userFile(QStringLiteral("nochangerc"));
    const QByteArray content("[G]\nA=1\n");
    QVERIFY(writeFile(path, content));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("nochangerc"));
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(QStringLiteral("G"));
    int a = 0;
    int b = 0;
    skeleton.addItemInt(QStringLiteral("A"), a, 5);
    skeleton.addItemInt(QStringLiteral("B"), b, 5);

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
    QVERIFY(writeFile(systemFile(QStringLiteral("revertrc")), "[G]\nWithSystem=10\n"));
    const QString path = userFile(QStringLiteral("revertrc"));
    QVERIFY(writeFile(path, "[G]\nWithSystem=11\nWithoutSystem=21\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("revertrc"));
    skeleton.setCurrentGroup(QStringLiteral("G"));
    int withSystem = 0;
    int withoutSystem = 0;
    skeleton.addItemInt(QStringLiteral("WithSystem"), withSystem, 1);
    skeleton.addItemInt(QStringLiteral("WithoutSystem"), withoutSystem, 20);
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
    QVERIFY(writeFile(systemFile(QStringLiteral("systemdefaultsrc")), "[Look]\nTheme=Dark\nSize=12\nColors=red,green\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("systemdefaultsrc")), "[Look]\nSize=14\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("systemdefaultsrc"));
    skeleton.setCurrentGroup(QStringLiteral("Look"));
    QString theme;
    int size = 0;
    int spacing = 0;
    QStringList colors;
    auto *themeItem = skeleton.addItemString(QStringLiteral("Theme"), theme, QStringLiteral("Light"));
    auto *sizeItem = skeleton.addItemInt(QStringLiteral("Size"), size, 10);
    auto *spacingItem = skeleton.addItemInt(QStringLiteral("Spacing"), spacing, 3);
    auto *colorsItem = skeleton.addItemStringList(QStringLiteral("Colors"), colors, {QStringLiteral("blue")});

    // The system file gives the defaults, the user's file the values.
    QCOMPARE(theme, QStringLiteral("Dark"));
    QCOMPARE(themeItem->getDefault(), QVariant(QStringLiteral("Dark")));
    QVERIFY(themeItem->isDefault());
    QCOMPARE(size, 14);
    QCOMPARE(sizeItem->getDefault(), QVariant(12));
    QVERIFY(!sizeItem->isDefault());
    QCOMPARE(colors, (QStringList{QStringLiteral("red"), QStringLiteral("green")}));
    QCOMPARE(colorsItem->getDefault(), QVariant(QStringList{QStringLiteral("red"), QStringLiteral("green")}));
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
    QVERIFY(writeFile(systemFile(QStringLiteral("usedefaultsrc")), "[G]\nSize=12\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("usedefaultsrc")), "[G]\nSize=14\nName=mine\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("usedefaultsrc"));
    skeleton.setCurrentGroup(QStringLiteral("G"));
    int size = 0;
    QString name;
    skeleton.addItemInt(QStringLiteral("Size"), size, 10);
    skeleton.addItemString(QStringLiteral("Name"), name, QStringLiteral("default name"));

    QCOMPARE(skeleton.useDefaults(true), false);
    QCOMPARE(size, 12);
    QCOMPARE(name, QStringLiteral("default name"));
    // The items compare with the swapped values meanwhile: the shown defaults differ
    // from what was read.
    QVERIFY(skeleton.isSaveNeeded());

    // A second call changes nothing and reports the state.
    QCOMPARE(skeleton.useDefaults(true), true);
    QCOMPARE(size, 12);

    QCOMPARE(skeleton.useDefaults(false), true);
    QCOMPARE(size, 14);
    QCOMPARE(name, QStringLiteral("mine"));
    QVERIFY(!skeleton.isSaveNeeded());
    QCOMPARE(skeleton.findItem(QStringLiteral("Size"))->getDefault(), QVariant(12));
}

void OrvoCoreConfigSkeletonTest::setDefaults()
{
    QVERIFY(writeFile(systemFile(QStringLiteral("setdefaultsrc")), "[G]\nSize=12\n"));
    const QString path = userFile(QStringLiteral("setdefaultsrc"));
    QVERIFY(writeFile(path, "[G]\nSize=14\nName=mine\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("setdefaultsrc"));
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    skeleton.setCurrentGroup(QStringLiteral("G"));
    int size = 0;
    QString name;
    skeleton.addItemInt(QStringLiteral("Size"), size, 10);
    skeleton.addItemString(QStringLiteral("Name"), name, QStringLiteral("default name"));

    skeleton.setDefaults();
    QCOMPARE(size, 12);
    QCOMPARE(name, QStringLiteral("default name"));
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
    const QString path = userFile(QStringLiteral("loadrc"));
    QVERIFY(writeFile(path, "[G]\nValue=1\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("loadrc"));
    skeleton.setCurrentGroup(QStringLiteral("G"));
    int value = 0;
    skeleton.addItemInt(QStringLiteral("Value"), value, 0);
    QCOMPARE(value, 1);

    {
        OrvoConfig other(path, OrvoConfig::SingleFile);
        other.group(QStringLiteral("G")).writeEntry("Value", 2);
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
    QVERIFY(writeFile(systemFile(QStringLiteral("lockedrc")), "[Locked][$i]\nA=1\n\n[Open]\nB=2\nC[$i]=3\n"));
    const QString path = userFile(QStringLiteral("lockedrc"));
    QVERIFY(writeFile(path, "[Locked]\nA=100\n\n[Open]\nB=200\nC=300\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("lockedrc"));
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    skeleton.setCurrentGroup(QStringLiteral("Locked"));
    skeleton.addItemInt(QStringLiteral("A"), a, 0);
    skeleton.addItemInt(QStringLiteral("D"), d, 4);
    skeleton.setCurrentGroup(QStringLiteral("Open"));
    skeleton.addItemInt(QStringLiteral("B"), b, 0);
    skeleton.addItemInt(QStringLiteral("C"), c, 0);

    // The locks of the system file win over the user's values.
    QCOMPARE(a, 1);
    QCOMPARE(b, 200);
    QCOMPARE(c, 3);
    QCOMPARE(d, 4);
    QVERIFY(skeleton.isImmutable(QStringLiteral("A")));
    QVERIFY(skeleton.isImmutable(QStringLiteral("D"))); // a key of a locked group
    QVERIFY(!skeleton.isImmutable(QStringLiteral("B")));
    QVERIFY(skeleton.isImmutable(QStringLiteral("C")));
    QVERIFY(skeleton.isImmutable(QStringLiteral("no such item")));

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
    const QString path = userFile(QStringLiteral("nogrouprc"));
    OrvoCoreConfigSkeleton skeleton(QStringLiteral("nogrouprc"));
    QCOMPARE(skeleton.currentGroup(), QStringLiteral("No Group"));
    int value = 0;
    auto *item = skeleton.addItemInt(QStringLiteral("Value"), value, 1);
    QCOMPARE(item->group(), QStringLiteral("No Group"));
    value = 5;
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(path), (QList<QByteArray>{"[No Group]", "Value=5"}));
}

void OrvoCoreConfigSkeletonTest::addItemNamesAndRenames()
{
    const QString path = userFile(QStringLiteral("additemrc"));
    QVERIFY(writeFile(path, "[G]\nthe key=1\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("additemrc"));
    int value = 0;
    auto *item = new OrvoCoreConfigSkeleton::ItemInt(QStringLiteral("G"), QStringLiteral("the key"), value, 0);

    // An empty name makes the key the name.
    skeleton.addItem(item);
    QCOMPARE(item->name(), QStringLiteral("the key"));
    QCOMPARE(skeleton.findItem(QStringLiteral("the key")), item);
    QCOMPARE(value, 1);

    // Adding it again under the same name (or again without one) reads nothing.
    skeleton.config()->group(QStringLiteral("G")).writeEntry("the key", 2);
    skeleton.addItem(item);
    QCOMPARE(value, 1);
    skeleton.addItem(item, QStringLiteral("the key"));
    QCOMPARE(value, 1);
    QCOMPARE(skeleton.items().size(), 1);

    // Under a new name it is renamed and read again.
    skeleton.addItem(item, QStringLiteral("renamed"));
    QCOMPARE(item->name(), QStringLiteral("renamed"));
    QCOMPARE(skeleton.findItem(QStringLiteral("renamed")), item);
    QCOMPARE(skeleton.findItem(QStringLiteral("the key")), nullptr);
    QCOMPARE(value, 2);
    QCOMPARE(skeleton.items(), OrvoConfigSkeletonItem::List{item});

    // The factories use the name as key unless a key is given.
    int other = 0;
    auto *withKey = skeleton.addItemInt(QStringLiteral("Other"), other, 0, QStringLiteral("other key"));
    QCOMPARE(withKey->key(), QStringLiteral("other key"));
    QCOMPARE(withKey->name(), QStringLiteral("Other"));
    QCOMPARE(skeleton.items(), (OrvoConfigSkeletonItem::List{item, withKey}));
}

void OrvoCoreConfigSkeletonTest::renamingShadowedItemKeepsOtherEntry()
{
    OrvoCoreConfigSkeleton skeleton(QStringLiteral("shadowrc"));
    int first = 0;
    int second = 0;
    auto *firstItem = skeleton.addItemInt(QStringLiteral("x"), first, 1);
    auto *secondItem = skeleton.addItemInt(QStringLiteral("x"), second, 2);
    // The later item takes the name; the earlier one stays in the list.
    QCOMPARE(skeleton.findItem(QStringLiteral("x")), secondItem);
    QCOMPARE(skeleton.items().size(), 2);

    // Renaming the earlier item must not take the name away from the later one.
    skeleton.addItem(firstItem, QStringLiteral("y"));
    QCOMPARE(skeleton.findItem(QStringLiteral("y")), firstItem);
    QCOMPARE(skeleton.findItem(QStringLiteral("x")), secondItem);
}

void OrvoCoreConfigSkeletonTest::removeAndClearItems()
{
    OrvoCoreConfigSkeleton skeleton(QStringLiteral("removerc"));
    int a = 0;
    int b = 0;
    QString c;
    auto *itemA = skeleton.addItemInt(QStringLiteral("A"), a, 1);
    skeleton.addItemInt(QStringLiteral("B"), b, 2);
    auto *itemC = skeleton.addItemString(QStringLiteral("C"), c, QStringLiteral("c"));

    skeleton.removeItem(QStringLiteral("B"));
    QCOMPARE(skeleton.findItem(QStringLiteral("B")), nullptr);
    QCOMPARE(skeleton.items(), (OrvoConfigSkeletonItem::List{itemA, itemC}));

    skeleton.removeItem(QStringLiteral("no such item"));
    QCOMPARE(skeleton.items().size(), 2);

    skeleton.clearItems();
    QVERIFY(skeleton.items().isEmpty());
    QCOMPARE(skeleton.findItem(QStringLiteral("A")), nullptr);
    QVERIFY(skeleton.isDefaults());
    QVERIFY(!skeleton.isSaveNeeded());
    // The variables are the application's: changing them now is nobody's business.
    a = 42;
    QVERIFY(skeleton.save());
}

void OrvoCoreConfigSkeletonTest::groupOverride()
{
    const QString path = userFile(QStringLiteral("overriderc"));
    QVERIFY(writeFile(path, "[Named]\nKey=named\n\n[Other][Inner]\nKey=inner\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("overriderc"));
    QString value;
    auto *item = new OrvoCoreConfigSkeleton::ItemString(QStringLiteral("Named"), QStringLiteral("Key"), value);
    item->setGroup(skeleton.config()->group(QStringLiteral("Other")).group(QStringLiteral("Inner")));
    skeleton.addItem(item, QStringLiteral("Key"));
    QCOMPARE(value, QStringLiteral("inner"));

    value = QStringLiteral("changed");
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(path), (QList<QByteArray>{"[Named]", "Key=named", "", "[Other][Inner]", "Key=changed"}));
}

void OrvoCoreConfigSkeletonTest::writeFlagsReachTheGlobalFile()
{
    const QString globals = userFile(QStringLiteral("orvoglobals"));
    QFile::remove(globals);
    OrvoCoreConfigSkeleton skeleton(QStringLiteral("globalflagsrc"));
    skeleton.setCurrentGroup(QStringLiteral("Shared"));
    int shared = 0;
    int own = 0;
    auto *sharedItem = skeleton.addItemInt(QStringLiteral("SharedValue"), shared, 0);
    skeleton.addItemInt(QStringLiteral("OwnValue"), own, 0);
    sharedItem->setWriteFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    QCOMPARE(sharedItem->writeFlags(), OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal));

    shared = 3;
    own = 4;
    QVERIFY(skeleton.save());
    QCOMPARE(readLines(globals), (QList<QByteArray>{"[Shared]", "SharedValue=3"}));
    QCOMPARE(readLines(userFile(QStringLiteral("globalflagsrc"))), (QList<QByteArray>{"[Shared]", "OwnValue=4"}));
    QFile::remove(globals);
}

void OrvoCoreConfigSkeletonTest::failedSyncReportsFailure()
{
    // A regular file where the directory of the configuration should be: the file
    // cannot be written, whoever runs the test.
    const QString blocker = userFile(QStringLiteral("blocker"));
    QVERIFY(writeFile(blocker, "not a directory\n"));

    OrvoCoreConfigSkeleton skeleton(QStringLiteral("blocker/failrc"));
    QSignalSpy spy(&skeleton, &OrvoCoreConfigSkeleton::configChanged);
    int value = 0;
    skeleton.addItemInt(QStringLiteral("Value"), value, 0);
    value = 9;
    QVERIFY(!skeleton.save());
    QCOMPARE(spy.count(), 0);
    // The change is kept for a later attempt.
    QVERIFY(skeleton.config()->isDirty());
    QCOMPARE(skeleton.config()->group(QStringLiteral("No Group")).readEntry("Value", 0), 9);
    skeleton.config()->markAsClean();
}

void OrvoCoreConfigSkeletonTest::derivedSettingsClass()
{
    const QString path = userFile(QStringLiteral("appsettingsrc"));
    QVERIFY(writeFile(path, "[Files]\nLast File Name=report.txt\n\n[Session]\nNote=hello\n\n[Window]\nWidth=1024\nHeight=768\n"));

    AppSettings settings(QStringLiteral("appsettingsrc"));
    QSignalSpy spy(&settings, &OrvoCoreConfigSkeleton::configChanged);
    // The constructor reads every item as it is added; read() adds the application's part.
    QCOMPARE(settings.width, 1024);
    QCOMPARE(settings.lastName, QStringLiteral("report.txt"));
    QCOMPARE(settings.usrReadCalls, 0);
    settings.read();
    QCOMPARE(settings.usrReadCalls, 1);
    QCOMPARE(settings.area, 1024 * 768);
    QCOMPARE(settings.sessionNote, QStringLiteral("hello"));
    QCOMPARE(settings.findItem(QStringLiteral("LastName"))->key(), QStringLiteral("Last File Name"));

    settings.maximized = true;
    settings.recent = {QStringLiteral("/tmp/a"), QStringLiteral("/tmp/b")};
    settings.sessionNote = QStringLiteral("bye");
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
    settings.sessionNote = QStringLiteral("again");
    QVERIFY(settings.save());
    QCOMPARE(spy.count(), 2);
    QVERIFY(readFile(path).contains("Note=again"));

    settings.setDefaults();
    QCOMPARE(settings.usrSetDefaultsCalls, 1);
    QCOMPARE(settings.width, 800);
    QCOMPARE(settings.lastName, QStringLiteral("untitled"));
    QVERIFY(settings.isDefaults());

    settings.useDefaults(true);
    settings.useDefaults(true);
    settings.useDefaults(false);
    QCOMPARE(settings.usrUseDefaultsArgs, (QList<bool>{true, false}));
}

void OrvoCoreConfigSkeletonTest::refusedUsrSaveSyncsNothing()
{
    const QString path = userFile(QStringLiteral("refusedrc"));
    const QByteArray content("[Window]\nWidth=1000\n");
    QVERIFY(writeFile(path, content));

    AppSettings settings(QStringLiteral("refusedrc"));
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
    OrvoCoreConfigSkeleton skeleton(QStringLiteral("metaobjectrc"));
    bool immutable = false;
    QVERIFY(QMetaObject::invokeMethod(&skeleton, "isImmutable", Q_RETURN_ARG(bool, immutable), Q_ARG(QString, QStringLiteral("nothing"))));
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
    auto *item = skeleton.addItemInt(QStringLiteral("Value"), value, 1);
    QCOMPARE(skeleton.findItem(QStringLiteral("Value")), item);
    QCOMPARE(value, 4);
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: read called without a configuration; nothing done");
    skeleton.read();
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: load called without a configuration; nothing done");
    skeleton.load();
    QTest::ignoreMessage(QtWarningMsg, "OrvoCoreConfigSkeleton: save called without a configuration; nothing done");
    QVERIFY(!skeleton.save());
    QCOMPARE(spy.count(), 0);

    // Given one later, the skeleton works on it after a read.
    QVERIFY(writeFile(userFile(QStringLiteral("lateconfigrc")), "[No Group]\nValue=9\n"));
    skeleton.setSharedConfig(OrvoSharedConfig::openConfig(QStringLiteral("lateconfigrc")));
    QCOMPARE(value, 4);
    skeleton.read();
    QCOMPARE(value, 9);
}

void OrvoCoreConfigSkeletonTest::sharedConfigConstructor()
{
    QVERIFY(writeFile(userFile(QStringLiteral("sharedctorrc")), "[G]\nA=3\n"));
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(QStringLiteral("sharedctorrc"));
    OrvoCoreConfigSkeleton first(config);
    OrvoCoreConfigSkeleton second(QStringLiteral("sharedctorrc"));
    QCOMPARE(first.sharedConfig(), config);
    QCOMPARE(first.config(), config.data());
    // Opening by name in the same thread gives the same shared configuration.
    QCOMPARE(second.config(), config.data());

    int a = 0;
    first.setCurrentGroup(QStringLiteral("G"));
    first.addItemInt(QStringLiteral("A"), a, 0);
    QCOMPARE(a, 3);
}

QTEST_GUILESS_MAIN(OrvoCoreConfigSkeletonTest)

#include "orvocoreconfigskeletontest.moc"
