// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Checks that escaping and unescaping are inverse, directly and through a file.
//
// Direct: for each text kind, unescapeText(escapeText(x)) == x, except that a group
// segment whose escaped form contains a backslash loses its surrounding spaces (the
// reader trims escaped texts, and group segments keep their spaces unescaped; keys and
// values write them as "\s"). The escaped form itself must be safe to place on a line.
//
// Through a file: the input is split into a group name, a key and a value (the first
// two bytes give the lengths of the first two), written with writeGroupedEntries and
// read back with parseFile. The one entry must come back unchanged, except for the
// group segment rule above and a key beginning with "#", whose line reads as a comment.

#include "fuzzutil.h"

#include "orvoconfigini_p.h"
#include "orvoentrymap_p.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstdlib>

namespace
{
OrvoFuzz::WorkDir *workDir = nullptr;
QString filePath;

const char *kindName(OrvoConfigIniBackend::StringType type)
{
    switch (type) {
    case OrvoConfigIniBackend::GroupText:
        return "GroupText";
    case OrvoConfigIniBackend::KeyText:
        return "KeyText";
    case OrvoConfigIniBackend::ValueText:
        return "ValueText";
    }
    return "?";
}

QByteArray trimSpaces(QByteArrayView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == ' ') {
        ++start;
    }
    while (end > start && text[end - 1] == ' ') {
        --end;
    }
    return text.sliced(start, end - start).toByteArray();
}

QByteArray unescape(const QByteArray &escaped)
{
    QByteArray buffer = escaped;
    qsizetype start = 0;
    qsizetype end = buffer.size();
    OrvoConfigIniBackend::unescapeText(buffer.data(), start, end, QStringLiteral("fuzz"), 1);
    if (start < 0 || end < start || end > escaped.size()) {
        OrvoFuzz::fail("unescapeText returned a range outside its input", escaped, "a sub-range", QByteArray(QByteArray::number(start) + ".." + QByteArray::number(end)));
    }
    return buffer.sliced(start, end - start);
}

// Whether bytes is well-formed UTF-8 by the rules the escaper uses for values.
bool isValidUtf8(QByteArrayView bytes)
{
    const auto *s = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = s[i];
        int length = 1;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        if (i + length > n) {
            return false;
        }
        for (int j = 1; j < length; ++j) {
            const uchar cc = s[i + j];
            if (cc < 0x80 || cc > 0xBF) {
                return false;
            }
        }
        const uchar second = s[i + 1];
        if ((c == 0xE0 && second < 0xA0) || (c == 0xF0 && second < 0x90) || (c == 0xF4 && second > 0x8F)) {
            return false;
        }
        i += length;
    }
    return true;
}

void checkEscapedForm(QByteArrayView input, const QByteArray &escaped, OrvoConfigIniBackend::StringType type)
{
    for (const char ch : escaped) {
        const uchar c = uchar(ch);
        const bool control = c < 0x20;
        const bool bracket = (c == '[' || c == ']') && type != OrvoConfigIniBackend::ValueText;
        const bool equals = c == '=' && type == OrvoConfigIniBackend::KeyText;
        const bool del = c == 0x7F && type == OrvoConfigIniBackend::ValueText;
        if (control || bracket || equals || del) {
            OrvoFuzz::fail(kindName(type), input, "no raw control byte, bracket (keys, groups) or '=' (keys) in the escaped text", escaped);
        }
    }
    if (type != OrvoConfigIniBackend::GroupText && (escaped.startsWith(' ') || escaped.endsWith(' '))) {
        OrvoFuzz::fail(kindName(type), input, "no surrounding space in an escaped key or value", escaped);
    }
    if (type == OrvoConfigIniBackend::ValueText && !isValidUtf8(escaped)) {
        OrvoFuzz::fail(kindName(type), input, "an escaped value is valid UTF-8", escaped);
    }
    if (input.isEmpty() != escaped.isEmpty()) {
        OrvoFuzz::fail(kindName(type), input, "empty exactly when the input is", escaped);
    }
}

void checkDirect(QByteArrayView input)
{
    for (const auto type : {OrvoConfigIniBackend::GroupText, OrvoConfigIniBackend::KeyText, OrvoConfigIniBackend::ValueText}) {
        const QByteArray escaped = OrvoConfigIniBackend::escapeText(input, type);
        checkEscapedForm(input, escaped, type);
        const QByteArray back = unescape(escaped);
        QByteArray expected = input.toByteArray();
        if (type == OrvoConfigIniBackend::GroupText && escaped.contains('\\')) {
            expected = trimSpaces(input);
        }
        if (back != expected) {
            OrvoFuzz::fail(kindName(type), input, expected, back);
        }
    }
}

