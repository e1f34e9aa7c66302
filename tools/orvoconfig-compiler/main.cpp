// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvoconfig-compiler: generates a typed settings class from an XML schema and an
// options file.
//
//   orvoconfig-compiler --header OUT.h --source OUT.cpp SCHEMA.xml OPTIONS
//
// Problems are printed as "file:line:column: error: message"; the exit status is 1 when
// there was an error, and then no file is written.

#include "orvocompilerdiagnostics.h"
#include "orvocompilergenerator.h"
#include "orvocompileroptions.h"
#include "orvocompilerschema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace
{
// Also the status for a wrong command line, so a build sees one failure code for every problem
// found here.
constexpr int exitFailure = 1;

void printLines(const QStringList &lines)
{
    // The messages go to stderr in the local 8-bit encoding, which keeps file names readable on
    // the terminal.
    for (const QString &line : lines) {
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    }
}

// Replaces the file only once the whole text is written.
bool writeFile(const QString &fileName, const QString &text, OrvoCompilerDiagnostics &diagnostics)
{
    QSaveFile file(fileName);
    // The steps run in order and stop at the first failure. QSaveFile writes to a temporary file
    // that commit() puts in place of the target; when open() or write() fails, commit() is not
    // reached, the temporary file is dropped and an existing target keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        diagnostics.error(fileName, 0, 0, u"cannot write: "_s + file.errorString());
        return false;
    }
    return true;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"orvoconfig-compiler"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"Generates a typed settings class from an XML schema and an options file."_s);
    parser.addHelpOption();
    const QCommandLineOption headerOption(u"header"_s, u"Write the class's header to <file>."_s, u"file"_s);
    const QCommandLineOption sourceOption(u"source"_s, u"Write the class's source to <file>."_s, u"file"_s);
    parser.addOption(headerOption);
    parser.addOption(sourceOption);
    parser.addPositionalArgument(u"schema"_s, u"The XML schema (the format OrvoConfigLoader reads)."_s);
    parser.addPositionalArgument(u"options"_s, u"The options file (class name, base class, ...)."_s);
    // process() ends the program itself on --help or an unknown option, so the code below sees
    // only options declared above.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    // Neither output has a default name: both options and exactly two positional arguments are
    // needed.
    if (positional.size() != 2 || !parser.isSet(headerOption) || !parser.isSet(sourceOption)) {
        std::fprintf(stderr, "orvoconfig-compiler: expected --header FILE --source FILE SCHEMA OPTIONS (see --help)\n");
        return exitFailure;
    }
    const QString schemaFile = positional.at(0);
    const QString optionsFile = positional.at(1);
    const QString headerFile = parser.value(headerOption);
    const QString sourceFile = parser.value(sourceOption);

    OrvoCompilerDiagnostics diagnostics;
    OrvoCompilerOptions options;
    // The options come first because checking the schema depends on them: the class name is
    // reserved, the base class decides on colors and fonts, and change signals need names of their
    // own.
    if (!options.read(optionsFile, diagnostics)) {
        printLines(diagnostics.messages());
        return exitFailure;
    }
    OrvoCompilerSchema schema(options, diagnostics);
    // The result is not needed here, as hasErrors() covers the same errors. Warnings alone do not
    // stop the run.
    schema.read(schemaFile);
    if (diagnostics.hasErrors()) {
        printLines(diagnostics.messages());
        return exitFailure;
    }

    OrvoCompilerGenerator::Input input;
    input.options = options;
    input.settings = schema.settings();
    input.qtHeaders = schema.headers();
    // Names without their directories, so the generated text does not depend on where the inputs
    // and outputs lie.
    input.schemaName = QFileInfo(schemaFile).fileName();
    input.optionsName = QFileInfo(optionsFile).fileName();
    input.headerName = QFileInfo(headerFile).fileName();
    const OrvoCompilerGenerator generator(input);
    // The header goes first; when it cannot be written the source is neither generated nor
    // touched.
    const bool written = writeFile(headerFile, generator.header(), diagnostics) && writeFile(sourceFile, generator.source(), diagnostics);
    // Also needed after a success, since warnings may have been collected.
    printLines(diagnostics.messages());
    return written ? 0 : exitFailure;
}
