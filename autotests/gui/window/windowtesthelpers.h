// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef WINDOWTESTHELPERS_H
#define WINDOWTESTHELPERS_H

#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

/*
 * Screens for the window tests: the offscreen platform reads them from a JSON file
 * named in QT_QPA_PLATFORM ("offscreen:configfile=<file>"), so they must be set before
 * the application object exists. Screens are named so that their sorted names differ
 * from their order: "B" (1920x1080 at 0,0, the first and primary screen) and "A"
 * (1280x1024 right of it).
 */
namespace OrvoWindowTestHelpers
{
enum class Screens {
    One,
    Two,
};

inline QByteArray screenConfiguration(Screens screens)
{
    const QByteArray first = R"({"name": "B", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    const QByteArray second = R"({"name": "A", "x": 1920, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    return QByteArrayLiteral("{\"screens\": [") + first + (screens == Screens::Two ? QByteArrayLiteral(", ") + second : QByteArray())
        + QByteArrayLiteral("]}");
}

// Keeps the screen file until the application has read it.
class OffscreenScreens
{
public:
    explicit OffscreenScreens(Screens screens)
    {
        const QString path = m_dir.filePath(QStringLiteral("screens.json"));
        OrvoTestFiles::writeFile(path, screenConfiguration(screens));
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + QFile::encodeName(path));
    }

private:
    QTemporaryDir m_dir;
};

// A temporary home and, for each test function, a fresh config file with the group
// "MainWindow". Call setUp() from initTestCase(), start() from init() and stop() from
// cleanup().
class WindowConfigFixture
{
public:
    explicit WindowConfigFixture(const QString &fileName)
        : m_fileName(fileName)
    {
    }

    bool setUp()
    {
        home = std::make_unique<OrvoTestHome>();
        return home->isValid();
    }
    void start()
    {
        QFile::remove(file());
        config = std::make_unique<OrvoConfig>(m_fileName, OrvoConfig::SingleFile);
        group = config->group(QStringLiteral("MainWindow"));
    }
    void stop()
    {
        group = OrvoConfigGroup();
        config.reset();
    }
    // The config file on disk.
    QString file() const
    {
        return home->configHome() + QLatin1Char('/') + m_fileName;
    }

    std::unique_ptr<OrvoTestHome> home;
    std::unique_ptr<OrvoConfig> config;
    OrvoConfigGroup group;

private:
    QString m_fileName;
};

// The value of key in the saved file (the text after "key="), or a null string.
inline QString savedValue(const QString &path, const QString &key)
{
    const QString content = QString::fromUtf8(OrvoTestFiles::readFile(path));
    const QRegularExpression line(QStringLiteral("^") + QRegularExpression::escape(key) + QStringLiteral("=(.*)$"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(content);
    return match.hasMatch() ? match.captured(1) : QString();
}
}

// A main() that sets up the screens, then runs the test object in an App.
#define ORVO_WINDOW_TEST_MAIN(TestObject, App, screens)                                                                                              \
    int main(int argc, char *argv[])                                                                                                                 \
    {                                                                                                                                                \
        OrvoWindowTestHelpers::OffscreenScreens offscreenScreens(screens);                                                                           \
        App app(argc, argv);                                                                                                                         \
        TestObject tc;                                                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                                                   \
        return QTest::qExec(&tc, argc, argv);                                                                                                        \
    }

#endif
