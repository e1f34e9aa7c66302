// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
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

using namespace Qt::StringLiterals;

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
    QCOMPARE(invalid.readEntry("key", u"fallback"_s), u"fallback"_s);
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::writeEntry called on an invalid group");
    invalid.writeEntry("key", QByteArrayLiteral("value"));

    // A group made inside an invalid group is invalid too.
    const OrvoConfigGroup child(&invalid, u"child"_s);
    QVERIFY(!child.isValid());

    OrvoConfig config(u"invalidrc"_s, OrvoConfig::SingleFile);
    invalid = config.group(u"G"_s);
    QVERIFY(invalid.isValid());
}

void OrvoConfigGroupTest::rootGroup()
{
    OrvoConfig config(u"rootgrouprc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup root(&config, QString());
    QVERIFY(root.isValid());
    QCOMPARE(root.name(), u"<default>"_s);
    root.writeEntry("topKey", u"top"_s);

    // A group made on the root group is an ordinary top-level group.
    OrvoConfigGroup top = root.group(u"Top"_s);
    QCOMPARE(top.name(), u"Top"_s);
    top.writeEntry("key", u"value"_s);

    // No name below the root group is the root group again, as on the config object.
    OrvoConfigGroup rootAgain = root.group(QString());
    QCOMPARE(rootAgain.name(), u"<default>"_s);
    rootAgain.writeEntry("againKey", u"again"_s);
    QCOMPARE(root.readEntry("againKey", QString()), u"again"_s);
    QVERIFY(root.hasGroup(QString()));

    QCOMPARE(storedEntry(config, u"<default>"_s, "topKey").value(), QByteArrayLiteral("top"));
    QCOMPARE(storedEntry(config, u"Top"_s, "key").value(), QByteArrayLiteral("value"));
    QCOMPARE(config.group(u"Top"_s).readEntry("key", QString()), u"value"_s);
    // Its subgroups are the top-level groups, the same ones hasGroup() and group() find.
    top.group(u"Nested"_s).writeEntry("key", u"nested"_s);
    QCOMPARE(root.groupList(), QStringList{u"Top"_s});
    QVERIFY(root.hasGroup(u"Top"_s));
    QCOMPARE(top.parent().groupList(), QStringList{u"Top"_s});

    QVERIFY(config.sync());
    // Entries of the root group stand before any header.
    QCOMPARE(readFile(configPath(u"rootgrouprc"_s)),
             QByteArrayLiteral("againKey=again\ntopKey=top\n\n[Top]\nkey=value\n\n[Top][Nested]\nkey=nested\n"));
}

void OrvoConfigGroupTest::nestedGroupNames()
{
    OrvoConfig config(u"nestedrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup a = config.group(u"A"_s);
    OrvoConfigGroup b = a.group(u"B"_s);
    OrvoConfigGroup c(&b, u"C"_s);
    QCOMPARE(b.name(), u"B"_s);
    QCOMPARE(c.name(), u"C"_s);

    b.writeEntry("key", u"in B"_s);
    c.writeEntry("key", u"in C"_s);

    QCOMPARE(storedEntry(config, u"A"_s + sep + u"B"_s, "key").value(), QByteArrayLiteral("in B"));
    QCOMPARE(storedEntry(config, u"A"_s + sep + u"B"_s + sep + u"C"_s, "key").value(), QByteArrayLiteral("in C"));
    QVERIFY(!a.hasKey("key"));
    QVERIFY(a.hasGroup(u"B"_s));
    QVERIFY(b.hasGroup(u"C"_s));
    QVERIFY(!a.hasGroup(u"C"_s));

    QVERIFY(config.sync());
    QCOMPARE(readFile(configPath(u"nestedrc"_s)), QByteArrayLiteral("[A][B]\nkey=in B\n\n[A][B][C]\nkey=in C\n"));

    // A fresh config finds the same groups from the file.
    OrvoConfig fresh(u"nestedrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(fresh.group(u"A"_s).group(u"B"_s).group(u"C"_s).readEntry("key", QString()), u"in C"_s);
}

void OrvoConfigGroupTest::parentGroups()
{
    OrvoConfig config(u"parentrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup a = config.group(u"A"_s);
    OrvoConfigGroup b = a.group(u"B"_s);
    b.writeEntry("key", u"value"_s);

    const OrvoConfigGroup parentOfB = b.parent();
    QCOMPARE(parentOfB.name(), u"A"_s);
    QVERIFY(parentOfB.hasGroup(u"B"_s));

    const OrvoConfigGroup parentOfA = a.parent();
    QCOMPARE(parentOfA.name(), u"<default>"_s);
    QVERIFY(parentOfA.hasGroup(u"A"_s));
    QCOMPARE(parentOfA.parent().name(), u"<default>"_s);

    // A group made on the root group has no parent of its own either.
    const OrvoConfigGroup viaRoot = parentOfA.group(u"A"_s);
    QCOMPARE(viaRoot.parent().name(), u"<default>"_s);
    QCOMPARE(viaRoot.group(u"B"_s).readEntry("key", QString()), u"value"_s);
}

void OrvoConfigGroupTest::groupAndKeyLists()
{
    const QString path = configPath(u"listsrc"_s);
    QVERIFY(writeFile(path,
                      "[G]\nzeta=1\nalpha=2\nhome[$e]=$HOME/dir\n\n"
                      "[G][Child]\nk=v\n\n"
                      "[G][Child][Grandchild]\nk=v\n\n"
                      "[G][Empty]\ngone[$d]\n\n"
                      "[GG]\nk=v\n"));
    OrvoConfig config(u"listsrc"_s, OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(u"G"_s);

    QStringList children = group.groupList();
    children.sort();
    // Only direct children that hold entries; "GG" merely starts with the same letter.
    QCOMPARE(children, QStringList{u"Child"_s});
    QCOMPARE(group.group(u"Child"_s).groupList(), QStringList{u"Grandchild"_s});

    QCOMPARE(group.keyList(), (QStringList{u"alpha"_s, u"home"_s, u"zeta"_s}));

    const QMap<QString, QString> entries = group.entryMap();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.value(u"home"_s), m_home->root() + u"/home/dir"_s);
    QCOMPARE(entries.value(u"alpha"_s), u"2"_s);
}

void OrvoConfigGroupTest::existsAndDeleteGroup()
{
    const QString path = configPath(u"deletegrouprc"_s);
    QVERIFY(writeFile(path, "[Keep]\nk=1\n\n[Parent]\np=1\n\n[Parent][Child]\nc=1\n\n[Parent][Other]\no=1\n"));
    OrvoConfig config(u"deletegrouprc"_s, OrvoConfig::SingleFile);

    OrvoConfigGroup parent = config.group(u"Parent"_s);
    QVERIFY(parent.exists());
    QVERIFY(!config.group(u"Nothing"_s).exists());

    // The base-class form deletes one subgroup by name.
    parent.deleteGroup(u"Other"_s);
    QVERIFY(!parent.hasGroup(u"Other"_s));
    QVERIFY(parent.hasGroup(u"Child"_s));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Keep]\nk=1\n\n[Parent]\np=1\n\n[Parent][Child]\nc=1\n"));

    // Deleting a group takes its subgroups with it.
    parent.deleteGroup();
    QVERIFY(!parent.exists());
    QVERIFY(!config.hasGroup(u"Parent"_s));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Keep]\nk=1\n"));
}

void OrvoConfigGroupTest::lockedGroups()
{
    const QString path = configPath(u"lockedgrouprc"_s);
    const QByteArray content = "[Locked][$i]\nkey=locked value\n\n[Locked][Open]\nkey=open value\n\n[Free]\nkey=free\n";
    QVERIFY(writeFile(path, content));
    OrvoConfig config(u"lockedgrouprc"_s, OrvoConfig::SingleFile);

    OrvoConfigGroup locked = config.group(u"Locked"_s);
    QVERIFY(locked.isImmutable());
    QVERIFY(locked.isEntryImmutable("key"));
    QVERIFY(locked.isEntryImmutable(u"anything"_s));
    // A subgroup that does not exist yet is locked with its parent ...
    QVERIFY(locked.group(u"NotThere"_s).isImmutable());
    QVERIFY(locked.isGroupImmutable(u"NotThere"_s));
    // ... one that exists answers for itself.
    QVERIFY(!locked.group(u"Open"_s).isImmutable());

    OrvoConfigGroup free = config.group(u"Free"_s);
    QVERIFY(!free.isImmutable());
    QVERIFY(!free.isEntryImmutable("key"));
    QVERIFY(!free.group(u"NotThere"_s).isImmutable());

    // The locked group takes no changes and no new keys.
    locked.writeEntry("key", u"changed"_s);
    locked.writeEntry("newKey", u"new"_s);
    locked.deleteEntry("key");
    QCOMPARE(locked.readEntry("key", QString()), u"locked value"_s);
    QVERIFY(!locked.hasKey("newKey"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), content);
}

void OrvoConfigGroupTest::lockedFile()
{
    QVERIFY(writeFile(m_home->systemConfigDir() + u"/lockedfilerc"_s, "[$i]\n[G]\nkey=system\n"));
    QVERIFY(writeFile(configPath(u"lockedfilerc"_s), "[G]\nkey=user\n"));
    auto shared = OrvoSharedConfig::openConfig(u"lockedfilerc"_s);
    QVERIFY(shared->isImmutable());

    OrvoConfigGroup group = shared->group(u"G"_s);
    QVERIFY(group.isImmutable());
    QCOMPARE(group.readEntry("key", QString()), u"system"_s);
    // The root group of a locked file is locked, whichever way it is reached.
    QVERIFY(OrvoConfigGroup(shared, QString()).isImmutable());
    QVERIFY(group.parent().isImmutable());
    QVERIFY(group.isEntryImmutable("key"));
    QVERIFY(!group.sync());
}

void OrvoConfigGroupTest::readOnlyGroupsDoNotSave()
{
    const QString path = configPath(u"readonlyrc"_s);
    OrvoConfig config(u"readonlyrc"_s, OrvoConfig::SingleFile);
    const OrvoConfig &constConfig = config;

    OrvoConfigGroup viaConstConfig = constConfig.group(u"G"_s);
    OrvoConfigGroup viaConstPointer(static_cast<const OrvoConfigBase *>(&config), u"G"_s);
    const OrvoConfigGroup writable = config.group(u"G"_s);
    OrvoConfigGroup viaConstGroup = writable.group(u"Sub"_s);
    OrvoConfigGroup childOfReadOnly = viaConstConfig.group(u"Sub"_s);

    // Writes through a read-only group still reach the config ...
    viaConstConfig.writeEntry("key", u"value"_s);
    QVERIFY(config.isDirty());
    // ... but none of these groups saves.
    QVERIFY(!viaConstConfig.sync());
    QVERIFY(!viaConstPointer.sync());
    QVERIFY(!viaConstGroup.sync());
    QVERIFY(!childOfReadOnly.sync());
    QVERIFY(!QFile::exists(path));
    QVERIFY(config.isDirty());

    OrvoConfigGroup normal = config.group(u"G"_s);
    QVERIFY(normal.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[G]\nkey=value\n"));
    QVERIFY(normal.group(u"Sub"_s).sync());
}

void OrvoConfigGroupTest::markAsCleanCoversWholeConfig()
{
    const QString path = configPath(u"markcleanrc"_s);
    OrvoConfig config(u"markcleanrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup one = config.group(u"One"_s);
    OrvoConfigGroup two = config.group(u"Two"_s);
    one.writeEntry("key", u"1"_s);
    two.writeEntry("key", u"2"_s);

    two.markAsClean();
    QVERIFY(!config.isDirty());
    QVERIFY(config.sync());
    QVERIFY(!QFile::exists(path));
    // The values stay in memory.
    QCOMPARE(one.readEntry("key", QString()), u"1"_s);
}

void OrvoConfigGroupTest::inaccessibleLocationWarning()
{
    // A directory where the file should be cannot be read, also by root.
    QVERIFY(QDir().mkpath(configPath(u"inaccessiblerc"_s)));
    OrvoConfig config(u"inaccessiblerc"_s, OrvoConfig::SingleFile);
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);

    QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"inaccessiblerc\" \"G\"");
    OrvoConfigGroup group = config.group(u"G"_s);
    QVERIFY(group.isValid());
    QCOMPARE(group.accessMode(), OrvoConfigBase::AccessNone);

    // The root group made by parent() is made on the config object too ...
    QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"inaccessiblerc\" \"\"");
    QCOMPARE(group.parent().name(), u"<default>"_s);

    // ... groups made under a group do not repeat the warning.
    QTest::failOnWarning(QRegularExpression(u"inaccessible"_s));
    OrvoConfigGroup sub = group.group(u"Sub"_s);
    QVERIFY(sub.isValid());
}

void OrvoConfigGroupTest::sharedConfigStaysAlive()
{
    const QString path = configPath(u"sharedaliverc"_s);
    OrvoConfigGroup sub;
    {
        OrvoConfigGroup group;
        {
            OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(u"sharedaliverc"_s, OrvoConfig::SingleFile);
            group = config->group(u"G"_s);
        }
        // The caller's pointer is gone; the group still reaches the config.
        QCOMPARE(group.config()->name(), u"sharedaliverc"_s);
        group.writeEntry("key", u"value"_s);
        sub = group.group(u"Sub"_s);
    }
    sub.writeEntry("subKey", u"sub"_s);
    QCOMPARE(sub.parent().readEntry("key", QString()), u"value"_s);
    QVERIFY(!QFile::exists(path));

    // The last handle takes the config with it, which saves on destruction.
    sub = OrvoConfigGroup();
    QCOMPARE(readFile(path), QByteArrayLiteral("[G]\nkey=value\n\n[G][Sub]\nsubKey=sub\n"));
}

void OrvoConfigGroupTest::copyToGroup()
{
    const QString path = configPath(u"copygrouprc"_s);
    QVERIFY(writeFile(path, "[Src]\nk=v\npath[$e]=$HOME/x\n\n[Src][Sub]\ns=1\n"));
    OrvoConfig config(u"copygrouprc"_s, OrvoConfig::SingleFile);
    const OrvoConfigGroup source = config.group(u"Src"_s);
    OrvoConfigGroup target = config.group(u"Dst"_s).group(u"Inner"_s);

    source.copyTo(nullptr);
    QVERIFY(!config.isDirty());

    source.copyTo(&target);
    QCOMPARE(target.readEntry("k", QString()), u"v"_s);
    QCOMPARE(target.group(u"Sub"_s).readEntry("s", QString()), u"1"_s);
    QCOMPARE(source.readEntry("k", QString()), u"v"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path),
             QByteArrayLiteral("[Dst][Inner]\nk=v\npath[$e]=$HOME/x\n\n[Dst][Inner][Sub]\ns=1\n\n[Src]\nk=v\npath[$e]=$HOME/x\n\n[Src][Sub]\ns=1\n"));

    // Copying a group onto itself changes nothing.
    source.copyTo(const_cast<OrvoConfigGroup *>(&source));
    QCOMPARE(source.keyList(), (QStringList{u"k"_s, u"path"_s}));
}

