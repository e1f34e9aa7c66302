// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGCOMPILERSIGNALLINGITEM_H
#define ORVOCONFIGCOMPILERSIGNALLINGITEM_H

#include <QObject>
#include <QVariant>

#include "orvoconfigcore_export.h"
#include "orvoconfigskeletonitem.h"

/*
 * Wraps another skeleton item, forwards everything to it and calls a member function
 * of an object with a fixed argument whenever reading, resetting, swapping or setting
 * changes the wrapped item's value. Generated settings classes use it to emit their
 * change signals.
 *
 * The wrapper owns the wrapped item. The object is not owned.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigCompilerSignallingItem : public OrvoConfigSkeletonItem
{
public:
    using NotifyFunction = void (QObject::*)(unsigned long long);

    // Takes ownership of item. targetFunction is called on object with userData.
    OrvoConfigCompilerSignallingItem(OrvoConfigSkeletonItem *item, QObject *object, NotifyFunction targetFunction, unsigned long long userData);
    ~OrvoConfigCompilerSignallingItem() override;

    void readConfig(OrvoConfig *config) override;
    void writeConfig(OrvoConfig *config) override;
    void readDefault(OrvoConfig *config) override;
    void setProperty(const QVariant &p) override;
    bool isEqual(const QVariant &p) const override;
    QVariant property() const override;
    QVariant minValue() const override;
    QVariant maxValue() const override;
    void setDefault() override;
    void swapDefault() override;

    // These act on the wrapped item.
    OrvoConfigGroup configGroup(OrvoConfig *config) const;
    void setWriteFlags(OrvoConfigBase::WriteConfigFlags flags);
    OrvoConfigBase::WriteConfigFlags writeFlags() const;
    void setGroup(const OrvoConfigGroup &cg);

private:
    inline void invokeNotifyFunction()
    {
        if (m_object && m_targetFunction) {
            (m_object->*m_targetFunction)(m_userData);
        }
    }

    OrvoConfigSkeletonItem *const m_item;
    const NotifyFunction m_targetFunction;
    QObject *const m_object;
    const unsigned long long m_userData;
};

#endif
