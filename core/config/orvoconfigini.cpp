#include "orvoconfigini_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvocontenturl_p.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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

// The file as the system reads it: a document URL maps to its local stand-in.
QString fileSystemPath(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        return OrvoContentUrl::localFile(path);
    }
    return path;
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

OrvoConfigIniBackend::OrvoConfigIniBackend() = default;

OrvoConfigIniBackend::~OrvoConfigIniBackend()
{
    if (m_mutexHeld) {
        releaseLock();
    }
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

// Path handling -----------------------------------------------------------------

void OrvoConfigIniBackend::assignPath(const QString &path)
{
    if (path.isEmpty()) {
        return;
    }
    if (OrvoContentUrl::isContentUrl(path)) {
        // A document URL names the document, not a local path: keep it as given.
        m_path = path;
        return;
    }
    const QFileInfo info(path);
    if (info.exists()) {
        // Resolves symbolic links, so saving replaces the link's target.
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty()) {
            m_path = canonical;
            return;
        }
    }
    const QString dir = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (!dir.isEmpty()) {
        m_path = dir + QLatin1Char('/') + info.fileName();
    } else {
        m_path = path;
    }
}

bool OrvoConfigIniBackend::canWrite() const
{
    if (m_path.isEmpty()) {
        return false;
    }
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return false;
    }
    const QFileInfo file(diskPath);
    if (file.exists()) {
        return file.isWritable();
    }
    // Walk up to the first existing ancestor: the file can be created when that is a
    // writable directory (not a regular file standing where a directory should be).
    QString dir = file.absolutePath();
    while (!QFileInfo::exists(dir)) {
        const QString parent = QFileInfo(dir).absolutePath();
        if (parent == dir) {
            return false;
        }
        dir = parent;
    }
    const QFileInfo ancestor(dir);
    return ancestor.isDir() && ancestor.isWritable();
}

OrvoConfigBase::AccessLevel OrvoConfigIniBackend::accessLevel() const
{
    if (m_path.isEmpty()) {
        return OrvoConfigBase::AccessNone;
    }
    return canWrite() ? OrvoConfigBase::AccessReadWrite : OrvoConfigBase::AccessReadOnly;
}

bool OrvoConfigIniBackend::createDirectory() const
{
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return false;
    }
    return QDir().mkpath(QFileInfo(diskPath).absolutePath());
}

QString OrvoConfigIniBackend::unwritableMessage() const
{
    return QCoreApplication::translate("OrvoConfigIniBackend", "Configuration file \"%1\" not writable.\n").arg(m_path);
}

// Locking ------------------------------------------------------------------------

QString OrvoConfigIniBackend::lockFileName(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + OrvoContentUrl::fileName(path)
            + QLatin1String(".lock");
    }
    return path + QLatin1String(".lock");
}

