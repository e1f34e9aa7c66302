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

/**
 * \file
 * The config object (OrvoConfig) and the switch that turns the administrator's locks off.
 */

/**
 * Set by an application to ignore every "[$i]" lock in the files it reads: file, group
 * and entry locks then lock nothing. False unless the application sets it; it applies
 * to files read after it is set, in every thread.
 */
extern OFW6CONFIGCORE_EXPORT bool orvo_kiosk_exception;

/**
 * \brief A configuration object opened by file name.
 *
 * It reads the whole cascade of files that make up one configuration (the global
 * files, additional sources, system-wide copies and the user's own file) into one
 * in-memory map, answers questions about its groups and saves changed entries back
 * to the user's file (and to the user's global file for global entries).
 *
 * The cascade, lowest priority first: "/etc/orvo5rc" (unless the environment sets
 * "ORVO_SKIP_ORVORC"), every "system.orvoglobals" and "orvoglobals" of the generic
 * configuration directories (with #WithGlobals), the additional sources
 * (addConfigSources()), the copy embedded as the Qt resource ":/orvoconfig/<name>", the
 * system-wide copies of the file in `$XDG_CONFIG_DIRS` (with #WithCascade) and last the
 * user's own file. Values of the lower files form the default layer: they show through
 * until a higher file or the program sets the key, and OrvoConfigGroup::revertToDefault()
 * brings them back.
 *
 * The files are UTF-8 text in an INI dialect:
 * - `[Group]` starts a group, `[Parent][Child]` a nested one; lines before the first
 *   header belong to the root group; `#` starts a comment line;
 * - `Key=value`, with the escapes `\s` (space), `\t`, `\n`, `\r`, `\\` and `\xNN`;
 *   keys and group names are case-sensitive;
 * - `Key[de]=...`, `Key[pt_BR]=...` are localized values: the one for locale() is read
 *   (the language-and-country form before the language alone), the others are kept;
 * - `Key[$e]=$HOME/x` marks a value for "$" expansion (`$NAME`, `${NAME}`, `$$` for a
 *   "$"); `Key[$d]` deletes a value that a lower file gives;
 * - `[$i]` locks: a line of its own locks the whole file (the files above it are not
 *   read, and a config whose cascade holds it cannot be changed), `[Group][$i]` a group,
 *   `Key[$i]=value` one entry. A lock set by a lower file holds against every higher
 *   file and against the program, unless ::orvo_kiosk_exception is set.
 *
 * Changes live in memory until sync(), which the destructor calls for a config with
 * pending changes. A config object is used from one thread at a time. Most programs
 * open their configs through OrvoSharedConfig::openConfig() instead of constructing one.
 */
