#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QFile>
#include <QtTest/QTest>

#include <memory>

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
    enum Level {
        FileLock,
        GroupLock,
        EntryLock,
    };
    Q_ENUM(Level)

    enum Operation {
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

    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    QString systemFile(const QString &name) const
    {
        return m_home->systemConfigDir() + QLatin1Char('/') + name;
    }

    std::unique_ptr<OrvoTestHome> m_home;
    int m_files = 0;
};

namespace
{
const QByteArray userContent = "[Locked]\nkey=user\nother=user\n\n[Locked][Sub]\nkey=user\n";
const QByteArray intruderContent = "[Locked]\nkey=intruder\nother=intruder\n\n[Locked][Sub]\nkey=intruder\n";

bool writeBytes(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The three locked values of a config, as "key|other|sub key".
QString lockedValues(const OrvoConfig &config)
{
    const OrvoConfigGroup locked = config.group(QStringLiteral("Locked"));
    const OrvoConfigGroup sub = locked.group(QStringLiteral("Sub"));
    return locked.readEntry("key", QStringLiteral("-")) + QLatin1Char('|') + locked.readEntry("other", QStringLiteral("-")) + QLatin1Char('|')
        + sub.readEntry("key", QStringLiteral("-"));
}

const QString systemValues = QStringLiteral("system|system|system");
}

void OrvoLockdownTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoLockdownTest::cleanup()
{
    orvo_kiosk_exception = false;
}

void OrvoLockdownTest::writeFiles(const QString &name, Level level)
{
    QByteArray system;
    switch (level) {
    case FileLock:
        system = "[$i]\n[Locked]\nkey=system\nother=system\n[Locked][Sub]\nkey=system\n";
        break;
    case GroupLock:
        system = "[Locked][$i]\nkey=system\nother=system\n[Locked][Sub][$i]\nkey=system\n";
        break;
    case EntryLock:
        system = "[Locked]\nkey[$i]=system\nother[$i]=system\n[Locked][Sub]\nkey[$i]=system\n";
        break;
    }
    QVERIFY(writeBytes(systemFile(name), system));
    QVERIFY(writeBytes(userFile(name), userContent));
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

    const QString name = QStringLiteral("lock%1rc").arg(++m_files);
    writeFiles(name, level);
    const QString intruderName = QStringLiteral("intruder%1rc").arg(m_files);
    QVERIFY(writeBytes(userFile(intruderName), intruderContent));

    OrvoConfig config(name);
    // The user's own file does not override the locks.
    QCOMPARE(lockedValues(config), systemValues);
    QCOMPARE(config.isImmutable(), level == FileLock);
    OrvoConfigGroup locked = config.group(QStringLiteral("Locked"));
    OrvoConfigGroup sub = locked.group(QStringLiteral("Sub"));
    QVERIFY(locked.isEntryImmutable("key"));
    QVERIFY(sub.isEntryImmutable("key"));

    OrvoConfig intruder(intruderName, OrvoConfig::SingleFile);
    OrvoConfigGroup intruderLocked = intruder.group(QStringLiteral("Locked"));

    switch (operation) {
    case WriteEntry:
        locked.writeEntry("key", QStringLiteral("changed"));
        locked.writeEntry("other", QStringLiteral("changed"));
        sub.writeEntry("key", QStringLiteral("changed"));
        break;
    case WriteEntryLocalized:
        locked.writeEntry("key", QStringLiteral("changed"), OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
        sub.writeEntry("key", QStringLiteral("changed"), OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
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
        locked.deleteGroup(QStringLiteral("Sub"));
        config.deleteGroup(QStringLiteral("Locked"));
        break;
    case RevertToDefault:
        locked.revertToDefault("key");
        locked.revertToDefault("other");
        sub.revertToDefault("key");
        break;
    case ReparentInto: {
        // A group of the same name, moved from another config onto the locked one.
        OrvoConfigGroup moving = intruderLocked;
        moving.reparent(&config);
        break;
    }
    case ReparentAway: {
        OrvoConfigGroup moving = locked;
        moving.reparent(&intruder);
        break;
    }
    case MoveValuesInto:
        intruderLocked.moveValuesTo(locked);
        {
            OrvoConfigGroup intruderSub = intruderLocked.group(QStringLiteral("Sub"));
            intruderSub.moveValuesTo(sub);
        }
        break;
    case MoveValuesAway: {
        OrvoConfigGroup target = intruder.group(QStringLiteral("Elsewhere"));
        locked.moveValuesTo(target);
        sub.moveValuesTo(target);
        break;
    }
    case CopyGroupInto:
        intruderLocked.copyTo(&locked);
        break;
    case CopyIntoConfig:
        intruderLocked.copyTo(&config);
        break;
    case ConfigCopyInto:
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
    QCOMPARE(readBytes(userFile(name)), userContent);

    // What could not go into the locked config is not lost where it came from.
    if (operation == ReparentInto || operation == MoveValuesInto || operation == CopyGroupInto || operation == CopyIntoConfig
        || operation == ConfigCopyInto) {
        QVERIFY(intruder.sync());
        const OrvoConfig freshIntruder(intruderName, OrvoConfig::SingleFile);
        QCOMPARE(lockedValues(freshIntruder), QStringLiteral("intruder|intruder|intruder"));
    }
}

void OrvoLockdownTest::newSubgroupOfLockedGroup()
{
    // A subgroup that does not exist yet is locked with its group, and takes no write.
    QVERIFY(writeBytes(systemFile(QStringLiteral("lockchildrc")), "[Locked][$i]\nkey=system\n"));
    OrvoConfig config(QStringLiteral("lockchildrc"));
    OrvoConfigGroup child = config.group(QStringLiteral("Locked")).group(QStringLiteral("Child"));
    QVERIFY(child.isImmutable());
    OrvoConfigGroup deeper = child.group(QStringLiteral("Deeper"));
    QVERIFY(deeper.isImmutable());

    child.writeEntry("key", QStringLiteral("changed"));
    child.writeEntry("number", 7);
    child.writePathEntry("path", QStringLiteral("/tmp"));
    child.deleteEntry("gone");
    deeper.writeEntry("key", QStringLiteral("changed"));
    OrvoConfig other(QStringLiteral("lockchildotherrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup source = other.group(QStringLiteral("Source"));
    source.writeEntry("moved", QStringLiteral("value"));
    source.copyTo(&child);
    source.moveValuesTo(child);
    QCOMPARE(source.readEntry("moved", QString()), QStringLiteral("value"));

    QVERIFY(!child.hasKey("key"));
    QVERIFY(!child.exists());
    QVERIFY(!config.isDirty());
    config.sync();
    QVERIFY(!QFile::exists(userFile(QStringLiteral("lockchildrc"))));
    const OrvoConfig fresh(QStringLiteral("lockchildrc"));
    QVERIFY(!fresh.group(QStringLiteral("Locked")).hasGroup(QStringLiteral("Child")));
}

void OrvoLockdownTest::localizedVariantsOfLockedKeys_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<bool>("writePlain"); // an unlocalized writeEntry and revertToDefault too
    QTest::addColumn<QString>("expected"); // what "key" reads as for the locale de

    QTest::newRow("user's translation of an entry-locked key") << QByteArray("[Locked]\nkey[$i]=system\n") << QByteArray("[Locked]\nkey[de]=user\n")
                                                              << false << QStringLiteral("system");
    QTest::newRow("user's translation in a locked group") << QByteArray("[Locked][$i]\nkey=system\n") << QByteArray("[Locked]\nkey[de]=user\n") << false
                                                          << QStringLiteral("system");
    QTest::newRow("locked translation, user's plain value") << QByteArray("[Locked]\nkey=system\nkey[de][$i]=systemde\n")
                                                            << QByteArray("[Locked]\nkey=user\n") << true << QStringLiteral("systemde");
    QTest::newRow("translation inside a locked group") << QByteArray("[Locked][$i]\nkey=system\nkey[de]=systemde\n") << QByteArray("[Locked]\nkey[de]=user\n")
                                                       << true << QStringLiteral("systemde");
    QTest::newRow("locked key with a locked translation") << QByteArray("[Locked]\nkey[$i]=system\nkey[de][$i]=systemde\n")
                                                          << QByteArray("[Locked]\nkey=user\nkey[de]=user\n") << true << QStringLiteral("systemde");
}

void OrvoLockdownTest::localizedVariantsOfLockedKeys()
{
    QFETCH(QByteArray, system);
    QFETCH(QByteArray, user);
    QFETCH(bool, writePlain);
    QFETCH(QString, expected);

    const QString name = QStringLiteral("lock%1rc").arg(++m_files);
    QVERIFY(writeBytes(systemFile(name), system));
    QVERIFY(writeBytes(userFile(name), user));

    OrvoConfig config(name);
    config.setLocale(QStringLiteral("de"));
    OrvoConfigGroup locked = config.group(QStringLiteral("Locked"));
    QCOMPARE(locked.readEntry("key", QString()), expected);
    QVERIFY(locked.isEntryImmutable("key"));

    locked.writeEntry("key", QStringLiteral("changed"), OrvoConfigBase::Normal | OrvoConfigBase::WriteLocalized);
    QCOMPARE(locked.readEntry("key", QString()), expected);
    if (writePlain) {
        locked.writeEntry("key", QStringLiteral("changed"));
        QCOMPARE(locked.readEntry("key", QString()), expected);
        locked.revertToDefault("key");
        QCOMPARE(locked.readEntry("key", QString()), expected);
    }
    config.sync();

    OrvoConfig fresh(name);
    fresh.setLocale(QStringLiteral("de"));
    QCOMPARE(fresh.group(QStringLiteral("Locked")).readEntry("key", QString()), expected);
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
    const QString name = QStringLiteral("lock%1rc").arg(++m_files);
    writeFiles(name, level);

    orvo_kiosk_exception = true;
    OrvoConfig config(name);
    QVERIFY(!config.isImmutable());
    // The user's values win, as they would without the locks.
    QCOMPARE(lockedValues(config), QStringLiteral("user|user|user"));
    OrvoConfigGroup locked = config.group(QStringLiteral("Locked"));
    QVERIFY(!locked.isImmutable());
    QVERIFY(!locked.isEntryImmutable("key"));
    locked.writeEntry("key", QStringLiteral("changed"));
    locked.group(QStringLiteral("Sub")).deleteEntry("key");
    QVERIFY(config.sync());

    const OrvoConfig fresh(name);
    QCOMPARE(lockedValues(fresh), QStringLiteral("changed|user|-"));
    QCOMPARE(readBytes(userFile(name)), QByteArray("[Locked]\nkey=changed\nother=user\n\n[Locked][Sub]\nkey[$d]\n"));
}

QTEST_GUILESS_MAIN(OrvoLockdownTest)

#include "orvolockdowntest.moc"