namespace
{
// How long one attempt to take the lock may wait before we look for an abandoned lock
// file; QLockFile retries (and removes stale lock files) within each attempt.
constexpr int lockAttemptMs = 500;
// A lock file that is still empty this long after it was created was abandoned.
constexpr qint64 abandonedLockAgeMs = 1000;

/*
 * QLockFile creates its lock file, takes a native lock (flock) on it and then writes the
 * owner's process id into it. A writer killed between creating the file and writing the
 * id leaves an empty file that names no owner: QLockFile only takes such a file for
 * stale once it is older than its stale time (30 s), and every save of the file waits
 * that long. Nobody holds such a file when its native lock is free, and a live owner
 * fills it in right after creating it; so an empty, unlocked lock file that is older
 * than a second is removed here. Lock files with content are left to QLockFile.
 */
bool removeAbandonedLockFile(const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat before;
    // Looking first without opening: opening and closing a file that another thread of
    // this process holds would drop that thread's fcntl() lock.
    if (::stat(native.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size != 0) {
        return false;
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ageMs = (qint64(now.tv_sec) - qint64(before.st_mtim.tv_sec)) * 1000 + (now.tv_nsec - before.st_mtim.tv_nsec) / 1000000;
    if (ageMs < abandonedLockAgeMs) {
        return false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino
        && opened.st_size == 0) {
        struct stat named;
        // Still the same file under that name: only then is it ours to remove.
        if (::stat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            removed = ::unlink(native.constData()) == 0;
        }
    }
    ::close(fd);
    if (removed) {
        qCInfo(OFW_CONFIG_CORE) << "Removed the abandoned lock file" << name;
    }
    return removed;
}
}

namespace
{
/*
 * QLockFile creates its file with the umask's permissions (0644, or 0666 with a umask
 * of 0), next to a configuration file that may be private. The lock file is made no
 * more open to the group and to others than the file it guards (0600 for a file that
 * does not exist yet, 0644 below /etc/xdg/); the owner keeps read and write access.
 */
void restrictLockFile(const QString &lockName, const QString &path)
{
    mode_t allowed;
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) == 0) {
        allowed = (file.st_mode & 0066) | 0600;
    } else {
        allowed = path.startsWith(QLatin1String("/etc/xdg/")) ? 0644 : 0600;
    }
    const QByteArray native = QFile::encodeName(lockName);
    struct stat lock;
    if (::stat(native.constData(), &lock) == 0 && (lock.st_mode & 0777 & ~allowed) != 0) {
        ::chmod(native.constData(), lock.st_mode & 0777 & allowed);
    }
}
}

bool OrvoConfigIniBackend::acquireLock()
{
    m_mutex.lock();
    if (!m_lockFile) {
        const QString name = lockFileName(m_path);
        QDir().mkpath(QFileInfo(name).absolutePath());
        m_lockFile = std::make_unique<QLockFile>(name);
    }
    // Waits until the lock is obtained, as QLockFile::lock() does (with its stale-lock
    // handling), but also clears lock files abandoned before their owner could fill them in.
    while (!m_lockFile->tryLock(lockAttemptMs)) {
        if (m_lockFile->error() != QLockFile::LockFailedError) {
            m_lockFile.reset();
            m_mutex.unlock();
            return false;
        }
        removeAbandonedLockFile(m_lockFile->fileName());
    }
    restrictLockFile(m_lockFile->fileName(), fileSystemPath(m_path));
    m_mutexHeld = true;
    return true;
}

void OrvoConfigIniBackend::releaseLock()
{
    if (!m_mutexHeld) {
        // Nothing held: unlocking a mutex this thread does not own would be undefined.
        return;
    }
    if (m_lockFile) {
        m_lockFile->unlock();
        m_lockFile.reset();
    }
    m_mutexHeld = false;
    m_mutex.unlock();
}

bool OrvoConfigIniBackend::holdsLock() const
{
    return m_lockFile && m_lockFile->isLocked();
}

// Writing ------------------------------------------------------------------------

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

