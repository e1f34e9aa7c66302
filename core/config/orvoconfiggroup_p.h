// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGROUP_P_H
#define ORVOCONFIGGROUP_P_H

#include <QByteArray>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QSharedData>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "orvoconfigbase.h"
#include "orvoconfigcore_autotest_p.h"
#include "orvosharedconfig.h"

class OrvoConfig;
class OrvoConfigGroup;

/*
 * What a nested record keeps of each group around it: enough for parent() to make that
 * group's record again. A record holds no reference to the record of its parent, so
 * that a handle deep down costs one full name and one small link per level, not the
 * full name of every level above it.
 */
class OrvoConfigGroupLevel : public QSharedData
{
public:
    using Ptr = QExplicitlySharedDataPointer<const OrvoConfigGroupLevel>;

    OrvoConfigGroupLevel(qsizetype nameSize, bool isImmutable, bool isReadOnly, const Ptr &outer)
        : m_outer(outer)
        , m_nameSize(nameSize)
        , m_immutable(isImmutable)
        , m_readOnly(isReadOnly)
    {
    }
    ~OrvoConfigGroupLevel();

    OrvoConfigGroupLevel(const OrvoConfigGroupLevel &) = delete;
    OrvoConfigGroupLevel &operator=(const OrvoConfigGroupLevel &) = delete;

    // The level around this one; null for a top-level group.
    Ptr m_outer;
    // Length of the group's own name, the last part of its full name.
    qsizetype m_nameSize;
    bool m_immutable;
    bool m_readOnly;
};

/*
 * The record shared by all copies of one group handle. It never changes after
 * construction; reparenting gives the handle a new record.
 */
class OFW_AUTOTEST_EXPORT OrvoConfigGroupPrivate : public QSharedData
{
public:
    using Ptr = QExplicitlySharedDataPointer<OrvoConfigGroupPrivate>;

    // Whether create() asks the master if the new group is locked.
    enum LockQuery {
        QueryLock,
        Unlocked,
    };
    // Whether the group was reached through a const path (its sync() saves nothing).
    enum Access {
        ReadWrite,
        ReadOnly,
    };

    // A top-level group (or the root group, name empty) made directly on a config object.
    OrvoConfigGroupPrivate(OrvoConfig *owner, const QExplicitlySharedDataPointer<OrvoSharedConfig> &sharedOwner, bool isImmutable, Access access,
                           const QString &name);
    // A group made under the group of parent; fullName is parent->fullName(name).
    OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate *parent, bool isImmutable, Access access, const QString &name, QString &&fullName);

    // Record for group name inside master (a config object or a valid group); null when
    // the master is neither. With QueryLock the lock is master's isGroupImmutable(name),
    // otherwise the group is not locked.
    static Ptr create(const OrvoConfigBase *master, const QString &name, LockQuery lock, Access access);
    // The record of a handle; null for an invalid handle.
    static const OrvoConfigGroupPrivate *get(const OrvoConfigGroup &group);

    // The record of the enclosing group; null for top-level groups and the root group.
    Ptr parentRecord() const;
    // Whether this is the root group of its config object (no name, nothing around it).
    bool isRoot() const
    {
        return m_name.isEmpty() && !m_outer;
    }

    // The name the entry map knows this group by.
    const QString &fullName() const
    {
        return m_fullName;
    }
    // The full name of the subgroup called group.
    QString fullName(const QString &group) const;
    // Whether the subgroup of that full name is locked: a subgroup that does not exist
    // yet is locked when this group is.
    bool isSubgroupLocked(const QString &subgroupFullName) const;

    const QExplicitlySharedDataPointer<OrvoSharedConfig> &sharedOwner() const
    {
        return m_sharedOwner;
    }
    OrvoConfig *owner() const
    {
        return m_owner;
    }
    // The own name (last part of the full name); empty for the root group.
    const QString &name() const
    {
        return m_name;
    }
    bool isImmutable() const
    {
        return m_immutable;
    }
    bool isReadOnly() const
    {
        return m_readOnly;
    }

private:
    // A record made again from what a nested record kept of it.
    OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate &inner, const QString &fullName, qsizetype nameSize, const OrvoConfigGroupLevel &level);

    // Keeps a shared config alive; null for groups of a plain config object.
    QExplicitlySharedDataPointer<OrvoSharedConfig> m_sharedOwner;
    OrvoConfig *m_owner;
    // The parent group's level; null for top-level groups and the root group.
    OrvoConfigGroupLevel::Ptr m_outer;
    QString m_name;
    QString m_fullName;
    bool m_immutable : 1;
    bool m_readOnly : 1;
};

// Reports an operation called on an invalid handle.
void orvoWarnInvalidGroup(const char *operation);

// The precondition of the handle's operations, like g_return_val_if_fail: on an invalid
// handle (d is null) the operation is reported and returns value.
#define ORVO_RETURN_VAL_IF_INVALID_GROUP(operation, value)                                                                                           \
    do {                                                                                                                                             \
        if (Q_UNLIKELY(!d)) {                                                                                                                        \
            orvoWarnInvalidGroup(operation);                                                                                                         \
            return value;                                                                                                                            \
        }                                                                                                                                            \
    } while (false)
#define ORVO_RETURN_IF_INVALID_GROUP(operation) ORVO_RETURN_VAL_IF_INVALID_GROUP(operation, )

/*
 * Hooks through which the GUI library handles colours and fonts. Both are null until
 * that library is loaded.
 */
struct OrvoConfigGroupGuiHooks {
    // Asked first when a stored value is read; true means result is final.
    bool (*readHook)(const QByteArray &value, const char *key, const QVariant &defaultValue, QVariant &result);
    // Asked first when a value is written; true means it has been written.
    bool (*writeHook)(OrvoConfigGroup *group, const char *key, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags);
};

extern OFW6CONFIGCORE_EXPORT OrvoConfigGroupGuiHooks _orvo_internal_OrvoConfigGroupGui;

namespace OrvoConfigLists
{
// The comma form: elements joined by ",", "\" and "," escaped with "\"; a list of one
// empty element is "\0"; an empty list is a null array.
OFW_AUTOTEST_EXPORT QByteArray joinListValue(const QList<QByteArray> &list);
OFW_AUTOTEST_EXPORT QStringList splitListValue(const QString &value);
// The desktop-entry form: every element followed by ";", "\" and ";" escaped with "\".
OFW_AUTOTEST_EXPORT QString joinXdgList(const QStringList &list);
OFW_AUTOTEST_EXPORT QStringList splitXdgList(const QString &value);
}

#endif
