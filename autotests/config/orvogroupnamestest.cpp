// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Group names given as UTF-8 literals, Latin-1 and string views, beside QString, in
 * every call that takes one. Built twice: with the project's strict string defines
 * (QT_NO_CAST_FROM_ASCII and friends), where a literal reaches only the new overloads,
 * and as an application without them builds it (ORVO_TEST_CASTS_ALLOWED), where a
 * literal, a QByteArray or a QString could also reach the QString overload: every call
 * here must compile unambiguously in both.
 */

#include <QByteArray>
#include <QDir>
#include <QtTest/QTest>

#include <memory>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvodesktopfile.h"
#include "orvosharedconfig.h"
#include "testfiles.h"
#include "testhome.h"

#ifdef ORVO_TEST_CASTS_ALLOWED
#if defined(QT_NO_CAST_FROM_ASCII) || defined(QT_NO_CAST_FROM_BYTEARRAY)
#error "this build of the test checks the overloads with Qt's implicit string casts"
#endif
#elif !defined(QT_NO_CAST_FROM_ASCII)
#error "this build of the test checks the overloads under QT_NO_CAST_FROM_ASCII"
#endif

using namespace Qt::StringLiterals;

class OrvoGroupNamesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void everyNameFormNamesTheSameGroup();
    void constGroupsAndConstructors();
    void deleteAndLockQueries();
    void nestedGroups();
    void utf8IsDecodedAsUtf8();
    void emptyNamesAreTheRootGroup();
    void entryMapAndDesktopActions();

private:
    QString userFile(const QString &name) const
    {
        return m_home->userConfigFile(name);
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoGroupNamesTest::initTestCase()
{
    qputenv("ORVO_SKIP_ORVORC", "1");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoGroupNamesTest::init()
{
    QVERIFY(m_home->emptyConfigDirs());
}

void OrvoGroupNamesTest::everyNameFormNamesTheSameGroup()
{
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"namesrc"_s), "[General]\nKey=v\n"));
    OrvoConfig config(u"namesrc"_s, OrvoConfig::SingleFile);

    QVERIFY(config.hasGroup("General"));
    QVERIFY(config.hasGroup(QLatin1StringView("General")));
    QVERIFY(config.hasGroup(u"General"));
    QVERIFY(config.hasGroup(QStringView(u"General")));
    QVERIFY(config.hasGroup(u"General"_s));
    QVERIFY(!config.hasGroup("Other"));

    QCOMPARE(config.group("General").readEntry("Key"), u"v"_s);
    QCOMPARE(config.group(QLatin1StringView("General")).readEntry("Key"), u"v"_s);
    QCOMPARE(config.group(u"General").readEntry("Key"), u"v"_s);
    QCOMPARE(config.group(u"General"_s).readEntry("Key"), u"v"_s);
    const char *const name = "General";
    QCOMPARE(config.group(name).name(), u"General"_s);
    char mutableName[] = "General";
    QCOMPARE(config.group(mutableName).name(), u"General"_s);
    // A string builder expression (QT_USE_QSTRINGBUILDER in the strict build) becomes
    // the QString it builds.
    const QString start = u"Gen"_s;
    QCOMPARE(config.group(start + u"eral"_s).readEntry("Key"), u"v"_s);
    QVERIFY(config.hasGroup(start + u"eral"_s));

#ifdef ORVO_TEST_CASTS_ALLOWED
    // Without the strict defines a QByteArray converts to QString and to "const char *";
    // it still reaches the QString overload (UTF-8), as it did before the others existed.
    QCOMPARE(config.group(QByteArray("General")).readEntry("Key"), u"v"_s);
    QVERIFY(config.hasGroup(QByteArray("General")));
    QCOMPARE(config.group(QString::fromLatin1("General")).readEntry("Key"), u"v"_s);
#endif

    // Writes through a handle of each kind land in the one group.
    config.group("General").writeEntry("A", 1);
    config.group(QLatin1StringView("General")).writeEntry("B", 2);
    config.group(u"General").writeEntry("C", 3);
    QCOMPARE(config.group(u"General"_s).keyList(), (QStringList{u"A"_s, u"B"_s, u"C"_s, u"Key"_s}));
    QVERIFY(config.sync());
    QCOMPARE(OrvoTestFiles::readFile(userFile(u"namesrc"_s)), QByteArray("[General]\nA=1\nB=2\nC=3\nKey=v\n"));
}