void OrvoConfigIniBackend::writeGroupedEntries(QByteArray &out, const QByteArray &locale, const OrvoEntryMap &map)
{
    const QString defaultGroup = orvoDefaultGroupName();
    const bool localeIsC = locale == "C";
    bool firstLine = true;
    TextWriter writer(out);

    // Keys of one group usually share the group's string: comparing the data first
    // settles most comparisons at once.
    auto sameGroup = [](const QString &a, const QString &b) {
        return OrvoEntryKeyLess::sameGroup(QStringView(a), QStringView(b));
    };
    auto header = [&](const QString &group, bool immutable) {
        if (!firstLine) {
            writer.append('\n');
        }
        writeHeader(writer.sync(), group, immutable);
        writer.resume();
    };

    auto writeRange = [&](OrvoEntryMap::const_iterator it, OrvoEntryMap::const_iterator end, bool skipDefaultGroup) {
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
                checkedIsDefault = key.group == defaultGroup;
            }
            const bool inDefaultGroup = checkedIsDefault;
            if (skipDefaultGroup && inDefaultGroup) {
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
                    firstLine = false;
                    lastWrittenGroup = &key.group;
                }
                continue;
            }
            if (!lastWrittenGroup || !sameGroup(*lastWrittenGroup, key.group)) {
                if (!inDefaultGroup) {
                    header(key.group, markerGroup && sameGroup(*markerGroup, key.group) && groupImmutable);
                }
                lastWrittenGroup = &key.group;
            }
            firstLine = false;
            if (key.rawKey) {
                writer.append(QByteArrayView(key.key));
            } else {
                writer.appendEscaped(key.key, KeyText);
                if (key.localized && !localeIsC) {
                    writer.append('[');
                    writer.append(QByteArrayView(locale));
                    writer.append(']');
                }
            }
            if (entry.deleted) {
                if (entry.immutable) {
                    writer.append("[$di]", 5);
                } else {
                    writer.append("[$d]", 4);
                }
            } else {
                if (entry.immutable || entry.expand) {
                    writer.append("[$", 2);
                    if (entry.immutable) {
                        writer.append('i');
                    }
                    if (entry.expand) {
                        writer.append('e');
                    }
                    writer.append(']');
                }
                writer.append('=');
                writer.appendEscaped(entry.value(), ValueText);
            }
            writer.append('\n');
        }
    };

    // "<default>" entries come first and have no header.
    const QStringView defaultView(defaultGroup);
    auto defaultBegin = map.lower_bound(OrvoEntryKeyView{defaultView, QByteArrayView(), true, false});
    auto defaultEnd = defaultBegin;
    while (defaultEnd != map.end() && defaultEnd->first.group == defaultGroup) {
        ++defaultEnd;
    }
    writeRange(defaultBegin, defaultEnd, false);
    writeRange(map.begin(), map.end(), true);
}

