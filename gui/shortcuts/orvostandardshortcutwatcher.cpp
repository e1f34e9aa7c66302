// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The watcher that reloads and announces the standard shortcuts other programs change.

#include "orvostandardshortcut_p.h"

#include "orvoconfiggroup.h"
#include "orvoconfigwatcher.h"
#include "orvosharedconfig.h"

#include <QGlobalStatic>

namespace OrvoStandardShortcut
{
class StandardShortcutWatcherPrivate
{
public:
    QSharedPointer<OrvoConfigWatcher> watcher;
};

namespace
{
// The group of the table itself, not a group of that name nested in another one.
bool isShortcutsGroup(const OrvoConfigGroup &group, const QString &rootName)
{
    return group.name() == QLatin1String(shortcutsGroupName) && group.parent().name() == rootName;
}
}

StandardShortcutWatcher::StandardShortcutWatcher(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<StandardShortcutWatcherPrivate>())
{
    const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
    d->watcher = OrvoConfigWatcher::create(config);
    const QString rootName = config->group(QString()).name();
    connect(d->watcher.data(), &OrvoConfigWatcher::configChanged, this, [this, rootName](const OrvoConfigGroup &group, const QByteArrayList &names) {
        if (!isShortcutsGroup(group, rootName)) {
            return;
        }
        // The config watcher has re-read the configuration already.
        for (const QByteArray &name : names) {
            const StandardShortcut id = findByName(QString::fromUtf8(name));
            if (id == NoShortcut) {
                continue;
            }
            loadEntry(entryFor(id));
            Q_EMIT shortcutChanged(id, shortcut(id));
        }
    });
}

StandardShortcutWatcher::~StandardShortcutWatcher() = default;

Q_GLOBAL_STATIC(StandardShortcutWatcher, s_watcher)

StandardShortcutWatcher *shortcutWatcher()
{
    return s_watcher();
}
}