// The last segment of a header that could be taken for an option gets its "$" escaped
// by the writer.
bool looksLikeOption(QStringView segment)
{
    if (segment.isEmpty() || segment.front() != QLatin1Char('$') || segment.size() > 10) {
        return false;
    }
    for (qsizetype i = 1; i < segment.size(); ++i) {
        if (segment.at(i) < QLatin1Char('a') || segment.at(i) > QLatin1Char('z')) {
            return false;
        }
    }
    return true;
}

// The group name the reader gets back for group.
QString expectedGroup(const QString &group)
{
    const QList<QStringView> segments = QStringView(group).split(orvoGroupSeparator);
    QString result;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            result.append(orvoGroupSeparator);
        }
        const QByteArray utf8 = segments.at(i).toUtf8();
        const bool escapedDollar = i == segments.size() - 1 && looksLikeOption(segments.at(i));
        if (escapedDollar || OrvoConfigIniBackend::escapeText(utf8, OrvoConfigIniBackend::GroupText).contains('\\')) {
            result.append(orvoStringFromUtf8(trimSpaces(utf8)));
        } else {
            result.append(segments.at(i));
        }
    }
    return result;
}

void checkThroughFile(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return;
    }
    const auto *rest = reinterpret_cast<const char *>(data + 2);
    const size_t n = size - 2;
    const size_t groupLength = qMin<size_t>(data[0], n);
    const size_t keyLength = qMin<size_t>(data[1], n - groupLength);
    const QString group = QString::fromUtf8(rest, qsizetype(groupLength));
    const QByteArray key(rest + groupLength, qsizetype(keyLength));
    const QByteArray value(rest + groupLength + keyLength, qsizetype(n - groupLength - keyLength));
    if (key.isEmpty()) {
        return;
    }
    const QByteArrayView input(data, size);

    OrvoEntryMap map;
    OrvoEntry entry;
    entry.setValue(value);
    map.assign(OrvoEntryKey(group, key), entry);
    QByteArray text;
    OrvoConfigIniBackend::writeGroupedEntries(text, "en_US", map);
    OrvoFuzz::writeWholeFile(filePath, text.constData(), size_t(text.size()));

    OrvoConfigIniBackend backend;
    backend.assignPath(filePath);
    OrvoEntryMap read;
    const auto result = backend.parseFile("en_US", read, OrvoConfigIniBackend::ReadNone, OrvoConfigIniBackend::ReadToLoad);
    if (result != OrvoConfigIniBackend::ReadOk) {
        OrvoFuzz::fail("the written file did not read as ReadOk", input, "ReadOk", text);
    }

    QList<OrvoEntryMap::const_iterator> live;
    for (auto it = read.cbegin(); it != read.cend(); ++it) {
        if (!it->first.key.isNull()) {
            live.append(it);
        }
    }
    if (key.startsWith('#')) {
        if (!live.isEmpty()) {
            OrvoFuzz::fail("a key starting with '#' should read as a comment", input, "no entry", text);
        }
        return;
    }
    if (live.size() != 1) {
        OrvoFuzz::fail("the written file should hold exactly one entry", input, "one entry", text);
    }
    const OrvoEntryKey &gotKey = live.first()->first;
    const OrvoEntry &got = live.first()->second;
    const QString wantGroup = expectedGroup(group);
    if (gotKey.group != wantGroup) {
        OrvoFuzz::fail("group name changed through the file", input, wantGroup.toUtf8(), QByteArray(gotKey.group.toUtf8() + " (file: " + text + ")"));
    }
    if (gotKey.key != key) {
        OrvoFuzz::fail("key changed through the file", input, key, QByteArray(gotKey.key + " (file: " + text + ")"));
    }
    if (got.value() != value) {
        OrvoFuzz::fail("value changed through the file", input, value, QByteArray(got.value() + " (file: " + text + ")"));
    }
    if (gotKey.localized || gotKey.isDefault || gotKey.rawKey || got.immutable || got.deleted || got.expand || got.global) {
        OrvoFuzz::fail("entry bits changed through the file", input, "no bits", text);
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OrvoFuzz::quietMessages();
    workDir = new OrvoFuzz::WorkDir;
    std::atexit([] {
        delete workDir;
        workDir = nullptr;
    });
    filePath = workDir->file("roundtrip.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkDirect(QByteArrayView(data, size));
    checkThroughFile(data, size);
    return 0;
}
