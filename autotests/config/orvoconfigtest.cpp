#include "orvoconfigtesthelpers.h"
#include "testhome.h"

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
    void failedWriteStaysDirty();
    void syncWritesOnlyChanges();
    void twoProcessesKeepBothChanges();
    void concurrentWriters();
    void lockFailures();
    void globalFileLockedForReadOnlyConfig();
    void globalFileOpenedThroughALink();
    void savedAtProcessExit();
    void copyToWritesEverything();
    void copyToExistingConfig();
    void copyToOfConfigWithGlobals();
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
        return m_home->root() + QStringLiteral("/etc/xdg-low/") + name;
    }
    // Modification times for global files: always later than the previous one, so a
    // rewrite is never mistaken for the content already cached.
    QDateTime nextGlobalTime()
    {
        m_globalTime = m_globalTime.addSecs(10);
        return m_globalTime;
    }
    void removeGlobalFiles();

    std::unique_ptr<OrvoTestHome> m_home;
    QDateTime m_globalTime;
};

void OrvoConfigTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    // Two system directories, the first one with the higher priority.
    const QString low = m_home->root() + QStringLiteral("/etc/xdg-low");
    QDir().mkpath(low);
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home->systemConfigDir() + QLatin1Char(':') + low));
    qputenv("ORVO_TEST_EXPAND", QByteArrayLiteral("expanded"));
    QDir().mkpath(m_home->configHome());
    m_globalTime = QDateTime::currentDateTime().addSecs(3600);
    QVERIFY(!orvo_kiosk_exception);
}

void OrvoConfigTest::removeGlobalFiles()
{
    const QStringList names{QStringLiteral("orvoglobals"), QStringLiteral("system.orvoglobals")};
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
    QVERIFY(writeFile(lowSystemFile(QStringLiteral("cascaderc")), "[G]\na=low\nb=low\nc=low\nd=low\n"));
    QVERIFY(writeFile(highSystemFile(QStringLiteral("cascaderc")), "[G]\nb=high\nc=high\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("cascaderc")), "[G]\nc=user\n"));
    const QString extra = m_home->root() + QStringLiteral("/extra-cascade");
    QVERIFY(writeFile(extra, "[G]\nb=extra\nd=extra\ne=extra\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[G]\na=global\nd=global\ne=global\nf=global\n", nextGlobalTime()));

    OrvoConfig config(QStringLiteral("cascaderc"));
    config.addConfigSources({extra});
    QCOMPARE(config.additionalConfigSources(), QStringList{extra});

    const OrvoConfigGroup g = config.group(QStringLiteral("G"));
    QCOMPARE(g.readEntry("a", QString()), QStringLiteral("low"));
    QCOMPARE(g.readEntry("b", QString()), QStringLiteral("high"));
    QCOMPARE(g.readEntry("c", QString()), QStringLiteral("user"));
    QCOMPARE(g.readEntry("d", QString()), QStringLiteral("low"));
    QCOMPARE(g.readEntry("e", QString()), QStringLiteral("extra"));
    QCOMPARE(g.readEntry("f", QString()), QStringLiteral("global"));
    QVERIFY(!config.isImmutable());
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessReadWrite);

    // Saving writes the application's change only, not what the other files gave.
    config.group(QStringLiteral("G")).writeEntry("x", QStringLiteral("new"));
    QVERIFY(config.isDirty());
    QVERIFY(config.sync());
    QVERIFY(!config.isDirty());
    QCOMPARE(readFile(userFile(QStringLiteral("cascaderc"))), QByteArray("[G]\nc=user\nx=new\n"));
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\na=global\nd=global\ne=global\nf=global\n"));
}

void OrvoConfigTest::cascadeSingleFile()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("singlerc")), "[G]\nsystem=1\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("singlerc")), "[G]\nuser=1\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[G]\nglobal=1\n", nextGlobalTime()));

    const QString extra = m_home->root() + QStringLiteral("/extra-single");
    QVERIFY(writeFile(extra, "[G]\nextra=1\n"));

    OrvoConfig single(QStringLiteral("singlerc"), OrvoConfig::SingleFile);
    single.addConfigSources({extra});
    QCOMPARE(single.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QCOMPARE(single.entryMap(QStringLiteral("G")), (QMap<QString, QString>{{QStringLiteral("user"), QStringLiteral("1")}}));

    OrvoConfig cascade(QStringLiteral("singlerc"), OrvoConfig::WithCascade);
    QCOMPARE(cascade.entryMap(QStringLiteral("G")),
             (QMap<QString, QString>{{QStringLiteral("system"), QStringLiteral("1")}, {QStringLiteral("user"), QStringLiteral("1")}}));

    // The constructor with a backend name opens a single file; the name is not used.
    OrvoConfig named(QStringLiteral("singlerc"), QStringLiteral("INI"));
    QCOMPARE(named.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QCOMPARE(named.entryMap(QStringLiteral("G")), (QMap<QString, QString>{{QStringLiteral("user"), QStringLiteral("1")}}));

    OrvoConfig globals(QStringLiteral("singlerc"), OrvoConfig::WithGlobals);
    QCOMPARE(globals.entryMap(QStringLiteral("G")),
             (QMap<QString, QString>{{QStringLiteral("global"), QStringLiteral("1")}, {QStringLiteral("user"), QStringLiteral("1")}}));
}

void OrvoConfigTest::defaultLayerAndRevert()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("defaultsrc")), "[G]\nkey=system\nonlySystem=sys\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("defaultsrc")), "[G]\nkey=user\nonlyUser=u\n"));

    OrvoConfig config(QStringLiteral("defaultsrc"), OrvoConfig::WithCascade);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("user"));
    QVERIFY(g.hasDefault("key"));
    QVERIFY(g.hasDefault("onlySystem"));
    QVERIFY(!g.hasDefault("onlyUser"));

    OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->stringValue(QStringLiteral("G"), "key", OrvoEntryMap::LookupNone, nullptr), QStringLiteral("user"));
    QCOMPARE(d->stringValue(QStringLiteral("G"), "key", OrvoEntryMap::LookupDefault, nullptr), QStringLiteral("system"));
    config.setReadDefaults(true);
    QVERIFY(config.readDefaults());
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("system"));
    config.setReadDefaults(false);

    g.revertToDefault("key");
    QVERIFY(config.isDirty());
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("system"));
    QVERIFY(config.sync());
    // The reverted key leaves the user's file, so the system value shows through.
    QCOMPARE(readFile(userFile(QStringLiteral("defaultsrc"))), QByteArray("[G]\nonlyUser=u\n"));

    OrvoConfig again(QStringLiteral("defaultsrc"), OrvoConfig::WithCascade);
    QCOMPARE(again.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("system"));
}

