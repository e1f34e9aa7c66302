// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The class generator as a program: generated files compared with checked-in ones,
// and every schema and options error with its place, its message and its exit status.

#include "orvoconfigtesthelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using OrvoTestHelpers::readFile;
using OrvoTestHelpers::writeFile;

#ifndef ORVOCONFIG_COMPILER
#error "ORVOCONFIG_COMPILER must name the built orvoconfig-compiler"
#endif

namespace
{
// The exit code stays -1 unless the program ended normally. The tests compare it with 0 or 1, so a
// compiler that hangs, crashes or does not start cannot pass as one that reported an error.
struct Run {
    int exitCode = -1;
    QString err;
};

// Blocks until the compiler has ended. The arguments go to the process as a list and not through a
// shell, so a temporary path with a space in it needs no quoting.
Run runCompiler(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ORVOCONFIG_COMPILER), arguments);
    Run run;
    // waitForFinished() is false after a failed start as well as after the 60000 ms limit, and a
    // crash shows in exitStatus(). The result then keeps its -1 and an empty err; the destructor
    // of the process kills a compiler that still runs.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        return run;
    }
    run.exitCode = process.exitCode();
    // Kept whole, with the final newline, so tests that compare all of err have to expect that
    // newline too.
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The macro has to be a string literal: the preprocessor's neighbour "/compiler/" is joined to it
// at compile time.
QString fixture(const QString &name)
{
    return QStringLiteral(OFW_TEST_DATA_DIR "/compiler/") + name;
}

// The core base class is on purpose the narrow one: with it a font entry is an error. The constant
// stands before the class because the default argument of compile() names it.
const QByteArray validOptions = "ClassName=Settings\nBaseClass=OrvoCoreConfigSkeleton\n";
}

// QtTest runs init() before each test function and, for those with a _data() partner, before each
// row, so a row starts with an empty folder and cannot find output of the row before. The error
// tests go through compile(), which writes the inputs under fixed names; the expected file
// comparison, the missing inputs and the usage test call runCompiler() with arguments of their
// own.
class OrvoConfigCompilerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void generatedFilesMatchTheCheckedInOnes_data();
    void generatedFilesMatchTheCheckedInOnes();
    void schemaErrors_data();
    void schemaErrors();
    void optionErrors_data();
    void optionErrors();
    void ignoredBoundsAreWarnedAbout();
    void unusedConfigNameIsWarnedAbout();
    void missingInputsAreReported();
    void usageErrors();

private:
    // Runs the compiler on schema and options written to the temporary directory.
    Run compile(const QByteArray &schema, const QByteArray &options = validOptions);
    // The tests build both the arguments and the expected messages with this, because the compiler
    // begins a message with the path just as it was passed.
    QString path(const QString &name) const
    {
        return m_dir->path() + u'/' + name;
    }

    // Replaced by init(). Dropping the old object deletes its folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The inputs have fixed names so that schemaErrors() and optionErrors() can predict the start of a
// message. The outputs go into the same folder, where settings.h and settings.cpp exist only if
// this run wrote them.
Run OrvoConfigCompilerTest::compile(const QByteArray &schema, const QByteArray &options)
{
    writeFile(path(u"schema.xml"_s), schema);
    writeFile(path(u"settings.options"_s), options);
    return runCompiler(
        {u"--header"_s, path(u"settings.h"_s), u"--source"_s, path(u"settings.cpp"_s), path(u"schema.xml"_s), path(u"settings.options"_s)});
}

void OrvoConfigCompilerTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A row holds a base name, which stands for four checked-in files: alltypes, for one, means
// alltypes.xml and alltypes.options as input and expected/alltypes.h and expected/alltypes.cpp as
// the wanted output.
void OrvoConfigCompilerTest::generatedFilesMatchTheCheckedInOnes_data()
{
    QTest::addColumn<QString>("name");
    // Every entry type, change signals, a namespace and a configuration argument.
    QTest::newRow("alltypes") << u"alltypes"_s;
    // A singleton over a named configuration, without change signals.
    QTest::newRow("singleton") << u"singleton"_s;
}

