// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The per-thread config watcher: re-reads a shared config object and announces the groups and keys of a change set.
#include "orvoconfigwatcher.h"

#include <QThreadStorage>

#include "orvoconfig_core_log_p.h"
#include "orvoconfig_p.h"
#include "orvoconfignotification_p.h"

class OrvoConfigWatcherPrivate
{
public:
    explicit OrvoConfigWatcherPrivate(const QExplicitlySharedDataPointer<OrvoSharedConfig> &watched)
        : config(watched)
    {
    }

    QExplicitlySharedDataPointer<OrvoSharedConfig> config;
    // Hands change sets from other programs to the notification slot; released before
    // the config reference, so that nothing is delivered to a watcher without config.
    std::unique_ptr<QObject> subscription;
};

namespace
{
using WatcherRegistry = QHash<const OrvoSharedConfig *, QWeakPointer<OrvoConfigWatcher>>;

// A watcher may outlive the registries (one held by a static object is destroyed at
// exit): its removal then has nothing left to remove from.
Q_GLOBAL_STATIC(QThreadStorage<WatcherRegistry>, s_registries)

WatcherRegistry &watcherRegistry()
{
    return s_registries->localData();
}

// The change set travels through queued connections and QVariant (also as an
// associative iterable, which the registration provides).
const int s_changeSetType = qRegisterMetaType<QHash<QString, QByteArrayList>>("QHash<QString,QByteArrayList>");
}

OrvoConfigWatcher::Ptr OrvoConfigWatcher::create(const QExplicitlySharedDataPointer<OrvoSharedConfig> &config)
{
    Q_UNUSED(s_changeSetType)
    WatcherRegistry &registry = watcherRegistry();
    const OrvoSharedConfig *address = config.data();
    if (!registry.contains(address)) {
        Ptr watcher(new OrvoConfigWatcher(config));
        registry.insert(address, watcher.toWeakRef());
        connect(watcher.data(), &QObject::destroyed, watcher.data(), [address] {
            if (!s_registries.isDestroyed()) {
                watcherRegistry().remove(address);
            }
        });
        return watcher;
    }
    return registry.value(address).toStrongRef();
}

OrvoConfigWatcher::OrvoConfigWatcher(const QExplicitlySharedDataPointer<OrvoSharedConfig> &config)
    : QObject(nullptr)
    , d_ptr(new OrvoConfigWatcherPrivate(config))
{
    Q_D(OrvoConfigWatcher);
    if (!config) {
        return;
    }
    const QString name = config->name();
    if (!name.isEmpty() && name.startsWith(QLatin1Char('/'))) {
        qCWarning(OFW_CONFIG_CORE) << "Watching absolute paths is not supported" << name;
    }
    d->subscription = OrvoConfigNotification::subscribe(this, OrvoConfigNotification::watchedNames(*OrvoConfigPrivate::get(config.data())));
}

OrvoConfigWatcher::~OrvoConfigWatcher()
{
    Q_D(OrvoConfigWatcher);
    d->subscription.reset();
}

QExplicitlySharedDataPointer<OrvoSharedConfig> OrvoConfigWatcher::config() const
{
    Q_D(const OrvoConfigWatcher);
    return d->config;
}

void OrvoConfigWatcher::onConfigChangeNotification(const QHash<QString, QByteArrayList> &changes)
{
    Q_D(OrvoConfigWatcher);
    if (!d->config) {
        return;
    }
    d->config->reparseConfiguration();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        OrvoConfigGroup group = d->config->group(QString());
        const QStringList levels = it.key().split(QChar(0x1d));
        for (const QString &level : levels) {
            group = group.group(level);
        }
        Q_EMIT configChanged(group, it.value());
    }
}
