// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGLOADER_H
#define ORVOCONFIGLOADER_H

#include <QExplicitlySharedDataPointer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"
#include "orvoconfigskeleton.h"
#include "orvosharedconfig.h"

class QIODevice;
class OrvoConfigLoaderPrivate;

/*
 * A settings skeleton whose items come from an XML description read at run time.
 *
 * Each entry element of the document becomes an item of its declared type, bound to a
 * variable the loader allocates and owns, in the group of the group element before it:
 *
 *   <orvocfg>
 *     <group name="General">
 *       <entry name="Width" type="Int"><default>640</default><min>100</min></entry>
 *       <entry name="Background" type="Color"><default>#202020</default></entry>
 *     </group>
 *   </orvocfg>
 *
 * Element and attribute names are matched ignoring case. Entries before the first
 * group element belong to "No Group". The items are read at once; then the ordinary
 * skeleton operations read, save and reset them.
 *
 * A malformed document is read up to its first error (the items before it exist) and
 * reported with one warning naming the line and column.
 */
class OFW6CONFIGGUI_EXPORT OrvoConfigLoader : public OrvoConfigSkeleton
{
public:
    // Opens configFile like OrvoCoreConfigSkeleton, then reads the document from xml
    // (which may be null: no items). The device is opened for reading here.
    OrvoConfigLoader(const QString &configFile, QIODevice *xml, QObject *parent = nullptr);
    OrvoConfigLoader(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QIODevice *xml, QObject *parent = nullptr);
    // Opens the configuration the group belongs to (the cached shared one of the same
    // name, mode and location) and puts every group of the document under this group.
    OrvoConfigLoader(const OrvoConfigGroup &config, QIODevice *xml, QObject *parent = nullptr);
    ~OrvoConfigLoader() override;

    // The item stored under key in group (the full group name the item uses), or null.
    OrvoConfigSkeletonItem *findItem(const QString &group, const QString &key) const;
    // The item called name (spaces of the document's name removed), or null.
    OrvoConfigSkeletonItem *findItemByName(const QString &name) const;
    // The value of the item called name; invalid when there is no such item.
    QVariant property(const QString &name) const;

    // Whether the document has a group element of that name (as written, case-sensitive).
    bool hasGroup(const QString &group) const;
    // The names of the document's group elements, in document order.
    QStringList groupList() const;

protected:
    // Nothing of its own to save.
    bool usrSave() override;

private:
    friend class OrvoSchemaReader;
    OrvoConfigLoaderPrivate *const d;
};

#endif
