// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include <cstdio>

#include "orvoconfig.h"
#include "orvoconfig_p.h"
#include "orvoconfigini_p.h"
#include "orvoconfiggroup.h"
#include "orvocontenturl_p.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;

using namespace OrvoTestHelpers;

/*
 * The config object: the cascade of files it reads, immutability, localized values,
 * the global files and their per-thread cache, saving (also with a second process
 * writing the same file), copying and the group-level operations.
 */
class OrvoConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void cascadeOrder();
    void cascadeSingleFile();
    void defaultLayerAndRevert();
    void globalFiles();
    void globalWritesGoToUserGlobalFile();
    void globalWritesWithoutGlobalFiles();
    void immutableGlobalFileCutsOffLaterOnes();
    void configOfTheGlobalFileItself();
    void immutability_data();
    void immutability();
    void localizedValues_data();
    void localizedValues();
    void localizedWriteKeepsOtherLocales();
    void localizedWriteForCountryLocale();
    void revertOfValueWithGlobalDefault();
    void setLocaleUnchanged();
    void globalFileCache();
    void globalFileCacheIsPerThread();
    void configWithoutFile();
    void absoluteNames();
    void unreadableOwnFile();
    void accessModeAskedAfterOpen_data();
    void accessModeAskedAfterOpen();
    void failedWriteStaysDirty();
    void syncWritesOnlyChanges();
    void twoProcessesKeepBothChanges();
    void concurrentWriters();
    void lockFailures();
    void globalFileLockedForReadOnlyConfig();
    void globalFileOpenedThroughALink();
    void globalFileEntriesAreItsOwnThroughALink();
    void savedAtProcessExit();
    void copyToWritesEverything();
    void copyToExistingConfig();
    void copyToOfConfigWithGlobals();
    void globalFilesReadAgainAfterAnyChange();
    void markAsCleanDropsPendingChanges();
    void destructorSaves();
    void reparseSeesExternalChanges();
    void reparseSavesPendingChangesFirst();
    void deleteGroup();
    void entryMapOfGroup();
    void groupListAndHasGroup();
    void isGroupImmutable();
    void emptyKeyLeavesGroupLock_data();
    void emptyKeyLeavesGroupLock();
    void copyGroupEntries();
    void addConfigSourcesEmpty();
    void derivedConfigClass();
    void relativeXdgEntriesAreIgnored();
    void noHomeNoUserFile();

private:
    QString userFile(const QString &name) const
    {
        return m_home->configHome() + QLatin1Char('/') + name;
    }
    QString highSystemFile(const QString &name) const
    {
        return m_home->systemConfigDir() + QLatin1Char('/') + name;
    }
    QString lowSystemFile(const QString &name) const
    {
        return m_home->root() + u"/etc/xdg-low/"_s + name;
    }
    // Modification times for global files: always later than the previous one, so a
    // rewrite is never mistaken for the content already cached.
    QDateTime nextGlobalTime()
    {
        m_globalTime = m_globalTime.addSecs(10);
        return m_globalTime;
    }
    void removeGlobalFiles();
    // A file of content that only root may write, in the config directory of the home
    // <root>/<home> that a child process is given (it runs in test mode too).
    QString readOnlyFileOfChild(const QString &home, const QString &name, const QByteArray &content) const;
    // A home <name>-real reached through the symbolic link <name>, with its config
    // directory made; the environment of a child whose HOME is the link.
    QProcessEnvironment linkedHome(const QString &name, QString *configHome) const;

    std::unique_ptr<OrvoTestHome> m_home;
    QDateTime m_globalTime;
};

void OrvoConfigTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    // Two system directories, the first one with the higher priority.
    const QString low = m_home->root() + u"/etc/xdg-low"_s;
    QDir().mkpath(low);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home->systemConfigDir() + QLatin1Char(':') + low));
    qputenv("ORVO_TEST_EXPAND", QByteArrayLiteral("expanded"));
    QDir().mkpath(m_home->configHome());
    m_globalTime = QDateTime::currentDateTime().addSecs(3600);
    QVERIFY(!orvo_kiosk_exception);
}

void OrvoConfigTest::removeGlobalFiles()
{
    const QStringList names{u"orvoglobals"_s, u"system.orvoglobals"_s};
    for (const QString &name : names) {
        QFile::remove(userFile(name));
        QFile::remove(highSystemFile(name));
        QFile::remove(lowSystemFile(name));
    }
}

void OrvoConfigTest::cleanup()
{
    orvo_kiosk_exception = false;
    removeGlobalFiles();
}

void OrvoConfigTest::cascadeOrder()
{
    QVERIFY(writeFile(lowSystemFile(u"cascaderc"_s), "[G]\na=low\nb=low\nc=low\nd=low\n"));
    QVERIFY(writeFile(highSystemFile(u"cascaderc"_s), "[G]\nb=high\nc=high\n"));
    QVERIFY(writeFile(userFile(u"cascaderc"_s), "[G]\nc=user\n"));
    const QString extra = m_home->root() + u"/extra-cascade"_s;
    QVERIFY(writeFile(extra, "[G]\nb=extra\nd=extra\ne=extra\n"));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[G]\na=global\nd=global\ne=global\nf=global\n", nextGlobalTime()));

    OrvoConfig config(u"cascaderc"_s);
    config.addConfigSources({extra});
    QCOMPARE(config.additionalConfigSources(), QStringList{extra});

    const OrvoConfigGroup g = config.group(u"G"_s);
    QCOMPARE(g.readEntry("a", QString()), u"low"_s);
    QCOMPARE(g.readEntry("b", QString()), u"high"_s);
    QCOMPARE(g.readEntry("c", QString()), u"user"_s);
    QCOMPARE(g.readEntry("d", QString()), u"low"_s);
    QCOMPARE(g.readEntry("e", QString()), u"extra"_s);
    QCOMPARE(g.readEntry("f", QString()), u"global"_s);
    QVERIFY(!config.isImmutable());
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessReadWrite);

    // Saving writes the application's change only, not what the other files gave.
    config.group(u"G"_s).writeEntry("x", u"new"_s);
    QVERIFY(config.isDirty());
    QVERIFY(config.sync());
    QVERIFY(!config.isDirty());
    QCOMPARE(readFile(userFile(u"cascaderc"_s)), QByteArray("[G]\nc=user\nx=new\n"));
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\na=global\nd=global\ne=global\nf=global\n"));
}

