// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Reading INI files: the line syntax, escapes, locales and options, into an entry map.
#include "orvoconfigini_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvocontenturl_p.h"

#include <QDebug>
#include <QFile>
#include <QVarLengthArray>

#include <algorithm>
#include <cerrno>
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

// The keys and values of one file as stored arrays. A stored array is no copy: it
// shares the memory of the file buffer, where the text has already been unescaped in
// place, so storing a key or value allocates nothing. The buffer lives as long as one of
// its texts does. Identical texts cost no more than one (their bytes stay in the buffer
// either way), so they are stored as they come, without a look-up.
class BufferTexts
{
public:
    // The parser holds the buffer detached: it unescapes in there.
    explicit BufferTexts(QByteArray &buffer)
        : m_buffer(buffer.data_ptr())
    {
    }

    // The text [data, data + size) of the buffer as a stored array. The byte after the
    // text becomes '\0', so that the array is terminated as every QByteArray is: the
    // caller is done with that byte (the "=", "[" or whitespace after a key, the end of
    // the line or whitespace after a value, or the buffer's own terminator).
    QByteArray store(char *data, qsizetype size) const
    {
        if (!m_buffer.d_ptr()) {
            // Only an empty buffer has no data of its own, and it holds no text.
            return QByteArray(data, size);
        }
        QByteArray::DataPointer slice(m_buffer); // holds a reference to the buffer
        slice.ptr = data;
        slice.size = size;
        data[size] = '\0';
        return QByteArray(std::move(slice));
    }

private:
    QByteArray::DataPointer &m_buffer;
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

namespace
{
// What a read is for, as the debug messages of reads name it.
const char *readRole(OrvoConfigIniBackend::ReadFlags flags, OrvoConfigIniBackend::ReadPurpose purpose)
{
    if (purpose == OrvoConfigIniBackend::ReadForMerge) {
        return " (to merge a save)";
    }
    if (flags & OrvoConfigIniBackend::ReadAsDefaults) {
        return (flags & OrvoConfigIniBackend::ReadAsGlobal) ? " (global defaults)" : " (defaults)";
    }
    return (flags & OrvoConfigIniBackend::ReadAsGlobal) ? " (user's global file)" : "";
}
}

void OrvoConfigIniBackend::debugRead(const QString &path, ReadFlags flags, ReadPurpose purpose, OpenResult opened, int error, qsizetype size,
                                     ReadResult result)
{
    if (!OFW_CONFIG_CORE().isDebugEnabled()) {
        return;
    }
    QDebug debug = QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC).debug(OFW_CONFIG_CORE());
    debug.nospace();
    debug << "Read " << path << readRole(flags, purpose) << ": ";
    if (opened == OpenMissing) {
        debug << "missing";
    } else if (opened != OpenDone) {
        debug << "unreadable";
        if (error != 0) {
            debug << ", " << std::strerror(error);
        }
    } else {
        debug << size << " bytes";
        if (result == ReadImmutable) {
            debug << ", locked with [$i]";
        }
    }
}

OrvoConfigIniBackend::ReadResult OrvoConfigIniBackend::parseFile(const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose)
{
    if (m_path.isEmpty()) {
        return ReadOk;
    }
    if (isResourcePath(m_path)) {
        return parseResource(locale, map, flags, purpose);
    }
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return ReadOk;
    }
    // A file this config may replace is reached only through links it may follow; files
    // read as defaults are never written. A file reached without any link needs no look
    // at the links of its path.
    const bool mayReplace = !(flags & ReadAsDefaults);
    if (mayReplace && m_requestedPath != m_path && refusesLinksOn(m_requestedPath)) {
        return ReadOpenError;
    }
    QByteArray buffer;
    errno = 0;
    OpenResult opened = readRegularFile(diskPath, &buffer, Links::Refuse);
    if (opened == OpenThroughLink) {
        if (mayReplace && refusesLinksOn(m_path)) {
            return ReadOpenError;
        }
        errno = 0;
        opened = readRegularFile(diskPath, &buffer, Links::Follow);
    }
    const int error = errno;
    switch (opened) {
    case OpenMissing:
        debugRead(m_path, flags, purpose, OpenMissing);
        return ReadOk;
    case OpenFailed:
    case OpenThroughLink:
        debugRead(m_path, flags, purpose, OpenFailed, error);
        return ReadOpenError;
    case OpenDone:
        break;
    }
    recoverJournal(buffer);
    const qsizetype size = buffer.size();
    const ReadResult result = parseBuffer(buffer, diskPath, locale, map, flags, purpose);
    debugRead(m_path, flags, purpose, OpenDone, 0, size, result);
    return result;
}

