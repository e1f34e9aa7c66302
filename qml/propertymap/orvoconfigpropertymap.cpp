// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The property map that shows a skeleton's items to QML and writes changes back.
#include "orvoconfigpropertymap.h"

#include "orvoconfigbase.h"
#include "orvoconfigcompilersignallingitem.h"
#include "orvoconfigskeletonitem.h"
#include "orvocoreconfigskeleton.h"

#include <QJSValue>
#include <QMetaType>
#include <QPointer>

namespace
{
const QLatin1String defaultSuffix("Default");
}

class OrvoConfigPropertyMapPrivate
{
public:
    enum LoadMode {
        LoadWithoutSignals,
        LoadWithSignals,
    };

    OrvoConfigPropertyMapPrivate(OrvoConfigPropertyMap *map, OrvoCoreConfigSkeleton *config)
        : q(map)
        , config(config)
    {
    }

    void load(LoadMode mode);
    void reloadAfterSave();
    void forwardChange(const QString &key, const QVariant &value);
    void prepareWrite(OrvoConfigSkeletonItem *item) const;

    OrvoConfigPropertyMap *const q;
    QPointer<OrvoCoreConfigSkeleton> config;
    // Set while a value from QML is handed to its item.
    bool updating = false;
    bool notify = false;
};

void OrvoConfigPropertyMapPrivate::load(LoadMode mode)
{
    if (!config) {
        return;
    }
    const OrvoConfigSkeletonItem::List items = config->items();
    for (OrvoConfigSkeletonItem *item : items) {
        const QString key = item->key();
        q->insert(key + defaultSuffix, item->getDefault());
        const QVariant value = item->property();
        q->insert(key, value);
        if (mode == LoadWithSignals) {
            Q_EMIT q->valueChanged(key, value);
        }
    }
}

void OrvoConfigPropertyMapPrivate::reloadAfterSave()
{
    if (updating) {
        return;
    }
    load(LoadWithSignals);
}

void OrvoConfigPropertyMapPrivate::prepareWrite(OrvoConfigSkeletonItem *item) const
{
    OrvoConfigBase::WriteConfigFlags flags = OrvoConfigBase::WriteToFile;
    if (notify) {
        flags |= OrvoConfigBase::WriteNotify;
    }
    item->setWriteFlags(flags);
    // A signalling wrapper keeps the flags in the item it wraps, which does the writing,
    // and its setWriteFlags() is not virtual: through the base class the flags would
    // stay on the wrapper and the notification mark would be lost.
    if (auto *signalling = dynamic_cast<OrvoConfigCompilerSignallingItem *>(item)) {
        signalling->setWriteFlags(flags);
    }
}

void OrvoConfigPropertyMapPrivate::forwardChange(const QString &key, const QVariant &value)
{
    if (!config) {
        return;
    }
    // By name: an item whose name is not its key does not take changes from QML.
    OrvoConfigSkeletonItem *item = config->findItem(key);
    if (!item) {
        return;
    }
    updating = true;
    prepareWrite(item);
    item->setProperty(value);
    updating = false;
}

OrvoConfigPropertyMap::OrvoConfigPropertyMap(OrvoCoreConfigSkeleton *config, QObject *parent)
    : QQmlPropertyMap(this, parent)
    , d_ptr(std::make_unique<OrvoConfigPropertyMapPrivate>(this, config))
{
    Q_D(OrvoConfigPropertyMap);
    if (config) {
        connect(config, &OrvoCoreConfigSkeleton::configChanged, this, [d]() {
            d->reloadAfterSave();
        });
    }
    connect(this, &QQmlPropertyMap::valueChanged, this, [d](const QString &key, const QVariant &value) {
        d->forwardChange(key, value);
    });
    d->load(OrvoConfigPropertyMapPrivate::LoadWithoutSignals);
}

OrvoConfigPropertyMap::~OrvoConfigPropertyMap() = default;

bool OrvoConfigPropertyMap::isNotify() const
{
    Q_D(const OrvoConfigPropertyMap);
    return d->notify;
}

void OrvoConfigPropertyMap::setNotify(bool notify)
{
    Q_D(OrvoConfigPropertyMap);
    d->notify = notify;
}

bool OrvoConfigPropertyMap::isImmutable(const QString &key) const
{
    Q_D(const OrvoConfigPropertyMap);
    if (!d->config) {
        return false;
    }
    const OrvoConfigSkeletonItem *item = d->config->findItem(key);
    return item && item->isImmutable();
}

void OrvoConfigPropertyMap::writeConfig()
{
    Q_D(OrvoConfigPropertyMap);
    if (!d->config) {
        return;
    }
    const OrvoConfigSkeletonItem::List items = d->config->items();
    for (OrvoConfigSkeletonItem *item : items) {
        const QString key = item->key();
        // An item added to the skeleton after the map was loaded has no value here; an
        // empty variant would reset it to a null value and save that.
        if (!contains(key)) {
            continue;
        }
        d->prepareWrite(item);
        item->setProperty(value(key));
    }
    // A save that writes something emits configChanged(), which reloads the map.
    d->config->save();
}

QVariant OrvoConfigPropertyMap::updateValue(const QString &key, const QVariant &input)
{
    Q_UNUSED(key);
    if (input.metaType() == QMetaType::fromType<QJSValue>()) {
        return input.value<QJSValue>().toVariant();
    }
    return input;
}
