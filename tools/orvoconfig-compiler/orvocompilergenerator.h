// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCOMPILERGENERATOR_H
#define ORVOCOMPILERGENERATOR_H

#include "orvocompileroptions.h"
#include "orvocompilerschema.h"

#include <QList>
#include <QString>
#include <QStringList>

/*
 * Writes the header and the source of a settings class: one typed member per setting,
 * its item created in the constructor, a getter, a setter, an immutability check and,
 * when asked, a Q_PROPERTY with a change signal.
 */
class OrvoCompilerGenerator
{
public:
    struct Input {
        OrvoCompilerOptions options;
        QList<OrvoCompilerSetting> settings;
        QStringList qtHeaders;
        // As named in the generated files' first line.
        QString schemaName;
        QString optionsName;
        // The header's file name, as the source includes it.
        QString headerName;
    };

    explicit OrvoCompilerGenerator(const Input &input);

    QString header() const;
    QString source() const;

private:
    QString banner() const;
    QString guard() const;
    QStringList namespaceOpen() const;
    QStringList namespaceClose() const;
    QStringList propertyLines() const;
    QStringList enumLines() const;
    QStringList constructorDeclarations() const;
    QStringList accessorDeclarations(const OrvoCompilerSetting &setting) const;
    QStringList memberLines() const;
    QStringList constructorDefinitions() const;
    QStringList singletonDefinitions() const;
    QStringList createItemsDefinition() const;
    QStringList itemLines(const OrvoCompilerSetting &setting) const;
    QStringList setterDefinition(const OrvoCompilerSetting &setting) const;
    QStringList itemChangedDefinition() const;

    Input m_input;
};

#endif
