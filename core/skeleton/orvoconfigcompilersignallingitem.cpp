// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// A skeleton item that wraps another one and calls a member function of an object whenever a read, reset, swap or set changes the wrapped value.

#include "orvoconfigcompilersignallingitem.h"

#include "orvoconfig_core_log_p.h"

// Forwards the item interface to a wrapped item and compares values around a change to decide
// whether to notify. Reads, resets and swaps take a snapshot first and notify afterwards, so the
// target runs when the new value is in place. Writing and loading defaults pass through without
// notification. Value, flags and group are kept in the wrapped item, while the lock state is also
// refreshed in the wrapper after each load.
OrvoConfigCompilerSignallingItem::OrvoConfigCompilerSignallingItem(OrvoConfigSkeletonItem *item, QObject *object, NotifyFunction targetFunction,
                                                                   unsigned long long userData)
    : OrvoConfigSkeletonItem(item ? item->group() : QString(), item ? item->key() : QString())
    , m_item(item)
    , m_targetFunction(targetFunction)
    , m_object(object)
    , m_userData(userData)
{
    // Without an item to wrap there is nothing to read, write or announce: the wrapper
    // then acts as a locked item that always holds its default.
    if (!m_item) {
        qCWarning(OFW_CONFIG_CORE) << "OrvoConfigCompilerSignallingItem created without an item to wrap";
    }
    // These callables capture this and test m_item on each call, so the answers follow the wrapped
    // item's current state.
    setIsDefaultImpl([this] {
        return !m_item || m_item->isDefault();
    });
    setIsSaveNeededImpl([this] {
        return m_item && m_item->isSaveNeeded();
    });
    setGetDefaultImpl([this] {
        return m_item ? m_item->getDefault() : QVariant();
    });
}

OrvoConfigCompilerSignallingItem::~OrvoConfigCompilerSignallingItem()
{
    // The wrapper owns the item: it must come from new and must not be deleted elsewhere.
    delete m_item;
}

void OrvoConfigCompilerSignallingItem::readConfig(OrvoConfig *config)
{
    if (!m_item) {
        return;
    }
    const QVariant oldValue = m_item->property();
    m_item->readConfig(config);
    // Our own lock state, which the skeleton asks for.
    readImmutability(m_item->configGroup(config));
    // With 5 held before and 7 read, isEqual(5) is false and the target is called; reading 5 again
    // stays silent, even if the lock state changed.
    if (!m_item->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

void OrvoConfigCompilerSignallingItem::writeConfig(OrvoConfig *config)
{
    if (!m_item) {
        return;
    }
    m_item->writeConfig(config);
}

void OrvoConfigCompilerSignallingItem::readDefault(OrvoConfig *config)
{
    if (!m_item) {
        return;
    }
    m_item->readDefault(config);
    readImmutability(m_item->configGroup(config));
}

void OrvoConfigCompilerSignallingItem::setProperty(const QVariant &p)
{
    // Only the requested value is compared. Past this test the notification is sent whatever the
    // wrapped item makes of the value.
    if (!m_item || m_item->isEqual(p)) {
        return;
    }
    m_item->setProperty(p);
    invokeNotifyFunction();
}

bool OrvoConfigCompilerSignallingItem::isEqual(const QVariant &p) const
{
    // Without an item this is false even for the invalid QVariant that property() returns.
    return m_item && m_item->isEqual(p);
}

QVariant OrvoConfigCompilerSignallingItem::property() const
{
    return m_item ? m_item->property() : QVariant();
}

QVariant OrvoConfigCompilerSignallingItem::minValue() const
{
    return m_item ? m_item->minValue() : QVariant();
}

QVariant OrvoConfigCompilerSignallingItem::maxValue() const
{
    return m_item ? m_item->maxValue() : QVariant();
}

void OrvoConfigCompilerSignallingItem::setDefault()
{
    if (!m_item) {
        return;
    }
    const QVariant oldValue = m_item->property();
    m_item->setDefault();
    if (!m_item->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

void OrvoConfigCompilerSignallingItem::swapDefault()
{
    if (!m_item) {
        return;
    }
    const QVariant oldValue = m_item->property();
    m_item->swapDefault();
    if (!m_item->isEqual(oldValue)) {
        invokeNotifyFunction();
    }
}

OrvoConfigGroup OrvoConfigCompilerSignallingItem::configGroup(OrvoConfig *config) const
{
    // A group passed to setGroup() reaches only the wrapped item, so it has to be asked here;
    // readConfig() and readDefault() take the lock state from this group.
    return m_item ? m_item->configGroup(config) : OrvoConfigSkeletonItem::configGroup(config);
}

void OrvoConfigCompilerSignallingItem::setWriteFlags(OrvoConfigBase::WriteConfigFlags flags)
{
    if (m_item) {
        m_item->setWriteFlags(flags);
    }
}

OrvoConfigBase::WriteConfigFlags OrvoConfigCompilerSignallingItem::writeFlags() const
{
    // writeConfig() leaves the writing to the wrapped item, so its flags are the ones that count.
    return m_item ? m_item->writeFlags() : OrvoConfigSkeletonItem::writeFlags();
}

void OrvoConfigCompilerSignallingItem::setGroup(const OrvoConfigGroup &cg)
{
    if (m_item) {
        m_item->setGroup(cg);
    }
}
