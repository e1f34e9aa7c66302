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

/**
 * \brief Tells an application which groups and keys of a shared config object another
 * writer has changed.
 *
 * There is one watcher per shared config object and thread, obtained through create().
 * When a change set arrives the watcher re-reads the config object (reparseConfiguration()),
 * so that receivers of configChanged() read the new values, and then emits
 * configChanged() once per changed group.
 *
 * Change sets are the entries another config object saved with
 * OrvoConfigBase::WriteNotify. They reach the watchers of every program of the user's
 * session that watch a configuration of the same name over the session D-Bus (when the
 * library is built with it and a session bus runs; otherwise nothing arrives). Entries
 * saved into the user's global file ("orvoglobals") reach every watcher whose config
 * object reads the global files. A config object named by an absolute path hears no
 * changes of its own file (only those of the global files, when it reads them): the
 * watcher is made all the same, after the warning "Watching absolute paths is not
 * supported" on "ofw.config.core".
 *
 * A watcher belongs to the thread that created it: it is released there, and its signal
 * is emitted there. It keeps its config object alive.
 *
 * \code
 * OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig());
 * QObject::connect(watcher.data(), &OrvoConfigWatcher::configChanged, this,
 *                  [](const OrvoConfigGroup &group, const QByteArrayList &names) {
 *                      if (group.name() == u"View"_s && names.contains("Zoom")) {
 *                          applyZoom(group.readEntry("Zoom", 100));
 *                      }
 *                  });
 * \endcode
 */
class OFW6CONFIGCORE_EXPORT OrvoConfigWatcher : public QObject
{
    Q_OBJECT
public:
    /** The shared handle create() returns; the watcher lives as long as one exists. */
    using Ptr = QSharedPointer<OrvoConfigWatcher>;

    /**
     * The watcher of \a config in the calling thread. Every caller of a thread gets the
     * same watcher for the same config object as long as someone holds it; after the last
     * holder released it, the next call makes a new one. Two OrvoSharedConfig objects for
     * the same file, and two threads, get two watchers.
     * \param config the shared config object watched.
     * \return the watcher, never null.
     */
    static Ptr create(const QExplicitlySharedDataPointer<OrvoSharedConfig> &config);

    /** Stops listening and releases the config object. */
    ~OrvoConfigWatcher() override;

    /**
     * The config object this watcher re-reads and reports on.
     * \return the config object watched.
     */
    QExplicitlySharedDataPointer<OrvoSharedConfig> config() const;

Q_SIGNALS:
    /**
     * Another writer changed entries of \a group; the config object has been re-read.
     * \param group the changed group, nested groups reached through their parents (its
     *        name() is the innermost level).
     * \param names the changed keys of that group, as UTF-8 bytes.
     */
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
