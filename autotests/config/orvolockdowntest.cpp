// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QFile>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

/*
 * Lockdown: "[$i]" in a system-wide file locks the whole file, a group or one entry.
 * Neither the user's own file nor any write path of the API may change a locked value:
 * writeEntry, deleteEntry, deleteGroup, revertToDefault, reparent, moveValuesTo and
 * copyTo, in either direction. After each of them the locked values still read as the
 * system file has them, in memory and after a save and a fresh open, and the user's
 * file is left exactly as it was. orvo_kiosk_exception lifts every lock.
 */
class OrvoLockdownTest : public QObject
{
    Q_OBJECT

public:
    // Where writeFiles puts the "[$i]" marker. Only FileLock makes the config as a whole report
    // isImmutable(); with all three levels, isEntryImmutable() has to be true for the locked keys.
    enum Level {
        FileLock,
        GroupLock,
        EntryLock,
    };
    Q_ENUM(Level)

    enum Operation {
        // One value per write path. "Into" operations push the intruder's values at the locked
        // config, "Away" operations try to take the locked values out of it. A new value needs a
        // case in lockedValuesStay() and a row in its data function, or it is never run.
        WriteEntry,
        WriteEntryLocalized,
        DeleteEntry,
        DeleteGroup,
        DeleteSubgroupFromParent,
        RevertToDefault,
        ReparentInto,
        ReparentAway,
        MoveValuesInto,
        MoveValuesAway,
        CopyGroupInto,
        CopyIntoConfig,
        ConfigCopyInto,
    };
    Q_ENUM(Operation)

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void lockedValuesStay_data();
    void lockedValuesStay();
    void newSubgroupOfLockedGroup();
    void localizedVariantsOfLockedKeys_data();
    void localizedVariantsOfLockedKeys();
    void kioskExceptionLiftsLocks_data();
    void kioskExceptionLiftsLocks();

private:
    // Writes the system file (with the lock at level) and the user's file for name.
    void writeFiles(const QString &name, Level level);

    // The user's file and the system file share one name in two directories, which is how a config
    // opened by that name finds both.
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    QString systemFile(const QString &name) const
    {
        return m_home->systemConfigDir() + QLatin1Char('/') + name;
    }

    // Created in initTestCase(), before any path helper is called, since userFile() and
    // systemFile() dereference it.
    std::unique_ptr<OrvoTestHome> m_home;
    // Raised once per row, before the file name is built, by each test that takes its names from
    // it. Names thus run lock1rc, lock2rc and so on across these tests, and no row meets files
    // left by an earlier one.
    int m_files = 0;
};

namespace
{
// Compared byte for byte with the user's file after the operation, so its layout matters as well
// as its values.
const QByteArray userContent = "[Locked]\nkey=user\nother=user\n\n[Locked][Sub]\nkey=user\n";
// Has the same groups and keys as userContent but its own value, so a value that slips through
// shows where it came from.
const QByteArray intruderContent = "[Locked]\nkey=intruder\nother=intruder\n\n[Locked][Sub]\nkey=intruder\n";

// The three locked values of a config, as "key|other|sub key".
QString lockedValues(const OrvoConfig &config)
{
    // A missing entry reads as "-", so a deleted value can be told from a changed one: with the
    // subgroup's key gone, the result ends in "|-".
    const OrvoConfigGroup locked = config.group(u"Locked"_s);
    const OrvoConfigGroup sub = locked.group(u"Sub"_s);
    return locked.readEntry("key", u"-"_s) + QLatin1Char('|') + locked.readEntry("other", u"-"_s) + QLatin1Char('|') + sub.readEntry("key", u"-"_s);
}

const QString systemValues = u"system|system|system"_s;
}

void OrvoLockdownTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoLockdownTest::cleanup()
{
    // QtTest calls this after every row, also when a check has failed and returned early.
    // Resetting the global at the end of the test instead would leave the locks lifted for later
    // rows after a failure.
    orvo_kiosk_exception = false;
}

// A failing QVERIFY in here returns from this helper only; the calling test is marked as failed
// but runs on.
void OrvoLockdownTest::writeFiles(const QString &name, Level level)
{
    QByteArray system;
    switch (level) {
    case FileLock:
        // The marker stands before the first group header and so covers the whole file.
        system = "[$i]\n[Locked]\nkey=system\nother=system\n[Locked][Sub]\nkey=system\n";
        break;
    case GroupLock:
        // Both groups carry their own marker here. That a lock also reaches subgroups without one
        // is checked in newSubgroupOfLockedGroup().
        system = "[Locked][$i]\nkey=system\nother=system\n[Locked][Sub][$i]\nkey=system\n";
        break;
    case EntryLock:
        // Each of the three keys is marked, as an entry lock covers nothing but its own key.
        system = "[Locked]\nkey[$i]=system\nother[$i]=system\n[Locked][Sub]\nkey[$i]=system\n";
        break;
    }
    QVERIFY(writeFile(systemFile(name), system));
    QVERIFY(writeFile(userFile(name), userContent));
}

