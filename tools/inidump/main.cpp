// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// orvo-inidump: reads one configuration file with the INI backend and lists every
// entry of the map it produces, with its group, key, value and bits.

#include "orvoconfigini_p.h"
#include "orvoentrymap_p.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace
{
// The value as it would be typed: printable text as is, everything else escaped.
QString displayValue(const QByteArray &value)
{
    // Null and empty stay apart in the table: a null value prints as (null) without quotes, an
    // empty one as a pair of quotes with nothing between them.
    if (value.isNull()) {
        return QStringLiteral("(null)");
    }
    QByteArray shown;
    shown.reserve(value.size() + 2);
    shown.append('"');
    // The loop goes over bytes, not characters. Bytes from 0x80 up are copied unchanged, so a
    // multi-byte UTF-8 sequence is still whole when fromUtf8() decodes the result. The cast to
    // uchar matters for them: where char is signed, 0xC3 would be negative and pass for a control
    // character below.
    for (const char ch : value) {
        const uchar c = uchar(ch);
        switch (c) {
        case '\n':
            shown.append("\\n");
            break;
        case '\t':
            shown.append("\\t");
            break;
        case '\r':
            shown.append("\\r");
            break;
        case '\\':
            shown.append("\\\\");
            break;
        case '"':
            shown.append("\\\"");
            break;
        default:
            // Padding to two digits keeps the escapes the same width: byte 0x01 becomes \x01 and
            // 0x1B becomes \x1b. 0x7F (DEL) is the one control character above the printable ASCII
            // range.
            if (c < 0x20 || c == 0x7F) {
                shown.append(QByteArray("\\x") + QByteArray::number(c, 16).rightJustified(2, '0'));
            } else {
                shown.append(ch);
            }
        }
    }
    shown.append('"');
    return QString::fromUtf8(shown);
}

QString displayGroup(const QString &group)
{
    // Works on a copy, for display only; the map's key keeps its own separators.
    QString shown = group;
    shown.replace(orvoGroupSeparator, QLatin1Char('/'));
    return shown;
}

QString displayBits(const OrvoEntryKey &key, const OrvoEntry &entry)
{
    // The bits come from both halves of a map pair: localized, default-layer and raw-key belong to
    // the key, the others to the entry. The order of the tests is the order in the output.
    QStringList bits;
    if (key.localized) {
        bits << QStringLiteral("localized");
    }
    if (entry.countryLocale) {
        bits << QStringLiteral("country-locale");
    }
    if (key.isDefault) {
        bits << QStringLiteral("default-layer");
    }
    if (key.rawKey) {
        bits << QStringLiteral("raw-key");
    }
    if (entry.immutable) {
        bits << QStringLiteral("immutable");
    }
    if (entry.expand) {
        bits << QStringLiteral("expand");
    }
    if (entry.deleted) {
        bits << QStringLiteral("deleted");
    }
    if (entry.global) {
        bits << QStringLiteral("global");
    }
    if (entry.dirty) {
        bits << QStringLiteral("dirty");
    }
    if (entry.reverted) {
        bits << QStringLiteral("reverted");
    }
    if (entry.notify) {
        bits << QStringLiteral("notify");
    }
    if (entry.shadowsGlobal) {
        bits << QStringLiteral("shadows-global");
    }
    // The dash keeps the last column from being blank, so a row without bits cannot be mistaken
    // for a cut-off line.
    return bits.isEmpty() ? QStringLiteral("-") : bits.join(QLatin1Char(','));
}

QString resultName(OrvoConfigIniBackend::ReadResult result)
{
    // There is no default label, so a compiler with switch warnings on points out a result added
    // later. The empty string is reached only by a value outside the enumeration.
    switch (result) {
    case OrvoConfigIniBackend::ReadOk:
        return QStringLiteral("ok");
    case OrvoConfigIniBackend::ReadImmutable:
        return QStringLiteral("ok, the whole file is immutable");
    case OrvoConfigIniBackend::ReadOpenError:
        return QStringLiteral("cannot open the file");
    }
    return QString();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QStringList args = app.arguments().mid(1);
    // The test for an empty list must come first, because first() needs at least one element.
    if (args.isEmpty() || args.size() > 2 || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h")) {
        err << "Usage: orvo-inidump FILE [LOCALE]\n"
            << "Parses FILE as an Orvo configuration file and prints every entry:\n"
            << "group (levels separated by \"/\"), key, value and bits.\n"
            << "LOCALE selects the localized values (default: the system locale).\n";
        // Asking for help is a success (0), a wrong number of arguments a usage error (2). The
        // count wins: --help followed by two more arguments still gives 2.
        return args.isEmpty() || args.size() > 2 ? 2 : 0;
    }

    const QString fileName = args.at(0);
    const QFileInfo info(fileName);
    // A directory exists but is not a file, so it ends here as well.
    if (!info.exists() || !info.isFile()) {
        err << "orvo-inidump: no such file: " << fileName << '\n';
        return 1;
    }
    // The system name has the form de_DE. A second argument replaces it even when it is empty.
    const QByteArray locale = args.size() > 1 ? args.at(1).toUtf8() : QLocale::system().name().toUtf8();

    OrvoConfigIniBackend backend;
    backend.assignPath(info.absoluteFilePath());
    OrvoEntryMap map;
    const auto result = backend.parseFile(locale, map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
    // Printed before the result is tested, so a failed read still shows the path and locale that
    // were tried.
    out << "File:   " << backend.path() << '\n' << "Locale: " << QString::fromUtf8(locale) << '\n' << "Result: " << resultName(result) << '\n';
    if (result == OrvoConfigIniBackend::ReadOpenError) {
        // Both streams buffer on their own; flushing here puts the lines above ahead of the error
        // message when both go to one terminal.
        out.flush();
        err << "orvo-inidump: cannot read " << fileName << '\n';
        return 1;
    }

    struct Row {
        QString group, key, value, bits;
    };
    QList<Row> rows;
    // The headings are an ordinary row, so they count in the column widths too.
    rows.append({QStringLiteral("GROUP"), QStringLiteral("KEY"), QStringLiteral("VALUE"), QStringLiteral("BITS")});
    qsizetype entries = 0;
    for (const auto &[key, entry] : map) {
        // An entry with a null key stands for the group itself. It gets a row, with (group) as its
        // key and no value, but is not counted as an entry.
        const bool marker = key.key.isNull();
        if (!marker) {
            ++entries;
        }
        rows.append({displayGroup(key.group),
                     marker ? QStringLiteral("(group)") : QString::fromUtf8(key.key),
                     marker ? QString() : displayValue(entry.value()),
                     displayBits(key, entry)});
    }

    // A first pass finds the widest text of each column, and the second pads to it plus two
    // spaces. The bits come last and need no padding.
    qsizetype widths[3] = {0, 0, 0};
    for (const Row &row : std::as_const(rows)) {
        widths[0] = qMax(widths[0], row.group.size());
        widths[1] = qMax(widths[1], row.key.size());
        widths[2] = qMax(widths[2], row.value.size());
    }
    out << '\n';
    for (const Row &row : std::as_const(rows)) {
        out << row.group.leftJustified(widths[0] + 2) << row.key.leftJustified(widths[1] + 2) << row.value.leftJustified(widths[2] + 2) << row.bits
            << '\n';
    }
    // The rows are one heading, the entries and the group markers, so the markers are what
    // remains: 9 rows with 5 entries give 9 - 1 - 5 = 3 groups.
    out << '\n' << entries << " entries in " << (rows.size() - 1 - entries) << " groups\n";
    return 0;
}
