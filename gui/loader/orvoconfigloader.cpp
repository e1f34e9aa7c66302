// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The settings skeleton built from an XML schema: construction, the variables it owns
// and the lookups by group, key and name.

#include "orvoconfigloader.h"
#include "orvoconfigloader_p.h"

#include "orvoconfig.h"

#include <QDebug>
#include <QIODevice>

#include <utility>

namespace
{
// The separator of nested group names in a full group name.
constexpr QChar groupSeparator(0x1D);
const QLatin1StringView rootGroupName("<default>");

// The full name of group: its own name after those of the groups it is nested in.
QString fullGroupName(const OrvoConfigGroup &group)
{
    QString name = group.name();
    for (OrvoConfigGroup parent = group.parent(); parent.isValid() && parent.name() != rootGroupName; parent = parent.parent()) {
        name = parent.name() + groupSeparator + name;
    }
    return name;
}

// The cached configuration of the group's config object (not that object itself, which
// may be a plain one owned by the caller).
OrvoSharedConfig::Ptr sharedConfigOf(const OrvoConfigGroup &group)
{
    const OrvoConfig *config = group.config();
    if (!config) {
        qWarning() << "OrvoConfigLoader: constructed from an invalid group; the loader has no configuration";
        return OrvoSharedConfig::Ptr();
    }
    return OrvoSharedConfig::openConfig(config->name(), config->openFlags(), config->locationType());
}
}

OrvoConfigLoaderPrivate::~OrvoConfigLoaderPrivate()
{
    clear();
}

void OrvoConfigLoaderPrivate::clear()
{
    std::apply(
        [](auto &...lists) {
            ((qDeleteAll(lists), lists.clear()), ...);
        },
        m_values);
    m_groups.clear();
    m_names.clear();
}

void OrvoConfigLoaderPrivate::parse(OrvoConfigLoader *loader, QIODevice *xml)
{
    // The items go before the variables they are bound to.
    loader->clearItems();
    clear();
    if (!xml) {
        return;
    }
    if (!xml->open(QIODevice::ReadOnly)) {
        qWarning() << "Impossible to open device";
        return;
    }
    OrvoSchemaReader(loader, this).parse(xml);
}

OrvoConfigLoader::OrvoConfigLoader(const QString &configFile, QIODevice *xml, QObject *parent)
    : OrvoConfigSkeleton(configFile, parent)
    , d(new OrvoConfigLoaderPrivate)
{
    d->parse(this, xml);
}

OrvoConfigLoader::OrvoConfigLoader(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QIODevice *xml, QObject *parent)
    : OrvoConfigSkeleton(std::move(config), parent)
    , d(new OrvoConfigLoaderPrivate)
{
    d->parse(this, xml);
}

OrvoConfigLoader::OrvoConfigLoader(const OrvoConfigGroup &config, QIODevice *xml, QObject *parent)
    : OrvoConfigSkeleton(sharedConfigOf(config), parent)
    , d(new OrvoConfigLoaderPrivate)
{
    if (config.isValid()) {
        d->m_baseGroup = fullGroupName(config);
    }
    d->parse(this, xml);
}

OrvoConfigLoader::~OrvoConfigLoader()
{
    // The items are bound to the variables in d: they go first.
    clearItems();
    delete d;
}

OrvoConfigSkeletonItem *OrvoConfigLoader::findItem(const QString &group, const QString &key) const
{
    const auto it = d->m_names.constFind(group + key);
    if (it == d->m_names.constEnd()) {
        return nullptr;
    }
    return OrvoCoreConfigSkeleton::findItem(it.value());
}

OrvoConfigSkeletonItem *OrvoConfigLoader::findItemByName(const QString &name) const
{
    return OrvoCoreConfigSkeleton::findItem(name);
}

QVariant OrvoConfigLoader::property(const QString &name) const
{
    const OrvoConfigSkeletonItem *item = findItemByName(name);
    return item ? item->property() : QVariant();
}

bool OrvoConfigLoader::hasGroup(const QString &group) const
{
    return d->m_groups.contains(group);
}

QStringList OrvoConfigLoader::groupList() const
{
    return d->m_groups;
}

bool OrvoConfigLoader::usrSave()
{
    return true;
}
