// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Tests of the installed QML module org.orvo.config, loaded by a QML engine through its
// qmldir and plug-in in a process that does not link the QML library.
#include "messagecapture.h"
#include "qmltesthelpers.h"
#include "testfiles.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"
#include "orvowindowconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlEngineExtensionPlugin>
#include <QSignalSpy>
#include <QWindow>
#include <QtTest/QTest>

#include <memory>

using namespace Qt::StringLiterals;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;
using QmlTestHelpers::isAnyLoaded;
using QmlTestHelpers::isLoaded;
using QmlTestHelpers::loadedObjects;

namespace
{
// Builds small QML documents from strings, instantiates them in engines made for each test, and
// checks the resulting objects, the error text or the sizes that reach the state file. The slots
// share one process and depend on their order: the first ones require that the plug-in and its
// library are not yet loaded, and engineLoadsPluginThroughQmldir is the one that loads them.
// initTestCase writes the restrictions which the authorize tests then query. createEngine supplies
// the import path and create turns text into an object or an error string, while storedWindowSize
// reads back what was saved.
const QString importDir = QStringLiteral(OFW_QML_INSTALLED_IMPORT_DIR);
// Needed only to check that the library the plug-in pulls in comes from the installed prefix and
// not from elsewhere.
const QString libDir = QStringLiteral(OFW_QML_INSTALLED_LIB_DIR);
const QString moduleDir = importDir + u"/org/orvo/config"_s;
// The file name is the "optional plugin" entry of the qmldir with "lib" in front and ".so" behind,
// so the two must change together.
const QString pluginPath = moduleDir + u"/libqml_org_orvo_config_OFW6ConfigQmlplugin.so"_s;

QByteArray document(const QByteArray &body)
{
    return "import QtQml\nimport org.orvo.config\n" + body + '\n';
}

// The counterpart of document() for bodies that need Window or Item.
QByteArray quickDocument(const QByteArray &body)
{
    return "import QtQuick\nimport org.orvo.config\n" + body + '\n';
}

// The window size stored in groupName of the application's state file, as another
// process would read it from disk; empty when none is stored.
QSize storedWindowSize(const QString &groupName)
{
    // A new reader is built on each call, so that a polling caller looks at the file again instead
    // of at an earlier result.
    OrvoConfig reader(QCoreApplication::applicationName() + u"staterc"_s, OrvoConfig::SingleFile, QStandardPaths::AppDataLocation);
    OrvoConfigGroup group = reader.group(groupName);
    // Without this check the probe's own default size would be returned, and "nothing stored"
    // would look like a stored size. QSize() is (-1, -1), which no saved window has.
    if (!OrvoWindowConfig::hasSavedWindowSize(group)) {
        return QSize();
    }
    // The size is read back through a window that is never shown, so this test does not need to
    // know under which keys it is stored.
    QWindow probe;
    OrvoWindowConfig::restoreWindowSize(&probe, group);
    return probe.size();
}
}

class OrvoQmlModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // In this order: the module must not be loaded before the engine loads it.
    void moduleNeedsItsImportPath();
    void installedModuleDirectory();
    void pluginMetaData();
    void engineLoadsPluginThroughQmldir();

    // QtTest calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void authorizeFromQml_data();
    void authorizeFromQml();
    void oneSingletonPerEngine();
    void anonymousTypesAreNotCreatable_data();
    void anonymousTypesAreNotCreatable();
    void pluginInstance();

    void windowStateSaverRestoresAndSaves();
    void windowStateSaverNeedsItsGroupName();
    void configGroupNameSignalsOnlyChanges();
    void windowStateSaverWarnings_data();
    void windowStateSaverWarnings();

private:
    // An engine that finds the installed module.
    std::unique_ptr<QQmlEngine> createEngine() const;
    // The object made from document, or null with the component's errors in errors.
    static std::unique_ptr<QObject> create(QQmlEngine *engine, const QByteArray &qml, QString *errors = nullptr);

    // Set in initTestCase and kept until the test object is destroyed, so the home directory is
    // there for every test.
    std::unique_ptr<OrvoTestHome> m_home;
};

