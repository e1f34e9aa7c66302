// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_TESTFILES_H
#define OFW_TESTFILES_H

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

/*
 * Reading and writing whole files in tests: the files a test prepares, fixtures, and
 * the files a save leaves behind. Every test uses these, so that "what is in the file"
 * means the same everywhere.
 */
namespace OrvoTestFiles
{
// Writes content to path, creating the missing directories. With a valid mtime the
// file gets that modification time. False when any step fails.
inline bool writeFile(const QString &path, const QByteArray &content, const QDateTime &mtime = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    if (file.write(content) != content.size()) {
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    if (mtime.isValid()) {
        if (!file.open(QIODevice::ReadWrite)) {
            return false;
        }
        const bool ok = file.setFileTime(mtime, QFileDevice::FileModificationTime);
        file.close();
        return ok;
    }
    return true;
}

// The content of path: a null array when it cannot be read, an empty (not null) one
// for an empty file.
inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    QByteArray content = file.readAll();
    if (content.isNull()) {
        content = QByteArray("");
    }
    return content;
}

// The lines of a file, without their line feeds.
inline QList<QByteArray> readLines(const QString &path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}
}

#endif
