#ifndef ORVOENTRYMAP_P_H
#define ORVOENTRYMAP_P_H

#include <QAnyStringView>
#include <QList>
#include <QStringList>
#include <QByteArray>
#include <QByteArrayView>
#include <QtAlgorithms>
#include <QtEndian>
#include <QString>
#include <QStringView>

#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include <cstring>

#include "orvoconfigcore_autotest_p.h"

/*
 * The in-memory store of one config object.
 *
 * Keys are ordered by group (UTF-16 code units), then key (unsigned UTF-8 bytes,
 * null key first: the group marker), then localized before unlocalized, then the
 * normal entry before the default-layer one. Writing walks the map in this order.
 */

// Decodes UTF-8 text of the store. Unlike QString::fromUtf8 it keeps a leading U+FEFF:
// a value or name may begin with that character like with any other.
OFW_AUTOTEST_EXPORT QString orvoStringFromUtf8(QByteArrayView utf8);

struct OrvoEntry {
    OrvoEntry()
        : dirty(false)
        , global(false)
        , immutable(false)
        , deleted(false)
        , expand(false)
        , reverted(false)
        , countryLocale(false)
        , notify(false)
        , shadowsGlobal(false)
        , m_textValid(false)
    {
    }

    // The stored bytes (UTF-8 text, still escaped for "$" expansion when expand is set).
    const QByteArray &value() const
    {
        return m_value;
    }
    void setValue(const QByteArray &value)
    {
        m_value = value;
        m_textValid = false;
        m_text = QString();
    }
    void setValue(QByteArray &&value)
    {
        m_value = std::move(value);
        m_textValid = false;
        m_text = QString();
    }
    // The value decoded as text. The first read decodes it, later reads share that
    // string until the value changes.
    const QString &text() const
    {
        if (!m_textValid) {
            m_text = orvoStringFromUtf8(m_value);
            m_textValid = true;
        }
        return m_text;
    }

    bool dirty : 1;
    bool global : 1;
    bool immutable : 1;
    bool deleted : 1;
    bool expand : 1;
    bool reverted : 1;
    bool countryLocale : 1;
    bool notify : 1;
    bool shadowsGlobal : 1;

private:
    mutable bool m_textValid : 1;
    QByteArray m_value;
    mutable QString m_text;
};

// A lookup key that owns nothing; the key bytes are UTF-8.
struct OrvoEntryKeyView {
    QStringView group;
    QByteArrayView key;
    bool localized = false;
    bool isDefault = false;
};

struct OrvoEntryKey {
    OrvoEntryKey() = default;
    OrvoEntryKey(const QString &g, const QByteArray &k, bool isLocalized = false, bool isDefaultLayer = false)
        : group(g)
        , key(k)
        , localized(isLocalized)
        , isDefault(isDefaultLayer)
    {
    }

    OrvoEntryKeyView view() const
    {
        return OrvoEntryKeyView{QStringView(group), QByteArrayView(key), localized, isDefault};
    }

    QString group;
    QByteArray key;
    bool localized = false;
    bool isDefault = false;
    // Written back exactly as read (values for other locales); not part of the order.
    bool rawKey = false;
};

struct OrvoEntryKeyLess {
    using is_transparent = void;