// Runs before all other slots; when a check fails here, QtTest skips the tests.
void OrvoQmlModuleTest::initTestCase()
{
    QVERIFY2(QFileInfo::exists(moduleDir + u"/qmldir"_s), "the module is not installed; run the test through ctest (fixture orvoqmlinstall)");
    // Loading the library registers the module, so with it linked the import would work without a
    // path and moduleNeedsItsImportPath would fail.
    QVERIFY2(!isAnyLoaded(u"libOFW6ConfigQml"_s), "the test must not link the QML library");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // The application's main configuration, with the administrator's restrictions.
    const QString mainConfig = m_home->configHome() + u'/' + QCoreApplication::applicationName() + u"rc"_s;
    // Written before any engine creates OrvoAuthorized. Only refusals are listed, as a key without
    // an entry counts as allowed: "shell_access" is refused here and "extras" is not.
    QVERIFY(writeFile(mainConfig,
                      "[ORVO Action Restrictions]\n"
                      "shell_access=false\n"
                      "action/bookmarks=false\n"
                      "\n"
                      "[ORVO Control Module Restrictions]\n"
                      "kcm_printers=false\n"));
}

std::unique_ptr<QQmlEngine> OrvoQmlModuleTest::createEngine() const
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(importDir);
    return engine;
}

// The component lives only for this call; the object it made stays and belongs to the caller. The
// engine must outlive the call.
std::unique_ptr<QObject> OrvoQmlModuleTest::create(QQmlEngine *engine, const QByteArray &qml, QString *errors)
{
    QQmlComponent component(engine);
    // The URL only names the document in error messages and resolves relative addresses; the
    // content comes from qml, so no such resource has to exist.
    component.setData(qml, QUrl(u"qrc:/test.qml"_s));
    // Calling create() on a component that is not ready would log a warning of its own, so it is
    // skipped and the result stays null.
    std::unique_ptr<QObject> object(component.isReady() ? component.create() : nullptr);
    // Read after create(), because creation can add errors to a document that loaded well, such as
    // a required property left unset. On success the caller's string becomes empty.
    if (errors) {
        *errors = component.errorString();
    } else if (!object) {
        // A caller that passes no string would otherwise only see a failed QVERIFY(object) without
        // the reason.
        qWarning().noquote() << component.errorString();
    }
    return object;
}

void OrvoQmlModuleTest::moduleNeedsItsImportPath()
{
    // Nothing else in the process provides the module.
    QQmlEngine engine;
    // The engine above is made directly and not by createEngine, which would add the import path
    // whose absence is tested.
    QString errors;
    QVERIFY(!create(&engine, document("QtObject {}"), &errors));
    QVERIFY2(errors.contains(u"module \"org.orvo.config\" is not installed"_s), qPrintable(errors));
    // The failed import must not have loaded the library either, since later slots start from that
    // state.
    QVERIFY(!isAnyLoaded(u"libOFW6ConfigQml"_s));
}

void OrvoQmlModuleTest::installedModuleDirectory()
{
    // Compared byte for byte, the trailing empty line included, so a change to the generated file
    // has to be repeated here.
    QCOMPARE(readFile(moduleDir + u"/qmldir"_s),
             QByteArray("module org.orvo.config\n"
                        "linktarget OFW6ConfigQmlplugin\n"
                        "optional plugin qml_org_orvo_config_OFW6ConfigQmlplugin\n"
                        "classname org_orvo_configPlugin\n"
                        "typeinfo OFW6ConfigQml.qmltypes\n"
                        "prefer :/qt/qml/org/orvo/config/\n"
                        "\n"));
    QVERIFY(QFileInfo(pluginPath).isFile());
    // The type description tells tools (qmllint, language servers) what the module offers.
    const QByteArray qmltypes = readFile(moduleDir + u"/OFW6ConfigQml.qmltypes"_s);
    // Only fragments are looked for, so further types and methods can be added to the module
    // without touching this test.
    QVERIFY(qmltypes.contains("exports: [\"org.orvo.config/OrvoAuthorized 254.0\"]"));
    QVERIFY(qmltypes.contains("isSingleton: true"));
    QVERIFY(qmltypes.contains("name: \"OrvoConfigPropertyMap\""));
    QVERIFY(qmltypes.contains("name: \"authorizeControlModule\""));
    QVERIFY(qmltypes.contains("exports: [\"org.orvo.config/WindowStateSaver 254.0\"]"));
    QVERIFY(qmltypes.contains("isRequired: true"));
}

