// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The loading of the translation catalogues: the order of the languages looked up, the
// German and English catalogues built with the library, reloading when the system
// language changes, and applications made in another thread than the library's.

#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfiggroupgui.h"
#include "orvoemailsettings.h"
#include "orvostandardactions.h"
#include "orvostandardshortcut.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QTranslator>
#include <QtCore/private/qlocale_p.h>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace
{
// Small catalogues translating "catalogue" to their own name (from catalogues/*.ts).
const QString testCatalogues = QStringLiteral(OFW_TEST_CATALOGUE_DIR);
// The library's real catalogues as the build lays them out.
const QString builtCatalogues = QStringLiteral(OFW_BINARY_DIR "/share/locale");

QString dataDir()
{
    return qEnvironmentVariable("XDG_DATA_DIRS");
}

QString cataloguePath(const QString &language)
{
    return dataDir() + u"/locale/"_s + language + u"/LC_MESSAGES/orvoconfig6_qt.qm"_s;
}

// Makes exactly the test catalogues of languages available.
void installCatalogues(const QStringList &languages)
{
    QDir(dataDir() + u"/locale"_s).removeRecursively();
    for (const QString &language : languages) {
        QDir().mkpath(QFileInfo(cataloguePath(language)).absolutePath());
        QVERIFY(QFile::copy(testCatalogues + u'/' + language + u".qm"_s, cataloguePath(language)));
    }
}

// The language directories of the catalogues installed into the application, oldest first.
QStringList installedLanguages()
{
    QStringList languages;
    const QList<QTranslator *> translators = QCoreApplication::instance()->findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    for (const QTranslator *translator : translators) {
        languages.append(translator->filePath().section(u'/', -3, -3));
    }
    return languages;
}

int watcherCount()
{
    int count = 0;
    const QObjectList children = QCoreApplication::instance()->children();
    for (const QObject *child : children) {
        count += qstrcmp(child->metaObject()->className(), "LanguageChangeWatcher") == 0;
    }
    return count;
}

QString whichCatalogue()
{
    return QCoreApplication::translate("OrvoTranslationTest", "catalogue");
}

// A system language as a platform reports it; AnyTerritory gives a name without territory.
class TestSystemLocale : public QSystemLocale
{
public:
    TestSystemLocale(QLocale::Language language, QLocale::Territory territory)
        : m_language(language)
        , m_territory(territory)
    {
    }

    QVariant query(QueryType type, QVariant in) const override
    {
        switch (type) {
        case LanguageId:
            return int(m_language);
        case TerritoryId:
            return int(m_territory);
        case ScriptId:
            return int(QLocale::AnyScript);
        default:
            return QSystemLocale::query(type, in);
        }
    }

    QLocale fallbackLocale() const override
    {
        return QLocale(m_language, m_territory);
    }

private:
    QLocale::Language m_language;
    QLocale::Territory m_territory;
};

void sendLanguageChange()
{
    QEvent event(QEvent::LanguageChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

// "--child app-in-thread": the application object is made in a thread of its own.
int childMain(int argc, char **argv)
{
    int result = 1;
    std::thread thread([&]() {
        QCoreApplication app(argc, argv);
        const QList<QTranslator *> translators = app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
        bool inAppThread = !translators.isEmpty();
        for (const QTranslator *translator : translators) {
            inAppThread = inAppThread && translator->thread() == app.thread();
        }
        std::printf("%s\n", qPrintable(installedLanguages().join(u' ')));
        std::printf("%s\n", inAppThread ? "in the application thread" : "elsewhere");
        std::printf("%s\n", qPrintable(whichCatalogue()));
        std::printf("%d\n", watcherCount());
        result = 0;
    });
    thread.join();
    OrvoTestHelpers::quitChild(result);
}
}

class OrvoTranslationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    // Run first: what the start of the application loaded (de_DE, catalogues en and de).
    void startLoadsEnglishThenTheLanguage();
    void germanCatalogueTranslatesTheLibrary();
    void germanUserGetsAGermanDefaultMailProfile();
    void germanUserGetsGermanShortcutLabels_data();
    void germanUserGetsGermanShortcutLabels();
    void germanUserGetsGermanStandardActions_data();
    void germanUserGetsGermanStandardActions();
    void englishCatalogueGivesThePluralForms();

    void languageChangeLoadsInOrder_data();
    void languageChangeLoadsInOrder();
    void newLanguageLoadsOnce();
    void applicationMadeInAnotherThread();
    void libraryLoadedInAnotherThread();

private:
    // Switches the system language (and loads nothing for it: no catalogue exists).
    void switchLanguage(QLocale::Language language, QLocale::Territory territory);

    std::unique_ptr<TestSystemLocale> m_locale;
};

void OrvoTranslationsTest::switchLanguage(QLocale::Language language, QLocale::Territory territory)
{
    m_locale.reset();
    m_locale = std::make_unique<TestSystemLocale>(language, territory);
}

void OrvoTranslationsTest::cleanup()
{
    QCOMPARE(watcherCount(), 1);
}

void OrvoTranslationsTest::startLoadsEnglishThenTheLanguage()
{
    QCOMPARE(QLocale::system().name(), u"de_DE"_s);
    // de_DE and de-DE have no catalogue: the language part does.
    QCOMPARE(installedLanguages(), QStringList({u"en"_s, u"de"_s}));
}

void OrvoTranslationsTest::germanCatalogueTranslatesTheLibrary()
{
    QCOMPARE(QCoreApplication::translate("OrvoConfig", "Please contact your system administrator."),
             u"Bitte wenden Sie sich an Ihren Systemadministrator."_s);
    QCOMPARE(QCoreApplication::translate("OrvoConfigIniBackend", "Configuration file \"%1\" not writable.\n").arg(u"/etc/app"_s),
             u"Die Konfigurationsdatei „/etc/app“ ist nicht schreibbar.\n"_s);
}

void OrvoTranslationsTest::germanUserGetsAGermanDefaultMailProfile()
{
    // A fresh e-mail configuration names its first profile in the user's language.
    const OrvoEMailSettings settings;
    QCOMPARE(settings.defaultProfileName(), u"Standard"_s);
    QCOMPARE(settings.profiles(), QStringList{u"Standard"_s});
}

void OrvoTranslationsTest::germanUserGetsGermanShortcutLabels_data()
{
    QTest::addColumn<OrvoStandardShortcut::StandardShortcut>("id");
    QTest::addColumn<QString>("label");

    // clang-format off
    QTest::newRow("Open")        << OrvoStandardShortcut::Open        << u"Öffnen"_s;
    QTest::newRow("Quit")        << OrvoStandardShortcut::Quit        << u"Beenden"_s;
    QTest::newRow("FindPrev")    << OrvoStandardShortcut::FindPrev    << u"Rückwärts suchen"_s;
    // Labels with a disambiguation of their own.
    QTest::newRow("Home")        << OrvoStandardShortcut::Home        << u"Startseite"_s;
    QTest::newRow("Begin")       << OrvoStandardShortcut::Begin       << u"Dokumentanfang"_s;
    QTest::newRow("Next")        << OrvoStandardShortcut::Next        << u"Nächste Seite"_s;
    QTest::newRow("ShowMenubar") << OrvoStandardShortcut::ShowMenubar << u"Menüleiste anzeigen"_s;
    // clang-format on
}

void OrvoTranslationsTest::germanUserGetsGermanShortcutLabels()
{
    QFETCH(OrvoStandardShortcut::StandardShortcut, id);
    QFETCH(QString, label);
    QCOMPARE(OrvoStandardShortcut::label(id), label);
}

void OrvoTranslationsTest::germanUserGetsGermanStandardActions_data()
{
    QTest::addColumn<OrvoStandardActions::StandardAction>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    // clang-format off
    QTest::newRow("Save")     << OrvoStandardActions::Save     << u"&Speichern"_s          << u"Dokument speichern"_s;
    QTest::newRow("SaveAs")   << OrvoStandardActions::SaveAs   << u"Speichern &unter …"_s  << u"Dokument unter einem neuen Namen speichern"_s;
    QTest::newRow("Quit")     << OrvoStandardActions::Quit     << u"&Beenden"_s            << u"Anwendung beenden"_s;
    QTest::newRow("Back")     << OrvoStandardActions::Back     << u"&Zurück"_s             << QString();
    QTest::newRow("Home")     << OrvoStandardActions::Home     << u"&Startseite"_s         << QString();
    QTest::newRow("AboutApp") << OrvoStandardActions::AboutApp << u"Ü&ber Notizbuch"_s     << QString();
    // clang-format on
}

void OrvoTranslationsTest::germanUserGetsGermanStandardActions()
{
    QFETCH(OrvoStandardActions::StandardAction, id);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    QGuiApplication::setApplicationDisplayName(u"Notizbuch"_s);
    QObject parent;
    const QAction *action = OrvoStandardActions::create(id, nullptr, nullptr, &parent);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    if (!toolTip.isNull()) {
        QCOMPARE(action->toolTip(), toolTip);
    }
}

void OrvoTranslationsTest::englishCatalogueGivesThePluralForms()
{
    QCOMPARE(QCoreApplication::translate("OrvoTranslationTest", "%n file(s)", nullptr, 1), u"1 file"_s);
    QCOMPARE(QCoreApplication::translate("OrvoTranslationTest", "%n file(s)", nullptr, 3), u"3 files"_s);
}

void OrvoTranslationsTest::languageChangeLoadsInOrder_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QLocale::Territory>("territory");
    QTest::addColumn<QStringList>("loaded");

    // clang-format off
    QTest::newRow("language part")  << QStringList{u"en"_s, u"de"_s} << QLocale::German << QLocale::Germany << QStringList{u"en"_s, u"de"_s};
    QTest::newRow("full name")      << QStringList{u"en"_s, u"de_DE"_s, u"de-DE"_s, u"de"_s} << QLocale::German << QLocale::Germany << QStringList{u"en"_s, u"de_DE"_s};
    QTest::newRow("BCP 47 name")    << QStringList{u"en"_s, u"de-DE"_s, u"de"_s} << QLocale::German << QLocale::Germany << QStringList{u"en"_s, u"de-DE"_s};
    QTest::newRow("en_US")          << QStringList{u"en"_s} << QLocale::English << QLocale::UnitedStates << QStringList{u"en"_s, u"en"_s};
    QTest::newRow("exactly en")     << QStringList{u"en"_s, u"en_US"_s} << QLocale::English << QLocale::AnyTerritory << QStringList{u"en"_s};
    QTest::newRow("no catalogue")   << QStringList{u"en"_s} << QLocale::French << QLocale::France << QStringList{u"en"_s};
    QTest::newRow("french")         << QStringList{u"en"_s, u"fr"_s} << QLocale::French << QLocale::France << QStringList{u"en"_s, u"fr"_s};
    QTest::newRow("nothing at all") << QStringList{} << QLocale::Swedish << QLocale::Sweden << QStringList{};
    // clang-format on
}

