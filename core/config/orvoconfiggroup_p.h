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
 * The record shared by all copies of one group handle. It never changes after
 * construction; reparenting gives the handle a new record.
 */
class OFW_AUTOTEST_EXPORT OrvoConfigGroupPrivate : public QSharedData
{
public:
    using Ptr = QExplicitlySharedDataPointer<OrvoConfigGroupPrivate>;

    // A top-level group (or the root group, name empty) made directly on a config object.
    OrvoConfigGroupPrivate(OrvoConfig *owner, const QExplicitlySharedDataPointer<OrvoSharedConfig> &sharedOwner, bool isImmutable, bool isReadOnly, const QString &name);
    // A group made under the group of parent.
    OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate *parent, bool isImmutable, bool isReadOnly, const QString &name);

    // Record for group name inside master (a config object or a valid group); null when
    // the master is neither. With queryImmutable the lock is master's isGroupImmutable(name),
    // otherwise the group is not locked.
    static Ptr create(const OrvoConfigBase *master, const QString &name, bool queryImmutable, bool isReadOnly);

    // The name the entry map knows this group by.
    const QString &fullName() const
    {
        return m_fullName;
    }
    // The full name of the subgroup called group.
    QString fullName(const QString &group) const;

    // Keeps a shared config alive; null for groups of a plain config object.
    QExplicitlySharedDataPointer<OrvoSharedConfig> sharedOwner;
    OrvoConfig *owner;
    Ptr parent;
    QString name;
    bool immutable : 1;
    bool readOnly : 1;

private:
    QString m_fullName;
};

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
