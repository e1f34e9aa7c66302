// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the module in an application that links the QML library: the library
// registers the module and its embedded qmldir when it is loaded, and the engine then
// needs neither an import path nor the plug-in.
#include "testfiles.h"
#include "qmltesthelpers.h"
#include "testhome.h"

#include "orvoconfigpropertymap.h"

#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;

namespace
{
const QString moduleDir = QStringLiteral(OFW_QML_INSTALLED_IMPORT_DIR) + u"/org/orvo/config"_s;
}

class OrvoQmlLibraryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void embeddedQmldirIsTheInstalledOne();
    void moduleIsRegisteredAtLoad_data();
    void moduleIsRegisteredAtLoad();

private:
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoQmlLibraryTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // Linking is what the test is about: make sure the library is needed.
    volatile auto writeConfig = &OrvoConfigPropertyMap::writeConfig;
    QVERIFY(writeConfig);
}

void OrvoQmlLibraryTest::embeddedQmldirIsTheInstalledOne()
{
    const QByteArray embedded = readFile(u":/qt/qml/org/orvo/config/qmldir"_s);
    QVERIFY(embedded.startsWith("module org.orvo.config\n"));
    QCOMPARE(embedded, readFile(moduleDir + u"/qmldir"_s));
}

void OrvoQmlLibraryTest::moduleIsRegisteredAtLoad_data()
{
    QTest::addColumn<bool>("withImportPath");

    QTest::newRow("without import path") << false;
    QTest::newRow("with the installed import path") << true;
}

void OrvoQmlLibraryTest::moduleIsRegisteredAtLoad()
{
    QFETCH(bool, withImportPath);

    QQmlEngine engine;
    if (withImportPath) {
        engine.addImportPath(QFileInfo(moduleDir + u"/../../.."_s).canonicalFilePath());
    }
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport org.orvo.config\nQtObject { property bool allowed: OrvoAuthorized.authorize(\"extras\") }\n",
                      QUrl(u"qrc:/test.qml"_s));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    const std::unique_ptr<QObject> object(component.create());
    QVERIFY(object);
    QCOMPARE(object->property("allowed"), QVariant(true));
    // The plug-in is optional: the library already provided the types.
    QVERIFY(!QmlTestHelpers::isAnyLoaded(u"libqml_org_orvo_config_OFW6ConfigQmlplugin"_s));
}

QTEST_MAIN(OrvoQmlLibraryTest)

#include "orvoqmllibrarytest.moc"
