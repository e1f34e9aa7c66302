// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A skeleton item bound to a property of a QObject instead of a configuration entry.

#include "orvopropertyskeletonitem.h"
#include "orvopropertyskeletonitem_p.h"

#include "orvoconfig_core_log_p.h"

// Keeps a value in m_reference that is fetched from and stored to a QObject property, while
// m_loadedValue remembers the value of the last read or write. Reading, going back to a default
// and setting directly all pass through setProperty(), which ignores an equal value and otherwise
// notifies. swapDefault() changes the value without it and notifies by itself. Value and loaded
// value both start out invalid, hence equal.
OrvoPropertySkeletonItemPrivate::OrvoPropertySkeletonItemPrivate(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue)
    : m_object(object)
    , m_propertyName(propertyName)
    , m_defaultValue(defaultValue)
    , m_constDefaultValue(defaultValue)
{
    // A property is never locked by a configuration.
    m_isImmutable = false;
}

OrvoPropertySkeletonItemPrivate::~OrvoPropertySkeletonItemPrivate() = default;

OrvoPropertySkeletonItem::OrvoPropertySkeletonItem(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue)
    : OrvoConfigSkeletonItem(*new OrvoPropertySkeletonItemPrivate(object, propertyName, defaultValue), QString(), QString())
{
    setIsDefaultImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->m_reference == d->m_defaultValue;
    });
    // With 3 loaded, setting 5 makes a save needed; setting 3 again makes it unneeded.
    setIsSaveNeededImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->m_reference != d->m_loadedValue;
    });
    setGetDefaultImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->m_defaultValue;
    });
}

void OrvoPropertySkeletonItem::setNotifyFunction(const std::function<void()> &impl)
{
    Q_D(OrvoPropertySkeletonItem);
    d->m_notifyFunction = impl;
}

void OrvoPropertySkeletonItem::readConfig(OrvoConfig *)
{
    Q_D(OrvoPropertySkeletonItem);
    // The QPointer turns null when the object is destroyed; value and loaded value then stay as
    // they were.
    if (!d->m_object) {
        qCWarning(OFW_CONFIG_CORE) << "The object of the property item for" << d->m_propertyName << "is gone; nothing read";
        return;
    }
    setProperty(d->m_object->property(d->m_propertyName.constData()));
    // Must follow setProperty(), which updates m_reference; otherwise a freshly read value would
    // count as unsaved.
    d->m_loadedValue = d->m_reference;
}

void OrvoPropertySkeletonItem::writeConfig(OrvoConfig *)
{
    Q_D(OrvoPropertySkeletonItem);
    if (!d->m_object) {
        qCWarning(OFW_CONFIG_CORE) << "The object of the property item for" << d->m_propertyName << "is gone; nothing written";
        return;
    }
    d->m_object->setProperty(d->m_propertyName.constData(), d->m_reference);
    d->m_loadedValue = d->m_reference;
}

void OrvoPropertySkeletonItem::readDefault(OrvoConfig *)
{
    Q_D(const OrvoPropertySkeletonItem);
    // Leaves m_loadedValue alone, so a default that differs from the loaded value still needs
    // saving.
    setProperty(d->m_constDefaultValue);
}

void OrvoPropertySkeletonItem::setProperty(const QVariant &p)
{
    Q_D(OrvoPropertySkeletonItem);
    if (p == d->m_reference) {
        return;
    }
    // Stored before notifying, so that a callback asking for property() gets the new value.
    d->m_reference = p;
    if (d->m_notifyFunction) {
        d->m_notifyFunction();
    }
}

bool OrvoPropertySkeletonItem::isEqual(const QVariant &p) const
{
    Q_D(const OrvoPropertySkeletonItem);
    return d->m_reference == p;
}

QVariant OrvoPropertySkeletonItem::property() const
{
    Q_D(const OrvoPropertySkeletonItem);
    return d->m_reference;
}

void OrvoPropertySkeletonItem::setDefault()
{
    Q_D(const OrvoPropertySkeletonItem);
    setProperty(d->m_defaultValue);
}

void OrvoPropertySkeletonItem::swapDefault()
{
    Q_D(OrvoPropertySkeletonItem);
    if (d->m_reference == d->m_defaultValue) {
        return;
    }
    // With value 5 and default 3, the value becomes 3 and the default 5; setDefault() then
    // restores 5, whereas readDefault() still yields the constructor's 3.
    std::swap(d->m_reference, d->m_defaultValue);
    if (d->m_notifyFunction) {
        d->m_notifyFunction();
    }
}