void OrvoConfigTest::globalFiles()
{
    QVERIFY(writeFile(lowSystemFile(QStringLiteral("system.orvoglobals")), "[Globals]\nk1=lowsystem\nk2=lowsystem\nk3=lowsystem\nk4=lowsystem\n"));
    QVERIFY(writeFile(highSystemFile(QStringLiteral("system.orvoglobals")), "[Globals]\nk2=system\n"));
    QVERIFY(writeFile(highSystemFile(QStringLiteral("orvoglobals")), "[Globals]\nk3=sysglobal\nk4=sysglobal\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[Globals]\nk4=user\nk5=user\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("globaluserrc")), "[Globals]\nk5=own\n"));

    OrvoConfig config(QStringLiteral("globaluserrc"));
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->globalFileList(),
             (QStringList{lowSystemFile(QStringLiteral("system.orvoglobals")),
                          highSystemFile(QStringLiteral("system.orvoglobals")),
                          highSystemFile(QStringLiteral("orvoglobals")),
                          userFile(QStringLiteral("orvoglobals"))}));

    const OrvoConfigGroup g = config.group(QStringLiteral("Globals"));
    QCOMPARE(g.readEntry("k1", QString()), QStringLiteral("lowsystem"));
    QCOMPARE(g.readEntry("k2", QString()), QStringLiteral("system"));
    QCOMPARE(g.readEntry("k3", QString()), QStringLiteral("sysglobal"));
    QCOMPARE(g.readEntry("k4", QString()), QStringLiteral("user"));
    QCOMPARE(g.readEntry("k5", QString()), QStringLiteral("own"));

    // Entries of the user's global file are global but not defaults; the system global
    // files form the default layer.
    const OrvoEntry user = d->entryRecord(QStringLiteral("Globals"), "k4", OrvoEntryMap::LookupNone);
    QVERIFY(user.global);
    QVERIFY(!g.hasDefault("k5"));
    QVERIFY(g.hasDefault("k3"));
    QCOMPARE(d->stringValue(QStringLiteral("Globals"), "k4", OrvoEntryMap::LookupDefault, nullptr), QStringLiteral("sysglobal"));
}

void OrvoConfigTest::globalWritesGoToUserGlobalFile()
{
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[Shared]\nold=1\n", nextGlobalTime()));

    OrvoConfig config(QStringLiteral("globalwriterc"));
    OrvoConfigGroup g = config.group(QStringLiteral("Shared"));
    g.writeEntry("global", QStringLiteral("yes"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    g.writeEntry("local", QStringLiteral("yes"));
    QVERIFY(config.sync());

    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[Shared]\nglobal=yes\nold=1\n"));
    QCOMPARE(readFile(userFile(QStringLiteral("globalwriterc"))), QByteArray("[Shared]\nlocal=yes\n"));

    // Another config of the same thread sees the new global value right away.
    OrvoConfig other(QStringLiteral("globalreaderrc"));
    QCOMPARE(other.group(QStringLiteral("Shared")).readEntry("global", QString()), QStringLiteral("yes"));
}

void OrvoConfigTest::globalWritesWithoutGlobalFiles()
{
    // The config of the user's global file keeps global entries in its own file.
    {
        OrvoConfig globals(QString(), OrvoConfig::WithGlobals);
        OrvoConfigGroup g = globals.group(QStringLiteral("G"));
        g.writeEntry("global", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        g.writeEntry("plain", QStringLiteral("1"));
        QVERIFY(globals.sync());
        QVERIFY(!globals.isDirty());
    }
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\nglobal=1\nplain=1\n"));
    OrvoConfig reader(QStringLiteral("globalsreaderrc"));
    QCOMPARE(reader.group(QStringLiteral("G")).readEntry("global", QString()), QStringLiteral("1"));
    QVERIFY(QFile::remove(userFile(QStringLiteral("orvoglobals"))));

    // A config without the global files cannot save global entries: sync() says so and
    // the entries stay pending; its own entries are saved.
    OrvoConfig single(QStringLiteral("noglobalsrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup g = single.group(QStringLiteral("G"));
    g.writeEntry("global", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    g.writeEntry("own", QStringLiteral("1"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Global entries of \"noglobalsrc\" are not saved")));
    QVERIFY(!single.sync());
    QVERIFY(single.isDirty());
    QCOMPARE(readFile(userFile(QStringLiteral("noglobalsrc"))), QByteArray("[G]\nown=1\n"));
    QVERIFY(!QFile::exists(userFile(QStringLiteral("orvoglobals"))));
    QVERIFY(OrvoConfigPrivate::get(&single)->entryRecord(QStringLiteral("G"), "global", OrvoEntryMap::LookupNone).dirty);
    single.markAsClean();
}

void OrvoConfigTest::immutableGlobalFileCutsOffLaterOnes()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("system.orvoglobals")), "[$i]\n[Locked]\nkey=system\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[Locked]\nkey=user\nother=user\n", nextGlobalTime()));

    OrvoConfig config(QStringLiteral("cutoffrc"));
    const OrvoConfigGroup g = config.group(QStringLiteral("Locked"));
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("system"));
    QVERIFY(!g.hasKey("other"));
    // An immutable global file does not make the application's own config immutable.
    QVERIFY(!config.isImmutable());
}

void OrvoConfigTest::configOfTheGlobalFileItself()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("orvoglobals")), "[G]\nsystem=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[G]\nuser=1\n", nextGlobalTime()));

    OrvoConfig config(QString(), OrvoConfig::WithGlobals);
    QCOMPARE(config.name(), QStringLiteral("orvoglobals"));
    QCOMPARE(config.locationType(), QStandardPaths::GenericConfigLocation);
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QVERIFY(d->isGlobalFile);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    QCOMPARE(g.readEntry("user", QString()), QStringLiteral("1"));
    QVERIFY(!g.hasKey("system"));

    // Its own entries are ordinary entries of its own file.
    g.writeEntry("written", QStringLiteral("1"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\nuser=1\nwritten=1\n"));

    // With the cascade, the system global files are its lower-priority copies.
    OrvoConfig cascade(QStringLiteral("orvoglobals"), OrvoConfig::WithAll);
    QCOMPARE(cascade.group(QStringLiteral("G")).readEntry("system", QString()), QStringLiteral("1"));
    QVERIFY(cascade.group(QStringLiteral("G")).hasDefault("system"));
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
    const QString user = QStringLiteral("user");
    const QString locked = QStringLiteral("locked");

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

    const QString name = QStringLiteral("kiosk-%1rc").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')));
    QVERIFY(writeFile(lowSystemFile(name), system));
    const QByteArray userContent = "[G]\nKey=user\nOther=user\n";
    QVERIFY(writeFile(userFile(name), userContent));

    orvo_kiosk_exception = kiosk;
    OrvoConfig config(name, OrvoConfig::WithCascade);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    QCOMPARE(g.readEntry("Key", QString()), expectedKey);
    QCOMPARE(g.readEntry("Other", QString()), expectedOther);
    QCOMPARE(config.isImmutable(), configImmutable);
    QCOMPARE(config.isGroupImmutable(QStringLiteral("G")), groupImmutable);
    QCOMPARE(g.isImmutable(), groupImmutable);
    QCOMPARE(g.isEntryImmutable("Key"), keyImmutable);
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QCOMPARE(d->mayWriteEntry(QStringLiteral("G"), "Key", false), !keyImmutable);

    // The public API cannot override a locked value.
    g.writeEntry("Key", QStringLiteral("api"));
    QCOMPARE(g.readEntry("Key", QString()), keyImmutable ? expectedKey : QStringLiteral("api"));
    // Not even the private store bypasses an entry lock.
    OrvoConfigPrivate::get(&config)->storeValue(QStringLiteral("G"), "Key", QByteArrayLiteral("private"), OrvoConfigBase::WriteToFile);
    QCOMPARE(g.readEntry("Key", QString()), keyImmutable ? expectedKey : QStringLiteral("private"));

    if (configImmutable) {
        // Force pending changes: a config whose cascade ended in an immutable file
        // still never writes.
        OrvoConfigPrivate::get(&config)->storeValue(QStringLiteral("H"), "New", QByteArrayLiteral("x"), OrvoConfigBase::WriteToFile);
        QVERIFY(config.isDirty());
        QVERIFY(!config.sync());
        QCOMPARE(readFile(userFile(name)), userContent);
        return;
    }

    g.writeEntry("Other", QStringLiteral("api"));
    QVERIFY(config.sync());
    OrvoConfig reread(name, OrvoConfig::WithCascade);
    const OrvoConfigGroup rg = reread.group(QStringLiteral("G"));
    QCOMPARE(rg.readEntry("Key", QString()), keyImmutable ? expectedKey : QStringLiteral("private"));
    if (groupImmutable) {
        // A locked group does not take entries from the user's file at all.
        QVERIFY(!rg.hasKey("Other"));
        QCOMPARE(readFile(userFile(name)), userContent);
    } else {
        QCOMPARE(rg.readEntry("Other", QString()), QStringLiteral("api"));
        // The locked key was never written over in the user's file.
        QCOMPARE(readFile(userFile(name)).contains("Key=user\n"), keyImmutable);
    }
}

void OrvoConfigTest::localizedValues_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    QTest::newRow("language") << QStringLiteral("de") << QStringLiteral("deutsch");
    QTest::newRow("language and country") << QStringLiteral("de_AT") << QStringLiteral("oesterreich");
    QTest::newRow("country without its own value") << QStringLiteral("de_CH") << QStringLiteral("deutsch");
    QTest::newRow("only the language has a value") << QStringLiteral("fr_FR") << QStringLiteral("francais");
    QTest::newRow("no value for the locale") << QStringLiteral("it") << QStringLiteral("plain");
}

