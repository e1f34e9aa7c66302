#include "orvosharedconfig.h"

#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QList>
#include <QThread>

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

struct SharedConfigThreadStorage {
    SharedConfigThreadData *data = nullptr;

    ~SharedConfigThreadStorage()
    {
        // Detach first: configs destroyed below must not find a half-destroyed list.
        SharedConfigThreadData *d = data;
        data = nullptr;
        if (d) {
            d->mainConfig.reset();
            delete d;
        }
    }
};

thread_local SharedConfigThreadStorage sharedConfigStorage;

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
    SharedConfigThreadData *d = sharedConfigStorage.data;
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
    if (!sharedConfigStorage.data) {
        sharedConfigStorage.data = new SharedConfigThreadData;
        if (isApplicationThread()) {
            qAddPostRoutine(syncMainConfigAtShutdown);
        }
    }
    return sharedConfigStorage.data;
}
}

OrvoSharedConfig::OrvoSharedConfig(const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type)
    : OrvoConfig(fileName, mode, type)
{
    threadData()->configs.append(this);
}

OrvoSharedConfig::~OrvoSharedConfig()
{
    if (SharedConfigThreadData *d = sharedConfigStorage.data) {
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
    return OrvoConfigGroup(Ptr(const_cast<OrvoSharedConfig *>(this)), group);
}
