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

/*
 * One setting of a skeleton: binds the entry key in group of a configuration to one
 * program variable.
 *
 * The item reads the entry into the variable, writes the variable back, knows the
 * default, whether the variable holds it, whether the variable changed since the
 * last read or write, and whether the entry is locked in the configuration.
 *
 * Items are usually created by the add-item factories of OrvoCoreConfigSkeleton,
 * which owns them. An item never owns the variable it is bound to.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonItem
{
    Q_DECLARE_PRIVATE(OrvoConfigSkeletonItem)
public:
    using List = QList<OrvoConfigSkeletonItem *>;

    OrvoConfigSkeletonItem(const QString &group, const QString &key);
    virtual ~OrvoConfigSkeletonItem();

    OrvoConfigSkeletonItem(const OrvoConfigSkeletonItem &) = delete;
    OrvoConfigSkeletonItem &operator=(const OrvoConfigSkeletonItem &) = delete;

    void setGroup(const QString &group);
    QString group() const;

    // Reads and writes this item in cg instead of the group named by group().
    void setGroup(const OrvoConfigGroup &cg);
    // The group override when it is valid, otherwise the group named group() of config.
    OrvoConfigGroup configGroup(OrvoConfig *config) const;

    void setKey(const QString &key);
    QString key() const;

    // The name within the skeleton; the skeleton sets it (to the key by default).
    void setName(const QString &name);
    QString name() const;

    void setLabel(const QString &label);
    QString label() const;
    void setToolTip(const QString &toolTip);
    QString toolTip() const;
    void setWhatsThis(const QString &whatsThis);
    QString whatsThis() const;

    // The flags of every write and revert of this item (WriteToFile by default).
    void setWriteFlags(OrvoConfigBase::WriteConfigFlags flags);
    OrvoConfigBase::WriteConfigFlags writeFlags() const;

    // Reads the entry into the variable.
    virtual void readConfig(OrvoConfig *config) = 0;
    // Writes the variable to the entry (only when it changed since the last read or write).
    virtual void writeConfig(OrvoConfig *config) = 0;
    // Takes the default from the lower-priority files of config.
    virtual void readDefault(OrvoConfig *config) = 0;
    // Sets the variable from a variant.
    virtual void setProperty(const QVariant &p) = 0;
    // Whether the variable equals p.
    virtual bool isEqual(const QVariant &p) const = 0;
    // The variable as a variant.
    virtual QVariant property() const = 0;
    // The bounds of the value; invalid when the item has none.
    virtual QVariant minValue() const;
    virtual QVariant maxValue() const;
    // Sets the variable to the default.
    virtual void setDefault() = 0;
    // Exchanges the variable and the default.
    virtual void swapDefault() = 0;

    // Whether the entry is locked; true until the entry was first read.
    bool isImmutable() const;
    // Whether the variable holds the default.
    bool isDefault() const;
    // Whether the variable changed since it was last read or written.
    bool isSaveNeeded() const;
    // The default as a variant.
    QVariant getDefault() const;

protected:
    // For derived classes with their own private data (derived from ours).
    OrvoConfigSkeletonItem(OrvoConfigSkeletonItemPrivate &dd, const QString &group, const QString &key);

    // Refreshes the immutable flag from the lock state of the entry in group.
    void readImmutability(const OrvoConfigGroup &group);

    void setIsDefaultImpl(const std::function<bool()> &impl);
    void setIsSaveNeededImpl(const std::function<bool()> &impl);
    void setGetDefaultImpl(const std::function<QVariant()> &impl);

    QString m_group;
    QString m_key;
    QString m_name;

    OrvoConfigSkeletonItemPrivate *const d_ptr;
};

/*
 * The item for a variable of type T: keeps the default and the value last read or
 * written, and implements writing, defaults and their exchange for every value type.
 * Reading and the conversions from and to QVariant belong to the concrete items.
 */
template<typename T>
class OFW6CONFIGCORE_EXPORT OrvoConfigSkeletonGenericItem : public OrvoConfigSkeletonItem
{
public:
    OrvoConfigSkeletonGenericItem(const QString &group, const QString &key, T &reference, T defaultValue);

    // Sets the variable.
    void setValue(const T &v);
    // The variable.
    T &value();
    const T &value() const;

    // Sets the default.
    virtual void assignDefault(const T &v);

    void writeConfig(OrvoConfig *config) override;
    void readDefault(OrvoConfig *config) override;
    void setDefault() override;
    void swapDefault() override;

protected:
    T &m_reference;
    T m_default;
    T m_loadedValue;
};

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

#endif
