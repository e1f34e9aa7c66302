// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGSKELETONITEM_H
#define ORVOCONFIGSKELETONITEM_H

#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <utility>

#include "orvoconfig.h"
#include "orvoconfigbase.h"
#include "orvoconfigcore_export.h"
#include "orvoconfiggroup.h"

class OrvoConfigSkeletonItemPrivate;

/**
 * \brief One setting of a skeleton: binds the entry key in group of a configuration to
 * one program variable.
 *
 * The item reads the entry into the variable, writes the variable back, knows the
 * default, whether the variable holds it, whether the variable changed since the
 * last read or write, and whether the entry is locked in the configuration.
 *
 * Items are usually created by the add-item factories of OrvoCoreConfigSkeleton,
 * which owns them. An item never owns the variable it is bound to: the variable must
 * outlive the item. Like its skeleton, an item belongs to one thread at a time. Reading
 * never fails (a missing or unconvertible value gives the default); writing only
 * changes the configuration in memory, and the skeleton's save() reports whether the
 * file could be written.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonItem
{
    Q_DECLARE_PRIVATE(OrvoConfigSkeletonItem)
public:
    /** A list of items, as OrvoCoreConfigSkeleton::items() gives it. */
    using List = QList<OrvoConfigSkeletonItem *>;

    /**
     * An item for the entry \p key of \p group; its name stays empty until a skeleton
     * sets it, and it counts as locked until it is first read.
     * \param group the group's full name (a nested group's levels joined by U+001D)
     * \param key the entry's key
     */
    OrvoConfigSkeletonItem(const QString &group, const QString &key);
    /** Destroys the item; the bound variable is left as it is. */
    virtual ~OrvoConfigSkeletonItem();

    OrvoConfigSkeletonItem(const OrvoConfigSkeletonItem &) = delete;
    OrvoConfigSkeletonItem &operator=(const OrvoConfigSkeletonItem &) = delete;

    /**
     * Moves the item to another group; it takes effect at the next read or write.
     * \param group the group's full name
     */
    void setGroup(const QString &group);
    /**
     * The group of the entry.
     * \return the name of the group the entry lives in (its full name)
     */
    QString group() const;

    /**
     * Reads and writes this item in \p cg instead of the group named by group(),
     * whatever configuration the skeleton passes; an invalid handle removes the override.
     * \param cg the group to use
     */
    void setGroup(const OrvoConfigGroup &cg);
    /**
     * The group the item reads and writes in.
     * \param config the configuration to take the group from
     * \return the group override when it is valid, otherwise the group named group() of
     * \p config
     */
    OrvoConfigGroup configGroup(OrvoConfig *config) const;

    /**
     * Binds the item to another key of its group; it takes effect at the next read or write.
     * \param key the entry's key
     */
    void setKey(const QString &key);
    /**
     * The key of the entry.
     * \return the entry's key
     */
    QString key() const;

    /**
     * Sets the name within the skeleton; the skeleton sets it when the item is added (to
     * the key by default). Rename an item through OrvoCoreConfigSkeleton::addItem()
     * instead, which also updates its lookup by name.
     * \param name the name
     */
    void setName(const QString &name);
    /**
     * The name the skeleton finds the item by.
     * \return the name within the skeleton; empty until the item was added to one
     */
    QString name() const;

    /**
     * Sets the label that a user interface shows for the setting.
     * \param label the text, translated by the caller
     */
    void setLabel(const QString &label);
    /**
     * The setting's label for user interfaces.
     * \return the label; empty unless set
     */
    QString label() const;
    /**
     * Sets the tool tip that a user interface shows for the setting.
     * \param toolTip the text, translated by the caller
     */
    void setToolTip(const QString &toolTip);
    /**
     * The setting's tool tip.
     * \return the tool tip; empty unless set
     */
    QString toolTip() const;
    /**
     * Sets the longer "What's This?" help of the setting.
     * \param whatsThis the text, translated by the caller
     */
    void setWhatsThis(const QString &whatsThis);
    /**
     * The setting's longer help.
     * \return the "What's This?" help; empty unless set
     */
    QString whatsThis() const;

    /**
     * Sets the flags of every write and revert of this item, for example
     * OrvoConfigBase::WriteGlobal for a setting that all applications share.
     * \param flags the flags; OrvoConfigBase::WriteToFile alone by default
     */
    void setWriteFlags(OrvoConfigBase::WriteConfigFlags flags);
    /**
     * How the item writes its entry.
     * \return the flags of every write and revert of this item
     */
    OrvoConfigBase::WriteConfigFlags writeFlags() const;

    /**
     * Reads the entry into the variable (the default when the entry has no value or it
     * does not convert, kept within the item's bounds), remembers it as the value last
     * read and refreshes isImmutable().
     * \param config the configuration to read
     */
    virtual void readConfig(OrvoConfig *config) = 0;
    /**
     * Writes the variable to the entry, only when it changed since the last read or
     * write. A variable that equals the default reverts the entry instead, so the file
     * loses the key, unless a lower-priority file gives the key a value, which the
     * write then overrides explicitly. Nothing is saved until the configuration is synced.
     * \param config the configuration to write
     */
    virtual void writeConfig(OrvoConfig *config) = 0;
    /**
     * Takes the default from the lower-priority files of \p config (the system-wide
     * copies, global files and additional sources) when they give the entry a value;
     * otherwise the default stays. The variable is left holding the default.
     * \param config the configuration to read the default layer of
     */
    virtual void readDefault(OrvoConfig *config) = 0;
    /**
     * Sets the variable from a variant, converted to the item's type (bounds are not
     * applied).
     * \param p the value
     */
    virtual void setProperty(const QVariant &p) = 0;
    /**
     * Compares the variable with a variant.
     * \param p the value to compare with, converted to the item's type
     * \return whether the variable equals \p p
     */
    virtual bool isEqual(const QVariant &p) const = 0;
    /**
     * The variable's current value.
     * \return the variable as a variant
     */
    virtual QVariant property() const = 0;
    /**
     * The smallest value a read gives.
     * \return the lower bound of the value; invalid when the item has none
     */
    virtual QVariant minValue() const;
    /**
     * The largest value a read gives.
     * \return the upper bound of the value; invalid when the item has none
     */
    virtual QVariant maxValue() const;
    /** Sets the variable to the default; the configuration is not touched. */
    virtual void setDefault() = 0;
    /**
     * Exchanges the variable and the default: the skeleton's useDefaults() shows the
     * defaults this way and brings the values back with a second call.
     */
    virtual void swapDefault() = 0;

    /**
     * Whether the administrator locked the entry.
     * \return whether the entry is locked in the configuration (`[$i]`), as found at the
     * last read; true until the entry was first read
     */
    bool isImmutable() const;
    /**
     * Whether the setting is at its default.
     * \return whether the variable holds the default
     */
    bool isDefault() const;
    /**
     * Whether writeConfig() has something to write.
     * \return whether the variable changed since it was last read or written
     */
    bool isSaveNeeded() const;
    /**
     * The setting's default value.
     * \return the default as a variant
     */
    QVariant getDefault() const;

