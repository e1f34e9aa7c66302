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

/*
 * A reference-counted config object, shared by everything in one thread that opens
 * the same file with the same flags and location. Always held through
 * OrvoSharedConfig::Ptr; the object deletes itself with its last pointer, saving
 * pending changes first.
 */
class OFW6CONFIGCORE_EXPORT OrvoSharedConfig : public OrvoConfig, public QSharedData
{
public:
    using Ptr = QExplicitlySharedDataPointer<OrvoSharedConfig>;

    // The config of this thread for fileName, mode and type; an empty name (unless
    // mode is SingleFile) means the application's main configuration.
    static Ptr openConfig(const QString &fileName = QString(),
                          OpenFlags mode = WithAll,
                          QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);

    // The application's state file ("<application name>staterc" when fileName is empty)
    // in the application data location.
    static Ptr openStateConfig(const QString &fileName = QString());

    ~OrvoSharedConfig() override;

private:
    OrvoSharedConfig(const QString &fileName, OpenFlags mode, QStandardPaths::StandardLocation type);

    OrvoConfigGroup groupImpl(const QString &group) override;
    const OrvoConfigGroup groupImpl(const QString &group) const override;
};

using OrvoSharedConfigPtr = OrvoSharedConfig::Ptr;

#endif
