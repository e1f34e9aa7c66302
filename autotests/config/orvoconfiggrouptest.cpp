#include "grouptesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QtTest/QTest>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (GCC installs no header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace GroupTest;

Q_DECLARE_METATYPE(OrvoConfigBase::WriteConfigFlags)

/*
 * The group handle: construction, names and nesting, parents, locks, read-only
 * groups, and copying and moving groups and values.
 */
class OrvoConfigGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void invalidHandle();
    void rootGroup();
    void nestedGroupNames();
    void parentGroups();
    void groupAndKeyLists();
    void existsAndDeleteGroup();
    void lockedGroups();
    void lockedFile();
    void readOnlyGroupsDoNotSave();
    void markAsCleanCoversWholeConfig();
    void inaccessibleLocationWarning();
    void sharedConfigStaysAlive();
    void copyToGroup();
    void copyToOtherConfig();
    void reparent_data();
    void reparent();
    void reparentToOtherConfig();
    void moveValues();
    void moveValuesIntoLockedTarget();
    void moveValuesMarksTargetDirty();
    void moveAllValues();
    void deeplyNestedGroups();

private:
    QString configPath(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
const QString sep = QString(QChar(0x1D));

// Bytes of heap in use by the process right now.
size_t heapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

OrvoConfigGroup groupAt(OrvoConfig &config, const QStringList &path)
{
    OrvoConfigGroup group = config.group(path.first());
    for (qsizetype i = 1; i < path.size(); ++i) {
        group = group.group(path.at(i));
    }
    return group;
}
}

void OrvoConfigGroupTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoConfigGroupTest::invalidHandle()
{
    OrvoConfigGroup invalid;
    QVERIFY(!invalid.isValid());
    QCOMPARE(invalid.config(), nullptr);

    // Misuse is reported and answered with the caller's default, never a crash.
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::readEntry called on an invalid group");
    QCOMPARE(invalid.readEntry("key", QStringLiteral("fallback")), QStringLiteral("fallback"));
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::writeEntry called on an invalid group");
    invalid.writeEntry("key", QByteArrayLiteral("value"));

    // A group made inside an invalid group is invalid too.
    const OrvoConfigGroup child(&invalid, QStringLiteral("child"));
    QVERIFY(!child.isValid());

    OrvoConfig config(QStringLiteral("invalidrc"), OrvoConfig::SingleFile);
    invalid = config.group(QStringLiteral("G"));
    QVERIFY(invalid.isValid());
}

void OrvoConfigGroupTest::rootGroup()
{
    OrvoConfig config(QStringLiteral("rootgrouprc"), OrvoConfig::SingleFile);
    OrvoConfigGroup root(&config, QString());
    QVERIFY(root.isValid());
    QCOMPARE(root.name(), QStringLiteral("<default>"));
    root.writeEntry("topKey", QStringLiteral("top"));

    // A group made on the root group is an ordinary top-level group.
    OrvoConfigGroup top = root.group(QStringLiteral("Top"));
    QCOMPARE(top.name(), QStringLiteral("Top"));
    top.writeEntry("key", QStringLiteral("value"));

    // No name below the root group is the root group again, as on the config object.
    OrvoConfigGroup rootAgain = root.group(QString());
    QCOMPARE(rootAgain.name(), QStringLiteral("<default>"));
    rootAgain.writeEntry("againKey", QStringLiteral("again"));
    QCOMPARE(root.readEntry("againKey", QString()), QStringLiteral("again"));
    QVERIFY(root.hasGroup(QString()));

    QCOMPARE(storedEntry(config, QStringLiteral("<default>"), "topKey").value(), QByteArrayLiteral("top"));
    QCOMPARE(storedEntry(config, QStringLiteral("Top"), "key").value(), QByteArrayLiteral("value"));
    QCOMPARE(config.group(QStringLiteral("Top")).readEntry("key", QString()), QStringLiteral("value"));
    // Its subgroups are the top-level groups, the same ones hasGroup() and group() find.
    top.group(QStringLiteral("Nested")).writeEntry("key", QStringLiteral("nested"));
    QCOMPARE(root.groupList(), QStringList{QStringLiteral("Top")});
    QVERIFY(root.hasGroup(QStringLiteral("Top")));
    QCOMPARE(top.parent().groupList(), QStringList{QStringLiteral("Top")});

    QVERIFY(config.sync());
    // Entries of the root group stand before any header.
    QCOMPARE(readFile(configPath(QStringLiteral("rootgrouprc"))), QByteArrayLiteral("againKey=again\ntopKey=top\n\n[Top]\nkey=value\n\n[Top][Nested]\nkey=nested\n"));
}

