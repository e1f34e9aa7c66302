// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The session configuration: none in a normal start, the file of the session handed over
// by the session manager ("-session <id>_<key>"), and its replacement.

#include "orvoconfigtesthelpers.h"
#include "testhome.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggui.h"

#include <QGuiApplication>
#include <QtTest/QTest>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

// Checks the one session configuration a process can have, first through direct calls and then in
// a child started as a session manager would start it. The configuration is process-wide, so what
// one slot sets is still there for the next, and the slots depend on running in declaration order.
// For the restored start, main() turns into childMain(), which prints its findings one per line
// for the parent to compare.
class OrvoConfigGuiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Runs first: nothing has set a session configuration yet.
    void normalStartHasNoSessionConfig();
    void sessionFileIsNamedAfterApplicationIdAndKey();
    void replacingSavesAndDeletesTheOldConfig();
    void separatorsStayInsideTheSessionDirectory();
    void restoredStartOpensTheSessionsFile();

private:
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// Each started with "-session abc_123": the session configuration and what is in it.
int childMain(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    // The name becomes the first part of the session file's name, so it has to match the "editor"
    // in the file the parent prepared.
    QCoreApplication::setApplicationName(u"editor"_s);
    OrvoConfig *config = OrvoConfigGui::sessionConfig();
    if (!config) {
        std::printf("no session config\n");
        // Exit code 1 makes the parent's comparison with 0 fail before it looks at the lines.
        OrvoTestHelpers::quitChild(1);
    }
    std::printf("%s\n", qPrintable(config->name()));
    std::printf("%s\n", qPrintable(config->group(u"State"_s).readEntry("document", QString())));
    std::printf("%s\n", OrvoConfigGui::sessionConfig() == config ? "same object" : "another object");
    // The replacement deletes the object behind config, so from here on only a freshly fetched
    // pointer may be used.
    OrvoConfigGui::setSessionConfig(u"def"_s, u"456"_s);
    OrvoConfig *replaced = OrvoConfigGui::sessionConfig();
    std::printf("%s\n", qPrintable(replaced ? replaced->name() : u"none"_s));
    OrvoTestHelpers::quitChild(0);
}
}

void OrvoConfigGuiTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    // Set before any session configuration is named, as it supplies the "editor" in
    // "editor_abc_123".
    QCoreApplication::setApplicationName(u"editor"_s);
}

void OrvoConfigGuiTest::normalStartHasNoSessionConfig()
{
    QVERIFY(!qApp->isSessionRestored());
    // Asked before hasSessionConfig(), which also shows that asking does not create one.
    QCOMPARE(OrvoConfigGui::sessionConfig(), nullptr);
    QVERIFY(!OrvoConfigGui::hasSessionConfig());
}

void OrvoConfigGuiTest::sessionFileIsNamedAfterApplicationIdAndKey()
{
    OrvoConfigGui::setSessionConfig(u"abc"_s, u"123"_s);
    QVERIFY(OrvoConfigGui::hasSessionConfig());
    OrvoConfig *config = OrvoConfigGui::sessionConfig();
    QVERIFY(config);
    const QString expected = m_home->configHome() + u"/session/editor_abc_123"_s;
    // The name stays relative to the configuration directory; expected is the absolute path it
    // resolves to.
    QCOMPARE(config->name(), u"session/editor_abc_123"_s);
    QCOMPARE(config->openFlags(), OrvoConfig::SingleFile);
    QCOMPARE(config->locationType(), QStandardPaths::GenericConfigLocation);

    config->group(u"State"_s).writeEntry("document", u"letter.txt"_s);
    QVERIFY(config->sync());
    QVERIFY(QFile::exists(expected));
    QCOMPARE(OrvoConfigGui::sessionConfig(), config);
}

void OrvoConfigGuiTest::replacingSavesAndDeletesTheOldConfig()
{
    OrvoConfigGui::setSessionConfig(u"first"_s, u"1"_s);
    // Deliberately not synced, so the change exists only in memory when the next call replaces the
    // object.
    OrvoConfigGui::sessionConfig()->group(u"State"_s).writeEntry("document", u"unsaved.txt"_s);
    OrvoConfigGui::setSessionConfig(u"second"_s, u"2"_s);

    // The first one wrote its pending change when it was deleted.
    OrvoConfig first(u"session/editor_first_1"_s, OrvoConfig::SingleFile);
    // A separate object reads the value back, so it must have come from the disk.
    QCOMPARE(first.group(u"State"_s).readEntry("document", QString()), u"unsaved.txt"_s);
    QCOMPARE(OrvoConfigGui::sessionConfig()->name(), u"session/editor_second_2"_s);
    QVERIFY(!OrvoConfigGui::sessionConfig()->isDirty());
}

void OrvoConfigGuiTest::separatorsStayInsideTheSessionDirectory()
{
    // As a session manager never sends them, but a command line can.
    OrvoConfigGui::setSessionConfig(u"/../../escape"_s, u"a/b"_s);
    OrvoConfig *config = OrvoConfigGui::sessionConfig();
    // Each slash becomes an underscore and the dots stay: "/../../escape" turns into
    // "_.._.._escape" and "a/b" into "a_b", joined to "editor" with one more underscore each.
    QCOMPARE(config->name(), u"session/editor__.._.._escape_a_b"_s);
    config->group(u"State"_s).writeEntry("document", u"x"_s);
    QVERIFY(config->sync());
    QVERIFY(QFile::exists(m_home->configHome() + u"/session/editor__.._.._escape_a_b"_s));
    QVERIFY(!QFile::exists(m_home->configHome() + u"/../escape_a/b"_s));
}

void OrvoConfigGuiTest::restoredStartOpensTheSessionsFile()
{
    const QString file = m_home->configHome() + u"/session/editor_abc_123"_s;
    // Puts "novel.txt" where an earlier slot saved "letter.txt", so the child can only print it by
    // reading this file.
    QVERIFY(OrvoTestFiles::writeFile(file, "[State]\ndocument=novel.txt\n"));
    const OrvoTestHelpers::ChildResult child = OrvoTestHelpers::runChild({u"-session"_s, u"abc_123"_s});
    QVERIFY2(child.finished, child.err.constData());
    QCOMPARE(child.exitCode, 0);
    const QList<QByteArray> lines = child.out.split('\n');
    // Four lines are printed; splitting after the last newline adds an empty fifth.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), "session/editor_abc_123");
    QCOMPARE(lines.at(1), "novel.txt");
    QCOMPARE(lines.at(2), "same object");
    QCOMPARE(lines.at(3), "session/editor_def_456");
}

int main(int argc, char *argv[])
{
    // Decided before the application object below exists, because childMain() constructs its own
    // from the same arguments, "-session" included.
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        return childMain(argc, argv);
    }
    QGuiApplication app(argc, argv);
    OrvoConfigGuiTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "orvoconfigguitest.moc"
