// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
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
    QPointer<QObject> m_object;
    const QByteArray m_propertyName;
    // Exchanged with the value by swapDefault().
    QVariant m_defaultValue;
    // The default given to the constructor, never changed.
    const QVariant m_constDefaultValue;
    QVariant m_reference;
    QVariant m_loadedValue;
    std::function<void()> m_notifyFunction;
};

#endif
