// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The settings skeleton with colour and font items.

#include "orvoconfigskeleton.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <utility>

// Extends the core skeleton with items that tie a QColor or QFont variable to a configuration
// entry. A factory call picks the key, builds the item for the current group and hands it to the
// skeleton, which reads it at once through the item's readConfig(). From then on the item works
// directly on the caller's variable, so that variable must outlive the item. The two item classes
// get identical bodies from one macro and share the generic base instantiated here.
template class OrvoConfigSkeletonGenericItem<QColor>;
// Pairs with the extern template declaration in the header, which keeps other sources from
// instantiating the class themselves; without this line they would fail to link.
template class OrvoConfigSkeletonGenericItem<QFont>;

namespace
{
// Lets the factories' key argument be left out: an item named "Background" with no key uses the
// entry "Background", and with the key "bg" it uses "bg" but keeps its name.
QString keyOrName(const QString &key, const QString &name)
{
    // A null QString counts as empty too, so the default argument QString() selects the name.
    return key.isEmpty() ? name : key;
}
}

OrvoConfigSkeleton::OrvoConfigSkeleton(const QString &configname, QObject *parent)
    : OrvoCoreConfigSkeleton(configname, parent)
{
}

// The pointer is taken by value and moved on, which avoids a second change of the reference count.
// The skeleton works on the caller's configuration object, not on a copy.
OrvoConfigSkeleton::OrvoConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent)
    : OrvoCoreConfigSkeleton(std::move(config), parent)
{
}

// Both items read through the typed group reads of this library and convert variants
// with qvariant_cast, which takes a held value as it is and converts anything else.
#define ORVO_GUI_ITEM(Class, Type)                                                                                                                   \
    OrvoConfigSkeleton::Class::Class(const QString &group, const QString &key, Type &reference, const Type &defaultValue)                            \
        : OrvoConfigSkeletonGenericItem<Type>(group, key, reference, defaultValue)                                                                   \
    {                                                                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoConfigSkeleton::Class::readConfig(OrvoConfig *config)                                                                                   \
    {                                                                                                                                                \
        OrvoConfigGroup cg = configGroup(config);                                                                                                    \
        m_reference = cg.readEntry(m_key, m_default);                                                                                                \
        m_loadedValue = m_reference;                                                                                                                 \
        readImmutability(cg);                                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoConfigSkeleton::Class::setProperty(const QVariant &p)                                                                                   \
    {                                                                                                                                                \
        m_reference = qvariant_cast<Type>(p);                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    bool OrvoConfigSkeleton::Class::isEqual(const QVariant &p) const                                                                                 \
    {                                                                                                                                                \
        return m_reference == qvariant_cast<Type>(p);                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoConfigSkeleton::Class::property() const                                                                                             \
    {                                                                                                                                                \
        return QVariant::fromValue<Type>(m_reference);                                                                                               \
    }

// Reading sets the variable first and then copies it to m_loadedValue, so both hold the default
// when the entry is missing. setProperty() changes only the variable, so the value last read stays
// available for comparison. A variant holding the text "red" becomes the colour red, and isEqual()
// converts in the same way, so it matches a variable set from that text. Changing the macro
// changes both classes.
ORVO_GUI_ITEM(ItemColor, QColor)
ORVO_GUI_ITEM(ItemFont, QFont)

#undef ORVO_GUI_ITEM

OrvoConfigSkeleton::ItemColor *OrvoConfigSkeleton::addItemColor(const QString &name, QColor &reference, const QColor &defaultValue, const QString &key)
{
    // The group is whatever is current at this call, so it has to be set before the item is added.
    auto *item = new ItemColor(currentGroup(), keyOrName(key, name), reference, defaultValue);
    // The immediate read overwrites what the variable held before; a starting value belongs in
    // defaultValue.
    addItem(item, name);
    // The pointer is for further setup only; the skeleton keeps ownership, so the caller must not
    // delete it.
    return item;
}

OrvoConfigSkeleton::ItemFont *OrvoConfigSkeleton::addItemFont(const QString &name, QFont &reference, const QFont &defaultValue, const QString &key)
{
    // The item binds to the caller's QFont itself, so a later read changes that object in place.
    auto *item = new ItemFont(currentGroup(), keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}
