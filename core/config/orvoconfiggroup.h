// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGROUP_H
#define ORVOCONFIGGROUP_H

#include <QByteArray>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringBuilder>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <optional>
#include <type_traits>

#include "orvoconfigbase.h"
#include "orvoconfigcore_export.h"

class OrvoConfig;
class OrvoConfigGroupPrivate;
class OrvoSharedConfig;

/** \brief Helpers of the typed reads of OrvoConfigGroup. */
namespace OrvoConfigTypes
{
/**
 * \brief Whether OrvoConfigGroup::readOptional() reads T item by item.
 *
 * True for the lists that the conversion does not know as a whole (it knows
 * QStringList and QVariantList).
 */
template<typename T>
struct IsItemList : std::false_type {
};
/** \brief A QList of items other than QString and QVariant is read item by item. */
template<typename Item>
struct IsItemList<QList<Item>> : std::bool_constant<!std::is_same_v<Item, QString> && !std::is_same_v<Item, QVariant>> {
};
}

/*
 * A handle on one group of one config object.
 *
 * Copies are cheap and name the same group. A group can hand out subgroups, which
 * gives nested groups. The handle holds no entries itself: every read and write goes
 * to the config object that owns the group.
 *
 * Every operation that takes a key exists for a UTF-8 byte-string key and for a
 * QString key; the latter converts the key to UTF-8 and forwards.
 *
 * A group made from a plain OrvoConfig does not keep the config alive: the config
 * must outlive its groups. A group made from an OrvoSharedConfig pointer keeps the
 * shared config alive.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigGroup : public OrvoConfigBase
{
public:
    // An invalid handle.
    OrvoConfigGroup();
    // Group named group inside master (a config object or another group).
    OrvoConfigGroup(OrvoConfigBase *master, const QString &group);
    // As above; sync() of a group made this way saves nothing.
    OrvoConfigGroup(const OrvoConfigBase *master, const QString &group);
    // Group of a shared config, which the handle keeps alive.
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const QString &group);

    // The constructors above for group names in UTF-8, in Latin-1 and as string views.

    /** \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(OrvoConfigBase *master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /** \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name in Latin-1. */
    OrvoConfigGroup(OrvoConfigBase *master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /** \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name given as a string view. */
    OrvoConfigGroup(OrvoConfigBase *master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }
    /** \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(const OrvoConfigBase *master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /** \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name in Latin-1. */
    OrvoConfigGroup(const OrvoConfigBase *master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /** \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name given as a string view. */
    OrvoConfigGroup(const OrvoConfigBase *master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }
    /** \brief The shared-config constructor for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /** \brief The shared-config constructor for a group name in Latin-1. */
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /** \brief The shared-config constructor for a group name given as a string view. */
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }

    OrvoConfigGroup(const OrvoConfigGroup &other);
    OrvoConfigGroup &operator=(const OrvoConfigGroup &other);
    ~OrvoConfigGroup() override;

    bool isValid() const;

    // The group's own name, "<default>" for the root group.
    QString name() const;
    bool exists() const;

    // Saves the whole config object; a group reached through a const path saves nothing.
    bool sync() override;
    // Forgets the pending changes of the whole config object.
    void markAsClean() override;
    AccessLevel accessMode() const override;

    OrvoConfig *config();
    const OrvoConfig *config() const;

    // The enclosing group; the root group for top-level groups and the root itself.
    OrvoConfigGroup parent() const;

    // Copies this group's entries and subgroups into other (a group, or a config
    // object, where a group of the same full name receives them).
    void copyTo(OrvoConfigBase *other, WriteConfigFlags pFlags = Normal) const;
    // Moves the group under parent; other handles on the old group keep naming it.
    void reparent(OrvoConfigBase *parent, WriteConfigFlags pFlags = Normal);
    // Moves the entries of keys (or of every key) into other.
    void moveValuesTo(const QList<const char *> &keys, OrvoConfigGroup &other, WriteConfigFlags pFlags = Normal);
    void moveValuesTo(OrvoConfigGroup &other, WriteConfigFlags pFlags = Normal);

    // Names of the direct subgroups that hold entries; no defined order.
    QStringList groupList() const override;
    // Sorted key names of this group's entries.
    QStringList keyList() const;
    // Keys and (expanded) values of this group's entries.
    QMap<QString, QString> entryMap() const;

    // Deletes every entry of this group and its subgroups.
    void deleteGroup(WriteConfigFlags pFlags = Normal);
    using OrvoConfigBase::deleteGroup;

    bool isImmutable() const override;
    bool isEntryImmutable(const char *key) const;
    bool isEntryImmutable(const QString &key) const;
    // The file that gives key the value this group reads: the highest-priority file of
    // OrvoConfig::sourceFiles() that sets it, or the lower one whose lock kept it. Empty
    // when no file gives the key a value, or when the value was changed and not saved.
    QString entrySourceFile(const char *key) const;
    QString entrySourceFile(const QString &key) const;
    // The file of each key of keyList(), as entrySourceFile() names it (keys that come
    // from no file are left out), found in one reading of the cascade.
    QMap<QString, QString> entrySourceFiles() const;

    // --- Reading -------------------------------------------------------------------

    QString readEntry(const char *key, const QString &aDefault) const;
    QString readEntry(const QString &key, const QString &aDefault) const;
    // The default is UTF-8.
    QString readEntry(const char *key, const char *aDefault = nullptr) const;
    QString readEntry(const QString &key, const char *aDefault = nullptr) const;
    QStringList readEntry(const char *key, const QStringList &aDefault) const;
    QStringList readEntry(const QString &key, const QStringList &aDefault) const;
    QVariantList readEntry(const char *key, const QVariantList &aDefault) const;
    QVariantList readEntry(const QString &key, const QVariantList &aDefault) const;
    // The stored value converted to the type of aDefault; aDefault when missing.
    QVariant readEntry(const char *key, const QVariant &aDefault) const;
    QVariant readEntry(const QString &key, const QVariant &aDefault) const;

    template<typename T>
    T readEntry(const char *key, const T &aDefault) const
    {
        return qvariant_cast<T>(readEntry(key, QVariant::fromValue(aDefault)));
    }
    template<typename T>
    T readEntry(const QString &key, const T &aDefault) const
    {
        return readEntry(key.toUtf8().constData(), aDefault);
    }
    template<typename T>
    QList<T> readEntry(const char *key, const QList<T> &aDefault) const
    {
        QVariantList data;
        data.reserve(aDefault.size());
        for (const T &value : aDefault) {
            data.append(QVariant::fromValue(value));
        }
        const QVariantList variantList = qvariant_cast<QVariantList>(readEntry(key, QVariant(data)));
        QList<T> list;
        list.reserve(variantList.size());
        for (const QVariant &value : variantList) {
            list.append(qvariant_cast<T>(value));
        }
        return list;
    }
    template<typename T>
    QList<T> readEntry(const QString &key, const QList<T> &aDefault) const
    {
        return readEntry(key.toUtf8().constData(), aDefault);
    }
    // String builder expressions are read as the QString they build.
    template<typename A, typename B>
    QString readEntry(const char *key, const QStringBuilder<A, B> &aDefault) const
    {
        return readEntry(key, QString(aDefault));
    }
    template<typename A, typename B>
    QString readEntry(const QString &key, const QStringBuilder<A, B> &aDefault) const
    {
        return readEntry(key, QString(aDefault));
    }

    /**
     * \brief The stored value of key converted to T, or no value when the key is missing
     * or its value does not convert.
     *
     * readEntry() gives its default in both cases; this read tells them from a value,
     * and hasKey() tells the two apart. The value is what readEntry() would give, found
     * the same way (localized variant first, the default layer when readDefaults() is
     * set, no "$" expansion). A number that does not parse, a point, size, rectangle or
     * date with the wrong number of items or an invalid result, and a type that
     * readEntry() does not handle give no value; a bool, a string or a list of strings
     * always converts. QList<T> gives no value when one of its items does not convert to
     * T. Colours and fonts (read through the GUI library) count as converted whenever
     * the key exists.
     * \param key the key, UTF-8
     * \return the value, or std::nullopt
     */
    template<typename T>
    std::optional<T> readOptional(const char *key) const
    {
        if constexpr (OrvoConfigTypes::IsItemList<T>::value) {
            using Item = typename T::value_type;
            QVariant list;
            if (!readConverted(key, QMetaType::fromType<QVariantList>(), list)) {
                return std::nullopt;
            }
            T result;
            const QVariantList items = list.toList();
            result.reserve(items.size());
            for (QVariant item : items) {
                if (!item.convert(QMetaType::fromType<Item>())) {
                    return std::nullopt;
                }
                result.append(qvariant_cast<Item>(item));
            }
            return result;
        } else {
            QVariant value;
            if (!readConverted(key, QMetaType::fromType<T>(), value)) {
                return std::nullopt;
            }
            return qvariant_cast<T>(value);
        }
    }
    /** \brief readOptional() for a QString key. */
    template<typename T>
    std::optional<T> readOptional(const QString &key) const
    {
        return readOptional<T>(key.toUtf8().constData());
    }

    // Never chooses the localized variant of the key and never expands.
    QString readEntryUntranslated(const char *key, const QString &aDefault = QString()) const;
    QString readEntryUntranslated(const QString &key, const QString &aDefault = QString()) const;

    // A list in the "a;b;c;" form of desktop entry files.
    QStringList readXdgListEntry(const char *key, const QStringList &aDefault = QStringList()) const;
    QStringList readXdgListEntry(const QString &key, const QStringList &aDefault = QStringList()) const;

    // Paths are always expanded ("$HOME", environment variables), the default too.
    QString readPathEntry(const char *key, const QString &aDefault) const;
    QString readPathEntry(const QString &key, const QString &aDefault) const;
    QStringList readPathEntry(const char *key, const QStringList &aDefault) const;
    QStringList readPathEntry(const QString &key, const QStringList &aDefault) const;

    bool hasKey(const char *key) const;
    bool hasKey(const QString &key) const;
    // Whether the lower-priority files give the key a value.
    bool hasDefault(const char *key) const;
    bool hasDefault(const QString &key) const;

    // The conversion of a stored value to the type of aDefault (no GUI hook).
    static QVariant convertToQVariant(const char *key, const QByteArray &value, const QVariant &aDefault);

    // --- Writing -------------------------------------------------------------------

    void writeEntry(const char *key, const QString &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QString &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const char *key, const QByteArray &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QByteArray &value, WriteConfigFlags pFlags = Normal);
    // Each byte of value is one character (Latin-1).
    void writeEntry(const char *key, const char *value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const char *value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const char *key, const QVariantList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QVariantList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const char *key, const QVariant &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QVariant &value, WriteConfigFlags pFlags = Normal);

    template<typename T>
    void writeEntry(const char *key, const T &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QVariant::fromValue(value), pFlags);
    }
    template<typename T>
    void writeEntry(const QString &key, const T &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key.toUtf8().constData(), value, pFlags);
    }
    template<typename T>
    void writeEntry(const char *key, const QList<T> &value, WriteConfigFlags pFlags = Normal)
    {
        QVariantList data;
        data.reserve(value.size());
        for (const T &element : value) {
            data.append(QVariant::fromValue(element));
        }
        writeEntry(key, data, pFlags);
    }
    template<typename T>
    void writeEntry(const QString &key, const QList<T> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key.toUtf8().constData(), value, pFlags);
    }
    // String builder expressions are written as the QString they build.
    template<typename A, typename B>
    void writeEntry(const char *key, const QStringBuilder<A, B> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QString(value), pFlags);
    }
    template<typename A, typename B>
    void writeEntry(const QString &key, const QStringBuilder<A, B> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QString(value), pFlags);
    }

    void writeXdgListEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writeXdgListEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);

    // Stores the path with the home directory as "$HOME"; a null path deletes the entry.
    void writePathEntry(const char *key, const QString &path, WriteConfigFlags pFlags = Normal);
    void writePathEntry(const QString &key, const QString &path, WriteConfigFlags pFlags = Normal);
    // As above for each path; an empty list deletes the entry.
    void writePathEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writePathEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);

    // Turns the entry into a deletion marker.
    void deleteEntry(const char *key, WriteConfigFlags pFlags = Normal);
    void deleteEntry(const QString &key, WriteConfigFlags pFlags = Normal);

    // Gives the entry back the value of the lower-priority files (or none).
    void revertToDefault(const char *key, WriteConfigFlags pFlags = Normal);
    void revertToDefault(const QString &key, WriteConfigFlags pFlags = Normal);

