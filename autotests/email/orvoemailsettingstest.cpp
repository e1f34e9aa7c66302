// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * OrvoEMailSettings over a temporary home: what construction and each setter leave in
 * "emaildefaults", byte for byte, and how profiles are found, created and chosen.
 */

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest/QTest>

#include <memory>

#include "testfiles.h"
#include "orvoemailsettings.h"
#include "testhome.h"

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

namespace
{
// Translates only the e-mail settings' "Default", as a catalogue would.
class DefaultTranslator : public QTranslator
{
public:
    // Matching looks at context and source text only. For other texts the null string tells Qt
    // that this translator has nothing, so the lookup goes on and ends at the source text.
    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (qstrcmp(context, "OrvoEMailSettings") == 0 && qstrcmp(sourceText, "Default") == 0) {
            return u"Standard"_s;
        }
        return QString();
    }
    // A QTranslator with no loaded catalogue reports itself empty, and installTranslator() then
    // returns false. Saying false here lets the QVERIFY in translatedDefaultName pass.
    bool isEmpty() const override
    {
        return false;
    }
};
}

// Tests that check what destruction writes keep the settings object in an inner block and read the
// file after it. The others read the file while the object is alive, because setSetting has saved
// by then.
class OrvoEMailSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before each test function and, for the ones with a _data partner, before
    // each row, so profiles written by one row are not seen by the next.
    void init();
    void freshTreeCreatesDefaultProfile();
    void existingProfilesWithoutDefaults();
    void storedDefault_data();
    void storedDefault();
    void translatedDefaultName();
    void terminalClient_data();
    void terminalClient();
    void stringSettings();
    void emailClientUnderHomeIsPortable();
    void newProfileIsAddedOnce();
    void unknownSettingWritesNothingButSaves();
    void settingsSurviveANewObject();

private:
    // Built from the current home on each call, since init replaces m_home. It needs init to have
    // run.
    QString filePath() const
    {
        return m_home->configHome() + u"/emaildefaults"_s;
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoEMailSettingsTest::init()
{
    // The new home is constructed before the assignment destroys the previous one, so for a moment
    // both exist.
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoEMailSettingsTest::freshTreeCreatesDefaultProfile()
{
    // Without this check a file left in the home could be mistaken for the one that construction
    // writes.
    QVERIFY(!QFile::exists(filePath()));
    {
        OrvoEMailSettings settings;
        QCOMPARE(settings.profiles(), QStringList{u"Default"_s});
        QCOMPARE(settings.defaultProfileName(), u"Default"_s);
        // Construction saves the default's name; the new profile waits for the next save.
        QCOMPARE(readFile(filePath()), "[Defaults]\nProfile=Default\n"_ba);
    }
    QCOMPARE(readFile(filePath()), "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nServerType=\n"_ba);
}

void OrvoEMailSettingsTest::existingProfilesWithoutDefaults()
{
    // The lower-case group is there to show that it is not taken for a profile, yet is kept when
    // the file is rewritten.
    QVERIFY(writeFile(filePath(), "[PROFILE_Home]\nFullName=Ann\n\n[PROFILE_Work]\nFullName=A. Smith\n\n[profile_lower]\nFullName=x\n"));
    {
        OrvoEMailSettings settings;
        // Profiles found in the file come first and the created one is appended, although its
        // group sorts before theirs in the file.
        QCOMPARE(settings.profiles(), (QStringList{u"Home"_s, u"Work"_s, u"Default"_s}));
        QCOMPARE(settings.defaultProfileName(), u"Default"_s);
        // The current profile is the new Default, not the first one found, so Ann's name must not
        // show up here.
        QCOMPARE(settings.getSetting(OrvoEMailSettings::FullName), QString());
    }
    // Groups are written sorted by name, with upper case before lower case, so [PROFILE_Default]
    // lands before [PROFILE_Home] and [profile_lower] comes last.
    QCOMPARE(readFile(filePath()),
             "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nServerType=\n\n[PROFILE_Home]\nFullName=Ann\n\n[PROFILE_Work]\nFullName=A. Smith\n\n"
             "[profile_lower]\nFullName=x\n"_ba);
}

void OrvoEMailSettingsTest::storedDefault_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expectedDefault");
    QTest::addColumn<QStringList>("expectedProfiles");
    QTest::addColumn<QByteArray>("expectedFile");

    // Nothing has to be created here, so the expected file equals the input and no ServerType
    // entry is added to Work.
    QTest::newRow("existing profile") << "[Defaults]\nProfile=Work\n\n[PROFILE_Work]\nFullName=A. Smith\n"_ba << u"Work"_s << QStringList{u"Work"_s}
                                      << "[Defaults]\nProfile=Work\n\n[PROFILE_Work]\nFullName=A. Smith\n"_ba;
    // The stored name has no group behind it. Default is created in its place, the stored name is
    // replaced, and Work stays a plain profile without becoming the default.
    QTest::newRow("missing profile") << "[Defaults]\nProfile=Gone\n\n[PROFILE_Work]\nFullName=A. Smith\n"_ba << u"Default"_s
                                     << QStringList{u"Work"_s, u"Default"_s}
                                     << "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nServerType=\n\n[PROFILE_Work]\nFullName=A. Smith\n"_ba;
    // [profile_Work] does not count as a profile, so the stored default Work is treated like a
    // missing one.
    QTest::newRow("prefix is case-sensitive")
        << "[Defaults]\nProfile=Work\n\n[profile_Work]\nFullName=A. Smith\n"_ba << u"Default"_s << QStringList{u"Default"_s}
        << "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nServerType=\n\n[profile_Work]\nFullName=A. Smith\n"_ba;
}

void OrvoEMailSettingsTest::storedDefault()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expectedDefault);
    QFETCH(QStringList, expectedProfiles);
    QFETCH(QByteArray, expectedFile);

    // The file has to be in place before the settings object is built, because construction reads
    // the profiles and settles the default.
    QVERIFY(writeFile(filePath(), content));
    {
        OrvoEMailSettings settings;
        QCOMPARE(settings.defaultProfileName(), expectedDefault);
        QCOMPARE(settings.profiles(), expectedProfiles);
    }
    QCOMPARE(readFile(filePath()), expectedFile);
}

