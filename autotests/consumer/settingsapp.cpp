// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The consumer's settings round trip: typed values in nested groups, written by one
// process, read back by a second one, and the saved bytes compared with the format.

#include "settingsapp.h"

#include <OrvoConfigGroup>
#include <OrvoSharedConfig>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{
// The values as the program keeps them; the reader compares with these.
struct Values {
    QString title = u"Grüße, \"Welt\""_s;
    int count = 42;
    double ratio = 0.25;
    bool enabled = true;
    QSize size = QSize(1024, 768);
    QPoint position = QPoint(-8, 16);
    QRect geometry = QRect(10, 20, 300, 200);
    QStringList toolbar = {u"open"_s, u"save, as"_s, u"quit"_s};
    QList<int> columns = {120, 80, 0};
    QDateTime lastRun = QDateTime(QDate(2024, 5, 1), QTime(14, 30, 0, 250));
    QUrl homePage = QUrl(u"https://example.org/a b?x=1"_s);
};

// What the two processes leave in the file, in the library's layout: groups and keys
// sorted, nested groups as [Parent][Child], a comma inside a list item escaped as "\,"
// and that backslash escaped once more by the file format.
const QByteArray expectedFile = QByteArrayLiteral(
    "[General]\n"
    "Count=42\n"
    "Enabled=true\n"
    "HomePage=https://example.org/a b?x=1\n"
    "LastRun=2024,5,1,14,30,0.25\n"
    "Ratio=0.25\n"
    "ReadBy=second process\n"
    "Title=Grüße, \"Welt\"\n"
    "\n"
    "[Window][Main]\n"
    "Geometry=10,20,300,200\n"
    "Position=-8,16\n"
    "Size=1024,768\n"
    "\n"
    "[Window][Main][Toolbar]\n"
    "Columns=120,80,0\n"
    "Items=open,save\\\\, as,quit\n");

int fail(const char *what)
{
    std::fprintf(stderr, "orvo-consumer: %s\n", what);
    return 1;
}

OrvoConfigGroup mainWindowGroup(const OrvoSharedConfig::Ptr &config)
{
    // Group names as literals, also under QT_NO_CAST_FROM_ASCII.
    return config->group("Window").group("Main");
}

void writeValues(const OrvoSharedConfig::Ptr &config, const Values &values)
{
    OrvoConfigGroup general = config->group(u"General"_s);
    general.writeEntry("Title", values.title);
    general.writeEntry("Count", values.count);
    general.writeEntry("Ratio", values.ratio);
    general.writeEntry("Enabled", values.enabled);
    general.writeEntry("LastRun", values.lastRun);
    general.writeEntry("HomePage", values.homePage);

    OrvoConfigGroup mainWindow = mainWindowGroup(config);
    mainWindow.writeEntry("Size", values.size);
    mainWindow.writeEntry("Position", values.position);
    mainWindow.writeEntry("Geometry", values.geometry);

    OrvoConfigGroup toolbar = mainWindow.group(u"Toolbar"_s);
    toolbar.writeEntry("Items", values.toolbar);
    toolbar.writeEntry("Columns", values.columns);
}

// Reads every value with a default that differs from it, so a lost value shows.
bool readValuesBack(const OrvoSharedConfig::Ptr &config, const Values &values)
{
    const OrvoConfigGroup general = config->group(u"General"_s);
    const OrvoConfigGroup mainWindow = mainWindowGroup(config);
    const OrvoConfigGroup toolbar = mainWindow.group(u"Toolbar"_s);
    return general.readEntry("Title", QString()) == values.title && general.readEntry("Count", 0) == values.count
        && general.readEntry("Ratio", 1.0) == values.ratio && general.readEntry("Enabled", false) == values.enabled
        && general.readEntry("LastRun", QDateTime()) == values.lastRun && general.readEntry("HomePage", QUrl()) == values.homePage
        && mainWindow.readEntry("Size", QSize()) == values.size && mainWindow.readEntry("Position", QPoint()) == values.position
        && mainWindow.readEntry("Geometry", QRect()) == values.geometry && toolbar.readEntry("Items", QStringList()) == values.toolbar
        && toolbar.readEntry("Columns", QList<int>()) == values.columns && mainWindow.groupList() == QStringList{u"Toolbar"_s}
    && general.readEntry("Missing", 7) == 7 && general.readOptional<int>("Count") == values.count && !general.readOptional<int>("Missing")
        && !general.readOptional<int>("Title");
}
}

int SettingsApp::writeAndReadBack()
{
    // A configuration tree of its own: nothing of the machine's or the user's files is
    // read or touched.
    QTemporaryDir root;
    if (!root.isValid() || !QDir(root.path()).mkpath(u"system"_s)) {
        return fail("cannot create a temporary configuration directory");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(u"system"_s)));

    // The main configuration is named after the application.
    QCoreApplication::setApplicationName(u"orvo-consumer"_s);
    if (OrvoConfig::mainConfigName() != u"orvo-consumerrc"_s) {
        return fail("the main configuration is not named after the application");
    }
    const QString fileName = root.filePath(u"orvo-consumerrc"_s);
    const Values values;
    {
        const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig();
        writeValues(config, values);
        if (!config->sync() || config->isDirty() || !QFile::exists(fileName)) {
            return fail("sync() did not save the main configuration");
        }
    }

    // The second process finds the file only through --config: it has another name.
    QProcess reader;
    reader.setProcessChannelMode(QProcess::ForwardedChannels);
    reader.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(readBackArgument), u"--config"_s, fileName});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        return fail("the second process did not read the settings back");
    }

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail("the saved file cannot be opened");
    }
    const QByteArray bytes = file.readAll();
    if (bytes != expectedFile) {
        std::fprintf(stderr, "orvo-consumer: the saved file differs; expected\n%s\ngot\n%s\n", expectedFile.constData(), bytes.constData());
        return 1;
    }

    // The main configuration stays open for the whole program; what another process
    // saved is seen once it reads its files again.
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig();
    config->reparseConfiguration();
    if (config->group(u"General"_s).readEntry("ReadBy", QString()) != u"second process"_s || !readValuesBack(config, values)) {
        return fail("the first process does not see what the second one saved");
    }
    return 0;
}

int SettingsApp::readBack()
{
    QCoreApplication::setApplicationName(u"orvo-consumer-reader"_s);
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig();
    if (!config->name().endsWith(u"/orvo-consumerrc"_s)) {
        return fail("--config did not choose the main configuration");
    }
    if (!readValuesBack(config, Values())) {
        return fail("the second process read other values than the first one wrote");
    }
    config->group(u"General"_s).writeEntry("ReadBy", u"second process"_s);
    if (!config->sync()) {
        return fail("the second process could not save");
    }
    return 0;
}
