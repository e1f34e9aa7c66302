// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The program of the README's first section: the main configuration, a nested group,
// typed reads with defaults, a write and a save, and a settings skeleton of three items.

#include <OrvoConfigGroup>
#include <OrvoCoreConfigSkeleton>
#include <OrvoSharedConfig>

#include <QCoreApplication>
#include <QSize>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Three settings bound to program variables: read when the skeleton is made,
// written by save().
class ViewerSettings : public OrvoCoreConfigSkeleton
{
public:
    ViewerSettings()
    {
        setCurrentGroup(u"View"_s);
        addItemInt(u"Zoom"_s, zoom, 100);
        addItemBool(u"ShowToolbar"_s, showToolbar, true);
        addItemString(u"Theme"_s, theme, u"light"_s);
    }

    int zoom = 0;
    bool showToolbar = false;
    QString theme;
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The main configuration is "viewerrc" in the user's configuration directory
    // (~/.config/viewerrc), unless the command line says --config other-name.
    QCoreApplication::setApplicationName(u"viewer"_s);

    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig();
    OrvoConfigGroup general = config->group("General");
    OrvoConfigGroup mainWindow = config->group("Window").group("Main"); // [Window][Main]

    // A typed read returns the default when the key is missing or does not convert.
    const int runs = general.readEntry("Runs", 0);
    const QSize size = mainWindow.readEntry("Size", QSize(800, 600));
    const QStringList recent = general.readEntry("Recent", QStringList{u"welcome.txt"_s});

    general.writeEntry("Runs", runs + 1);
    general.writeEntry("Recent", QStringList{u"notes.txt"_s} + recent.mid(0, 3));
    mainWindow.writeEntry("Size", size.grownBy({0, 0, 10, 10}));
    // Only sync() (or the last pointer going away) writes the file; false means nothing
    // was saved and the changes are still pending.
    if (!config->sync()) {
        qWarning("could not save %s", qPrintable(config->name()));
        return 1;
    }

    ViewerSettings settings;
    settings.zoom += 10;
    settings.save();

    QTextStream out(stdout);
    out << "run " << runs + 1 << ", window " << size.width() << 'x' << size.height() << '\n';
    out << "zoom " << settings.zoom << ", recent: " << recent.join(u", "_s) << '\n';
    return 0;
}