void OrvoConfigGroupTest::nestedGroupNames()
{
    OrvoConfig config(QStringLiteral("nestedrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup a = config.group(QStringLiteral("A"));
    OrvoConfigGroup b = a.group(QStringLiteral("B"));
    OrvoConfigGroup c(&b, QStringLiteral("C"));
    QCOMPARE(b.name(), QStringLiteral("B"));
    QCOMPARE(c.name(), QStringLiteral("C"));

    b.writeEntry("key", QStringLiteral("in B"));
    c.writeEntry("key", QStringLiteral("in C"));

    QCOMPARE(storedEntry(config, QStringLiteral("A") + sep + QStringLiteral("B"), "key").value(), QByteArrayLiteral("in B"));
    QCOMPARE(storedEntry(config, QStringLiteral("A") + sep + QStringLiteral("B") + sep + QStringLiteral("C"), "key").value(), QByteArrayLiteral("in C"));
    QVERIFY(!a.hasKey("key"));
    QVERIFY(a.hasGroup(QStringLiteral("B")));
    QVERIFY(b.hasGroup(QStringLiteral("C")));
    QVERIFY(!a.hasGroup(QStringLiteral("C")));

    QVERIFY(config.sync());
    QCOMPARE(readFile(configPath(QStringLiteral("nestedrc"))), QByteArrayLiteral("[A][B]\nkey=in B\n\n[A][B][C]\nkey=in C\n"));

    // A fresh config finds the same groups from the file.
    OrvoConfig fresh(QStringLiteral("nestedrc"), OrvoConfig::SingleFile);
    QCOMPARE(fresh.group(QStringLiteral("A")).group(QStringLiteral("B")).group(QStringLiteral("C")).readEntry("key", QString()), QStringLiteral("in C"));
}

void OrvoConfigGroupTest::parentGroups()
{
    OrvoConfig config(QStringLiteral("parentrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup a = config.group(QStringLiteral("A"));
    OrvoConfigGroup b = a.group(QStringLiteral("B"));
    b.writeEntry("key", QStringLiteral("value"));

    const OrvoConfigGroup parentOfB = b.parent();
    QCOMPARE(parentOfB.name(), QStringLiteral("A"));
    QVERIFY(parentOfB.hasGroup(QStringLiteral("B")));

    const OrvoConfigGroup parentOfA = a.parent();
    QCOMPARE(parentOfA.name(), QStringLiteral("<default>"));
    QVERIFY(parentOfA.hasGroup(QStringLiteral("A")));
    QCOMPARE(parentOfA.parent().name(), QStringLiteral("<default>"));

    // A group made on the root group has no parent of its own either.
    const OrvoConfigGroup viaRoot = parentOfA.group(QStringLiteral("A"));
    QCOMPARE(viaRoot.parent().name(), QStringLiteral("<default>"));
    QCOMPARE(viaRoot.group(QStringLiteral("B")).readEntry("key", QString()), QStringLiteral("value"));
}

void OrvoConfigGroupTest::groupAndKeyLists()
{
    const QString path = configPath(QStringLiteral("listsrc"));
    QVERIFY(writeFile(path,
                      "[G]\nzeta=1\nalpha=2\nhome[$e]=$HOME/dir\n\n"
                      "[G][Child]\nk=v\n\n"
                      "[G][Child][Grandchild]\nk=v\n\n"
                      "[G][Empty]\ngone[$d]\n\n"
                      "[GG]\nk=v\n"));
    OrvoConfig config(QStringLiteral("listsrc"), OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(QStringLiteral("G"));

    QStringList children = group.groupList();
    children.sort();
    // Only direct children that hold entries; "GG" merely starts with the same letter.
    QCOMPARE(children, QStringList{QStringLiteral("Child")});
    QCOMPARE(group.group(QStringLiteral("Child")).groupList(), QStringList{QStringLiteral("Grandchild")});

    QCOMPARE(group.keyList(), (QStringList{QStringLiteral("alpha"), QStringLiteral("home"), QStringLiteral("zeta")}));

    const QMap<QString, QString> entries = group.entryMap();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.value(QStringLiteral("home")), m_home->root() + QStringLiteral("/home/dir"));
    QCOMPARE(entries.value(QStringLiteral("alpha")), QStringLiteral("2"));
}

void OrvoConfigGroupTest::existsAndDeleteGroup()
{
    const QString path = configPath(QStringLiteral("deletegrouprc"));
    QVERIFY(writeFile(path, "[Keep]\nk=1\n\n[Parent]\np=1\n\n[Parent][Child]\nc=1\n\n[Parent][Other]\no=1\n"));
    OrvoConfig config(QStringLiteral("deletegrouprc"), OrvoConfig::SingleFile);

    OrvoConfigGroup parent = config.group(QStringLiteral("Parent"));
    QVERIFY(parent.exists());
    QVERIFY(!config.group(QStringLiteral("Nothing")).exists());

    // The base-class form deletes one subgroup by name.
    parent.deleteGroup(QStringLiteral("Other"));
    QVERIFY(!parent.hasGroup(QStringLiteral("Other")));
    QVERIFY(parent.hasGroup(QStringLiteral("Child")));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Keep]\nk=1\n\n[Parent]\np=1\n\n[Parent][Child]\nc=1\n"));

    // Deleting a group takes its subgroups with it.
    parent.deleteGroup();
    QVERIFY(!parent.exists());
    QVERIFY(!config.hasGroup(QStringLiteral("Parent")));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Keep]\nk=1\n"));
}

void OrvoConfigGroupTest::lockedGroups()
{
    const QString path = configPath(QStringLiteral("lockedgrouprc"));
    const QByteArray content = "[Locked][$i]\nkey=locked value\n\n[Locked][Open]\nkey=open value\n\n[Free]\nkey=free\n";
    QVERIFY(writeFile(path, content));
    OrvoConfig config(QStringLiteral("lockedgrouprc"), OrvoConfig::SingleFile);

    OrvoConfigGroup locked = config.group(QStringLiteral("Locked"));
    QVERIFY(locked.isImmutable());
    QVERIFY(locked.isEntryImmutable("key"));
    QVERIFY(locked.isEntryImmutable(QStringLiteral("anything")));
    // A subgroup that does not exist yet is locked with its parent ...
    QVERIFY(locked.group(QStringLiteral("NotThere")).isImmutable());
    QVERIFY(locked.isGroupImmutable(QStringLiteral("NotThere")));
    // ... one that exists answers for itself.
    QVERIFY(!locked.group(QStringLiteral("Open")).isImmutable());

    OrvoConfigGroup free = config.group(QStringLiteral("Free"));
    QVERIFY(!free.isImmutable());
    QVERIFY(!free.isEntryImmutable("key"));
    QVERIFY(!free.group(QStringLiteral("NotThere")).isImmutable());

    // The locked group takes no changes and no new keys.
    locked.writeEntry("key", QStringLiteral("changed"));
    locked.writeEntry("newKey", QStringLiteral("new"));
    locked.deleteEntry("key");
    QCOMPARE(locked.readEntry("key", QString()), QStringLiteral("locked value"));
    QVERIFY(!locked.hasKey("newKey"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), content);
}

void OrvoConfigGroupTest::lockedFile()
{
    QVERIFY(writeFile(m_home->systemConfigDir() + QStringLiteral("/lockedfilerc"), "[$i]\n[G]\nkey=system\n"));
    QVERIFY(writeFile(configPath(QStringLiteral("lockedfilerc")), "[G]\nkey=user\n"));
    auto shared = OrvoSharedConfig::openConfig(QStringLiteral("lockedfilerc"));
    QVERIFY(shared->isImmutable());

    OrvoConfigGroup group = shared->group(QStringLiteral("G"));
    QVERIFY(group.isImmutable());
    QCOMPARE(group.readEntry("key", QString()), QStringLiteral("system"));
    // The root group of a locked file is locked, whichever way it is reached.
    QVERIFY(OrvoConfigGroup(shared, QString()).isImmutable());
    QVERIFY(group.parent().isImmutable());
    QVERIFY(group.isEntryImmutable("key"));
    QVERIFY(!group.sync());
}

void OrvoConfigGroupTest::readOnlyGroupsDoNotSave()
{
    const QString path = configPath(QStringLiteral("readonlyrc"));
    OrvoConfig config(QStringLiteral("readonlyrc"), OrvoConfig::SingleFile);
    const OrvoConfig &constConfig = config;

    OrvoConfigGroup viaConstConfig = constConfig.group(QStringLiteral("G"));
    OrvoConfigGroup viaConstPointer(static_cast<const OrvoConfigBase *>(&config), QStringLiteral("G"));
    const OrvoConfigGroup writable = config.group(QStringLiteral("G"));
    OrvoConfigGroup viaConstGroup = writable.group(QStringLiteral("Sub"));
    OrvoConfigGroup childOfReadOnly = viaConstConfig.group(QStringLiteral("Sub"));

    // Writes through a read-only group still reach the config ...
    viaConstConfig.writeEntry("key", QStringLiteral("value"));
    QVERIFY(config.isDirty());
    // ... but none of these groups saves.
    QVERIFY(!viaConstConfig.sync());
    QVERIFY(!viaConstPointer.sync());
    QVERIFY(!viaConstGroup.sync());
    QVERIFY(!childOfReadOnly.sync());
    QVERIFY(!QFile::exists(path));
    QVERIFY(config.isDirty());

    OrvoConfigGroup normal = config.group(QStringLiteral("G"));
    QVERIFY(normal.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[G]\nkey=value\n"));
    QVERIFY(normal.group(QStringLiteral("Sub")).sync());
}

void OrvoConfigGroupTest::markAsCleanCoversWholeConfig()
{
    const QString path = configPath(QStringLiteral("markcleanrc"));
    OrvoConfig config(QStringLiteral("markcleanrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup one = config.group(QStringLiteral("One"));
    OrvoConfigGroup two = config.group(QStringLiteral("Two"));
    one.writeEntry("key", QStringLiteral("1"));
    two.writeEntry("key", QStringLiteral("2"));

    two.markAsClean();
    QVERIFY(!config.isDirty());
    QVERIFY(config.sync());
    QVERIFY(!QFile::exists(path));
    // The values stay in memory.
    QCOMPARE(one.readEntry("key", QString()), QStringLiteral("1"));
}

void OrvoConfigGroupTest::inaccessibleLocationWarning()
{
    // A directory where the file should be cannot be read, also by root.
    QVERIFY(QDir().mkpath(configPath(QStringLiteral("inaccessiblerc"))));
    OrvoConfig config(QStringLiteral("inaccessiblerc"), OrvoConfig::SingleFile);
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);

    QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"inaccessiblerc\" \"G\"");
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    QVERIFY(group.isValid());
    QCOMPARE(group.accessMode(), OrvoConfigBase::AccessNone);

    // The root group made by parent() is made on the config object too ...
    QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"inaccessiblerc\" \"\"");
    QCOMPARE(group.parent().name(), QStringLiteral("<default>"));

    // ... groups made under a group do not repeat the warning.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("inaccessible")));
    OrvoConfigGroup sub = group.group(QStringLiteral("Sub"));
    QVERIFY(sub.isValid());
}

void OrvoConfigGroupTest::sharedConfigStaysAlive()
{
    const QString path = configPath(QStringLiteral("sharedaliverc"));
    OrvoConfigGroup sub;
    {
        OrvoConfigGroup group;
        {
            OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(QStringLiteral("sharedaliverc"), OrvoConfig::SingleFile);
            group = config->group(QStringLiteral("G"));
        }
        // The caller's pointer is gone; the group still reaches the config.
        QCOMPARE(group.config()->name(), QStringLiteral("sharedaliverc"));
        group.writeEntry("key", QStringLiteral("value"));
        sub = group.group(QStringLiteral("Sub"));
    }
    sub.writeEntry("subKey", QStringLiteral("sub"));
    QCOMPARE(sub.parent().readEntry("key", QString()), QStringLiteral("value"));
    QVERIFY(!QFile::exists(path));

    // The last handle takes the config with it, which saves on destruction.
    sub = OrvoConfigGroup();
    QCOMPARE(readFile(path), QByteArrayLiteral("[G]\nkey=value\n\n[G][Sub]\nsubKey=sub\n"));
}

void OrvoConfigGroupTest::copyToGroup()
{
    const QString path = configPath(QStringLiteral("copygrouprc"));
    QVERIFY(writeFile(path, "[Src]\nk=v\npath[$e]=$HOME/x\n\n[Src][Sub]\ns=1\n"));
    OrvoConfig config(QStringLiteral("copygrouprc"), OrvoConfig::SingleFile);
    const OrvoConfigGroup source = config.group(QStringLiteral("Src"));
    OrvoConfigGroup target = config.group(QStringLiteral("Dst")).group(QStringLiteral("Inner"));

    source.copyTo(nullptr);
    QVERIFY(!config.isDirty());

    source.copyTo(&target);
    QCOMPARE(target.readEntry("k", QString()), QStringLiteral("v"));
    QCOMPARE(target.group(QStringLiteral("Sub")).readEntry("s", QString()), QStringLiteral("1"));
    QCOMPARE(source.readEntry("k", QString()), QStringLiteral("v"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path),
             QByteArrayLiteral("[Dst][Inner]\nk=v\npath[$e]=$HOME/x\n\n[Dst][Inner][Sub]\ns=1\n\n[Src]\nk=v\npath[$e]=$HOME/x\n\n[Src][Sub]\ns=1\n"));

    // Copying a group onto itself changes nothing.
    source.copyTo(const_cast<OrvoConfigGroup *>(&source));
    QCOMPARE(source.keyList(), (QStringList{QStringLiteral("k"), QStringLiteral("path")}));
}

void OrvoConfigGroupTest::copyToOtherConfig()
{
    QVERIFY(writeFile(configPath(QStringLiteral("copysourcerc")), "[A][B]\nk=v\n\n[A][B][C]\nc=1\n\n[A]\na=not copied\n"));
    OrvoConfig source(QStringLiteral("copysourcerc"), OrvoConfig::SingleFile);
    const OrvoConfigGroup nested = source.group(QStringLiteral("A")).group(QStringLiteral("B"));

    // Without WriteToFile the copy lives in memory only.
    OrvoConfig memoryOnly(QStringLiteral("copymemoryrc"), OrvoConfig::SingleFile);
    nested.copyTo(&memoryOnly, OrvoConfigBase::WriteConfigFlags());
    QCOMPARE(memoryOnly.group(QStringLiteral("A")).group(QStringLiteral("B")).readEntry("k", QString()), QStringLiteral("v"));
    QVERIFY(!memoryOnly.isDirty());

    OrvoConfig target(QStringLiteral("copytargetrc"), OrvoConfig::SingleFile);
    nested.copyTo(&target);
    QVERIFY(target.isDirty());
    QVERIFY(!target.group(QStringLiteral("A")).hasKey("a"));
    QVERIFY(target.sync());
    QCOMPARE(readFile(configPath(QStringLiteral("copytargetrc"))), QByteArrayLiteral("[A][B]\nk=v\n\n[A][B][C]\nc=1\n"));
}

void OrvoConfigGroupTest::reparent_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("group");
    QTest::addColumn<QStringList>("newParent"); // empty: the config object itself
    QTest::addColumn<OrvoConfigBase::WriteConfigFlags>("flags");
    QTest::addColumn<QByteArray>("after");

    const OrvoConfigBase::WriteConfigFlags normal = OrvoConfigBase::Normal;
    const QByteArray threeGroups = "[Old]\na=1\n\n[Old][Sub]\ns=2\n\n[Target]\nt=3\n";
    const QByteArray moved = "[Target]\nt=3\n\n[Target][Old]\na=1\n\n[Target][Old][Sub]\ns=2\n";

    QTest::newRow("into another group") << threeGroups << QStringList{QStringLiteral("Old")} << QStringList{QStringLiteral("Target")} << normal
                                        << moved;
    // Both halves of the move reach the file, also when the caller left out WriteToFile.
    QTest::newRow("without WriteToFile") << threeGroups << QStringList{QStringLiteral("Old")} << QStringList{QStringLiteral("Target")}
                                         << OrvoConfigBase::WriteConfigFlags() << moved;
    QTest::newRow("out to the top level") << QByteArray("[Target][Old]\na=1\n\n[Target][Old][Sub]\ns=2\n\n[Target]\nt=3\n")
                                          << QStringList{QStringLiteral("Target"), QStringLiteral("Old")} << QStringList() << normal
                                          << QByteArray("[Old]\na=1\n\n[Old][Sub]\ns=2\n\n[Target]\nt=3\n");
    // Reparenting onto the place the group already has keeps its entries.
    QTest::newRow("onto its own place") << threeGroups << QStringList{QStringLiteral("Old")} << QStringList() << normal << threeGroups;
    QTest::newRow("nested, onto its own place") << QByteArray("[A]\nx=1\n\n[A][B]\nb=2\n") << QStringList{QStringLiteral("A"), QStringLiteral("B")}
                                                << QStringList{QStringLiteral("A")} << normal << QByteArray("[A]\nx=1\n\n[A][B]\nb=2\n");
    // The new place lies inside the old group: deleting the old group must not take the copy.
    QTest::newRow("into itself") << QByteArray("[A]\na=1\n\n[A][X]\nx=2\n") << QStringList{QStringLiteral("A")} << QStringList{QStringLiteral("A")}
                                 << normal << QByteArray("[A][A]\na=1\n\n[A][A][X]\nx=2\n");
    // The old group lies inside the new place: its subgroup B lands where the old group was.
    QTest::newRow("out of itself") << QByteArray("[B]\ntop=0\n\n[B][B]\nb=1\n\n[B][B][B]\ndeep=2\n") << QStringList{QStringLiteral("B"), QStringLiteral("B")}
                                   << QStringList() << normal << QByteArray("[B]\nb=1\ntop=0\n\n[B][B]\ndeep=2\n");
}

void OrvoConfigGroupTest::reparent()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, group);
    QFETCH(QStringList, newParent);
    QFETCH(OrvoConfigBase::WriteConfigFlags, flags);
    QFETCH(QByteArray, after);

    const QString name = QStringLiteral("reparent_%1rc").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    const QString path = configPath(name);
    QVERIFY(writeFile(path, before));
    OrvoConfig config(name, OrvoConfig::SingleFile);

    OrvoConfigGroup moving = groupAt(config, group);
    const OrvoConfigGroup oldHandle = moving;
    const QStringList keys = moving.keyList();
    QVERIFY(!keys.isEmpty());
    const QString firstValue = moving.readEntry(keys.first(), QString());

    if (newParent.isEmpty()) {
        moving.reparent(&config, flags);
    } else {
        OrvoConfigGroup parent = groupAt(config, newParent);
        moving.reparent(&parent, flags);
    }
    // The handle names the new place and has the entries there.
    QCOMPARE(moving.name(), group.last());
    QCOMPARE(moving.readEntry(keys.first(), QString()), firstValue);
    QVERIFY(oldHandle.isValid());

    QVERIFY(config.sync());
    QCOMPARE(readFile(path), after);
}

