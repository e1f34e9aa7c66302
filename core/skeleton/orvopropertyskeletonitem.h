// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOPROPERTYSKELETONITEM_H
#define ORVOPROPERTYSKELETONITEM_H

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <functional>

#include "orvoconfigcore_export.h"
#include "orvoconfigskeletonitem.h"

class OrvoPropertySkeletonItemPrivate;

/*
 * A skeleton item bound to a property of a QObject instead of a configuration entry.
 *
 * Reading fetches the property, writing (saving the skeleton) sets it; defaults,
 * change tracking and swapping work as for the other items. The item is never locked.
 * The object is not owned and must outlive the item.
 */
class OFW6CONFIGCORE_EXPORT OrvoPropertySkeletonItem : public OrvoConfigSkeletonItem
{
    Q_DECLARE_PRIVATE(OrvoPropertySkeletonItem)
public:
    OrvoPropertySkeletonItem(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue);

    // Called whenever the item's value changes (replaces an earlier function).
    void setNotifyFunction(const std::function<void()> &impl);

    void readConfig(OrvoConfig *) override;
    void writeConfig(OrvoConfig *) override;
    void readDefault(OrvoConfig *) override;
    void setProperty(const QVariant &p) override;
    bool isEqual(const QVariant &p) const override;
    QVariant property() const override;
    void setDefault() override;
    void swapDefault() override;
};

#endif
