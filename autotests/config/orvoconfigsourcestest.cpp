// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The files a config is read from (OrvoConfig::sourceFiles) and the file each value
 * comes from (OrvoConfigGroup::entrySourceFile), on a real cascade of system and user
 * files with global files, locks, localized values and deletions.
 */

#include <QDir>
#include <QFileInfo>
#include <QtTest/QTest>

#include <memory>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

class OrvoConfigSourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void sourceFilesRunLowestPriorityFirst();
    void sourceFilesStopAtALock();
    void sourceFilesOfSingleFileAndGlobalFile();
    void filePathIsTheFileSyncWrites();
    void entrySourceFile_data();
    void entrySourceFile();
    void unsavedValueComesFromNoFile();

private:
    QString system(const QString &name) const
    {
        return m_home->systemConfigFile(name);
    }
    QString user(const QString &name) const
    {
        return m_home->userConfigFile(name);
    }
    static void write(const QString &path, const QByteArray &content)
    {
        QVERIFY(OrvoTestFiles::writeFile(path, content));
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoConfigSourcesTest::initTestCase()
{
    qputenv("ORVO_SKIP_ORVORC", "1");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoConfigSourcesTest::init()
{
    QVERIFY(m_home->emptyConfigDirs());
}

void OrvoConfigSourcesTest::sourceFilesRunLowestPriorityFirst()
{
    write(system(u"system.orvoglobals"_s), "[G]\nA=1\n");
    write(system(u"orvoglobals"_s), "[G]\nA=2\n");
    write(system(u"apprc"_s), "[G]\nA=3\n");

    // The user's global file and the own file are listed while they do not exist yet.
    OrvoConfig config(u"apprc"_s);
    const QStringList expected{system(u"system.orvoglobals"_s),
                               system(u"orvoglobals"_s),
                               user(u"orvoglobals"_s),
                               system(u"apprc"_s),
                               user(u"apprc"_s)};
    QCOMPARE(config.sourceFiles(), expected);

    write(user(u"apprc"_s), "[G]\nA=4\n");
    write(user(u"orvoglobals"_s), "[G]\nA=5\n");
    config.reparseConfiguration();
    QCOMPARE(config.sourceFiles(), expected);

    // Additional sources come between the global files and the cascade.
    const QString extra = m_home->root() + u"/extrarc"_s;
    write(extra, "[G]\nA=6\n");
    config.addConfigSources({extra});
    QCOMPARE(config.sourceFiles(), (QStringList{expected.at(0), expected.at(1), expected.at(2), extra, expected.at(3), expected.at(4)}));

    // Without the global files.
    const OrvoConfig cascadeOnly(u"apprc"_s, OrvoConfig::WithCascade);
    QCOMPARE(cascadeOnly.sourceFiles(), (QStringList{system(u"apprc"_s), user(u"apprc"_s)}));
}

void OrvoConfigSourcesTest::sourceFilesStopAtALock()
{
    write(system(u"orvoglobals"_s), "[$i]\n[G]\nA=2\n");
    write(system(u"apprc"_s), "[G][$i]\nA=3\n\n[$i]\n");
    write(user(u"apprc"_s), "[G]\nA=4\n");
    const OrvoConfig config(u"apprc"_s);
    // The locked global file hides the user's global file; the locked system copy hides
    // the user's file.
    QCOMPARE(config.sourceFiles(), (QStringList{system(u"orvoglobals"_s), system(u"apprc"_s)}));
    QVERIFY(config.isImmutable());
}

void OrvoConfigSourcesTest::sourceFilesOfSingleFileAndGlobalFile()
{
    const QString absolute = m_home->root() + u"/absolute/filerc"_s;
    const OrvoConfig single(absolute, OrvoConfig::SingleFile);
    QCOMPARE(single.sourceFiles(), QStringList{absolute});

    write(system(u"orvoglobals"_s), "[G]\nA=2\n");
    const OrvoConfig globals(u"orvoglobals"_s);
    QCOMPARE(globals.sourceFiles(), (QStringList{system(u"orvoglobals"_s), user(u"orvoglobals"_s)}));

    const OrvoConfig nameless(QString(), OrvoConfig::SingleFile);
    QCOMPARE(nameless.sourceFiles(), QStringList());
}

void OrvoConfigSourcesTest::filePathIsTheFileSyncWrites()
{
    // A relative name lies in the user's configuration directory, also before it exists.
    OrvoConfig relative(u"apprc"_s);
    QCOMPARE(relative.filePath(), user(u"apprc"_s));
    QCOMPARE(relative.sourceFiles().last(), relative.filePath());
    relative.group(u"G"_s).writeEntry("K", 1);
    QVERIFY(relative.sync());
    QVERIFY(QFileInfo(relative.filePath()).isFile());

    // A name that leads through a symbolic link names the link's target, which a save
    // replaces.
    const QString target = m_home->root() + u"/real/targetrc"_s;
    write(target, "[G]\nK=1\n");
    const QString link = m_home->root() + u"/linkrc"_s;
    QFile::remove(link);
    QVERIFY(QFile::link(target, link));
    const OrvoConfig linked(link, OrvoConfig::SingleFile);
    QCOMPARE(linked.filePath(), QFileInfo(target).canonicalFilePath());

    // The user's global file, for a config of that name and for an empty name with
    // WithGlobals alone.
    const OrvoConfig globals(u"orvoglobals"_s);
    QCOMPARE(globals.filePath(), user(u"orvoglobals"_s));
    const OrvoConfig emptyGlobals(QString(), OrvoConfig::WithGlobals);
    QCOMPARE(emptyGlobals.filePath(), user(u"orvoglobals"_s));

    // No file of its own: nothing to name.
    const OrvoConfig nameless(QString(), OrvoConfig::SingleFile);
    QCOMPARE(nameless.filePath(), QString());
}

void OrvoConfigSourcesTest::entrySourceFile_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("source"); // relative to the home root; empty for none

    QTest::newRow("system global file") << u"FromSystemGlobal"_s << u"C"_s << u"system:orvoglobals"_s;
    QTest::newRow("user global file") << u"FromUserGlobal"_s << u"C"_s << u"user:orvoglobals"_s;
    QTest::newRow("system copy") << u"FromSystem"_s << u"C"_s << u"system:apprc"_s;
    QTest::newRow("user file over every other") << u"Everywhere"_s << u"C"_s << u"user:apprc"_s;
    QTest::newRow("same value: the higher file") << u"Same"_s << u"C"_s << u"user:apprc"_s;
    QTest::newRow("lock of a lower file keeps it") << u"Locked"_s << u"C"_s << u"system:apprc"_s;
    QTest::newRow("localized value of a lower file") << u"Name"_s << u"de"_s << u"system:apprc"_s;
    QTest::newRow("unlocalized value for another locale") << u"Name"_s << u"fr"_s << u"user:apprc"_s;
    QTest::newRow("deleted by the user") << u"Deleted"_s << u"C"_s << QString();
    QTest::newRow("missing") << u"Missing"_s << u"C"_s << QString();
}

void OrvoConfigSourcesTest::entrySourceFile()
{
    QFETCH(QString, key);
    QFETCH(QString, locale);
    QFETCH(QString, source);

    write(system(u"orvoglobals"_s), "[G]\nFromSystemGlobal=1\nFromUserGlobal=1\nEverywhere=1\n");
    write(user(u"orvoglobals"_s), "[G]\nFromUserGlobal=2\nEverywhere=2\n");
    write(system(u"apprc"_s), "[G]\nFromSystem=3\nEverywhere=3\nSame=x\nLocked[$i]=3\nName[de]=Bearbeiter\nDeleted=3\n");
    write(user(u"apprc"_s), "[G]\nEverywhere=4\nSame=x\nLocked=4\nName=Editor\nDeleted[$d]\n");

    OrvoConfig config(u"apprc"_s);
    config.setLocale(locale);
    const OrvoConfigGroup group = config.group(u"G"_s);
    QString expected;
    if (!source.isEmpty()) {
        const QString name = source.section(u':', 1);
        expected = source.startsWith(u"system:"_s) ? system(name) : user(name);
    }
    QCOMPARE(group.entrySourceFile(key), expected);
    QCOMPARE(group.entrySourceFile(key.toUtf8().constData()), expected);
    // All keys at once give the same files.
    QCOMPARE(group.entrySourceFiles().value(key), expected);
}

void OrvoConfigSourcesTest::unsavedValueComesFromNoFile()
{
    write(user(u"apprc"_s), "[G][Nested]\nA=1\n");
    OrvoConfig config(u"apprc"_s);
    OrvoConfigGroup group = config.group(u"G"_s).group(u"Nested"_s);
    QCOMPARE(group.entrySourceFile(u"A"_s), user(u"apprc"_s));
    group.writeEntry("A", "2");
    QCOMPARE(group.entrySourceFile(u"A"_s), QString());
    QVERIFY(!group.entrySourceFiles().contains(u"A"_s));
    QVERIFY(config.sync());
    QCOMPARE(group.entrySourceFile(u"A"_s), user(u"apprc"_s));
    QTest::ignoreMessage(QtWarningMsg, "OrvoConfigGroup::entrySourceFile called on an invalid group");
    QCOMPARE(OrvoConfigGroup().entrySourceFile(u"A"_s), QString());
}

QTEST_GUILESS_MAIN(OrvoConfigSourcesTest)

#include "orvoconfigsourcestest.moc"