protected:
    /**
     * For derived classes with their own private data (derived from ours).
     * \param dd the private data, owned by the item from now on
     * \param group the group's full name
     * \param key the entry's key
     */
    OrvoConfigSkeletonItem(OrvoConfigSkeletonItemPrivate &dd, const QString &group, const QString &key);

    /**
     * Refreshes the immutable flag from the lock state of the entry in \p group.
     * \param group the group the entry was read in
     */
    void readImmutability(const OrvoConfigGroup &group);

    /**
     * Installs what isDefault() asks; every concrete item installs one in its constructor.
     * \param impl the test
     */
    void setIsDefaultImpl(const std::function<bool()> &impl);
    /**
     * Installs what isSaveNeeded() asks; every concrete item installs one in its constructor.
     * \param impl the test
     */
    void setIsSaveNeededImpl(const std::function<bool()> &impl);
    /**
     * Installs what getDefault() returns; every concrete item installs one in its
     * constructor.
     * \param impl the function that gives the default
     */
    void setGetDefaultImpl(const std::function<QVariant()> &impl);

    /** The name of the group the entry lives in. */
    QString m_group;
    /** The entry's key. */
    QString m_key;
    /** The name within the skeleton. */
    QString m_name;

    /** The private data, owned. */
    OrvoConfigSkeletonItemPrivate *const d_ptr;
};

