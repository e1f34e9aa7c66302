// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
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
#include <utility>

#include <cstring>

#include "orvoconfigcore_autotest_p.h"
#include "orvoentrynodepool_p.h"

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
    // The value decoded as text, null exactly when the value is null. The first read
    // decodes it, later reads share that string until the value changes.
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
    // The text before the bytes: a read of a decoded value finds the bits and the text
    // side by side.
    mutable QString m_text;
    QByteArray m_value;
};

// A lookup key that owns nothing; the key bytes are UTF-8.
struct OrvoEntryKeyView {
    QStringView group;
    QByteArrayView key;
    bool localized = false;
    bool isDefault = false;

    // The key of group's marker.
    static OrvoEntryKeyView marker(QStringView group)
    {
        return OrvoEntryKeyView{group, QByteArrayView(), false, false};
    }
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

    // Names at least this long are compared by compareLongGroups().
    static constexpr qsizetype LongNameRun = 64;
    // compareGroups() of long names (deeply nested groups), out of line so that the
    // comparison of ordinary names stays small enough to be inlined.
    Q_DECL_COLD_FUNCTION OFW_AUTOTEST_EXPORT static int compareLongGroups(QStringView a, QStringView b) noexcept;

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
        // Four code units at a time up to the first difference; names that share more
        // than a short leading part go to compareLongGroups().
        for (; i + 4 <= n; i += 4) {
            if (Q_UNLIKELY(i == LongNameRun)) {
                return compareLongGroups(a, b);
            }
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
        // Then four (most keys are shorter than eight bytes), then one at a time.
        if (i + 4 <= common) {
            quint32 x;
            quint32 y;
            std::memcpy(&x, pa + i, sizeof x);
            std::memcpy(&y, pb + i, sizeof y);
            if (x != y) {
                return qFromBigEndian(x) < qFromBigEndian(y) ? -1 : 1;
            }
            i += 4;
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

    // Whether n bytes at a and b agree. Up to 32 bytes (most keys, names of one or two
    // levels) by overlapping words instead of a call of memcmp.
    static bool sameBytes(const void *a, const void *b, size_t n) noexcept
    {
        const auto *pa = static_cast<const char *>(a);
        const auto *pb = static_cast<const char *>(b);
        if (n > 32) {
            return std::memcmp(pa, pb, n) == 0;
        }
        const auto word = [](const char *p) {
            quint64 v;
            std::memcpy(&v, p, sizeof v);
            return v;
        };
        if (n >= 8) {
            if (word(pa) != word(pb) || word(pa + n - 8) != word(pb + n - 8)) {
                return false;
            }
            return n <= 16 || (word(pa + 8) == word(pb + 8) && (n <= 24 || word(pa + 16) == word(pb + 16)));
        }
        if (n >= 4) {
            const auto half = [](const char *p) {
                quint32 v;
                std::memcpy(&v, p, sizeof v);
                return v;
            };
            return half(pa) == half(pb) && half(pa + n - 4) == half(pb + n - 4);
        }
        for (size_t i = 0; i < n; ++i) {
            if (pa[i] != pb[i]) {
                return false;
            }
        }
        return true;
    }

    // Equality alone, cheaper than the order.
    static bool sameGroup(QStringView a, QStringView b) noexcept
    {
        return a.size() == b.size() && (a.utf16() == b.utf16() || sameBytes(a.utf16(), b.utf16(), size_t(a.size()) * sizeof(char16_t)));
    }
    static bool sameKey(QByteArrayView a, QByteArrayView b) noexcept
    {
        return a.size() == b.size() && (a.data() == b.data() || sameBytes(a.data(), b.data(), size_t(a.size())));
    }

    static int compare(const OrvoEntryKeyView &a, const OrvoEntryKeyView &b) noexcept
    {
        return compareWith(a, b);
    }

    // The comparison of the insertions, where both keys are stored ones: mostly of one
    // group, whose name they share.
    bool operator()(const OrvoEntryKey &a, const OrvoEntryKey &b) const noexcept
    {
        if (a.group.constData() != b.group.constData() || a.group.size() != b.group.size()) {
            if (const int c = compareGroups(QStringView(a.group), QStringView(b.group))) {
                return c < 0;
            }
        }
        if (const int c = compareKeys(QByteArrayView(a.key), QByteArrayView(b.key))) {
            return c < 0;
        }
        // Localized before unlocalized, then normal before default layer.
        if (a.localized != b.localized) {
            return a.localized;
        }
        return !a.isDefault && b.isDefault;
    }
    bool operator()(const OrvoEntryKey &a, const OrvoEntryKeyView &b) const noexcept
    {
        return compareWith(a, b) < 0;
    }
    bool operator()(const OrvoEntryKeyView &a, const OrvoEntryKey &b) const noexcept
    {
        return compareWith(b, a) > 0;
    }

private:
    // compare() of a view or a stored key (without building a view of it) with a view.
    template<typename Key>
    static int compareWith(const Key &a, const OrvoEntryKeyView &b) noexcept
    {
        if (const int c = compareGroups(QStringView(a.group), b.group)) {
            return c;
        }
        if (const int c = compareKeys(QByteArrayView(a.key), b.key)) {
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
};

struct OrvoEntryIndex;

#ifdef OFW_ENTRY_INDEX_TEST_HASH
// Test builds: when set, the hash of every key in the lookup indexes made from then on
// (never 0), so that tests can make keys collide.
OFW_AUTOTEST_EXPORT extern quint32 (*orvoEntryIndexTestKeyHash)(QByteArrayView key);
#endif

// The name of the group that holds entries standing before any group header.
inline QString orvoDefaultGroupName()
{
    return QStringLiteral("<default>");
}

// Separator between the levels of a nested group name.
constexpr QChar orvoGroupSeparator = QChar(0x1D);

// The entries in the store's order, with a hash index beside the tree for the lookups
// of single keys once a map is large and read often enough to make it pay. Every change
// of the tree goes through the members below, which keep the index in step.
//
// A map may stand on a base: an unchangeable map shared with other maps (the parsed
// global files, which every config of a thread reads). The map then holds only what it
// adds to or changes in the base. Each (group, key) is the map's own as soon as the map
// holds one of its entries (localized or plain, either layer; a null key: the group's
// marker): the map then holds all of them, and the base's are hidden. Otherwise the
// base's entries are the map's. The reads of single keys and put() work on the two
// layers (put() first copies the entries of its key and the group's marker up from
// the base), and so do groupHasLiveEntries() and lacksGroup(); every other use of the
// entries in order, by begin(), find(), lower_bound() and the other group-level queries,
// first copies the whole base in (flatten()), so that it sees the very map that reading
// the files into one map would have given.
//
// An entry found in the base may be compared with end(), never walked from. The base is
// never changed, not even by its caches (index, decoded text): a config that shares it
// may be handed to another thread than the others.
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

    // end() is not found for the lookups of both layers, and stays valid when the base
    // is copied in.
    using Base::cend;
    using Base::end;
    using Base::key_comp;
    using Base::rend;

    // The walks in order and the finds that may be walked from: the base is copied in first.
    iterator begin()
    {
        flatten();
        return Base::begin();
    }
    const_iterator begin() const
    {
        flatten();
        return Base::begin();
    }
    const_iterator cbegin() const
    {
        return begin();
    }
    reverse_iterator rbegin()
    {
        flatten();
        return Base::rbegin();
    }
    const_reverse_iterator rbegin() const
    {
        flatten();
        return Base::rbegin();
    }
    template<typename K>
    iterator find(const K &key)
    {
        flatten();
        return Base::find(key);
    }
    template<typename K>
    const_iterator find(const K &key) const
    {
        flatten();
        return Base::find(key);
    }
    template<typename K>
    iterator lower_bound(const K &key)
    {
        flatten();
        return Base::lower_bound(key);
    }
    template<typename K>
    const_iterator lower_bound(const K &key) const
    {
        flatten();
        return Base::lower_bound(key);
    }
    template<typename K>
    iterator upper_bound(const K &key)
    {
        flatten();
        return Base::upper_bound(key);
    }
    template<typename K>
    const_iterator upper_bound(const K &key) const
    {
        flatten();
        return Base::upper_bound(key);
    }
    template<typename K>
    std::pair<const_iterator, const_iterator> equal_range(const K &key) const
    {
        flatten();
        return Base::equal_range(key);
    }
    template<typename K>
    size_type count(const K &key) const
    {
        flatten();
        return Base::count(key);
    }
    size_type size() const
    {
        flatten();
        return Base::size();
    }
    bool empty() const
    {
        return Base::empty() && (!m_base || m_base->Base::empty());
    }

    // The base below this map; only an empty map takes one. A base that has a base of
    // its own is copied in first.
    void setBase(std::shared_ptr<const OrvoEntryMap> base);
    bool hasBase() const
    {
        return m_base != nullptr;
    }
    // Copies the entries of the base that the map does not hide into the map and lets
    // the base go. Everything that walks the map calls it; it does the copy once.
    void flatten() const
    {
        if (Q_UNLIKELY(m_base)) {
            const_cast<OrvoEntryMap *>(this)->copyInBase();
        }
    }
    // How often flatten() copied a base in, in this thread.
    static int flattenings();
    // The entries the map holds itself, in order, without copying the base in. Every
    // entry that changed since the files were read (dirty, to be notified, reverted) is
    // among them: the base holds none.
    iterator ownBegin()
    {
        return Base::begin();
    }
    const_iterator ownBegin() const
    {
        return Base::begin();
    }
    size_type ownSize() const
    {
        return Base::size();
    }

    OrvoEntryMap() = default;
    ~OrvoEntryMap();
    // A copy has nodes of its own and starts without index.
    OrvoEntryMap(const OrvoEntryMap &other);
    OrvoEntryMap(OrvoEntryMap &&other) noexcept;
    OrvoEntryMap &operator=(const OrvoEntryMap &other);
    OrvoEntryMap &operator=(OrvoEntryMap &&other) noexcept;

    // The changes of the tree. These insert as they are told, without looking at a
    // base: with one, they are for the steps of put(), after its copy from the base.
    template<typename... Args>
    iterator emplace_hint(const_iterator position, Args &&...args)
    {
        const size_type before = Base::size();
        const iterator it = Base::emplace_hint(position, std::forward<Args>(args)...);
        if (Base::size() != before) {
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
        const size_type before = Base::size();
        const iterator it = Base::insert_or_assign(position, key, std::forward<M>(entry));
        if (Base::size() != before) {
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
    // Whether the map (with its base) holds no entry (not even a marker) of group.
    bool lacksGroup(QStringView group) const
    {
        return treeLacksGroup(*this, group) && (!m_base || treeLacksGroup(*m_base, group));
    }
    // Whether the map itself holds no entry of group; its base may.
    bool lacksOwnGroup(QStringView group) const
    {
        return treeLacksGroup(*this, group);
    }
    // For a group the map itself lacks: gives the map what put() of each entry in turn
    // would. The entries come sorted by key, entries of one key in the order they are to
    // be put. A key that comes once and that the base does not hold is simply inserted,
    // as put() does with a new key; the entries of a key that comes more than once
    // (plain and localized, repeats) or that the base holds go through put(). This
    // relies on put() of a key depending on nothing but the entries of that key and the
    // group marker. Keys and values are moved out.
    void putIntoNewGroup(const QString &group, PendingPut *const *entries, size_t count);
    // Gives the map what put() of each entry in turn would, entries sorted as for
    // putIntoNewGroup(), into any group. What the puts read from the base (the group's
    // marker and the entries of their keys) is copied up in one walk over the base's
    // group first, instead of a search of the base per put; then a key that comes once
    // and is new to the map is inserted as by putIntoNewGroup(), the others go through
    // put() with the hint. Keys and values of new keys are moved out.
    void putSorted(const QString &group, PendingPut *const *entries, size_t count, PutHint *hint);

    bool restore(QStringView group, QAnyStringView key, SetOptions options, LookupFlags flags);

    QString stringOf(QStringView group, QAnyStringView key, const QString &defaultValue, LookupFlags flags, bool *expand = nullptr) const;

    // Exact find by a key view (no localized fallback). The changeable entry is the
    // map's own (copied up from the base when it was there); the constant one may be
    // the base's.
    iterator findExact(const OrvoEntryKeyView &key);
    const_iterator findExact(const OrvoEntryKeyView &key) const;
    // Inserts the entry or overwrites the stored one (value, bits and rawKey).
    iterator assign(const OrvoEntryKey &key, const OrvoEntry &entry);

    // Group-level queries. A live entry has a non-null key and is not a deletion marker.

    // Distinct top-level group names of live entries, "<default>" and "$Version" left out.
    QStringList groupList() const;
    // Distinct names of the direct subgroups of group that hold live entries (at any depth).
    QStringList childGroupNames(const QString &group) const;
    // Whether group or one of its subgroups holds a live entry. Answered from both
    // layers, without copying the base in.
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

    // Whether name is a group nested (at any depth) inside group.
    static bool isNestedGroup(const QString &name, const QString &group)
    {
        return name.size() > group.size() && name.at(group.size()) == orvoGroupSeparator
            && OrvoEntryKeyLess::sameGroup(QStringView(name).first(group.size()), group);
    }

    // Calls f with every entry of group and of the groups nested in it, in map order,
    // until f returns false; returns false when f stopped the walk.
    template<typename F>
    bool visitGroupAndSubgroups(const QString &group, F &&f) const
    {
        flatten();
        return visitTree(*this, group, std::forward<F>(f));
    }

private:
    static bool treeLacksGroup(const Base &tree, QStringView group)
    {
        const auto it = tree.lower_bound(OrvoEntryKeyView{group, QByteArrayView(), true, false});
        return it == tree.end() || OrvoEntryKeyLess::compareGroups(QStringView(it->first.group), group) != 0;
    }
    // visitGroupAndSubgroups() on one layer.
    template<typename F>
    static bool visitTree(const Base &tree, const QString &group, F &&f)
    {
        const auto first = [&tree](QStringView name) {
            return tree.lower_bound(OrvoEntryKeyView{name, QByteArrayView(), true, false});
        };
        auto it = first(group);
        for (; it != tree.end() && it->first.group == group; ++it) {
            if (!f(*it)) {
                return false;
            }
        }
        // The subgroups usually follow right away; only groups whose names go on with a
        // character below the separator can stand in between.
        if (it != tree.end() && !isNestedGroup(it->first.group, group)) {
            it = first(QString(group + orvoGroupSeparator));
        }
        for (; it != tree.end() && isNestedGroup(it->first.group, group); ++it) {
            if (!f(*it)) {
                return false;
            }
        }
        return true;
    }

    // The layers.
    void copyInBase();
    // Makes (group, key) the map's own, copying its entries from the base when the
    // base has them and the map has none yet; returns whether it copied.
    bool copyUp(QStringView group, QByteArrayView key);
    // Whether the map itself holds an entry of (group, key).
    bool ownsKey(QStringView group, QByteArrayView key) const;
    // A lookup in this map's tree alone; the const one leaves the index alone, so that
    // a base is never changed.
    iterator lookupOwn(QStringView group, QByteArrayView key, LookupFlags flags);
    iterator findExactOwn(const OrvoEntryKeyView &key);
    const_iterator lookupTree(QStringView group, QByteArrayView key, LookupFlags flags) const;
    // The entry a lookup finds in either layer, and whether it is the base's.
    struct Found {
        const_iterator it;
        bool inBase;
    };
    Found lookupLayers(QStringView group, QByteArrayView key, LookupFlags flags) const;
    iterator eraseOwn(const_iterator position);

    // Whether put() still has to copy up from the base what it reads, or a caller did.
    enum class BaseCopy {
        Needed,
        Done,
    };
    bool putEntry(const QString &group, const QByteArray &key, const QByteArray &value, SetOptions options, PutHint *hint, BaseCopy baseCopy);
    // What putSorted() copies up before its puts.
    void copyUpForSortedPuts(const QString &group, PendingPut *const *entries, size_t count);
    // What put() stores for a key new to the map, put once; goes right before before.
    // fresh is a default entry, the stored one put() starts from. Returns the key's
    // first entry.
    iterator insertNewKey(const QString &group, PendingPut &p, iterator before, const OrvoEntry &fresh);
    // put() of each entry in file order, for putIntoNewGroup() when the base's marker
    // of the group rules out its shortcut.
    void putEach(const QString &group, PendingPut *const *entries, size_t count);

    // The steps of put().
    struct PutPlace {
        // The stored entry of the key; end() for a new key.
        iterator stored;
        // Where a new entry goes.
        iterator position;
        // The group's marker, when known.
        iterator marker;
        bool markerKnown;
    };
    bool putMarker(const QString &group, SetOptions options, PutHint *hint);
    // copyUp() of what a put() of key reads, the key and the group's marker, for the
    // place findPutPlace() found; returns whether it copied (the place is then stale).
    bool copyUpForPut(const QString &group, const QByteArray &key, const PutHint *hint, const PutPlace &place);
    // Whether the base has group, remembered for the group asked last.
    bool baseHasGroup(const QString &group);
    // The first entry of the base not below (group, key); quick for keys that come in
    // order, as the puts of one group of a file do.
    Base::const_iterator baseLowerBound(const QString &group, const QByteArray &key);
    PutPlace findPutPlace(const OrvoEntryKeyView &key, const PutHint *hint);
    // For a new key: makes sure the group has a marker; false when the group, or for a
    // localized write the plain key, is locked.
    bool makeRoomForNewKey(const QString &group, const QByteArray &key, SetOptions options, PutPlace &place);
    bool putNewEntry(OrvoEntryKey &&newKey, OrvoEntry &&entry, const PutPlace &place, PutHint *hint);
    bool putOverStored(const OrvoEntryKey &newKey, const OrvoEntry &entry, iterator stored, PutHint *hint);
    // Removes the unlocked localized variant of key (and its default-layer one).
    bool eraseLocalizedVariants(const QString &group, const QByteArray &key, bool withDefault);
    // A default-layer write sets the normal entry too; it sorts right before.
    void assignNormalOfDefault(iterator defaultEntry, const OrvoEntryKey &defaultKey, const OrvoEntry &entry);

    void indexInserted(iterator it)
    {
        if (m_index) {
            addToIndex(it);
        }
    }
    void addToIndex(iterator it);
    void dropIndex() noexcept;
    // The index when there is one or it is time to build it; null while the tree serves.
    OrvoEntryIndex *indexForLookup() const
    {
        return m_index ? m_index : indexWhenDue();
    }
    OrvoEntryIndex *indexWhenDue() const;

    // Built by a lookup, so const. Like the entries, it belongs to the thread that uses
    // the map.
    mutable OrvoEntryIndex *m_index = nullptr;
    // Lookups the tree answered since the map last had an index.
    mutable size_type m_treeLookups = 0;
    // Null once flattened (or when there never was one).
    std::shared_ptr<const OrvoEntryMap> m_base;
    // The group the last put() asked the base about (the puts of a file come group by
    // group), the base it asked, whether that base has the group, and where in the
    // base the key asked last stands. Forgotten whenever the base changes: a new base
    // may stand where an old one stood.
    QString m_baseGroup;
    const OrvoEntryMap *m_baseGroupOf = nullptr;
    bool m_baseHasGroup = false;
    QByteArray m_baseCursorKey;
    Base::const_iterator m_baseCursor;
};

#endif
