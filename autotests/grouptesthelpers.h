#ifndef GROUPTESTHELPERS_H
#define GROUPTESTHELPERS_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "orvoconfig.h"
#include "orvoconfig_p.h"

// Fixture files and a look into the entry map for the group and typed-value tests.
namespace GroupTest
{
inline bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    return file.readAll();
}

// The entry stored under the full group name and key, looked up without the
// localized variant and without the default layer.
inline OrvoEntry storedEntry(const OrvoConfig &config, const QString &group, const char *key)
{
    return OrvoConfigPrivate::get(&config)->entryRecord(group, QAnyStringView(key), OrvoEntryMap::LookupNone);
}

// The lines of a saved file, as a list (the order of groups and keys is the map order).
inline QList<QByteArray> fileLines(const QString &path)
{
    QList<QByteArray> lines = readFile(path).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}
}

#endif
