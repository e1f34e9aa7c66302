// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGBASE_H
#define ORVOCONFIGBASE_H

#include <QString>
#include <QStringList>

#include "orvoconfigcore_export.h"

class OrvoConfigGroup;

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