void OrvoLockdownTest::lockedValuesStay_data()
{
    QTest::addColumn<Level>("level");
    QTest::addColumn<Operation>("operation");

    const QList<QPair<Level, const char *>> levels{{FileLock, "file"}, {GroupLock, "group"}, {EntryLock, "entry"}};
    const QList<QPair<Operation, const char *>> operations{
        {WriteEntry, "writeEntry"},
        {WriteEntryLocalized, "writeEntry localized"},
        {DeleteEntry, "deleteEntry"},
        {DeleteGroup, "deleteGroup"},
        {DeleteSubgroupFromParent, "deleteGroup of a subgroup through its parent"},
        {RevertToDefault, "revertToDefault"},
        {ReparentInto, "reparent a group onto the locked config"},
        {ReparentAway, "reparent the locked group elsewhere"},
        {MoveValuesInto, "moveValuesTo into the locked group"},
        {MoveValuesAway, "moveValuesTo out of the locked group"},
        {CopyGroupInto, "copyTo into the locked group"},
        {CopyIntoConfig, "copyTo into the locked config"},
        {ConfigCopyInto, "the config's copyTo onto the locked config"},
    };
    // Crosses every level with every operation, 3 x 13 = 39 rows, so that no write path is checked
    // against one kind of lock only.
    for (const auto &level : levels) {
        for (const auto &operation : operations) {
            QTest::addRow("%s lock, %s", level.second, operation.second) << level.first << operation.first;
        }
    }
}