void OrvoConfigGroupTest::copyToOtherConfig()
{
    QVERIFY(writeFile(configPath(u"copysourcerc"_s), "[A][B]\nk=v\n\n[A][B][C]\nc=1\n\n[A]\na=not copied\n"));
    OrvoConfig source(u"copysourcerc"_s, OrvoConfig::SingleFile);
    const OrvoConfigGroup nested = source.group(u"A"_s).group(u"B"_s);

    // Without WriteToFile the copy lives in memory only.
    OrvoConfig memoryOnly(u"copymemoryrc"_s, OrvoConfig::SingleFile);
    nested.copyTo(&memoryOnly, OrvoConfigBase::WriteConfigFlags());
    QCOMPARE(memoryOnly.group(u"A"_s).group(u"B"_s).readEntry("k", QString()), u"v"_s);
    QVERIFY(!memoryOnly.isDirty());

    OrvoConfig target(u"copytargetrc"_s, OrvoConfig::SingleFile);
    nested.copyTo(&target);
    QVERIFY(target.isDirty());
    QVERIFY(!target.group(u"A"_s).hasKey("a"));
    QVERIFY(target.sync());
    QCOMPARE(readFile(configPath(u"copytargetrc"_s)), QByteArrayLiteral("[A][B]\nk=v\n\n[A][B][C]\nc=1\n"));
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

    QTest::newRow("into another group") << threeGroups << QStringList{u"Old"_s} << QStringList{u"Target"_s} << normal << moved;
    // Both halves of the move reach the file, also when the caller left out WriteToFile.
    QTest::newRow("without WriteToFile") << threeGroups << QStringList{u"Old"_s} << QStringList{u"Target"_s} << OrvoConfigBase::WriteConfigFlags()
                                         << moved;
    QTest::newRow("out to the top level") << QByteArray("[Target][Old]\na=1\n\n[Target][Old][Sub]\ns=2\n\n[Target]\nt=3\n")
                                          << QStringList{u"Target"_s, u"Old"_s} << QStringList() << normal
                                          << QByteArray("[Old]\na=1\n\n[Old][Sub]\ns=2\n\n[Target]\nt=3\n");
    // Reparenting onto the place the group already has keeps its entries.
    QTest::newRow("onto its own place") << threeGroups << QStringList{u"Old"_s} << QStringList() << normal << threeGroups;
    QTest::newRow("nested, onto its own place") << QByteArray("[A]\nx=1\n\n[A][B]\nb=2\n") << QStringList{u"A"_s, u"B"_s} << QStringList{u"A"_s}
                                                << normal << QByteArray("[A]\nx=1\n\n[A][B]\nb=2\n");
    // The new place lies inside the old group: deleting the old group must not take the copy.
    QTest::newRow("into itself") << QByteArray("[A]\na=1\n\n[A][X]\nx=2\n") << QStringList{u"A"_s} << QStringList{u"A"_s} << normal
                                 << QByteArray("[A][A]\na=1\n\n[A][A][X]\nx=2\n");
    // The old group lies inside the new place: its subgroup B lands where the old group was.
    QTest::newRow("out of itself") << QByteArray("[B]\ntop=0\n\n[B][B]\nb=1\n\n[B][B][B]\ndeep=2\n") << QStringList{u"B"_s, u"B"_s} << QStringList()
                                   << normal << QByteArray("[B]\nb=1\ntop=0\n\n[B][B]\ndeep=2\n");
}

