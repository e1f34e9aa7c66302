// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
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
    bool m_isImmutable = true;
    OrvoConfigBase::WriteConfigFlags m_writeFlags = OrvoConfigBase::WriteToFile;

    QString m_label;
    QString m_toolTip;
    QString m_whatsThis;

    // When valid, used instead of the item's group name.
    OrvoConfigGroup m_configGroup;

    std::function<bool()> m_isDefaultImpl;
    std::function<bool()> m_isSaveNeededImpl;
    std::function<QVariant()> m_getDefaultImpl;
};

#endif