void OrvoQmlModuleTest::pluginMetaData()
{
    // Read from the file without loading it.
    QPluginLoader loader(pluginPath);
    const QJsonObject metaData = loader.metaData();
    // The IID is what marks the file as a QML extension plug-in, and the class name has to match
    // the classname line of the qmldir.
    QCOMPARE(metaData.value(u"IID"_s).toString(), u"org.qt-project.Qt.QQmlEngineExtensionInterface"_s);
    QCOMPARE(metaData.value(u"className"_s).toString(), u"org_orvo_configPlugin"_s);
    QCOMPARE(metaData.value(u"uri"_s).toArray(), QJsonArray{u"org.orvo.config"_s});
    // Asking for the instance here would load the plug-in and break the first check of
    // engineLoadsPluginThroughQmldir.
    QVERIFY(!loader.isLoaded());
}

void OrvoQmlModuleTest::engineLoadsPluginThroughQmldir()
{
    // Proves that the load seen below is caused by this engine and not by an earlier slot.
    QVERIFY(!isLoaded(pluginPath));
    const std::unique_ptr<QQmlEngine> engine = createEngine();
    // Binding the singleton to a property makes the engine create it, which goes further than
    // resolving the import.
    const std::unique_ptr<QObject> object = create(engine.get(), document("QtObject { property var checks: OrvoAuthorized }"));
    QVERIFY(object);
    QVERIFY(object->property("checks").value<QObject *>());

    // The plug-in came from the prefix, and it brought the QML library of the same prefix.
    QVERIFY(isLoaded(pluginPath));
    // On failure the list of loaded objects is printed, which shows whether another copy of the
    // library was picked up.
    QVERIFY2(isLoaded(libDir + u"/libOFW6ConfigQml.so.6"_s), qPrintable(loadedObjects().join(u'\n')));
}

void OrvoQmlModuleTest::authorizeFromQml_data()
{
    QTest::addColumn<QByteArray>("expression");
    QTest::addColumn<bool>("allowed");

    // Each refusal is asked for by key and, where there is an enumerator, by that too, and both
    // must reach the same entry: SHELL_ACCESS and "shell_access" both give false.
    QTest::newRow("refused key") << QByteArray("OrvoAuthorized.authorize(\"shell_access\")") << false;
    QTest::newRow("refused enumerator") << QByteArray("OrvoAuthorized.authorize(OrvoAuthorized.SHELL_ACCESS)") << false;
    QTest::newRow("key without entry") << QByteArray("OrvoAuthorized.authorize(\"extras\")") << true;
    QTest::newRow("enumerator without entry") << QByteArray("OrvoAuthorized.authorize(OrvoAuthorized.MOVABLE_TOOLBARS)") << true;
    // The action is passed without its prefix: "bookmarks" is refused by the entry
    // action/bookmarks.
    QTest::newRow("refused action") << QByteArray("OrvoAuthorized.authorizeAction(\"bookmarks\")") << false;
    QTest::newRow("refused action enumerator") << QByteArray("OrvoAuthorized.authorizeAction(OrvoAuthorized.BOOKMARKS)") << false;
    QTest::newRow("action without entry") << QByteArray("OrvoAuthorized.authorizeAction(OrvoAuthorized.OPEN_WITH)") << true;
    QTest::newRow("empty action") << QByteArray("OrvoAuthorized.authorizeAction(\"\")") << true;
    // Control modules have a restriction group of their own, so this row depends on the second
    // group of the file.
    QTest::newRow("refused control module") << QByteArray("OrvoAuthorized.authorizeControlModule(\"kcm_printers\")") << false;
    QTest::newRow("control module without entry") << QByteArray("OrvoAuthorized.authorizeControlModule(\"kcm_clock\")") << true;
}

void OrvoQmlModuleTest::authorizeFromQml()
{
    QFETCH(QByteArray, expression);
    QFETCH(bool, allowed);

    const std::unique_ptr<QQmlEngine> engine = createEngine();
    // The property is var and not bool: a bool property would stay false when the expression
    // fails, and the rows that expect a refusal would pass for the wrong reason.
    const std::unique_ptr<QObject> object = create(engine.get(), document("QtObject { property var allowed: " + expression + " }"));
    QVERIFY(object);
    QCOMPARE(object->property("allowed"), QVariant(allowed));
}

