// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGCOMPILERSIGNALLINGITEM_H
#define ORVOCONFIGCOMPILERSIGNALLINGITEM_H

#include <QObject>
#include <QVariant>

#include "orvoconfigcore_export.h"
#include "orvoconfigskeletonitem.h"

/**
 * \brief Wraps another skeleton item, forwards everything to it and calls a member
 * function of an object with a fixed argument whenever reading, resetting, swapping or
 * setting changes the wrapped item's value.
 *
 * Generated settings classes use it to emit their change signals. Writing and reading
 * the default never notify.
 *
 * The wrapper owns the wrapped item. The object is not owned.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigCompilerSignallingItem : public OrvoConfigSkeletonItem
{
public:
    /** The member function called on a change, with the user data as its argument. */
    using NotifyFunction = void (QObject::*)(unsigned long long);

    /**
     * Takes ownership of \p item and takes over its group and key. \p targetFunction is
     * called on \p object with \p userData. A null item (with a warning) makes an item
     * that reads and writes nothing.
     * \param item the item to wrap
     * \param object the object to notify; may be null (nothing is called)
     * \param targetFunction the member function of \p object to call; may be virtual
     * \param userData the argument of every call, typically the setting's signal number
     */
    OrvoConfigCompilerSignallingItem(OrvoConfigSkeletonItem *item, QObject *object, NotifyFunction targetFunction, unsigned long long userData);
    /** Destroys the wrapped item too. */
    ~OrvoConfigCompilerSignallingItem() override;

    /**
     * Reads the wrapped item, refreshes isImmutable() and notifies when the value
     * changed.
     * \param config the configuration to read
     */
    void readConfig(OrvoConfig *config) override;
    /**
     * Writes the wrapped item; never notifies.
     * \param config the configuration to write
     */
    void writeConfig(OrvoConfig *config) override;
    /**
     * Reads the wrapped item's default and refreshes isImmutable(); never notifies.
     * \param config the configuration to read the default layer of
     */
    void readDefault(OrvoConfig *config) override;
    /**
     * Sets the wrapped item and notifies, unless it already holds \p p.
     * \param p the value
     */
    void setProperty(const QVariant &p) override;
    /**
     * Compares the wrapped item's value.
     * \param p the value to compare with
     * \return whether the wrapped item holds \p p
     */
    bool isEqual(const QVariant &p) const override;
    /**
     * The wrapped item's value as a variant.
     * \return the wrapped item's value
     */
    QVariant property() const override;
    /**
     * The wrapped item's minimum.
     * \return the wrapped item's lower bound
     */
    QVariant minValue() const override;
    /**
     * The wrapped item's maximum.
     * \return the wrapped item's upper bound
     */
    QVariant maxValue() const override;
    /** Resets the wrapped item to its default and notifies when that changed its value. */
    void setDefault() override;
    /** Exchanges the wrapped item's value and default and notifies when the value changed. */
    void swapDefault() override;

    /**
     * Acts on the wrapped item (not virtual: called through an
     * OrvoConfigSkeletonItem pointer, the base's own answers).
     * \param config the configuration to take the group from
     * \return the wrapped item's group in \p config
     */
    OrvoConfigGroup configGroup(OrvoConfig *config) const;
    /**
     * Sets the wrapped item's write flags (not virtual, as configGroup()).
     * \param flags the flags of every write and revert
     */
    void setWriteFlags(OrvoConfigBase::WriteConfigFlags flags);
    /**
     * How the wrapped item writes.
     * \return the wrapped item's write flags (not virtual, as configGroup())
     */
    OrvoConfigBase::WriteConfigFlags writeFlags() const;
    /**
     * Sets the wrapped item's group override (not virtual, as configGroup()).
     * \param cg the group to read and write in
     */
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
