// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGBASE_H
#define ORVOCONFIGBASE_H

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <type_traits>

#include "orvoconfigcore_export.h"

class OrvoConfigGroup;

/** \brief Helpers of the overloads that take group names. */
namespace OrvoConfigNames
{
/**
 * \brief Selects the overloads that take a group name as a UTF-8 "const char *".
 *
 * They are templates so that they are an exact match for a string literal or a char
 * pointer only: a QByteArray, which converts both to QString and to "const char *"
 * where Qt allows those casts, still reaches the QString overload instead of being
 * ambiguous.
 */
template<typename Char>
using IfUtf8 = std::enable_if_t<std::is_same_v<Char, char>, bool>;
}

/**
 * \brief The interface shared by config objects and group handles: anything that holds
 * groups answers the same questions through it.
 *
 * An OrvoConfig holds the top-level groups of its files, an OrvoConfigGroup the groups
 * nested in it, so `config->group(u"Window"_s).group(u"Main"_s)` is the group that a
 * file writes as `[Window][Main]`. Group names are case-sensitive; the empty name is
 * the root group, which holds the entries that stand in a file before any header
 * (`name()` "<default>"). Every function that takes a group name takes it as a QString,
 * as UTF-8 text (`group("General")`, also where QT_NO_CAST_FROM_ASCII is defined), as
 * QLatin1StringView or as QStringView.
 *
 * Like the objects that implement it, the interface belongs to one thread at a time.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigBase
{
public:
    /**
     * How a write (or a deletion, or a revert) is stored. Every write takes a set of
     * these; the default, #Normal, is #WriteToFile alone.
     */
    enum WriteConfigFlag {
        /** The change is saved by the next sync(); without it, it lives in memory only. */
        WriteToFile = 0x01,
        /** The entry goes to the user's global file ("orvoglobals"), which all applications
         * read, instead of the config's own file. Saved only by a config opened with
         * OrvoConfig::WithGlobals (or by the global file's own config). */
        WriteGlobal = 0x02,
        /** The value is the localized variant for the config's current locale
         * (OrvoConfig::locale()), saved as `Key[de_AT]=...`. */
        WriteLocalized = 0x04,
        /** The change is announced to the OrvoConfigWatcher of other programs once a
         * sync() has saved it; only together with #WriteToFile. */
        WriteNotify = 0x08,
        /** The usual set: #WriteToFile alone. */
        Normal = WriteToFile,
    };
    /** A set of #WriteConfigFlag values. */
    Q_DECLARE_FLAGS(WriteConfigFlags, WriteConfigFlag)

    /** What a program may do with a config's own file. */
    enum AccessLevel {
        /** There is no file (a config without name), or it exists but cannot be read. */
        AccessNone = 0,
        /** The file can be read but not written. */
        AccessReadOnly = 1,
        /** The file can be written, or created: its directory (or the nearest existing one
         * above it) is writable. */
        AccessReadWrite = 2,
    };

    /** Destroys the interface; what a destruction saves is told by the implementing class. */
    virtual ~OrvoConfigBase();

    /**
     * The names of the groups directly inside this one: the top-level groups of a
     * config, the subgroups of a group. Only groups that hold at least one entry (in
     * themselves or in a group nested in them) are listed; "<default>" and "$Version"
     * never are. The order is not defined.
     * \return the group names, each the name of one level (no full paths)
     */
    virtual QStringList groupList() const = 0;
    /**
     * Saves the pending changes of the config object to its files.
     *
     * The save locks the file (a ".lock" file beside it; the calling thread waits up to
     * 10 seconds for another writer, and clears the lock files of writers that are
     * gone), reads it again, merges only this process's changes into it and replaces it
     * atomically, keeping its owner and permissions (where no new file can be made
     * beside it, it is rewritten in place, safely against a kill), so entries that other
     * programs saved meanwhile survive; for the same key the last save wins. Entries
     * written with #WriteGlobal go to the user's global file the same way. A new file
     * (and its directory) is created readable by the user alone (below "/etc/xdg/": by
     * everyone); without entries, no file is created.
     * \return true when nothing is left unsaved. False when the config has no file, is
     * locked with "[$i]", the lock could not be taken, a write failed (a full disk, an
     * unwritable directory), or entries were written with #WriteGlobal to a config that
     * does not read the global files; the changes then stay pending for the next sync().
     */
    virtual bool sync() = 0;
    /**
     * Forgets the pending changes of the whole config object without saving them: the
     * values stay in memory, but no sync() writes them.
     */
    virtual void markAsClean() = 0;
    /**
     * Whether the config's own file can be read and written.
     * \return what the program may do with the config's own file (#AccessLevel), as
     * found when the file name was set or the file was last read
     */
    virtual AccessLevel accessMode() const = 0;
    /**
     * Whether this config or group is locked by the administrator, with a "[$i]" line
     * in a file (a whole file) or on a group header (`[Group][$i]`). Writes to a locked
     * group are refused without a message.
     * \return true when locked
     */
    virtual bool isImmutable() const = 0;

    /**
     * Whether a group directly inside this one has entries.
     * \param group the name of a group directly inside this one
     * \return whether the group holds at least one entry, in itself or in a group
     * nested in it (deletion markers do not count)
     */
    bool hasGroup(const QString &group) const;
    /**
     * A handle on the group \p group directly inside this one. The group need not exist:
     * writing an entry through the handle creates it.
     * \param group the group's own name; the empty name gives the root group
     * \return a valid handle; it is locked (isImmutable()) when the group is, or, for a
     * group that does not exist yet, when this one is
     */
    OrvoConfigGroup group(const QString &group);
    /**
     * \copybrief group(const QString &)
     * A handle obtained through a const object is read-only in one respect: its sync()
     * saves nothing and returns false. Reading and writing work as through any handle.
     * \param group the group's own name; the empty name gives the root group
     * \return a valid handle on the group
     */
    const OrvoConfigGroup group(const QString &group) const;
    /**
     * Deletes every entry of the group \p group and of the groups nested in it. The
     * entries become deletion markers, saved by the next sync() (with #WriteToFile): the
     * file then loses them, or, where a lower-priority file gives them a value, records
     * `Key[$d]` so that the value does not show through. Locked entries stay.
     * \param group the name of a group directly inside this one
     * \param flags how the deletions are stored
     */
    void deleteGroup(const QString &group, WriteConfigFlags flags = Normal);
    /**
     * Whether a group directly inside this one is locked.
     * \param group the name of a group directly inside this one
     * \return whether the group is locked with "[$i]" (or the whole file is); a group that
     * does not exist yet is locked when this one is
     */
    bool isGroupImmutable(const QString &group) const;

    // The same for group names given as UTF-8 text, Latin-1 text or a string view, so
    // that group("General") compiles where QT_NO_CAST_FROM_ASCII is defined.

    /**
     * \brief hasGroup() for a group name in UTF-8.
     * \param group the group's name
     * \return whether the group holds at least one entry, in itself or in a group nested in it
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool hasGroup(const Char *group) const
    {
        return hasGroupImpl(QString::fromUtf8(group));
    }
    /**
     * \brief hasGroup() for a group name in Latin-1.
     * \param group the group's name
     * \return whether the group holds at least one entry, in itself or in a group nested in it
     */
    bool hasGroup(QLatin1StringView group) const
    {
        return hasGroupImpl(QString(group));
    }
    /**
     * \brief hasGroup() for a group name given as a string view.
     * \param group the group's name
     * \return whether the group holds at least one entry, in itself or in a group nested in it
     */
    bool hasGroup(QStringView group) const
    {
        return hasGroupImpl(group.toString());
    }
    /**
     * \brief group() for a group name in UTF-8, as in group("General").
     * \param group the group's name
     * \return a handle on the group
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup group(const Char *group);
    /**
     * \brief group() for a group name in Latin-1.
     * \param group the group's name
     * \return a handle on the group
     */
    OrvoConfigGroup group(QLatin1StringView group);
    /**
     * \brief group() for a group name given as a string view.
     * \param group the group's name
     * \return a handle on the group
     */
    OrvoConfigGroup group(QStringView group);
    /**
     * \brief The const group() for a group name in UTF-8.
     * \param group the group's name
     * \return a handle on the group
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    const OrvoConfigGroup group(const Char *group) const;
    /**
     * \brief The const group() for a group name in Latin-1.
     * \param group the group's name
     * \return a handle on the group
     */
    const OrvoConfigGroup group(QLatin1StringView group) const;
    /**
     * \brief The const group() for a group name given as a string view.
     * \param group the group's name
     * \return a handle on the group
     */
    const OrvoConfigGroup group(QStringView group) const;
    /**
     * \brief deleteGroup() for a group name in UTF-8.
     * \param group the name of a group directly inside this one
     * \param flags how the deletions are stored
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    void deleteGroup(const Char *group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(QString::fromUtf8(group), flags);
    }
    /**
     * \brief deleteGroup() for a group name in Latin-1.
     * \param group the name of a group directly inside this one
     * \param flags how the deletions are stored
     */
    void deleteGroup(QLatin1StringView group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(QString(group), flags);
    }
    /**
     * \brief deleteGroup() for a group name given as a string view.
     * \param group the name of a group directly inside this one
     * \param flags how the deletions are stored
     */
    void deleteGroup(QStringView group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(group.toString(), flags);
    }
    /**
     * \brief isGroupImmutable() for a group name in UTF-8.
     * \param group the group's name
     * \return whether the group is locked
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool isGroupImmutable(const Char *group) const
    {
        return isGroupImmutableImpl(QString::fromUtf8(group));
    }
    /**
     * \brief isGroupImmutable() for a group name in Latin-1.
     * \param group the group's name
     * \return whether the group is locked
     */
    bool isGroupImmutable(QLatin1StringView group) const
    {
        return isGroupImmutableImpl(QString(group));
    }
    /**
     * \brief isGroupImmutable() for a group name given as a string view.
     * \param group the group's name
     * \return whether the group is locked
     */
    bool isGroupImmutable(QStringView group) const
    {
        return isGroupImmutableImpl(group.toString());
    }