class OFW6CONFIGCORE_EXPORT OrvoConfig : public OrvoConfigBase
{
public:
    /** Which files beneath the config's own file it reads. */
    enum OpenFlag {
        /** Only the file itself. */
        SingleFile = 0x00,
        /** Also the global files that all applications share ("orvoglobals" and
         * "system.orvoglobals" in the generic configuration directories). */
        WithGlobals = 0x01,
        /** Also every file of the same name along the location list (the system-wide
         * copies in `$XDG_CONFIG_DIRS`), and the resource ":/orvoconfig/<name>". */
        WithCascade = 0x02,
        /** Both: what a program's own configuration normally is. */
        WithAll = WithGlobals | WithCascade,
    };
    /** A set of #OpenFlag values. */
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    /**
     * Opens and reads the configuration \p file.
     *
     * A relative name is a file in the writable directory of \p type
     * (`~/.config/<file>` for the default), an absolute path is that file (the path of a
     * link is resolved once the file exists). An empty name with #WithCascade is the
     * application's main configuration (mainConfigName()), with #WithGlobals alone the
     * user's global file, and otherwise a config without any file, which reads nothing
     * and whose sync() returns false. A file that does not exist is no error: the config
     * is empty and sync() creates the file (without entries no file is created).
     * \param file the file name, a path or empty
     * \param mode which files beneath the own file are read
     * \param type the standard location of relative names and of the cascade
     */
    explicit OrvoConfig(const QString &file = QString(),
                        OpenFlags mode = WithAll,
                        QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    /**
     * Opens \p file as a #SingleFile config.
     * \param file the file name or path, as for the other constructor
     * \param backend accepted for compatibility and ignored: the INI backend is always used
     * \param type the standard location of relative names
     */
    OrvoConfig(const QString &file, const QString &backend, QStandardPaths::StandardLocation type = QStandardPaths::GenericConfigLocation);
    /**
     * Saves pending changes (sync()), then destroys the object. A failed save goes
     * unnoticed here: call sync() yourself where failures matter.
     */
    ~OrvoConfig() override;

    OrvoConfig(const OrvoConfig &) = delete;
    OrvoConfig &operator=(const OrvoConfig &) = delete;

    /**
     * Where relative names are looked up.
     * \return the standard location that relative names and the cascade are looked up in
     */
    QStandardPaths::StandardLocation locationType() const;
    /**
     * The file the config was opened with.
     * \return the name as given for a relative name, the resolved (canonical) path for an
     * absolute one, the main configuration's name for an empty one; empty for a config
     * without file
     */
    QString name() const;
    /**
     * Which files beneath the own file are read.
     * \return the files beneath the own file that the config reads; #SingleFile for a
     * config without file
     */
    OpenFlags openFlags() const;

    bool sync() override;
    /**
     * Whether a sync() has something to save.
     * \return whether some entry was changed since the last successful sync() (also after
     * a sync() that failed)
     */
    bool isDirty() const;
    void markAsClean() override;
    AccessLevel accessMode() const override;

    /**
     * Whether the user's file can be written: it is writable, or it does not exist and
     * the nearest existing directory above it is writable. Also updates accessMode().
     * \param warnUser when the file is not writable, show the user a message box through
     * the program "orvodialog" (when installed; the call waits for it) asking them to
     * contact their administrator
     * \return whether the file can be written
     */
    bool isConfigWritable(bool warnUser);

    /**
     * Copies the whole content into \p config, which then names \p file; a later sync()
     * of it writes everything there. Locks that \p config itself has hold against the
     * copy; entries of the global files are copied as pending only into a config that
     * reads the global files (elsewhere they would have nowhere to go).
     * \param file the file the copy is saved to, named as for the constructor
     * \param config the target; null makes a new #SingleFile config (with this config's
     * location type), which the caller owns
     * \return the target
     */
    OrvoConfig *copyTo(const QString &file, OrvoConfig *config = nullptr) const;

    /**
     * Runs the update program for \p updateFile unless "updateFile:id" was already
     * applied (it is listed in the entry "update_info" of the group "$Version"), waits
     * for it and reads the configuration again. A missing update program is no error.
     * \param id the update's identifier within the update file
     * \param updateFile the update file's name
     */
    void checkUpdate(const QString &id, const QString &updateFile);

    /**
     * Reads every file of the cascade again, after saving pending changes (unless the
     * file is read-only). Use it to take in what other programs saved since the config
     * was read; values changed only in memory (without #WriteToFile) are lost.
     */
    void reparseConfiguration();

    /**
     * Adds files to read between the global files and the system-wide copies of the
     * config's file, each above the ones added before, and reads the configuration again.
     * Their values belong to the default layer. A #SingleFile config ignores them.
     * \param sources absolute file paths
     */
    void addConfigSources(const QStringList &sources);
    /**
     * The extra files of the cascade.
     * \return the files added with addConfigSources(), in the order added
     */
    QStringList additionalConfigSources() const;

    /**
     * The files this config is read from, lowest priority first, as
     * reparseConfiguration() reads them: the global files (with #WithGlobals), the
     * additional sources, the embedded copy, the system copies and the config's own
     * file. The user's global file and the config's own file are listed even while they
     * do not exist. A file locked with "[$i]" ends the reading of its part (the global
     * files, or the rest), so the files after it are not listed.
     * \return absolute paths (the embedded copy as its ":/" resource path)
     */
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

    /**
     * The locale of the localized values.
     * \return the locale whose localized values are read, in the form "en_US"; by default
     * the one of the default QLocale
     */
    QString locale() const;
    /**
     * Chooses the locale whose localized values are read and written, and reads the
     * configuration again when it changes.
     * \param locale a locale name such as "de" or "pt_BR"
     * \return true when the locale changed, false when it was already \p locale
     */
    bool setLocale(const QString &locale);

    /**
     * While set, every lookup reads the default layer only: the values that the files
     * below the user's own give. Skeletons use it to find an item's default.
     * \param b whether lookups read the default layer
     */
    void setReadDefaults(bool b);
    /**
     * Whether lookups see the default layer only.
     * \return whether lookups read the default layer (setReadDefaults())
     */
    bool readDefaults() const;

    /**
     * Whether the cascade ends in a file locked as a whole (a "[$i]" line): nothing of
     * this config can be changed, and sync() returns false.
     * \return true when locked
     */
    bool isImmutable() const override;
    QStringList groupList() const override;

    /**
     * Keys and values of the live entries of one group: deleted entries are left out,
     * localized values replace the plain ones, values marked `[$e]` are expanded.
     * \param group the group's full name; the root group ("<default>") when empty
     * \return the entries by key; empty when the group has none
     */
    QMap<QString, QString> entryMap(const QString &group = QString()) const;
    /**
     * \brief entryMap() for a group name in UTF-8.
     * \param group the group's full name; the root group when empty
     * \return the entries by key; empty when the group has none
     */
    template<typename Char, OrvoConfigNames::IfUtf8<Char> = true>
    QMap<QString, QString> entryMap(const Char *group) const
    {
        return entryMap(QString::fromUtf8(group));
    }
    /**
     * \brief entryMap() for a group name in Latin-1.
     * \param group the group's full name; the root group when empty
     * \return the entries by key; empty when the group has none
     */
    QMap<QString, QString> entryMap(QLatin1StringView group) const
    {
        return entryMap(QString(group));
    }
    /**
     * \brief entryMap() for a group name given as a string view.
     * \param group the group's full name; the root group when empty
     * \return the entries by key; empty when the group has none
     */
    QMap<QString, QString> entryMap(QStringView group) const
    {
        return entryMap(group.toString());
    }

    /**
     * Sets the name of the main configuration, which openConfig() and the skeletons open
     * without a name. An argument "--config <file>" on the command line still wins.
     * Set it before the main configuration is first opened; any thread may call it.
     * \param name a file name or an absolute path
     */
    static void setMainConfigName(const QString &name);
    /**
     * The name of the application's main configuration: the argument after the first
     * "--config" of the command line (ignored when it is the last argument), else the name
     * set with setMainConfigName(), else the application name followed by "rc" ("rc"
     * alone for an application without name). Any thread may call it.
     * \return the name, relative or absolute
     */
    static QString mainConfigName();

protected:
    /**
     * For derived classes with their own private data: takes ownership of \p d, which
     * holds the file name already; the derived constructor calls reparseConfiguration()
     * once the object is complete.
     * \param d the private data, derived from OrvoConfigPrivate
     */
    explicit OrvoConfig(OrvoConfigPrivate &d);

    bool hasGroupImpl(const QString &group) const override;
    OrvoConfigGroup groupImpl(const QString &group) override;
    const OrvoConfigGroup groupImpl(const QString &group) const override;
    void deleteGroupImpl(const QString &group, WriteConfigFlags flags = Normal) override;
    bool isGroupImmutableImpl(const QString &group) const override;

    void virtual_hook(int id, void *data) override;

    Q_DECLARE_PRIVATE(OrvoConfig)
    friend class OrvoConfigGroup;

    /** The private data, owned. */
    OrvoConfigPrivate *const d_ptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvoConfig::OpenFlags)

#endif