void OrvoEMailSettingsTest::translatedDefaultName()
{
    DefaultTranslator translator;
    // Installed before the object is built, because construction picks the default's name and
    // saves it.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    {
        OrvoEMailSettings settings;
        QCOMPARE(settings.defaultProfileName(), u"Standard"_s);
        QCOMPARE(settings.profiles(), QStringList{u"Standard"_s});
    }
    QCoreApplication::removeTranslator(&translator);
    // The translated name goes into the file both as the stored default and in the group name, so
    // a profile created under one language keeps that name.
    QCOMPARE(readFile(filePath()), "[Defaults]\nProfile=Standard\n\n[PROFILE_Standard]\nServerType=\n"_ba);
}

void OrvoEMailSettingsTest::terminalClient_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("stored");

    // Only the exact text "true" turns the setting on. The rows below show that "True", "1" and an
    // empty value are stored as an explicit false.
    QTest::newRow("true") << u"true"_s << u"true"_s << "TerminalClient=true"_ba;
    QTest::newRow("capital True") << u"True"_s << u"false"_s << "TerminalClient=false"_ba;
    QTest::newRow("1") << u"1"_s << u"false"_s << "TerminalClient=false"_ba;
    QTest::newRow("empty") << QString() << u"false"_s << "TerminalClient=false"_ba;
}

void OrvoEMailSettingsTest::terminalClient()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(QByteArray, stored);

    OrvoEMailSettings settings;
    // With no entry stored, the setting reads as "false" and not as an empty string.
    QCOMPARE(settings.getSetting(OrvoEMailSettings::TerminalClient), u"false"_s);
    settings.setSetting(OrvoEMailSettings::TerminalClient, value);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::TerminalClient), expected);
    // setSetting saves at once.
    QVERIFY2(readFile(filePath()).contains(QByteArray("[PROFILE_Default]\nServerType=\n" + stored + "\n")), readFile(filePath()).constData());
}

void OrvoEMailSettingsTest::stringSettings()
{
    OrvoEMailSettings settings;
    settings.setSetting(OrvoEMailSettings::FullName, u"Ann Smith"_s);
    settings.setSetting(OrvoEMailSettings::EmailAddress, u"ann@example.org"_s);
    settings.setSetting(OrvoEMailSettings::ReplyAddr, u"replies@example.org"_s);
    // The comma and the ampersand must reach the file as they are, without escaping, as the
    // comparison of the file below shows.
    settings.setSetting(OrvoEMailSettings::Organization, u"Ex, Ample & Co."_s);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::FullName), u"Ann Smith"_s);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::EmailAddress), u"ann@example.org"_s);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::ReplyAddr), u"replies@example.org"_s);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::Organization), u"Ex, Ample & Co."_s);
    // isNull() is used because QCOMPARE treats a null and an empty string as equal. An unset
    // setting has to be null.
    QVERIFY(settings.getSetting(OrvoEMailSettings::EmailClient).isNull());
    // Keys are sorted within the group, so their order differs from the order of the setSetting
    // calls.
    QCOMPARE(readFile(filePath()),
             "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nEmailAddress=ann@example.org\nFullName=Ann Smith\nOrganization=Ex, Ample & Co.\n"
             "ReplyAddr=replies@example.org\nServerType=\n"_ba);
}

