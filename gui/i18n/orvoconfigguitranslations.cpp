// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Installs the library's translation catalogues into the application without any call
// by the application, and again for a new language when the system language changes.

#include "orvoconfigguitranslations_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>
#include <QThread>
#include <QTimerEvent>
#include <QTranslator>

namespace
{
enum class LoadMode {
    FirstTime,
    Reload,
};

QString catalogueName(const QString &language)
{
    return QLatin1String("locale/") + language + QLatin1String("/LC_MESSAGES/orvoconfig6_qt.qm");
}

// Where the catalogue for language is, or an empty string. Android packages carry the
// catalogues among their assets; elsewhere they sit in the data directories (the
// user's, then XDG_DATA_DIRS), and last in the share directory of this installation.
QString findCatalogue(const QString &language)
{
    const QString name = catalogueName(language);
#ifdef Q_OS_ANDROID
    const QString asset = QLatin1String("assets:/share/") + name;
    if (QFile::exists(asset)) {
        return asset;
    }
#endif
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, name);
    if (!found.isEmpty()) {
        return found;
    }
    const QString installed = QStringLiteral(OFW_INSTALL_DATADIR "/") + name;
    return QFile::exists(installed) ? installed : QString();
}

bool loadLanguage(const QString &language)
{
    const QString path = findCatalogue(language);
    if (path.isEmpty()) {
        return false;
    }
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(path)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString systemLocaleName()
{
    return QLocale::system().name();
}

void load(LoadMode mode)
{
    // "en" holds the English plural forms; every later catalogue takes precedence.
    loadLanguage(QStringLiteral("en"));

    const QString name = systemLocaleName();
    if (name != QLatin1String("en")) {
        // The BCP 47 form of the same name (de-DE), as some catalogues are named.
        QString dashed = name;
        dashed.replace(QLatin1Char('_'), QLatin1Char('-'));
        const bool installed = loadLanguage(name) || loadLanguage(dashed);
        const qsizetype separator = name.indexOf(QLatin1Char('_'));
        if (!installed && separator > 0) {
            loadLanguage(name.left(separator));
        }
    }

    if (mode == LoadMode::FirstTime) {
        QCoreApplication *app = QCoreApplication::instance();
        app->installEventFilter(new LanguageChangeWatcher(name, app));
    }
}

void startRoutine()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread()) {
        load(LoadMode::FirstTime);
        return;
    }
    // Translators and the watcher belong to the application object's thread.
    auto *loader = new Loader;
    loader->moveToThread(app->thread());
    QCoreApplication::postEvent(loader, new QTimerEvent(0), Qt::HighEventPriority);
}
}

void registerOrvoConfigGuiTranslations()
{
    qAddPreRoutine(startRoutine);
}

LanguageChangeWatcher::LanguageChangeWatcher(const QString &loadedLocale, QObject *parent)
    : QObject(parent)
    , m_loadedLocale(loadedLocale)
{
}

LanguageChangeWatcher::~LanguageChangeWatcher() = default;

bool LanguageChangeWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Installing a catalogue sends a language change as well: only a new system
    // language loads anything.
    if (event->type() == QEvent::LanguageChange) {
        const QString name = systemLocaleName();
        if (name != m_loadedLocale) {
            m_loadedLocale = name;
            load(LoadMode::Reload);
        }
    }
    return QObject::eventFilter(watched, event);
}

void Loader::timerEvent(QTimerEvent *event)
{
    Q_UNUSED(event)
    load(LoadMode::FirstTime);
    deleteLater();
}
