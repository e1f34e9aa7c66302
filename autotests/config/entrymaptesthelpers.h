// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_ENTRYMAPTESTHELPERS_H
#define OFW_ENTRYMAPTESTHELPERS_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "orvoentrymap_p.h"

using namespace Qt::StringLiterals;

/*
 * Helpers shared by the entry map and INI backend tests.
 *
 * dumpMap() renders a map as one line per entry, in map order:
 *
 *     group|key|key bits|value|entry bits
 *
 * group and key are shown with every byte outside printable ASCII (and "\", "|")
 * written as \xNN, so U+001D between the levels of a nested group reads "\x1d".
 * The key is empty for the group marker. The value is "=" followed by the bytes,
 * or nothing at all for a null value (so "=" alone is an empty, non-null value).
 * Key bits: loc (localized), def (default layer), raw (raw key). Entry bits: dirty,
 * glob, imm, del, exp, rev, cc (country locale), notify, shadow.
 */
namespace OrvoTest
{
inline QString escapeBytes(const QByteArray &bytes)
{
    QString out;
    for (const char ch : bytes) {
        const uchar c = uchar(ch);
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '|') {
            out += QLatin1Char(char(c));
        } else {
            out += u"\\x%1"_s.arg(uint(c), 2, 16, QLatin1Char('0'));
        }
    }
    return out;
}

inline QString dumpEntry(const OrvoEntryKey &key, const OrvoEntry &entry)
{
    QStringList keyBits;
    if (key.localized) {
        keyBits << u"loc"_s;
    }
    if (key.isDefault) {
        keyBits << u"def"_s;
    }
    if (key.rawKey) {
        keyBits << u"raw"_s;
    }
    QStringList bits;
    if (entry.dirty) {
        bits << u"dirty"_s;
    }
    if (entry.global) {
        bits << u"glob"_s;
    }
    if (entry.immutable) {
        bits << u"imm"_s;
    }
    if (entry.deleted) {
        bits << u"del"_s;
    }
    if (entry.expand) {
        bits << u"exp"_s;
    }
    if (entry.reverted) {
        bits << u"rev"_s;
    }
    if (entry.countryLocale) {
        bits << u"cc"_s;
    }
    if (entry.notify) {
        bits << u"notify"_s;
    }
    if (entry.shadowsGlobal) {
        bits << u"shadow"_s;
    }
    const QString value = entry.value().isNull() ? QString() : QLatin1Char('=') + escapeBytes(entry.value());
    return escapeBytes(key.group.toUtf8()) + QLatin1Char('|') + escapeBytes(key.key) + QLatin1Char('|') + keyBits.join(QLatin1Char(','))
        + QLatin1Char('|') + value + QLatin1Char('|') + bits.join(QLatin1Char(','));
}

inline QStringList dumpMap(const OrvoEntryMap &map)
{
    QStringList lines;
    for (const auto &[key, entry] : map) {
        lines << dumpEntry(key, entry);
    }
    return lines;
}

// Reverses escapeBytes().
inline QByteArray unescapeBytes(const QString &text)
{
    QByteArray out;
    const QByteArray latin = text.toLatin1();
    for (qsizetype i = 0; i < latin.size(); ++i) {
        if (latin.at(i) == '\\' && i + 3 < latin.size() && latin.at(i + 1) == 'x') {
            out.append(char(latin.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            out.append(latin.at(i));
        }
    }
    return out;
}

// Builds a map from lines in the dumpMap() format (entries are assigned as they are,
// no put() rules apply). A malformed line aborts the test.
inline OrvoEntryMap mapFromDump(const QStringList &lines)
{
    OrvoEntryMap map;
    for (const QString &line : lines) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() != 5) {
            // A typing error in a test table must not pass unnoticed.
            qFatal("Malformed entry map dump line: %s", qPrintable(line));
        }
        const QByteArray keyBytes = unescapeBytes(f.at(1));
        OrvoEntryKey key(QString::fromUtf8(unescapeBytes(f.at(0))), keyBytes.isEmpty() ? QByteArray() : keyBytes);
        const QStringList keyBits = f.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts);
        key.localized = keyBits.contains(QLatin1String("loc"));
        key.isDefault = keyBits.contains(QLatin1String("def"));
        key.rawKey = keyBits.contains(QLatin1String("raw"));
        OrvoEntry entry;
        if (!f.at(3).isEmpty()) {
            entry.setValue(unescapeBytes(f.at(3).mid(1)));
            if (entry.value().isNull()) {
                entry.setValue(QByteArray(""));
            }
        }
        const QStringList bits = f.at(4).split(QLatin1Char(','), Qt::SkipEmptyParts);
        entry.dirty = bits.contains(QLatin1String("dirty"));
        entry.global = bits.contains(QLatin1String("glob"));
        entry.immutable = bits.contains(QLatin1String("imm"));
        entry.deleted = bits.contains(QLatin1String("del"));
        entry.expand = bits.contains(QLatin1String("exp"));
        entry.reverted = bits.contains(QLatin1String("rev"));
        entry.countryLocale = bits.contains(QLatin1String("cc"));
        entry.notify = bits.contains(QLatin1String("notify"));
        entry.shadowsGlobal = bits.contains(QLatin1String("shadow"));
        map.assign(key, entry);
    }
    return map;
}

// One logged message: its type, category and text.
struct LoggedMessage {
    QtMsgType type;
    QString category;
    QString text;
};

/*
 * Collects every message logged while it exists (and passes none on), so that a test
 * can compare the exact list of warnings, including their category. Not nestable.
 */
class MessageCollector
{
public:
    MessageCollector()
    {
        instance() = this;
        m_previous = qInstallMessageHandler(&MessageCollector::handler);
    }
    ~MessageCollector()
    {
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    MessageCollector(const MessageCollector &) = delete;
    MessageCollector &operator=(const MessageCollector &) = delete;

    QList<LoggedMessage> messages() const
    {
        QMutexLocker locker(&m_mutex);
        return m_messages;
    }
    // The texts of all messages, provided that each one is a warning of category.
    // A message of another type or category appears as "<type>/<category>: text" so
    // that a comparison shows it.
    QStringList warningTexts(const char *category) const
    {
        QStringList texts;
        for (const LoggedMessage &m : messages()) {
            if (m.type == QtWarningMsg && m.category == QLatin1String(category)) {
                texts << m.text;
            } else {
                texts << u"%1/%2: %3"_s.arg(int(m.type)).arg(m.category, m.text);
            }
        }
        return texts;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_messages.clear();
    }

private:
    static MessageCollector *&instance()
    {
        static MessageCollector *current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        MessageCollector *self = instance();
        if (!self) {
            return;
        }
        QMutexLocker locker(&self->m_mutex);
        self->m_messages.append(LoggedMessage{type, QString::fromUtf8(context.category ? context.category : "default"), text});
    }

    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_mutex;
    QList<LoggedMessage> m_messages;
};
}

#endif