void OrvoEMailSettingsTest::emailClientUnderHomeIsPortable()
{
    // The argument after the program shows that only the home part of the command line is
    // replaced, here giving $HOME/bin/mailer --compose.
    const QString client = QDir::homePath() + u"/bin/mailer --compose"_s;
    {
        OrvoEMailSettings settings;
        settings.setSetting(OrvoEMailSettings::EmailClient, client);
        QCOMPARE(settings.getSetting(OrvoEMailSettings::EmailClient), client);
    }
    QVERIFY2(readFile(filePath()).contains("\nEmailClient[$e]=$HOME/bin/mailer --compose\n"), readFile(filePath()).constData());
    // Read back, the portable form is the path again.
    OrvoEMailSettings again;
    // No profile is selected first: a new object starts on the default profile, the one written
    // above.
    QCOMPARE(again.getSetting(OrvoEMailSettings::EmailClient), client);
}

void OrvoEMailSettingsTest::newProfileIsAddedOnce()
{
    OrvoEMailSettings settings;
    settings.setSetting(OrvoEMailSettings::FullName, u"Ann"_s);
    settings.setProfile(u"Work"_s);
    // A new profile starts without values; Ann's name stays with Default.
    QCOMPARE(settings.getSetting(OrvoEMailSettings::FullName), QString());
    QCOMPARE(settings.getSetting(OrvoEMailSettings::TerminalClient), u"false"_s);
    // Choosing a profile that exists by now must not add a second entry to the list.
    settings.setProfile(u"Work"_s);
    QCOMPARE(settings.profiles(), (QStringList{u"Default"_s, u"Work"_s}));
    // setProfile changes the current profile only; the default changes through setDefault.
    QCOMPARE(settings.defaultProfileName(), u"Default"_s);
    settings.setProfile(u"Default"_s);
    QCOMPARE(settings.getSetting(OrvoEMailSettings::FullName), u"Ann"_s);
    QCOMPARE(settings.profiles(), (QStringList{u"Default"_s, u"Work"_s}));
}

void OrvoEMailSettingsTest::unknownSettingWritesNothingButSaves()
{
    OrvoEMailSettings settings;
    settings.setProfile(u"Work"_s);
    // The value 6 stands for no known setting. Nothing is stored for it, but the call still saves,
    // which is how the group from setProfile reaches the file while the object is alive.
    settings.setSetting(static_cast<OrvoEMailSettings::Setting>(6), u"value"_s);
    QCOMPARE(settings.getSetting(static_cast<OrvoEMailSettings::Setting>(6)), QString());
    // The pending profile group was saved by that call.
    QCOMPARE(readFile(filePath()), "[Defaults]\nProfile=Default\n\n[PROFILE_Default]\nServerType=\n\n[PROFILE_Work]\nServerType=\n"_ba);
}

void OrvoEMailSettingsTest::settingsSurviveANewObject()
{
    {
        OrvoEMailSettings settings;
        settings.setProfile(u"Work"_s);
        settings.setSetting(OrvoEMailSettings::EmailAddress, u"a.smith@work.example"_s);
        settings.setDefault(u"Work"_s);
        QCOMPARE(settings.defaultProfileName(), u"Work"_s);
    }
    // Built after the first object is destroyed, so what it reports comes from the file.
    OrvoEMailSettings settings;
    QCOMPARE(settings.defaultProfileName(), u"Work"_s);
    QCOMPARE(settings.profiles(), (QStringList{u"Default"_s, u"Work"_s}));
    // Reading the address without calling setProfile shows that the stored default, now Work, is
    // the profile a new object starts on.
    QCOMPARE(settings.getSetting(OrvoEMailSettings::EmailAddress), u"a.smith@work.example"_s);
}

// No GUI is needed, but a core application object is, since translatedDefaultName installs a
// translator on it.
QTEST_GUILESS_MAIN(OrvoEMailSettingsTest)

#include "orvoemailsettingstest.moc"