void OrvoTranslationsTest::languageChangeLoadsInOrder()
{
    QFETCH(QStringList, present);
    QFETCH(QLocale::Language, language);
    QFETCH(QLocale::Territory, territory);
    QFETCH(QStringList, loaded);

    // From a language of its own first, so that every row is a change.
    installCatalogues({});
    switchLanguage(QLocale::Finnish, QLocale::Finland);
    sendLanguageChange();

    installCatalogues(present);
    switchLanguage(language, territory);
    const qsizetype before = installedLanguages().size();
    sendLanguageChange();
    QCOMPARE(installedLanguages().mid(before), loaded);
    if (!loaded.isEmpty()) {
        QCOMPARE(whichCatalogue(), loaded.constLast());
    }
}

void OrvoTranslationsTest::newLanguageLoadsOnce()
{
    installCatalogues({u"en"_s, u"fr"_s});
    switchLanguage(QLocale::French, QLocale::Canada);
    const qsizetype before = installedLanguages().size();
    sendLanguageChange();
    QCOMPARE(installedLanguages().mid(before), QStringList({u"en"_s, u"fr"_s}));

    // Same language: neither another change event nor a translator of the application
    // (whose installation sends one) loads anything more.
    sendLanguageChange();
    auto *own = new QTranslator(this);
    QVERIFY(own->load(testCatalogues + u"/de.qm"_s));
    QCoreApplication::installTranslator(own);
    QCoreApplication::removeTranslator(own);
    delete own;
    QCOMPARE(installedLanguages().size(), before + 2);
}