namespace
{
bool writeAllAt(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}

bool holdsExactly(int fd, const QByteArray &data)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size != off_t(data.size())) {
        return false;
    }
    QByteArray back(data.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < back.size()) {
        const ssize_t n = ::pread(fd, back.data() + done, size_t(back.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return back == data;
}
}

/*
 * Replaces the content of an existing file without replacing the file (its owner,
 * permissions and links stay). This is never atomic, but it never leaves a half-written
 * file behind when it fails: room for the new content is reserved before anything is
 * written, so a full disk (or a file size limit) fails with the file untouched; the
 * content is then written in one piece, cut to its length, flushed, read back and
 * compared; after any failure the previous content is put back, which never needs more
 * room than the file already had.
 */
bool OrvoConfigIniBackend::replaceContentInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    const int fd = file.handle();
#ifdef Q_OS_LINUX
    if (content.size() > previous.size() && ::fallocate(fd, 0, 0, off_t(content.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        // No room: nothing was written. Undo a reservation that was partly made.
        if (::ftruncate(fd, off_t(previous.size())) != 0) {
            qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the size of" << path;
        }
        return false;
    }
#endif
    if (writeAllAt(fd, content) && ::ftruncate(fd, off_t(content.size())) == 0 && ::fdatasync(fd) == 0 && holdsExactly(fd, content)) {
        return true;
    }
    const bool restored = writeAllAt(fd, previous) && ::ftruncate(fd, off_t(previous.size())) == 0 && ::fdatasync(fd) == 0 && holdsExactly(fd, previous);
    if (!restored) {
        qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the previous content of" << path;
    }
    return false;
}

std::vector<OrvoEntryMap::iterator> OrvoConfigIniBackend::pendingEntries(OrvoEntryMap &map, bool global)
{
    std::vector<OrvoEntryMap::iterator> pending;
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (isPending(*it) && it->second.global == global) {
            pending.push_back(it);
        }
    }
    return pending;
}

bool OrvoConfigIniBackend::writeFile(const QByteArray &locale, OrvoEntryMap &map, bool global)
{
    return writeFile(locale, map, pendingEntries(map, global), global);
}

bool OrvoConfigIniBackend::writeFile(const QByteArray &locale, OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending, bool global)
{
    // Entries count as saved only once the file holds them: after a failure they stay
    // dirty, so the next save tries again.
    if (!writeMerged(locale, map, pending, global)) {
        return false;
    }
    for (const OrvoEntryMap::iterator &it : pending) {
        it->second.dirty = false;
    }
    return true;
}

bool OrvoConfigIniBackend::writeMerged(const QByteArray &locale, const OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending, bool global)
{
    const QString diskPath = fileSystemPath(m_path);
    if (diskPath.isEmpty()) {
        return false;
    }

    // Read what is on disk now: entries other writers saved since we read survive.
    OrvoEntryMap writeMap;
    const ReadResult result = parseFile(locale, writeMap, AllowExpansion | (global ? ReadAsGlobal : ReadNone), true);
    if (result != ReadOk) {
        return false;
    }

    const QString *lastGroup = nullptr;
    for (const OrvoEntryMap::iterator &it : pending) {
        const OrvoEntryKey &key = it->first;
        OrvoEntry &entry = it->second;
        if (!lastGroup || !OrvoEntryKeyLess::sameGroup(QStringView(*lastGroup), QStringView(key.group))) {
            // The file records that the group exists. Whether it is locked is the file's
            // own business: a lock that came from another file of the cascade must not
            // be copied into this one.
            lastGroup = &key.group;
            const OrvoEntryKey marker(key.group, QByteArray());
            if (writeMap.findExact(marker.view()) == writeMap.end()) {
                writeMap.assign(marker, OrvoEntry());
            }
        }
        if (entry.reverted && entry.shadowsGlobal) {
            entry.deleted = true;
            writeMap.assign(key, entry);
        } else if (entry.reverted) {
            writeMap.erase(key);
        } else if (!entry.deleted) {
            writeMap.assign(key, entry);
        } else {
            const bool hasDefault = map.findExact(OrvoEntryKeyView{QStringView(key.group), QByteArrayView(key.key), key.localized, true}) != map.end();
            if (hasDefault || entry.shadowsGlobal) {
                writeMap.assign(key, entry);
            } else {
                writeMap.erase(key);
            }
        }
    }

    QByteArray content;
    writeGroupedEntries(content, locale, writeMap);

    const QFileInfo info(diskPath);
    if (info.exists() && info.ownerId() != ::getuid()) {
        // Someone else's file (typically root editing a user's file): rewrite it in
        // place so that its owner and permissions stay as they are.
        return replaceContentInPlace(diskPath, content);
    }

    QFileDevice::Permissions permissions;
    if (info.exists()) {
        // The file's own mode bits. The "User" bits describe what the current user may
        // do (root may write anything) and would add the owner's write bit to a
        // read-only file.
        permissions = info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    } else if (m_path.startsWith(QLatin1String("/etc/xdg/"))) {
        permissions = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    } else {
        permissions = QFileDevice::ReadUser | QFileDevice::WriteUser;
    }

    QSaveFile file(diskPath);
    if (!file.open(QIODevice::WriteOnly)) {
        // No new file can go into the directory. An existing file we may write is then
        // written directly; QSaveFile's own direct-write fallback would truncate it first
        // and leave it half written when the write fails.
        if (info.exists() && info.isWritable() && ::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0) {
            if (!replaceContentInPlace(diskPath, content)) {
                qCWarning(OFW_CONFIG_CORE) << "Couldn't write" << m_path << ". Disk full?";
                return false;
            }
            return true;
        }
        qCWarning(OFW_CONFIG_CORE) << "Couldn't create a new file:" << m_path << ". Error:" << file.errorString();
        return false;
    }
    file.setTextModeEnabled(true);

    if (content.isEmpty() && permissions == (QFileDevice::ReadUser | QFileDevice::WriteUser)) {
        // No entries: never leave an empty file behind.
        file.cancelWriting();
        if (QFile::exists(diskPath)) {
            QFile::remove(diskPath);
        }
        return true;
    }

    // The new content must not be readable by others even for a moment.
    file.setPermissions(permissions);
    if (file.write(content) != content.size() || !file.commit()) {
        qCWarning(OFW_CONFIG_CORE) << "Couldn't write" << m_path << ". Disk full?";
        return false;
    }
    QFile::setPermissions(diskPath, permissions);
    return true;
}
