// Reading INI files: the line syntax, escapes, locales and options, into an entry map.
#include "orvoconfigini_p.h"

#include "orvoconfig_core_log_p.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

bool orvo_kiosk_exception = false;

namespace
{
inline bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

inline void trim(const char *buf, qsizetype &start, qsizetype &end)
{
    while (start < end && isWhitespace(buf[start])) {
        ++start;
    }
    while (end > start && isWhitespace(buf[end - 1])) {
        --end;
    }
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

inline const char *findByte(const char *from, const char *to, char c)
{
    if (from >= to) {
        return nullptr;
    }
    return static_cast<const char *>(std::memchr(from, c, size_t(to - from)));
}

// Identical keys and values of one file share one stored array. The cache stops
// growing at its reserved size: the texts that repeat (keys, booleans, small numbers)
// are met early, and a bounded table keeps huge files from paying for rehashing.
//
// A stored array is no copy: it shares the memory of the file buffer, where the text
// has already been unescaped in place, so storing a key or value allocates nothing. The
// buffer lives as long as one of its texts does.
//
// The table is open addressing over a power-of-two array of slots, at most half full;
// it starts small, so that short files do not pay for clearing the full table.
class InternCache
{
public:
    static constexpr qsizetype Capacity = 4096;

    explicit InternCache(QByteArray &buffer)
        : m_buffer(buffer.data_ptr())
    {
        m_stored.reserve(Capacity);
        m_slots.assign(InitialSlots, Slot{0, 0});
    }

    // The text [data, data + size) of the buffer as a stored array. The byte after the
    // text becomes '\0', so that the array is terminated as every QByteArray is: the
    // caller is done with that byte (the "=", "[" or whitespace after a key, the end of
    // the line or whitespace after a value, or the buffer's own terminator).
    QByteArray intern(char *data, qsizetype size)
    {
        const quint64 h = hashOf(data, size);
        const quint32 tag = quint32(h >> 32);
        size_t mask = m_slots.size() - 1;
        size_t i = size_t(h) & mask;
        for (;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.index == 0) {
                break;
            }
            if (slot.tag == tag) {
                const QByteArray &candidate = m_stored[slot.index - 1];
                if (candidate.size() == size && (size == 0 || std::memcmp(candidate.constData(), data, size_t(size)) == 0)) {
                    return candidate;
                }
            }
        }
        QByteArray stored;
        if (m_buffer.d_ptr()) {
            QByteArray::DataPointer slice(m_buffer); // holds a reference to the buffer
            slice.ptr = data;
            slice.size = size;
            data[size] = '\0';
            stored = QByteArray(std::move(slice));
        } else {
            stored = QByteArray(data, size);
        }
        if (qsizetype(m_stored.size()) < Capacity) {
            if ((m_stored.size() + 1) * 2 > m_slots.size()) {
                grow();
                mask = m_slots.size() - 1;
                for (i = size_t(h) & mask; m_slots[i].index != 0; i = (i + 1) & mask) {
                }
            }
            m_stored.push_back(stored);
            m_slots[i] = Slot{tag, quint32(m_stored.size())};
        }
        return stored;
    }

private:
    struct Slot {
        quint32 tag; // the upper half of the hash
        quint32 index; // 1 + position in m_stored; 0 for a free slot
    };
    static constexpr size_t InitialSlots = 256;

    static quint64 load64(const char *p)
    {
        quint64 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static quint64 load32(const char *p)
    {
        quint32 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    static quint64 mix(quint64 h)
    {
        h *= 0xFF51AFD7ED558CCDULL;
        return h ^ (h >> 32);
    }
    static quint64 hashOf(const char *p, qsizetype n)
    {
        quint64 h = mix(0x9E3779B97F4A7C15ULL ^ quint64(n));
        if (n >= 8) {
            const char *const last = p + n - 8;
            for (; p < last; p += 8) {
                h = mix(h ^ load64(p));
            }
            h = mix(h ^ load64(last));
        } else if (n >= 4) {
            h = mix(h ^ (load32(p) << 32 | load32(p + n - 4)));
        } else if (n > 0) {
            h = mix(h ^ (quint64(uchar(p[0])) << 16 | quint64(uchar(p[n >> 1])) << 8 | uchar(p[n - 1])));
        }
        return h;
    }

    void grow()
    {
        std::vector<Slot> slots(m_slots.size() * 2, Slot{0, 0});
        const size_t mask = slots.size() - 1;
        for (const Slot &slot : m_slots) {
            if (slot.index == 0) {
                continue;
            }
            const QByteArray &text = m_stored[slot.index - 1];
            size_t i = size_t(hashOf(text.constData(), text.size())) & mask;
            while (slots[i].index != 0) {
                i = (i + 1) & mask;
            }
            slots[i] = slot;
        }
        m_slots.swap(slots);
    }

    QByteArray::DataPointer &m_buffer;
    std::vector<QByteArray> m_stored;
    std::vector<Slot> m_slots;
};
}

QString OrvoConfigIniBackend::warningPrefix(const QString &file, int line)
{
    return QStringLiteral("OrvoConfigIni: In file %2, line %1:").arg(line).arg(file);
}

void OrvoConfigIniBackend::unescapeText(char *buffer, qsizetype &start, qsizetype &end, const QString &file, int line)
{
    if (start >= end || !std::memchr(buffer + start, '\\', size_t(end - start))) {
        return;
    }
    trim(buffer, start, end);

    char *out = buffer + start;
    const char *p = buffer + start;
    const char *const stop = buffer + end;
    while (p < stop) {
        if (*p != '\\') {
            *out++ = *p++;
            continue;
        }
        if (p + 1 >= stop) {
            // A backslash at the very end stays.
            *out++ = '\\';
            ++p;
            continue;
        }
        const char c = p[1];
        switch (c) {
        case 's':
            *out++ = ' ';
            p += 2;
            break;
        case 't':
            *out++ = '\t';
            p += 2;
            break;
        case 'n':
            *out++ = '\n';
            p += 2;
            break;
        case 'r':
            *out++ = '\r';
            p += 2;
            break;
        case '\\':
            *out++ = '\\';
            p += 2;
            break;
        case ',':
        case ';':
            // List separators keep their escape; the list reader decodes them.
            *out++ = '\\';
            *out++ = c;
            p += 2;
            break;
        case 'x': {
            if (stop - p < 4) {
                // Fewer than two digits follow: a lone x, the rest is dropped.
                *out++ = 'x';
                p = stop;
                break;
            }
            const int hi = hexValue(p[2]);
            const int lo = hexValue(p[3]);
            if (hi < 0 || lo < 0) {
                const char bad = hi < 0 ? p[2] : p[3];
                const QString escape = QString::fromLatin1(p, 4);
                qCWarning(OFW_CONFIG_CORE) << warningPrefix(file, line) << "Invalid hex character " << int(uchar(bad))
                                           << " in \\x<nn>-type escape sequence \"" << qUtf8Printable(escape) << "\".";
                *out++ = 'x';
            } else {
                *out++ = char((hi << 4) | lo);
            }
            p += 4;
            break;
        }
        default:
            qCWarning(OFW_CONFIG_CORE).noquote() << warningPrefix(file, line)
                                                 << QStringLiteral("Invalid escape sequence: «\\%1»").arg(QLatin1Char(c));
            *out++ = '\\';
            p += 2;
            break;
        }
    }
    end = out - buffer;
}

OrvoConfigIniBackend::ReadResult OrvoConfigIniBackend::parseFile(const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, bool merging)
{
    if (m_path.isEmpty()) {
        return ReadOk;
    }
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return ReadOk;
    }
    QFile file(diskPath);
    if (!file.open(QIODevice::ReadOnly)) {
        // A dangling symbolic link is a missing file, not an unreadable one.
        return QFileInfo::exists(diskPath) ? ReadOpenError : ReadOk;
    }
    QByteArray buffer = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return ReadOpenError;
    }
    file.close();
    return parseBuffer(buffer, file.fileName(), locale, map, flags, merging);
}

