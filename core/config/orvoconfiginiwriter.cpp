// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Writing INI files: escaping of names and values, and the layout of groups and entries.
#include "orvoconfigini_p.h"

#include <QList>
#include <QStringView>

#include <cstring>

namespace
{
// Bytes below 0x80 that are written as they are (the others go through the rules below).
inline bool isPlainByte(uchar c, OrvoConfigIniBackend::StringType type)
{
    if (c < 0x20 || c >= 0x7F || c == '\\') {
        return false;
    }
    if (c == '=') {
        return type != OrvoConfigIniBackend::KeyText;
    }
    if (c == '[' || c == ']') {
        return type == OrvoConfigIniBackend::ValueText;
    }
    return true;
}

// Whether the escaped form of text is text itself.
inline bool needsNoEscape(QByteArrayView text, OrvoConfigIniBackend::StringType type)
{
    const qsizetype n = text.size();
    if (n == 0) {
        return true;
    }
    const auto *s = reinterpret_cast<const uchar *>(text.data());
    if (type != OrvoConfigIniBackend::GroupText && (s[0] == ' ' || s[n - 1] == ' ')) {
        return false;
    }
    for (qsizetype k = 0; k < n; ++k) {
        if (!isPlainByte(s[k], type)) {
            return false;
        }
    }
    return true;
}

// Appends the escaped form of text to out.
void appendEscapedText(QByteArray &out, QByteArrayView text, OrvoConfigIniBackend::StringType type)
{
    using B = OrvoConfigIniBackend;
    const qsizetype n = text.size();
    if (n == 0) {
        return;
    }
    const auto *s = reinterpret_cast<const uchar *>(text.data());
    const qsizetype start = out.size();

    // Most texts need no escape at all.
    if (needsNoEscape(text, type)) {
        out.append(text.data(), n);
        return;
    }

    static const char hex[] = "0123456789abcdef";
    auto appendHex = [&out](uchar c) {
        const char esc[4] = {'\\', 'x', hex[c >> 4], hex[c & 0xF]};
        out.append(esc, 4);
    };
    qsizetype i = 0;
    if (type != B::GroupText && s[0] == ' ') {
        out.append("\\s", 2);
        i = 1;
    }

    // Writes one byte that is not the start of a valid multi-byte sequence.
    auto appendSingle = [&](uchar c) {
        switch (c) {
        case '\t':
            out.append("\\t", 2);
            return;
        case '\n':
            out.append("\\n", 2);
            return;
        case '\r':
            out.append("\\r", 2);
            return;
        case '\\':
            out.append("\\\\", 2);
            return;
        case '=':
            if (type == B::KeyText) {
                out.append("\\x3d", 4);
                return;
            }
            break;
        case '[':
            if (type != B::ValueText) {
                out.append("\\x5b", 4);
                return;
            }
            break;
        case ']':
            if (type != B::ValueText) {
                out.append("\\x5d", 4);
                return;
            }
            break;
        default:
            break;
        }
        if (c < 0x20) {
            appendHex(c);
        } else if (c >= 0x7F) {
            if (type == B::ValueText) {
                appendHex(c);
            } else {
                out.append(char(c));
            }
        } else {
            out.append(char(c));
        }
    };

    while (i < n) {
        const uchar c = s[i];
        if (isPlainByte(c, type)) {
            // A run of bytes that are written as they are.
            qsizetype j = i + 1;
            while (j < n && isPlainByte(s[j], type)) {
                ++j;
            }
            out.append(reinterpret_cast<const char *>(s + i), j - i);
            i = j;
            continue;
        }
        int length = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
        }
        if (length == 0) {
            appendSingle(c);
            ++i;
            continue;
        }
        // Check the continuation bytes of the sequence.
        qsizetype j = 1;
        for (; j < length; ++j) {
            if (i + j >= n) {
                break;
            }
            const uchar cc = s[i + j];
            bool ok = cc >= 0x80 && cc <= 0xBF;
            if (ok && j == 1) {
                if (c == 0xE0 && cc < 0xA0) {
                    ok = false;
                } else if (c == 0xF0 && cc < 0x90) {
                    ok = false;
                } else if (c == 0xF4 && cc > 0x8F) {
                    ok = false;
                }
            }
            if (!ok) {
                break;
            }
        }
        if (j == length) {
            out.append(reinterpret_cast<const char *>(s + i), length);
            i += length;
            continue;
        }
        // A broken sequence: its bytes so far are escaped whatever the kind; the byte
        // that broke it is written on its own and starts nothing.
        for (qsizetype k = 0; k < j; ++k) {
            appendHex(s[i + k]);
        }
        i += j;
        if (i < n) {
            appendSingle(s[i]);
            ++i;
        }
    }

