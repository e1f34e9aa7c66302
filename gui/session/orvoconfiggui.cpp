// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The process's session configuration, opened for the session the application was
// restored into or was told to save.

#include "orvoconfiggui.h"

#include "orvoconfig.h"

#include <QGuiApplication>

namespace
{
// Owned here and kept until the process ends; replaced only by setSessionConfig().
OrvoConfig *s_sessionConfig = nullptr;

// The identifier and key come from the command line ("-session"): a separator in them
// would lead the file out of the session directory. Session managers never use one, so
// every real name stays as it is.
QString fileNamePart(QString text)
{
    text.replace(QLatin1Char('/'), QLatin1Char('_'));
    text.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return text;
}

OrvoConfig *openSessionConfig(const QString &id, const QString &key)
{
    const QString fileName = QLatin1String("session/") + fileNamePart(QCoreApplication::applicationName()) + QLatin1Char('_') + fileNamePart(id)
        + QLatin1Char('_') + fileNamePart(key);
    return new OrvoConfig(fileName, OrvoConfig::SingleFile, QStandardPaths::GenericConfigLocation);
}
}

OrvoConfig *OrvoConfigGui::sessionConfig()
{
    if (s_sessionConfig) {
        return s_sessionConfig;
    }
    // A plain QCoreApplication knows of no session.
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app && app->isSessionRestored()) {
        s_sessionConfig = openSessionConfig(app->sessionId(), app->sessionKey());
    }
    return s_sessionConfig;
}

bool OrvoConfigGui::hasSessionConfig()
{
    return s_sessionConfig != nullptr;
}

void OrvoConfigGui::setSessionConfig(const QString &id, const QString &key)
{
    // The destructor writes pending changes of the old session first.
    delete s_sessionConfig;
    s_sessionConfig = nullptr;
    s_sessionConfig = openSessionConfig(id, key);
}
