// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCOMPILERDIAGNOSTICS_H
#define ORVOCOMPILERDIAGNOSTICS_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

/*
 * The errors and warnings of one run, in the form compilers use so that build logs and
 * IDEs point at the place: "file:line:column: error: message".
 */
class OrvoCompilerDiagnostics
{
public:
    // line 0: the message is about the whole file.
    void error(const QString &file, qint64 line, qint64 column, const QString &message);
    void warning(const QString &file, qint64 line, qint64 column, const QString &message);

    bool hasErrors() const
    {
        return m_errorCount > 0;
    }
    int errorCount() const
    {
        return m_errorCount;
    }
    // Every message so far, one per line, in the order they were given.
    QStringList messages() const
    {
        return m_messages;
    }

private:
    void add(const QString &file, qint64 line, qint64 column, QLatin1StringView kind, const QString &message);

    QStringList m_messages;
    int m_errorCount = 0;
};

#endif