    if (type != B::GroupText && out.size() > start && out.endsWith(' ')) {
        out.chop(1);
        out.append("\\s", 2);
    }
}
}

QByteArray OrvoConfigIniBackend::escapeText(QByteArrayView text, StringType type)
{
    QByteArray out;
    const qsizetype n = text.size();
    if (n > 0) {
        out.reserve(n + n / 8 + 4);
    }
    appendEscapedText(out, text, type);
    return out;
}

namespace
{
// A header's last segment that would read back as an option ("$i", "$ie", ...) gets
// its "$" escaped.
bool looksLikeOption(QStringView segment)
{
    if (segment.isEmpty() || segment.front() != QLatin1Char('$') || segment.size() > 10) {
        return false;
    }
    for (qsizetype i = 1; i < segment.size(); ++i) {
        const QChar c = segment.at(i);
        if (c < QLatin1Char('a') || c > QLatin1Char('z')) {
            return false;
        }
    }
    return true;
}

void writeHeader(QByteArray &out, const QString &group, bool immutable)
{
    out.append('[');
    const QList<QStringView> segments = QStringView(group).split(orvoGroupSeparator);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        if (i > 0) {
            out.append("][", 2);
        }
        const QStringView segment = segments.at(i);
        if (i == segments.size() - 1 && looksLikeOption(segment)) {
            out.append("\\x24", 4);
            appendEscapedText(out, segment.mid(1).toUtf8(), OrvoConfigIniBackend::GroupText);
        } else {
            appendEscapedText(out, segment.toUtf8(), OrvoConfigIniBackend::GroupText);
        }
    }
    out.append(']');
    if (immutable) {
        out.append("[$i]", 4);
    }
    out.append('\n');
}
}

namespace
{
// Appends to the end of a QByteArray through a plain pointer. The array grows in large
// steps, with spare room at its end while the writer works; sync() gives it its real
// size (for the appenders that take the array itself), and so does the destructor.
class TextWriter
{
public:
    explicit TextWriter(QByteArray &out)
        : m_out(out)
        , m_used(out.size())
    {
    }
    ~TextWriter()
    {
        sync();
    }
    TextWriter(const TextWriter &) = delete;
    TextWriter &operator=(const TextWriter &) = delete;

    void append(const char *data, qsizetype n)
    {
        if (n > 0) {
            std::memcpy(room(n), data, size_t(n));
            m_used += n;
        }
    }
    void append(QByteArrayView text)
    {
        append(text.data(), text.size());
    }
    void append(char c)
    {
        *room(1) = c;
        ++m_used;
    }
    // Appends text, escaped; texts that need no escape are copied as they are.
    void appendEscaped(QByteArrayView text, OrvoConfigIniBackend::StringType type)
    {
        if (needsNoEscape(text, type)) {
            append(text);
        } else {
            appendEscapedText(sync(), text, type);
            m_used = m_out.size();
        }
    }
    QByteArray &sync()
    {
        m_out.resize(m_used);
        return m_out;
    }
    qsizetype size() const
    {
        return m_used;
    }
    // Marks the end of the appends made to the array itself since sync().
    void resume()
    {
        m_used = m_out.size();
    }

private:
    char *room(qsizetype n)
    {
        if (m_out.size() - m_used < n) {
            m_out.resize(m_used + n); // grows the allocation in large steps
            m_out.resize(m_out.capacity());
        }
        return m_out.data() + m_used;
    }

    QByteArray &m_out;
    qsizetype m_used;
};
}