void OrvoConfigTest::cascadeSingleFile()
{
    QVERIFY(writeFile(highSystemFile(u"singlerc"_s), "[G]\nsystem=1\n"));
    QVERIFY(writeFile(userFile(u"singlerc"_s), "[G]\nuser=1\n"));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[G]\nglobal=1\n", nextGlobalTime()));

    const QString extra = m_home->root() + u"/extra-single"_s;
    QVERIFY(writeFile(extra, "[G]\nextra=1\n"));

    OrvoConfig single(u"singlerc"_s, OrvoConfig::SingleFile);
    single.addConfigSources({extra});
    QCOMPARE(single.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QCOMPARE(single.entryMap(u"G"_s), (QMap<QString, QString>{{u"user"_s, u"1"_s}}));

    OrvoConfig cascade(u"singlerc"_s, OrvoConfig::WithCascade);
    QCOMPARE(cascade.entryMap(u"G"_s), (QMap<QString, QString>{{u"system"_s, u"1"_s}, {u"user"_s, u"1"_s}}));

    // The constructor with a backend name opens a single file; the name is not used.
    OrvoConfig named(u"singlerc"_s, u"INI"_s);
    QCOMPARE(named.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QCOMPARE(named.entryMap(u"G"_s), (QMap<QString, QString>{{u"user"_s, u"1"_s}}));

    OrvoConfig globals(u"singlerc"_s, OrvoConfig::WithGlobals);
    QCOMPARE(globals.entryMap(u"G"_s), (QMap<QString, QString>{{u"global"_s, u"1"_s}, {u"user"_s, u"1"_s}}));
}

void OrvoConfigTest::defaultLayerAndRevert()
{
    QVERIFY(writeFile(highSystemFile(u"defaultsrc"_s), "[G]\nkey=system\nonlySystem=sys\n"));
    QVERIFY(writeFile(userFile(u"defaultsrc"_s), "[G]\nkey=user\nonlyUser=u\n"));

    OrvoConfig config(u"defaultsrc"_s, OrvoConfig::WithCascade);
    OrvoConfigGroup g = config.group(u"G"_s);
    QCOMPARE(g.readEntry("key", QString()), u"user"_s);
    QVERIFY(g.hasDefault("key"));
    QVERIFY(g.hasDefault("onlySystem"));
    QVERIFY(!g.hasDefault("onlyUser"));

    OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->stringValue(u"G"_s, "key", OrvoEntryMap::LookupNone, nullptr), u"user"_s);
    QCOMPARE(d->stringValue(u"G"_s, "key", OrvoEntryMap::LookupDefault, nullptr), u"system"_s);
    config.setReadDefaults(true);
    QVERIFY(config.readDefaults());
    QCOMPARE(g.readEntry("key", QString()), u"system"_s);
    config.setReadDefaults(false);

    g.revertToDefault("key");
    QVERIFY(config.isDirty());
    QCOMPARE(g.readEntry("key", QString()), u"system"_s);
    QVERIFY(config.sync());
    // The reverted key leaves the user's file, so the system value shows through.
    QCOMPARE(readFile(userFile(u"defaultsrc"_s)), QByteArray("[G]\nonlyUser=u\n"));

    OrvoConfig again(u"defaultsrc"_s, OrvoConfig::WithCascade);
    QCOMPARE(again.group(u"G"_s).readEntry("key", QString()), u"system"_s);
}

void OrvoConfigTest::globalFiles()
{
    QVERIFY(writeFile(lowSystemFile(u"system.orvoglobals"_s), "[Globals]\nk1=lowsystem\nk2=lowsystem\nk3=lowsystem\nk4=lowsystem\n"));
    QVERIFY(writeFile(highSystemFile(u"system.orvoglobals"_s), "[Globals]\nk2=system\n"));
    QVERIFY(writeFile(highSystemFile(u"orvoglobals"_s), "[Globals]\nk3=sysglobal\nk4=sysglobal\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[Globals]\nk4=user\nk5=user\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"globaluserrc"_s), "[Globals]\nk5=own\n"));

    OrvoConfig config(u"globaluserrc"_s);
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->globalFileList(),
             (QStringList{lowSystemFile(u"system.orvoglobals"_s),
                          highSystemFile(u"system.orvoglobals"_s),
                          highSystemFile(u"orvoglobals"_s),
                          userFile(u"orvoglobals"_s)}));

    const OrvoConfigGroup g = config.group(u"Globals"_s);
    QCOMPARE(g.readEntry("k1", QString()), u"lowsystem"_s);
    QCOMPARE(g.readEntry("k2", QString()), u"system"_s);
    QCOMPARE(g.readEntry("k3", QString()), u"sysglobal"_s);
    QCOMPARE(g.readEntry("k4", QString()), u"user"_s);
    QCOMPARE(g.readEntry("k5", QString()), u"own"_s);

    // Entries of the user's global file are global but not defaults; the system global
    // files form the default layer.
    const OrvoEntry user = d->entryRecord(u"Globals"_s, "k4", OrvoEntryMap::LookupNone);
    QVERIFY(user.global);
    QVERIFY(!g.hasDefault("k5"));
    QVERIFY(g.hasDefault("k3"));
    QCOMPARE(d->stringValue(u"Globals"_s, "k4", OrvoEntryMap::LookupDefault, nullptr), u"sysglobal"_s);
}

void OrvoConfigTest::globalWritesGoToUserGlobalFile()
{
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[Shared]\nold=1\n", nextGlobalTime()));

    OrvoConfig config(u"globalwriterc"_s);
    OrvoConfigGroup g = config.group(u"Shared"_s);
    g.writeEntry("global", u"yes"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    g.writeEntry("local", u"yes"_s);
    QVERIFY(config.sync());

    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[Shared]\nglobal=yes\nold=1\n"));
    QCOMPARE(readFile(userFile(u"globalwriterc"_s)), QByteArray("[Shared]\nlocal=yes\n"));

    // Another config of the same thread sees the new global value right away.
    OrvoConfig other(u"globalreaderrc"_s);
    QCOMPARE(other.group(u"Shared"_s).readEntry("global", QString()), u"yes"_s);
}

void OrvoConfigTest::globalWritesWithoutGlobalFiles()
{
    // The config of the user's global file keeps global entries in its own file.
    {
        OrvoConfig globals(QString(), OrvoConfig::WithGlobals);
        OrvoConfigGroup g = globals.group(u"G"_s);
        g.writeEntry("global", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        g.writeEntry("plain", u"1"_s);
        QVERIFY(globals.sync());
        QVERIFY(!globals.isDirty());
    }
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\nglobal=1\nplain=1\n"));
    OrvoConfig reader(u"globalsreaderrc"_s);
    QCOMPARE(reader.group(u"G"_s).readEntry("global", QString()), u"1"_s);
    QVERIFY(QFile::remove(userFile(u"orvoglobals"_s)));

    // A config without the global files cannot save global entries: sync() says so and
    // the entries stay pending; its own entries are saved.
    OrvoConfig single(u"noglobalsrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup g = single.group(u"G"_s);
    g.writeEntry("global", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    g.writeEntry("own", u"1"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Global entries of \"noglobalsrc\" are not saved"_s));
    QVERIFY(!single.sync());
    QVERIFY(single.isDirty());
    QCOMPARE(readFile(userFile(u"noglobalsrc"_s)), QByteArray("[G]\nown=1\n"));
    QVERIFY(!QFile::exists(userFile(u"orvoglobals"_s)));
    QVERIFY(OrvoConfigPrivate::get(&single)->entryRecord(u"G"_s, "global", OrvoEntryMap::LookupNone).dirty);
    single.markAsClean();
}

void OrvoConfigTest::immutableGlobalFileCutsOffLaterOnes()
{
    QVERIFY(writeFile(highSystemFile(u"system.orvoglobals"_s), "[$i]\n[Locked]\nkey=system\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[Locked]\nkey=user\nother=user\n", nextGlobalTime()));

    OrvoConfig config(u"cutoffrc"_s);
    const OrvoConfigGroup g = config.group(u"Locked"_s);
    QCOMPARE(g.readEntry("key", QString()), u"system"_s);
    QVERIFY(!g.hasKey("other"));
    // An immutable global file does not make the application's own config immutable.
    QVERIFY(!config.isImmutable());
}

void OrvoConfigTest::configOfTheGlobalFileItself()
{
    QVERIFY(writeFile(highSystemFile(u"orvoglobals"_s), "[G]\nsystem=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[G]\nuser=1\n", nextGlobalTime()));

    OrvoConfig config(QString(), OrvoConfig::WithGlobals);
    QCOMPARE(config.name(), u"orvoglobals"_s);
    QCOMPARE(config.locationType(), QStandardPaths::GenericConfigLocation);
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QVERIFY(d->m_isGlobalFile);
    OrvoConfigGroup g = config.group(u"G"_s);
    QCOMPARE(g.readEntry("user", QString()), u"1"_s);
    QVERIFY(!g.hasKey("system"));

    // Its own entries are ordinary entries of its own file.
    g.writeEntry("written", u"1"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\nuser=1\nwritten=1\n"));

    // With the cascade, the system global files are its lower-priority copies.
    OrvoConfig cascade(u"orvoglobals"_s, OrvoConfig::WithAll);
    QCOMPARE(cascade.group(u"G"_s).readEntry("system", QString()), u"1"_s);
    QVERIFY(cascade.group(u"G"_s).hasDefault("system"));
}

void OrvoConfigTest::immutability_data()
{
    QTest::addColumn<QByteArray>("system");
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<QString>("expectedKey");
    QTest::addColumn<QString>("expectedOther");
    QTest::addColumn<bool>("configImmutable");
    QTest::addColumn<bool>("groupImmutable");
    QTest::addColumn<bool>("keyImmutable");

    const QByteArray entry = "[G]\nKey[$i]=locked\n";
    const QByteArray group = "[G][$i]\nKey=locked\n";
    const QByteArray file = "[$i]\n[G]\nKey=locked\n";
    const QString user = u"user"_s;
    const QString locked = u"locked"_s;

    QTest::newRow("entry") << entry << false << locked << user << false << false << true;
    QTest::newRow("group") << group << false << locked << QString() << false << true << true;
    QTest::newRow("file") << file << false << locked << QString() << true << true << true;
    QTest::newRow("entry, kiosk exception") << entry << true << user << user << false << false << false;
    QTest::newRow("group, kiosk exception") << group << true << user << user << false << false << false;
    QTest::newRow("file, kiosk exception") << file << true << user << user << false << false << false;
}

void OrvoConfigTest::immutability()
{
    QFETCH(QByteArray, system);
    QFETCH(bool, kiosk);
    QFETCH(QString, expectedKey);
    QFETCH(QString, expectedOther);
    QFETCH(bool, configImmutable);
    QFETCH(bool, groupImmutable);
    QFETCH(bool, keyImmutable);

    const QString name = u"kiosk-%1rc"_s.arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    QVERIFY(writeFile(lowSystemFile(name), system));
    const QByteArray userContent = "[G]\nKey=user\nOther=user\n";
    QVERIFY(writeFile(userFile(name), userContent));

    orvo_kiosk_exception = kiosk;
    OrvoConfig config(name, OrvoConfig::WithCascade);
    OrvoConfigGroup g = config.group(u"G"_s);
    QCOMPARE(g.readEntry("Key", QString()), expectedKey);
    QCOMPARE(g.readEntry("Other", QString()), expectedOther);
    QCOMPARE(config.isImmutable(), configImmutable);
    QCOMPARE(config.isGroupImmutable(u"G"_s), groupImmutable);
    QCOMPARE(g.isImmutable(), groupImmutable);
    QCOMPARE(g.isEntryImmutable("Key"), keyImmutable);
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->mayWriteEntry(u"G"_s, "Key", OrvoConfigPrivate::NormalLayer), !keyImmutable);

    // The public API cannot override a locked value.
    g.writeEntry("Key", u"api"_s);
    QCOMPARE(g.readEntry("Key", QString()), keyImmutable ? expectedKey : u"api"_s);
    // Not even the private store bypasses an entry lock.
    OrvoConfigPrivate::get(&config)->storeValue(u"G"_s, "Key", QByteArrayLiteral("private"), OrvoConfigBase::WriteToFile);
    QCOMPARE(g.readEntry("Key", QString()), keyImmutable ? expectedKey : u"private"_s);

    if (configImmutable) {
        // Force pending changes: a config whose cascade ended in an immutable file
        // still never writes.
        OrvoConfigPrivate::get(&config)->storeValue(u"H"_s, "New", QByteArrayLiteral("x"), OrvoConfigBase::WriteToFile);
        QVERIFY(config.isDirty());
        QVERIFY(!config.sync());
        QCOMPARE(readFile(userFile(name)), userContent);
        return;
    }

    g.writeEntry("Other", u"api"_s);
    QVERIFY(config.sync());
    OrvoConfig reread(name, OrvoConfig::WithCascade);
    const OrvoConfigGroup rg = reread.group(u"G"_s);
    QCOMPARE(rg.readEntry("Key", QString()), keyImmutable ? expectedKey : u"private"_s);
    if (groupImmutable) {
        // A locked group does not take entries from the user's file at all.
        QVERIFY(!rg.hasKey("Other"));
        QCOMPARE(readFile(userFile(name)), userContent);
    } else {
        QCOMPARE(rg.readEntry("Other", QString()), u"api"_s);
        // The locked key was never written over in the user's file.
        QCOMPARE(readFile(userFile(name)).contains("Key=user\n"), keyImmutable);
    }
}

void OrvoConfigTest::localizedValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("language") << u"de"_s << u"deutsch"_s;
    QTest::newRow("language and country") << u"de_AT"_s << u"oesterreich"_s;
    QTest::newRow("country without its own value") << u"de_CH"_s << u"deutsch"_s;
    QTest::newRow("only the language has a value") << u"fr_FR"_s << u"francais"_s;
    QTest::newRow("no value for the locale") << u"it"_s << u"plain"_s;
}

void OrvoConfigTest::localizedValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    // The country value comes before the language value: the country value still wins.
    QVERIFY(writeFile(userFile(u"localerc"_s), "[G]\nName=plain\nName[de_AT]=oesterreich\nName[de]=deutsch\nName[fr]=francais\n"));

    OrvoConfig config(u"localerc"_s, OrvoConfig::SingleFile);
    QVERIFY(config.setLocale(locale));
    QCOMPARE(config.locale(), locale);
    const OrvoConfigGroup g = config.group(u"G"_s);
    QCOMPARE(g.readEntry("Name", QString()), expected);
    QCOMPARE(g.readEntryUntranslated("Name", QString()), u"plain"_s);
    QCOMPARE(config.entryMap(u"G"_s).value(u"Name"_s), expected);
}

void OrvoConfigTest::localizedWriteKeepsOtherLocales()
{
    QVERIFY(writeFile(userFile(u"localewriterc"_s), "[G]\nName=plain\nName[de]=deutsch\nName[fr]=francais\n"));

    {
        OrvoConfig config(u"localewriterc"_s, OrvoConfig::SingleFile);
        config.setLocale(u"de"_s);
        OrvoConfigGroup g = config.group(u"G"_s);
        g.writeEntry("Name", u"neu"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        g.writeEntry("Title", u"titel"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        QCOMPARE(g.readEntry("Name", QString()), u"neu"_s);
        QCOMPARE(g.readEntryUntranslated("Name", QString()), u"plain"_s);
        QVERIFY(config.sync());
    }
    const QList<QByteArray> lines = readLines(userFile(u"localewriterc"_s));
    QVERIFY2(lines.contains("Name[de]=neu"), readFile(userFile(u"localewriterc"_s)).constData());
    QVERIFY(lines.contains("Name[fr]=francais"));
    QVERIFY(lines.contains("Name=plain"));
    QVERIFY(lines.contains("Title[de]=titel"));
    QVERIFY(!lines.contains("Name[de]=deutsch"));

    OrvoConfig french(u"localewriterc"_s, OrvoConfig::SingleFile);
    french.setLocale(u"fr"_s);
    QCOMPARE(french.group(u"G"_s).readEntry("Name", QString()), u"francais"_s);
    QVERIFY(!french.group(u"G"_s).hasKey("Title"));

    // An unlocalized write replaces the localized value of the current locale.
    OrvoConfig german(u"localewriterc"_s, OrvoConfig::SingleFile);
    german.setLocale(u"de"_s);
    OrvoConfigGroup g = german.group(u"G"_s);
    g.writeEntry("Name", u"plain2"_s);
    QCOMPARE(g.readEntry("Name", QString()), u"plain2"_s);
}

void OrvoConfigTest::localizedWriteForCountryLocale()
{
    // A value read for de_AT must still be replaceable by a localized write under de_AT.
    QVERIFY(writeFile(userFile(u"countryrc"_s), "[G]\nName=plain\nName[de]=deutsch\nName[de_AT]=alt\n"));
    {
        OrvoConfig config(u"countryrc"_s, OrvoConfig::SingleFile);
        config.setLocale(u"de_AT"_s);
        OrvoConfigGroup g = config.group(u"G"_s);
        QCOMPARE(g.readEntry("Name", QString()), u"alt"_s);
        g.writeEntry("Name", u"neu"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        QCOMPARE(g.readEntry("Name", QString()), u"neu"_s);
        QVERIFY(config.sync());
    }
    const QList<QByteArray> lines = readLines(userFile(u"countryrc"_s));
    QVERIFY2(lines.contains("Name[de_AT]=neu"), readFile(userFile(u"countryrc"_s)).constData());
    QVERIFY(lines.contains("Name[de]=deutsch"));
    QVERIFY(lines.contains("Name=plain"));

    OrvoConfig again(u"countryrc"_s, OrvoConfig::SingleFile);
    again.setLocale(u"de_AT"_s);
    QCOMPARE(again.group(u"G"_s).readEntry("Name", QString()), u"neu"_s);
}

void OrvoConfigTest::revertOfValueWithGlobalDefault()
{
    // The default comes from a system-wide global file; the application's file overrides
    // it and the user's global file holds an unrelated key. Reverting touches only the
    // application's file.
    QVERIFY(writeFile(highSystemFile(u"system.orvoglobals"_s), "[G]\nkey=systemglobal\n", m_globalTime));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[G]\nkey=userglobal\nother=kept\n", m_globalTime));
    QVERIFY(writeFile(userFile(u"revertglobalrc"_s), "[G]\nkey=app\n"));
    {
        OrvoConfig config(u"revertglobalrc"_s, OrvoConfig::WithGlobals);
        OrvoConfigGroup g = config.group(u"G"_s);
        QCOMPARE(g.readEntry("key", QString()), u"app"_s);
        g.revertToDefault("key");
        QVERIFY(config.sync());
    }
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\nkey=userglobal\nother=kept\n"));
    QVERIFY(!readFile(userFile(u"revertglobalrc"_s)).contains("key=app"));
}

void OrvoConfigTest::setLocaleUnchanged()
{
    QVERIFY(writeFile(userFile(u"samelocalerc"_s), "[G]\nkey=before\n"));
    OrvoConfig config(u"samelocalerc"_s, OrvoConfig::SingleFile);
    QVERIFY(config.setLocale(u"nl"_s));
    QVERIFY(writeFile(userFile(u"samelocalerc"_s), "[G]\nkey=after\n"));
    // The same locale again does not re-read the file.
    QVERIFY(!config.setLocale(u"nl"_s));
    QCOMPARE(config.group(u"G"_s).readEntry("key", QString()), u"before"_s);
    QVERIFY(config.setLocale(u"sv"_s));
    QCOMPARE(config.group(u"G"_s).readEntry("key", QString()), u"after"_s);
}

void OrvoConfigTest::globalFileCache()
{
    const QString globals = userFile(u"orvoglobals"_s);
    const QDateTime time = nextGlobalTime();
    QVERIFY(writeFile(globals, "[Cache]\nValue=one\n", time));

    {
        OrvoConfig first(u"cache1rc"_s);
        QCOMPARE(first.group(u"Cache"_s).readEntry("Value", QString()), u"one"_s);
    }
    int reads = OrvoConfigPrivate::globalFileReads();

    // Unchanged files: the cached parse is used.
    {
        OrvoConfig second(u"cache2rc"_s);
        QCOMPARE(second.group(u"Cache"_s).readEntry("Value", QString()), u"one"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), reads);
    }

    // New content, old modification time: the file is another file now, read again.
    QVERIFY(writeFile(globals, "[Cache]\nValue=two\n", time));
    {
        OrvoConfig second(u"cache2rc"_s);
        QCOMPARE(second.group(u"Cache"_s).readEntry("Value", QString()), u"two"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), ++reads);

        // Another locale is another cache entry: that one parses the files.
        QVERIFY(second.setLocale(u"cy"_s));
        QCOMPARE(second.group(u"Cache"_s).readEntry("Value", QString()), u"two"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), ++reads);
    }
    {
        // A changed set of files is another cache entry as well.
        QVERIFY(writeFile(highSystemFile(u"orvoglobals"_s), "[Other]\nx=1\n", time));
        OrvoConfig third(u"cache3rc"_s);
        QCOMPARE(third.group(u"Cache"_s).readEntry("Value", QString()), u"two"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), ++reads);
        QVERIFY(QFile::remove(highSystemFile(u"orvoglobals"_s)));
    }

    // Back to the first file list, whose files have not changed since: its entry serves.
    {
        OrvoConfig fourth(u"cache4rc"_s);
        QCOMPARE(fourth.group(u"Cache"_s).readEntry("Value", QString()), u"two"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), reads);
    }
    QVERIFY(writeFile(globals, "[Cache]\nValue=three\n", nextGlobalTime()));
    {
        OrvoConfig fifth(u"cache5rc"_s);
        QCOMPARE(fifth.group(u"Cache"_s).readEntry("Value", QString()), u"three"_s);
        QCOMPARE(OrvoConfigPrivate::globalFileReads(), ++reads);
    }
}

void OrvoConfigTest::globalFileCacheIsPerThread()
{
    const QString globals = userFile(u"orvoglobals"_s);
    QVERIFY(writeFile(globals, "[Cache]\nValue=one\n", nextGlobalTime()));
    {
        OrvoConfig config(u"threadcache1rc"_s);
        QCOMPARE(config.group(u"Cache"_s).readEntry("Value", QString()), u"one"_s);
    }
    const int reads = OrvoConfigPrivate::globalFileReads();

    // The main thread's cache holds the files; another thread reads them itself.
    QString seenInThread;
    int readsInThread = -1;
    std::unique_ptr<QThread> thread(QThread::create([&seenInThread, &readsInThread] {
        const int before = OrvoConfigPrivate::globalFileReads();
        OrvoConfig config(u"threadcache2rc"_s);
        seenInThread = config.group(u"Cache"_s).readEntry("Value", QString());
        readsInThread = OrvoConfigPrivate::globalFileReads() - before;
    }));
    thread->start();
    QVERIFY(thread->wait(30000));
    QCOMPARE(seenInThread, u"one"_s);
    QCOMPARE(readsInThread, 1);

    OrvoConfig config(u"threadcache3rc"_s);
    QCOMPARE(config.group(u"Cache"_s).readEntry("Value", QString()), u"one"_s);
    QCOMPARE(OrvoConfigPrivate::globalFileReads(), reads);
}

void OrvoConfigTest::configWithoutFile()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    QVERIFY(config.name().isEmpty());
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
    QVERIFY(config.groupList().isEmpty());
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("key", u"memory"_s);
    QCOMPARE(g.readEntry("key", QString()), u"memory"_s);
    QVERIFY(config.isDirty());
    QVERIFY(!config.sync());
    QVERIFY(config.isDirty());
    config.reparseConfiguration();
    QCOMPARE(g.readEntry("key", QString()), u"memory"_s);
}

