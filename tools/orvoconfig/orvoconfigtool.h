// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGTOOL_H
#define ORVOCONFIGTOOL_H

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

#include "orvoconfigvalue.h"
#include "orvosharedconfig.h"

class OrvoConfigGroup;

namespace OrvoTool
{

// The exit codes of orvoconfig.
enum ExitCode {
    ExitSuccess = 0,
    ExitNotFound = 1, // get of a missing key without --default; watch without a session bus
    ExitUsage = 2, // bad command line
    ExitRefused = 3, // the write was refused or failed; nothing was changed
};

enum class Command {
    Get,
    Set,
    Delete,
    Revert,
    Groups,
    Keys,
    Dump,
    Files,
    Lock,
    Unlock,
    Writable,
    Load,
    Watch,
    Help,
};

// The command line, checked: every field is meaningful for the command.
struct Options {
    Command command = Command::Get;
    QString file; // the name given to the library
    bool fileGiven = false;
    QStringList groups; // outermost first
    QString key;
    bool keyGiven = false;
    ValueType type = ValueType::String;
    QVariant value; // parsed --value
    QVariant defaultValue; // parsed --default, invalid when not given
    QString locale;
    bool localeGiven = false;
    bool global = false;
    bool localized = false;
    bool notify = false;
    bool json = false;
    bool null = false; // end output records with a zero byte
    bool showOrigin = false;
    bool lock = false; // set --lock
    bool quiet = false;
    bool merge = false; // load --merge
    bool defaults = false; // dump --defaults
    bool noGlobals = false; // dump --no-globals
    int mode = -1; // --mode for a new file; -1 when not given
    QString input; // load: the file to read, "-" for standard input
    QString helpTopic; // help: the command asked about, empty for the overview
};

/*
 * orvoconfig: reads and writes configuration files through the library, with the same
 * cascade, locking and lockdown rules that applications get.
 */
class Tool
{
public:
    Tool(QTextStream &out, QTextStream &err);

    // Runs one command line (arguments include the program name); returns the exit code.
    int run(const QStringList &arguments);

private:
    int parse(const QStringList &arguments, Options *options);
    int usageError(const QString &message);

    int get(const Options &options);
    int set(const Options &options);
    int deleteEntryOrGroup(const Options &options);
    int revert(const Options &options);
    int groups(const Options &options);
    int keys(const Options &options);
    int dump(const Options &options);
    int setLocked(const Options &options);
    int files(const Options &options);
    int lockOrUnlock(const Options &options);
    int writable(const Options &options);
    int load(const Options &options);
    int help(const Options &options);
    int watch(const Options &options);

    // Opens the configuration as an application opens it.
    OrvoSharedConfig::Ptr openConfig(const Options &options);
    // The group named by --group (the root group without it).
    static OrvoConfigGroup groupOf(const OrvoSharedConfig::Ptr &config, const Options &options);
    static OrvoConfigGroup groupOf(OrvoConfig *config, const Options &options);

    OrvoConfigBase::WriteConfigFlags writeFlags(const OrvoConfig &config, const Options &options) const;
    // The file a write with flags goes to.
    QString writeTarget(const OrvoConfig &config, OrvoConfigBase::WriteConfigFlags flags) const;
    // Checks that a write to group (named path) and key, when given, may happen; prints the reason and
    // returns ExitRefused when it may not.
    int checkWrite(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path, const QString *key, OrvoConfigBase::WriteConfigFlags flags);
    // Saves the config; prints the failure and returns ExitRefused when that fails.
    int save(OrvoConfig &config, OrvoConfigBase::WriteConfigFlags flags, const Options &options);
    // The same for a config whose locks changed (OrvoToolSupport::setLocked).
    int saveWithLocks(OrvoConfig &config, const Options &options);
    int refused(const QString &file, const QString &reason);

    void warnIfUnreadable(const OrvoConfig &config);
    // Warns when no file of the configuration's own cascade exists (a misspelt name).
    void warnIfNoFile(const Options &options);
    // Ends one record of output: a line feed, or a zero byte with --null.
    void endRecord(const Options &options);
    // The reason a write of key (or of the group) may not happen; empty when it may.
    QString whyNotWritable(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path, const QString *key,
                           OrvoConfigBase::WriteConfigFlags flags) const;
    // What a write does to the file beyond its entries: the comment lines it drops and
    // the mode of a file it creates. Built before the write, reported after it.
    struct FileState {
        QString path;
        bool existed = false;
        int comments = 0;
    };
    FileState fileState(const QString &path) const;
    void reportFileChanges(const FileState &before, const Options &options);

    QTextStream &m_out;
    QTextStream &m_err;
};

// "[A][B]" for B inside A, as the group header in a file; "the top level" for the root.
QString groupLabel(const QStringList &path);

} // namespace OrvoTool

#endif
