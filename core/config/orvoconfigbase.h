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

/*
 * The interface shared by config objects and group handles: anything that holds
 * groups answers the same questions through it.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigBase
{
public:
    enum WriteConfigFlag {
        WriteToFile = 0x01,
        WriteGlobal = 0x02,
        WriteLocalized = 0x04,
        WriteNotify = 0x08,
        Normal = WriteToFile,
    };
    Q_DECLARE_FLAGS(WriteConfigFlags, WriteConfigFlag)

    enum AccessLevel {
        AccessNone = 0,
        AccessReadOnly = 1,
        AccessReadWrite = 2,
    };

    virtual ~OrvoConfigBase();

    virtual QStringList groupList() const = 0;
    virtual bool sync() = 0;
    virtual void markAsClean() = 0;
    virtual AccessLevel accessMode() const = 0;
    virtual bool isImmutable() const = 0;

    bool hasGroup(const QString &group) const;
    OrvoConfigGroup group(const QString &group);
    const OrvoConfigGroup group(const QString &group) const;
    void deleteGroup(const QString &group, WriteConfigFlags flags = Normal);
    bool isGroupImmutable(const QString &group) const;

    // The same for group names given as UTF-8 text, Latin-1 text or a string view, so
    // that group("General") compiles where QT_NO_CAST_FROM_ASCII is defined.

    /** \brief hasGroup() for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool hasGroup(const Char *group) const
    {
        return hasGroupImpl(QString::fromUtf8(group));
    }
    /** \brief hasGroup() for a group name in Latin-1. */
    bool hasGroup(QLatin1StringView group) const
    {
        return hasGroupImpl(QString(group));
    }
    /** \brief hasGroup() for a group name given as a string view. */
    bool hasGroup(QStringView group) const
    {
        return hasGroupImpl(group.toString());
    }
    /** \brief group() for a group name in UTF-8, as in group("General"). */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    OrvoConfigGroup group(const Char *group);
    /** \brief group() for a group name in Latin-1. */
    OrvoConfigGroup group(QLatin1StringView group);
    /** \brief group() for a group name given as a string view. */
    OrvoConfigGroup group(QStringView group);
    /** \brief The const group() for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    const OrvoConfigGroup group(const Char *group) const;
    /** \brief The const group() for a group name in Latin-1. */
    const OrvoConfigGroup group(QLatin1StringView group) const;
    /** \brief The const group() for a group name given as a string view. */
    const OrvoConfigGroup group(QStringView group) const;
    /** \brief deleteGroup() for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    void deleteGroup(const Char *group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(QString::fromUtf8(group), flags);
    }
    /** \brief deleteGroup() for a group name in Latin-1. */
    void deleteGroup(QLatin1StringView group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(QString(group), flags);
    }
    /** \brief deleteGroup() for a group name given as a string view. */
    void deleteGroup(QStringView group, WriteConfigFlags flags = Normal)
    {
        deleteGroupImpl(group.toString(), flags);
    }
    /** \brief isGroupImmutable() for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    bool isGroupImmutable(const Char *group) const
    {
        return isGroupImmutableImpl(QString::fromUtf8(group));
    }
    /** \brief isGroupImmutable() for a group name in Latin-1. */
    bool isGroupImmutable(QLatin1StringView group) const
    {
        return isGroupImmutableImpl(QString(group));
    }
    /** \brief isGroupImmutable() for a group name given as a string view. */
    bool isGroupImmutable(QStringView group) const
    {
        return isGroupImmutableImpl(group.toString());
    }

protected:
    OrvoConfigBase();

    virtual bool hasGroupImpl(const QString &group) const = 0;
    virtual OrvoConfigGroup groupImpl(const QString &group) = 0;
    virtual const OrvoConfigGroup groupImpl(const QString &group) const = 0;
    virtual void deleteGroupImpl(const QString &group, WriteConfigFlags flags = Normal) = 0;
    virtual bool isGroupImmutableImpl(const QString &group) const = 0;

    // Reserved for extensions without breaking binary compatibility; does nothing.
    virtual void virtual_hook(int id, void *data);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvoConfigBase::WriteConfigFlags)

#endif