    // Ordinal, case-sensitive order of UTF-16 code units. Keys of one group usually
    // share the group's string data, which settles most comparisons at once.
    static int compareGroups(QStringView a, QStringView b) noexcept
    {
        const qsizetype na = a.size();
        const qsizetype nb = b.size();
        const char16_t *ga = a.utf16();
        const char16_t *gb = b.utf16();
        if (ga == gb && na == nb) {
            return 0;
        }
        const qsizetype n = na < nb ? na : nb;
        qsizetype i = 0;
        // Four code units at a time up to the first difference.
        for (; i + 4 <= n; i += 4) {
            quint64 x;
            quint64 y;
            std::memcpy(&x, ga + i, sizeof x);
            std::memcpy(&y, gb + i, sizeof y);
            if (x != y) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                // The lowest differing bits belong to the first differing code unit.
                const qsizetype unit = i + qsizetype(qCountTrailingZeroBits(x ^ y) / 16);
                return ga[unit] < gb[unit] ? -1 : 1;
#else
                break;
#endif
            }
        }
        for (; i < n; ++i) {
            if (ga[i] != gb[i]) {
                return ga[i] < gb[i] ? -1 : 1;
            }
        }
        if (na != nb) {
            return na < nb ? -1 : 1;
        }
        return 0;
    }

    // Unsigned byte order; a null and an empty key are equal and sort first.
    static int compareKeys(QByteArrayView a, QByteArrayView b) noexcept
    {
        const qsizetype la = a.size();
        const qsizetype lb = b.size();
        const qsizetype common = la < lb ? la : lb;
        const auto *pa = reinterpret_cast<const unsigned char *>(a.data());
        const auto *pb = reinterpret_cast<const unsigned char *>(b.data());
        if (pa == pb && la == lb) {
            return 0;
        }
        qsizetype i = 0;
        // Eight bytes at a time, read in big-endian order so that the numbers compare as the bytes do.
        for (; i + 8 <= common; i += 8) {
            quint64 x;
            quint64 y;
            std::memcpy(&x, pa + i, sizeof x);
            std::memcpy(&y, pb + i, sizeof y);
            if (x != y) {
                x = qFromBigEndian(x);
                y = qFromBigEndian(y);
                return x < y ? -1 : 1;
            }
        }
        for (; i < common; ++i) {
            if (pa[i] != pb[i]) {
                return pa[i] < pb[i] ? -1 : 1;
            }
        }
        if (la != lb) {
            return la < lb ? -1 : 1;
        }
        return 0;
    }

    // Equality alone, cheaper than the order.
    static bool sameGroup(QStringView a, QStringView b) noexcept
    {
        return a.size() == b.size()
            && (a.utf16() == b.utf16() || a.size() == 0 || std::memcmp(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)) == 0);
    }
    static bool sameKey(QByteArrayView a, QByteArrayView b) noexcept
    {
        return a.size() == b.size() && (a.data() == b.data() || a.size() == 0 || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
    }

    static int compare(const OrvoEntryKeyView &a, const OrvoEntryKeyView &b) noexcept
    {
        if (const int c = compareGroups(a.group, b.group)) {
            return c;
        }
        if (const int c = compareKeys(a.key, b.key)) {
            return c;
        }
        // Localized before unlocalized.
        if (a.localized != b.localized) {
            return a.localized ? -1 : 1;
        }
        // Normal before default layer.
        if (a.isDefault != b.isDefault) {
            return a.isDefault ? 1 : -1;
        }
        return 0;
    }

    bool operator()(const OrvoEntryKey &a, const OrvoEntryKey &b) const noexcept
    {
        return compare(a.view(), b.view()) < 0;
    }
    bool operator()(const OrvoEntryKey &a, const OrvoEntryKeyView &b) const noexcept
    {
        return compare(a.view(), b) < 0;
    }
    bool operator()(const OrvoEntryKeyView &a, const OrvoEntryKey &b) const noexcept
    {
        return compare(a, b.view()) < 0;
    }
};

struct OrvoEntryIndex;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OFW_HAS_ASAN_FEATURE 1
#endif
#endif
#ifndef OFW_HAS_ASAN_FEATURE
#define OFW_HAS_ASAN_FEATURE 0
#endif
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
#include <sanitizer/asan_interface.h>
#endif

// The memory of one map's nodes: blocks of growing size, cut into slots of one size,
// with freed slots kept for reuse until the map goes. One allocation serves many
// nodes, and the nodes of a map lie close together.
class OFW_AUTOTEST_EXPORT OrvoEntryNodePool
{
public:
    explicit OrvoEntryNodePool(size_t slotSize);
    ~OrvoEntryNodePool();
    OrvoEntryNodePool(const OrvoEntryNodePool &) = delete;
    OrvoEntryNodePool &operator=(const OrvoEntryNodePool &) = delete;