void OrvoConfigGroupTest::reparent()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, group);
    QFETCH(QStringList, newParent);
    QFETCH(OrvoConfigBase::WriteConfigFlags, flags);
    QFETCH(QByteArray, after);

    const QString name = u"reparent_%1rc"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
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
    QVERIFY(writeFile(configPath(u"reparentfromrc"_s), "[Keep]\nk=1\n\n[Move]\nm=2\n\n[Move][Sub]\ns=3\n"));
    OrvoConfig from(u"reparentfromrc"_s, OrvoConfig::SingleFile);
    OrvoConfig to(u"reparenttorc"_s, OrvoConfig::SingleFile);

    OrvoConfigGroup moving = from.group(u"Move"_s);
    const OrvoConfigGroup oldHandle = moving;
    moving.reparent(&to);
    QCOMPARE(moving.config(), &to);
    QCOMPARE(moving.readEntry("m", QString()), u"2"_s);
    // Other handles keep naming the old group, which is now empty.
    QCOMPARE(oldHandle.config(), &from);
    QVERIFY(!oldHandle.exists());

    QVERIFY(from.sync());
    QVERIFY(to.sync());
    QCOMPARE(readFile(configPath(u"reparentfromrc"_s)), QByteArrayLiteral("[Keep]\nk=1\n"));
    QCOMPARE(readFile(configPath(u"reparenttorc"_s)), QByteArrayLiteral("[Move]\nm=2\n\n[Move][Sub]\ns=3\n"));
}