void OrvoQmlModuleTest::oneSingletonPerEngine()
{
    const QByteArray qml = document("QtObject { property QtObject checks: OrvoAuthorized }");
    // Not const, unlike the second engine, because it is destroyed halfway through the test.
    std::unique_ptr<QQmlEngine> first = createEngine();
    const std::unique_ptr<QQmlEngine> second = createEngine();
    std::unique_ptr<QObject> a = create(first.get(), qml);
    const std::unique_ptr<QObject> b = create(first.get(), qml);
    const std::unique_ptr<QObject> c = create(second.get(), qml);
    QVERIFY(a && b && c);

    // A QPointer becomes null when its object is deleted, which is how the end of the instance is
    // noticed below.
    QPointer<QObject> firstInstance = a->property("checks").value<QObject *>();
    QObject *secondInstance = c->property("checks").value<QObject *>();
    QVERIFY(firstInstance);
    QVERIFY(secondInstance);
    QCOMPARE(firstInstance->metaObject()->className(), "OrvoAuthorized");
    // Two objects of one engine see the same instance, while the object of the second engine sees
    // another.
    QCOMPARE(b->property("checks").value<QObject *>(), firstInstance.data());
    QVERIFY(secondInstance != firstInstance);

    // Each engine owns its instance.
    a.reset();
    // Destroying the engine deletes its singleton. The instance of the second engine has to
    // survive this, so it is read again through c.
    first.reset();
    QVERIFY(!firstInstance);
    QCOMPARE(c->property("checks").value<QObject *>(), secondInstance);
}

void OrvoQmlModuleTest::anonymousTypesAreNotCreatable_data()
{
    QTest::addColumn<QByteArray>("type");

    QTest::newRow("property map") << QByteArray("OrvoConfigPropertyMap");
    QTest::newRow("skeleton") << QByteArray("OrvoCoreConfigSkeleton");
}

void OrvoQmlModuleTest::anonymousTypesAreNotCreatable()
{
    QFETCH(QByteArray, type);

    const std::unique_ptr<QQmlEngine> engine = createEngine();
    QString errors;
    // The type name is resolved while the document is loaded, so the component never becomes ready
    // and create returns null with the error.
    QVERIFY(!create(engine.get(), document("QtObject { property QtObject made: " + type + " {} }"), &errors));
    QVERIFY2(errors.contains(QString::fromLatin1(type + " is not a type")), qPrintable(errors));
}

void OrvoQmlModuleTest::pluginInstance()
{
    QPluginLoader loader(pluginPath);
    // instance() loads the plug-in if necessary, so this test also works when it is run alone.
    QObject *instance = loader.instance();
    QVERIFY2(instance, qPrintable(loader.errorString()));
    QCOMPARE(instance->metaObject()->className(), "org_orvo_configPlugin");
    QVERIFY(qobject_cast<QQmlEngineExtensionPlugin *>(instance));
    // One instance per plug-in, whoever asks.
    QCOMPARE(QPluginLoader(pluginPath).instance(), instance);
}

void OrvoQmlModuleTest::windowStateSaverRestoresAndSaves()
{
    // The geometry an earlier run of the program left in its state configuration.
    {
        QWindow earlier;
        earlier.resize(333, 222);
        OrvoConfigGroup group = OrvoSharedConfig::openStateConfig()->group(u"QmlWindow"_s);
        OrvoWindowConfig::saveWindowSize(&earlier, group);
        // Puts the size on disk; storedWindowSize opens the file anew and would not see a value
        // held only in memory.
        QVERIFY(group.sync());
    }
    QCOMPARE(storedWindowSize(u"QmlWindow"_s), QSize(333, 222));

    const std::unique_ptr<QQmlEngine> engine = createEngine();
    // The document asks for 200 x 150, which differs from the stored 333 x 222, so the size check
    // below fails if nothing is restored.
    const std::unique_ptr<QObject> object = create(engine.get(),
                                                   quickDocument("Window {\n"
                                                                 "    width: 200; height: 150\n"
                                                                 "    property QtObject saver: stateSaver\n"
                                                                 "    WindowStateSaver { id: stateSaver; configGroupName: \"QmlWindow\" }\n"
                                                                 "}"));
    QVERIFY(object);
    auto *window = qobject_cast<QWindow *>(object.get());
    QVERIFY(window);
    // Restored as soon as the component was complete.
    QCOMPARE(window->size(), QSize(333, 222));

    // The name is read once: a later change does not move the saver to another group.
    QObject *saver = object->property("saver").value<QObject *>();
    QVERIFY(saver);
    // setProperty returns true only for a declared property that accepted the value, so the change
    // of name has really been made.
    QVERIFY(saver->setProperty("configGroupName", u"OtherWindow"_s));

    // A third size, so that the value found on disk can only come from this resize.
    window->resize(400, 300);
    // Written to disk shortly after the resize.
    QTRY_COMPARE(storedWindowSize(u"QmlWindow"_s), QSize(400, 300));
    // Checked after the wait above, because before the save has happened the other group would be
    // empty in any case.
    QCOMPARE(storedWindowSize(u"OtherWindow"_s), QSize());
}