    size_t slotSize() const
    {
        return m_slotSize;
    }
    void *allocate()
    {
        if (m_free) {
            FreeSlot *slot = m_free;
            unpoison(slot);
            m_free = slot->next;
            return slot;
        }
        if (m_next == m_end) {
            addBlock();
        }
        void *slot = m_next;
        m_next += m_slotSize;
        unpoison(slot);
        return slot;
    }
    void deallocate(void *slot) noexcept
    {
        auto *freed = static_cast<FreeSlot *>(slot);
        freed->next = m_free;
        m_free = freed;
        poison(slot);
    }

private:
    struct FreeSlot {
        FreeSlot *next;
    };
    void addBlock();

    // Under AddressSanitizer a slot that is not in use may not be touched, as if it had
    // been freed; the pool itself reads a free slot's link only while it is unpoisoned.
    void poison(void *slot) const noexcept
    {
        poison(slot, m_slotSize);
    }
    void unpoison(void *slot) const noexcept
    {
        unpoison(slot, m_slotSize);
    }
    static void poison(void *start, size_t bytes) noexcept
    {
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
        __asan_poison_memory_region(start, bytes);
#else
        Q_UNUSED(start)
        Q_UNUSED(bytes)
#endif
    }
    static void unpoison(void *start, size_t bytes) noexcept
    {
#if defined(__SANITIZE_ADDRESS__) || OFW_HAS_ASAN_FEATURE
        __asan_unpoison_memory_region(start, bytes);
#else
        Q_UNUSED(start)
        Q_UNUSED(bytes)
#endif
    }

    size_t m_slotSize;
    size_t m_blockSlots = 16;
    FreeSlot *m_free = nullptr;
    char *m_next = nullptr;
    char *m_end = nullptr;
    std::vector<std::pair<void *, size_t>> m_blocks; // start and size in bytes
};

// Gives the nodes of a map slots of its own pool. The pool is made by the first
// allocation; copies of an allocator share it (as rebinding needs), a copied map gets
// a fresh one, and moving and swapping maps takes the pools along.
template<typename T>
class OrvoEntryNodeAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    OrvoEntryNodeAllocator() noexcept = default;
    template<typename U>
    OrvoEntryNodeAllocator(const OrvoEntryNodeAllocator<U> &other) noexcept
        : m_pool(other.m_pool)
    {
    }

    OrvoEntryNodeAllocator select_on_container_copy_construction() const
    {
        return OrvoEntryNodeAllocator();
    }

    T *allocate(size_t n)
    {
        if (n != 1) {
            return static_cast<T *>(::operator new(n * sizeof(T)));
        }
        if (!m_pool) {
            m_pool = std::make_shared<OrvoEntryNodePool>(slotSize());
        }
        return static_cast<T *>(m_pool->allocate());
    }
    void deallocate(T *p, size_t n) noexcept
    {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        m_pool->deallocate(p);
    }

    template<typename U>
    bool operator==(const OrvoEntryNodeAllocator<U> &other) const noexcept
    {
        return m_pool == other.m_pool;
    }
    template<typename U>
    bool operator!=(const OrvoEntryNodeAllocator<U> &other) const noexcept
    {
        return m_pool != other.m_pool;
    }

private:
    template<typename U>
    friend class OrvoEntryNodeAllocator;

    static constexpr size_t slotSize()
    {
        constexpr size_t align = alignof(T) > alignof(void *) ? alignof(T) : alignof(void *);
        constexpr size_t size = sizeof(T) > sizeof(void *) ? sizeof(T) : sizeof(void *);
        return (size + align - 1) / align * align;
    }

    std::shared_ptr<OrvoEntryNodePool> m_pool;
};

