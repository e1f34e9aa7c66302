// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvo-skeleton-example: loads an editor's settings through a settings class built on
// the skeleton, changes a few of them and saves them.
//
//   orvo-skeleton-example [FILE]
//
// FILE is a configuration file name (absolute, or relative to the user's configuration
// directory); "orvoskeletonexamplerc" when not given.

#include "editorsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace
{
QString themeName(EditorSettings::Theme theme)
{
    switch (theme) {
    case EditorSettings::Theme::Light:
        return QStringLiteral("light");
    case EditorSettings::Theme::Dark:
        return QStringLiteral("dark");
    case EditorSettings::Theme::System:
        break;
    }
    return QStringLiteral("system");
}

void print(QTextStream &out, const QString &title, const EditorSettings &settings)
{
    out << title << '\n';
    out << "  font size:        " << settings.fontSize() << '\n';
    out << "  theme:            " << themeName(settings.theme()) << '\n';
    out << "  line numbers:     " << (settings.showLineNumbers() ? "shown" : "hidden") << '\n';
    out << "  recent files:     " << settings.recentFiles().join(QStringLiteral(", ")) << '\n';
    out << "  last directory:   " << settings.lastDirectory() << '\n';
    out << "  saves so far:     " << settings.saveCount() << '\n';
    out.flush();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvo-skeleton-example"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString file = args.isEmpty() ? QStringLiteral("orvoskeletonexamplerc") : args.constFirst();

    QTextStream out(stdout);
    QTextStream err(stderr);

    EditorSettings settings(file);
    QObject::connect(&settings, &EditorSettings::fontSizeChanged, [&out, &settings] {
        out << "(font size is now " << settings.fontSize() << ")\n";
    });
    QObject::connect(&settings, &OrvoCoreConfigSkeleton::configChanged, [&out] {
        out << "(configuration saved)\n";
    });

    // Take in whatever other programs wrote since the object was made.
    settings.load();
    print(out, QStringLiteral("Loaded from %1:").arg(file), settings);

    // What a user might do in one session.
    settings.setFontSize(settings.fontSize() < 72 ? settings.fontSize() + 1 : 6);
    settings.setTheme(settings.theme() == EditorSettings::Theme::Dark ? EditorSettings::Theme::Light : EditorSettings::Theme::Dark);
    settings.addRecentFile(QDir::homePath() + QStringLiteral("/notes-%1.txt").arg(settings.saveCount() + 1));
    settings.setLastDirectory(QDir::homePath() + QStringLiteral("/Documents"));

    if (!settings.save()) {
        err << "Could not save the settings to " << file << '\n';
        return 1;
    }
    print(out, QStringLiteral("After this session:"), settings);
    return 0;
}
