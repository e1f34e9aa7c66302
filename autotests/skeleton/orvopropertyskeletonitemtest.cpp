// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "skeletontesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfigcompilersignallingitem.h"
#include "orvoconfiggroup.h"
#include "orvocoreconfigskeleton.h"
#include "orvopropertyskeletonitem.h"

#include <QSignalSpy>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace SkeletonTestHelpers;

namespace
{
// An object with a property for the property item.
class Widget : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
public:
    int level() const
    {
        return m_level;
    }
    // Emits only on a real change, so setting the current level again sends no signal.
    void setLevel(int level)
    {
        if (level != m_level) {
            m_level = level;
            Q_EMIT levelChanged();
        }
    }
Q_SIGNALS:
    void levelChanged();

private:
    // Starts at 3, the same number the tests pass as the item's constructor default. Tests that
    // need the object and the default to differ call setLevel first.
    int m_level = 3;
};

// The shape of a generated settings class: one virtual notification entry point that
// receives the id of the changed setting.
class Notified : public QObject
{
    Q_OBJECT
public:
    virtual void itemChanged(unsigned long long id)
    {
        ids.append(id);
    }
    // Keeps each id in call order, duplicates included, so the list shows both how often the
    // target was called and with what.
    QList<unsigned long long> ids;
};

// Shifts each id by 1000 before passing it on, which makes a call through the override
// distinguishable from a direct call of the base function.
class NotifiedDerived : public Notified
{
    Q_OBJECT
public:
    void itemChanged(unsigned long long id) override
    {
        Notified::itemChanged(id + 1000);
    }
};

// Tells whether it was deleted.
class TrackedItem : public OrvoCoreConfigSkeleton::ItemInt
{
public:
    // Both the reference and the flag pointer must outlive the item: the destructor still writes
    // through the pointer.
    TrackedItem(int &reference, bool *deleted)
        : ItemInt(u"G"_s, u"k"_s, reference, 1)
        , m_deleted(deleted)
    {
    }
    ~TrackedItem() override
    {
        *m_deleted = true;
    }

private:
    bool *m_deleted;
};

// A pointer to a virtual member function dispatches on the object it is called with. The one
// pointer returned here therefore reaches NotifiedDerived::itemChanged when the target is of that
// class.
OrvoConfigCompilerSignallingItem::NotifyFunction notifyFunction()
{
    return static_cast<OrvoConfigCompilerSignallingItem::NotifyFunction>(&Notified::itemChanged);
}
}

/*
 * The two special items: one bound to a QObject property, one that wraps another item
 * and calls a member function when the wrapped value changes.
 */
class OrvoPropertySkeletonItemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void propertyItemInSkeleton();
    void propertyItemSetPropertySameValue();
    void propertyItemDefaults();
    void propertyItemIsNeverImmutable();
    void propertyItemOutlivingItsObject();

    void signallingReadConfig();
    void signallingSetPropertyAndDefaults();
    void signallingForwards();
    void signallingVirtualTarget();
    void signallingOwnsWrappedItem();
    void signallingInSkeleton();
    void signallingWithoutWrappedItem();

private:
    // Writes the content under a file name not used by an earlier call (special1rc, special2rc and
    // so on), then opens it, so tests never see each other's entries. A null systemContent means
    // no system file, while an empty but non-null array would still create one.
    std::unique_ptr<OrvoConfig> makeConfig(const QByteArray &content, const QByteArray &systemContent = QByteArray())
    {
        const QString name = u"special%1rc"_s.arg(++m_fileCount);
        if (!systemContent.isNull()) {
            writeFile(m_home->systemConfigDir() + QLatin1Char('/') + name, systemContent);
        }
        // The file has to exist before the OrvoConfig below is constructed, so that the new object
        // finds the content.
        writeFile(m_home->configHome() + QLatin1Char('/') + name, content);
        m_lastName = name;
        return std::make_unique<OrvoConfig>(name, OrvoConfig::WithCascade);
    }

    // Null until initTestCase has run; after that all tests share the one home directory.
    std::unique_ptr<OrvoTestHome> m_home;
    int m_fileCount = 0;
    QString m_lastName;
};

