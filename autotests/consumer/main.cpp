// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// An application built against an installed Orvo: its settings round trip between two
// processes (settingsapp.cpp), and checks that every part of the package can be found,
// compiled against, linked and loaded.

#include <OrvoAuthorized>
#include <OrvoConfigCoreVersion>
#include <OrvoDesktopFile>
#include <OrvoDesktopFileAction>
#include <OrvoConfigWatcher>
#include <OrvoEMailSettings>

#include <OrvoConfigGroupGui>
#include <OrvoConfigGui>
#include <OrvoConfigLoader>
#include <OrvoConfigSkeleton>
#include <OrvoStandardActions>
#include <OrvoStandardShortcut>
#include <OrvoWindowConfig>
#include <OrvoWindowStateSaver>

#include <OrvoConfigPropertyMap>

#include "orvoconfig.h"
#include "orvoconfigbase.h"

// The module headers and the <Module/Class> form.
#include <OrvoConfigCore>
#include <OrvoConfigCore/OrvoConfigBase>
#include <OrvoConfigGui>
#include <OrvoConfigGui/OrvoConfigLoader>

#include "consumersettings.h"
#include "consumerstate.h"
#include "settingsapp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <memory>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    // A German user gets the library's texts in German from the installed catalogue,
    // without the program asking for it. Set first: the system locale is read once.
    const QTemporaryDir emptyHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(emptyHome.path()));
    qputenv("XDG_DATA_DIRS", PACKAGE_DATADIR);
    qputenv("LC_ALL", "de_DE.UTF-8");
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], SettingsApp::readBackArgument) == 0) {
        return SettingsApp::readBack();
    }
    // The program's own settings, written, saved and read back by a second process;
    // before anything else opens a configuration, so that its configuration directory
    // is the only one the program has seen.
    if (const int failed = SettingsApp::writeAndReadBack()) {
        return failed;
    }

    const QString german = QCoreApplication::translate("OrvoConfig", "Please contact your system administrator.");
    if (german != QStringLiteral("Bitte wenden Sie sich an Ihren Systemadministrator.")
        || OrvoStandardShortcut::label(OrvoStandardShortcut::Save) != QStringLiteral("Speichern")) {
        std::fprintf(stderr, "the installed German catalogue was not loaded from %s: \"%s\"\n", PACKAGE_DATADIR, qPrintable(german));
        return 1;
    }

    // The version the headers were installed with must be the one the package reports.
    if (std::strcmp(OFW6CONFIG_VERSION_STRING, PACKAGE_VERSION) != 0) {
        std::fprintf(stderr, "header version %s differs from the package version %s\n", OFW6CONFIG_VERSION_STRING, PACKAGE_VERSION);
        return 1;
    }
    if (OFW6CONFIG_VERSION != ((OFW6CONFIG_VERSION_MAJOR << 16) | (OFW6CONFIG_VERSION_MINOR << 8) | OFW6CONFIG_VERSION_PATCH)) {
        std::fprintf(stderr, "OFW6CONFIG_VERSION does not match its parts\n");
        return 1;
    }
    if (orvoConfigVersion() != OFW6CONFIG_VERSION || std::strcmp(orvoConfigVersionString(), PACKAGE_VERSION) != 0
        || OFW6CONFIG_VERSION_CHECK(6, 0, 0) != 0x060000) {
        std::fprintf(stderr, "the loaded library reports version %s, the package %s\n", orvoConfigVersionString(), PACKAGE_VERSION);
        return 1;
    }

    // Taking the address of an exported function makes the program need the library, so
    // running it proves that the installed library is found and loads.
    // (hasGroup() is overloaded for the kinds of group name: the QString one is exported.)
    bool (OrvoConfigBase::*volatile hasGroup)(const QString &) const = &OrvoConfigBase::hasGroup;
    if (!hasGroup) {
        return 1;
    }

    // The watcher and the e-mail settings headers work on their own (nothing is written:
    // the watched config has no file, and no OrvoEMailSettings object is made).
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile));
    volatile auto emailSetting = &OrvoEMailSettings::getSetting;
    if (!watcher || !emailSetting) {
        std::fprintf(stderr, "the watcher or the e-mail settings are missing\n");
        return 1;
    }

    // The headers of the desktop files and restrictions work on their own.
    const OrvoDesktopFileAction separator(QStringLiteral("_SEPARATOR_"), QString(), QString(), QString(), QString());
    if (!separator.isSeparator() || !OrvoDesktopFile::isDesktopFile(QStringLiteral("app.desktop")) || !OrvoAuthorized::authorizeControlModule(QString())) {
        std::fprintf(stderr, "desktop file and restriction checks answer wrongly\n");
        return 1;
    }

    // The GUI library converts colours for every group once it is loaded.
    if (initOrvoConfigGroupGui() != 42) {
        std::fprintf(stderr, "initOrvoConfigGroupGui did not answer 42\n");
        return 1;
    }
    OrvoConfig config(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup group = config.group(QStringLiteral("Colours"));
    group.writeEntry("background", QColor(10, 20, 30, 40));
    if (group.readEntry("background", QByteArray()) != QByteArrayLiteral("10,20,30,40") || group.readEntry("background", QColor()) != QColor(10, 20, 30, 40)) {
        std::fprintf(stderr, "a colour did not survive the GUI library's conversion\n");
        return 1;
    }

    // A skeleton built from a schema, over a configuration without a file.
    QBuffer schema;
    schema.setData(QByteArrayLiteral("<orvocfg><group name=\"Look\"><entry name=\"Tint\" type=\"Color\"><default>#0a141e</default></entry></group></orvocfg>"));
    OrvoConfigLoader loader(OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile), &schema);
    OrvoConfigSkeleton *skeleton = &loader;
    if (!skeleton->findItem(QStringLiteral("Tint")) || loader.property(QStringLiteral("Tint")) != QVariant(QColor(10, 20, 30))) {
        std::fprintf(stderr, "the schema's colour entry did not become an item with its default\n");
        return 1;
    }

    // The standard shortcuts' built-in keys and the actions' catalogue; the creators are
    // templates, so they are compiled here against the installed headers.
    const QList<QKeySequence> copyKeys = OrvoStandardShortcut::hardcodedDefaultShortcut(OrvoStandardShortcut::Copy);
    if (copyKeys.value(0) != QKeySequence(Qt::CTRL | Qt::Key_C)
        || OrvoStandardActions::name(OrvoStandardActions::Quit) != QLatin1String("file_quit")) {
        std::fprintf(stderr, "the standard shortcut or action tables answer wrongly\n");
        return 1;
    }
    const auto makeQuit = [](QObject *owner) {
        return OrvoStandardActions::quit(
            owner,
            [] {},
            owner);
    };
    Q_UNUSED(makeQuit)

    // Classes generated from schemas at build time: typed values, bounds and signals.
    Consumer::ConsumerSettings settings(OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile));
    int zoomSignals = 0;
    QObject::connect(&settings, &Consumer::ConsumerSettings::zoomChanged, [&zoomSignals] {
        ++zoomSignals;
    });
    settings.setZoom(1000);
    settings.setZoom(1000);
    if (settings.tint() != QColor(10, 20, 30) || settings.theme() != Consumer::ConsumerSettings::Theme::Dark || settings.zoom() != 400
        || zoomSignals != 1 || settings.tintItem()->label() != QStringLiteral("Tint")) {
        std::fprintf(stderr, "the generated settings class did not behave\n");
        return 1;
    }
    ConsumerState::instance(OrvoSharedConfig::openConfig(QString(), OrvoConfig::SingleFile));
    ConsumerState::self()->setRuns(ConsumerState::self()->runs() + 1);
    if (ConsumerState::self()->runs() != 1) {
        std::fprintf(stderr, "the generated singleton did not behave\n");
        return 1;
    }

    // The window and session headers are installed and their functions exported.
    volatile auto saveWindowSize = &OrvoWindowConfig::saveWindowSize;
    const QMetaObject *saver = &OrvoWindowStateSaver::staticMetaObject;
    if (!saveWindowSize || std::strcmp(saver->className(), "OrvoWindowStateSaver") != 0 || OrvoConfigGui::hasSessionConfig()) {
        std::fprintf(stderr, "the window state or session interface is not usable\n");
        return 1;
    }

    // The QML module, found by an engine through the installed import path: a settings
    // page bound to the skeleton through the property map, asking the restrictions.
    const QString importDir = QStringLiteral(OFW_QML_IMPORT_DIR);
    if (!QFileInfo::exists(importDir + QStringLiteral("/org/orvo/config/qmldir"))) {
        std::fprintf(stderr, "the package's QML import path %s holds no org.orvo.config module\n", OFW_QML_IMPORT_DIR);
        return 1;
    }
    QQmlEngine engine;
    engine.addImportPath(importDir);
    OrvoConfigPropertyMap settingsMap(skeleton, nullptr);
    QQmlComponent component(&engine);
    component.setData(QByteArrayLiteral("import QtQml\n"
                                        "import org.orvo.config\n"
                                        "QtObject {\n"
                                        "    required property QtObject settings\n"
                                        "    property bool shellAllowed: OrvoAuthorized.authorize(\"shell_access\")\n"
                                        "    property var tint: settings.Tint\n"
                                        "    function retint() { settings.Tint = \"#102030\" }\n"
                                        "}\n"),
                      QUrl(QStringLiteral("qrc:/page.qml")));
    const std::unique_ptr<QObject> page(
        component.isReady() ? component.createWithInitialProperties({{QStringLiteral("settings"), QVariant::fromValue<QObject *>(&settingsMap)}})
                            : nullptr);
    if (!page) {
        std::fprintf(stderr, "the QML page did not load: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    if (!page->property("shellAllowed").toBool() || page->property("tint").value<QColor>() != QColor(10, 20, 30)) {
        std::fprintf(stderr, "the QML page sees wrong values\n");
        return 1;
    }
    QMetaObject::invokeMethod(page.get(), "retint");
    if (loader.property(QStringLiteral("Tint")) != QVariant(QColor(0x10, 0x20, 0x30))) {
        std::fprintf(stderr, "a colour set from QML did not reach the skeleton\n");
        return 1;
    }

    std::printf("orvo-consumer: OFW6Config %s found, compiled, linked and loaded\n", OFW6CONFIG_VERSION_STRING);
    return 0;
}