void OrvoGroupNamesTest::constGroupsAndConstructors()
{
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"namesrc"_s), "[General]\nKey=v\n"));
    OrvoConfig config(u"namesrc"_s, OrvoConfig::SingleFile);
    const OrvoConfig &constConfig = config;

    // The const forms give read-only handles: sync() through them saves nothing.
    for (OrvoConfigGroup group : {constConfig.group("General"), constConfig.group(QLatin1StringView("General")), constConfig.group(u"General")}) {
        QCOMPARE(group.readEntry("Key"), u"v"_s);
        QVERIFY(!group.sync());
    }

    OrvoConfigBase *base = &config;
    const OrvoConfigBase *constBase = &config;
    const QList<OrvoConfigGroup> made{
        OrvoConfigGroup(base, "General"),
        OrvoConfigGroup(base, QLatin1StringView("General")),
        OrvoConfigGroup(base, u"General"),
        OrvoConfigGroup(&config, "General"),
        OrvoConfigGroup(constBase, "General"),
        OrvoConfigGroup(constBase, QLatin1StringView("General")),
        OrvoConfigGroup(constBase, u"General"),
    };
    for (const OrvoConfigGroup &group : made) {
        QVERIFY(group.isValid());
        QCOMPARE(group.name(), u"General"_s);
        QCOMPARE(group.readEntry("Key"), u"v"_s);
    }
    QVERIFY(OrvoConfigGroup(base, "General").sync());
    QVERIFY(!OrvoConfigGroup(constBase, "General").sync());

    OrvoSharedConfig::Ptr shared = OrvoSharedConfig::openConfig(u"namesrc"_s, OrvoConfig::SingleFile);
    for (const OrvoConfigGroup &group :
         {OrvoConfigGroup(shared, "General"), OrvoConfigGroup(shared, QLatin1StringView("General")), OrvoConfigGroup(shared, u"General")}) {
        QCOMPARE(group.readEntry("Key"), u"v"_s);
    }
    // The handle keeps its shared config alive, as with a QString name.
    OrvoConfigGroup kept(shared, "General");
    shared.reset();
    QCOMPARE(kept.readEntry("Key"), u"v"_s);
}

void OrvoGroupNamesTest::deleteAndLockQueries()
{
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"namesrc"_s), "[A]\nk=1\n[B]\nk=2\n[C]\nk=3\n[Locked][$i]\nk=4\n"));
    OrvoConfig config(u"namesrc"_s, OrvoConfig::SingleFile);

    QVERIFY(config.isGroupImmutable("Locked"));
    QVERIFY(config.isGroupImmutable(QLatin1StringView("Locked")));
    QVERIFY(config.isGroupImmutable(u"Locked"));
    QVERIFY(!config.isGroupImmutable("A"));
    QVERIFY(!config.isGroupImmutable(QLatin1StringView("A")));
    QVERIFY(!config.isGroupImmutable(u"A"));

    config.deleteGroup("A");
    config.deleteGroup(QLatin1StringView("B"), OrvoConfig::WriteToFile);
    config.deleteGroup(u"C");
    QVERIFY(!config.hasGroup("A"));
    QVERIFY(!config.hasGroup("B"));
    QVERIFY(!config.hasGroup("C"));
    QVERIFY(config.sync());
    QCOMPARE(OrvoTestFiles::readFile(userFile(u"namesrc"_s)), QByteArray("[Locked][$i]\nk[$i]=4\n"));

    // deleteGroup() of a handle without a name still deletes the handle's own group.
    OrvoConfigGroup locked = config.group("Locked");
    locked.deleteGroup();
    QVERIFY(config.hasGroup("Locked"));
}

void OrvoGroupNamesTest::nestedGroups()
{
    OrvoConfig config(u"nestedrc"_s, OrvoConfig::SingleFile);
    OrvoConfigGroup window = config.group("Window");
    window.group("Main").writeEntry("Size", QSize(800, 600));
    window.group(QLatin1StringView("Side")).writeEntry("Width", 200);
    window.group(u"Dock").writeEntry("Shown", true);

    QVERIFY(window.hasGroup("Main"));
    QVERIFY(window.hasGroup(QLatin1StringView("Side")));
    QVERIFY(window.hasGroup(u"Dock"));
    QCOMPARE(OrvoConfigGroup(&window, "Main").readEntry("Size", QSize()), QSize(800, 600));
    const OrvoConfigGroup &constWindow = window;
    QCOMPARE(constWindow.group("Side").readEntry("Width", 0), 200);

    window.deleteGroup(QLatin1StringView("Side"));
    QVERIFY(!window.hasGroup("Side"));
    QVERIFY(config.sync());
    QCOMPARE(OrvoTestFiles::readFile(userFile(u"nestedrc"_s)), QByteArray("[Window][Dock]\nShown=true\n\n[Window][Main]\nSize=800,600\n"));
}