/**
 * \brief The item for a variable of type T: keeps the default and the value last read
 * or written, and implements writing, defaults and their exchange for every value type.
 *
 * Reading and the conversions from and to QVariant belong to the concrete items
 * (OrvoCoreConfigSkeleton::ItemInt and the others). The variable is compared with the
 * type's own `==` (exact for `double`).
 * \tparam T the type of the variable
 */
template<typename T>
class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem : public OrvoConfigSkeletonItem
{
public:
    /**
     * Binds \p reference; the variable is not touched until the item is read.
     * \param group the group's full name
     * \param key the entry's key
     * \param reference the variable, which must outlive the item
     * \param defaultValue the default, also the value taken as last read until the first read
     */
    OrvoConfigSkeletonGenericItem(const QString &group, const QString &key, T &reference, T defaultValue);

    /**
     * Sets the variable (nothing is written until writeConfig()).
     * \param v the value
     */
    void setValue(const T &v);
    /**
     * The bound variable, for changing it.
     * \return the variable
     */
    T &value();
    /**
     * The bound variable.
     * \return the variable
     */
    const T &value() const;

    /**
     * Sets the default.
     * \param v the new default
     */
    virtual void assignDefault(const T &v);

    /**
     * Writes the variable when it changed since the last read or write: a value other
     * than the default with `writeEntry()`; the default itself too when a lower-priority
     * file gives the key a value, otherwise by reverting the entry, so that the user's
     * file loses the key. Uses the item's writeFlags().
     * \param config the configuration to write
     */
    void writeConfig(OrvoConfig *config) override;
    /**
     * Reads the entry from the default layer of \p config (OrvoConfig::setReadDefaults())
     * and takes the result as the default; without a value there the default stays. The
     * variable is left holding the default.
     * \param config the configuration to read the default layer of
     */
    void readDefault(OrvoConfig *config) override;
    /** Sets the variable to the default. */
    void setDefault() override;
    /** Exchanges the variable and the default. */
    void swapDefault() override;

protected:
    /** The variable the item is bound to. */
    T &m_reference;
    /** The default. */
    T m_default;
    /** The value of the variable at the last read or write. */
    T m_loadedValue;
};

/// \cond
// Member definitions stay out of the class body so that the instances compiled into
// the library are the ones every user links against.

template<typename T>
OrvoConfigSkeletonGenericItem<T>::OrvoConfigSkeletonGenericItem(const QString &group, const QString &key, T &reference, T defaultValue)
    : OrvoConfigSkeletonItem(group, key)
    , m_reference(reference)
    , m_default(defaultValue)
    , m_loadedValue(defaultValue)
{
    setIsDefaultImpl([this] {
        return m_reference == m_default;
    });
    setIsSaveNeededImpl([this] {
        return m_reference != m_loadedValue;
    });
    setGetDefaultImpl([this] {
        return QVariant::fromValue(m_default);
    });
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::setValue(const T &v)
{
    m_reference = v;
}

template<typename T>
T &OrvoConfigSkeletonGenericItem<T>::value()
{
    return m_reference;
}

template<typename T>
const T &OrvoConfigSkeletonGenericItem<T>::value() const
{
    return m_reference;
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::assignDefault(const T &v)
{
    m_default = v;
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::writeConfig(OrvoConfig *config)
{
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (m_reference != m_default || cg.hasDefault(m_key)) {
        cg.writeEntry(m_key, m_reference, writeFlags());
    } else {
        cg.revertToDefault(m_key, writeFlags());
    }
    m_loadedValue = m_reference;
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::readDefault(OrvoConfig *config)
{
    config->setReadDefaults(true);
    readConfig(config);
    config->setReadDefaults(false);
    m_default = m_reference;
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::setDefault()
{
    m_reference = m_default;
}

template<typename T>
void OrvoConfigSkeletonGenericItem<T>::swapDefault()
{
    std::swap(m_reference, m_default);
}

// The instances compiled into the library.
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QString>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QUrl>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QVariant>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<bool>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<int>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<long long>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<unsigned int>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<unsigned long long>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<double>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QRect>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QRectF>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QPoint>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QPointF>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QSize>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QSizeF>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QDateTime>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QStringList>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QList<QUrl>>;
extern template class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem<QList<int>>;
/// \endcond

#endif
