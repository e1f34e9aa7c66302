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

/**
 * \brief The items of a settings skeleton as the properties of one QML object.
 *
 * Every item gives two properties, named after the item's key: its current value and,
 * with "Default" appended, its default (an item with the key "Zoom" gives "Zoom" and
 * "ZoomDefault"). A value QML assigns goes to the item at once (the item is looked up by
 * its name, so an item whose name differs from its key takes no changes from QML) but is
 * not saved; writeConfig() hands every value to its item and saves the skeleton.
 * Whenever the skeleton saves, the map reloads its values and emits valueChanged() for
 * each item.
 *
 * The map does not own the skeleton. Once the skeleton is gone the map keeps its last
 * values, writeConfig() does nothing, isImmutable() answers false and nothing QML assigns
 * is passed on.
 *
 * QML code cannot create a map (it is an anonymous type of the module
 * "org.orvo.config"); the application hands one over, for example as a property of the
 * root object:
 * \code
 * auto *settings = new ViewerSettings(&app);                 // a skeleton
 * auto *map = new OrvoConfigPropertyMap(settings, &app);
 * engine.rootContext()->setContextProperty(u"settings"_s, map);
 * // QML: zoomSlider.value = settings.Zoom; ... settings.Zoom = 120; settings.writeConfig()
 * \endcode
 *
 * GUI thread only, like the engine that uses it.
 */
class OFW6CONFIGQML_EXPORT OrvoConfigPropertyMap : public QQmlPropertyMap
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    /**
     * A map of the items \a config has now; items added later appear after the next save.
     * \param config the skeleton shown; not owned. Null gives an empty map.
     * \param parent the QObject parent.
     */
    explicit OrvoConfigPropertyMap(OrvoCoreConfigSkeleton *config, QObject *parent = nullptr);
    /** Leaves the skeleton untouched. */
    ~OrvoConfigPropertyMap() override;

    /**
     * Whether other programs hear of the map's writes.
     * \return whether the map's writes mark the entries for change notification
     *         (OrvoConfigBase::WriteNotify), so that watchers of other programs hear of
     *         them. Off at first.
     */
    bool isNotify() const;
    /**
     * Makes the map's writes (from QML and from writeConfig()) mark the entries for change
     * notification, or not. Not a QML property.
     * \param notify whether they do.
     */
    void setNotify(bool notify);

    /**
     * Whether the item named \a key is locked (an administrator made its entry immutable).
     * \param key the item's name.
     * \return the item's immutability; false when there is no such item or no skeleton.
     */
    Q_INVOKABLE bool isImmutable(const QString &key) const;

    /**
     * Passes every value of the map to its item and saves the skeleton. A save that
     * writes something emits the skeleton's configChanged(), which reloads the map.
     */
    Q_INVOKABLE void writeConfig();

protected:
    /**
     * QQmlPropertyMap's hook for values QML assigns.
     * \param key the property assigned; not used.
     * \param input the value from QML.
     * \return the value stored: a JavaScript value (QJSValue) as the variant it stands
     *         for, anything else as it came.
     */
    QVariant updateValue(const QString &key, const QVariant &input) override;

private:
    Q_DECLARE_PRIVATE(OrvoConfigPropertyMap)
    std::unique_ptr<OrvoConfigPropertyMapPrivate> const d_ptr;
};

#endif