void OrvoConfigGroupTest::reparentToOtherConfig()
{
    QVERIFY(writeFile(configPath(QStringLiteral("reparentfromrc")), "[Keep]\nk=1\n\n[Move]\nm=2\n\n[Move][Sub]\ns=3\n"));
    OrvoConfig from(QStringLiteral("reparentfromrc"), OrvoConfig::SingleFile);
    OrvoConfig to(QStringLiteral("reparenttorc"), OrvoConfig::SingleFile);

    OrvoConfigGroup moving = from.group(QStringLiteral("Move"));
    const OrvoConfigGroup oldHandle = moving;
    moving.reparent(&to);
    QCOMPARE(moving.config(), &to);
    QCOMPARE(moving.readEntry("m", QString()), QStringLiteral("2"));
    // Other handles keep naming the old group, which is now empty.
    QCOMPARE(oldHandle.config(), &from);
    QVERIFY(!oldHandle.exists());

    QVERIFY(from.sync());
    QVERIFY(to.sync());
    QCOMPARE(readFile(configPath(QStringLiteral("reparentfromrc"))), QByteArrayLiteral("[Keep]\nk=1\n"));
    QCOMPARE(readFile(configPath(QStringLiteral("reparenttorc"))), QByteArrayLiteral("[Move]\nm=2\n\n[Move][Sub]\ns=3\n"));
}