void OrvoGroupNamesTest::utf8IsDecodedAsUtf8()
{
    OrvoConfig config(u"utf8rc"_s, OrvoConfig::SingleFile);
    // "Grüße" in UTF-8 (a two-byte ü and ß) and in Latin-1 (a byte each); the "e" stands
    // apart so that it is not read as a hex digit of the escape before it.
    const char *const utf8 =
        "Gr\xc3\xbc\xc3\x9f"
        "e";
    const char *const latin1 =
        "Gr\xfc\xdf"
        "e";
    config.group(utf8).writeEntry("Key", 1);
    QVERIFY(config.hasGroup(u"Grüße"_s));
    QVERIFY(config.hasGroup(QStringView(u"Grüße")));
    QVERIFY(config.hasGroup(QLatin1StringView(latin1)));
    QCOMPARE(config.groupList(), QStringList{u"Grüße"_s});
    QVERIFY(config.sync());
    QCOMPARE(OrvoTestFiles::readFile(userFile(u"utf8rc"_s)), QByteArray("[") + utf8 + "]\nKey=1\n");
}

void OrvoGroupNamesTest::emptyNamesAreTheRootGroup()
{
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    config.group(QString()).writeEntry("Top", 1);
    QCOMPARE(config.group("").name(), u"<default>"_s);
    QCOMPARE(config.group(QLatin1StringView()).name(), u"<default>"_s);
    QCOMPARE(config.group(QStringView()).name(), u"<default>"_s);
    QCOMPARE(config.group("").readEntry("Top", 0), 1);
}

void OrvoGroupNamesTest::entryMapAndDesktopActions()
{
    QVERIFY(OrvoTestFiles::writeFile(userFile(u"namesrc"_s), "Top=t\n[General]\nKey=v\n"));
    OrvoConfig config(u"namesrc"_s, OrvoConfig::SingleFile);
    const QMap<QString, QString> expected{{u"Key"_s, u"v"_s}};
    QCOMPARE(config.entryMap("General"), expected);
    QCOMPARE(config.entryMap(QLatin1StringView("General")), expected);
    QCOMPARE(config.entryMap(u"General"), expected);
    QCOMPARE(config.entryMap(u"General"_s), expected);
    QCOMPARE(config.entryMap(), (QMap<QString, QString>{{u"Top"_s, u"t"_s}}));

    const QString path = m_home->root() + u"/app.desktop"_s;
    QVERIFY(OrvoTestFiles::writeFile(path, "[Desktop Entry]\nName=App\nActions=New;\n\n[Desktop Action New]\nName=New window\n"));
    OrvoDesktopFile desktop(path);
    QVERIFY(desktop.hasActionGroup("New"));
    QVERIFY(desktop.hasActionGroup(QLatin1StringView("New")));
    QVERIFY(desktop.hasActionGroup(u"New"));
    QVERIFY(!desktop.hasActionGroup("Old"));
    QCOMPARE(desktop.actionGroup("New").readEntry("Name"), u"New window"_s);
    QCOMPARE(desktop.actionGroup(QLatin1StringView("New")).readEntry("Name"), u"New window"_s);
    QCOMPARE(desktop.actionGroup(u"New").readEntry("Name"), u"New window"_s);
    const OrvoDesktopFile &constDesktop = desktop;
    QCOMPARE(constDesktop.actionGroup("New").readEntry("Name"), u"New window"_s);
    QCOMPARE(constDesktop.actionGroup(QLatin1StringView("New")).readEntry("Name"), u"New window"_s);
    QCOMPARE(constDesktop.actionGroup(u"New").readEntry("Name"), u"New window"_s);
}

QTEST_GUILESS_MAIN(OrvoGroupNamesTest)

#include "orvogroupnamestest.moc"