void OrvoConfigTest::localizedValues()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);

    // The country value comes before the language value: the country value still wins.
    QVERIFY(writeFile(userFile(QStringLiteral("localerc")), "[G]\nName=plain\nName[de_AT]=oesterreich\nName[de]=deutsch\nName[fr]=francais\n"));

    OrvoConfig config(QStringLiteral("localerc"), OrvoConfig::SingleFile);
    QVERIFY(config.setLocale(locale));
    QCOMPARE(config.locale(), locale);
    const OrvoConfigGroup g = config.group(QStringLiteral("G"));
    QCOMPARE(g.readEntry("Name", QString()), expected);
    QCOMPARE(g.readEntryUntranslated("Name", QString()), QStringLiteral("plain"));
    QCOMPARE(config.entryMap(QStringLiteral("G")).value(QStringLiteral("Name")), expected);
}

void OrvoConfigTest::localizedWriteKeepsOtherLocales()
{
    QVERIFY(writeFile(userFile(QStringLiteral("localewriterc")), "[G]\nName=plain\nName[de]=deutsch\nName[fr]=francais\n"));

    {
        OrvoConfig config(QStringLiteral("localewriterc"), OrvoConfig::SingleFile);
        config.setLocale(QStringLiteral("de"));
        OrvoConfigGroup g = config.group(QStringLiteral("G"));
        g.writeEntry("Name", QStringLiteral("neu"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        g.writeEntry("Title", QStringLiteral("titel"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("neu"));
        QCOMPARE(g.readEntryUntranslated("Name", QString()), QStringLiteral("plain"));
        QVERIFY(config.sync());
    }
    const QList<QByteArray> lines = readLines(userFile(QStringLiteral("localewriterc")));
    QVERIFY2(lines.contains("Name[de]=neu"), readFile(userFile(QStringLiteral("localewriterc"))).constData());
    QVERIFY(lines.contains("Name[fr]=francais"));
    QVERIFY(lines.contains("Name=plain"));
    QVERIFY(lines.contains("Title[de]=titel"));
    QVERIFY(!lines.contains("Name[de]=deutsch"));

    OrvoConfig french(QStringLiteral("localewriterc"), OrvoConfig::SingleFile);
    french.setLocale(QStringLiteral("fr"));
    QCOMPARE(french.group(QStringLiteral("G")).readEntry("Name", QString()), QStringLiteral("francais"));
    QVERIFY(!french.group(QStringLiteral("G")).hasKey("Title"));

    // An unlocalized write replaces the localized value of the current locale.
    OrvoConfig german(QStringLiteral("localewriterc"), OrvoConfig::SingleFile);
    german.setLocale(QStringLiteral("de"));
    OrvoConfigGroup g = german.group(QStringLiteral("G"));
    g.writeEntry("Name", QStringLiteral("plain2"));
    QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("plain2"));
}

void OrvoConfigTest::localizedWriteForCountryLocale()
{
    // A value read for de_AT must still be replaceable by a localized write under de_AT.
    QVERIFY(writeFile(userFile(QStringLiteral("countryrc")), "[G]\nName=plain\nName[de]=deutsch\nName[de_AT]=alt\n"));
    {
        OrvoConfig config(QStringLiteral("countryrc"), OrvoConfig::SingleFile);
        config.setLocale(QStringLiteral("de_AT"));
        OrvoConfigGroup g = config.group(QStringLiteral("G"));
        QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("alt"));
        g.writeEntry("Name", QStringLiteral("neu"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
        QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("neu"));
        QVERIFY(config.sync());
    }
    const QList<QByteArray> lines = readLines(userFile(QStringLiteral("countryrc")));
    QVERIFY2(lines.contains("Name[de_AT]=neu"), readFile(userFile(QStringLiteral("countryrc"))).constData());
    QVERIFY(lines.contains("Name[de]=deutsch"));
    QVERIFY(lines.contains("Name=plain"));

    OrvoConfig again(QStringLiteral("countryrc"), OrvoConfig::SingleFile);
    again.setLocale(QStringLiteral("de_AT"));
    QCOMPARE(again.group(QStringLiteral("G")).readEntry("Name", QString()), QStringLiteral("neu"));
}

void OrvoConfigTest::revertOfValueWithGlobalDefault()
{
    // The default comes from a system-wide global file; the application's file overrides
    // it and the user's global file holds an unrelated key. Reverting touches only the
    // application's file.
    QVERIFY(writeFile(highSystemFile(QStringLiteral("system.orvoglobals")), "[G]\nkey=systemglobal\n", m_globalTime));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[G]\nkey=userglobal\nother=kept\n", m_globalTime));
    QVERIFY(writeFile(userFile(QStringLiteral("revertglobalrc")), "[G]\nkey=app\n"));
    {
        OrvoConfig config(QStringLiteral("revertglobalrc"), OrvoConfig::WithGlobals);
        OrvoConfigGroup g = config.group(QStringLiteral("G"));
        QCOMPARE(g.readEntry("key", QString()), QStringLiteral("app"));
        g.revertToDefault("key");
        QVERIFY(config.sync());
    }
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\nkey=userglobal\nother=kept\n"));
    QVERIFY(!readFile(userFile(QStringLiteral("revertglobalrc"))).contains("key=app"));
}

void OrvoConfigTest::setLocaleUnchanged()
{
    QVERIFY(writeFile(userFile(QStringLiteral("samelocalerc")), "[G]\nkey=before\n"));
    OrvoConfig config(QStringLiteral("samelocalerc"), OrvoConfig::SingleFile);
    QVERIFY(config.setLocale(QStringLiteral("nl")));
    QVERIFY(writeFile(userFile(QStringLiteral("samelocalerc")), "[G]\nkey=after\n"));
    // The same locale again does not re-read the file.
    QVERIFY(!config.setLocale(QStringLiteral("nl")));
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("before"));
    QVERIFY(config.setLocale(QStringLiteral("sv")));
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("after"));
}