void OrvoConfigGroupTest::moveValues()
{
    const QString path = configPath(QStringLiteral("movevaluesrc"));
    QVERIFY(writeFile(path, "[Src]\na=1\nkeep=k\np[$e]=$HOME/x\n"));
    OrvoConfig config(QStringLiteral("movevaluesrc"));
    OrvoConfigGroup source = config.group(QStringLiteral("Src"));
    OrvoConfigGroup target = config.group(QStringLiteral("Dst"));
    source.writeEntry("g", QStringLiteral("global"), OrvoConfigBase::Normal | OrvoConfigBase::WriteGlobal);

    source.moveValuesTo({"a", "p", "g", "missing"}, target);

    QCOMPARE(target.readEntry("a", QString()), QStringLiteral("1"));
    // The expand mark travels with the value.
    QVERIFY(storedEntry(config, QStringLiteral("Dst"), "p").expand);
    QVERIFY(storedEntry(config, QStringLiteral("Dst"), "p").dirty);
    QCOMPARE(target.readEntry("p", QString()), m_home->root() + QStringLiteral("/home/x"));
    // Global entries and keys without a value stay where they are.
    QVERIFY(!target.hasKey("g"));
    QVERIFY(!target.hasKey("missing"));
    QCOMPARE(source.readEntry("g", QString()), QStringLiteral("global"));
    QVERIFY(!source.hasKey("a"));
    QVERIFY(!source.hasKey("p"));
    QCOMPARE(source.readEntry("keep", QString()), QStringLiteral("k"));

    // Moving onto itself keeps the entry.
    source.moveValuesTo({"keep"}, source);
    QCOMPARE(source.readEntry("keep", QString()), QStringLiteral("k"));

    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Dst]\na=1\np[$e]=$HOME/x\n\n[Src]\nkeep=k\n"));
    QCOMPARE(readFile(configPath(QStringLiteral("orvoglobals"))), QByteArrayLiteral("[Src]\ng=global\n"));
}

