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

/**
 * \brief A settings skeleton whose items come from an XML description read at run time.
 *
 * Each entry element of the document becomes an item of its declared type, bound to a
 * variable the loader allocates and owns, in the group of the group element before it.
 * Typically a plug-in whose settings are known only from a description file uses it:
 *
 * \code{.xml}
 * <orvocfg>
 *   <group name="General">
 *     <entry name="Width" type="Int"><default>640</default><min>100</min></entry>
 *     <entry name="Background" type="Color"><default>#202020</default></entry>
 *   </group>
 * </orvocfg>
 * \endcode
 *
 * Element and attribute names are matched ignoring case, and so is the type: "string",
 * "password", "path", "url", "stringlist", "intlist", "bool", "int", "uint", "longlong",
 * "ulonglong", "double", "enum" (with "choice" elements), "rect", "rectf", "point",
 * "pointf", "size", "sizef", "datetime", "color" and "font"; other types are skipped.
 * An entry's name loses its spaces and is the key when the entry has no "key"; an entry
 * with neither is skipped. "label", "whatsthis" and "default" fill in the item, and
 * "min" and "max" bound the number types from the second read on (the read made while
 * the item is created is not bounded). A default that does not parse gives 0 or the type's
 * empty value (an invalid size, a null rectangle ...). Entries before the
 * first group element belong to "No Group". The items are read at once; then the
 * ordinary skeleton operations read, save and reset them.
 *
 * A malformed document is read up to its first error (the items before it exist) and
 * reported with one warning naming the line and column; a device that does not open
 * gives the warning "Impossible to open device" and a loader without items. The
 * warnings go to the default logging category.
 */
class OFW6CONFIGGUI_EXPORT OrvoConfigLoader : public OrvoConfigSkeleton
{
public:
    /**
     * Opens \a configFile like OrvoCoreConfigSkeleton (the main configuration when empty,
     * with the global files and the cascade), then reads the document.
     * \param configFile the configuration's name or path.
     * \param xml the document; opened for reading here. Null gives a loader without items.
     * \param parent the QObject parent.
     */
    OrvoConfigLoader(const QString &configFile, QIODevice *xml, QObject *parent = nullptr);
    /**
     * Uses \a config, then reads the document.
     * \param config the shared configuration the items read and write.
     * \param xml the document; opened for reading here. Null gives a loader without items.
     * \param parent the QObject parent.
     */
    OrvoConfigLoader(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QIODevice *xml, QObject *parent = nullptr);
    /**
     * Opens the configuration the group belongs to (the cached shared one of the same
     * name, open flags and location, not the group's own config object) and puts every
     * group of the document under this group: a group element "G" read through the
     * group B nested in A is stored as [A][B][G].
     * \param config the group the document's groups are nested in. An invalid group is
     *        reported with a warning and gives a loader without configuration.
     * \param xml the document; opened for reading here. Null gives a loader without items.
     * \param parent the QObject parent.
     */
    OrvoConfigLoader(const OrvoConfigGroup &config, QIODevice *xml, QObject *parent = nullptr);
    /** Deletes the items, then the variables they were bound to. */
    ~OrvoConfigLoader() override;

    /**
     * The item stored under \a key in \a group.
     * \param group the full group name the item uses (for a loader made from a group
     *        handle, with that group's path in front, levels joined by U+001D).
     * \param key the item's key in the configuration.
     * \return the item, or null when none was made for that pair.
     */
    OrvoConfigSkeletonItem *findItem(const QString &group, const QString &key) const;
    /**
     * The item called \a name.
     * \param name the item's name: the entry's name without its spaces.
     * \return the item, or null when there is none.
     */
    OrvoConfigSkeletonItem *findItemByName(const QString &name) const;
    /**
     * The value of the item called \a name.
     * \param name the item's name: the entry's name without its spaces.
     * \return the item's current value; an invalid QVariant when there is no such item.
     */
    QVariant property(const QString &name) const;

    /**
     * Whether the document declares the group \a group.
     * \param group a group element's name.
     * \return whether the document has a group element of that name (as written, case-sensitive).
     */
    bool hasGroup(const QString &group) const;
    /**
     * The groups the document declares.
     * \return the names of the document's group elements, in document order, as written
     *         (without the group of a loader made from a group handle).
     */
    QStringList groupList() const;

protected:
    /**
     * The skeleton's save hook: the loader has nothing of its own to save.
     * \return true.
     */
    bool usrSave() override;

private:
    friend class OrvoSchemaReader;
    OrvoConfigLoaderPrivate *const d;
};

#endif
