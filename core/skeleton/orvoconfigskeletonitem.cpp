#include "orvoconfigskeletonitem.h"
#include "orvoconfigskeletonitem_p.h"

#include "orvoconfig_core_log_p.h"

OrvoConfigSkeletonItemPrivate::OrvoConfigSkeletonItemPrivate() = default;

OrvoConfigSkeletonItemPrivate::~OrvoConfigSkeletonItemPrivate() = default;

OrvoConfigSkeletonItem::OrvoConfigSkeletonItem(const QString &group, const QString &key)
    : OrvoConfigSkeletonItem(*new OrvoConfigSkeletonItemPrivate, group, key)
{
}

OrvoConfigSkeletonItem::OrvoConfigSkeletonItem(OrvoConfigSkeletonItemPrivate &dd, const QString &group, const QString &key)
    : mGroup(group)
    , mKey(key)
    , d_ptr(&dd)
{
}

OrvoConfigSkeletonItem::~OrvoConfigSkeletonItem()
{
    delete d_ptr;
}

void OrvoConfigSkeletonItem::setGroup(const QString &group)
{
    mGroup = group;
}

QString OrvoConfigSkeletonItem::group() const
{
    return mGroup;
}

void OrvoConfigSkeletonItem::setGroup(const OrvoConfigGroup &cg)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mConfigGroup = cg;
}

OrvoConfigGroup OrvoConfigSkeletonItem::configGroup(OrvoConfig *config) const
{
    Q_D(const OrvoConfigSkeletonItem);
    if (d->mConfigGroup.isValid()) {
        return d->mConfigGroup;
    }
    return OrvoConfigGroup(config, mGroup);
}

void OrvoConfigSkeletonItem::setKey(const QString &key)
{
    mKey = key;
}

QString OrvoConfigSkeletonItem::key() const
{
    return mKey;
}

void OrvoConfigSkeletonItem::setName(const QString &name)
{
    mName = name;
}

QString OrvoConfigSkeletonItem::name() const
{
    return mName;
}

void OrvoConfigSkeletonItem::setLabel(const QString &label)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mLabel = label;
}

QString OrvoConfigSkeletonItem::label() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->mLabel;
}

void OrvoConfigSkeletonItem::setToolTip(const QString &toolTip)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mToolTip = toolTip;
}

QString OrvoConfigSkeletonItem::toolTip() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->mToolTip;
}

void OrvoConfigSkeletonItem::setWhatsThis(const QString &whatsThis)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mWhatsThis = whatsThis;
}

QString OrvoConfigSkeletonItem::whatsThis() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->mWhatsThis;
}

void OrvoConfigSkeletonItem::setWriteFlags(OrvoConfigBase::WriteConfigFlags flags)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mWriteFlags = flags;
}

OrvoConfigBase::WriteConfigFlags OrvoConfigSkeletonItem::writeFlags() const
{
    Q_D(const OrvoConfigSkeletonItem);
    return d->mWriteFlags;
}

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
    return d->mIsImmutable;
}

bool OrvoConfigSkeletonItem::isDefault() const
{
    Q_D(const OrvoConfigSkeletonItem);
    if (!d->mIsDefaultImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << mName << "has no is-default function";
        return false;
    }
    return d->mIsDefaultImpl();
}

bool OrvoConfigSkeletonItem::isSaveNeeded() const
{
    Q_D(const OrvoConfigSkeletonItem);
    if (!d->mIsSaveNeededImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << mName << "has no save-needed function";
        return false;
    }
    return d->mIsSaveNeededImpl();
}

QVariant OrvoConfigSkeletonItem::getDefault() const
{
    Q_D(const OrvoConfigSkeletonItem);
    if (!d->mGetDefaultImpl) {
        qCWarning(OFW_CONFIG_CORE) << "Skeleton item" << mName << "has no get-default function";
        return QVariant();
    }
    return d->mGetDefaultImpl();
}

void OrvoConfigSkeletonItem::readImmutability(const OrvoConfigGroup &group)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mIsImmutable = group.isEntryImmutable(mKey);
}

void OrvoConfigSkeletonItem::setIsDefaultImpl(const std::function<bool()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mIsDefaultImpl = impl;
}

void OrvoConfigSkeletonItem::setIsSaveNeededImpl(const std::function<bool()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mIsSaveNeededImpl = impl;
}

void OrvoConfigSkeletonItem::setGetDefaultImpl(const std::function<QVariant()> &impl)
{
    Q_D(OrvoConfigSkeletonItem);
    d->mGetDefaultImpl = impl;
}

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
