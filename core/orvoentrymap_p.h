#ifndef ORVOENTRYMAP_P_H
#define ORVOENTRYMAP_P_H

#include <QAnyStringView>
#include <QList>
#include <QStringList>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <map>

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

struct OFW6CONFIGCORE_EXPORT OrvoEntryKeyLess {
    using is_transparent = void;

    static int compare(const OrvoEntryKeyView &a, const OrvoEntryKeyView &b) noexcept;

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

// The name of the group that holds entries standing before any group header.
inline QString orvoDefaultGroupName()
{
    return QStringLiteral("<default>");
}

// Separator between the levels of a nested group name.
constexpr QChar orvoGroupSeparator = QChar(0x1D);

#endif