bool OrvoConfigIniBackend::isResourcePath(const QString &path)
{
    return path.startsWith(QLatin1String(":/"));
}

// The defaults an application builds in (":/orvoconfig/NAME") are in its Qt resources,
// which only QFile reaches; they are never written, so no link or lock matters.
OrvoConfigIniBackend::ReadResult
OrvoConfigIniBackend::parseResource(const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose)
{
    QFile file(m_path);
    if (!file.exists()) {
        debugRead(m_path, flags, purpose, OpenMissing);
        return ReadOk;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        debugRead(m_path, flags, purpose, OpenFailed);
        return ReadOpenError;
    }
    QByteArray buffer = file.readAll();
    const qsizetype size = buffer.size();
    const ReadResult result = parseBuffer(buffer, m_path, locale, map, flags, purpose);
    debugRead(m_path, flags, purpose, OpenDone, 0, size, result);
    return result;
}

bool OrvoConfigIniBackend::parseLinkFreeFile(const QString &path, const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadResult *result)
{
    if (path.isEmpty() || OrvoContentUrl::isContentUrl(path) || isResourcePath(path)) {
        return false;
    }
    QByteArray buffer;
    errno = 0;
    const OpenResult opened = readRegularFile(path, &buffer, Links::Refuse);
    const int error = errno;
    if (opened == OpenThroughLink) {
        return false;
    }
    m_path = path;
    m_requestedPath = path;
    switch (opened) {
    case OpenMissing:
        debugRead(path, flags, ReadToLoad, OpenMissing);
        *result = ReadOk;
        return true;
    case OpenFailed:
    case OpenThroughLink:
        debugRead(path, flags, ReadToLoad, OpenFailed, error);
        *result = ReadOpenError;
        return true;
    case OpenDone:
        break;
    }
    recoverJournal(buffer);
    const qsizetype size = buffer.size();
    *result = parseBuffer(buffer, path, locale, map, flags, ReadToLoad);
    debugRead(path, flags, ReadToLoad, OpenDone, 0, size, *result);
    return true;
}

namespace
{
/*
 * One parse of one file buffer. run() only decides what each line is and hands it to
 * the step for its kind, as the file format describes them; the state the steps share
 * (the current group, the locks, the entries waiting for their group to end) lives here.
 */
class IniParser
{
public:
    IniParser(QByteArray &buffer, const QString &fileName, const QByteArray &locale, OrvoEntryMap &map, OrvoConfigIniBackend::ReadFlags flags,
              OrvoConfigIniBackend::ReadPurpose purpose)
        : m_buf(buffer.data()) // detaches once; all unescaping happens in here
        , m_size(buffer.size())
        , m_fileName(fileName)
        , m_locale(locale)
        , m_map(map)
        , m_flags(flags)
        , m_merging(purpose == OrvoConfigIniBackend::ReadForMerge)
        , m_texts(buffer)
    {
        const qsizetype underscore = locale.indexOf('_');
        m_language = underscore < 0 ? locale : locale.left(underscore);
        m_localeIsEnUs = locale == "en_US";
        m_allowExpansion = flags & OrvoConfigIniBackend::AllowExpansion;
        if (flags & OrvoConfigIniBackend::ReadAsGlobal) {
            m_baseOptions |= OrvoEntryMap::SetGlobal;
        }
        if (flags & OrvoConfigIniBackend::ReadAsDefaults) {
            m_baseOptions |= OrvoEntryMap::SetDefault;
        }
        m_pending.reserve(PendingReserve);
    }