void OrvoConfigGroupTest::moveValuesIntoLockedTarget()
{
    const QString path = configPath(QStringLiteral("movelockedrc"));
    const QByteArray content = "[Dst][$i]\nold=1\n\n[KeyLocked]\na[$i]=locked\n\n[Src]\na=1\nb=2\n";
    QVERIFY(writeFile(path, content));
    OrvoConfig config(QStringLiteral("movelockedrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup source = config.group(QStringLiteral("Src"));
    OrvoConfigGroup lockedGroup = config.group(QStringLiteral("Dst"));
    OrvoConfigGroup lockedKey = config.group(QStringLiteral("KeyLocked"));

    // A target that refuses the value must not make it disappear from the source.
    source.moveValuesTo({"a"}, lockedGroup);
    QCOMPARE(source.readEntry("a", QString()), QStringLiteral("1"));
    QVERIFY(!lockedGroup.hasKey("a"));

    source.moveValuesTo({"a", "b"}, lockedKey);
    QCOMPARE(source.readEntry("a", QString()), QStringLiteral("1"));
    QCOMPARE(lockedKey.readEntry("a", QString()), QStringLiteral("locked"));
    QCOMPARE(lockedKey.readEntry("b", QString()), QStringLiteral("2"));
    QVERIFY(!source.hasKey("b"));

    QVERIFY(config.sync());
    const QByteArray saved = readFile(path);
    QVERIFY2(saved.startsWith("[Dst][$i]\n") && saved.endsWith("\n\n[KeyLocked]\na[$i]=locked\nb=2\n\n[Src]\na=1\n"), saved.constData());
}

void OrvoConfigGroupTest::moveValuesMarksTargetDirty()
{
    QVERIFY(writeFile(configPath(QStringLiteral("movedirtyfromrc")), "[Src]\na=1\n"));
    OrvoConfig from(QStringLiteral("movedirtyfromrc"), OrvoConfig::SingleFile);
    OrvoConfig to(QStringLiteral("movedirtytorc"), OrvoConfig::SingleFile);
    OrvoConfigGroup source = from.group(QStringLiteral("Src"));
    OrvoConfigGroup target = to.group(QStringLiteral("Dst"));

    // The target is written whatever the flags; they apply to the deletion in the source.
    source.moveValuesTo({"a"}, target, OrvoConfigBase::WriteConfigFlags());
    QVERIFY(to.isDirty());
    QVERIFY(!from.isDirty());
    QVERIFY(!source.hasKey("a"));
    QVERIFY(to.sync());
    QCOMPARE(readFile(configPath(QStringLiteral("movedirtytorc"))), QByteArrayLiteral("[Dst]\na=1\n"));
}

void OrvoConfigGroupTest::moveAllValues()
{
    const QString path = configPath(QStringLiteral("moveallrc"));
    QVERIFY(writeFile(path, "[Src]\nfirst=1\nschl\xc3\xbc\x73sel=2\n\n[Src][Sub]\nstays=3\n"));
    OrvoConfig config(QStringLiteral("moveallrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup source = config.group(QStringLiteral("Src"));
    OrvoConfigGroup target = config.group(QStringLiteral("Dst"));

    source.moveValuesTo(target);
    QCOMPARE(target.keyList(), (QStringList{QStringLiteral("first"), QStringLiteral("schl\u00fcssel")}));
    QVERIFY(source.keyList().isEmpty());
    // Subgroups are not part of the move.
    QCOMPARE(source.group(QStringLiteral("Sub")).readEntry("stays", QString()), QStringLiteral("3"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Dst]\nfirst=1\nschl\xc3\xbc\x73sel=2\n\n[Src][Sub]\nstays=3\n"));
}

QTEST_GUILESS_MAIN(OrvoConfigGroupTest)

#include "orvoconfiggrouptest.moc"

void OrvoConfigGroupTest::deeplyNestedGroups()
{
    // One header of many nested levels, as a hostile or broken file may hold it.
    constexpr int depth = 20000;
    const QString path = configPath(QStringLiteral("deeprc"));
    QVERIFY(writeFile(path, QByteArray("[a]").repeated(depth) + "\nkey=value\n"));
    OrvoConfig config(path, OrvoConfig::SingleFile);

    // Walking down costs memory linear in the depth: a handle does not keep the full
    // name of every level above it (that was some 800 MB here).
    const size_t before = heapInUse();
    OrvoConfigGroup group = config.group(QStringLiteral("a"));
    for (int level = 1; level < depth; ++level) {
        group = group.group(QStringLiteral("a"));
    }
    const size_t grown = heapInUse() - before;
    QVERIFY2(grown < size_t(16) * 1024 * 1024, qPrintable(QStringLiteral("%1 bytes for %2 levels").arg(grown).arg(depth)));
    QCOMPARE(group.readEntry("key", QString()), QStringLiteral("value"));
    QVERIFY(group.exists());
    QCOMPARE(group.keyList(), QStringList{QStringLiteral("key")});

    // The way back up names every level again, down to the top-level group.
    OrvoConfigGroup up = group.parent();
    for (int level = 2; level < depth; ++level) {
        up = up.parent();
    }
    QCOMPARE(up.name(), QStringLiteral("a"));
    QCOMPARE(up.groupList(), QStringList{QStringLiteral("a")});
    QCOMPARE(up.parent().name(), QStringLiteral("<default>"));
    QCOMPARE(up.group(QStringLiteral("a")).groupList(), QStringList{QStringLiteral("a")});

    // Deleting the outermost group reaches the entry at the bottom.
    config.deleteGroup(QStringLiteral("a"));
    QVERIFY(!group.exists());
    QCOMPARE(group.readEntry("key", QStringLiteral("gone")), QStringLiteral("gone"));
}
