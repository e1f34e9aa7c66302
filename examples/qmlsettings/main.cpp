// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvo-qmlsettings: a QML settings page bound to a settings skeleton through the
// property map.
//
//   orvo-qmlsettings [--import-path DIR] [--screenshot FILE]
//
// The settings live in the application's main configuration ("orvo-qmlsettingsrc" in
// the user's configuration directory), group "Appearance". The page saves them with its
// Save button; the "Open terminal" button is enabled only when the restriction
// shell_access allows it. --import-path adds a QML import path (an installed prefix's
// lib/qml); --screenshot saves the window as an image once it is drawn, then quits.

#include <OrvoConfigPropertyMap>
#include <OrvoConfigSkeleton>

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

namespace
{
// The application's settings, as a generated settings class would declare them.
class Settings : public OrvoConfigSkeleton
{
public:
    Settings()
    {
        setCurrentGroup(QStringLiteral("Appearance"));
        addItemString(QStringLiteral("userName"), m_userName, QStringLiteral("Guest"));
        addItemBool(QStringLiteral("showToolbar"), m_showToolbar, true);
        addItemColor(QStringLiteral("accentColor"), m_accentColor, QColor(0x2e, 0x86, 0xde));
    }

private:
    QString m_userName;
    bool m_showToolbar = true;
    QColor m_accentColor;
};

// Saves the window once its first frame is drawn and ends the program.
void saveScreenshotAndQuit(QQuickWindow *window, const QString &fileName)
{
    QObject::connect(
        window,
        &QQuickWindow::frameSwapped,
        window,
        [window, fileName]() {
            const QImage image = window->grabWindow();
            if (image.isNull() || !image.save(fileName)) {
                std::fprintf(stderr, "orvo-qmlsettings: could not save the screenshot to %s\n", qPrintable(fileName));
                QCoreApplication::exit(1);
                return;
            }
            QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvo-qmlsettings"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A QML settings page bound to a settings skeleton."));
    parser.addHelpOption();
    const QCommandLineOption importPathOption(QStringLiteral("import-path"), QStringLiteral("Adds a QML import path."), QStringLiteral("dir"));
    const QCommandLineOption screenshotOption(QStringLiteral("screenshot"),
                                              QStringLiteral("Saves the drawn window to file and quits."),
                                              QStringLiteral("file"));
    parser.addOptions({importPathOption, screenshotOption});
    parser.process(app);

    Settings settings;
    OrvoConfigPropertyMap settingsMap(&settings, nullptr);

    QQmlApplicationEngine engine;
    for (const QString &dir : parser.values(importPathOption)) {
        engine.addImportPath(dir);
    }
    engine.setInitialProperties({{QStringLiteral("settings"), QVariant::fromValue<QObject *>(&settingsMap)}});
    engine.load(QUrl(QStringLiteral("qrc:/qmlsettings/main.qml")));
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "orvo-qmlsettings: the page is not a window\n");
        return 1;
    }
    if (parser.isSet(screenshotOption)) {
        saveScreenshotAndQuit(window, parser.value(screenshotOption));
    }
    return app.exec();
}
