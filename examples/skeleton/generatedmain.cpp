// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvo-generated-skeleton-example: the editor's settings of orvo-skeleton-example, with
// the settings class generated from editorsettings.xml instead of written by hand.
//
//   orvo-generated-skeleton-example [FILE]
//
// FILE is a configuration file name (absolute, or relative to the user's configuration
// directory); "orvogeneratedskeletonexamplerc" when not given.

#include "generatededitorsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaEnum>
#include <QStringList>
#include <QTextStream>

namespace
{
void print(QTextStream &out, const QString &title, const GeneratedEditorSettings &settings)
{
    out << title << '\n';
    out << "  font size:        " << settings.fontSize() << '\n';
    out << "  theme:            " << QMetaEnum::fromType<GeneratedEditorSettings::Theme>().valueToKey(int(settings.theme())) << '\n';
    out << "  line numbers:     " << (settings.showLineNumbers() ? "shown" : "hidden") << '\n';
    out << "  recent files:     " << settings.recentFiles().join(QStringLiteral(", ")) << '\n';
    out << "  last directory:   " << settings.lastDirectory() << '\n';
    out.flush();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvo-generated-skeleton-example"));

    const QStringList args = QCoreApplication::arguments().mid(1);
    const QString file = args.isEmpty() ? QStringLiteral("orvogeneratedskeletonexamplerc") : args.constFirst();

    QTextStream out(stdout);
    QTextStream err(stderr);

    GeneratedEditorSettings settings(file);
    QObject::connect(&settings, &GeneratedEditorSettings::fontSizeChanged, [&out, &settings] {
        out << "(font size is now " << settings.fontSize() << ")\n";
    });

    settings.load();
    print(out, QStringLiteral("Loaded from %1:").arg(file), settings);

    // The generated setters keep the font size within 6 to 72 and refuse locked entries.
    settings.setFontSize(settings.fontSize() < 72 ? settings.fontSize() + 1 : 6);
    settings.setTheme(settings.theme() == GeneratedEditorSettings::Theme::Dark ? GeneratedEditorSettings::Theme::Light
                                                                               : GeneratedEditorSettings::Theme::Dark);
    QStringList recent = settings.recentFiles();
    const QString opened = QDir::homePath() + QStringLiteral("/notes.txt");
    recent.removeAll(opened);
    recent.prepend(opened);
    settings.setRecentFiles(recent.mid(0, settings.maxRecentFiles()));
    settings.setLastDirectory(QDir::homePath() + QStringLiteral("/Documents"));

    if (!settings.save()) {
        err << "Could not save the settings to " << file << '\n';
        return 1;
    }
    print(out, QStringLiteral("After this session:"), settings);
    return 0;
}
