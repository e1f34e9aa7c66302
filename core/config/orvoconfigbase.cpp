// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The interface shared by config objects and group handles: the public group operations reach the Impl ones.

#include "orvoconfigbase.h"

#include "orvoconfiggroup.h"

OrvoConfigBase::OrvoConfigBase() = default;

OrvoConfigBase::~OrvoConfigBase() = default;

bool OrvoConfigBase::hasGroup(const QString &group) const
{
    return hasGroupImpl(group);
}

OrvoConfigGroup OrvoConfigBase::group(const QString &group)
{
    return groupImpl(group);
}

const OrvoConfigGroup OrvoConfigBase::group(const QString &group) const
{
    return groupImpl(group);
}

void OrvoConfigBase::deleteGroup(const QString &group, WriteConfigFlags flags)
{
    deleteGroupImpl(group, flags);
}

bool OrvoConfigBase::isGroupImmutable(const QString &group) const
{
    return isGroupImmutableImpl(group);
}

void OrvoConfigBase::virtual_hook(int, void *)
{
}
