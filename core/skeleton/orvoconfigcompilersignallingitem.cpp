#include "orvoconfigcompilersignallingitem.h"

#include "orvoconfig_core_log_p.h"

OrvoConfigCompilerSignallingItem::OrvoConfigCompilerSignallingItem(OrvoConfigSkeletonItem *item,
                                                                   QObject *object,
                                                                   NotifyFunction targetFunction,
                                                                   unsigned long long userData)
    : OrvoConfigSkeletonItem(item ? item->group() : QString(), item ? item->key() : QString())
    , mItem(item)
    , mTargetFunction(targetFunction)
    , mObject(object)
    , mUserData(userData)
{
    // Without an item to wrap there is nothing to read, write or announce: the wrapper
    // then acts as a locked item that always holds its default.
    if (!mItem) {
        qCWarning(OFW_CONFIG_CORE) << "OrvoConfigCompilerSignallingItem created without an item to wrap";
    }
    setIsDefaultImpl([this] {
        return !mItem || mItem->isDefault();
    });
    setIsSaveNeededImpl([this] {
        return mItem && mItem->isSaveNeeded();
    });
    setGetDefaultImpl([this] {
        return mItem ? mItem->getDefault() : QVariant();
    });
}

OrvoConfigCompilerSignallingItem::~OrvoConfigCompilerSignallingItem()
{
    delete mItem;
}

void OrvoConfigCompilerSignallingItem::readConfig(OrvoConfig *config)
{
    if (!mItem) {
        return;
    }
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
    if (!mItem) {
        return;
    }
    mItem->writeConfig(config);
}

void OrvoConfigCompilerSignallingItem::readDefault(OrvoConfig *config)
{
    if (!mItem) {
        return;
    }
    mItem->readDefault(config);
    readImmutability(mItem->configGroup(config));
}

void OrvoConfigCompilerSignallingItem::setProperty(const QVariant &p)
{
    if (!mItem || mItem->isEqual(p)) {
        return;
    }
    mItem->setProperty(p);
    invokeNotifyFunction();
}

bool OrvoConfigCompilerSignallingItem::isEqual(const QVariant &p) const
{
    return mItem && mItem->isEqual(p);
}

QVariant OrvoConfigCompilerSignallingItem::property() const
{
    return mItem ? mItem->property() : QVariant();
}

QVariant OrvoConfigCompilerSignallingItem::minValue() const
{
    return mItem ? mItem->minValue() : QVariant();
}

QVariant OrvoConfigCompilerSignallingItem::maxValue() const
{
    return mItem ? mItem->maxValue() : QVariant();
}

void OrvoConfigCompilerSignallingItem::setDefault()
{
    if (!mItem) {
        return;
    }
    const QVariant oldValue = mItem->property();
    mItem->setDefault();
    if (!mItem->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

void OrvoConfigCompilerSignallingItem::swapDefault()
{
    if (!mItem) {
        return;
    }
    const QVariant oldValue = mItem->property();
    mItem->swapDefault();
    if (!mItem->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

OrvoConfigGroup OrvoConfigCompilerSignallingItem::configGroup(OrvoConfig *config) const
{
    return mItem ? mItem->configGroup(config) : OrvoConfigSkeletonItem::configGroup(config);
}

void OrvoConfigCompilerSignallingItem::setWriteFlags(OrvoConfigBase::WriteConfigFlags flags)
{
    if (mItem) {
        mItem->setWriteFlags(flags);
    }
}

OrvoConfigBase::WriteConfigFlags OrvoConfigCompilerSignallingItem::writeFlags() const
{
    return mItem ? mItem->writeFlags() : OrvoConfigSkeletonItem::writeFlags();
}

void OrvoConfigCompilerSignallingItem::setGroup(const OrvoConfigGroup &cg)
{
    if (mItem) {
        mItem->setGroup(cg);
    }
}