namespace
{
/*
 * Lays out the entries of a map as lines of a file. The lines written so far decide
 * what the next one needs: whether it starts the file (no empty line before a header),
 * and which group the last header named.
 */
class GroupedEntryWriter
{
public:
    // Whether a run over the map writes the entries of "<default>" or leaves them out.
    enum DefaultGroup {
        WithDefaultGroup,
        WithoutDefaultGroup,
    };

    GroupedEntryWriter(QByteArray &out, const QByteArray &locale, OrvoConfigIniBackend::GroupIndex *index)
        : m_writer(out)
        , m_defaultGroup(orvoDefaultGroupName())
        , m_locale(locale)
        , m_localeIsC(locale == "C")
        , m_index(index)
    {
    }

    // Copies the lines of a group as an earlier run wrote them (see GroupSpan).
    void copyGroup(const QByteArray &content, const OrvoConfigIniBackend::GroupSpan &span)
    {
        if (span.end <= span.begin) {
            return;
        }
        // As header() does; "<default>" has no header and always comes first.
        if (!m_firstLine && span.group != m_defaultGroup) {
            m_writer.append('\n');
        }
        startGroup(span.group);
        m_writer.append(content.constData() + span.begin, span.end - span.begin);
        endGroup();
        m_firstLine = false;
    }

    const QString &defaultGroup() const
    {
        return m_defaultGroup;
    }

    void writeRange(OrvoEntryMap::const_iterator it, OrvoEntryMap::const_iterator end, DefaultGroup which)
    {
        const QString *lastWrittenGroup = nullptr;
        const QString *markerGroup = nullptr;
        bool groupImmutable = false;
        // Whether the group of the entry at hand is "<default>", found once per group.
        const QString *checkedGroup = nullptr;
        bool checkedIsDefault = false;
        for (; it != end; ++it) {
            const OrvoEntryKey &key = it->first;
            const OrvoEntry &entry = it->second;
            if (!checkedGroup || !sameGroup(*checkedGroup, key.group)) {
                checkedGroup = &key.group;
                checkedIsDefault = key.group == m_defaultGroup;
            }
            const bool inDefaultGroup = checkedIsDefault;
            if (which == WithoutDefaultGroup && inDefaultGroup) {
                continue;
            }
            if (key.key.isNull()) {
                markerGroup = &key.group;
                groupImmutable = entry.immutable;
                // A locked group without entries still keeps its lock in the file.
                const auto next = std::next(it);
                const bool hasEntries = next != end && sameGroup(next->first.group, key.group);
                if (groupImmutable && !hasEntries && !inDefaultGroup) {
                    header(key.group, true);
                    m_firstLine = false;
                    lastWrittenGroup = &key.group;
                }
                continue;
            }
            if (!lastWrittenGroup || !sameGroup(*lastWrittenGroup, key.group)) {
                if (!inDefaultGroup) {
                    header(key.group, markerGroup && sameGroup(*markerGroup, key.group) && groupImmutable);
                } else {
                    startGroup(key.group);
                }
                lastWrittenGroup = &key.group;
            }
            m_firstLine = false;
            entryLine(key, entry);
            endGroup();
        }
    }

private:
    // Keys of one group usually share the group's string: comparing the data first
    // settles most comparisons at once.
    static bool sameGroup(const QString &a, const QString &b)
    {
        return OrvoEntryKeyLess::sameGroup(QStringView(a), QStringView(b));
    }

    void header(const QString &group, bool immutable)
    {
        if (!m_firstLine) {
            m_writer.append('\n');
        }
        startGroup(group);
        writeHeader(m_writer.sync(), group, immutable);
        m_writer.resume();
        endGroup();
    }

    void startGroup(const QString &group)
    {
        if (m_index) {
            m_index->push_back({group, m_writer.size(), m_writer.size()});
        }
    }
    void endGroup()
    {
        if (m_index) {
            m_index->back().end = m_writer.size();
        }
    }

