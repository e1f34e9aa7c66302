// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSHAREDCONFIG_H
#define ORVOSHAREDCONFIG_H

#include <QExplicitlySharedDataPointer>
#include <QSharedData>
#include <QStandardPaths>
#include <QString>

#include "orvoconfig.h"
#include "orvoconfigcore_export.h"

/**
 * \brief A reference-counted config object, shared by everything in one thread that
 * opens the same file with the same flags and location.
 *
 * Always held through OrvoSharedConfig::Ptr; the object deletes itself with its last
 * pointer, saving pending changes first. Group handles made from it
 * (`config->group(...)`) hold a pointer too, so a group keeps its config alive.
 *
 * The cache is per thread: two threads that open the same file get two objects, each
 * with its own values and pending changes (their saves are serialised by the file's
 * lock). Release a shared config in the thread that opened it. When the application
 * object is destroyed, the main configuration of the application's thread is saved.
 */
class OFW6CONFIGCORE_EXPORT OrvoSharedConfig : public OrvoConfig, public QSharedData
{
public:
    /** The pointer through which a shared config is held. */
    using Ptr = QExplicitlySharedDataPointer<OrvoSharedConfig>;

    /**
     * The config of this thread for \p fileName, \p mode and \p type: the object that is
     * open already with exactly these arguments, or a new one, which reads its files.
     *
     * An empty name (unless \p mode is #SingleFile) means the application's main
     * configuration (OrvoConfig::mainConfigName()). Opened with the default arguments, the
     * main configuration stays open until the thread ends, so later calls return the same
     * object; the first time, unless "ORVO_HOME_READONLY" is set or the entry
     * "warn_unwritable_config" of its group "General" is false, an unwritable file is
     * reported to the user (OrvoConfig::isConfigWritable()).
     *
     * Configs opened before QStandardPaths test mode was switched on are not handed out
     * afterwards. A relative name, a path and the flags have the meaning they have for
     * the OrvoConfig constructor.
     * \param fileName the file name, a path, or empty for the main configuration
     * \param mode which files beneath the own file are read
     * \param type the standard location of relative names and of the cascade
     * \return the shared config; never null
     */
    static Ptr openConfig(const QString &fileName = QString(),
                          OpenFlags mode = WithAll,
                          QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);

    /**
     * The application's state file, for what is no setting (window sizes, recent files):
     * a #SingleFile config in the application data location.
     * \param fileName the file name; "<application name>staterc" when empty
     * \return the shared config; never null
     */
    static Ptr openStateConfig(const QString &fileName = QString());

    /** Leaves this thread's cache, then saves pending changes as ~OrvoConfig() does. */
    ~OrvoSharedConfig() override;

private:
    OrvoSharedConfig(const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type);

    OrvoConfigGroup groupImpl(const QString &group) override;
    const OrvoConfigGroup groupImpl(const QString &group) const override;
};

/** The pointer through which a shared config is held (OrvoSharedConfig::Ptr). */
using OrvoSharedConfigPtr = OrvoSharedConfig::Ptr;

#endif