    OrvoConfigIniBackend::ReadResult run()
    {
        qsizetype pos = 0;
        while (pos < m_size) {
            const char *nl = findByte(m_buf + pos, m_buf + m_size, '\n');
            const qsizetype lineEnd = nl ? nl - m_buf : m_size;
            qsizetype ls = pos;
            qsizetype le = lineEnd;
            pos = lineEnd + 1;
            ++m_lineNo;

            trim(m_buf, ls, le);
            if (ls == le || m_buf[ls] == '#') {
                continue;
            }
            if (m_buf[ls] == '[') {
                readGroupHeader(ls, le);
            } else if (!m_groupLocked) {
                readEntry(ls, le);
            }
        }
        flushPending();
        lockCollectedGroups();
        return m_fileImmutable ? OrvoConfigIniBackend::ReadImmutable : OrvoConfigIniBackend::ReadOk;
    }

private:
    // The key part of an entry line with the suffixes read from its end.
    struct KeySuffixes {
        OrvoEntryMap::SetOptions options = 0;
        bool haveLocale = false;
        qsizetype locStart = 0;
        qsizetype locEnd = 0;
        // "[$d]": a deletion marker. The other brackets of the key still count, so
        // "Name[de][$d]" deletes the localized value and "[$di]" stays locked.
        bool deletionMarker = false;
    };
    // The first 8 bytes of a key, big-endian and zero-padded, and its place in the file.
    struct PendingOrder {
        quint64 prefix;
        quint32 index;
    };

    // Most texts hold no backslash: they are told apart here, without a call.
    void unescape(qsizetype &start, qsizetype &end) const
    {
        if (start < end && std::memchr(m_buf + start, '\\', size_t(end - start))) {
            OrvoConfigIniBackend::unescapeText(m_buf, start, end, m_fileName, m_lineNo);
        }
    }

    void warn(const char *message) const
    {
        qCWarning(OFW_CONFIG_CORE) << OrvoConfigIniBackend::warningPrefix(m_fileName, m_lineNo) << message;
    }

    // Group header: one or more [segment]s; a closing [$i] locks the group.
    void readGroupHeader(qsizetype ls, qsizetype le)
    {
        m_groupBytes.clear();
        bool collected = false;
        bool headerImmutable = m_fileImmutable;
        qsizetype cur = ls;
        while (true) {
            const qsizetype segStart = cur + 1;
            const char *close = findByte(m_buf + segStart, m_buf + le, ']');
            if (!close) {
                warn("Invalid group header.");
                return;
            }
            const qsizetype closePos = close - m_buf;
            if (closePos - segStart == 2 && m_buf[segStart] == '$' && m_buf[segStart + 1] == 'i' && closePos == le - 1) {
                if (!collected) {
                    m_fileImmutable = !orvo_kiosk_exception;
                } else {
                    headerImmutable = !orvo_kiosk_exception;
                }
            } else {
                appendGroupSegment(segStart, closePos, collected);
                collected = true;
            }
            cur = closePos + 1;
            if (cur < le && m_buf[cur] == '[') {
                continue;
            }
            break;
        }
        enterGroup(collected ? headerImmutable : m_fileImmutable);
    }

    void appendGroupSegment(qsizetype segStart, qsizetype closePos, bool collected)
    {
        if (collected) {
            m_groupBytes.append('\x1d');
        }
        qsizetype textStart = segStart;
        qsizetype textEnd = closePos;
        unescape(textStart, textEnd);
        m_groupBytes.append(m_buf + textStart, textEnd - textStart);
    }

    void enterGroup(bool immutable)
    {
        flushPending();
        m_groupImmutable = immutable;
        const OrvoEntryMap::const_iterator marker = findGroupMarker();
        m_groupLocked = !(m_flags & OrvoConfigIniBackend::ReadAsDefaults) && marker != m_map.cend() && marker->second.immutable;
        if (m_groupImmutable && !m_groupLocked) {
            m_groupsToLock.append(m_currentGroup);
        }
    }