    // The key with its locale and options, then the value.
    void entryLine(const OrvoEntryKey &key, const OrvoEntry &entry)
    {
        if (key.rawKey) {
            m_writer.append(QByteArrayView(key.key));
        } else {
            m_writer.appendEscaped(key.key, OrvoConfigIniBackend::KeyText);
            if (key.localized && !m_localeIsC) {
                m_writer.append('[');
                m_writer.append(QByteArrayView(m_locale));
                m_writer.append(']');
            }
        }
        if (entry.deleted) {
            if (entry.immutable) {
                m_writer.append("[$di]", 5);
            } else {
                m_writer.append("[$d]", 4);
            }
        } else {
            if (entry.immutable || entry.expand) {
                m_writer.append("[$", 2);
                if (entry.immutable) {
                    m_writer.append('i');
                }
                if (entry.expand) {
                    m_writer.append('e');
                }
                m_writer.append(']');
            }
            m_writer.append('=');
            m_writer.appendEscaped(entry.value(), OrvoConfigIniBackend::ValueText);
        }
        m_writer.append('\n');
    }

    TextWriter m_writer;
    const QString m_defaultGroup;
    const QByteArray &m_locale;
    const bool m_localeIsC;
    OrvoConfigIniBackend::GroupIndex *const m_index;
    bool m_firstLine = true;
};

// The entries of "<default>" in map.
std::pair<OrvoEntryMap::const_iterator, OrvoEntryMap::const_iterator> defaultGroupRange(const OrvoEntryMap &map, const QString &defaultGroup)
{
    auto begin = map.lower_bound(OrvoEntryKeyView{QStringView(defaultGroup), QByteArrayView(), true, false});
    auto end = begin;
    while (end != map.end() && end->first.group == defaultGroup) {
        ++end;
    }
    return {begin, end};
}
}

void OrvoConfigIniBackend::writeGroupedEntries(QByteArray &out, const QByteArray &locale, const OrvoEntryMap &map, GroupIndex *index)
{
    GroupedEntryWriter writer(out, locale, index);
    // "<default>" entries come first and have no header.
    const auto [defaultBegin, defaultEnd] = defaultGroupRange(map, writer.defaultGroup());
    writer.writeRange(defaultBegin, defaultEnd, GroupedEntryWriter::WithDefaultGroup);
    writer.writeRange(map.begin(), map.end(), GroupedEntryWriter::WithoutDefaultGroup);
}

void OrvoConfigIniBackend::spliceGroupedEntries(QByteArray &out, const QByteArray &locale, const QByteArray &content, const GroupIndex &index,
                                                const OrvoEntryMap &touched, GroupIndex *newIndex)
{
    GroupedEntryWriter writer(out, locale, newIndex);
    const QString &defaultGroup = writer.defaultGroup();
    const auto isDefault = [&defaultGroup](const QString &group) {
        return group == defaultGroup;
    };
    const auto [defaultBegin, defaultEnd] = defaultGroupRange(touched, defaultGroup);
    if (defaultBegin != defaultEnd) {
        writer.writeRange(defaultBegin, defaultEnd, GroupedEntryWriter::WithDefaultGroup);
    } else {
        for (const GroupSpan &span : index) {
            if (isDefault(span.group)) {
                writer.copyGroup(content, span);
            }
        }
    }
    // Both in the map's order of groups: merged as they go.
    auto spanAt = index.cbegin();
    auto it = touched.begin();
    for (;;) {
        while (spanAt != index.cend() && isDefault(spanAt->group)) {
            ++spanAt;
        }
        while (it != touched.end() && isDefault(it->first.group)) {
            ++it;
        }
        if (it == touched.end()) {
            for (; spanAt != index.cend(); ++spanAt) {
                if (!isDefault(spanAt->group)) {
                    writer.copyGroup(content, *spanAt);
                }
            }
            return;
        }
        const int order = spanAt == index.cend() ? 1 : OrvoEntryKeyLess::compareGroups(spanAt->group, it->first.group);
        if (order < 0) {
            writer.copyGroup(content, *spanAt);
            ++spanAt;
            continue;
        }
        auto groupEnd = it;
        while (groupEnd != touched.end() && OrvoEntryKeyLess::sameGroup(QStringView(groupEnd->first.group), QStringView(it->first.group))) {
            ++groupEnd;
        }
        writer.writeRange(it, groupEnd, GroupedEntryWriter::WithoutDefaultGroup);
        it = groupEnd;
        if (order == 0) {
            ++spanAt;
        }
    }
}
