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

#include <cstring>

#include "orvoconfigcore_export.h"

/*
 * The in-memory store of one config object.
 *
 * Keys are ordered by group (UTF-16 code units), then key (unsigned UTF-8 bytes,
 * null key first: the group marker), then localized before unlocalized, then the
 * normal entry before the default-layer one. Writing walks the map in this order.
 */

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
    {
    }

    QByteArray value;
    bool dirty : 1;
    bool global : 1;
    bool immutable : 1;
    bool deleted : 1;
    bool expand : 1;
    bool reverted : 1;
    bool countryLocale : 1;
    bool notify : 1;
    bool shadowsGlobal : 1;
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

class OFW6CONFIGCORE_EXPORT OrvoEntryMap : public std::map<OrvoEntryKey, OrvoEntry, OrvoEntryKeyLess>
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

    using Base = std::map<OrvoEntryKey, OrvoEntry, OrvoEntryKeyLess>;
    using Base::Base;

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
    iterator findExact(const OrvoEntryKeyView &key)
    {
        return find(key);
    }
    const_iterator findExact(const OrvoEntryKeyView &key) const
    {
        return find(key);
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
};

// Decodes UTF-8 text of the store. Unlike QString::fromUtf8 it keeps a leading U+FEFF:
// a value or name may begin with that character like with any other.
OFW6CONFIGCORE_EXPORT QString orvoStringFromUtf8(QByteArrayView utf8);

// The name of the group that holds entries standing before any group header.
inline QString orvoDefaultGroupName()
{
    return QStringLiteral("<default>");
}

// Separator between the levels of a nested group name.
constexpr QChar orvoGroupSeparator = QChar(0x1D);

#endif
