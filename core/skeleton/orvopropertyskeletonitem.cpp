#include "orvopropertyskeletonitem.h"
#include "orvopropertyskeletonitem_p.h"

#include "orvoconfig_core_log_p.h"

OrvoPropertySkeletonItemPrivate::OrvoPropertySkeletonItemPrivate(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue)
    : mObject(object)
    , mPropertyName(propertyName)
    , mDefaultValue(defaultValue)
    , mConstDefaultValue(defaultValue)
{
    // A property is never locked by a configuration.
    mIsImmutable = false;
}

OrvoPropertySkeletonItemPrivate::~OrvoPropertySkeletonItemPrivate() = default;

OrvoPropertySkeletonItem::OrvoPropertySkeletonItem(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue)
    : OrvoConfigSkeletonItem(*new OrvoPropertySkeletonItemPrivate(object, propertyName, defaultValue), QString(), QString())
{
    setIsDefaultImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->mReference == d->mDefaultValue;
    });
    setIsSaveNeededImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->mReference != d->mLoadedValue;
    });
    setGetDefaultImpl([this] {
        Q_D(const OrvoPropertySkeletonItem);
        return d->mDefaultValue;
    });
}

void OrvoPropertySkeletonItem::setNotifyFunction(const std::function<void()> &impl)
{
    Q_D(OrvoPropertySkeletonItem);
    d->mNotifyFunction = impl;
}

void OrvoPropertySkeletonItem::readConfig(OrvoConfig *)
{
    Q_D(OrvoPropertySkeletonItem);
    if (!d->mObject) {
        qCWarning(OFW_CONFIG_CORE) << "The object of the property item for" << d->mPropertyName << "is gone; nothing read";
        return;
    }
    setProperty(d->mObject->property(d->mPropertyName.constData()));
    d->mLoadedValue = d->mReference;
}

void OrvoPropertySkeletonItem::writeConfig(OrvoConfig *)
{
    Q_D(OrvoPropertySkeletonItem);
    if (!d->mObject) {
        qCWarning(OFW_CONFIG_CORE) << "The object of the property item for" << d->mPropertyName << "is gone; nothing written";
        return;
    }
    d->mObject->setProperty(d->mPropertyName.constData(), d->mReference);
    d->mLoadedValue = d->mReference;
}

void OrvoPropertySkeletonItem::readDefault(OrvoConfig *)
{
    Q_D(const OrvoPropertySkeletonItem);
    setProperty(d->mConstDefaultValue);
}

void OrvoPropertySkeletonItem::setProperty(const QVariant &p)
{
    Q_D(OrvoPropertySkeletonItem);
    if (p == d->mReference) {
        return;
    }
    d->mReference = p;
    if (d->mNotifyFunction) {
        d->mNotifyFunction();
    }
}

bool OrvoPropertySkeletonItem::isEqual(const QVariant &p) const
{
    Q_D(const OrvoPropertySkeletonItem);
    return d->mReference == p;
}

QVariant OrvoPropertySkeletonItem::property() const
{
    Q_D(const OrvoPropertySkeletonItem);
    return d->mReference;
}

void OrvoPropertySkeletonItem::setDefault()
{
    Q_D(const OrvoPropertySkeletonItem);
    setProperty(d->mDefaultValue);
}

void OrvoPropertySkeletonItem::swapDefault()
{
    Q_D(OrvoPropertySkeletonItem);
    if (d->mReference == d->mDefaultValue) {
        return;
    }
    std::swap(d->mReference, d->mDefaultValue);
    if (d->mNotifyFunction) {
        d->mNotifyFunction();
    }
}