// When the generated code changes on purpose, regenerate the expected files from the
// source directory with the command in autotests/compiler/CMakeLists.txt.
void OrvoConfigCompilerTest::generatedFilesMatchTheCheckedInOnes()
{
    QFETCH(QString, name);
    const Run run = runCompiler(
        {u"--header"_s, path(name + u".h"_s), u"--source"_s, path(name + u".cpp"_s), fixture(name + u".xml"_s), fixture(name + u".options"_s)});
    // Compared before the exit code, so that a failing run shows the compiler's own message and
    // not just a number. It also means that a warning fails the test.
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    for (const QString &suffix : {u".h"_s, u".cpp"_s}) {
        const QByteArray expected = readFile(fixture(u"expected/"_s + name + suffix));
        // Without this check a missing expected file would equal an empty output file.
        QVERIFY2(!expected.isEmpty(), qPrintable(u"no expected file for "_s + name + suffix));
        // The comparison is exact, blank lines and indentation included. Decoding both sides makes
        // a mismatch print as text.
        QCOMPARE(QString::fromUtf8(readFile(path(name + suffix))), QString::fromUtf8(expected));
    }
}

// The message column leaves out the path of the schema, which differs from run to run. It starts
// with line and column, both counted from 1.
void OrvoConfigCompilerTest::schemaErrors_data()
{
    QTest::addColumn<QByteArray>("schema");
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("message");

    const QByteArray head = "<orvocfg>\n  <group name=\"G\">\n";
    const QByteArray tail = "  </group>\n</orvocfg>\n";
    // The explicit return type matters if + is set to build strings lazily with QStringBuilder: a
    // deduced type would then be an expression that refers to its operands and not a finished
    // QByteArray.
    const auto entries = [&](const QByteArray &lines) -> QByteArray {
        return head + lines + tail;
    };
    // For the color row: with the core skeleton a GUI type is an error in itself, as the font row
    // shows, and the row is meant to end at its default.
    const QByteArray gui = "ClassName=Settings\nBaseClass=OrvoConfigSkeleton\n";

    // Entries start on line 3, column 5.
    QTest::newRow("unknown type") << entries("    <entry name=\"Tint\" type=\"Colour\"/>\n") << validOptions
                                  << u"3:5: error: unknown type \"colour\" of the entry \"Tint\""_s;
    QTest::newRow("no type") << entries("    <entry name=\"Tint\"/>\n") << validOptions << u"3:5: error: the entry \"Tint\" has no type"_s;
    // The later entry is the one blamed, with the place of the first in brackets. The key Other
    // keeps the two from clashing in anything but the name.
    QTest::newRow("duplicate name") << entries("    <entry name=\"Size\" type=\"Int\"/>\n    <entry name=\"Size\" type=\"String\" key=\"Other\"/>\n")
                                    << validOptions << u"4:5: error: duplicate name \"Size\" (first declared at line 3, column 5)"_s;
    // Names are compared after spaces are taken out: "My Size" becomes MySize and so meets the
    // second entry.
    QTest::newRow("duplicate name after removing spaces")
        << entries("    <entry name=\"My Size\" type=\"Int\"/>\n    <entry name=\"MySize\" type=\"Int\" key=\"x\"/>\n") << validOptions
        << u"4:5: error: duplicate name \"MySize\" (first declared at line 3, column 5)"_s;
    // The names differ, but both lead to the accessor url. A leading run of capitals is lowered as
    // a whole, so URL gives url and not uRL.
    QTest::newRow("duplicate accessor")
        << entries("    <entry name=\"URL\" type=\"String\"/>\n    <entry name=\"url\" type=\"String\"/>\n") << validOptions
        << u"4:5: error: duplicate name: the entry \"url\" needs the member url, which the entry \"URL\" has already"_s;
    // Here the names differ and the key is shared; a key has to be unique within its group.
    QTest::newRow("duplicate key") << entries("    <entry name=\"A\" key=\"k\" type=\"Int\"/>\n    <entry name=\"B\" key=\"k\" type=\"Int\"/>\n")
                                   << validOptions << u"4:5: error: duplicate key \"k\" in the group \"G\" (first used at line 3, column 5)"_s;
    QTest::newRow("int default") << entries("    <entry name=\"Count\" type=\"Int\">\n      <default>12abc</default>\n    </entry>\n") << validOptions
                                 << u"4:7: error: the default \"12abc\" of the int entry \"Count\" does not parse"_s;
    // Four spaces and the 32 characters of the entry tag come first, which puts the default
    // element at column 37. The other rows on a single line are counted the same way.
    QTest::newRow("uint default") << entries("    <entry name=\"Count\" type=\"UInt\"><default>-1</default></entry>\n") << validOptions
                                  << u"3:37: error: the default \"-1\" of the uint entry \"Count\" does not parse"_s;
    QTest::newRow("bool default") << entries("    <entry name=\"On\" type=\"Bool\"><default>yes</default></entry>\n") << validOptions
                                  << u"3:34: error: the default \"yes\" of the bool entry \"On\" does not parse"_s;
    QTest::newRow("rect default") << entries("    <entry name=\"R\" type=\"Rect\"><default>1,2,3</default></entry>\n") << validOptions
                                  << u"3:33: error: the default \"1,2,3\" of the rect entry \"R\" does not parse"_s;
    // One bad item fails the whole list; the valid 1 before it does not help.
    QTest::newRow("intlist default") << entries("    <entry name=\"L\" type=\"IntList\"><default>1,x</default></entry>\n") << validOptions
                                     << u"3:36: error: the default \"1,x\" of the intlist entry \"L\" does not parse"_s;
    // A decimal comma is refused whatever the locale of the user may prefer.
    QTest::newRow("double default") << entries("    <entry name=\"D\" type=\"Double\"><default>1,5</default></entry>\n") << validOptions
                                    << u"3:35: error: the default \"1,5\" of the double entry \"D\" does not parse"_s;
    QTest::newRow("datetime default") << entries("    <entry name=\"T\" type=\"DateTime\"><default>tomorrow</default></entry>\n") << validOptions
                                      << u"3:37: error: the default \"tomorrow\" of the datetime entry \"T\" does not parse"_s;
    QTest::newRow("color default") << entries("    <entry name=\"C\" type=\"Color\"><default>#12345</default></entry>\n") << gui
                                   << u"3:34: error: the default \"#12345\" of the color entry \"C\" does not parse"_s;
    // The default must name one of the choices, and the only one here is A. The next row shows
    // that a number does not do either.
    QTest::newRow("enum default") << entries("    <entry name=\"E\" type=\"Enum\"><choice name=\"A\"/><default>Huge</default></entry>\n")
                                  << validOptions << u"3:51: error: the default \"Huge\" of the enum entry \"E\" does not parse"_s;
    QTest::newRow("enum index") << entries("    <entry name=\"E\" type=\"Enum\"><choice name=\"A\"/><default>1</default></entry>\n") << validOptions
                                << u"3:51: error: the default \"1\" of the enum entry \"E\" does not parse"_s;
    // The place is that of the max element, the second of the two: min starts at column 32 and
    // takes 12 characters, so max starts at 44.
    QTest::newRow("min above max") << entries("    <entry name=\"N\" type=\"Int\"><min>5</min><max>1</max></entry>\n") << validOptions
                                   << u"3:44: error: the min 5 of the entry \"N\" is above its max 1"_s;
    QTest::newRow("min not a number") << entries("    <entry name=\"N\" type=\"Int\"><min>five</min></entry>\n") << validOptions
                                      << u"3:32: error: the min \"five\" of the entry \"N\" is not an integer"_s;
    // The default stands before the min in the schema, yet 0 is still checked against 1, and the
    // error points back at the default.
    QTest::newRow("default outside bounds") << entries("    <entry name=\"N\" type=\"Int\"><default>0</default><min>1</min></entry>\n")
                                            << validOptions << u"3:32: error: the default \"0\" of the entry \"N\" lies outside its bounds"_s;
    QTest::newRow("negative unsigned bound") << entries("    <entry name=\"N\" type=\"UInt\"><min>-1</min></entry>\n") << validOptions
                                             << u"3:33: error: the bounds of the unsigned entry \"N\" must not be negative"_s;
    QTest::newRow("neither name nor key") << entries("    <entry type=\"Int\"/>\n") << validOptions
                                          << u"3:5: error: the entry has neither a name nor a key"_s;
    QTest::newRow("not an identifier") << entries("    <entry name=\"font-size\" type=\"Int\"/>\n") << validOptions
                                       << u"3:5: error: the name \"font-size\" cannot be a C++ identifier"_s;
    // The check is on the accessor and not on the name: Delete is a fine identifier, but its
    // accessor would be delete.
    QTest::newRow("keyword") << entries("    <entry name=\"Delete\" type=\"Bool\"/>\n") << validOptions
                             << u"3:5: error: the name \"Delete\" gives the accessor delete, which is a C++ keyword"_s;
    QTest::newRow("hides a skeleton member") << entries("    <entry name=\"Config\" type=\"String\"/>\n") << validOptions
                                             << u"3:5: error: the entry \"Config\" needs the name config, which the class has for itself already"_s;
    // An enum entry needs its own name as a type besides the accessor, so the clash is with QColor
    // as written, and not with a lowered form of it.
    QTest::newRow("enum hides a Qt type") << entries("    <entry name=\"QColor\" type=\"Enum\"><choice name=\"Red\"/></entry>\n") << validOptions
                                          << u"3:5: error: the entry \"QColor\" needs the name QColor, which the class has for itself already"_s;
    // This name is taken because validOptions has ClassName=Settings; the row depends on that
    // value.
    QTest::newRow("hides the class") << entries("    <entry name=\"Settings\" type=\"Enum\"><choice name=\"A\"/></entry>\n") << validOptions
                                     << u"3:5: error: the entry \"Settings\" needs the name Settings, which the class has for itself already"_s;
    QTest::newRow("gui type on the core skeleton") << entries("    <entry name=\"C\" type=\"Font\"/>\n") << validOptions
                                                   << u"3:5: error: the font entry \"C\" needs BaseClass=OrvoConfigSkeleton in the options"_s;
    QTest::newRow("enum without choices") << entries("    <entry name=\"E\" type=\"Enum\"/>\n") << validOptions
                                          << u"3:5: error: the enum entry \"E\" has no choices"_s;
    QTest::newRow("choice not an identifier") << entries(
        "    <entry name=\"E\" type=\"Enum\">\n      <choice name=\"follow system\"/>\n    </entry>\n")
                                              << validOptions
                                              << u"4:7: error: the choice \"follow system\" of the entry \"E\" cannot be a C++ enumerator"_s;
    QTest::newRow("duplicate choice") << entries(
        "    <entry name=\"E\" type=\"Enum\">\n      <choice name=\"A\"/>\n      <choice name=\"A\"/>\n    </entry>\n")
                                      << validOptions
                                      << u"5:7: error: duplicate choice name \"A\" in the entry \"E\" (first declared at line 4, column 7)"_s;
    QTest::newRow("malformed XML") << QByteArray("<orvocfg>\n  <entry name=\"A\" type=\"Int\">\n</orvocfg>\n") << validOptions
                                   << u"3:10: error: malformed XML: Opening and ending tag mismatch."_s;
}