    // Sets m_currentGroup from m_groupBytes and returns the group's marker in the map (or
    // its base), if it has one. A group the map holds already keeps the name string it
    // has there: no new string is made, and the group's entries, old and new, compare
    // by their shared name at once.
    OrvoEntryMap::const_iterator findGroupMarker()
    {
        const OrvoEntryMap &map = m_map;
        if (m_groupBytes.isEmpty()) {
            // The nameless group: a null name, as the decoding of no bytes gives.
            m_currentGroup = QString();
            return map.lookup(m_currentGroup, QByteArrayView(), OrvoEntryMap::LookupNone);
        }
        const QByteArrayView bytes(m_groupBytes.constData(), m_groupBytes.size());
        QVarLengthArray<char16_t, GroupNameReserve> units;
        units.reserve(bytes.size());
        for (const char c : bytes) {
            if (uchar(c) >= 0x80) {
                // Beyond ASCII: decoded as UTF-8 into the name itself.
                m_currentGroup = orvoStringFromUtf8(bytes);
                const auto marker = map.lookup(m_currentGroup, QByteArrayView(), OrvoEntryMap::LookupNone);
                if (marker != map.cend()) {
                    m_currentGroup = marker->first.group;
                }
                return marker;
            }
            units.append(char16_t(uchar(c)));
        }
        const QStringView name(units.constData(), units.size());
        const auto marker = map.lookup(name, QByteArrayView(), OrvoEntryMap::LookupNone);
        m_currentGroup = marker != map.cend() ? marker->first.group : name.toString();
        return marker;
    }

    void readEntry(qsizetype ls, qsizetype le)
    {
        qsizetype ks = ls;
        qsizetype ke = le;
        qsizetype vs = le;
        qsizetype ve = le;
        bool missingEquals = false;
        const char *eq = findByte(m_buf + ls, m_buf + le, '=');
        if (!eq) {
            missingEquals = true;
        } else {
            ke = eq - m_buf;
            vs = ke + 1;
            trim(m_buf, ks, ke);
            trim(m_buf, vs, ve);
        }
        if (ks == ke) {
            warn("Invalid entry (empty key)");
            return;
        }

        KeySuffixes suffixes;
        suffixes.options = m_groupImmutable ? OrvoEntryMap::SetImmutable : 0;
        if (!readKeySuffixes(ks, ke, suffixes)) {
            return;
        }
        if (missingEquals && !suffixes.deletionMarker) {
            warn("Invalid entry (missing '=')");
            return;
        }
        const QByteArrayView localeView(m_buf + suffixes.locStart, suffixes.locEnd - suffixes.locStart);
        if (!acceptLocale(suffixes, localeView)) {
            return;
        }
        storeEntry(ks, ke, vs, ve, suffixes, localeView);
    }

    // Reads the bracketed suffixes from the end of the key part [ks, ke) and cuts them
    // off; false when the line is to be skipped (after its warning).
    bool readKeySuffixes(qsizetype ks, qsizetype &ke, KeySuffixes &suffixes)
    {
        while (true) {
            const char *open = nullptr;
            for (const char *q = m_buf + ke - 1; q >= m_buf + ks; --q) {
                if (*q == '[') {
                    open = q;
                    break;
                }
            }
            if (!open) {
                return true;
            }
            const qsizetype openPos = open - m_buf;
            const char *close = findByte(open + 1, m_buf + ke, ']');
            if (!close) {
                warn("Invalid entry (missing ']')");
                return false;
            }
            const qsizetype closePos = close - m_buf;
            if (closePos > openPos + 1 && m_buf[openPos + 1] == '$') {
                readOptionLetters(openPos + 2, closePos, suffixes);
            } else {
                if (suffixes.haveLocale) {
                    warn("Invalid entry (second locale!?)");
                    return false;
                }
                suffixes.haveLocale = true;
                suffixes.locStart = openPos + 1;
                suffixes.locEnd = closePos;
            }
            ke = openPos;
        }
    }

