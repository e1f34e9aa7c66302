/*
 * Wraps another skeleton item, passes reads, writes and value changes on to it, and calls the
 * notify function when the value changes. The value lives in the wrapped item alone; the wrapper
 * adds its own lock state, refreshed on each read. Operations that may change the value take a
 * copy first, let the wrapped item act and then compare.
 */
#include "orvoconfigcompilersignallingitem.h"

#include "orvoconfig_core_log_p.h"

// Takes ownership of the item, which must not be null because its group and key are read for the
// base class.
OrvoConfigCompilerSignallingItem::OrvoConfigCompilerSignallingItem(OrvoConfigSkeletonItem *item,
                                                                   QObject *object,
                                                                   NotifyFunction targetFunction,
                                                                   unsigned long long userData)
    : OrvoConfigSkeletonItem(item->group(), item->key())
    , mItem(item)
    , mTargetFunction(targetFunction)
    , mObject(object)
    , mUserData(userData)
{
    // These functions capture this, so they are valid only while this object lives.
    setIsDefaultImpl([this] {
        return mItem->isDefault();
    });
    setIsSaveNeededImpl([this] {
        return mItem->isSaveNeeded();
    });
    setGetDefaultImpl([this] {
        return mItem->getDefault();
    });
}

OrvoConfigCompilerSignallingItem::~OrvoConfigCompilerSignallingItem()
{
    delete mItem;
}

void OrvoConfigCompilerSignallingItem::readConfig(OrvoConfig *config)
{
    // Copied before the read, which overwrites it. If the item holds 3 and the file gives 5,
    // comparing with 3 fails and one notification goes out; reading 5 again stays silent.
    const QVariant oldValue = mItem->property();
    mItem->readConfig(config);
    // Our own lock state, which the skeleton asks for.
    readImmutability(mItem->configGroup(config));
    if (!mItem->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

void OrvoConfigCompilerSignallingItem::writeConfig(OrvoConfig *config)
{
    mItem->writeConfig(config);
}

void OrvoConfigCompilerSignallingItem::readDefault(OrvoConfig *config)
{
    // Unlike readConfig(), sends no notification.
    mItem->readDefault(config);
    readImmutability(mItem->configGroup(config));
}

void OrvoConfigCompilerSignallingItem::setProperty(const QVariant &p)
{
    // Setting the value already held is silent and does not reach the wrapped item's setter.
    if (mItem->isEqual(p)) {
        return;
    }
    mItem->setProperty(p);
    invokeNotifyFunction();
}

bool OrvoConfigCompilerSignallingItem::isEqual(const QVariant &p) const
{
    return mItem->isEqual(p);
}

QVariant OrvoConfigCompilerSignallingItem::property() const
{
    return mItem->property();
}

QVariant OrvoConfigCompilerSignallingItem::minValue() const
{
    return mItem->minValue();
}

QVariant OrvoConfigCompilerSignallingItem::maxValue() const
{
    return mItem->maxValue();
}

void OrvoConfigCompilerSignallingItem::setDefault()
{
    // Compared afterwards, so resetting an item that already has its default value does not
    // notify.
    const QVariant oldValue = mItem->property();
    mItem->setDefault();
    if (!mItem->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

void OrvoConfigCompilerSignallingItem::swapDefault()
{
    const QVariant oldValue = mItem->property();
    mItem->swapDefault();
    if (!mItem->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

OrvoConfigGroup OrvoConfigCompilerSignallingItem::configGroup(OrvoConfig *config) const
{
    return mItem->configGroup(config);
}

void OrvoConfigCompilerSignallingItem::setWriteFlags(OrvoConfigBase::WriteConfigFlags flags)
{
    mItem->setWriteFlags(flags);
}

OrvoConfigBase::WriteConfigFlags OrvoConfigCompilerSignallingItem::writeFlags() const
{
    return mItem->writeFlags();
}

void OrvoConfigCompilerSignallingItem::setGroup(const OrvoConfigGroup &cg)
{
    // configGroup() asks the wrapped item, so that is where the group has to be set.
    mItem->setGroup(cg);
}