void OrvoConfigCompilerTest::schemaErrors()
{
    QFETCH(QByteArray, schema);
    QFETCH(QByteArray, options);
    QFETCH(QString, message);

    const Run run = compile(schema, options);
    QCOMPARE(run.exitCode, 1);
    const QString expected = path(u"schema.xml"_s) + u':' + message;
    // The error must be the first thing written; a newline or further messages may follow it.
    QVERIFY2(run.err.startsWith(expected), qPrintable(u"expected: "_s + expected + u"\ngot: "_s + run.err));
    // A schema with an error gives no class at all, not one that lacks the entry.
    QVERIFY(!QFile::exists(path(u"settings.h"_s)));
    QVERIFY(!QFile::exists(path(u"settings.cpp"_s)));
}

// Messages about options carry the path but no line or column, so the rows start at "error:".
void OrvoConfigCompilerTest::optionErrors_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("no class name") << QByteArray("BaseClass=OrvoCoreConfigSkeleton\n") << u"error: ClassName is missing"_s;
    QTest::newRow("bad class name") << QByteArray("ClassName=My Settings\n") << u"error: ClassName \"My Settings\" is not a C++ identifier"_s;
    // The parts between the colons are judged one by one: a is fine, 1b starts with a digit.
    QTest::newRow("bad namespace") << QByteArray("ClassName=S\nNamespace=a::1b\n") << u"error: Namespace \"a::1b\" is not a C++ namespace name"_s;
    QTest::newRow("unknown base") << QByteArray("ClassName=S\nBaseClass=QObject\n")
                                  << u"error: BaseClass must be OrvoCoreConfigSkeleton or OrvoConfigSkeleton, not \"QObject\""_s;
    // An unknown name is an error and is not skipped, so a typing mistake cannot silently leave a
    // feature off.
    QTest::newRow("misspelt option") << QByteArray("ClassName=S\nSingelton=true\n") << u"error: unknown option \"Singelton\""_s;
    QTest::newRow("flag not a boolean") << QByteArray("ClassName=S\nSingleton=maybe\n") << u"error: Singleton must be true or false, not \"maybe\""_s;
    QTest::newRow("options in a group") << QByteArray("[Class]\nClassName=S\n")
                                        << u"error: unexpected group \"Class\": the options come before any group"_s;
}