void OrvoTranslationsTest::applicationMadeInAnotherThread()
{
    installCatalogues({u"en"_s, u"de"_s});
    const OrvoTestHelpers::ChildResult child = OrvoTestHelpers::runChild({u"app-in-thread"_s});
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);
    QCOMPARE(child.out, "en de\nin the application thread\nde\n1\n");
}

void OrvoTranslationsTest::libraryLoadedInAnotherThread()
{
    installCatalogues({u"en"_s, u"de"_s});
    QProcess helper;
    helper.start(QStringLiteral(OFW_LATE_LOAD_HELPER), {QStringLiteral(OFW_GUI_LIBRARY)});
    QVERIFY(helper.waitForFinished(60000));
    QVERIFY2(helper.exitCode() == 0, helper.readAllStandardError().constData());
    QCOMPARE(helper.readAllStandardOutput(), "en de\nin the application thread\nde\n1\n");
}

int main(int argc, char *argv[])
{
    // The test calls nothing of the library, as an application need not for its
    // translations; one reference keeps the linker from dropping it.
    volatile auto keepLinked = &initOrvoConfigGroupGui;
    Q_UNUSED(keepLinked)
    // A child uses the parent's home, language and catalogues.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return childMain(argc, argv);
    }
    // The catalogues and the language must be there when the application object is made.
    OrvoTestHome home;
    qputenv("LC_ALL", "de_DE.UTF-8");
    const QString german = dataDir() + u"/locale/de/LC_MESSAGES/orvoconfig6_qt.qm"_s;
    const QString english = dataDir() + u"/locale/en/LC_MESSAGES/orvoconfig6_qt.qm"_s;
    QDir().mkpath(QFileInfo(german).absolutePath());
    QDir().mkpath(QFileInfo(english).absolutePath());
    if (!QFile::copy(builtCatalogues + u"/de/LC_MESSAGES/orvoconfig6_qt.qm"_s, german) || !QFile::copy(testCatalogues + u"/en.qm"_s, english)) {
        std::fprintf(stderr, "the catalogues are missing: build the library first\n");
        return 1;
    }
    // Standard actions need the GUI application, which shows nothing here.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    OrvoTranslationsTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "orvotranslationstest.moc"
