// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// "$" expansion of stored values and the home-relative form of stored paths.

#include "orvoconfigexpand_p.h"

#include "orvostandardpaths_p.h"

#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace
{
QString environmentValue(const QString &name)
{
    const QByteArray value = qgetenv(name.toLatin1().constData());
    if (!value.isEmpty()) {
        return QString::fromLocal8Bit(value);
    }
    // Qt's own locations can be named even when no such variable is set.
    if (name == QLatin1String("QT_CONFIG_HOME")) {
        return OrvoStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    if (name == QLatin1String("QT_CACHE_HOME")) {
        return OrvoStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    if (name == QLatin1String("QT_DATA_HOME")) {
        return OrvoStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
    return QString();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}

QString OrvoConfigExpand::expandValue(const QString &value)
{
    const QChar dollar = QLatin1Char('$');
    qsizetype pos = value.indexOf(dollar);
    if (pos < 0) {
        return value;
    }

    // The result is built from left to right; what is not yet copied is always the rest
    // of the value, so each step looks at the value itself and the time stays linear in
    // its length, however many "$" it holds.
    QString result;
    result.reserve(value.size());
    qsizetype copied = 0;
    while (pos >= 0 && pos + 1 < value.size()) {
        result.append(QStringView(value).sliced(copied, pos - copied));
        const QChar next = value.at(pos + 1);
        if (next == dollar) {
            // "$$" is one "$", and the search goes on after it.
            result.append(dollar);
            copied = pos + 2;
            pos = value.indexOf(dollar, copied);
            continue;
        }

        QStringView name;
        qsizetype spanEnd = 0;
        if (next == QLatin1Char('{')) {
            const qsizetype close = value.indexOf(QLatin1Char('}'), pos + 2);
            if (close < 0) {
                name = QStringView(value).sliced(pos + 2);
                spanEnd = value.size();
            } else {
                name = QStringView(value).sliced(pos + 2, close - pos - 2);
                spanEnd = close + 1;
            }
        } else {
            qsizetype end = pos + 1;
            while (end < value.size() && isNameChar(value.at(end))) {
                ++end;
            }
            name = QStringView(value).sliced(pos + 1, end - pos - 1);
            spanEnd = end;
        }
        copied = spanEnd;

        // A "$" that starts no name (for instance before "(") is dropped; what follows
        // stays as it is. A name is replaced by its value, which is never expanded again.
        if (!name.isEmpty()) {
            result.append(environmentValue(name.toString()));
        }
        pos = value.indexOf(dollar, copied);
    }
    result.append(QStringView(value).sliced(copied));
    return result;
}

QString OrvoConfigExpand::homeRelativePath(const QString &path)
{
    if (path.isEmpty()) {
        return path;
    }

    QString result = path;
    bool isUrl = false;
    if (result.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        result = QUrl(result).toLocalFile();
        isUrl = true;
    }
    // Only the "$HOME" put in below is to be expanded when the path is read. The "$"
    // are doubled once the URL is decoded, so that a "%24" of a URL is one too.
    result.replace(QLatin1Char('$'), QLatin1String("$$"));

    if (QDir::isRelativePath(result)) {
        return result;
    }

    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (!home.isEmpty() && result.startsWith(home) && (result.size() == home.size() || result.at(home.size()) == QLatin1Char('/'))) {
        result.replace(0, home.size(), QStringLiteral("$HOME"));
    }

    if (isUrl) {
        result = QUrl::fromLocalFile(result).toString();
    }
    return result;
}
