#ifndef ORVOCONFIGSKELETONITEM_P_H
#define ORVOCONFIGSKELETONITEM_P_H

#include <QString>
#include <QVariant>

#include <functional>

#include "orvoconfigbase.h"
#include "orvoconfigcore_autotest_p.h"
#include "orvoconfiggroup.h"

/*
 * The data of one skeleton item. Derived items with data of their own derive their
 * private class from this one.
 */
class OFW_AUTOTEST_EXPORT OrvoConfigSkeletonItemPrivate
{
public:
    OrvoConfigSkeletonItemPrivate();
    virtual ~OrvoConfigSkeletonItemPrivate();

    OrvoConfigSkeletonItemPrivate(const OrvoConfigSkeletonItemPrivate &) = delete;
    OrvoConfigSkeletonItemPrivate &operator=(const OrvoConfigSkeletonItemPrivate &) = delete;

    // Locked until the first read tells otherwise.
    bool mIsImmutable = true;
    OrvoConfigBase::WriteConfigFlags mWriteFlags = OrvoConfigBase::WriteToFile;

    QString mLabel;
    QString mToolTip;
    QString mWhatsThis;

    // When valid, used instead of the item's group name.
    OrvoConfigGroup mConfigGroup;

    std::function<bool()> mIsDefaultImpl;
    std::function<bool()> mIsSaveNeededImpl;
    std::function<QVariant()> mGetDefaultImpl;
};

#endif
