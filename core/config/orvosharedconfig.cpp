// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The shared config: one object per file, open flags and location within a thread, the per-thread cache and the shutdown save.

#include "orvosharedconfig.h"

#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"
#include "orvoconfiggroup_p.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QThreadStorage>

namespace
{
// The shared configs of one thread.
struct SharedConfigThreadData {
    // Every shared config created in this thread and not yet destroyed (not owned).
    QList<OrvoSharedConfig *> configs;
    // The thread's main configuration once opened; kept alive until shutdown.
    OrvoSharedConfig::Ptr mainConfig;
    bool testModeSeen = false;
};

// Qt's thread storage deletes a thread's data as soon as the thread finishes (for the
// application's thread: when the application object goes). That releases the thread's
// main config; configs destroyed then find no list to leave any more.
Q_GLOBAL_STATIC(QThreadStorage<SharedConfigThreadData *>, sharedConfigStorage)

// The current thread's data, or null when there is none (yet, or any more).
SharedConfigThreadData *existingThreadData()
{
    if (sharedConfigStorage.isDestroyed() || !sharedConfigStorage->hasLocalData()) {
        return nullptr;
    }
    return sharedConfigStorage->localData();
}

// Whether the warning about an unwritable main configuration was already attempted.
QBasicAtomicInt unwritableWarningAttempted = Q_BASIC_ATOMIC_INITIALIZER(0);

bool isApplicationThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Saves the main configuration of the thread that destroys the application object.
void syncMainConfigAtShutdown()
{
    SharedConfigThreadData *d = existingThreadData();
    if (!d) {
        return;
    }
    OrvoSharedConfig::Ptr main = d->mainConfig;
    if (main) {
        main->sync();
    }
}

SharedConfigThreadData *threadData()
{
    SharedConfigThreadData *d = existingThreadData();
    if (!d && !sharedConfigStorage.isDestroyed()) {
        d = new SharedConfigThreadData;
        sharedConfigStorage->setLocalData(d);
        if (isApplicationThread()) {
            qAddPostRoutine(syncMainConfigAtShutdown);
        }
    }
    return d;
}
}

OrvoSharedConfig::OrvoSharedConfig(const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type)
    : OrvoConfig(fileName, mode, type)
{
    if (SharedConfigThreadData *d = threadData()) {
        d->configs.append(this);
    }
}

OrvoSharedConfig::~OrvoSharedConfig()
{
    if (SharedConfigThreadData *d = existingThreadData()) {
        d->configs.removeOne(this);
    }
}

OrvoSharedConfig::Ptr OrvoSharedConfig::openConfig(const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type)
{
    QString name = fileName;
    if (name.isEmpty() && mode != SingleFile) {
        name = OrvoConfig::mainConfigName();
    }

    SharedConfigThreadData *d = threadData();
    if (!d) {
        // Only at the very end of the process, after the thread storage is gone.
        return Ptr(new OrvoSharedConfig(name, mode, type));
    }

    if (!d->testModeSeen && QStandardPaths::isTestModeEnabled()) {
        // Objects opened before test mode read the real files: never hand them out again.
        d->testModeSeen = true;
        d->configs.clear();
        d->mainConfig.reset();
    }

    for (OrvoSharedConfig *config : std::as_const(d->configs)) {
        if (config->name() == name && config->openFlags() == mode && config->locationType() == type) {
            return Ptr(config);
        }
    }

    Ptr ptr(new OrvoSharedConfig(name, mode, type));

    if (fileName.isEmpty() && mode == WithAll && type == QStandardPaths::GenericConfigLocation) {
        d->mainConfig = ptr;
        if (isApplicationThread() && unwritableWarningAttempted.testAndSetRelaxed(0, 1)) {
            if (qEnvironmentVariableIsEmpty("ORVO_HOME_READONLY") && QCoreApplication::applicationName() != QLatin1String("orvodialog")) {
                const OrvoConfigGroup general(static_cast<OrvoConfigBase *>(ptr.data()), QStringLiteral("General"));
                if (general.readEntry("warn_unwritable_config", true)) {
                    ptr->isConfigWritable(true);
                }
            }
        }
    }

    return ptr;
}

OrvoSharedConfig::Ptr OrvoSharedConfig::openStateConfig(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        name = QCoreApplication::applicationName() + QLatin1String("staterc");
    }
    return openConfig(name, SingleFile, QStandardPaths::AppDataLocation);
}

OrvoConfigGroup OrvoSharedConfig::groupImpl(const QString &group)
{
    return OrvoConfigGroup(Ptr(this), group);
}

const OrvoConfigGroup OrvoSharedConfig::groupImpl(const QString &group) const
{
    // Like the handle of the non-const path (it keeps the config alive), but obtained
    // through a const path it is read-only: its sync() saves nothing.
    auto *self = const_cast<OrvoSharedConfig *>(this);
    const bool locked = group.isEmpty() ? isImmutable() : isGroupImmutable(group);
    OrvoConfigGroup result;
    result.d = new OrvoConfigGroupPrivate(self, Ptr(self), locked, OrvoConfigGroupPrivate::ReadOnly, group);
    return result;
}