protected:
    /** For the implementing classes. */
    OrvoConfigBase();

    /**
     * Implements hasGroup().
     * \param group the name of a group directly inside this one
     * \return whether the group holds at least one live entry
     */
    virtual bool hasGroupImpl(const QString &group) const = 0;
    /**
     * Implements group().
     * \param group the group's own name
     * \return a handle on the group
     */
    virtual OrvoConfigGroup groupImpl(const QString &group) = 0;
    /**
     * Implements the const group(); the handle's sync() saves nothing.
     * \param group the group's own name
     * \return a read-only handle on the group
     */
    virtual const OrvoConfigGroup groupImpl(const QString &group) const = 0;
    /**
     * Implements deleteGroup().
     * \param group the name of a group directly inside this one
     * \param flags how the deletions are stored
     */
    virtual void deleteGroupImpl(const QString &group, WriteConfigFlags flags = Normal) = 0;
    /**
     * Implements isGroupImmutable().
     * \param group the name of a group directly inside this one
     * \return whether the group is locked
     */
    virtual bool isGroupImmutableImpl(const QString &group) const = 0;

    /**
     * Reserved for extensions without breaking binary compatibility; does nothing.
     * \param id the extension
     * \param data its argument
     */
    virtual void virtual_hook(int id, void *data);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvoConfigBase::WriteConfigFlags)

#endif
