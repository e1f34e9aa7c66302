// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIG_H
#define ORVOCONFIG_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "orvoconfigbase.h"
#include "orvoconfigcore_export.h"

class OrvoConfigGroup;
class OrvoConfigPrivate;

// Set by an application to ignore every "[$i]" lock in the files it reads.
extern OFW6CONFIGCORE_EXPORT bool orvo_kiosk_exception;

/*
 * A configuration object opened by file name.
 *
 * It reads the whole cascade of files that make up one configuration (the global
 * files, additional sources, system-wide copies and the user's own file) into one
 * in-memory map, answers questions about its groups and saves changed entries back
 * to the user's file (and to the user's global file for global entries).
 *
 * A config object is used from one thread at a time.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfig : public OrvoConfigBase
{
public:
    enum OpenFlag {
        SingleFile = 0x00,
        WithGlobals = 0x01,
        WithCascade = 0x02,
        WithAll = WithGlobals | WithCascade,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    explicit OrvoConfig(const QString &file = QString(),
                        OpenFlags mode = WithAll,
                        QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    // The backend name is accepted for compatibility; the INI backend is always used.
    OrvoConfig(const QString &file, const QString &backend, QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    ~OrvoConfig() override;

    OrvoConfig(const OrvoConfig &) = delete;
    OrvoConfig &operator=(const OrvoConfig &) = delete;

    QStandardPaths::StandardLocation locationType() const;
    QString name() const;
    OpenFlags openFlags() const;

    bool sync() override;
    bool isDirty() const;
    void markAsClean() override;
    AccessLevel accessMode() const override;

    // Whether the user's file can be written; with warnUser, tells the user when not.
    bool isConfigWritable(bool warnUser);

    // Copies the whole content into config (a new config without file when null),
    // which then names file; a later sync() of it writes everything there.
    OrvoConfig *copyTo(const QString &file, OrvoConfig *config = nullptr) const;

    // Runs the update program for updateFile unless "updateFile:id" was already applied.
    void checkUpdate(const QString &id, const QString &updateFile);

    void reparseConfiguration();

    void addConfigSources(const QStringList &sources);
    QStringList additionalConfigSources() const;

    // The files this config is read from, lowest priority first, as
    // reparseConfiguration() reads them: the global files (with WithGlobals), the
    // additional sources, the embedded copy, the system copies and the config's own
    // file. The user's global file and the config's own file are listed even while they
    // do not exist. A file locked with "[$i]" ends the reading of its part (the global
    // files, or the rest), so the files after it are not listed.
    QStringList sourceFiles() const;

    /**
     * \brief The path of the config's own file, the one sync() writes.
     *
     * Absolute and resolved as saving resolves it (a symbolic link leads to its target;
     * an Android "content://" URL stays as given); the file need not exist yet.
     * \return the path, or an empty string for a config without a file of its own (an
     * empty name with SingleFile, or no home to put it in).
     */
    QString filePath() const;

    QString locale() const;
    bool setLocale(const QString &locale);

    void setReadDefaults(bool b);
    bool readDefaults() const;

    bool isImmutable() const override;
    QStringList groupList() const override;

    // Keys and values of the live entries of group (the default group when empty).
    QMap<QString, QString> entryMap(const QString &group = QString()) const;
    /** \brief entryMap() for a group name in UTF-8. */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    QMap<QString, QString> entryMap(const Char *group) const
    {
        return entryMap(QString::fromUtf8(group));
    }
    /** \brief entryMap() for a group name in Latin-1. */
    QMap<QString, QString> entryMap(QLatin1StringView group) const
    {
        return entryMap(QString(group));
    }
    /** \brief entryMap() for a group name given as a string view. */
    QMap<QString, QString> entryMap(QStringView group) const
    {
        return entryMap(group.toString());
    }

    static void setMainConfigName(const QString &name);
    static QString mainConfigName();

protected:
    // Takes ownership of d. The caller has set the file name on d and calls
    // reparseConfiguration() once the object is complete.
    explicit OrvoConfig(OrvoConfigPrivate &d);

    bool hasGroupImpl(const QString &group) const override;
    OrvoConfigGroup groupImpl(const QString &group) override;
    const OrvoConfigGroup groupImpl(const QString &group) const override;
    void deleteGroupImpl(const QString &group, WriteConfigFlags flags = Normal) override;
    bool isGroupImmutableImpl(const QString &group) const override;

    void virtual_hook(int id, void *data) override;

    Q_DECLARE_PRIVATE(OrvoConfig)
    friend class OrvoConfigGroup;

    OrvoConfigPrivate *const d_ptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvoConfig::OpenFlags)

#endif
