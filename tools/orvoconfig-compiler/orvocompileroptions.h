// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCOMPILEROPTIONS_H
#define ORVOCOMPILEROPTIONS_H

#include <QString>
#include <QStringList>

class OrvoCompilerDiagnostics;

/*
 * What the options file asks of the generated class. The file is in the library's own
 * INI format, with its keys before any group:
 *
 *   ClassName=EditorSettings
 *   Namespace=Editor
 *   BaseClass=OrvoConfigSkeleton
 *   Singleton=false
 *   ChangeSignals=true
 *   ConfigName=editorrc
 *   ConfigArgument=false
 */
struct OrvoCompilerOptions {
    enum class Base {
        Core,
        Gui,
    };

    QString className;
    // The namespaces the class is declared in, outermost first.
    QStringList namespaces;
    Base base = Base::Core;
    bool singleton = false;
    bool changeSignals = false;
    // The configuration the class opens when it is not given one; empty: the
    // application's main configuration.
    QString configName;
    // The constructor (or, for a singleton, instance()) takes the configuration.
    bool configArgument = false;

    QString baseClassName() const;

    // Reads the options file; reports every problem to diagnostics and returns false
    // when there was one.
    bool read(const QString &fileName, OrvoCompilerDiagnostics &diagnostics);
};

#endif