void OrvoLockdownTest::lockedValuesStay()
{
    QFETCH(Level, level);
    QFETCH(Operation, operation);

    const QString name = u"lock%1rc"_s.arg(++m_files);
    writeFiles(name, level);
    // Uses the number just taken for name, without raising it again: lock1rc goes with
    // intruder1rc.
    const QString intruderName = u"intruder%1rc"_s.arg(m_files);
    QVERIFY(writeFile(userFile(intruderName), intruderContent));

    OrvoConfig config(name);
    // The user's own file does not override the locks.
    QCOMPARE(lockedValues(config), systemValues);
    QCOMPARE(config.isImmutable(), level == FileLock);
    OrvoConfigGroup locked = config.group(u"Locked"_s);
    OrvoConfigGroup sub = locked.group(u"Sub"_s);
    // Holds at every level, whether the lock comes from the file, the group or the entry itself.
    QVERIFY(locked.isEntryImmutable("key"));
    QVERIFY(sub.isEntryImmutable("key"));

    OrvoConfig intruder(intruderName, OrvoConfig::SingleFile);
    OrvoConfigGroup intruderLocked = intruder.group(u"Locked"_s);

    // Apart from the last case, the calls are made without looking at their outcome; the common
    // checks after the switch decide for all operations.
    switch (operation) {
    case WriteEntry:
        locked.writeEntry("key", u"changed"_s);
        locked.writeEntry("other", u"changed"_s);
        sub.writeEntry("key", u"changed"_s);
        break;
    case WriteEntryLocalized:
        // A localized write aims at a separate key for the locale. Such a key could hide the
        // locked one on reading even though the locked one was not changed.
        locked.writeEntry("key", u"changed"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
        sub.writeEntry("key", u"changed"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
        break;
    case DeleteEntry:
        locked.deleteEntry("key");
        locked.deleteEntry("other");
        sub.deleteEntry("key");
        break;
    case DeleteGroup:
        locked.deleteGroup();
        break;
    case DeleteSubgroupFromParent:
        // Deletes from the parent's side, first the subgroup through its group, then the group
        // through the config, where DeleteGroup asks the group itself.
        locked.deleteGroup(u"Sub"_s);
        config.deleteGroup(u"Locked"_s);
        break;
    case RevertToDefault:
        locked.revertToDefault("key");
        locked.revertToDefault("other");
        sub.revertToDefault("key");
        break;
    case ReparentInto: {
        // A group of the same name, moved from another config onto the locked one.
        OrvoConfigGroup moving = intruderLocked;
        // The locked config already has a group of this name, so a move that went through would
        // put "intruder" over "system".
        moving.reparent(&config);
        break;
    }
    case ReparentAway: {
        OrvoConfigGroup moving = locked;
        // Moving a group away implies removing it from its source, which the lock has to prevent.
        moving.reparent(&intruder);
        break;
    }
    case MoveValuesInto:
        intruderLocked.moveValuesTo(locked);
        {
            OrvoConfigGroup intruderSub = intruderLocked.group(u"Sub"_s);
            // The subgroup's values get a call of their own, so that its locked key is a direct
            // target too.
            intruderSub.moveValuesTo(sub);
        }
        break;
    case MoveValuesAway: {
        OrvoConfigGroup target = intruder.group(u"Elsewhere"_s);
        // What arrives in Elsewhere is not checked; the case is about the source keeping its
        // values.
        locked.moveValuesTo(target);
        sub.moveValuesTo(target);
        break;
    }
    case CopyGroupInto:
        intruderLocked.copyTo(&locked);
        break;
    case CopyIntoConfig:
        // Given a config instead of a group, the copy lands under the group's own name, which here
        // is the locked one.
        intruderLocked.copyTo(&config);
        break;
    case ConfigCopyInto:
        // The given config has to be returned even though its locked values take nothing from the
        // copy.
        QCOMPARE(intruder.copyTo(name, &config), &config);
        break;
    }

    // Still the system's values in memory...
    QCOMPARE(lockedValues(config), systemValues);
    config.sync();
    QCOMPARE(lockedValues(config), systemValues);
    // ... and in a fresh config; the user's file is untouched.
    const OrvoConfig fresh(name);
    QCOMPARE(lockedValues(fresh), systemValues);
    // The fresh config alone can't show a stray write, because the locks would hide it on reading.
    // Comparing the bytes does.
    QCOMPARE(readFile(userFile(name)), userContent);

    // What could not go into the locked config is not lost where it came from.
    if (operation == ReparentInto || operation == MoveValuesInto || operation == CopyGroupInto || operation == CopyIntoConfig
        || operation == ConfigCopyInto) {
        // Saving first brings any removal still pending in memory to disk, where the fresh config
        // would miss the values. The "Away" operations are left out, as they aim at the intruder
        // itself.
        QVERIFY(intruder.sync());
        const OrvoConfig freshIntruder(intruderName, OrvoConfig::SingleFile);
        QCOMPARE(lockedValues(freshIntruder), u"intruder|intruder|intruder"_s);
    }
}

void OrvoLockdownTest::newSubgroupOfLockedGroup()
{
    // A subgroup that does not exist yet is locked with its group, and takes no write.
    QVERIFY(writeFile(systemFile(u"lockchildrc"_s), "[Locked][$i]\nkey=system\n"));
    OrvoConfig config(u"lockchildrc"_s);
    // Only the system file has been written and it knows no Child, so the group objects here stand
    // for groups that don't exist.
    OrvoConfigGroup child = config.group(u"Locked"_s).group(u"Child"_s);
    QVERIFY(child.isImmutable());
    OrvoConfigGroup deeper = child.group(u"Deeper"_s);
    QVERIFY(deeper.isImmutable());

    child.writeEntry("key", u"changed"_s);
    // Number and path entries go through other calls than the string above, and each has to
    // respect the lock.
    child.writeEntry("number", 7);
    child.writePathEntry("path", u"/tmp"_s);
    // A deletion can be stored as an entry of its own, such as "key[$d]", so deleting an absent
    // key counts as an attempted write too.
    child.deleteEntry("gone");
    deeper.writeEntry("key", u"changed"_s);
    OrvoConfig other(u"lockchildotherrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup source = other.group(u"Source"_s);
    source.writeEntry("moved", u"value"_s);
    source.copyTo(&child);
    source.moveValuesTo(child);
    // A refused move must not remove the value from its source.
    QCOMPARE(source.readEntry("moved", QString()), u"value"_s);

    QVERIFY(!child.hasKey("key"));
    QVERIFY(!child.exists());
    // A refused write must not mark the config as changed either, or the sync below would have
    // something to save.
    QVERIFY(!config.isDirty());
    config.sync();
    // The test never wrote a user file, so one found here could only come from the sync.
    QVERIFY(!QFile::exists(userFile(u"lockchildrc"_s)));
    const OrvoConfig fresh(u"lockchildrc"_s);
    QVERIFY(!fresh.group(u"Locked"_s).hasGroup(u"Child"_s));
}

void OrvoLockdownTest::localizedVariantsOfLockedKeys_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("writePlain"); // an unlocalized writeEntry and revertToDefault too
    QTest::addColumn<QString>("expected"); // what "key" reads as for the locale de

    QTest::newRow("user's translation of an entry-locked key")
        << QByteArray("[Locked]\nkey[$i]=system\n") << QByteArray("[Locked]\nkey[de]=user\n") << false << u"system"_s;
    QTest::newRow("user's translation in a locked group")
        << QByteArray("[Locked][$i]\nkey=system\n") << QByteArray("[Locked]\nkey[de]=user\n") << false << u"system"_s;
    // The plain key is not locked in this row, only its translation. The user's "key=user" may
    // override "key=system", yet for de the locked "systemde" is still what is read.
    QTest::newRow("locked translation, user's plain value")
        << QByteArray("[Locked]\nkey=system\nkey[de][$i]=systemde\n") << QByteArray("[Locked]\nkey=user\n") << true << u"systemde"_s;
    // The translation has no marker of its own; the group's lock covers it.
    QTest::newRow("translation inside a locked group")
        << QByteArray("[Locked][$i]\nkey=system\nkey[de]=systemde\n") << QByteArray("[Locked]\nkey[de]=user\n") << true << u"systemde"_s;
    QTest::newRow("locked key with a locked translation") << QByteArray("[Locked]\nkey[$i]=system\nkey[de][$i]=systemde\n")
                                                          << QByteArray("[Locked]\nkey=user\nkey[de]=user\n") << true << u"systemde"_s;
}

void OrvoLockdownTest::localizedVariantsOfLockedKeys()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, user);
    QFETCH(bool, writePlain);
    QFETCH(QString, expected);

    const QString name = u"lock%1rc"_s.arg(++m_files);
    QVERIFY(writeFile(systemFile(name), system));
    QVERIFY(writeFile(userFile(name), user));

    OrvoConfig config(name);
    // The locale belongs to the config object: it is set before the first read here and again on
    // fresh below, as the expected values hold for de.
    config.setLocale(u"de"_s);
    OrvoConfigGroup locked = config.group(u"Locked"_s);
    QCOMPARE(locked.readEntry("key", QString()), expected);
    // Also true when only the translation for the current locale is locked, as in the third row.
    QVERIFY(locked.isEntryImmutable("key"));

    locked.writeEntry("key", u"changed"_s, OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
    QCOMPARE(locked.readEntry("key", QString()), expected);
    if (writePlain) {
        // Where the plain key itself is unlocked this write may succeed, but the value read for de
        // must not move.
        locked.writeEntry("key", u"changed"_s);
        QCOMPARE(locked.readEntry("key", QString()), expected);
        locked.revertToDefault("key");
        QCOMPARE(locked.readEntry("key", QString()), expected);
    }
    config.sync();

    OrvoConfig fresh(name);
    fresh.setLocale(u"de"_s);
    QCOMPARE(fresh.group(u"Locked"_s).readEntry("key", QString()), expected);
}

void OrvoLockdownTest::kioskExceptionLiftsLocks_data()
{
    QTest::addColumn<Level>("level");
    QTest::newRow("file lock") << FileLock;
    QTest::newRow("group lock") << GroupLock;
    QTest::newRow("entry lock") << EntryLock;
}

void OrvoLockdownTest::kioskExceptionLiftsLocks()
{
    QFETCH(Level, level);
    const QString name = u"lock%1rc"_s.arg(++m_files);
    writeFiles(name, level);

    // Stays on until cleanup(), so that fresh below is opened with the locks lifted as well.
    orvo_kiosk_exception = true;
    OrvoConfig config(name);
    QVERIFY(!config.isImmutable());
    // The user's values win, as they would without the locks.
    QCOMPARE(lockedValues(config), u"user|user|user"_s);
    OrvoConfigGroup locked = config.group(u"Locked"_s);
    QVERIFY(!locked.isImmutable());
    QVERIFY(!locked.isEntryImmutable("key"));
    locked.writeEntry("key", u"changed"_s);
    locked.group(u"Sub"_s).deleteEntry("key");
    QVERIFY(config.sync());

    const OrvoConfig fresh(name);
    // "key" was rewritten, "other" keeps the user's value, and the deleted subgroup key reads as
    // the default "-" although the system file has "system" for it.
    QCOMPARE(lockedValues(fresh), u"changed|user|-"_s);
    // The deletion is kept as "key[$d]" rather than by dropping the line; without that marker the
    // system's value would show through again.
    QCOMPARE(readFile(userFile(name)), QByteArray("[Locked]\nkey=changed\nother=user\n\n[Locked][Sub]\nkey[$d]\n"));
}

QTEST_GUILESS_MAIN(OrvoLockdownTest)

#include "orvolockdowntest.moc"