// Qt Test runs this once before the first test. The configuration directory is created here
// because the tests write files straight into it.
void OrvoPropertySkeletonItemTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QDir().mkpath(m_home->configHome());
}

void OrvoPropertySkeletonItemTest::propertyItemInSkeleton()
{
    Widget widget;
    widget.setLevel(7);
    OrvoCoreConfigSkeleton skeleton(u"propertyskeletonrc"_s);
    QSignalSpy changed(&skeleton, &OrvoCoreConfigSkeleton::configChanged);

    // The property is looked up by its name as a string, so "level" must match the Q_PROPERTY
    // declaration of Widget; the compiler does not check it.
    auto *item = new OrvoPropertySkeletonItem(&widget, "level", 3);
    int notifications = 0;
    item->setNotifyFunction([&notifications] {
        ++notifications;
    });
    // The notify function has to be installed before this call, because adding the item already
    // loads it and both resulting changes are counted below.
    skeleton.addItem(item, u"Level"_s);
    QVERIFY(item->group().isEmpty());
    QVERIFY(item->key().isEmpty());
    QCOMPARE(item->property(), QVariant(7));
    QVERIFY(!item->isSaveNeeded());
    QVERIFY(!item->isDefault());
    QCOMPARE(item->getDefault(), QVariant(3));
    // Adding reads the constant default (nothing → 3), then the property (3 → 7).
    QCOMPARE(notifications, 2);

    // Changes only the value held by the item. The widget keeps 7 until the skeleton is saved,
    // which is why a save is now needed.
    item->setProperty(9);
    QCOMPARE(notifications, 3);
    QVERIFY(item->isSaveNeeded());
    QVERIFY(skeleton.isSaveNeeded());
    QCOMPARE(widget.level(), 7);

    // Saving sets the property; the configuration is untouched, so nothing is announced.
    QVERIFY(skeleton.save());
    QCOMPARE(widget.level(), 9);
    QVERIFY(!item->isSaveNeeded());
    QCOMPARE(changed.count(), 0);

    // Reading follows the object.
    widget.setLevel(11);
    // The widget was changed behind the item's back, so the item still holds 9 until this read.
    // Reading also resets what counts as saved, so 11 leaves nothing to save.
    skeleton.read();
    QCOMPARE(item->property(), QVariant(11));
    QVERIFY(!item->isSaveNeeded());
}

void OrvoPropertySkeletonItemTest::propertyItemSetPropertySameValue()
{
    Widget widget;
    OrvoPropertySkeletonItem item(&widget, "level", 3);
    int notifications = 0;
    item.setNotifyFunction([&notifications] {
        ++notifications;
    });
    // A null configuration is fine here, since the value comes from the object: the widget's
    // initial 3.
    item.readConfig(nullptr);
    QCOMPARE(notifications, 1); // invalid → 3
    item.setProperty(3);
    QCOMPARE(notifications, 1);
    QVERIFY(item.isEqual(3));
    QVERIFY(!item.isEqual(4));

    // A later notify function replaces the earlier one.
    int other = 0;
    item.setNotifyFunction([&other] {
        ++other;
    });
    // A real change from 3 to 4, so exactly one of the two counters has to move.
    item.setProperty(4);
    QCOMPARE(notifications, 1);
    QCOMPARE(other, 1);
}