void OrvoConfigTest::globalFileCache()
{
    const QString globals = userFile(QStringLiteral("orvoglobals"));
    const QDateTime time = nextGlobalTime();
    QVERIFY(writeFile(globals, "[Cache]\nValue=one\n", time));

    {
        OrvoConfig first(QStringLiteral("cache1rc"));
        QCOMPARE(first.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("one"));
    }

    // New content, old modification time: the cached parse is used.
    QVERIFY(writeFile(globals, "[Cache]\nValue=two\n", time));
    {
        OrvoConfig second(QStringLiteral("cache2rc"));
        QCOMPARE(second.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("one"));

        // Another locale is another cache entry: that one parses the files.
        QVERIFY(second.setLocale(QStringLiteral("cy")));
        QCOMPARE(second.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("two"));
    }
    {
        // A changed set of files is another cache entry as well.
        QVERIFY(writeFile(highSystemFile(QStringLiteral("orvoglobals")), "[Other]\nx=1\n", time));
        OrvoConfig third(QStringLiteral("cache3rc"));
        QCOMPARE(third.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("two"));
        QVERIFY(QFile::remove(highSystemFile(QStringLiteral("orvoglobals"))));
    }

    // Back to the first file list; the cached entry of it is stale once the time moves on.
    {
        OrvoConfig fourth(QStringLiteral("cache4rc"));
        QCOMPARE(fourth.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("one"));
    }
    QVERIFY(writeFile(globals, "[Cache]\nValue=two\n", nextGlobalTime()));
    {
        OrvoConfig fifth(QStringLiteral("cache5rc"));
        QCOMPARE(fifth.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("two"));
    }
}

void OrvoConfigTest::globalFileCacheIsPerThread()
{
    const QString globals = userFile(QStringLiteral("orvoglobals"));
    const QDateTime time = nextGlobalTime();
    QVERIFY(writeFile(globals, "[Cache]\nValue=one\n", time));
    {
        OrvoConfig config(QStringLiteral("threadcache1rc"));
        QCOMPARE(config.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("one"));
    }
    QVERIFY(writeFile(globals, "[Cache]\nValue=two\n", time));

    QString seenInThread;
    std::unique_ptr<QThread> thread(QThread::create([&seenInThread] {
        OrvoConfig config(QStringLiteral("threadcache2rc"));
        seenInThread = config.group(QStringLiteral("Cache")).readEntry("Value", QString());
    }));
    thread->start();
    QVERIFY(thread->wait(30000));
    QCOMPARE(seenInThread, QStringLiteral("two"));

    OrvoConfig config(QStringLiteral("threadcache3rc"));
    QCOMPARE(config.group(QStringLiteral("Cache")).readEntry("Value", QString()), QStringLiteral("one"));
}

void OrvoConfigTest::configWithoutFile()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    QVERIFY(config.name().isEmpty());
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
    QVERIFY(config.groupList().isEmpty());
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("key", QStringLiteral("memory"));
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("memory"));
    QVERIFY(config.isDirty());
    QVERIFY(!config.sync());
    QVERIFY(config.isDirty());
    config.reparseConfiguration();
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("memory"));
}

void OrvoConfigTest::absoluteNames()
{
    const QString real = m_home->root() + QStringLiteral("/real");
    const QString link = m_home->root() + QStringLiteral("/link");
    QVERIFY(QDir().mkpath(real));
    QVERIFY(QFile::link(real, link));

    const QString viaLink = link + QStringLiteral("/absolute.conf");
    {
        OrvoConfig config(viaLink, OrvoConfig::SingleFile);
        // A file that does not exist yet keeps the name as given.
        QCOMPARE(config.name(), viaLink);
        config.group(QStringLiteral("G")).writeEntry("key", QStringLiteral("value"));
        QVERIFY(config.sync());
    }
    QVERIFY(QFileInfo(real + QStringLiteral("/absolute.conf")).isFile());

    OrvoConfig existing(viaLink, OrvoConfig::WithAll);
    QCOMPARE(existing.name(), QFileInfo(real + QStringLiteral("/absolute.conf")).canonicalFilePath());
    QCOMPARE(existing.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("value"));
    QVERIFY(!existing.group(QStringLiteral("G")).hasDefault("key"));
}

void OrvoConfigTest::unreadableOwnFile()
{
    // A directory in place of the file: it exists but cannot be read, whoever we are.
    QVERIFY(QDir().mkpath(userFile(QStringLiteral("directoryrc"))));
    OrvoConfig config(QStringLiteral("directoryrc"), OrvoConfig::SingleFile);
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
    // Still usable in memory.
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("key", QStringLiteral("memory"));
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("memory"));
    QVERIFY(!config.sync());
    QVERIFY(QFileInfo(userFile(QStringLiteral("directoryrc"))).isDir());
    config.markAsClean();

    // A file that does not exist is normal.
    OrvoConfig missing(QStringLiteral("missingrc"), OrvoConfig::SingleFile);
    QCOMPARE(missing.accessMode(), OrvoConfigBase::AccessReadWrite);
}