protected:
    bool hasGroupImpl(const QString &group) const override;
    OrvoConfigGroup groupImpl(const QString &group) override;
    const OrvoConfigGroup groupImpl(const QString &group) const override;
    void deleteGroupImpl(const QString &group, WriteConfigFlags flags = Normal) override;
    bool isGroupImmutableImpl(const QString &group) const override;

private:
    // The typed read of readOptional(): false when key is missing or does not convert.
    bool readConverted(const char *key, QMetaType type, QVariant &value) const;

    friend class OrvoConfigGroupPrivate;
    // Makes the read-only handles of its const group() that still keep it alive.
    friend class OrvoSharedConfig;

    QExplicitlySharedDataPointer<OrvoConfigGroupPrivate> d;
};

// The group-name overloads of OrvoConfigBase that return a group need its complete type.
template<typename Char, OrvoConfigNames::IfUtf8<Char>>
inline OrvoConfigGroup OrvoConfigBase::group(const Char *group)
{
    return groupImpl(QString::fromUtf8(group));
}
inline OrvoConfigGroup OrvoConfigBase::group(QLatin1StringView group)
{
    return groupImpl(QString(group));
}
inline OrvoConfigGroup OrvoConfigBase::group(QStringView group)
{
    return groupImpl(group.toString());
}
template<typename Char, OrvoConfigNames::IfUtf8<Char>>
inline const OrvoConfigGroup OrvoConfigBase::group(const Char *group) const
{
    return groupImpl(QString::fromUtf8(group));
}
inline const OrvoConfigGroup OrvoConfigBase::group(QLatin1StringView group) const
{
    return groupImpl(QString(group));
}
inline const OrvoConfigGroup OrvoConfigBase::group(QStringView group) const
{
    return groupImpl(group.toString());
}

