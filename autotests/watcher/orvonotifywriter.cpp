// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A second program for the delivery tests: writes entries into a configuration and saves it once.
//
// orvonotifywriter <file> <entry>...   where an entry is "A>B|key|value|flags": the group
// path (levels joined by ">"), the key, the value and any of the flags n (WriteNotify),
// g (WriteGlobal) and d (delete the key; the value is ignored). Prints "saved" and
// exits 0 when sync() succeeded. The file "-" is the program's main configuration
// ("orvonotifywriterrc"); the flag x there leaves the save to the one the library makes
// when the application object is destroyed.

#include <QCoreApplication>
#include <QStandardPaths>
#include <QStringList>

#include <cstdio>

#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

namespace
{
// Holds the main configuration past main(), so that only the shutdown save writes it.
OrvoSharedConfig::Ptr s_keptForShutdown;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The test's home: the same directories, in the same test mode.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: orvonotifywriter <file> <group>|<key>|<value>|<flags>...\n");
        return 2;
    }
    const bool mainConfig = args.at(1) == QLatin1String("-");
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(mainConfig ? QString() : args.at(1));
    bool saveAtExit = false;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QStringList parts = args.at(i).split(QLatin1Char('|'));
        if (parts.size() != 4) {
            std::fprintf(stderr, "orvonotifywriter: bad entry %s\n", qPrintable(args.at(i)));
            return 2;
        }
        const QStringList levels = parts.at(0).split(QLatin1Char('>'));
        OrvoConfigGroup group = config->group(levels.constFirst());
        for (qsizetype level = 1; level < levels.size(); ++level) {
            group = group.group(levels.at(level));
        }
        OrvoConfigBase::WriteConfigFlags flags = OrvoConfigBase::WriteToFile;
        if (parts.at(3).contains(QLatin1Char('n'))) {
            flags |= OrvoConfigBase::WriteNotify;
        }
        if (parts.at(3).contains(QLatin1Char('g'))) {
            flags |= OrvoConfigBase::WriteGlobal;
        }
        saveAtExit = saveAtExit || (mainConfig && parts.at(3).contains(QLatin1Char('x')));
        if (parts.at(3).contains(QLatin1Char('d'))) {
            group.deleteEntry(parts.at(1), flags);
        } else {
            group.writeEntry(parts.at(1), parts.at(2), flags);
        }
    }
    if (saveAtExit) {
        s_keptForShutdown = config;
        std::printf("saved\n");
        return 0;
    }
    if (!config->sync()) {
        std::fprintf(stderr, "orvonotifywriter: sync failed\n");
        return 1;
    }
    std::printf("saved\n");
    // Shown at once, so that the caller sees when the save returned.
    std::fflush(stdout);
    return 0;
}
