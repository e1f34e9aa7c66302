// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The errors and warnings of one run of the class generator.

#include "orvocompilerdiagnostics.h"

using namespace Qt::StringLiterals;

void OrvoCompilerDiagnostics::error(const QString &file, qint64 line, qint64 column, const QString &message)
{
    ++m_errorCount;
    add(file, line, column, "error"_L1, message);
}

void OrvoCompilerDiagnostics::warning(const QString &file, qint64 line, qint64 column, const QString &message)
{
    add(file, line, column, "warning"_L1, message);
}

void OrvoCompilerDiagnostics::add(const QString &file, qint64 line, qint64 column, QLatin1StringView kind, const QString &message)
{
    QString where = file;
    if (line > 0) {
        where += u':' + QString::number(line) + u':' + QString::number(column);
    }
    m_messages.append(where + u": "_s + kind + u": "_s + message);
}