void OrvoConfigCompilerTest::optionErrors()
{
    QFETCH(QByteArray, options);
    QFETCH(QString, message);

    // An empty schema is valid by itself, as unusedConfigNameIsWarnedAbout() shows, which leaves
    // the options as the only cause of an error.
    const Run run = compile("<orvocfg/>\n", options);
    QCOMPARE(run.exitCode, 1);
    const QString expected = path(u"settings.options"_s) + u": "_s + message;
    // Looser than in schemaErrors(): other messages may come before the expected one.
    QVERIFY2(run.err.contains(expected), qPrintable(u"expected: "_s + expected + u"\ngot: "_s + run.err));
    QVERIFY(!QFile::exists(path(u"settings.h"_s)));
}

void OrvoConfigCompilerTest::ignoredBoundsAreWarnedAbout()
{
    const Run run = compile("<orvocfg>\n  <entry name=\"S\" type=\"String\"><min>1</min></entry>\n</orvocfg>\n");
    // The whole output is compared, so the ignored min gives exactly one warning. Column 33 is the
    // min element, after two spaces and a tag of 30 characters. A warning leaves the exit code at
    // 0 and the class is still written.
    QCOMPARE(run.err, path(u"schema.xml"_s) + u":2:33: warning: the string entry \"S\" has no bounds; min and max are ignored\n"_s);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFile::exists(path(u"settings.h"_s)));
}