void OrvoConfigGroupTest::moveValues()
{
    const QString path = configPath(u"movevaluesrc"_s);
    QVERIFY(writeFile(path, "[Src]\na=1\nkeep=k\np[$e]=$HOME/x\n"));
    OrvoConfig config(u"movevaluesrc"_s);
    OrvoConfigGroup source = config.group(u"Src"_s);
    OrvoConfigGroup target = config.group(u"Dst"_s);
    source.writeEntry("g", u"global"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteGlobal);

    source.moveValuesTo({"a", "p", "g", "missing"}, target);

    QCOMPARE(target.readEntry("a", QString()), u"1"_s);
    // The expand mark travels with the value.
    QVERIFY(storedEntry(config, u"Dst"_s, "p").expand);
    QVERIFY(storedEntry(config, u"Dst"_s, "p").dirty);
    QCOMPARE(target.readEntry("p", QString()), m_home->root() + u"/home/x"_s);
    // Global entries and keys without a value stay where they are.
    QVERIFY(!target.hasKey("g"));
    QVERIFY(!target.hasKey("missing"));
    QCOMPARE(source.readEntry("g", QString()), u"global"_s);
    QVERIFY(!source.hasKey("a"));
    QVERIFY(!source.hasKey("p"));
    QCOMPARE(source.readEntry("keep", QString()), u"k"_s);

    // Moving onto itself keeps the entry.
    source.moveValuesTo({"keep"}, source);
    QCOMPARE(source.readEntry("keep", QString()), u"k"_s);

    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Dst]\na=1\np[$e]=$HOME/x\n\n[Src]\nkeep=k\n"));
    QCOMPARE(readFile(configPath(u"orvoglobals"_s)), QByteArrayLiteral("[Src]\ng=global\n"));
}

