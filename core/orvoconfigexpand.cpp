#include "orvoconfigexpand_p.h"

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
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    if (name == QLatin1String("QT_CACHE_HOME")) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    }
    if (name == QLatin1String("QT_DATA_HOME")) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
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

    QString result = value;
    while (pos >= 0 && pos + 1 < result.size()) {
        const QChar next = result.at(pos + 1);
        if (next == dollar) {
            result.remove(pos, 1);
            pos = result.indexOf(dollar, pos + 1);
            continue;
        }

        QString name;
        qsizetype spanLength = 0;
        if (next == QLatin1Char('{')) {
            const qsizetype close = result.indexOf(QLatin1Char('}'), pos + 2);
            if (close < 0) {
                name = result.mid(pos + 2);
                spanLength = result.size() - pos;
            } else {
                name = result.mid(pos + 2, close - pos - 2);
                spanLength = close - pos + 1;
            }
        } else {
            qsizetype end = pos + 1;
            while (end < result.size() && isNameChar(result.at(end))) {
                ++end;
            }
            name = result.mid(pos + 1, end - pos - 1);
            spanLength = end - pos;
        }

        if (name.isEmpty()) {
            // A "$" that starts no name (for instance before "(") is dropped; what
            // follows stays as it is.
            result.remove(pos, spanLength);
            pos = result.indexOf(dollar, pos);
            continue;
        }

        const QString replacement = environmentValue(name);
        result.replace(pos, spanLength, replacement);
        // The inserted text is never expanded again.
        pos = result.indexOf(dollar, pos + replacement.size());
    }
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
