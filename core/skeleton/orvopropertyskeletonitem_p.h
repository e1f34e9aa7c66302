#ifndef ORVOPROPERTYSKELETONITEM_P_H
#define ORVOPROPERTYSKELETONITEM_P_H

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include "orvoconfigcore_autotest_p.h"
#include "orvoconfigskeletonitem_p.h"

class OFW_AUTOTEST_EXPORT OrvoPropertySkeletonItemPrivate : public OrvoConfigSkeletonItemPrivate
{
public:
    OrvoPropertySkeletonItemPrivate(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue);
    ~OrvoPropertySkeletonItemPrivate() override;

    // Not owned; tracked so that an object deleted too early is noticed instead of used.
    QPointer<QObject> mObject;
    const QByteArray mPropertyName;
    // Exchanged with the value by swapDefault().
    QVariant mDefaultValue;
    // The default given to the constructor, never changed.
    const QVariant mConstDefaultValue;
    QVariant mReference;
    QVariant mLoadedValue;
    std::function<void()> mNotifyFunction;
};

#endif