void OrvoPropertySkeletonItemTest::propertyItemDefaults()
{
    Widget widget;
    widget.setLevel(5);
    OrvoPropertySkeletonItem item(&widget, "level", 3);
    int notifications = 0;
    item.setNotifyFunction([&notifications] {
        ++notifications;
    });
    // The default is loaded first and the property second, leaving value 5 and default 3. The
    // counter is then reset so that the checks below count from zero.
    item.readDefault(nullptr);
    item.readConfig(nullptr);
    QCOMPARE(item.property(), QVariant(5));
    notifications = 0;

    // Value 5 and default 3 change places. The value really changes, so this counts as one
    // notification, and the second swap below restores the original pair with another.
    item.swapDefault();
    QCOMPARE(item.property(), QVariant(3));
    QCOMPARE(item.getDefault(), QVariant(5));
    QCOMPARE(notifications, 1);
    QVERIFY(!item.isDefault()); // the swapped value is compared with the swapped default
    item.swapDefault();
    QCOMPARE(item.property(), QVariant(5));
    QCOMPARE(notifications, 2);

    item.setDefault();
    QCOMPARE(item.property(), QVariant(3));
    QVERIFY(item.isDefault());
    QCOMPARE(notifications, 3);

    // Swapping when the value is the default does nothing at all.
    item.swapDefault();
    QCOMPARE(item.property(), QVariant(3));
    QCOMPARE(notifications, 3);

    // readDefault takes the default given to the constructor, whatever was swapped.
    item.setProperty(8);
    item.swapDefault(); // value 3, default 8
    // The two candidates differ at this point: the constructor's 3 and the swapped default 8.
    // Getting 3 shows which one is used, and the swapped default itself stays at 8.
    item.readDefault(nullptr);
    QCOMPARE(item.property(), QVariant(3));
    QCOMPARE(item.getDefault(), QVariant(8));
}

void OrvoPropertySkeletonItemTest::propertyItemIsNeverImmutable()
{
    Widget widget;
    OrvoPropertySkeletonItem item(&widget, "level", 3);
    QVERIFY(!item.isImmutable());
    QVERIFY(!item.minValue().isValid());
    QVERIFY(!item.maxValue().isValid());

    // Not even in a skeleton whose configuration is locked.
    QVERIFY(writeFile(m_home->configHome() + u"/lockedpropertyrc"_s, "[$i]\n[G]\nA=1\n"));
    OrvoCoreConfigSkeleton skeleton(u"lockedpropertyrc"_s);
    skeleton.addItem(new OrvoPropertySkeletonItem(&widget, "level", 3), u"Level"_s);
    // The lookup uses the name given to addItem, since the item's own key is empty.
    QVERIFY(!skeleton.isImmutable(u"Level"_s));
}

void OrvoPropertySkeletonItemTest::propertyItemOutlivingItsObject()
{
    auto widget = std::make_unique<Widget>();
    OrvoPropertySkeletonItem item(widget.get(), "level", 3);
    item.readConfig(nullptr);
    // Leaves an unsaved change, 4 against the loaded 3, so that the later writeConfig has
    // something it would want to write to the destroyed object.
    item.setProperty(4);
    widget.reset();
    // Nothing to read from or write to any more: the value stays, nothing crashes.
    item.readConfig(nullptr);
    item.writeConfig(nullptr);
    QCOMPARE(item.property(), QVariant(4));
}

void OrvoPropertySkeletonItemTest::signallingReadConfig()
{
    auto config = makeConfig("[G]\nk=1\n");
    Notified target;
    int value = 0;
    // The item works on the local variable by reference. The wrapper is declared after value and
    // target, so it is destroyed before either of them.
    auto *inner = new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"k"_s, value, 1);
    OrvoConfigCompilerSignallingItem item(inner, &target, notifyFunction(), 42);
    QCOMPARE(item.group(), u"G"_s);
    QCOMPARE(item.key(), u"k"_s);
    // Before the first read the item reports itself immutable; reading a configuration without a
    // lock clears that, as checked further down.
    QVERIFY(item.isImmutable());

    // 0 → 1: one notification with the user data.
    item.readConfig(config.get());
    QCOMPARE(value, 1);
    QCOMPARE(target.ids, QList<unsigned long long>{42});
    QVERIFY(!item.isImmutable());

    // Unchanged: none.
    item.readConfig(config.get());
    QCOMPARE(target.ids.size(), 1);

    // Changes the entry in the same configuration object the item reads from, so the next read
    // sees 5 without going through the file.
    config->group(u"G"_s).writeEntry("k", 5);
    item.readConfig(config.get());
    QCOMPARE(value, 5);
    QCOMPARE(target.ids, (QList<unsigned long long>{42, 42}));

    // readDefault and writeConfig never notify.
    item.readDefault(config.get());
    // Assigning the variable directly bypasses the wrapper, so nothing is announced, yet
    // writeConfig picks up the new value through the reference.
    value = 6;
    item.writeConfig(config.get());
    QCOMPARE(target.ids.size(), 2);
    QCOMPARE(config->group(u"G"_s).readEntry("k", 0), 6);
}

