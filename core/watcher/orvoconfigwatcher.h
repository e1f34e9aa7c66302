// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGWATCHER_H
#define ORVOCONFIGWATCHER_H

#include <QByteArrayList>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <memory>

#include "orvoconfigcore_export.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

class OrvoConfigWatcherPrivate;

/*
 * Tells an application which groups and keys of a shared config object another writer
 * has changed.
 *
 * There is one watcher per shared config object and thread, obtained through create().
 * When a change set arrives the watcher re-reads the config object, so that receivers of
 * configChanged() read the new values, and emits configChanged() once per changed group.
 *
 * Change sets are the entries another config object saved with WriteNotify. They reach
 * the watchers of every program of the user's session that watch a configuration of the
 * same name over the session D-Bus (when the library is built with it and a session bus
 * runs). Entries saved into the user's global file reach every watcher whose config
 * object reads the global files.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigWatcher : public QObject
{
    Q_OBJECT
public:
    using Ptr = QSharedPointer<OrvoConfigWatcher>;

    // The watcher of config in the calling thread; a new one when nobody holds it.
    static Ptr create(const QExplicitlySharedDataPointer<OrvoSharedConfig> &config);

    ~OrvoConfigWatcher() override;

    QExplicitlySharedDataPointer<OrvoSharedConfig> config() const;

Q_SIGNALS:
    // group was changed; names are its changed keys (UTF-8).
    void configChanged(const OrvoConfigGroup &group, const QByteArrayList &names);

private Q_SLOTS:
    // changes maps full group names (levels joined by U+001D) to the changed keys.
    void onConfigChangeNotification(const QHash<QString, QByteArrayList> &changes);

private:
    explicit OrvoConfigWatcher(const QExplicitlySharedDataPointer<OrvoSharedConfig> &config);

    Q_DISABLE_COPY(OrvoConfigWatcher)
    Q_DECLARE_PRIVATE(OrvoConfigWatcher)
    const std::unique_ptr<OrvoConfigWatcherPrivate> d_ptr;
};

#endif
