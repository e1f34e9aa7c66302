// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGPROPERTYMAP_H
#define ORVOCONFIGPROPERTYMAP_H

#include <QQmlPropertyMap>
#include <QString>
#include <QVariant>
#include <QtQml/qqml.h>

#include <memory>

#include "orvoconfigqml_export.h"

class OrvoCoreConfigSkeleton;
class OrvoConfigPropertyMapPrivate;

/*
 * The items of a settings skeleton as the properties of one QML object.
 *
 * Every item gives two properties, named after the item's key: its current value and,
 * with "Default" appended, its default. A value QML assigns goes to the item at once (the
 * item is looked up by its name) but is not saved; writeConfig() hands every value to its
 * item and saves the skeleton. Whenever the skeleton saves, the map reloads its values
 * and emits valueChanged() for each item.
 *
 * The map does not own the skeleton. Once the skeleton is gone the map keeps its last
 * values, writeConfig() does nothing and nothing QML assigns is passed on.
 *
 * QML code cannot create a map; the application hands one over, for example as a
 * property of the root object.
 */
class OFW6CONFIGQML_EXPORT OrvoConfigPropertyMap : public QQmlPropertyMap
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit OrvoConfigPropertyMap(OrvoCoreConfigSkeleton *config, QObject *parent = nullptr);
    ~OrvoConfigPropertyMap() override;

    // Whether the map's writes mark the entries for change notification
    // (OrvoConfigBase::WriteNotify). Off at first.
    bool isNotify() const;
    void setNotify(bool notify);

    // Whether the item named key is locked; false when there is no such item.
    Q_INVOKABLE bool isImmutable(const QString &key) const;

    // Passes every value of the map to its item and saves the skeleton.
    Q_INVOKABLE void writeConfig();

protected:
    // A JavaScript value from QML is stored as the variant it stands for.
    QVariant updateValue(const QString &key, const QVariant &input) override;

private:
    Q_DECLARE_PRIVATE(OrvoConfigPropertyMap)
    std::unique_ptr<OrvoConfigPropertyMapPrivate> const d_ptr;
};

#endif
