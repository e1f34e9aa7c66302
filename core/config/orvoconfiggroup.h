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

/**
 * \brief A handle on one group of one config object.
 *
 * Copies are cheap and name the same group. A group can hand out subgroups, which
 * gives nested groups: `config->group(u"Window"_s).group(u"Main"_s)` is the group a
 * file writes as `[Window][Main]`. The handle holds no entries itself: every read and
 * write goes to the config object that owns the group, in memory, until
 * OrvoConfig::sync() saves it.
 *
 * Every operation that takes a key exists for a UTF-8 byte-string key and for a
 * QString key; the latter converts the key to UTF-8 and forwards. Keys are
 * case-sensitive.
 *
 * Reading never fails: a key without value gives the caller's default. Values come
 * localized where the file has one for OrvoConfig::locale() (`Key[de]=...`), and the
 * string and path reads expand "$" in values marked `[$e]`. The typed reads
 * (readEntry() with a default of another type) convert the stored text to the
 * default's type:
 *
 * | Type | Stored as |
 * |---|---|
 * | `QString`, `QByteArray` | the text (UTF-8), the bytes |
 * | `bool` | `true`/`false`; `false`, `no`, `off` and `0` in any case read as false, anything else as true |
 * | `int`, `unsigned int`, `long long`, `unsigned long long`, `float`, `double` | the number (shortest form that reads back the same) |
 * | `QStringList`, `QVariantList`, `QList<int>` | `a,b,c`, a comma inside an item escaped as `\,`; a `QVariantList` reads back as strings |
 * | `QPoint`, `QPointF`, `QSize`, `QSizeF`, `QRect`, `QRectF` | `x,y`, `width,height`, `x,y,width,height` |
 * | `QDate`, `QDateTime` | `year,month,day[,hour,minute,seconds]`, read as local time |
 * | `QUrl`, `QUuid` | the URL or UUID text |
 * | `QColor`, `QFont` | with the GUI library linked: `red,green,blue[,alpha]` and the font's description |
 *
 * A number that does not parse gives the default silently; a point, size, rectangle or
 * date with the wrong number of items or an invalid result gives the default with a
 * warning naming the key and the value (readOptional() tells these apart from a
 * missing key). Any other type is refused with the warning
 * "unhandled type" on "ofw.config.core": the read gives an invalid QVariant (so a typed
 * read yields a default-constructed value, not the default), the write stores an empty
 * value.
 *
 * Writes to a locked entry or group (`[$i]` in a file, isEntryImmutable()) are refused
 * without a message. Writing the value an entry already has changes nothing and leaves
 * the config clean.
 *
 * A group made from a plain OrvoConfig does not keep the config alive: the config
 * must outlive its groups. A group made from an OrvoSharedConfig pointer keeps the
 * shared config alive. A handle belongs to the thread of its config. Operations on an
 * invalid handle (isValid() false) do nothing but log a warning, and return an empty
 * result (or the default, or true for the lock queries).
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigGroup : public OrvoConfigBase
{
public:
    /** An invalid handle (isValid() false); assign a valid one before use. */
    OrvoConfigGroup();
    /**
     * A handle on the group \p group inside \p master. The group need not exist yet:
     * the first write creates it. The handle is locked when the group is, or, while it
     * does not exist, when \p master is.
     * \param master a config object (the group is top-level) or another group (the
     * group is nested in it); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(OrvoConfigBase *master, const QString &group);
    /**
     * As above, for a const \p master; sync() of a group made this way saves nothing.
     * \param master a config object or another group; null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const OrvoConfigBase *master, const QString &group);
    /**
     * A top-level group of a shared config, which the handle keeps alive.
     * \param master the shared config; null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const QString &group);

    // The constructors above for group names in UTF-8, in Latin-1 and as string views.

    /**
     * \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name in UTF-8.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(OrvoConfigBase *master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /**
     * \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name in Latin-1.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(OrvoConfigBase *master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /**
     * \brief OrvoConfigGroup(OrvoConfigBase *, const QString &) for a group name given as a string view.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(OrvoConfigBase *master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }
    /**
     * \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name in UTF-8.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(const OrvoConfigBase *master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /**
     * \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name in Latin-1.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const OrvoConfigBase *master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /**
     * \brief OrvoConfigGroup(const OrvoConfigBase *, const QString &) for a group name given as a string view.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const OrvoConfigBase *master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }
    /**
     * \brief The shared-config constructor for a group name in UTF-8.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const Char *group)
        : OrvoConfigGroup(master, QString::fromUtf8(group))
    {
    }
    /**
     * \brief The shared-config constructor for a group name in Latin-1.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, QLatin1StringView group)
        : OrvoConfigGroup(master, QString(group))
    {
    }
    /**
     * \brief The shared-config constructor for a group name given as a string view.
     * \param master a config object or another group (the shared config for the shared-config form); null gives an invalid handle
     * \param group the group's own name; empty for the root group
     */
    OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, QStringView group)
        : OrvoConfigGroup(master, group.toString())
    {
    }

    /**
     * A handle on the same group as \p other.
     * \param other the handle to copy
     */
    OrvoConfigGroup(const OrvoConfigGroup &other);
    /**
     * Makes this handle name the group of \p other.
     * \param other the handle to copy
     * \return this handle
     */
    OrvoConfigGroup &operator=(const OrvoConfigGroup &other);
    /** Releases the handle; nothing is saved (the config's sync() does that). */
    ~OrvoConfigGroup() override;

    /**
     * Whether the handle can be used.
     * \return whether the handle names a group; false for a default-constructed handle
     * and one made on a null master
     */
    bool isValid() const;

    /**
     * The group's name within its parent.
     * \return the group's own name (the last level of a nested group), "<default>" for
     * the root group
     */
    QString name() const;
    /**
     * Whether the group has entries.
     * \return whether the group holds at least one entry, in itself or in a group nested
     * in it (deletion markers do not count)
     */
    bool exists() const;

    /**
     * Saves the whole config object, not only this group (OrvoConfig::sync()). A group
     * reached through a const path saves nothing and returns false.
     * \return whether nothing is left unsaved
     */
    bool sync() override;
    /** Forgets the pending changes of the whole config object, not only of this group. */
    void markAsClean() override;
    /**
     * Whether the config's own file can be read and written.
     * \return the access level of the config object's own file
     */
    AccessLevel accessMode() const override;

    /**
     * The config object behind the handle.
     * \return the config object that holds the group's entries; null for an invalid handle
     */
    OrvoConfig *config();
    /**
     * The config object behind the handle.
     * \return the config object that holds the group's entries; null for an invalid handle
     */
    const OrvoConfig *config() const;

    /**
     * The group this one is nested in.
     * \return the enclosing group; the root group for top-level groups and the root
     * itself
     */
    OrvoConfigGroup parent() const;

    /**
     * Copies this group's entries and subgroups into \p other, replacing what is there
     * under the same keys (deletion markers and default values included). A locked target
     * takes nothing, and entries locked there stay as they are.
     * \param other a group, which receives the entries under its own name, or a config
     * object, where a group of the same full name receives them; null does nothing
     * \param pFlags how the copies are stored; with #WriteToFile they are saved by the
     * target's next sync()
     */
    void copyTo(OrvoConfigBase *other, WriteConfigFlags pFlags = Normal) const;
    /**
     * Moves the group, with its subgroups, under \p parent, and makes this handle name
     * it there; other handles on the old group keep naming it. The new place is saved by
     * the next sync() and the old place is deleted on disk then, whatever \p pFlags say.
     * Entries that the new place refuses (it is locked there) stay where they were. A
     * group moved onto the place it has keeps its entries.
     * \param parent the config object (the group becomes top-level) or group to move into
     * \param pFlags how the entries are stored at the new place
     */
    void reparent(OrvoConfigBase *parent, WriteConfigFlags pFlags = Normal);
    /**
     * Moves the entries of \p keys into \p other: each is written there (with its "$"
     * expansion mark, saved by the next sync() of the target's config) and deleted here.
     * Keys without value here, entries of the global file, and keys that \p other
     * refuses (a lock) stay where they are; a locked \p other takes nothing.
     * \param keys the keys to move, UTF-8
     * \param other the group that receives them
     * \param pFlags how the deletions here are stored
     */
    void moveValuesTo(const QList<const char *> &keys, OrvoConfigGroup &other, WriteConfigFlags pFlags = Normal);
    /**
     * Moves the entries of every key of keyList() into \p other, as the form with a key
     * list does.
     * \param other the group that receives them
     * \param pFlags how the deletions here are stored
     */
    void moveValuesTo(OrvoConfigGroup &other, WriteConfigFlags pFlags = Normal);

    /**
     * The groups nested directly in this one.
     * \return the own names of the direct subgroups that hold entries (for the root
     * group: the top-level groups); no defined order
     */
    QStringList groupList() const override;
    /**
     * The keys of the group's own entries.
     * \return the keys of this group that have a value (from any file or written since),
     * without those of subgroups, sorted and without repeats
     */
    QStringList keyList() const;
    /**
     * All entries of the group as text.
     * \return keys and values of this group's entries, as OrvoConfig::entryMap() gives
     * them: localized where there is a localized value, values marked `[$e]` expanded
     */
    QMap<QString, QString> entryMap() const;

    /**
     * Deletes every entry of this group and its subgroups, as
     * OrvoConfigBase::deleteGroup() does for a named group.
     * \param pFlags how the deletions are stored
     */
    void deleteGroup(WriteConfigFlags pFlags = Normal);
    using OrvoConfigBase::deleteGroup;

    /**
     * Whether the administrator locked the group.
     * \return whether the group is locked (`[Group][$i]`, a locked file, or for a group
     * that did not exist when the handle was made, a locked enclosing group); its
     * entries then refuse every write
     */
    bool isImmutable() const override;
    ///@{
    /**
     * Whether \p key cannot be changed: the group is locked, or the entry is
     * (`Key[$i]=...` in a file, also in its localized form), or the whole file is.
     * \param key the key
     * \return true when a write of the key would be refused
     */
    bool isEntryImmutable(const char *key) const;
    bool isEntryImmutable(const QString &key) const;
    ///@}
    ///@{
    /**
     * The file that gives \p key the value this group reads: the highest-priority file of
     * OrvoConfig::sourceFiles() that sets it, or the lower one whose lock kept it.
     * \param key the key
     * \return the file's path; empty when no file gives the key a value, or when the
     * value was changed and not saved
     */
    QString entrySourceFile(const char *key) const;
    QString entrySourceFile(const QString &key) const;
    ///@}
    /**
     * The file of each key of keyList(), as entrySourceFile() names it, found in one
     * reading of the cascade.
     * \return the paths by key; keys that come from no file are left out
     */
    QMap<QString, QString> entrySourceFiles() const;

    // --- Reading -------------------------------------------------------------------

    ///@{
    /**
     * The text of \p key: the localized value for the config's locale when the file has
     * one, else the plain value; "$" is expanded when the entry is marked `[$e]`. An
     * entry with an empty value gives the empty string, not the default.
     * \param key the key
     * \param aDefault what a key without value (missing or deleted) gives
     * \return the value or \p aDefault
     */
    QString readEntry(const char *key, const QString &aDefault) const;
    QString readEntry(const QString &key, const QString &aDefault) const;
    ///@}
    ///@{
    /**
     * As the QString form, with a UTF-8 default.
     * \param key the key
     * \param aDefault what a key without value gives, UTF-8; null gives a null string
     * \return the value or \p aDefault
     */
    QString readEntry(const char *key, const char *aDefault = nullptr) const;
    QString readEntry(const QString &key, const char *aDefault = nullptr) const;
    ///@}
    ///@{
    /**
     * A list in the form `a,b,c`: a backslash escapes the next character (`\,` is a
     * comma inside an item, `\\` a backslash), an empty value is the empty list and
     * `\0` a list of one empty string. Read like the text form (localized, expanded).
     * \param key the key
     * \param aDefault what a key without value gives
     * \return the list or \p aDefault
     */
    QStringList readEntry(const char *key, const QStringList &aDefault) const;
    QStringList readEntry(const QString &key, const QStringList &aDefault) const;
    ///@}
    ///@{
    /**
     * As the QStringList form; every element is a QVariant holding a QString.
     * \param key the key
     * \param aDefault what a key without value gives
     * \return the list or \p aDefault
     */
    QVariantList readEntry(const char *key, const QVariantList &aDefault) const;
    QVariantList readEntry(const QString &key, const QVariantList &aDefault) const;
    ///@}
    ///@{
    /**
     * The stored value converted to the type of \p aDefault, by the rules of the table in
     * the class description; the GUI library adds QColor and QFont. The value is taken
     * as stored (localized where there is a localized value), without "$" expansion.
     * \param key the key
     * \param aDefault what a key without value, or a value that does not convert, gives;
     * its type selects the conversion
     * \return the converted value, \p aDefault, or an invalid QVariant for a type that is
     * not handled (with a warning)
     */
    QVariant readEntry(const char *key, const QVariant &aDefault) const;
    QVariant readEntry(const QString &key, const QVariant &aDefault) const;
    ///@}

    /**
     * The typed read for the value type \p T, through the QVariant form. The library
     * compiles it for `bool`, `int`, `unsigned int`, `long long`, `unsigned long long`,
     * `double`, QPoint, QPointF, QSize, QSizeF, QRect, QRectF and QDateTime, the GUI
     * library for QColor and QFont; other types of the table work too (the template is
     * inline). A type the conversion does not handle yields `T()`, not \p aDefault.
     * \tparam T the value type
     * \param key the key
     * \param aDefault what a key without value, or a value that does not convert, gives
     * \return the value or \p aDefault
     */
    template<typename T>
    T readEntry(const char *key, const T &aDefault) const
    {
        return qvariant_cast<T>(readEntry(key, QVariant::fromValue(aDefault)));
    }
    /** \copydoc readEntry(const char *, const T &) const */
    template<typename T>
    T readEntry(const QString &key, const T &aDefault) const
    {
        return readEntry(key.toUtf8().constData(), aDefault);
    }
    /**
     * A list of values of type \p T in the form `a,b,c` (compiled into the library for
     * `QList<int>`); an item that does not convert reads as `T()`, for numbers 0.
     * \tparam T the element type
     * \param key the key
     * \param aDefault what a key without value gives
     * \return the list or \p aDefault
     */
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
    /** \copydoc readEntry(const char *, const QList<T> &) const */
    template<typename T>
    QList<T> readEntry(const QString &key, const QList<T> &aDefault) const
    {
        return readEntry(key.toUtf8().constData(), aDefault);
    }
    /**
     * String builder expressions (`u"a"_s + name`) are read as the QString they build.
     * \tparam A the builder's first part
     * \tparam B the builder's second part
     * \param key the key
     * \param aDefault what a key without value gives
     * \return the value or the built default
     */
    template<typename A, typename B>
    QString readEntry(const char *key, const QStringBuilder<A, B> &aDefault) const
    {
        return readEntry(key, QString(aDefault));
    }
    /** \copydoc readEntry(const char *, const QStringBuilder<A, B> &) const */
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
    /**
     * \brief readOptional() for a QString key.
     * \param key the key
     * \return the value, or std::nullopt
     */
    template<typename T>
    std::optional<T> readOptional(const QString &key) const
    {
        return readOptional<T>(key.toUtf8().constData());
    }

    ///@{
    /**
     * The plain value of \p key: never the localized variant, and never expanded.
     * \param key the key
     * \param aDefault what a key without plain value gives
     * \return the value or \p aDefault
     */
    QString readEntryUntranslated(const char *key, const QString &aDefault = QString()) const;
    QString readEntryUntranslated(const QString &key, const QString &aDefault = QString()) const;
    ///@}

    ///@{
    /**
     * A list in the `a;b;c;` form of desktop entry files: every item ends with ";", `\;`
     * is a semicolon inside an item, a missing last ";" is accepted and empty items at
     * the end are dropped.
     * \param key the key
     * \param aDefault what a key without value gives
     * \return the list or \p aDefault
     */
    QStringList readXdgListEntry(const char *key, const QStringList &aDefault = QStringList()) const;
    QStringList readXdgListEntry(const QString &key, const QStringList &aDefault = QStringList()) const;
    ///@}

    ///@{
    /**
     * A path, always expanded ("$HOME", `$VAR`, `${VAR}`; `$$` is a "$"), the default
     * too, whether the entry is marked `[$e]` or not. An unset variable expands to
     * nothing, except that `$QT_CONFIG_HOME`, `$QT_CACHE_HOME` and `$QT_DATA_HOME` fall
     * back to Qt's writable generic locations. The counterpart of writePathEntry().
     * \param key the key
     * \param aDefault what a key without value gives (expanded as well)
     * \return the expanded path
     */
    QString readPathEntry(const char *key, const QString &aDefault) const;
    QString readPathEntry(const QString &key, const QString &aDefault) const;
    ///@}
    ///@{
    /**
     * A list of paths in the `a,b,c` form; the whole value is expanded before it is
     * split, so a variable whose value holds a comma gives more items.
     * \param key the key
     * \param aDefault what a key without value gives (not expanded)
     * \return the paths or \p aDefault
     */
    QStringList readPathEntry(const char *key, const QStringList &aDefault) const;
    QStringList readPathEntry(const QString &key, const QStringList &aDefault) const;
    ///@}

    ///@{
    /**
     * Whether a read of the key finds a value.
     * \param key the key
     * \return whether \p key has a value (an empty one counts; a deletion marker does
     * not), localized or plain; while the config reads defaults
     * (OrvoConfig::setReadDefaults()), in the default layer
     */
    bool hasKey(const char *key) const;
    bool hasKey(const QString &key) const;
    ///@}
    ///@{
    /**
     * Whether the lower-priority files (the system-wide copies, global files and
     * additional sources) give \p key a value, also while the user's file overrides it;
     * revertToDefault() brings that value back.
     * \param key the key
     * \return true when the default layer has a value for the key
     */
    bool hasDefault(const char *key) const;
    bool hasDefault(const QString &key) const;
    ///@}

    /**
     * The conversion of a stored value to the type of \p aDefault, as readEntry() with
     * a QVariant default does it, without the GUI library's colours and fonts.
     * \param key the key, only named in warnings
     * \param value the stored bytes
     * \param aDefault what a value that does not convert gives; its type selects the
     * conversion
     * \return the converted value, \p aDefault, or an invalid QVariant for a type that is
     * not handled
     */
    static QVariant convertToQVariant(const char *key, const QByteArray &value, const QVariant &aDefault);

    // --- Writing -------------------------------------------------------------------

    ///@{
    /**
     * Stores \p value as the text of \p key, in UTF-8 (a null string as an empty value).
     * A plain write also removes the localized variant of the key for the current locale.
     * \param key the key
     * \param value the text
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const QString &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QString &value, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * Stores the bytes unchanged (a null array as an empty value: a write never deletes).
     * \param key the key
     * \param value the bytes
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const QByteArray &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QByteArray &value, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * Stores a C string. Each byte of value is one character (Latin-1), so UTF-8 text
     * must be written as a QString (`u"..."_s`) instead.
     * \param key the key
     * \param value the text, Latin-1
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const char *value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const char *value, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * Stores a list in the form `a,b,c` that the list readEntry() reads: a comma inside
     * an item is escaped as `\,` and a backslash as `\\` (the file shows each backslash
     * doubled once more); an empty list is stored as an empty value, a list of one empty
     * string as `\0`.
     * \param key the key
     * \param value the items
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * As the QStringList form; an item holding a QByteArray gives its bytes, any other
     * item its QVariant::toString().
     * \param key the key
     * \param value the items
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const QVariantList &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QVariantList &value, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * Stores \p value in the stored form of its type (the table in the class
     * description). A type that is not handled, or a colour or font without the GUI
     * library, logs a warning and stores an empty value in place of the old one; an
     * invalid QVariant stores an empty value.
     * \param key the key
     * \param value the value
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeEntry(const char *key, const QVariant &value, WriteConfigFlags pFlags = Normal);
    void writeEntry(const QString &key, const QVariant &value, WriteConfigFlags pFlags = Normal);
    ///@}

    /**
     * The typed write for the value type \p T, through the QVariant form (compiled into
     * the library for the types of the typed read, and QUrl).
     * \tparam T the value type
     * \param key the key
     * \param value the value
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    template<typename T>
    void writeEntry(const char *key, const T &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QVariant::fromValue(value), pFlags);
    }
    /** \copydoc writeEntry(const char *, const T &, WriteConfigFlags) */
    template<typename T>
    void writeEntry(const QString &key, const T &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key.toUtf8().constData(), value, pFlags);
    }
    /**
     * A list of values of type \p T in the form `a,b,c` (compiled into the library for
     * `QList<int>` and `QList<QUrl>`).
     * \tparam T the element type
     * \param key the key
     * \param value the items
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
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
    /** \copydoc writeEntry(const char *, const QList<T> &, WriteConfigFlags) */
    template<typename T>
    void writeEntry(const QString &key, const QList<T> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key.toUtf8().constData(), value, pFlags);
    }
    /**
     * String builder expressions are written as the QString they build.
     * \tparam A the builder's first part
     * \tparam B the builder's second part
     * \param key the key
     * \param value the text
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    template<typename A, typename B>
    void writeEntry(const char *key, const QStringBuilder<A, B> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QString(value), pFlags);
    }
    /** \copydoc writeEntry(const char *, const QStringBuilder<A, B> &, WriteConfigFlags) */
    template<typename A, typename B>
    void writeEntry(const QString &key, const QStringBuilder<A, B> &value, WriteConfigFlags pFlags = Normal)
    {
        writeEntry(key, QString(value), pFlags);
    }

    ///@{
    /**
     * Stores a list in the `a;b;c;` form of desktop entry files (readXdgListEntry());
     * a semicolon inside an item is escaped as `\;`. An empty list is an empty value.
     * \param key the key
     * \param value the items
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writeXdgListEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writeXdgListEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    ///@}

    ///@{
    /**
     * Stores a path so that it follows the user's home: a path below `$HOME` (or `$HOME`
     * itself) is stored as `$HOME/...`, every other "$" doubled, and the entry is marked
     * `[$e]`; a "file:" URL keeps its form with the same replacement. readPathEntry()
     * gives the path back. A null path deletes the entry.
     * \param key the key
     * \param path the path or "file:" URL
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writePathEntry(const char *key, const QString &path, WriteConfigFlags pFlags = Normal);
    void writePathEntry(const QString &key, const QString &path, WriteConfigFlags pFlags = Normal);
    ///@}
    ///@{
    /**
     * As above for each path, stored in the `a,b,c` form; an empty list deletes the entry.
     * \param key the key
     * \param value the paths
     * \param pFlags how the value is stored: #WriteToFile (the default) to save it with
     * the next sync(), #WriteGlobal for the user's global file, #WriteLocalized for the
     * current locale's variant, #WriteNotify to announce it to watchers
     */
    void writePathEntry(const char *key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    void writePathEntry(const QString &key, const QStringList &value, WriteConfigFlags pFlags = Normal);
    ///@}

    ///@{
    /**
     * Turns the entry into a deletion marker: hasKey() is false and reads give the
     * default. The next sync() removes the key from the file, or writes `Key[$d]` where
     * a lower-priority file gives it a value, so that the value does not show through.
     * \param key the key
     * \param pFlags how the deletion is stored (#WriteToFile to save it)
     */
    void deleteEntry(const char *key, WriteConfigFlags pFlags = Normal);
    void deleteEntry(const QString &key, WriteConfigFlags pFlags = Normal);
    ///@}

    ///@{
    /**
     * Gives the entry back the value of the lower-priority files (hasDefault()), or none
     * when they give it no value; the next sync() removes the key from the user's file.
     * \param key the key
     * \param pFlags how the change is stored (#WriteToFile to save it)
     */
    void revertToDefault(const char *key, WriteConfigFlags pFlags = Normal);
    void revertToDefault(const QString &key, WriteConfigFlags pFlags = Normal);
    ///@}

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

/// \cond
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
/// \endcond

#endif