    void readOptionLetters(qsizetype from, qsizetype to, KeySuffixes &suffixes) const
    {
        for (qsizetype i = from; i < to; ++i) {
            const char letter = m_buf[i];
            if (letter == 'i') {
                if (!orvo_kiosk_exception) {
                    suffixes.options |= OrvoEntryMap::SetImmutable;
                }
            } else if (letter == 'e') {
                if (m_allowExpansion) {
                    suffixes.options |= OrvoEntryMap::SetExpand;
                }
            } else if (letter == 'd') {
                suffixes.deletionMarker = true;
            }
        }
    }

    // Whether a line with this locale suffix is read; a rewrite keeps foreign locales raw.
    bool acceptLocale(KeySuffixes &suffixes, QByteArrayView localeView) const
    {
        if (suffixes.haveLocale && m_merging && localeView != QByteArrayView(m_locale)) {
            // Rewriting the file: every value not stored under exactly our locale is kept
            // as written. Folding the bare language ("Name[de]" for de_AT) or an empty
            // locale ("Name[]") into our localized value would drop that line.
            suffixes.options |= OrvoEntryMap::SetRawKey;
            return true;
        }
        return !(suffixes.haveLocale && !localeView.isEmpty() && localeView != QByteArrayView(m_locale) && localeView != QByteArrayView(m_language)
                 && !(localeView.front() == 'C' && m_localeIsEnUs));
    }

    void storeEntry(qsizetype ks, qsizetype ke, qsizetype vs, qsizetype ve, const KeySuffixes &suffixes, QByteArrayView localeView)
    {
        OrvoEntryMap::SetOptions options = suffixes.options;
        const bool rawKey = options & OrvoEntryMap::SetRawKey;
        QByteArray key;
        if (rawKey) {
            // Written back exactly as it stands in the file.
            key.reserve(ke - ks + localeView.size() + 2);
            key.append(m_buf + ks, ke - ks).append('[').append(localeView.data(), localeView.size()).append(']');
        } else {
            qsizetype keyStart = ks;
            qsizetype keyEnd = ke;
            unescape(keyStart, keyEnd);
            key = m_texts.store(m_buf + keyStart, keyEnd - keyStart);
        }

        if (!suffixes.deletionMarker) {
            options |= m_baseOptions;
        }
        if (suffixes.haveLocale) {
            options |= OrvoEntryMap::SetLocalized;
            if (localeView.contains('_')) {
                options |= OrvoEntryMap::SetCountryLocale;
            }
        }

        if (suffixes.deletionMarker) {
            putEntry(std::move(key), QByteArray(), options | OrvoEntryMap::SetDeleted);
            return;
        }
        qsizetype valueStart = vs;
        qsizetype valueEnd = ve;
        unescape(valueStart, valueEnd);
        putEntry(std::move(key), m_texts.store(m_buf + valueStart, valueEnd - valueStart), options);
    }

    // The entries of the current group wait until the group ends, then go into the map
    // sorted by key, so that each lands next to the previous one without a search of
    // the tree, however the file orders its keys. The order is stable and the outcome of
    // a put depends only on the earlier puts of the same key (and on the group marker,
    // which an empty key addresses: that one is put in file order), so the map ends up
    // exactly as with puts in file order. A group the map does not hold yet (its shared
    // base may), without a key given twice, is filled in one go.
    void putEntry(QByteArray &&key, QByteArray &&value, OrvoEntryMap::SetOptions options)
    {
        if (key.isEmpty()) {
            flushPending();
            m_map.put(m_currentGroup, key, value, options, &m_hint);
            return;
        }
        m_pending.push_back(OrvoEntryMap::PendingPut{std::move(key), std::move(value), options});
    }

    static quint64 keyPrefix(const QByteArray &key)
    {
        unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        std::memcpy(bytes, key.constData(), size_t(qMin<qsizetype>(key.size(), 8)));
        quint64 prefix = 0;
        for (const unsigned char b : bytes) {
            prefix = (prefix << 8) | b;
        }
        return prefix;
    }

    bool orderLess(const PendingOrder &a, const PendingOrder &b) const
    {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        const int c = OrvoEntryKeyLess::compareKeys(QByteArrayView(m_pending[a.index].key), QByteArrayView(m_pending[b.index].key));
        return c != 0 ? c < 0 : a.index < b.index;
    }