OrvoConfigIniBackend::ReadResult
OrvoConfigIniBackend::parseBuffer(QByteArray &buffer, const QString &fileName, const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, bool merging)
{
    // The file is read as text: carriage returns are dropped, as a text-mode read does.
    if (std::memchr(buffer.constData(), '\r', size_t(buffer.size()))) {
        buffer.removeIf([](char c) {
            return c == '\r';
        });
    }
    char *const buf = buffer.data(); // detaches once; all unescaping happens in here
    const qsizetype size = buffer.size();

    const qsizetype underscore = locale.indexOf('_');
    const QByteArray language = underscore < 0 ? locale : locale.left(underscore);
    const bool localeIsEnUs = locale == "en_US";
    const bool allowExpansion = flags & AllowExpansion;

    QString currentGroup = orvoDefaultGroupName();
    bool fileImmutable = false;
    bool groupImmutable = false;
    bool groupLocked = false;
    QList<QString> groupsToLock;
    int lineNo = 0;
    InternCache cache(buffer);
    QByteArray groupBytes;
    OrvoEntryMap::PutHint hint;

    // The entries of the current group wait here until the group ends, then go into
    // the map sorted by key, so that each lands next to the previous one without a
    // search of the tree, however the file orders its keys. The order is stable and the
    // outcome of a put depends only on the earlier puts of the same key (and on the
    // group marker, which an empty key addresses: that one is put in file order), so
    // the map ends up exactly as with puts in file order. A group the map does not hold
    // yet, without a key given twice, is filled in one go.
    struct PendingOrder {
        quint64 prefix; // the key's first 8 bytes, big-endian, zero-padded
        quint32 index;
    };
    std::vector<OrvoEntryMap::PendingPut> pending;
    std::vector<PendingOrder> order;
    std::vector<OrvoEntryMap::PendingPut *> sortedPending;
    pending.reserve(128);
    order.reserve(128);
    sortedPending.reserve(128);
    auto keyPrefix = [](const QByteArray &key) {
        unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(bytes, key.constData(), size_t(qMin<qsizetype>(key.size(), 8)));
        quint64 prefix = 0;
        for (const unsigned char b : bytes) {
            prefix = (prefix << 8) | b;
        }
        return prefix;
    };
    auto flushPending = [&]() {
        if (pending.empty()) {
            return;
        }
        order.clear();
        for (size_t i = 0; i < pending.size(); ++i) {
            order.push_back(PendingOrder{keyPrefix(pending[i].key), quint32(i)});
        }
        const auto orderLess = [&pending](const PendingOrder &a, const PendingOrder &b) {
            if (a.prefix != b.prefix) {
                return a.prefix < b.prefix;
            }
            const int c = OrvoEntryKeyLess::compareKeys(QByteArrayView(pending[a.index].key), QByteArrayView(pending[b.index].key));
            return c != 0 ? c < 0 : a.index < b.index;
        };
        if (!std::is_sorted(order.begin(), order.end(), orderLess)) {
            std::sort(order.begin(), order.end(), orderLess);
        }
        sortedPending.clear();
        bool distinct = true;
        for (size_t i = 0; i < order.size(); ++i) {
            OrvoEntryMap::PendingPut *p = &pending[order[i].index];
            if (distinct && i > 0) {
                const OrvoEntryMap::PendingPut *previous = sortedPending.back();
                distinct = order[i - 1].prefix != order[i].prefix
                    || OrvoEntryKeyLess::compareKeys(QByteArrayView(previous->key), QByteArrayView(p->key)) != 0
                    || (previous->options & OrvoEntryMap::SetLocalized) != (p->options & OrvoEntryMap::SetLocalized);
            }
            sortedPending.push_back(p);
        }
        if (distinct && map.lacksGroup(currentGroup)) {
            map.putIntoNewGroup(currentGroup, sortedPending.data(), sortedPending.size());
            hint.valid = false;
        } else {
            for (const OrvoEntryMap::PendingPut *p : std::as_const(sortedPending)) {
                map.put(currentGroup, p->key, p->value, p->options, &hint);
            }
        }
        pending.clear();
    };
    auto putEntry = [&](QByteArray &&key, QByteArray &&value, OrvoEntryMap::SetOptions options) {
        if (key.isEmpty()) {
            flushPending();
            map.put(currentGroup, key, value, options, &hint);
            return;
        }
        pending.push_back(OrvoEntryMap::PendingPut{std::move(key), std::move(value), options});
    };

    OrvoEntryMap::SetOptions baseOptions = 0;
    if (flags & ReadAsGlobal) {
        baseOptions |= OrvoEntryMap::SetGlobal;
    }
    if (flags & ReadAsDefaults) {
        baseOptions |= OrvoEntryMap::SetDefault;
    }

    qsizetype pos = 0;
    while (pos < size) {
        const char *nl = findByte(buf + pos, buf + size, '\n');
        const qsizetype lineEnd = nl ? nl - buf : size;
        qsizetype ls = pos;
        qsizetype le = lineEnd;
        pos = lineEnd + 1;
        ++lineNo;

        trim(buf, ls, le);
        if (ls == le || buf[ls] == '#') {
            continue;
        }

        if (buf[ls] == '[') {
            // Group header: one or more [segment]s; a closing [$i] locks the group.
            groupBytes.clear();
            bool collected = false;
            bool headerImmutable = fileImmutable;
            bool valid = true;
            qsizetype cur = ls;
            while (true) {
                const qsizetype segStart = cur + 1;
                const char *close = findByte(buf + segStart, buf + le, ']');
                if (!close) {
                    qCWarning(OFW_CONFIG_CORE) << warningPrefix(fileName, lineNo) << "Invalid group header.";
                    valid = false;
                    break;
                }
                const qsizetype closePos = close - buf;
                if (closePos - segStart == 2 && buf[segStart] == '$' && buf[segStart + 1] == 'i' && closePos == le - 1) {
                    if (!collected) {
                        fileImmutable = !orvo_kiosk_exception;
                    } else {
                        headerImmutable = !orvo_kiosk_exception;
                    }
                } else {
                    if (collected) {
                        groupBytes.append('\x1d');
                    }
                    qsizetype textStart = segStart;
                    qsizetype textEnd = closePos;
                    unescapeText(buf, textStart, textEnd, fileName, lineNo);
                    groupBytes.append(buf + textStart, textEnd - textStart);
                    collected = true;
                }
                cur = closePos + 1;
                if (cur < le && buf[cur] == '[') {
                    continue;
                }
                break;
            }
            if (!valid) {
                continue;
            }
            flushPending();
            groupImmutable = collected ? headerImmutable : fileImmutable;
            currentGroup = orvoStringFromUtf8(groupBytes);
            groupLocked = !(flags & ReadAsDefaults) && map.hasOption(currentGroup, QByteArrayView(), OrvoEntryMap::LookupNone, OrvoEntryMap::SetImmutable);
            if (groupImmutable && !groupLocked) {
                groupsToLock.append(currentGroup);
            }
            continue;
        }

        // Entry line.
        if (groupLocked) {
            continue;
        }
        qsizetype ks = ls;
        qsizetype ke = le;
        qsizetype vs = le;
        qsizetype ve = le;
        bool missingEquals = false;
        const char *eq = findByte(buf + ls, buf + le, '=');
        if (!eq) {
            missingEquals = true;
        } else {
            ke = eq - buf;
            vs = ke + 1;
            trim(buf, ks, ke);
            trim(buf, vs, ve);
        }
        if (ks == ke) {
            qCWarning(OFW_CONFIG_CORE) << warningPrefix(fileName, lineNo) << "Invalid entry (empty key)";
            continue;
        }

        OrvoEntryMap::SetOptions options = groupImmutable ? OrvoEntryMap::SetImmutable : 0;
        bool haveLocale = false;
        qsizetype locStart = 0;
        qsizetype locEnd = 0;
        bool skip = false;
        // "[$d]": a deletion marker. The other brackets of the key still count, so
        // "Name[de][$d]" deletes the localized value and "[$di]" stays locked.
        bool deletionMarker = false;
        while (true) {
            const char *open = nullptr;
            for (const char *q = buf + ke - 1; q >= buf + ks; --q) {
                if (*q == '[') {
                    open = q;
                    break;
                }
            }
            if (!open) {
                break;
            }
            const qsizetype openPos = open - buf;
            const char *close = findByte(open + 1, buf + ke, ']');
            if (!close) {
                qCWarning(OFW_CONFIG_CORE) << warningPrefix(fileName, lineNo) << "Invalid entry (missing ']')";
                skip = true;
                break;
            }
            const qsizetype closePos = close - buf;
            if (closePos > openPos + 1 && buf[openPos + 1] == '$') {
                bool deletion = false;
                for (qsizetype i = openPos + 2; i < closePos; ++i) {
                    const char letter = buf[i];
                    if (letter == 'i') {
                        if (!orvo_kiosk_exception) {
                            options |= OrvoEntryMap::SetImmutable;
                        }
                    } else if (letter == 'e') {
                        if (allowExpansion) {
                            options |= OrvoEntryMap::SetExpand;
                        }
                    } else if (letter == 'd') {
                        deletion = true;
                    }
                }
                if (deletion) {
                    deletionMarker = true;
                }
            } else {
                if (haveLocale) {
                    qCWarning(OFW_CONFIG_CORE) << warningPrefix(fileName, lineNo) << "Invalid entry (second locale!?)";
                    skip = true;
                    break;
                }
                haveLocale = true;
                locStart = openPos + 1;
                locEnd = closePos;
            }
            ke = openPos;
        }
        if (skip) {
            continue;
        }
        if (missingEquals && !deletionMarker) {
            qCWarning(OFW_CONFIG_CORE) << warningPrefix(fileName, lineNo) << "Invalid entry (missing '=')";
            continue;
        }

        const QByteArrayView localeView(buf + locStart, locEnd - locStart);
        if (haveLocale && merging && localeView != QByteArrayView(locale)) {
            // Rewriting the file: every value not stored under exactly our locale is kept
            // as written. Folding the bare language ("Name[de]" for de_AT) or an empty
            // locale ("Name[]") into our localized value would drop that line.
            options |= OrvoEntryMap::SetRawKey;
        } else if (haveLocale && !localeView.isEmpty() && localeView != QByteArrayView(locale) && localeView != QByteArrayView(language)
                   && !(localeView.front() == 'C' && localeIsEnUs)) {
            continue;
        }

        const bool rawKey = options & OrvoEntryMap::SetRawKey;
        QByteArray key;
        if (rawKey) {
            // Written back exactly as it stands in the file.
            key.reserve(ke - ks + localeView.size() + 2);
            key.append(buf + ks, ke - ks).append('[').append(localeView.data(), localeView.size()).append(']');
        } else {
            qsizetype keyStart = ks;
            qsizetype keyEnd = ke;
            unescapeText(buf, keyStart, keyEnd, fileName, lineNo);
            key = cache.intern(buf + keyStart, keyEnd - keyStart);
        }

        if (!deletionMarker) {
            options |= baseOptions;
        }
        if (haveLocale) {
            options |= OrvoEntryMap::SetLocalized;
            if (localeView.contains('_')) {
                options |= OrvoEntryMap::SetCountryLocale;
            }
        }

        if (deletionMarker) {
            putEntry(std::move(key), QByteArray(), options | OrvoEntryMap::SetDeleted);
            continue;
        }
        qsizetype valueStart = vs;
        qsizetype valueEnd = ve;
        unescapeText(buf, valueStart, valueEnd, fileName, lineNo);
        putEntry(std::move(key), cache.intern(buf + valueStart, valueEnd - valueStart), options);
    }
    flushPending();

    for (const QString &group : std::as_const(groupsToLock)) {
        map.put(group, QByteArray(), QByteArray(), OrvoEntryMap::SetImmutable);
    }

    return fileImmutable ? ReadImmutable : ReadOk;
}
