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

/**
 * \brief A skeleton item bound to a property of a QObject instead of a configuration
 * entry.
 *
 * Reading fetches the property, writing (saving the skeleton) sets it; defaults,
 * change tracking and swapping work as for the other items, and the configuration
 * passed in is not used. The item has no group or key and is never locked.
 * The object is not owned and must outlive the item (once it is gone, reading and
 * writing only log a warning).
 */
class OFW6CONFIGCORE_EXPORT OrvoPropertySkeletonItem : public OrvoConfigSkeletonItem
{
    Q_DECLARE_PRIVATE(OrvoPropertySkeletonItem)
public:
    /**
     * Binds the property \p propertyName of \p object; the value stays invalid until
     * the item is read.
     * \param object the object; not owned
     * \param propertyName the property's name
     * \param defaultValue the default
     */
    OrvoPropertySkeletonItem(QObject *object, const QByteArray &propertyName, const QVariant &defaultValue);

    /**
     * Sets the function called whenever the item's value changes (replaces an earlier
     * function).
     * \param impl the function
     */
    void setNotifyFunction(const std::function<void()> &impl);

    /** Takes the object's property as the value (the configuration is not used). */
    void readConfig(OrvoConfig *) override;
    /** Sets the object's property to the value (the configuration is not used). */
    void writeConfig(OrvoConfig *) override;
    /** Makes the default given to the constructor the value (the configuration is not used). */
    void readDefault(OrvoConfig *) override;
    /**
     * Sets the value and calls the notify function, unless the value already is \p p.
     * The object's property changes only when the skeleton saves.
     * \param p the value
     */
    void setProperty(const QVariant &p) override;
    /**
     * Compares the value with a variant.
     * \param p the value to compare with
     * \return whether the value equals \p p (QVariant equality)
     */
    bool isEqual(const QVariant &p) const override;
    /**
     * The item's current value (not the object's property until saved).
     * \return the value
     */
    QVariant property() const override;
    /** Makes the default the value, notifying when that changes it. */
    void setDefault() override;
    /** Exchanges value and default and calls the notify function, unless they are equal. */
    void swapDefault() override;
};

#endif
