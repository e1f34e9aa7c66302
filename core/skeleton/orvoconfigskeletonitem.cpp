// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The skeleton item base: group, key, labels, immutability and the read and write of one entry.

#include "orvoconfigskeletonitem.h"
#include "orvoconfigskeletonitem_p.h"

#include "orvoconfig_core_log_p.h"

// Holds the part of a skeleton item that does not depend on the value's type: where the entry
// lives, the texts for user interfaces, the write flags and the lock state. Group, key and name
// sit in the item itself, the rest in a private object the item owns. Questions about the value go
// through three installed functions, and an item lacking one logs a warning and gives a fallback
// answer. A concrete item's read takes its group from configGroup() and passes it on to
// readImmutability(), whose result isImmutable() reports until the next read.
OrvoConfigSkeletonItemPrivate::OrvoConfigSkeletonItemPrivate() = default;

OrvoConfigSkeletonItemPrivate::~OrvoConfigSkeletonItemPrivate() = default;

OrvoConfigSkeletonItem::OrvoConfigSkeletonItem(const QString &group, const QString &key)
    : OrvoConfigSkeletonItem(*new OrvoConfigSkeletonItemPrivate, group, key)
{
}

// Takes dd by reference but keeps its address and deletes it in the destructor, so dd must come
// from new and belong to no other item.
OrvoConfigSkeletonItem::OrvoConfigSkeletonItem(OrvoConfigSkeletonItemPrivate &dd, const QString &group, const QString &key)
    : m_group(group)
    , m_key(key)
    , d_ptr(&dd)
{
}

OrvoConfigSkeletonItem::~OrvoConfigSkeletonItem()
{
    // The private class has a virtual destructor, so data derived from it is destroyed completely
    // through this base pointer.
    delete d_ptr;
}

// Changes the name alone. While a valid group handle is set through the other overload,
// configGroup() goes on using that handle.
void OrvoConfigSkeletonItem::setGroup(const QString &group)
{
    m_group = group;
}

QString OrvoConfigSkeletonItem::group() const
{
    return m_group;
}

// The handle is kept beside m_group, so group() still returns the old name while reads and writes
// use the handle.
void OrvoConfigSkeletonItem::setGroup(const OrvoConfigGroup &cg)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_configGroup = cg;
}

OrvoConfigGroup OrvoConfigSkeletonItem::configGroup(OrvoConfig *config) const
{
    Q_D(const OrvoConfigSkeletonItem);
    // With a valid override, config is not looked at, so the item then works in whatever
    // configuration the handle belongs to.
    if (d->m_configGroup.isValid()) {
        return d->m_configGroup;
    }
    return OrvoConfigGroup(config, m_group);
}

// The variable and the lock state are not refreshed here; both still reflect the old key until the
// next read.
void OrvoConfigSkeletonItem::setKey(const QString &key)
{
    m_key = key;
}

QString OrvoConfigSkeletonItem::key() const
{
    return m_key;
}

void OrvoConfigSkeletonItem::setName(const QString &name)
{
    m_name = name;
}

QString OrvoConfigSkeletonItem::name() const
{
    return m_name;
}

void OrvoConfigSkeletonItem::setLabel(const QString &label)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_label = label;
}

QString OrvoConfigSkeletonItem::label() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->m_label;
}

void OrvoConfigSkeletonItem::setToolTip(const QString &toolTip)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_toolTip = toolTip;
}

QString OrvoConfigSkeletonItem::toolTip() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->m_toolTip;
}

void OrvoConfigSkeletonItem::setWhatsThis(const QString &whatsThis)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_whatsThis = whatsThis;
}

QString OrvoConfigSkeletonItem::whatsThis() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->m_whatsThis;
}

void OrvoConfigSkeletonItem::setWriteFlags(OrvoConfigBase::WriteConfigFlags flags)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_writeFlags = flags;
}

OrvoConfigBase::WriteConfigFlags OrvoConfigSkeletonItem::writeFlags() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->m_writeFlags;
}

// The base knows no bounds; bounded items override this and also give an invalid variant while no
// minimum is set.
QVariant OrvoConfigSkeletonItem::minValue() const
{
    return QVariant();
}

QVariant OrvoConfigSkeletonItem::maxValue() const
{
    return QVariant();
}

bool OrvoConfigSkeletonItem::isImmutable() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->m_isImmutable;
}

bool OrvoConfigSkeletonItem::isDefault() const
{
    Q_D(const OrvoConfigSkeletonItem);
    // Calling an empty std::function would throw std::bad_function_call, so a missing one is
    // logged and answered with false.
    if (!d->m_isDefaultImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << m_name << "has no is-default function";
        return false;
    }
    return d->m_isDefaultImpl();
}

bool OrvoConfigSkeletonItem::isSaveNeeded() const
{
    Q_D(const OrvoConfigSkeletonItem);
    // The false answer means that such an item does not by itself make its skeleton report a
    // pending save.
    if (!d->m_isSaveNeededImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << m_name << "has no save-needed function";
        return false;
    }
    return d->m_isSaveNeededImpl();
}

QVariant OrvoConfigSkeletonItem::getDefault() const
{
    Q_D(const OrvoConfigSkeletonItem);
    if (!d->m_getDefaultImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << m_name << "has no get-default function";
        return QVariant();
    }
    return d->m_getDefaultImpl();
}

// Looks up the current m_key, so the group must be the one the value was just read from; otherwise
// value and lock state would describe different entries.
void OrvoConfigSkeletonItem::readImmutability(const OrvoConfigGroup &group)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_isImmutable = group.isEntryImmutable(m_key);
}

// Replaces an earlier function. The generic item installs a lambda that captures its own address,
// which stays valid because items cannot be copied.
void OrvoConfigSkeletonItem::setIsDefaultImpl(const std::function<bool()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_isDefaultImpl = impl;
}

void OrvoConfigSkeletonItem::setIsSaveNeededImpl(const std::function<bool()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_isSaveNeededImpl = impl;
}

void OrvoConfigSkeletonItem::setGetDefaultImpl(const std::function<QVariant()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->m_getDefaultImpl = impl;
}

// These definitions match the extern template declarations in the header. A new value type needs a
// line in both places: with the extern declaration alone, users of that type would fail to link.
template class OrvoConfigSkeletonGenericItem<QString>;
template class OrvoConfigSkeletonGenericItem<QUrl>;
template class OrvoConfigSkeletonGenericItem<QVariant>;
template class OrvoConfigSkeletonGenericItem<bool>;
template class OrvoConfigSkeletonGenericItem<int>;
template class OrvoConfigSkeletonGenericItem<long long>;
template class OrvoConfigSkeletonGenericItem<unsigned int>;
template class OrvoConfigSkeletonGenericItem<unsigned long long>;
template class OrvoConfigSkeletonGenericItem<double>;
template class OrvoConfigSkeletonGenericItem<QRect>;
template class OrvoConfigSkeletonGenericItem<QRectF>;
template class OrvoConfigSkeletonGenericItem<QPoint>;
template class OrvoConfigSkeletonGenericItem<QPointF>;
template class OrvoConfigSkeletonGenericItem<QSize>;
template class OrvoConfigSkeletonGenericItem<QSizeF>;
template class OrvoConfigSkeletonGenericItem<QDateTime>;
template class OrvoConfigSkeletonGenericItem<QStringList>;
template class OrvoConfigSkeletonGenericItem<QList<QUrl>>;
template class OrvoConfigSkeletonGenericItem<QList<int>>;