// The entries in the store's order, with a hash index beside the tree for the lookups
// of single keys once a map is large and read often enough to make it pay. Every change
// of the tree goes through the members below, which keep the index in step.
class OFW_AUTOTEST_EXPORT OrvoEntryMap
    : private std::map<OrvoEntryKey, OrvoEntry, OrvoEntryKeyLess, OrvoEntryNodeAllocator<std::pair<const OrvoEntryKey, OrvoEntry>>>
{
public:
    enum SetOption : unsigned {
        SetDirty = 0x1,
        SetGlobal = 0x2,
        SetImmutable = 0x4,
        SetDeleted = 0x8,
        SetExpand = 0x10,
        SetRawKey = 0x20,
        SetCountryLocale = 0x40,
        SetNotify = 0x80,
        SetDefault = 0x10000,
        SetLocalized = 0x20000,
    };
    using SetOptions = unsigned;

    enum LookupFlag : unsigned {
        LookupNone = 0x0,
        LookupDefault = 0x1,
        LookupLocalized = 0x2,
    };
    using LookupFlags = unsigned;

    using Base = std::map<OrvoEntryKey, OrvoEntry, OrvoEntryKeyLess, OrvoEntryNodeAllocator<std::pair<const OrvoEntryKey, OrvoEntry>>>;
    using Base::const_iterator;
    using Base::const_reverse_iterator;
    using Base::iterator;
    using Base::key_type;
    using Base::mapped_type;
    using Base::reverse_iterator;
    using Base::size_type;
    using Base::value_type;

    using Base::begin;
    using Base::cbegin;
    using Base::cend;
    using Base::count;
    using Base::empty;
    using Base::end;
    using Base::equal_range;
    using Base::find;
    using Base::key_comp;
    using Base::lower_bound;
    using Base::rbegin;
    using Base::rend;
    using Base::size;
    using Base::upper_bound;

    OrvoEntryMap() = default;
    ~OrvoEntryMap();
    // A copy has nodes of its own and starts without index.
    OrvoEntryMap(const OrvoEntryMap &other);
    OrvoEntryMap(OrvoEntryMap &&other) noexcept;
    OrvoEntryMap &operator=(const OrvoEntryMap &other);
    OrvoEntryMap &operator=(OrvoEntryMap &&other) noexcept;

    // The changes of the tree.
    template<typename... Args>
    iterator emplace_hint(const_iterator position, Args &&...args)
    {
        const size_type before = size();
        const iterator it = Base::emplace_hint(position, std::forward<Args>(args)...);
        if (size() != before) {
            indexInserted(it);
        }
        return it;
    }
    template<typename... Args>
    std::pair<iterator, bool> emplace(Args &&...args)
    {
        auto result = Base::emplace(std::forward<Args>(args)...);
        if (result.second) {
            indexInserted(result.first);
        }
        return result;
    }
    template<typename M>
    iterator insert_or_assign(const_iterator position, const OrvoEntryKey &key, M &&entry)
    {
        const size_type before = size();
        const iterator it = Base::insert_or_assign(position, key, std::forward<M>(entry));
        if (size() != before) {
            indexInserted(it);
        }
        return it;
    }
    template<typename M>
    std::pair<iterator, bool> insert_or_assign(const OrvoEntryKey &key, M &&entry)
    {
        auto result = Base::insert_or_assign(key, std::forward<M>(entry));
        if (result.second) {
            indexInserted(result.first);
        }
        return result;
    }
    iterator erase(const_iterator position);
    iterator erase(iterator position)
    {
        return erase(const_iterator(position));
    }
    size_type erase(const OrvoEntryKey &key);
    void clear() noexcept;
    void swap(OrvoEntryMap &other) noexcept;

    iterator lookup(QStringView group, QAnyStringView key, LookupFlags flags);
    const_iterator lookup(QStringView group, QAnyStringView key, LookupFlags flags) const;

    bool hasOption(QStringView group, QAnyStringView key, LookupFlags flags, SetOption option) const;

    // Where the previous put of a sequence left off. A reader that puts keys in file
    // order passes the same hint to every put, so keys that arrive in map order are
    // placed without searching the tree. Only put may change the map while a hint is
    // in use.
    struct PutHint {
        iterator last;
        iterator marker;
        bool valid = false;
    };

    bool put(const QString &group, const QByteArray &key, const QByteArray &value, SetOptions options, PutHint *hint = nullptr);

    // One entry for putIntoNewGroup(): what put() takes besides the group.
    struct PendingPut {
        QByteArray key;
        QByteArray value;
        SetOptions options;
    };
    // Whether the map holds no entry (not even a marker) of group.
    bool lacksGroup(QStringView group) const
    {
        const auto it = groupBegin(group);
        return it == end() || OrvoEntryKeyLess::compareGroups(QStringView(it->first.group), group) != 0;
    }
    // For a group the map lacks: gives the map what put() of each entry in turn would.
    // The entries come sorted by key, entries of one key in the order they are to be
    // put. A key that comes once is simply inserted, as put() does with a new key; the
    // entries of a key that comes more than once (plain and localized, repeats) go
    // through put(). This relies on put() of a key depending on nothing but the entries
    // of that key and the group marker. Keys and values are moved out.
    void putIntoNewGroup(const QString &group, PendingPut *const *entries, size_t count);

    bool restore(QStringView group, QAnyStringView key, SetOptions options, LookupFlags flags);

    QString stringOf(QStringView group, QAnyStringView key, const QString &defaultValue, LookupFlags flags, bool *expand = nullptr) const;

    // Exact find by a key view (no localized fallback).
    iterator findExact(const OrvoEntryKeyView &key);
    const_iterator findExact(const OrvoEntryKeyView &key) const
    {
        return const_cast<OrvoEntryMap *>(this)->findExact(key);
    }
    // Inserts the entry or overwrites the stored one (value, bits and rawKey).
    iterator assign(const OrvoEntryKey &key, const OrvoEntry &entry);

    // Group-level queries. A live entry has a non-null key and is not a deletion marker.

    // Distinct top-level group names of live entries, "<default>" and "$Version" left out.
    QStringList groupList() const;
    // Distinct names of the direct subgroups of group that hold live entries (at any depth).
    QStringList childGroupNames(const QString &group) const;
    // Whether group or one of its subgroups holds a live entry.
    bool groupHasLiveEntries(const QString &group) const;
    // group and its subgroups at any depth that have a marker.
    QStringList groupAndSubgroupNames(const QString &group) const;
    // Distinct raw keys of the live entries of exactly group (default layer included), in byte order.
    QList<QByteArray> liveKeysOf(const QString &group) const;
    // Keys of exactly group that are neither default-layer nor deleted, distinct and sorted.
    QStringList keyNames(const QString &group) const;

    // First entry of group (its marker when it has one).
    const_iterator groupBegin(QStringView group) const
    {
        return lower_bound(OrvoEntryKeyView{group, QByteArrayView(), true, false});
    }

private:
    void indexInserted(iterator it)
    {
        if (m_index) {
            addToIndex(it);
        }
    }
    void addToIndex(iterator it);
    void dropIndex() noexcept;
    // The index when there is one or it is time to build it; null while the tree serves.
    OrvoEntryIndex *indexForLookup() const;

    // Built by a lookup, so const. Like the entries, it belongs to the thread that uses
    // the map.
    mutable OrvoEntryIndex *m_index = nullptr;
    // Lookups the tree answered since the map last had an index.
    mutable size_type m_treeLookups = 0;
};

// The name of the group that holds entries standing before any group header.
inline QString orvoDefaultGroupName()
{
    return QStringLiteral("<default>");
}

// Separator between the levels of a nested group name.
constexpr QChar orvoGroupSeparator = QChar(0x1D);

#endif
