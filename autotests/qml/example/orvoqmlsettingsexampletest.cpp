// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Runs the qmlsettings example on the offscreen platform with Qt Quick's software
// renderer, against the installed module, and checks its screenshot.
#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvowindowconfig.h"

#include <QColor>
#include <QImage>
#include <QWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestFiles::writeFile;

class OrvoQmlSettingsExampleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void screenshotShowsTheSettings_data();
    void screenshotShowsTheSettings();

private:
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoQmlSettingsExampleTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
}

void OrvoQmlSettingsExampleTest::screenshotShowsTheSettings_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QSize>("storedSize");
    QTest::addColumn<QColor>("accent");
    QTest::addColumn<QSize>("size");

    QTest::newRow("defaults") << QByteArray() << QSize() << QColor(0x2e, 0x86, 0xde) << QSize(420, 300);
    QTest::newRow("stored colour and size, terminal refused")
        << QByteArray("[Appearance]\nuserName=Ada Lovelace\naccentColor=192,57,43\n\n[ORVO Action Restrictions]\nshell_access=false\n")
        << QSize(500, 360) << QColor(192, 57, 43) << QSize(500, 360);
}

void OrvoQmlSettingsExampleTest::screenshotShowsTheSettings()
{
    QFETCH(QByteArray, config);
    QFETCH(QSize, storedSize);
    QFETCH(QColor, accent);
    QFETCH(QSize, size);

    // The example is not in test mode: it reads the ordinary user configuration directory.
    const QString configFile = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/orvo-qmlsettingsrc"_s;
    QFile::remove(configFile);
    if (!config.isEmpty()) {
        QVERIFY(writeFile(configFile, config));
    }
    // The window size an earlier run left in the state file, written for this process's
    // screen, which is the example's too (both on the offscreen platform).
    const QString stateFile = qEnvironmentVariable("XDG_DATA_HOME") + u"/orvo-qmlsettings/orvo-qmlsettingsstaterc"_s;
    QFile::remove(stateFile);
    if (storedSize.isValid()) {
        OrvoConfig state(stateFile, OrvoConfig::SingleFile);
        OrvoConfigGroup group = state.group(u"MainWindow"_s);
        QWindow earlier;
        earlier.resize(storedSize);
        OrvoWindowConfig::saveWindowSize(&earlier, group);
        QVERIFY(state.sync());
    }
    const QString screenshot = m_home->root() + u"/screenshot.png"_s;
    QFile::remove(screenshot);

    QProcess example;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"QT_QUICK_BACKEND"_s, u"software"_s);
    // Under the sanitizers: Qt's own leak of a texture at exit is suppressed by frames
    // that only full stacks show (scripts/lsan.supp).
    QString asanOptions = env.value(u"ASAN_OPTIONS"_s);
    if (!asanOptions.isEmpty()) {
        asanOptions += u':';
    }
    env.insert(u"ASAN_OPTIONS"_s, asanOptions + u"fast_unwind_on_malloc=0"_s);
    example.setProcessEnvironment(env);
    example.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    example.start(QStringLiteral(OFW_QMLSETTINGS_EXAMPLE),
                  {u"--import-path"_s, QStringLiteral(OFW_QML_INSTALLED_IMPORT_DIR), u"--screenshot"_s, screenshot});
    QVERIFY(example.waitForFinished(60000));
    QCOMPARE(example.exitStatus(), QProcess::NormalExit);
    QCOMPARE(example.exitCode(), 0);

    const QImage image(screenshot);
    QVERIFY(!image.isNull());
    // The window state saver restored the stored size.
    QCOMPARE(image.size(), size);
    // The accent strip along the top follows the stored colour.
    QCOMPARE(image.pixelColor(10, 2), accent);
    QCOMPARE(image.pixelColor(size.width() - 10, 4), accent);
}

QTEST_MAIN(OrvoQmlSettingsExampleTest)

#include "orvoqmlsettingsexampletest.moc"