void OrvoQmlModuleTest::windowStateSaverNeedsItsGroupName()
{
    const std::unique_ptr<QQmlEngine> engine = createEngine();
    QString errors;
    // The document itself is valid; what is missing is a value for the property, which the
    // qmltypes file marks as required.
    QVERIFY(!create(engine.get(), quickDocument("Window { WindowStateSaver {} }"), &errors));
    QVERIFY2(errors.contains(u"Required property configGroupName was not initialized"_s), qPrintable(errors));
}

void OrvoQmlModuleTest::configGroupNameSignalsOnlyChanges()
{
    const std::unique_ptr<QQmlEngine> engine = createEngine();
    const std::unique_ptr<QObject> object = create(engine.get(),
                                                   quickDocument("Window {\n"
                                                                 "    property QtObject saver: stateSaver\n"
                                                                 "    WindowStateSaver { id: stateSaver; configGroupName: \"First\" }\n"
                                                                 "}"));
    QVERIFY(object);
    QObject *saver = object->property("saver").value<QObject *>();
    QVERIFY(saver);
    // The string form of the signal is used because the saver's C++ class is not known to this
    // test, only its meta-object.
    QSignalSpy changed(saver, SIGNAL(configGroupNameChanged()));
    QVERIFY(changed.isValid());

    // The same value as in the document, so the count stays at 0. The first real change brings it
    // to 1, and repeating "Second" leaves it there.
    QVERIFY(saver->setProperty("configGroupName", u"First"_s));
    QCOMPARE(changed.count(), 0);
    QVERIFY(saver->setProperty("configGroupName", u"Second"_s));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(saver->property("configGroupName"), QVariant(u"Second"_s));
    QVERIFY(saver->setProperty("configGroupName", u"Second"_s));
    QCOMPARE(changed.count(), 1);
}

void OrvoQmlModuleTest::windowStateSaverWarnings_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<QString>("warning");

    // Both rows produce a valid document with a misplaced saver: first under a plain QtObject,
    // then under an Item that is not itself a window.
    QTest::newRow("non-visual parent") << QByteArray("QtObject { property QtObject saver: WindowStateSaver { configGroupName: \"G\" } }")
                                       << u"WindowStateSaver requires a parent item"_s;
    QTest::newRow("item without a window") << QByteArray("Item { WindowStateSaver { configGroupName: \"G\" } }")
                                           << u"WindowStateSaver requires the parent to be a type that inherits QWindow"_s;
}

void OrvoQmlModuleTest::windowStateSaverWarnings()
{
    QFETCH(QByteArray, qml);
    QFETCH(QString, warning);

    const std::unique_ptr<QQmlEngine> engine = createEngine();
    // Installed after the engine is made, so it records only what happens from here on. It is
    // destroyed after the object and before the engine, which puts the previous message handler
    // back.
    OrvoMessageCapture capture;
    const std::unique_ptr<QObject> object = create(engine.get(), quickDocument(qml));
    // A misplaced saver is only warned about and does not make the creation fail.
    QVERIFY(object);
    // The whole list is compared, so a second warning in this category would fail the test as
    // well.
    QCOMPARE(capture.texts(QtWarningMsg, "ofw.config.qml"), QStringList{warning});
    // The element does nothing else: no state file appears.
    QCOMPARE(storedWindowSize(u"G"_s), QSize());
}

// Creates the application object before the test object; the windows and the file names built from
// applicationName() depend on it.
QTEST_MAIN(OrvoQmlModuleTest)

#include "orvoqmlmoduletest.moc"