void OrvoConfigTest::absoluteNames()
{
    const QString real = m_home->root() + u"/real"_s;
    const QString link = m_home->root() + u"/link"_s;
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, link));

    const QString viaLink = link + u"/absolute.conf"_s;
    {
        OrvoConfig config(viaLink, OrvoConfig::SingleFile);
        // A file that does not exist yet keeps the name as given.
        QCOMPARE(config.name(), viaLink);
        config.group(u"G"_s).writeEntry("key", u"value"_s);
        QVERIFY(config.sync());
    }
    QVERIFY(QFileInfo(real + u"/absolute.conf"_s).isFile());

    OrvoConfig existing(viaLink, OrvoConfig::WithAll);
    QCOMPARE(existing.name(), QFileInfo(real + u"/absolute.conf"_s).canonicalFilePath());
    QCOMPARE(existing.group(u"G"_s).readEntry("key", QString()), u"value"_s);
    QVERIFY(!existing.group(u"G"_s).hasDefault("key"));
}

void OrvoConfigTest::unreadableOwnFile()
{
    // A directory in place of the file: it exists but cannot be read, whoever we are.
    QVERIFY(QDir().mkpath(userFile(u"directoryrc"_s)));
    OrvoConfig config(u"directoryrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
    // Still usable in memory.
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("key", u"memory"_s);
    QCOMPARE(g.readEntry("key", QString()), u"memory"_s);
    QVERIFY(!config.sync());
    QVERIFY(QFileInfo(userFile(u"directoryrc"_s)).isDir());
    config.markAsClean();

    // A file that does not exist is normal.
    OrvoConfig missing(u"missingrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(missing.accessMode(), OrvoConfigBase::AccessReadWrite);
}

namespace
{
// Opens the config, reads through a group, and only then asks what it may do with its
// file; then tries to save a change. Says what came of each.
QByteArray openThenAskAccess(const QString &name)
{
    OrvoConfig config(name, OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(u"G"_s);
    const QString before = group.readEntry("k", u"none"_s);
    QByteArray answer = before.toUtf8() + ' ' + accessName(config.accessMode()) + ' ' + accessName(group.accessMode());
    group.writeEntry("k", u"changed"_s);
    answer += config.sync() ? " saved" : " not saved";
    config.markAsClean();
    return answer;
}
}

void OrvoConfigTest::failedWriteStaysDirty()
{
    // A document URL whose local directory cannot be created (a plain file is in the
    // way, which stops even root): the file reads as missing, but cannot be created.
    const QString url = u"content://brokenprovider/docs/brokenrc"_s;
    const QString local = OrvoContentUrl::localFile(url);
    QVERIFY(!local.isEmpty());
    const QString blocker = QFileInfo(QFileInfo(local).absolutePath()).absolutePath();
    QVERIFY(writeFile(blocker, "not a directory"));

    OrvoConfig config(url, OrvoConfig::SingleFile);
    QCOMPARE(config.name(), url);
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("key", u"kept"_s);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Couldn't create a new file:"_s));
    QVERIFY(!config.sync());
    QVERIFY(config.isDirty());
    QCOMPARE(g.readEntry("key", QString()), u"kept"_s);

    // Once the file can be written, the next sync() saves the change made before.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(config.sync());
    QVERIFY(!config.isDirty());
    QCOMPARE(readFile(local), QByteArray("[G]\nkey=kept\n"));

    OrvoConfig reread(url, OrvoConfig::SingleFile);
    QCOMPARE(reread.group(u"G"_s).readEntry("key", QString()), u"kept"_s);
}

void OrvoConfigTest::syncWritesOnlyChanges()
{
    const QString path = userFile(u"mergerc"_s);
    QVERIFY(writeFile(path, "[G]\na=1\nb=1\n"));
    OrvoConfig config(u"mergerc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("a", u"2"_s);

    // Someone else changes the file meanwhile.
    QVERIFY(writeFile(path, "[G]\na=1\nb=other\nc=other\n"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\na=2\nb=other\nc=other\n"));

    // Nothing dirty: nothing is written, even when the file changed again.
    QVERIFY(writeFile(path, "[G]\nz=1\n"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nz=1\n"));
}

void OrvoConfigTest::twoProcessesKeepBothChanges()
{
    const QString path = userFile(u"twoprocrc"_s);
    QVERIFY(writeFile(path, "[G]\nshared=original\n"));

    OrvoConfig config(u"twoprocrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("parent", u"p"_s);

    const ChildResult child = runChild({u"write"_s, u"twoprocrc"_s, u"child"_s, u"c"_s});
    QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
    QCOMPARE(readFile(path), QByteArray("[G]\nchild=c\nshared=original\n"));

    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nchild=c\nparent=p\nshared=original\n"));

    // The parent's map does not know the child's key until it re-reads.
    QVERIFY(!g.hasKey("child"));
    config.reparseConfiguration();
    QCOMPARE(g.readEntry("child", QString()), u"c"_s);
}

void OrvoConfigTest::concurrentWriters()
{
    const int writers = 4;
    const int keysEach = 8;
    QList<QProcess *> processes;
    for (int i = 0; i < writers; ++i) {
        processes.append(startChild({u"write-many"_s, u"concurrentrc"_s, QString::number(i), QString::number(keysEach)}, this));
    }
    for (QProcess *process : std::as_const(processes)) {
        QVERIFY(process->waitForFinished(60000));
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0, process->readAllStandardError().constData());
    }
    qDeleteAll(processes);

    OrvoConfig config(u"concurrentrc"_s, OrvoConfig::SingleFile);
    const QStringList keys = config.group(u"G"_s).keyList();
    QCOMPARE(keys.size(), writers * keysEach);
    for (int i = 0; i < writers; ++i) {
        for (int j = 0; j < keysEach; ++j) {
            QVERIFY2(keys.contains(u"w%1k%2"_s.arg(i).arg(j)), qPrintable(keys.join(QLatin1Char(','))));
        }
    }
    QVERIFY(!QFile::exists(userFile(u"concurrentrc.lock"_s)));
}

void OrvoConfigTest::lockFailures()
{
    // A home of its own, where the lock directories can be blocked without disturbing
    // the other tests.
    const QString home = m_home->root() + u"/lockhome"_s;
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    const ChildResult child = runChild({u"locks"_s}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, child.err.constData());
    QCOMPARE(child.out, QByteArray("local global done"));
    QVERIFY(child.err.contains("couldn't lock local file"));
    QVERIFY(child.err.contains("couldn't lock global file"));
}

void OrvoConfigTest::globalFileLockedForReadOnlyConfig()
{
    // A config whose own file may not be written still saves its global entries into the
    // user's global file, under that file's lock like any other writer. The child drops
    // root's privileges, so that the read-only file holds for it.
    const QString home = m_home->root() + u"/rolockhome"_s;
    const QString own = readOnlyFileOfChild(u"rolockhome"_s, u"readonlyownrc"_s, "[G]\nown=1\n");
    QVERIFY(!own.isEmpty());
    const QString configHome = QFileInfo(own).absolutePath();
    QVERIFY(writeFile(configHome + u"/orvoglobals"_s, "[G]\nearlier=1\n"));
    QVERIFY(QFile::setPermissions(configHome + u"/orvoglobals"_s, QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(configHome, QFileDevice::Permissions(0x7777)));
    openUpDirectories(configHome, m_home->root());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    const ChildResult child = runChild({u"global-lock"_s, own}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, QByteArray(QByteArray::number(child.exitCode) + ' ' + child.err).constData());
    QCOMPARE(child.out, QByteArray("read-only, waited for the lock"));
    QCOMPARE(readFile(configHome + u"/orvoglobals"_s), QByteArray("[G]\nearlier=1\nglobal=1\n"));
    QCOMPARE(readFile(own), QByteArray("[G]\nown=1\n"));
}

QString OrvoConfigTest::readOnlyFileOfChild(const QString &home, const QString &name, const QByteArray &content) const
{
    const QString configHome = m_home->root() + QLatin1Char('/') + home + u"/.qttest/config"_s;
    const QString file = configHome + QLatin1Char('/') + name;
    const bool made = QDir().mkpath(configHome) && writeFile(file, content)
        && QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return made ? file : QString();
}

QProcessEnvironment OrvoConfigTest::linkedHome(const QString &name, QString *configHome) const
{
    const QString realHome = m_home->root() + QLatin1Char('/') + name + u"-real"_s;
    const QString link = m_home->root() + QLatin1Char('/') + name;
    *configHome = realHome + u"/.qttest/config"_s;
    if (!QDir().mkpath(*configHome) || !QFile::link(realHome, link)) {
        return QProcessEnvironment();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, link);
    return env;
}

void OrvoConfigTest::globalFileOpenedThroughALink()
{
    // The home is reached through a symbolic link, and the global file is opened by its
    // real path: it is still the user's global file, and saving it does not wait for a
    // lock it holds itself.
    QString configHome;
    const QProcessEnvironment env = linkedHome(u"linkedhome"_s, &configHome);
    QVERIFY(!env.isEmpty());
    const QString globals = QFileInfo(configHome + u"/orvoglobals"_s).absoluteFilePath();
    QVERIFY(writeFile(globals, "[G]\nearlier=1\n"));

    const ChildResult child = runChild({u"global-via-link"_s, globals}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, QByteArray(QByteArray::number(child.exitCode) + ' ' + child.err).constData());
    QCOMPARE(readFile(globals), QByteArray("[G]\nearlier=1\nglobal=1\nown=1\n"));
}

void OrvoConfigTest::globalFileEntriesAreItsOwnThroughALink()
{
    // The home is reached through a symbolic link and the global file is opened by its
    // name: its entries are its own, not defaults, so deleting one removes it instead of
    // leaving a deletion marker in the file.
    QString configHome;
    const QProcessEnvironment env = linkedHome(u"ownlinkedhome"_s, &configHome);
    QVERIFY(!env.isEmpty());
    const QString globals = configHome + u"/orvoglobals"_s;
    QVERIFY(writeFile(globals, "[G]\nkept=1\nold=1\n"));

    const ChildResult child = runChild({u"global-own-entries"_s}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, QByteArray(QByteArray::number(child.exitCode) + ' ' + child.err).constData());
    QCOMPARE(child.out, QByteArray("no default"));
    QCOMPARE(readFile(globals), QByteArray("[G]\nkept=1\n"));
}

void OrvoConfigTest::savedAtProcessExit()
{
    // A config held by a static object is saved after the end of main(), when the
    // library's own process-wide state may already be gone.
    const ChildResult child = runChild({u"static-holder"_s});
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, child.err.constData());
    QCOMPARE(readFile(userFile(u"staticholderrc"_s)), QByteArray("[G]\nown=1\n"));
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\nglobal=1\n"));
}

void OrvoConfigTest::copyToWritesEverything()
{
    QVERIFY(writeFile(highSystemFile(u"copysrcrc"_s), "[G]\nsystem=1\nboth=system\n"));
    QVERIFY(writeFile(userFile(u"copysrcrc"_s), "[G]\nuser=1\nboth=user\n[Other]\nx=y\n"));

    OrvoConfig source(u"copysrcrc"_s, OrvoConfig::WithCascade);
    source.group(u"G"_s).writeEntry("memory", u"1"_s, OrvoConfigBase::WriteConfigFlags());
    std::unique_ptr<OrvoConfig> copy(source.copyTo(u"copydstrc"_s));
    QVERIFY(copy);
    QCOMPARE(copy->name(), u"copydstrc"_s);
    QCOMPARE(copy->openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QVERIFY(copy->isDirty());
    QVERIFY(copy->sync());
    QCOMPARE(readFile(userFile(u"copydstrc"_s)), QByteArray("[G]\nboth=user\nmemory=1\nsystem=1\nuser=1\n\n[Other]\nx=y\n"));
    // The source is unchanged.
    QCOMPARE(readFile(userFile(u"copysrcrc"_s)), QByteArray("[G]\nuser=1\nboth=user\n[Other]\nx=y\n"));
}

void OrvoConfigTest::copyToExistingConfig()
{
    QVERIFY(writeFile(userFile(u"copyintosrcrc"_s), "[G]\nfrom=source\n"));
    QVERIFY(writeFile(userFile(u"copyintooldrc"_s), "[G]\nold=target\n"));

    OrvoConfig source(u"copyintosrcrc"_s, OrvoConfig::SingleFile);
    OrvoConfig target(u"copyintooldrc"_s, OrvoConfig::SingleFile);
    QCOMPARE(source.copyTo(u"copyintonewrc"_s, &target), &target);
    QCOMPARE(target.name(), u"copyintonewrc"_s);
    // The target's own content is replaced by the source's.
    QVERIFY(!target.group(u"G"_s).hasKey("old"));
    QVERIFY(target.sync());
    QCOMPARE(readFile(userFile(u"copyintonewrc"_s)), QByteArray("[G]\nfrom=source\n"));
    QCOMPARE(readFile(userFile(u"copyintooldrc"_s)), QByteArray("[G]\nold=target\n"));

    // Copying onto itself just moves the content to the new file.
    QVERIFY(source.copyTo(u"copyintoselfrc"_s, &source) == &source);
    QVERIFY(source.sync());
    QCOMPARE(readFile(userFile(u"copyintoselfrc"_s)), QByteArray("[G]\nfrom=source\n"));
}

void OrvoConfigTest::copyToOfConfigWithGlobals()
{
    QVERIFY(writeFile(highSystemFile(u"system.orvoglobals"_s), "[G]\nsystemGlobal=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"orvoglobals"_s), "[G]\nuserGlobal=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(u"copyglobalsrcrc"_s), "[G]\nown=1\n"));

    OrvoConfig source(u"copyglobalsrcrc"_s);
    QCOMPARE(source.group(u"G"_s).readEntry("userGlobal", QString()), u"1"_s);
    std::unique_ptr<OrvoConfig> copy(source.copyTo(u"copyglobaldstrc"_s));
    // The copy has no global files to save into; what came from them is no pending
    // change of the copy, so saving it succeeds and leaves it clean.
    QVERIFY(copy->sync());
    QVERIFY(!copy->isDirty());
    QCOMPARE(readFile(userFile(u"copyglobaldstrc"_s)), QByteArray("[G]\nown=1\n"));

    // A global change still pending in the source stays pending there.
    source.group(u"G"_s).writeEntry("newGlobal", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    copy.reset(source.copyTo(u"copyglobaldst2rc"_s));
    QVERIFY(copy->sync());
    QVERIFY(source.isDirty());
    QVERIFY(source.sync());
    QCOMPARE(readFile(userFile(u"orvoglobals"_s)), QByteArray("[G]\nnewGlobal=1\nuserGlobal=1\n"));

    // Copied onto a config that reads the global files, the global entries go back
    // into the user's global file.
    OrvoConfig target(u"copyglobaloldrc"_s);
    QVERIFY(source.copyTo(u"copyglobaldst3rc"_s, &target) == &target);
    QVERIFY(target.sync());
    QVERIFY(!target.isDirty());
    QCOMPARE(readFile(userFile(u"copyglobaldst3rc"_s)), QByteArray("[G]\nown=1\n"));
    const QList<QByteArray> globals = readLines(userFile(u"orvoglobals"_s));
    QVERIFY(globals.contains("newGlobal=1"));
    QVERIFY(globals.contains("userGlobal=1"));
}

void OrvoConfigTest::markAsCleanDropsPendingChanges()
{
    const QString path = userFile(u"cleanrc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=disk\n"));
    OrvoConfig config(u"cleanrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(u"G"_s);
    g.writeEntry("key", u"memory"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
    QVERIFY(config.isDirty());
    config.markAsClean();
    QVERIFY(!config.isDirty());
    const OrvoEntry entry = OrvoConfigPrivate::get(&config)->entryRecord(u"G"_s, "key", OrvoEntryMap::LookupNone);
    QVERIFY(!entry.dirty);
    QVERIFY(!entry.notify);
    // The map keeps the value, the file never gets it.
    QCOMPARE(g.readEntry("key", QString()), u"memory"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=disk\n"));

    // Later writes of other keys do not bring the cleaned one back.
    g.writeEntry("other", u"1"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=disk\nother=1\n"));
}

void OrvoConfigTest::destructorSaves()
{
    const QString path = userFile(u"destructorrc"_s);
    {
        OrvoConfig config(u"destructorrc"_s, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("key", u"saved"_s);
    }
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=saved\n"));

    {
        // Changes that live in memory only are not saved.
        OrvoConfig config(u"destructorrc"_s, OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry("key", u"memory"_s, OrvoConfigBase::WriteConfigFlags());
        QVERIFY(!config.isDirty());
    }
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=saved\n"));
}

void OrvoConfigTest::reparseSeesExternalChanges()
{
    const QString path = userFile(u"reparserc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(u"reparserc"_s, OrvoConfig::SingleFile);
    QVERIFY(writeFile(path, "[G]\nkey=two\n[New]\nx=1\n"));
    QCOMPARE(config.group(u"G"_s).readEntry("key", QString()), u"one"_s);
    config.reparseConfiguration();
    QCOMPARE(config.group(u"G"_s).readEntry("key", QString()), u"two"_s);
    QVERIFY(config.hasGroup(u"New"_s));
}

void OrvoConfigTest::reparseSavesPendingChangesFirst()
{
    const QString path = userFile(u"reparsesyncrc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(u"reparsesyncrc"_s, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("pending", u"yes"_s);
    config.reparseConfiguration();
    QVERIFY(!config.isDirty());
    QCOMPARE(config.group(u"G"_s).readEntry("pending", QString()), u"yes"_s);
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=one\npending=yes\n"));
}

void OrvoConfigTest::deleteGroup()
{
    QVERIFY(writeFile(highSystemFile(u"deletegrouprc"_s), "[D]\nwithDefault=system\nlocked[$i]=system\n"));
    QVERIFY(writeFile(userFile(u"deletegrouprc"_s), "[D]\nwithDefault=user\nnoDefault=user\n\n[D][Sub]\nx=1\n\n[Keep]\ny=1\n"));

    OrvoConfig config(u"deletegrouprc"_s, OrvoConfig::WithCascade);
    config.deleteGroup(u"D"_s);
    QVERIFY(config.isDirty());

    const OrvoConfigGroup d = config.group(u"D"_s);
    QVERIFY(!d.hasKey("withDefault"));
    QVERIFY(!d.hasKey("noDefault"));
    QVERIFY(!d.group(u"Sub"_s).hasKey("x"));
    // A locked key survives, so the group is still there.
    QCOMPARE(d.readEntry("locked", QString()), u"system"_s);
    QVERIFY(config.hasGroup(u"D"_s));
    QVERIFY(!config.hasGroup(u"D"_s + orvoGroupSeparator + u"Sub"_s));

    QVERIFY(config.sync());
    // A deleted key with a default stays as a deletion marker, the others leave the file.
    QCOMPARE(readFile(userFile(u"deletegrouprc"_s)), QByteArray("[D]\nwithDefault[$d]\n\n[Keep]\ny=1\n"));

    OrvoConfig reread(u"deletegrouprc"_s, OrvoConfig::WithCascade);
    QVERIFY(!reread.group(u"D"_s).hasKey("withDefault"));
    QCOMPARE(reread.group(u"Keep"_s).readEntry("y", QString()), u"1"_s);

    // Without WriteToFile the deletion stays in memory.
    OrvoConfig memory(u"deletegrouprc"_s, OrvoConfig::WithCascade);
    memory.deleteGroup(u"Keep"_s, OrvoConfigBase::WriteConfigFlags());
    QVERIFY(!memory.hasGroup(u"Keep"_s));
    const OrvoEntry marker = OrvoConfigPrivate::get(&memory)->entryRecord(u"Keep"_s, "y", OrvoEntryMap::LookupNone);
    QVERIFY(marker.deleted);
    QVERIFY(!marker.dirty);
}

void OrvoConfigTest::entryMapOfGroup()
{
    QVERIFY(writeFile(highSystemFile(u"entrymaprc"_s), "[G]\nsystem=s\ndeletedLater=s\n"));
    QVERIFY(writeFile(userFile(u"entrymaprc"_s),
                      "top=level\n[G]\nName=plain\nName[de]=deutsch\nPath[$e]=$ORVO_TEST_EXPAND/x\nraw=$ORVO_TEST_EXPAND\ndeletedLater[$d]\n"
                      "[G][Sub]\ninner=1\n"));

    OrvoConfig config(u"entrymaprc"_s, OrvoConfig::WithCascade);
    config.setLocale(u"de"_s);
    const QMap<QString, QString> expected{
        {u"Name"_s, u"deutsch"_s},
        {u"Path"_s, u"expanded/x"_s},
        {u"raw"_s, u"$ORVO_TEST_EXPAND"_s},
        {u"system"_s, u"s"_s},
    };
    QCOMPARE(config.entryMap(u"G"_s), expected);
    QCOMPARE(config.entryMap(), (QMap<QString, QString>{{u"top"_s, u"level"_s}}));
    QVERIFY(config.entryMap(u"Missing"_s).isEmpty());
}

void OrvoConfigTest::groupListAndHasGroup()
{
    QVERIFY(writeFile(userFile(u"grouplistrc"_s),
                      "outside=1\n[A]\nk=1\n[A][B]\nk=1\n[AB]\nk=1\n[$Version]\nupdate_info=x\n[OnlyDeleted]\nk[$d]\n[C][D]\nk=1\n"));
    OrvoConfig config(u"grouplistrc"_s, OrvoConfig::SingleFile);
    QStringList groups = config.groupList();
    groups.sort();
    QCOMPARE(groups, (QStringList{u"A"_s, u"AB"_s, u"C"_s}));
    QVERIFY(config.hasGroup(u"A"_s));
    QVERIFY(config.hasGroup(u"C"_s));
    QVERIFY(!config.hasGroup(u"OnlyDeleted"_s));
    QVERIFY(!config.hasGroup(u"Missing"_s));
    QCOMPARE(config.group(u"A"_s).groupList(), QStringList{u"B"_s});
}

void OrvoConfigTest::isGroupImmutable()
{
    QVERIFY(writeFile(highSystemFile(u"groupimmutablerc"_s), "[Locked][$i]\nk=1\n[Open]\nk=1\n"));
    OrvoConfig config(u"groupimmutablerc"_s, OrvoConfig::WithCascade);
    QVERIFY(config.isGroupImmutable(u"Locked"_s));
    QVERIFY(!config.isGroupImmutable(u"Open"_s));
    QVERIFY(!config.isGroupImmutable(u"Missing"_s));
}

namespace
{
enum EmptyKeyOperation { Write, Delete, WritePath, Revert };
}

void OrvoConfigTest::emptyKeyLeavesGroupLock_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QByteArray>("key");

    const QList<QByteArray> keys{QByteArray(), QByteArrayLiteral("")};
    for (const QByteArray &key : keys) {
        const char *kind = key.isNull() ? "null key" : "empty key";
        QTest::addRow("write, %s", kind) << int(Write) << key;
        QTest::addRow("delete, %s", kind) << int(Delete) << key;
        QTest::addRow("path, %s", kind) << int(WritePath) << key;
        QTest::addRow("revert, %s", kind) << int(Revert) << key;
    }
}

void OrvoConfigTest::emptyKeyLeavesGroupLock()
{
    QFETCH(int, operation);
    QFETCH(QByteArray, key);

    // One group locked by a system copy, one by the user's own file.
    const QString name = u"emptykeyrc"_s;
    QVERIFY(writeFile(lowSystemFile(name), "[System][$i]\nk=system\n"));
    QVERIFY(writeFile(userFile(name), "[Open]\nk=open\n[Own][$i]\nk=own\n"));

    OrvoConfig config(name, OrvoConfig::WithCascade);
    const QStringList groups{u"Open"_s, u"System"_s, u"Own"_s};
    for (const QString &groupName : groups) {
        const bool locked = groupName != QLatin1String("Open");
        QCOMPARE(config.isGroupImmutable(groupName), locked);
        OrvoConfigGroup g = config.group(groupName);
        const char *k = key.constData();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Ignored an entry without a key"_s));
        switch (operation) {
        case Write:
            g.writeEntry(k, u"x"_s);
            break;
        case Delete:
            g.deleteEntry(k);
            break;
        case WritePath:
            g.writePathEntry(k, u"/x"_s);
            break;
        case Revert:
            g.revertToDefault(k);
            break;
        }
        // An entry needs a key: nothing is stored, and a locked group stays locked.
        QVERIFY2(!config.isDirty(), qPrintable(groupName));
        QCOMPARE(g.keyList(), QStringList{u"k"_s});
        if (locked) {
            QVERIFY2(config.isGroupImmutable(groupName), qPrintable(groupName));
            g.writeEntry("added", u"x"_s);
            QVERIFY(!g.hasKey("added"));
        }
    }

    // A save for some other change keeps the lock in the user's file.
    config.group(u"Other"_s).writeEntry("k", u"v"_s);
    QVERIFY(config.sync());
    QVERIFY2(readLines(userFile(name)).contains("[Own][$i]"), readFile(userFile(name)).constData());
    OrvoConfig reread(name, OrvoConfig::WithCascade);
    QVERIFY(reread.isGroupImmutable(u"Own"_s));
    QCOMPARE(reread.group(u"Own"_s).readEntry("k", QString()), u"own"_s);
}

void OrvoConfigTest::copyGroupEntries()
{
    QVERIFY(writeFile(userFile(u"copygroupsrcrc"_s), "[Src]\na=1\n[Src][Sub]\nb=2\n[SrcOther]\nc=3\n"));
    OrvoConfig source(u"copygroupsrcrc"_s, OrvoConfig::SingleFile);
    OrvoConfig target(u"copygroupdstrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup destination = target.group(u"Dst"_s);

    OrvoConfigPrivate::get(&source)->copyGroupEntries(u"Src"_s, u"Dst"_s, &destination, OrvoConfigBase::WriteToFile);
    QVERIFY(target.isDirty());
    QCOMPARE(destination.readEntry("a", QString()), u"1"_s);
    QCOMPARE(destination.group(u"Sub"_s).readEntry("b", QString()), u"2"_s);
    QVERIFY(!target.hasGroup(u"SrcOther"_s));
    QVERIFY(!target.hasGroup(u"Src"_s));
    QVERIFY(target.sync());
    QCOMPARE(readFile(userFile(u"copygroupdstrc"_s)), QByteArray("[Dst]\na=1\n\n[Dst][Sub]\nb=2\n"));

    // Copies without WriteToFile stay in memory.
    OrvoConfig memory(u"copygroupmemrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup memoryGroup = memory.group(u"Src"_s);
    OrvoConfigPrivate::get(&source)->copyGroupEntries(u"Src"_s, u"Src"_s, &memoryGroup, OrvoConfigBase::WriteGlobal);
    QVERIFY(!memory.isDirty());
    const OrvoEntry copied = OrvoConfigPrivate::get(&memory)->entryRecord(u"Src"_s, "a", OrvoEntryMap::LookupNone);
    QCOMPARE(copied.value(), QByteArray("1"));
    QVERIFY(copied.global);
    QVERIFY(!copied.dirty);
}

void OrvoConfigTest::addConfigSourcesEmpty()
{
    const QString path = userFile(u"nosourcesrc"_s);
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(u"nosourcesrc"_s, OrvoConfig::SingleFile);
    QVERIFY(writeFile(path, "[G]\nkey=two\n"));
    config.addConfigSources({});
    QCOMPARE(config.group(u"G"_s).readEntry("key", QString()), u"one"_s);
}

namespace
{
// A config class with private data of its own, as derived config classes build them.
class DerivedConfigPrivate : public OrvoConfigPrivate
{
public:
    explicit DerivedConfigPrivate(bool *destroyed)
        : OrvoConfigPrivate(OrvoConfig::WithCascade, QStandardPaths::GenericDataLocation)
        , m_destroyed(destroyed)
    {
    }
    ~DerivedConfigPrivate() override
    {
        *m_destroyed = true;
    }

private:
    bool *m_destroyed;
};

class DerivedConfig : public OrvoConfig
{
public:
    DerivedConfig(const QString &name, bool *destroyed)
        : OrvoConfig(*createPrivate(name, destroyed))
    {
        reparseConfiguration();
    }

private:
    static OrvoConfigPrivate *createPrivate(const QString &name, bool *destroyed)
    {
        auto *d = new DerivedConfigPrivate(destroyed);
        d->setFileName(name);
        return d;
    }
};
}

void OrvoConfigTest::derivedConfigClass()
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(writeFile(dataHome + u"/derived.desktop"_s, "[Desktop Entry]\nName=user\n"));
    const QString systemData = m_home->root() + u"/usr/share"_s;
    QVERIFY(writeFile(systemData + u"/derived.desktop"_s, "[Desktop Entry]\nName=system\nIcon=sys\n"));

    bool destroyed = false;
    {
        DerivedConfig config(u"derived.desktop"_s, &destroyed);
        QCOMPARE(config.name(), u"derived.desktop"_s);
        QCOMPARE(config.locationType(), QStandardPaths::GenericDataLocation);
        QCOMPARE(config.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::WithCascade));
        const OrvoConfigGroup g = config.group(u"Desktop Entry"_s);
        QCOMPARE(g.readEntry("Name", QString()), u"user"_s);
        QCOMPARE(g.readEntry("Icon", QString()), u"sys"_s);
        QVERIFY(!destroyed);
    }
    // The config deletes the derived private data it was given.
    QVERIFY(destroyed);
}

// Child processes ------------------------------------------------------------------

// "access <name>": as an unprivileged user, opens the user's config <name>, then asks
//   its access mode and saves a change (see openThenAskAccess()).
// "write <name> <key> <value>": saves one key of the user's config <name>.
// "write-many <name> <writer> <count>": saves keys w<writer>k0... one sync at a time.
// "locks": saving while the lock of the own file, then of the global file, cannot be
//   taken (a plain file stands where the lock's directory belongs).
static int lockChild()
{
    QTextStream out(stdout);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);

    // Document URLs keep their lock files in the cache location.
    const QString url = u"content://provider/docs/locallockrc"_s;
    const QString local = OrvoContentUrl::localFile(url);
    QDir().mkpath(QFileInfo(local).absolutePath());
    QDir().mkpath(QFileInfo(cache).absolutePath());
    if (!writeFile(cache, "blocked")) {
        return 10;
    }
    {
        OrvoConfig config(url, OrvoConfig::SingleFile);
        if (config.accessMode() != OrvoConfigBase::AccessReadWrite) {
            return 11;
        }
        config.group(u"G"_s).writeEntry("key", u"v"_s);
        if (config.sync() || !config.isDirty() || QFile::exists(local)) {
            return 12;
        }
        QFile::remove(cache);
        if (!config.sync() || readFile(local) != "[G]\nkey=v\n") {
            return 13;
        }
    }
    out << "local ";

    // The user's global file lives in the config location.
    QDir().mkpath(QFileInfo(configHome).absolutePath());
    if (!writeFile(configHome, "blocked")) {
        return 20;
    }
    const QString url2 = u"content://provider/docs/globallockrc"_s;
    const QString local2 = OrvoContentUrl::localFile(url2);
    QDir().mkpath(QFileInfo(local2).absolutePath());
    {
        OrvoConfig config(url2, OrvoConfig::WithAll);
        OrvoConfigGroup g = config.group(u"G"_s);
        g.writeEntry("global", u"g"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        g.writeEntry("own", u"o"_s);
        if (config.sync() || !config.isDirty() || QFile::exists(local2)) {
            return 21;
        }
        // The own lock was given back: a second attempt fails the same way instead of
        // waiting for ever.
        if (config.sync() || !config.isDirty()) {
            return 22;
        }
        QFile::remove(configHome);
        QDir().mkpath(configHome);
        if (!config.sync() || config.isDirty()) {
            return 23;
        }
        if (readFile(local2) != "[G]\nown=o\n" || readFile(configHome + u"/orvoglobals"_s) != "[G]\nglobal=g\n") {
            return 24;
        }
    }
    out << "global ";
    out << "done";
    return 0;
}

// "global-lock <own file>": as an unprivileged user, saves a global entry of a config
//   whose own file is read-only while another writer holds the global file's lock.
static int globalLockChild(const QString &own)
{
    if (!dropPrivileges()) {
        return 10;
    }
    QTextStream out(stdout);
    OrvoConfig config(own, OrvoConfig::WithGlobals);
    if (config.accessMode() != OrvoConfigBase::AccessReadOnly) {
        return 11;
    }
    config.group(u"G"_s).writeEntry("global", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);

    const QString globals = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/orvoglobals"_s;
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> holder(new OrvoConfigIniBackend);
    holder->assignPath(globals);
    QAtomicInt held;
    QAtomicInt released;
    std::unique_ptr<QThread> other(QThread::create([&] {
        if (!holder->acquireLock()) {
            return;
        }
        held.storeRelease(1);
        QThread::msleep(700);
        released.storeRelease(1);
        holder->releaseLock();
    }));
    other->start();
    while (!held.loadAcquire() && !other->isFinished()) {
        QThread::msleep(5);
    }
    if (!held.loadAcquire()) {
        return 12;
    }
    const bool saved = config.sync();
    const bool waited = released.loadAcquire() == 1;
    other->wait();
    if (!saved) {
        return 13;
    }
    out << "read-only, " << (waited ? "waited for the lock" : "did not wait for the lock");
    return 0;
}

// Constructed before anything of the library, so destroyed after all of it.
static std::unique_ptr<OrvoConfig> s_staticHolder;

static int childMain(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments().mid(2);
    if (args == QStringList{u"locks"_s}) {
        return lockChild();
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("access")) {
        if (!dropPrivileges()) {
            return 10;
        }
        QTextStream(stdout) << openThenAskAccess(args.at(1));
        return 0;
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("global-via-link")) {
        OrvoConfig config(args.at(1), OrvoConfig::WithGlobals);
        OrvoConfigGroup g = config.group(u"G"_s);
        g.writeEntry("own", u"1"_s);
        g.writeEntry("global", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        return config.sync() ? 0 : 1;
    }
    if (args == QStringList{u"global-own-entries"_s}) {
        OrvoConfig config(u"orvoglobals"_s);
        OrvoConfigGroup g = config.group(u"G"_s);
        QTextStream(stdout) << (g.hasDefault("old") ? "default" : "no default");
        g.deleteEntry("old");
        return config.sync() ? 0 : 1;
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("global-lock")) {
        return globalLockChild(args.at(1));
    }
    if (args == QStringList{u"static-holder"_s}) {
        s_staticHolder = std::make_unique<OrvoConfig>(u"staticholderrc"_s);
        OrvoConfigGroup g = s_staticHolder->group(u"G"_s);
        g.writeEntry("own", u"1"_s);
        g.writeEntry("global", u"1"_s, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        return 0;
    }
    if (args.size() == 4 && args.at(0) == QLatin1String("write")) {
        OrvoConfig config(args.at(1), OrvoConfig::SingleFile);
        config.group(u"G"_s).writeEntry(args.at(2), args.at(3));
        return config.sync() ? 0 : 1;
    }
    if (args.size() == 4 && args.at(0) == QLatin1String("write-many")) {
        const int count = args.at(3).toInt();
        for (int j = 0; j < count; ++j) {
            OrvoConfig config(args.at(1), OrvoConfig::SingleFile);
            config.group(u"G"_s).writeEntry(u"w%1k%2"_s.arg(args.at(2)).arg(j), u"v"_s);
            if (!config.sync()) {
                return 1;
            }
        }
        return 0;
    }
    return 2;
}

ORVO_TEST_MAIN_WITH_CHILD(OrvoConfigTest, childMain)

#include "orvoconfigtest.moc"

namespace
{
// Sets an environment variable for the rest of a test; the old value comes back after.
auto scopedEnvironment(const char *name, const QByteArray &value)
{
    const bool wasSet = qEnvironmentVariableIsSet(name);
    const QByteArray old = qgetenv(name);
    qputenv(name, value);
    return qScopeGuard([name, wasSet, old] {
        if (wasSet) {
            qputenv(name, old);
        } else {
            qunsetenv(name);
        }
    });
}
}

void OrvoConfigTest::accessModeAskedAfterOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("answer");

    QTest::newRow("writable file") << u"writable"_s << QByteArray("1 AccessReadWrite AccessReadWrite saved");
    QTest::newRow("read-only file, as another user") << u"read-only"_s << QByteArray("1 AccessReadOnly AccessReadOnly not saved");
    QTest::newRow("file in a directory not made yet") << u"missing directory"_s << QByteArray("none AccessReadWrite AccessReadWrite saved");
    QTest::newRow("no home") << u"no home"_s << QByteArray("none AccessNone AccessNone not saved");
}

// Opening a config does not look at whether its file may be written; asked afterwards,
// accessMode() still tells what the file allows, and saving goes by it.
void OrvoConfigTest::accessModeAskedAfterOpen()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, answer);

    if (kind == u"writable"_s) {
        QVERIFY(writeFile(userFile(u"askedwritablerc"_s), "[G]\nk=1\n"));
        QCOMPARE(openThenAskAccess(u"askedwritablerc"_s), answer);
        QCOMPARE(readFile(userFile(u"askedwritablerc"_s)), QByteArray("[G]\nk=changed\n"));
    } else if (kind == u"read-only"_s) {
        // Root may write any file: the child drops its privileges first.
        const QString file = readOnlyFileOfChild(u"askedhome"_s, u"askedreadonlyrc"_s, "[G]\nk=1\n");
        QVERIFY(!file.isEmpty());
        openUpDirectories(file, m_home->root());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, m_home->root() + u"/askedhome"_s);
        const ChildResult child = runChild({u"access"_s, u"askedreadonlyrc"_s}, env);
        QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
        QCOMPARE(child.out, answer);
        QCOMPARE(readFile(file), QByteArray("[G]\nk=1\n"));
    } else if (kind == u"missing directory"_s) {
        const QString name = u"asked/not/made/yetrc"_s;
        QVERIFY(!QFileInfo::exists(userFile(u"asked"_s)));
        QCOMPARE(openThenAskAccess(name), answer);
        QCOMPARE(readFile(userFile(name)), QByteArray("[G]\nk=changed\n"));
    } else {
        const auto home = scopedEnvironment("HOME", QByteArray());
        QTest::ignoreMessage(QtWarningMsg, "HOME is not set, so \"askednohomerc\" has no file in the user's home: its changes are not saved");
        QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"askednohomerc\" \"G\"");
        QCOMPARE(openThenAskAccess(u"askednohomerc"_s), answer);
    }
}

void OrvoConfigTest::relativeXdgEntriesAreIgnored()
{
    // Files planted below the current directory, where relative entries would lead:
    // a locked value and a global one.
    const QString work = m_home->root() + u"/work"_s;
    QVERIFY(writeFile(work + u"/rel/relxdgrc"_s, "[G][$i]\nkey=planted\n"));
    QVERIFY(writeFile(work + u"/rel/orvoglobals"_s, "[G]\nglobal=planted\n"));
    QVERIFY(writeFile(work + u"/relhome/relxdgrc"_s, "[G]\nown=planted\n"));
    QVERIFY(writeFile(highSystemFile(u"relxdgrc"_s), "[G]\nkey=system\n"));
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const auto backToDir = qScopeGuard([&] {
        QDir::setCurrent(oldDir);
    });
    const auto dirs = scopedEnvironment("XDG_CONFIG_DIRS", "rel:" + QFile::encodeName(m_home->systemConfigDir()));

    {
        OrvoConfig config(u"relxdgrc"_s);
        const OrvoConfigGroup group = config.group(u"G"_s);
        QCOMPARE(group.readEntry("key", QString()), u"system"_s);
        QCOMPARE(group.readEntry("global", u"-"_s), u"-"_s);
        QVERIFY(!group.isImmutable());
    }

    // Outside test mode the user's own directory comes from XDG_CONFIG_HOME; a relative
    // one leaves the default below the home.
    QStandardPaths::setTestModeEnabled(false);
    const auto backToTestMode = qScopeGuard([] {
        QStandardPaths::setTestModeEnabled(true);
    });
    const auto configHome = scopedEnvironment("XDG_CONFIG_HOME", "relhome");
    OrvoConfig config(u"relxdgrc"_s);
    OrvoConfigGroup group = config.group(u"G"_s);
    QCOMPARE(group.readEntry("own", u"-"_s), u"-"_s);
    group.writeEntry("own", u"mine"_s);
    QVERIFY(config.sync());
    const QString home = QFile::decodeName(qgetenv("HOME"));
    QCOMPARE(readFile(home + u"/.config/relxdgrc"_s), QByteArray("[G]\nown=mine\n"));
    QCOMPARE(readFile(work + u"/relhome/relxdgrc"_s), QByteArray("[G]\nown=planted\n"));
}

void OrvoConfigTest::noHomeNoUserFile()
{
    // Without a home, Qt puts the user's files below "/" (root's save created one there).
    const QString underRoot = u"/.qttest/config/nohomerc"_s;
    if (QFileInfo::exists(u"/.qttest"_s)) {
        QSKIP("/.qttest exists on this machine");
    }
    const auto removePlanted = qScopeGuard([] {
        QDir(u"/.qttest"_s).removeRecursively();
    });
    {
        const auto home = scopedEnvironment("HOME", QByteArray());
        QTest::ignoreMessage(QtWarningMsg, "HOME is not set, so \"nohomerc\" has no file in the user's home: its changes are not saved");
        OrvoConfig config(u"nohomerc"_s, OrvoConfig::SingleFile);
        QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
        QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"nohomerc\" \"G\"");
        OrvoConfigGroup group = config.group(u"G"_s);
        group.writeEntry("key", u"value"_s);
        QCOMPARE(group.readEntry("key", QString()), u"value"_s);
        QVERIFY(!config.sync());
        QVERIFY(config.isDirty());
        config.markAsClean();
    }
    QVERIFY(!QFileInfo::exists(underRoot));
    QVERIFY(!QFileInfo::exists(u"/.qttest"_s));

    // A config named by its absolute path needs no home.
    const QString path = m_home->root() + u"/elsewhere/nohomerc"_s;
    const auto home = scopedEnvironment("HOME", QByteArray());
    OrvoConfig config(path, OrvoConfig::SingleFile);
    config.group(u"G"_s).writeEntry("key", u"value"_s);
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=value\n"));
}

// The parsed global files are shared by the configs of a thread while the files stay as
// they were. A rewrite that keeps the modification time (two saves within one clock
// tick, or a tool that restores the time) and the removal of a file must both be seen.
void OrvoConfigTest::globalFilesReadAgainAfterAnyChange()
{
    const QString userGlobals = userFile(u"orvoglobals"_s);
    const QString systemGlobals = highSystemFile(u"orvoglobals"_s);
    const QDateTime time = nextGlobalTime();
    QVERIFY(writeFile(systemGlobals, "[G]\nsystem=yes\n", time.addSecs(-60)));
    QVERIFY(writeFile(userGlobals, "[G]\nk=one\n", time));
    {
        OrvoConfig config(u"stamprc"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("k", QString()), u"one"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("system", QString()), u"yes"_s);
    }

    // Same modification time, same size, other content.
    QVERIFY(writeFile(userGlobals, "[G]\nk=two\n", time));
    {
        OrvoConfig config(u"stamprc"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("k", QString()), u"two"_s);
    }

    // A lower file removed: the newest modification time of the list is unchanged.
    QVERIFY(QFile::remove(systemGlobals));
    {
        OrvoConfig config(u"stamprc"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("k", QString()), u"two"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("system", u"gone"_s), u"gone"_s);
    }

    // Replaced by another file carrying an older time.
    const QString replacement = userGlobals + u".new"_s;
    QVERIFY(writeFile(replacement, "[G]\nk=three\n", time.addSecs(-3600)));
    QVERIFY(::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(userGlobals).constData()) == 0);
    {
        OrvoConfig config(u"stamprc"_s);
        QCOMPARE(config.group(u"G"_s).readEntry("k", QString()), u"three"_s);
    }
}