    // Sorts the waiting entries into m_sortedPending; returns whether no key (with its
    // localized bit) occurs twice.
    bool sortPending()
    {
        m_order.clear();
        for (size_t i = 0; i < m_pending.size(); ++i) {
            m_order.push_back(PendingOrder{keyPrefix(m_pending[i].key), quint32(i)});
        }
        const auto less = [this](const PendingOrder &a, const PendingOrder &b) {
            return orderLess(a, b);
        };
        if (!std::is_sorted(m_order.begin(), m_order.end(), less)) {
            std::sort(m_order.begin(), m_order.end(), less);
        }
        m_sortedPending.clear();
        bool distinct = true;
        for (qsizetype i = 0; i < m_order.size(); ++i) {
            OrvoEntryMap::PendingPut *p = &m_pending[m_order[i].index];
            if (distinct && i > 0) {
                const OrvoEntryMap::PendingPut *previous = m_sortedPending.back();
                distinct = m_order[i - 1].prefix != m_order[i].prefix
                    || OrvoEntryKeyLess::compareKeys(QByteArrayView(previous->key), QByteArrayView(p->key)) != 0
                    || (previous->options & OrvoEntryMap::SetLocalized) != (p->options & OrvoEntryMap::SetLocalized);
            }
            m_sortedPending.push_back(p);
        }
        return distinct;
    }

    void flushPending()
    {
        if (m_pending.empty()) {
            return;
        }
        const bool distinct = sortPending();
        if (distinct && m_map.lacksOwnGroup(m_currentGroup)) {
            m_map.putIntoNewGroup(m_currentGroup, m_sortedPending.data(), size_t(m_sortedPending.size()));
            m_hint.valid = false;
        } else {
            m_map.putSorted(m_currentGroup, m_sortedPending.data(), size_t(m_sortedPending.size()), &m_hint);
        }
        m_pending.clear();
    }

    void lockCollectedGroups()
    {
        for (const QString &group : std::as_const(m_groupsToLock)) {
            m_map.put(group, QByteArray(), QByteArray(), OrvoEntryMap::SetImmutable);
        }
    }

    char *const m_buf;
    const qsizetype m_size;
    const QString &m_fileName;
    const QByteArray &m_locale;
    OrvoEntryMap &m_map;
    const OrvoConfigIniBackend::ReadFlags m_flags;
    const bool m_merging;
    QByteArray m_language;
    bool m_localeIsEnUs = false;
    bool m_allowExpansion = false;
    OrvoEntryMap::SetOptions m_baseOptions = 0;

    QString m_currentGroup = orvoDefaultGroupName();
    bool m_fileImmutable = false;
    bool m_groupImmutable = false;
    bool m_groupLocked = false;
    QList<QString> m_groupsToLock;
    int m_lineNo = 0;
    BufferTexts m_texts;
    // Most group names, nested ones too, fit without a heap allocation.
    static constexpr qsizetype GroupNameReserve = 128;
    QVarLengthArray<char, GroupNameReserve> m_groupBytes;
    OrvoEntryMap::PutHint m_hint;

    // The entries of the current group, and their order. Most groups are small enough to
    // be sorted without a heap allocation; a larger one grows the arrays once for the
    // rest of the file.
    static constexpr qsizetype PendingReserve = 32;
    std::vector<OrvoEntryMap::PendingPut> m_pending;
    QVarLengthArray<PendingOrder, PendingReserve> m_order;
    QVarLengthArray<OrvoEntryMap::PendingPut *, PendingReserve> m_sortedPending;
};
}

OrvoConfigIniBackend::ReadResult OrvoConfigIniBackend::parseBuffer(QByteArray &buffer, const QString &fileName, const QByteArray &locale,
                                                                   OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose)
{
    // The file is read as text: carriage returns are dropped, as a text-mode read does.
    if (std::memchr(buffer.constData(), '\r', size_t(buffer.size()))) {
        buffer.removeIf([](char c) {
            return c == '\r';
        });
    }
    IniParser parser(buffer, fileName, locale, map, flags, purpose);
    return parser.run();
}
