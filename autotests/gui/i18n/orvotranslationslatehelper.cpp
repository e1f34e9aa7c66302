// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A program that loads the GUI library by hand, in a thread other than its application
// object's, and reports which catalogues the library installed into the application.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLibrary>
#include <QTranslator>

#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of the GUI library>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString libraryPath = QString::fromLocal8Bit(argv[1]);
    bool loaded = false;
    std::thread loader([&]() {
        QLibrary library(libraryPath);
        loaded = library.load();
        if (!loaded) {
            std::fprintf(stderr, "%s\n", qPrintable(library.errorString()));
        }
    });
    loader.join();
    if (!loaded) {
        return 1;
    }

    // The catalogues arrive through the application thread's event loop.
    const QDeadlineTimer deadline(30000);
    while (app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly).isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QStringList languages;
    bool inAppThread = true;
    const QList<QTranslator *> translators = app.findChildren<QTranslator *>(Qt::FindDirectChildrenOnly);
    for (const QTranslator *translator : translators) {
        languages.append(translator->filePath().section(u'/', -3, -3));
        inAppThread = inAppThread && translator->thread() == app.thread();
    }
    int watchers = 0;
    for (const QObject *child : app.children()) {
        watchers += qstrcmp(child->metaObject()->className(), "LanguageChangeWatcher") == 0;
    }
    std::printf("%s\n", qPrintable(languages.join(u' ')));
    std::printf("%s\n", !translators.isEmpty() && inAppThread ? "in the application thread" : "elsewhere");
    std::printf("%s\n", qPrintable(QCoreApplication::translate("OrvoTranslationTest", "catalogue")));
    std::printf("%d\n", watchers);
    return 0;
}