void OrvoConfigCompilerTest::unusedConfigNameIsWarnedAbout()
{
    // ClassName is the only one of the class options given here besides the two that conflict, so
    // BaseClass can be left out without an error or a warning.
    const Run run = compile("<orvocfg/>\n", "ClassName=S\nConfigArgument=true\nConfigName=lostrc\n");
    QCOMPARE(run.err,
             path(u"settings.options"_s)
                 + u": warning: ConfigName is not used: with ConfigArgument=true the constructors take the configuration\n"_s);
    QCOMPARE(run.exitCode, 0);
}

// Three runs in one folder, each with a single thing wrong: first only the options exist, then the
// schema is added and the options path is wrong, and at last both inputs are good and the output
// folder is missing. The order of the writes keeps the causes apart.
void OrvoConfigCompilerTest::missingInputsAreReported()
{
    writeFile(path(u"settings.options"_s), validOptions);
    Run run = runCompiler({u"--header"_s, path(u"s.h"_s), u"--source"_s, path(u"s.cpp"_s), path(u"none.xml"_s), path(u"settings.options"_s)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith(path(u"none.xml"_s) + u": error: cannot read the schema"_s), qPrintable(run.err));

    writeFile(path(u"schema.xml"_s), "<orvocfg/>\n");
    run = runCompiler({u"--header"_s, path(u"s.h"_s), u"--source"_s, path(u"s.cpp"_s), path(u"schema.xml"_s), path(u"none.options"_s)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, path(u"none.options"_s) + u": error: cannot read the options file\n"_s);

    // An output folder that does not exist.
    run = runCompiler({u"--header"_s, path(u"no/s.h"_s), u"--source"_s, path(u"no/s.cpp"_s), path(u"schema.xml"_s), path(u"settings.options"_s)});
    QCOMPARE(run.exitCode, 1);
    // The header is the output named in the error, though the source file has the same missing
    // folder.
    QVERIFY2(run.err.startsWith(path(u"no/s.h"_s) + u": error: cannot write"_s), qPrintable(run.err));
}

// No input is written here, since the arguments alone are wrong: one path without the two output
// options. Wrong usage has the same exit status as a faulty schema.
void OrvoConfigCompilerTest::usageErrors()
{
    const Run run = runCompiler({path(u"schema.xml"_s)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(u"expected --header FILE --source FILE SCHEMA OPTIONS"_s));
}

// No GUI application is needed, as the compiler runs in a process of its own.
QTEST_GUILESS_MAIN(OrvoConfigCompilerTest)

#include "orvoconfigcompilertest.moc"