void OrvoConfigTest::failedWriteStaysDirty()
{
    // A document URL whose local directory cannot be created (a plain file is in the
    // way, which stops even root): the file reads as missing, but cannot be created.
    const QString url = QStringLiteral("content://brokenprovider/docs/brokenrc");
    const QString local = OrvoContentUrl::localFile(url);
    QVERIFY(!local.isEmpty());
    const QString blocker = QFileInfo(QFileInfo(local).absolutePath()).absolutePath();
    QVERIFY(writeFile(blocker, "not a directory"));

    OrvoConfig config(url, OrvoConfig::SingleFile);
    QCOMPARE(config.name(), url);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("key", QStringLiteral("kept"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Couldn't create a new file:")));
    QVERIFY(!config.sync());
    QVERIFY(config.isDirty());
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("kept"));

    // Once the file can be written, the next sync() saves the change made before.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(config.sync());
    QVERIFY(!config.isDirty());
    QCOMPARE(readFile(local), QByteArray("[G]\nkey=kept\n"));

    OrvoConfig reread(url, OrvoConfig::SingleFile);
    QCOMPARE(reread.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("kept"));
}

void OrvoConfigTest::syncWritesOnlyChanges()
{
    const QString path = userFile(QStringLiteral("mergerc"));
    QVERIFY(writeFile(path, "[G]\na=1\nb=1\n"));
    OrvoConfig config(QStringLiteral("mergerc"), OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("a", QStringLiteral("2"));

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
    const QString path = userFile(QStringLiteral("twoprocrc"));
    QVERIFY(writeFile(path, "[G]\nshared=original\n"));

    OrvoConfig config(QStringLiteral("twoprocrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("parent", QStringLiteral("p"));

    const ChildResult child = runChild({QStringLiteral("write"), QStringLiteral("twoprocrc"), QStringLiteral("child"), QStringLiteral("c")});
    QVERIFY2(child.finished && child.exitCode == 0, child.err.constData());
    QCOMPARE(readFile(path), QByteArray("[G]\nchild=c\nshared=original\n"));

    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nchild=c\nparent=p\nshared=original\n"));

    // The parent's map does not know the child's key until it re-reads.
    QVERIFY(!g.hasKey("child"));
    config.reparseConfiguration();
    QCOMPARE(g.readEntry("child", QString()), QStringLiteral("c"));
}

void OrvoConfigTest::concurrentWriters()
{
    const int writers = 4;
    const int keysEach = 8;
    QList<QProcess *> processes;
    for (int i = 0; i < writers; ++i) {
        processes.append(startChild({QStringLiteral("write-many"), QStringLiteral("concurrentrc"), QString::number(i), QString::number(keysEach)}, this));
    }
    for (QProcess *process : std::as_const(processes)) {
        QVERIFY(process->waitForFinished(60000));
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0, process->readAllStandardError().constData());
    }
    qDeleteAll(processes);

    OrvoConfig config(QStringLiteral("concurrentrc"), OrvoConfig::SingleFile);
    const QStringList keys = config.group(QStringLiteral("G")).keyList();
    QCOMPARE(keys.size(), writers * keysEach);
    for (int i = 0; i < writers; ++i) {
        for (int j = 0; j < keysEach; ++j) {
            QVERIFY2(keys.contains(QStringLiteral("w%1k%2").arg(i).arg(j)), qPrintable(keys.join(QLatin1Char(','))));
        }
    }
    QVERIFY(!QFile::exists(userFile(QStringLiteral("concurrentrc.lock"))));
}

void OrvoConfigTest::lockFailures()
{
    // A home of its own, where the lock directories can be blocked without disturbing
    // the other tests.
    const QString home = m_home->root() + QStringLiteral("/lockhome");
    QVERIFY(QDir().mkpath(home));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    const ChildResult child = runChild({QStringLiteral("locks")}, env);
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
    const QString home = m_home->root() + QStringLiteral("/rolockhome");
    // The child runs in the standard paths' test mode too.
    const QString configHome = home + QStringLiteral("/.qttest/config");
    QVERIFY(QDir().mkpath(configHome));
    const QString own = configHome + QStringLiteral("/readonlyownrc");
    QVERIFY(writeFile(own, "[G]\nown=1\n"));
    QVERIFY(QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QVERIFY(writeFile(configHome + QStringLiteral("/orvoglobals"), "[G]\nearlier=1\n"));
    QVERIFY(QFile::setPermissions(configHome + QStringLiteral("/orvoglobals"), QFileDevice::Permissions(0x6666)));
    QVERIFY(QFile::setPermissions(configHome, QFileDevice::Permissions(0x7777)));
    openUpDirectories(configHome, m_home->root());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    const ChildResult child = runChild({QStringLiteral("global-lock"), own}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, QByteArray(QByteArray::number(child.exitCode) + ' ' + child.err).constData());
    QCOMPARE(child.out, QByteArray("read-only, waited for the lock"));
    QCOMPARE(readFile(configHome + QStringLiteral("/orvoglobals")), QByteArray("[G]\nearlier=1\nglobal=1\n"));
    QCOMPARE(readFile(own), QByteArray("[G]\nown=1\n"));
}

void OrvoConfigTest::globalFileOpenedThroughALink()
{
    // The home is reached through a symbolic link, and the global file is opened by its
    // real path: it is still the user's global file, and saving it does not wait for a
    // lock it holds itself.
    const QString realHome = m_home->root() + QStringLiteral("/linkedhome-real");
    const QString linkedHome = m_home->root() + QStringLiteral("/linkedhome");
    const QString configHome = realHome + QStringLiteral("/.qttest/config");
    QVERIFY(QDir().mkpath(configHome));
    QVERIFY(QFile::link(realHome, linkedHome));
    const QString globals = QFileInfo(configHome + QStringLiteral("/orvoglobals")).absoluteFilePath();
    QVERIFY(writeFile(globals, "[G]\nearlier=1\n"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), linkedHome);
    const ChildResult child = runChild({QStringLiteral("global-via-link"), globals}, env);
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, QByteArray(QByteArray::number(child.exitCode) + ' ' + child.err).constData());
    QCOMPARE(readFile(globals), QByteArray("[G]\nearlier=1\nglobal=1\nown=1\n"));
}

void OrvoConfigTest::savedAtProcessExit()
{
    // A config held by a static object is saved after the end of main(), when the
    // library's own process-wide state may already be gone.
    const ChildResult child = runChild({QStringLiteral("static-holder")});
    QVERIFY2(child.finished, child.err.constData());
    QVERIFY2(child.exitCode == 0, child.err.constData());
    QCOMPARE(readFile(userFile(QStringLiteral("staticholderrc"))), QByteArray("[G]\nown=1\n"));
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\nglobal=1\n"));
}

void OrvoConfigTest::copyToWritesEverything()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("copysrcrc")), "[G]\nsystem=1\nboth=system\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("copysrcrc")), "[G]\nuser=1\nboth=user\n[Other]\nx=y\n"));

    OrvoConfig source(QStringLiteral("copysrcrc"), OrvoConfig::WithCascade);
    source.group(QStringLiteral("G")).writeEntry("memory", QStringLiteral("1"), OrvoConfigBase::WriteConfigFlags());
    std::unique_ptr<OrvoConfig> copy(source.copyTo(QStringLiteral("copydstrc")));
    QVERIFY(copy);
    QCOMPARE(copy->name(), QStringLiteral("copydstrc"));
    QCOMPARE(copy->openFlags(), OrvoConfig::OpenFlags(OrvoConfig::SingleFile));
    QVERIFY(copy->isDirty());
    QVERIFY(copy->sync());
    QCOMPARE(readFile(userFile(QStringLiteral("copydstrc"))), QByteArray("[G]\nboth=user\nmemory=1\nsystem=1\nuser=1\n\n[Other]\nx=y\n"));
    // The source is unchanged.
    QCOMPARE(readFile(userFile(QStringLiteral("copysrcrc"))), QByteArray("[G]\nuser=1\nboth=user\n[Other]\nx=y\n"));
}

void OrvoConfigTest::copyToExistingConfig()
{
    QVERIFY(writeFile(userFile(QStringLiteral("copyintosrcrc")), "[G]\nfrom=source\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("copyintooldrc")), "[G]\nold=target\n"));

    OrvoConfig source(QStringLiteral("copyintosrcrc"), OrvoConfig::SingleFile);
    OrvoConfig target(QStringLiteral("copyintooldrc"), OrvoConfig::SingleFile);
    QCOMPARE(source.copyTo(QStringLiteral("copyintonewrc"), &target), &target);
    QCOMPARE(target.name(), QStringLiteral("copyintonewrc"));
    // The target's own content is replaced by the source's.
    QVERIFY(!target.group(QStringLiteral("G")).hasKey("old"));
    QVERIFY(target.sync());
    QCOMPARE(readFile(userFile(QStringLiteral("copyintonewrc"))), QByteArray("[G]\nfrom=source\n"));
    QCOMPARE(readFile(userFile(QStringLiteral("copyintooldrc"))), QByteArray("[G]\nold=target\n"));

    // Copying onto itself just moves the content to the new file.
    QVERIFY(source.copyTo(QStringLiteral("copyintoselfrc"), &source) == &source);
    QVERIFY(source.sync());
    QCOMPARE(readFile(userFile(QStringLiteral("copyintoselfrc"))), QByteArray("[G]\nfrom=source\n"));
}

void OrvoConfigTest::copyToOfConfigWithGlobals()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("system.orvoglobals")), "[G]\nsystemGlobal=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("orvoglobals")), "[G]\nuserGlobal=1\n", nextGlobalTime()));
    QVERIFY(writeFile(userFile(QStringLiteral("copyglobalsrcrc")), "[G]\nown=1\n"));

    OrvoConfig source(QStringLiteral("copyglobalsrcrc"));
    QCOMPARE(source.group(QStringLiteral("G")).readEntry("userGlobal", QString()), QStringLiteral("1"));
    std::unique_ptr<OrvoConfig> copy(source.copyTo(QStringLiteral("copyglobaldstrc")));
    // The copy has no global files to save into; what came from them is no pending
    // change of the copy, so saving it succeeds and leaves it clean.
    QVERIFY(copy->sync());
    QVERIFY(!copy->isDirty());
    QCOMPARE(readFile(userFile(QStringLiteral("copyglobaldstrc"))), QByteArray("[G]\nown=1\n"));

    // A global change still pending in the source stays pending there.
    source.group(QStringLiteral("G")).writeEntry("newGlobal", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
    copy.reset(source.copyTo(QStringLiteral("copyglobaldst2rc")));
    QVERIFY(copy->sync());
    QVERIFY(source.isDirty());
    QVERIFY(source.sync());
    QCOMPARE(readFile(userFile(QStringLiteral("orvoglobals"))), QByteArray("[G]\nnewGlobal=1\nuserGlobal=1\n"));

    // Copied onto a config that reads the global files, the global entries go back
    // into the user's global file.
    OrvoConfig target(QStringLiteral("copyglobaloldrc"));
    QVERIFY(source.copyTo(QStringLiteral("copyglobaldst3rc"), &target) == &target);
    QVERIFY(target.sync());
    QVERIFY(!target.isDirty());
    QCOMPARE(readFile(userFile(QStringLiteral("copyglobaldst3rc"))), QByteArray("[G]\nown=1\n"));
    const QList<QByteArray> globals = readLines(userFile(QStringLiteral("orvoglobals")));
    QVERIFY(globals.contains("newGlobal=1"));
    QVERIFY(globals.contains("userGlobal=1"));
}

void OrvoConfigTest::markAsCleanDropsPendingChanges()
{
    const QString path = userFile(QStringLiteral("cleanrc"));
    QVERIFY(writeFile(path, "[G]\nkey=disk\n"));
    OrvoConfig config(QStringLiteral("cleanrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup g = config.group(QStringLiteral("G"));
    g.writeEntry("key", QStringLiteral("memory"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
    QVERIFY(config.isDirty());
    config.markAsClean();
    QVERIFY(!config.isDirty());
    const OrvoEntry entry = OrvoConfigPrivate::get(&config)->entryRecord(QStringLiteral("G"), "key", OrvoEntryMap::LookupNone);
    QVERIFY(!entry.dirty);
    QVERIFY(!entry.notify);
    // The map keeps the value, the file never gets it.
    QCOMPARE(g.readEntry("key", QString()), QStringLiteral("memory"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=disk\n"));

    // Later writes of other keys do not bring the cleaned one back.
    g.writeEntry("other", QStringLiteral("1"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=disk\nother=1\n"));
}

void OrvoConfigTest::destructorSaves()
{
    const QString path = userFile(QStringLiteral("destructorrc"));
    {
        OrvoConfig config(QStringLiteral("destructorrc"), OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writeEntry("key", QStringLiteral("saved"));
    }
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=saved\n"));

    {
        // Changes that live in memory only are not saved.
        OrvoConfig config(QStringLiteral("destructorrc"), OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writeEntry("key", QStringLiteral("memory"), OrvoConfigBase::WriteConfigFlags());
        QVERIFY(!config.isDirty());
    }
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=saved\n"));
}

void OrvoConfigTest::reparseSeesExternalChanges()
{
    const QString path = userFile(QStringLiteral("reparserc"));
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(QStringLiteral("reparserc"), OrvoConfig::SingleFile);
    QVERIFY(writeFile(path, "[G]\nkey=two\n[New]\nx=1\n"));
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("one"));
    config.reparseConfiguration();
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("two"));
    QVERIFY(config.hasGroup(QStringLiteral("New")));
}

void OrvoConfigTest::reparseSavesPendingChangesFirst()
{
    const QString path = userFile(QStringLiteral("reparsesyncrc"));
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(QStringLiteral("reparsesyncrc"), OrvoConfig::SingleFile);
    config.group(QStringLiteral("G")).writeEntry("pending", QStringLiteral("yes"));
    config.reparseConfiguration();
    QVERIFY(!config.isDirty());
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("pending", QString()), QStringLiteral("yes"));
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=one\npending=yes\n"));
}

void OrvoConfigTest::deleteGroup()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("deletegrouprc")), "[D]\nwithDefault=system\nlocked[$i]=system\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("deletegrouprc")), "[D]\nwithDefault=user\nnoDefault=user\n\n[D][Sub]\nx=1\n\n[Keep]\ny=1\n"));

    OrvoConfig config(QStringLiteral("deletegrouprc"), OrvoConfig::WithCascade);
    config.deleteGroup(QStringLiteral("D"));
    QVERIFY(config.isDirty());

    const OrvoConfigGroup d = config.group(QStringLiteral("D"));
    QVERIFY(!d.hasKey("withDefault"));
    QVERIFY(!d.hasKey("noDefault"));
    QVERIFY(!d.group(QStringLiteral("Sub")).hasKey("x"));
    // A locked key survives, so the group is still there.
    QCOMPARE(d.readEntry("locked", QString()), QStringLiteral("system"));
    QVERIFY(config.hasGroup(QStringLiteral("D")));
    QVERIFY(!config.hasGroup(QStringLiteral("D") + orvoGroupSeparator + QStringLiteral("Sub")));

    QVERIFY(config.sync());
    // A deleted key with a default stays as a deletion marker, the others leave the file.
    QCOMPARE(readFile(userFile(QStringLiteral("deletegrouprc"))), QByteArray("[D]\nwithDefault[$d]\n\n[Keep]\ny=1\n"));

    OrvoConfig reread(QStringLiteral("deletegrouprc"), OrvoConfig::WithCascade);
    QVERIFY(!reread.group(QStringLiteral("D")).hasKey("withDefault"));
    QCOMPARE(reread.group(QStringLiteral("Keep")).readEntry("y", QString()), QStringLiteral("1"));

    // Without WriteToFile the deletion stays in memory.
    OrvoConfig memory(QStringLiteral("deletegrouprc"), OrvoConfig::WithCascade);
    memory.deleteGroup(QStringLiteral("Keep"), OrvoConfigBase::WriteConfigFlags());
    QVERIFY(!memory.hasGroup(QStringLiteral("Keep")));
    const OrvoEntry marker = OrvoConfigPrivate::get(&memory)->entryRecord(QStringLiteral("Keep"), "y", OrvoEntryMap::LookupNone);
    QVERIFY(marker.deleted);
    QVERIFY(!marker.dirty);
}

void OrvoConfigTest::entryMapOfGroup()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("entrymaprc")), "[G]\nsystem=s\ndeletedLater=s\n"));
    QVERIFY(writeFile(userFile(QStringLiteral("entrymaprc")),
                      "top=level\n[G]\nName=plain\nName[de]=deutsch\nPath[$e]=$ORVO_TEST_EXPAND/x\nraw=$ORVO_TEST_EXPAND\ndeletedLater[$d]\n"
                      "[G][Sub]\ninner=1\n"));

    OrvoConfig config(QStringLiteral("entrymaprc"), OrvoConfig::WithCascade);
    config.setLocale(QStringLiteral("de"));
    const QMap<QString, QString> expected{
        {QStringLiteral("Name"), QStringLiteral("deutsch")},
        {QStringLiteral("Path"), QStringLiteral("expanded/x")},
        {QStringLiteral("raw"), QStringLiteral("$ORVO_TEST_EXPAND")},
        {QStringLiteral("system"), QStringLiteral("s")},
    };
    QCOMPARE(config.entryMap(QStringLiteral("G")), expected);
    QCOMPARE(config.entryMap(), (QMap<QString, QString>{{QStringLiteral("top"), QStringLiteral("level")}}));
    QVERIFY(config.entryMap(QStringLiteral("Missing")).isEmpty());
}

void OrvoConfigTest::groupListAndHasGroup()
{
    QVERIFY(writeFile(userFile(QStringLiteral("grouplistrc")),
                      "outside=1\n[A]\nk=1\n[A][B]\nk=1\n[AB]\nk=1\n[$Version]\nupdate_info=x\n[OnlyDeleted]\nk[$d]\n[C][D]\nk=1\n"));
    OrvoConfig config(QStringLiteral("grouplistrc"), OrvoConfig::SingleFile);
    QStringList groups = config.groupList();
    groups.sort();
    QCOMPARE(groups, (QStringList{QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("C")}));
    QVERIFY(config.hasGroup(QStringLiteral("A")));
    QVERIFY(config.hasGroup(QStringLiteral("C")));
    QVERIFY(!config.hasGroup(QStringLiteral("OnlyDeleted")));
    QVERIFY(!config.hasGroup(QStringLiteral("Missing")));
    QCOMPARE(config.group(QStringLiteral("A")).groupList(), QStringList{QStringLiteral("B")});
}

void OrvoConfigTest::isGroupImmutable()
{
    QVERIFY(writeFile(highSystemFile(QStringLiteral("groupimmutablerc")), "[Locked][$i]\nk=1\n[Open]\nk=1\n"));
    OrvoConfig config(QStringLiteral("groupimmutablerc"), OrvoConfig::WithCascade);
    QVERIFY(config.isGroupImmutable(QStringLiteral("Locked")));
    QVERIFY(!config.isGroupImmutable(QStringLiteral("Open")));
    QVERIFY(!config.isGroupImmutable(QStringLiteral("Missing")));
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
    const QString name = QStringLiteral("emptykeyrc");
    QVERIFY(writeFile(lowSystemFile(name), "[System][$i]\nk=system\n"));
    QVERIFY(writeFile(userFile(name), "[Open]\nk=open\n[Own][$i]\nk=own\n"));

    OrvoConfig config(name, OrvoConfig::WithCascade);
    const QStringList groups{QStringLiteral("Open"), QStringLiteral("System"), QStringLiteral("Own")};
    for (const QString &groupName : groups) {
        const bool locked = groupName != QLatin1String("Open");
        QCOMPARE(config.isGroupImmutable(groupName), locked);
        OrvoConfigGroup g = config.group(groupName);
        const char *k = key.constData();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ignored an entry without a key")));
        switch (operation) {
        case Write:
            g.writeEntry(k, QStringLiteral("x"));
            break;
        case Delete:
            g.deleteEntry(k);
            break;
        case WritePath:
            g.writePathEntry(k, QStringLiteral("/x"));
            break;
        case Revert:
            g.revertToDefault(k);
            break;
        }
        // An entry needs a key: nothing is stored, and a locked group stays locked.
        QVERIFY2(!config.isDirty(), qPrintable(groupName));
        QCOMPARE(g.keyList(), QStringList{QStringLiteral("k")});
        if (locked) {
            QVERIFY2(config.isGroupImmutable(groupName), qPrintable(groupName));
            g.writeEntry("added", QStringLiteral("x"));
            QVERIFY(!g.hasKey("added"));
        }
    }

    // A save for some other change keeps the lock in the user's file.
    config.group(QStringLiteral("Other")).writeEntry("k", QStringLiteral("v"));
    QVERIFY(config.sync());
    QVERIFY2(readLines(userFile(name)).contains("[Own][$i]"), readFile(userFile(name)).constData());
    OrvoConfig reread(name, OrvoConfig::WithCascade);
    QVERIFY(reread.isGroupImmutable(QStringLiteral("Own")));
    QCOMPARE(reread.group(QStringLiteral("Own")).readEntry("k", QString()), QStringLiteral("own"));
}

void OrvoConfigTest::copyGroupEntries()
{
    QVERIFY(writeFile(userFile(QStringLiteral("copygroupsrcrc")), "[Src]\na=1\n[Src][Sub]\nb=2\n[SrcOther]\nc=3\n"));
    OrvoConfig source(QStringLiteral("copygroupsrcrc"), OrvoConfig::SingleFile);
    OrvoConfig target(QStringLiteral("copygroupdstrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup destination = target.group(QStringLiteral("Dst"));

    OrvoConfigPrivate::get(&source)->copyGroupEntries(QStringLiteral("Src"), QStringLiteral("Dst"), &destination, OrvoConfigBase::WriteToFile);
    QVERIFY(target.isDirty());
    QCOMPARE(destination.readEntry("a", QString()), QStringLiteral("1"));
    QCOMPARE(destination.group(QStringLiteral("Sub")).readEntry("b", QString()), QStringLiteral("2"));
    QVERIFY(!target.hasGroup(QStringLiteral("SrcOther")));
    QVERIFY(!target.hasGroup(QStringLiteral("Src")));
    QVERIFY(target.sync());
    QCOMPARE(readFile(userFile(QStringLiteral("copygroupdstrc"))), QByteArray("[Dst]\na=1\n\n[Dst][Sub]\nb=2\n"));

    // Copies without WriteToFile stay in memory.
    OrvoConfig memory(QStringLiteral("copygroupmemrc"), OrvoConfig::SingleFile);
    OrvoConfigGroup memoryGroup = memory.group(QStringLiteral("Src"));
    OrvoConfigPrivate::get(&source)->copyGroupEntries(QStringLiteral("Src"), QStringLiteral("Src"), &memoryGroup, OrvoConfigBase::WriteGlobal);
    QVERIFY(!memory.isDirty());
    const OrvoEntry copied = OrvoConfigPrivate::get(&memory)->entryRecord(QStringLiteral("Src"), "a", OrvoEntryMap::LookupNone);
    QCOMPARE(copied.value(), QByteArray("1"));
    QVERIFY(copied.global);
    QVERIFY(!copied.dirty);
}

void OrvoConfigTest::addConfigSourcesEmpty()
{
    const QString path = userFile(QStringLiteral("nosourcesrc"));
    QVERIFY(writeFile(path, "[G]\nkey=one\n"));
    OrvoConfig config(QStringLiteral("nosourcesrc"), OrvoConfig::SingleFile);
    QVERIFY(writeFile(path, "[G]\nkey=two\n"));
    config.addConfigSources({});
    QCOMPARE(config.group(QStringLiteral("G")).readEntry("key", QString()), QStringLiteral("one"));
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
    QVERIFY(writeFile(dataHome + QStringLiteral("/derived.desktop"), "[Desktop Entry]\nName=user\n"));
    const QString systemData = m_home->root() + QStringLiteral("/usr/share");
    QVERIFY(writeFile(systemData + QStringLiteral("/derived.desktop"), "[Desktop Entry]\nName=system\nIcon=sys\n"));

    bool destroyed = false;
    {
        DerivedConfig config(QStringLiteral("derived.desktop"), &destroyed);
        QCOMPARE(config.name(), QStringLiteral("derived.desktop"));
        QCOMPARE(config.locationType(), QStandardPaths::GenericDataLocation);
        QCOMPARE(config.openFlags(), OrvoConfig::OpenFlags(OrvoConfig::WithCascade));
        const OrvoConfigGroup g = config.group(QStringLiteral("Desktop Entry"));
        QCOMPARE(g.readEntry("Name", QString()), QStringLiteral("user"));
        QCOMPARE(g.readEntry("Icon", QString()), QStringLiteral("sys"));
        QVERIFY(!destroyed);
    }
    // The config deletes the derived private data it was given.
    QVERIFY(destroyed);
}

// Child processes ------------------------------------------------------------------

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
    const QString url = QStringLiteral("content://provider/docs/locallockrc");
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
        config.group(QStringLiteral("G")).writeEntry("key", QStringLiteral("v"));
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
    const QString url2 = QStringLiteral("content://provider/docs/globallockrc");
    const QString local2 = OrvoContentUrl::localFile(url2);
    QDir().mkpath(QFileInfo(local2).absolutePath());
    {
        OrvoConfig config(url2, OrvoConfig::WithAll);
        OrvoConfigGroup g = config.group(QStringLiteral("G"));
        g.writeEntry("global", QStringLiteral("g"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        g.writeEntry("own", QStringLiteral("o"));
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
        if (readFile(local2) != "[G]\nown=o\n" || readFile(configHome + QStringLiteral("/orvoglobals")) != "[G]\nglobal=g\n") {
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
    config.group(QStringLiteral("G")).writeEntry("global", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);

    const QString globals = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/orvoglobals");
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
    if (args == QStringList{QStringLiteral("locks")}) {
        return lockChild();
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("global-via-link")) {
        OrvoConfig config(args.at(1), OrvoConfig::WithGlobals);
        OrvoConfigGroup g = config.group(QStringLiteral("G"));
        g.writeEntry("own", QStringLiteral("1"));
        g.writeEntry("global", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        return config.sync() ? 0 : 1;
    }
    if (args.size() == 2 && args.at(0) == QLatin1String("global-lock")) {
        return globalLockChild(args.at(1));
    }
    if (args == QStringList{QStringLiteral("static-holder")}) {
        s_staticHolder = std::make_unique<OrvoConfig>(QStringLiteral("staticholderrc"));
        OrvoConfigGroup g = s_staticHolder->group(QStringLiteral("G"));
        g.writeEntry("own", QStringLiteral("1"));
        g.writeEntry("global", QStringLiteral("1"), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
        return 0;
    }
    if (args.size() == 4 && args.at(0) == QLatin1String("write")) {
        OrvoConfig config(args.at(1), OrvoConfig::SingleFile);
        config.group(QStringLiteral("G")).writeEntry(args.at(2), args.at(3));
        return config.sync() ? 0 : 1;
    }
    if (args.size() == 4 && args.at(0) == QLatin1String("write-many")) {
        const int count = args.at(3).toInt();
        for (int j = 0; j < count; ++j) {
            OrvoConfig config(args.at(1), OrvoConfig::SingleFile);
            config.group(QStringLiteral("G")).writeEntry(QStringLiteral("w%1k%2").arg(args.at(2)).arg(j), QStringLiteral("v"));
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

void OrvoConfigTest::relativeXdgEntriesAreIgnored()
{
    // Files planted below the current directory, where relative entries would lead:
    // a locked value and a global one.
    const QString work = m_home->root() + QStringLiteral("/work");
    QVERIFY(writeFile(work + QStringLiteral("/rel/relxdgrc"), "[G][$i]\nkey=planted\n"));
    QVERIFY(writeFile(work + QStringLiteral("/rel/orvoglobals"), "[G]\nglobal=planted\n"));
    QVERIFY(writeFile(work + QStringLiteral("/relhome/relxdgrc"), "[G]\nown=planted\n"));
    QVERIFY(writeFile(highSystemFile(QStringLiteral("relxdgrc")), "[G]\nkey=system\n"));
    const QString oldDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    const auto backToDir = qScopeGuard([&] {
        QDir::setCurrent(oldDir);
    });
    const auto dirs = scopedEnvironment("XDG_CONFIG_DIRS", "rel:" + QFile::encodeName(m_home->systemConfigDir()));

    {
        OrvoConfig config(QStringLiteral("relxdgrc"));
        const OrvoConfigGroup group = config.group(QStringLiteral("G"));
        QCOMPARE(group.readEntry("key", QString()), QStringLiteral("system"));
        QCOMPARE(group.readEntry("global", QStringLiteral("-")), QStringLiteral("-"));
        QVERIFY(!group.isImmutable());
    }

    // Outside test mode the user's own directory comes from XDG_CONFIG_HOME; a relative
    // one leaves the default below the home.
    QStandardPaths::setTestModeEnabled(false);
    const auto backToTestMode = qScopeGuard([] {
        QStandardPaths::setTestModeEnabled(true);
    });
    const auto configHome = scopedEnvironment("XDG_CONFIG_HOME", "relhome");
    OrvoConfig config(QStringLiteral("relxdgrc"));
    OrvoConfigGroup group = config.group(QStringLiteral("G"));
    QCOMPARE(group.readEntry("own", QStringLiteral("-")), QStringLiteral("-"));
    group.writeEntry("own", QStringLiteral("mine"));
    QVERIFY(config.sync());
    const QString home = QFile::decodeName(qgetenv("HOME"));
    QCOMPARE(readFile(home + QStringLiteral("/.config/relxdgrc")), QByteArray("[G]\nown=mine\n"));
    QCOMPARE(readFile(work + QStringLiteral("/relhome/relxdgrc")), QByteArray("[G]\nown=planted\n"));
}

void OrvoConfigTest::noHomeNoUserFile()
{
    // Without a home, Qt puts the user's files below "/" (root's save created one there).
    const QString underRoot = QStringLiteral("/.qttest/config/nohomerc");
    if (QFileInfo::exists(QStringLiteral("/.qttest"))) {
        QSKIP("/.qttest exists on this machine");
    }
    const auto removePlanted = qScopeGuard([] {
        QDir(QStringLiteral("/.qttest")).removeRecursively();
    });
    {
        const auto home = scopedEnvironment("HOME", QByteArray());
        QTest::ignoreMessage(QtWarningMsg, "HOME is not set, so \"nohomerc\" has no file in the user's home: its changes are not saved");
        OrvoConfig config(QStringLiteral("nohomerc"), OrvoConfig::SingleFile);
        QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
        QTest::ignoreMessage(QtWarningMsg, "Created a OrvoConfigGroup on an inaccessible config location \"nohomerc\" \"G\"");
        OrvoConfigGroup group = config.group(QStringLiteral("G"));
        group.writeEntry("key", QStringLiteral("value"));
        QCOMPARE(group.readEntry("key", QString()), QStringLiteral("value"));
        QVERIFY(!config.sync());
        QVERIFY(config.isDirty());
        config.markAsClean();
    }
    QVERIFY(!QFileInfo::exists(underRoot));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/.qttest")));

    // A config named by its absolute path needs no home.
    const QString path = m_home->root() + QStringLiteral("/elsewhere/nohomerc");
    const auto home = scopedEnvironment("HOME", QByteArray());
    OrvoConfig config(path, OrvoConfig::SingleFile);
    config.group(QStringLiteral("G")).writeEntry("key", QStringLiteral("value"));
    QVERIFY(config.sync());
    QCOMPARE(readFile(path), QByteArray("[G]\nkey=value\n"));
}