void OrvoPropertySkeletonItemTest::signallingSetPropertyAndDefaults()
{
    Notified target;
    int value = 4;
    auto *inner = new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"k"_s, value, 1);
    OrvoConfigCompilerSignallingItem item(inner, &target, notifyFunction(), 7);

    // The value is already 4, so this is no change and the target must not be called.
    item.setProperty(4);
    QVERIFY(target.ids.isEmpty());
    item.setProperty(5);
    QCOMPARE(value, 5);
    QCOMPARE(target.ids, QList<unsigned long long>{7});

    item.setDefault();
    QCOMPARE(value, 1);
    QCOMPARE(target.ids.size(), 2);
    item.setDefault();
    QCOMPARE(target.ids.size(), 2);

    // Set directly and therefore silently, leaving the count at 2. The swap then turns value 3 and
    // default 1 into value 1 and default 3, which is the third notification.
    value = 3;
    item.swapDefault();
    QCOMPARE(value, 1);
    QCOMPARE(item.getDefault(), QVariant(3));
    QCOMPARE(target.ids.size(), 3);
    // Swapping equal values is no change.
    value = 3;
    // The earlier swap left the default at 3, and the variable has just been set to 3 as well.
    item.swapDefault();
    QCOMPARE(target.ids.size(), 3);
}

void OrvoPropertySkeletonItemTest::signallingForwards()
{
    auto config = makeConfig("[G]\nk=15\n\n[Elsewhere]\nk=3\n");
    Notified target;
    int value = 0;
    auto *inner = new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"k"_s, value, 1);
    // The limits are set on the wrapped item only; the wrapper has to report them as its own.
    inner->setMinValue(0);
    inner->setMaxValue(10);
    OrvoConfigCompilerSignallingItem item(inner, &target, notifyFunction(), 1);

    QCOMPARE(item.minValue(), QVariant(0));
    QCOMPARE(item.maxValue(), QVariant(10));
    // The file holds 15, which is clamped to the maximum of 10. The clamped number also becomes
    // the loaded value, so no save is needed although the file says otherwise.
    item.readConfig(config.get());
    QCOMPARE(item.property(), QVariant(10));
    QVERIFY(item.isEqual(10));
    QVERIFY(!item.isSaveNeeded());
    QVERIFY(!item.isDefault());
    QCOMPARE(item.getDefault(), QVariant(1));
    // Moves the variable to the default without the wrapper knowing. Both answers below must come
    // from comparing the current 1, with the default 1 and with the loaded 10.
    value = 1;
    QVERIFY(item.isDefault());
    QVERIFY(item.isSaveNeeded());

    // Write flags and the group override belong to the wrapped item.
    item.setWriteFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
    QCOMPARE(inner->writeFlags(), OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify));
    QCOMPARE(item.writeFlags(), inner->writeFlags());
    item.setGroup(config->group(u"Elsewhere"_s));
    QCOMPARE(item.configGroup(config.get()).name(), u"Elsewhere"_s);
    QCOMPARE(inner->configGroup(config.get()).name(), u"Elsewhere"_s);
    // With the override the entry comes from the other group. Its 3 lies within the limits, so it
    // cannot be confused with the 10 that the original group would give.
    item.readConfig(config.get());
    QCOMPARE(value, 3);
}

void OrvoPropertySkeletonItemTest::signallingVirtualTarget()
{
    NotifiedDerived target;
    int value = 0;
    OrvoConfigCompilerSignallingItem item(new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"k"_s, value, 1), &target, notifyFunction(), 5);
    // The value goes from 0 to 2, so id 5 is sent; the override adds 1000 and the base class
    // records 1005. A plain 5 would mean the override was bypassed.
    item.setProperty(2);
    QCOMPARE(target.ids, QList<unsigned long long>{1005});
}