void OrvoConfigGroupTest::moveValuesIntoLockedTarget()
{
    const QString path = configPath(u"movelockedrc"_s);
    const QByteArray content = "[Dst][$i]\nold=1\n\n[KeyLocked]\na[$i]=locked\n\n[Src]\na=1\nb=2\n";
    QVERIFY(writeFile(path, content));
    OrvoConfig config(u"movelockedrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup source = config.group(u"Src"_s);
    OrvoConfigGroup lockedGroup = config.group(u"Dst"_s);
    OrvoConfigGroup lockedKey = config.group(u"KeyLocked"_s);

    // A target that refuses the value must not make it disappear from the source.
    source.moveValuesTo({"a"}, lockedGroup);
    QCOMPARE(source.readEntry("a", QString()), u"1"_s);
    QVERIFY(!lockedGroup.hasKey("a"));

    source.moveValuesTo({"a", "b"}, lockedKey);
    QCOMPARE(source.readEntry("a", QString()), u"1"_s);
    QCOMPARE(lockedKey.readEntry("a", QString()), u"locked"_s);
    QCOMPARE(lockedKey.readEntry("b", QString()), u"2"_s);
    QVERIFY(!source.hasKey("b"));

    QVERIFY(config.sync());
    const QByteArray saved = readFile(path);
    QVERIFY2(saved.startsWith("[Dst][$i]\n") && saved.endsWith("\n\n[KeyLocked]\na[$i]=locked\nb=2\n\n[Src]\na=1\n"), saved.constData());
}

void OrvoConfigGroupTest::moveValuesMarksTargetDirty()
{
    QVERIFY(writeFile(configPath(u"movedirtyfromrc"_s), "[Src]\na=1\n"));
    OrvoConfig from(u"movedirtyfromrc"_s, OrvoConfig::SingleFile);
    OrvoConfig to(u"movedirtytorc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup source = from.group(u"Src"_s);
    OrvoConfigGroup target = to.group(u"Dst"_s);

    // The target is written whatever the flags; they apply to the deletion in the source.
    source.moveValuesTo({"a"}, target, OrvoConfigBase::WriteConfigFlags());
    QVERIFY(to.isDirty());
    QVERIFY(!from.isDirty());
    QVERIFY(!source.hasKey("a"));
    QVERIFY(to.sync());
    QCOMPARE(readFile(configPath(u"movedirtytorc"_s)), QByteArrayLiteral("[Dst]\na=1\n"));
}

void OrvoConfigGroupTest::moveAllValues()
{
    const QString path = configPath(u"moveallrc"_s);
    QVERIFY(writeFile(path, "[Src]\nfirst=1\nschl\xc3\xbc\x73sel=2\n\n[Src][Sub]\nstays=3\n"));
    OrvoConfig config(u"moveallrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup source = config.group(u"Src"_s);
    OrvoConfigGroup target = config.group(u"Dst"_s);

    source.moveValuesTo(target);
    QCOMPARE(target.keyList(), (QStringList{u"first"_s, u"schl\u00fcssel"_s}));
    QVERIFY(source.keyList().isEmpty());
    // Subgroups are not part of the move.
    QCOMPARE(source.group(u"Sub"_s).readEntry("stays", QString()), u"3"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArrayLiteral("[Dst]\nfirst=1\nschl\xc3\xbc\x73sel=2\n\n[Src][Sub]\nstays=3\n"));
}

QTEST_GUILESS_MAIN(OrvoConfigGroupTest)

#include "orvoconfiggrouptest.moc"

void OrvoConfigGroupTest::deeplyNestedGroups()
{
    // One header of many nested levels, as a hostile or broken file may hold it.
    constexpr int depth = 20000;
    const QString path = configPath(u"deeprc"_s);
    QVERIFY(writeFile(path, QByteArray("[a]").repeated(depth) + "\nkey=value\n"));
    OrvoConfig config(path, OrvoConfig::SingleFile);

    // Walking down costs memory linear in the depth: a handle does not keep the full
    // name of every level above it (that was some 800 MB here).
    const size_t before = heapInUse();
    OrvoConfigGroup group = config.group(u"a"_s);
    for (int level = 1; level < depth; ++level) {
        group = group.group(u"a"_s);
    }
    const size_t grown = heapInUse() - before;
    QVERIFY2(grown < size_t(16) * 1024 * 1024, qPrintable(u"%1 bytes for %2 levels"_s.arg(grown).arg(depth)));
    QCOMPARE(group.readEntry("key", QString()), u"value"_s);
    QVERIFY(group.exists());
    QCOMPARE(group.keyList(), QStringList{u"key"_s});

    // The way back up names every level again, down to the top-level group.
    OrvoConfigGroup up = group.parent();
    for (int level = 2; level < depth; ++level) {
        up = up.parent();
    }
    QCOMPARE(up.name(), u"a"_s);
    QCOMPARE(up.groupList(), QStringList{u"a"_s});
    QCOMPARE(up.parent().name(), u"<default>"_s);
    QCOMPARE(up.group(u"a"_s).groupList(), QStringList{u"a"_s});

    // Deleting the outermost group reaches the entry at the bottom.
    config.deleteGroup(u"a"_s);
    QVERIFY(!group.exists());
    QCOMPARE(group.readEntry("key", u"gone"_s), u"gone"_s);
}