// The instances of the typed templates compiled into the library. They are exported
// explicitly: the templates are defined inline, and with inline functions hidden the
// instances would otherwise stay inside the library under some compilers (clang).
#define ORVO_CONFIGGROUP_EXTERN_TYPE(Type)                                                                                                           \
    extern template OFW6CONFIGCORE_EXPORT Type OrvoConfigGroup::readEntry<Type>(const char *key, const Type &aDefault) const;                        \
    extern template OFW6CONFIGCORE_EXPORT void OrvoConfigGroup::writeEntry<Type>(const char *key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);

ORVO_CONFIGGROUP_EXTERN_TYPE(bool)
ORVO_CONFIGGROUP_EXTERN_TYPE(int)
ORVO_CONFIGGROUP_EXTERN_TYPE(unsigned int)
ORVO_CONFIGGROUP_EXTERN_TYPE(long long)
ORVO_CONFIGGROUP_EXTERN_TYPE(unsigned long long)
ORVO_CONFIGGROUP_EXTERN_TYPE(double)
ORVO_CONFIGGROUP_EXTERN_TYPE(QPoint)
ORVO_CONFIGGROUP_EXTERN_TYPE(QPointF)
ORVO_CONFIGGROUP_EXTERN_TYPE(QSize)
ORVO_CONFIGGROUP_EXTERN_TYPE(QSizeF)
ORVO_CONFIGGROUP_EXTERN_TYPE(QRect)
ORVO_CONFIGGROUP_EXTERN_TYPE(QRectF)
ORVO_CONFIGGROUP_EXTERN_TYPE(QDateTime)
#undef ORVO_CONFIGGROUP_EXTERN_TYPE

extern template OFW6CONFIGCORE_EXPORT void OrvoConfigGroup::writeEntry<QUrl>(const char *key, const QUrl &value, OrvoConfigBase::WriteConfigFlags pFlags);
extern template OFW6CONFIGCORE_EXPORT QList<int> OrvoConfigGroup::readEntry<int>(const char *key, const QList<int> &aDefault) const;
extern template OFW6CONFIGCORE_EXPORT void OrvoConfigGroup::writeEntry<int>(const char *key, const QList<int> &value, OrvoConfigBase::WriteConfigFlags pFlags);
extern template OFW6CONFIGCORE_EXPORT void OrvoConfigGroup::writeEntry<QUrl>(const char *key, const QList<QUrl> &value, OrvoConfigBase::WriteConfigFlags pFlags);

#endif