void OrvoPropertySkeletonItemTest::signallingOwnsWrappedItem()
{
    Notified target;
    int value = 0;
    bool deleted = false;
    {
        // The inner block ends the wrapper's life while the flag and the variable still exist, so
        // the deletion can be observed afterwards.
        OrvoConfigCompilerSignallingItem item(new TrackedItem(value, &deleted), &target, notifyFunction(), 0);
        QVERIFY(!deleted);
    }
    QVERIFY(deleted);
}

void OrvoPropertySkeletonItemTest::signallingInSkeleton()
{
    const QString path = m_home->configHome() + u"/signallingskeletonrc"_s;
    QVERIFY(writeFile(path, "[G]\nk=2\n"));
    Notified target;
    OrvoCoreConfigSkeleton skeleton(u"signallingskeletonrc"_s);
    int value = 0;
    auto *inner = new OrvoCoreConfigSkeleton::ItemInt(u"G"_s, u"k"_s, value, 1);
    skeleton.addItem(new OrvoConfigCompilerSignallingItem(inner, &target, notifyFunction(), 3), u"K"_s);
    QCOMPARE(value, 2);
    QVERIFY(!skeleton.isImmutable(u"K"_s));
    // Adding the item already loaded 2 from the file. The list is emptied so that the next check
    // sees only what useDefaults causes.
    target.ids.clear();

    // Swaps the file's 2 with the default 1, announced once; passing false below swaps them back.
    skeleton.useDefaults(true);
    QCOMPARE(value, 1);
    QCOMPARE(target.ids, QList<unsigned long long>{3});
    skeleton.useDefaults(false);
    QCOMPARE(value, 2);

    // No setter is involved, so save has to notice the change by comparing the variable with the
    // loaded 2.
    value = 8;
    QVERIFY(skeleton.save());
    QVERIFY(readFile(path).contains("k=8"));
}

void OrvoPropertySkeletonItemTest::signallingWithoutWrappedItem()
{
    // A null item is refused with a warning; the wrapper then holds nothing and says so.
    Notified target;
    // Must come before the construction that prints the warning. The test also fails if the
    // announced message never appears.
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigCompilerSignallingItem created without an item to wrap");
    auto *item = new OrvoConfigCompilerSignallingItem(nullptr, &target, notifyFunction(), 9);
    QVERIFY(item->key().isEmpty());

    const QString path = m_home->configHome() + u"/signallingnullrc"_s;
    QVERIFY(writeFile(path, "[G]\nk=2\n"));
    OrvoCoreConfigSkeleton skeleton(u"signallingnullrc"_s);
    skeleton.addItem(item, u"Nothing"_s);
    skeleton.read();
    // There is nowhere to store the 5, so this has no effect: no id is recorded and the property
    // stays invalid.
    item->setProperty(5);
    skeleton.setDefaults();
    skeleton.useDefaults(true);
    skeleton.useDefaults(false);
    QVERIFY(skeleton.save());
    QVERIFY(target.ids.isEmpty());
    QVERIFY(skeleton.isDefaults());
    QVERIFY(!skeleton.isSaveNeeded());
    // With nothing wrapped the item counts as immutable, unlike a loaded item in an unlocked file.
    QVERIFY(skeleton.isImmutable(u"Nothing"_s));
    QVERIFY(!item->property().isValid());
    QVERIFY(!item->isEqual(5));
    QVERIFY(!item->getDefault().isValid());
    QVERIFY(!item->minValue().isValid());
    item->setWriteFlags(OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    item->setGroup(skeleton.config()->group(u"G"_s));
    // Even without a wrapped item the caller gets a usable group back.
    QVERIFY(item->configGroup(skeleton.config()).isValid());
    // Compares the exact bytes, so the save above must not have added, removed or reformatted
    // anything.
    QCOMPARE(readFile(path), QByteArray("[G]\nk=2\n"));
}

// Runs the tests with a core application and no GUI. The moc include below is needed because
// classes with Q_OBJECT are defined in this source file itself.
QTEST_GUILESS_MAIN(OrvoPropertySkeletonItemTest)

#include "orvopropertyskeletonitemtest.moc"
