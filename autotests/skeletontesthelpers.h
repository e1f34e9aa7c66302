/*
 * Inline helpers that write and read whole files, with readLines() built on readFile(); a file
 * that cannot be opened reads the same as an empty one, so neither yields lines.
 */
#ifndef SKELETONTESTHELPERS_H
#define SKELETONTESTHELPERS_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Fixture files for the skeleton tests.
namespace SkeletonTestHelpers
{
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// The lines of a file without their line feeds.
inline QList<QByteArray> readLines(const QString &path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    // The feed that ends the last line leaves an empty piece: "a\n" splits into "a" and "".
    if (!lines.isEmpty() && lines.constLast().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}
}

#endif
