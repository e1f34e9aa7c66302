// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The orvoconfig commands: the command line checked against the option rules, and each
// command run through the library as an application would run it.

#include "orvoconfigtool.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include <sys/stat.h>

#include "orvoconfigcoreversion.h"
#include "orvoconfiggroup.h"
#include "orvoconfigwatch.h"
#include "orvotoolsupport_p.h"

namespace OrvoTool
{

namespace
{

// Group names, keys and values are shown escaped as the file format writes them.
using OrvoToolSupport::TextKind;

// parse() found nothing wrong and the command is to run.
constexpr int s_proceed = -1;

// One row of the command table. Lookups compare the command or name field, so the order of the
// rows matters for the overview and for the lists in error messages, and for commandEntry(), which
// falls back on the first row.
struct CommandName {
    Command command;
    const char *name;
    const char *summary; // one line of the overview
    const char *details; // the rest of "orvoconfig help <command>"; may be empty
};

// clang-format off
constexpr CommandName s_commands[] = {
    {Command::Get, "get", "print the value of --key",
     "Exit code 1 when the key is missing and no --default is given; with --json the answer is then {\"found\": false, ...}. With\n"
     "--show-origin each line starts with the file the value comes from and a tab."},
    {Command::Set, "set", "write --value to --key",
     "With --lock (and an absolute --file) the entry is locked with \"[$i]\" in that file, so that no file above it and no\n"
     "application can change it."},
    {Command::Delete, "delete", "delete --key; without --key, the group --group with its subgroups",
     "A key that a lower-priority file gives a value is marked deleted (\"Key[$d]\"), so applications do not see that value."},
    {Command::Revert, "revert", "remove the user's value of --key, so the lower-priority value shows through", ""},
    {Command::Groups, "groups", "list the subgroups of --group (the top-level groups without it)", ""},
    {Command::Keys, "keys", "list the keys of --group (those outside any group without it)", ""},
    {Command::Dump, "dump", "print the configuration as applications see it, as a file that load reads back",
     "Notes stand as comment lines before their entry: the file a locked value is locked by, values that only lower-priority\n"
     "files give (default), the expanded form of \"$\" values; --show-origin adds the file of every value. Entries the user's\n"
     "file deletes are shown as \"Key[$d]\", the value for the locale as \"Key[locale]=\" beside the plain value. Locks\n"
     "of other files are notes, not options: loading the dump locks nothing. --defaults shows what the lower-priority files\n"
     "give (without the file itself), --no-globals leaves the global files out."},
    {Command::Files, "files", "list the files of the cascade of --file, lowest priority first",
     "Each line: the path, then whether it exists (exists/missing), whether it is locked with \"[$i]\" (locked), and for the\n"
     "file that saving writes, \"writes here\". A locked file ends its part of the cascade: the files after it are not read."},
    {Command::Lock, "lock", "lock --key (or, without --key, the group --group) with \"[$i]\" in the absolute --file",
     "Files above it in the cascade and applications can then not change the entry (or any entry of the group)."},
    {Command::Unlock, "unlock", "remove the lock of --key (or of the group --group) from the absolute --file",
     "Unlocking a group unlocks every entry of the group in that file as well."},
    {Command::Writable, "writable", "answer whether applications may write --key (or the group) of --file",
     "Exit code 0 when they may, 1 when they may not (the reason on standard output, or in JSON with --json)."},
    {Command::Load, "load", "apply a file (as dump prints it) to --file in one locked, atomic save",
     "The input is the path after the command, or standard input for \"-\" or no path. Without --merge the file's own\n"
     "entries of the groups in the input become those of the input (what it lacks is deleted); with --merge the input\n"
     "only adds and replaces. Malformed input changes nothing (exit code 2); a locked entry refuses the whole load (3).\n"
     "Entries that another program saves meanwhile are kept."},
    {Command::Watch, "watch", "print the changes programs save with --notify into --file, until interrupted",
     "Limited to --group and its subgroups: one line per key, or one JSON object per save with --json. Needs a session\n"
     "D-Bus (exit code 1 without one)."},
    {Command::Help, "help", "print the help of one command (orvoconfig help set)", ""},
};
// clang-format on

const CommandName &commandEntry(Command command)
{
    // A linear search by enumerator: the table order need not follow the enum, unlike the option
    // table, which ruleOf() indexes directly.
    for (const CommandName &entry : s_commands) {
        if (entry.command == command) {
            return entry;
        }
    }
    // A Command without a row ends here and is shown as the first row, get. A new enumerator
    // therefore needs a row of its own before its name, summary and help can be right.
    return s_commands[0];
}

QString commandName(Command command)
{
    return QString::fromLatin1(commandEntry(command).name);
}

std::optional<Command> commandFromName(const QString &name)
{
    // The match is exact and case-sensitive: "get" gives Command::Get, while "Get" or "ge" gives
    // nullopt. The callers in OptionChecks::command() turn nullopt into a usage error that lists
    // the known names.
    for (const CommandName &entry : s_commands) {
        if (name == QLatin1String(entry.name)) {
            return entry.command;
        }
    }
    return std::nullopt;
}

const char s_intro[] =
    "Reads and writes configuration files the way applications see them: through the\n"
    "cascade of system-wide files, the user's global file and the user's own file, with\n"
    "the defaults of the lower-priority files and the locks (\"[$i]\") they set.\n";

const char s_reference[] =
    "Types (--type): string (the default), bool, int, double, path, list, xdglist, point\n"
    "(x,y), size (width,height), rect (x,y,width,height), datetime (ISO 8601). A list\n"
    "takes one --value (or --default) per element and is printed one element per line.\n"
    "A date-time is stored without an offset: one given with an offset or \"Z\" is\n"
    "converted to the local time of the machine that writes it, and printed back as that\n"
    "local time without offset.\n"
    "\n"
    "Exit codes: 0 success; 1 get of a missing key without --default, writable of an\n"
    "entry that may not be written, or watch without a session D-Bus; 2 usage error or\n"
    "malformed load input; 3 the write was\n"
    "refused (locked entry or group, immutable or unwritable file). A refused or failed\n"
    "write leaves every file as it was.";

QString commandOverview()
{
    QString text = QStringLiteral("Commands:\n");
    for (const CommandName &entry : s_commands) {
        // Names are padded to nine characters, one more than the longest, "writable", so the
        // summaries line up: "get" is followed by six padding spaces and the space of the format
        // string. A longer command name needs a larger width here.
        text += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(entry.name).leftJustified(9), QString::fromLatin1(entry.summary));
    }
    return text;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The options and the commands that accept them, in the order of the help text.
enum class Option {
    // The numeric value of an enumerator is an index: File is 0 and Mode is 18, the positions of
    // their rows in s_optionRules and of their objects in CommandLine::m_options. An enumerator
    // that is added, moved or removed needs the same change in the table, or lookups return the
    // rule of another option.
    File,
    Group,
    Key,
    Value,
    Default,
    Type,
    Locale,
    Global,
    Localized,
    Notify,
    Json,
    Null,
    ShowOrigin,
    Lock,
    Merge,
    Defaults,
    NoGlobals,
    Quiet,
    Mode,
};

enum class Arity {
    // The arity has to agree with valueName in the rule: a Switch has a null valueName, and the
    // parser takes a value for an option just when a value name was set. singleValues() enforces
    // Once, and switches() handles the Switch rows.
    Switch, // takes no value
    Once, // one value
    Repeated, // one value per occurrence
};

// One bit per command, so that a rule can hold its set of commands in a single unsigned. The
// values of the Command enumerators have to stay below 16, because bit 16 is taken by
// s_deleteOfAKey.
constexpr unsigned commandBit(Command command)
{
    return 1u << unsigned(command);
}
constexpr unsigned s_get = commandBit(Command::Get);
constexpr unsigned s_set = commandBit(Command::Set);
constexpr unsigned s_delete = commandBit(Command::Delete);
constexpr unsigned s_revert = commandBit(Command::Revert);
constexpr unsigned s_groups = commandBit(Command::Groups);
constexpr unsigned s_keys = commandBit(Command::Keys);
constexpr unsigned s_dump = commandBit(Command::Dump);
constexpr unsigned s_files = commandBit(Command::Files);
constexpr unsigned s_lock = commandBit(Command::Lock);
constexpr unsigned s_unlock = commandBit(Command::Unlock);
constexpr unsigned s_writable = commandBit(Command::Writable);
constexpr unsigned s_load = commandBit(Command::Load);
constexpr unsigned s_watch = commandBit(Command::Watch);
// The commands that write a file.
constexpr unsigned s_writes = s_set | s_delete | s_revert | s_lock | s_unlock | s_load;
// Help is not part of this set or of another mask. An option that goes through rejection() is
// therefore refused with the help command, and "orvoconfig help help" lists no options.
constexpr unsigned s_everyCommand = s_writes | s_get | s_groups | s_keys | s_dump | s_files | s_writable | s_watch;
// delete, only when it deletes a key (not a group).
constexpr unsigned s_deleteOfAKey = 1u << 16;

// One row describes an option for three users: CommandLine registers it with the parser,
// OptionChecks refuses it for commands outside its mask, and Tool::help() lists it. Adding an
// option takes an enumerator, a row at the same position and a check that copies it into Options.
struct OptionRule {
    Option option;
    const char *name;
    Arity arity;
    const char *valueName;
    unsigned commands; // the commands that accept the option
    // Null for --file, --group and --locale, which names() takes without calling rejection(), the
    // one place that reads this text. An option that is passed to rejection() needs a text here
    // for its message.
    const char *commandsText; // those commands, as a message names them
    const char *description; // "%1" stands for the list of type names
    // Defaults to null, so a row can leave it out; the row of --null sets it to "z".
    const char *shortName = nullptr;
};

// clang-format off
constexpr OptionRule s_optionRules[] = {
    {Option::File, "file", Arity::Once, "name", s_everyCommand, nullptr,
     "The configuration file. A relative name is opened through the cascade and the user's configuration location, as applications open it; an "
     "absolute path opens that file. Default: the user's global file \"orvoglobals\"."},
    {Option::Group, "group", Arity::Repeated, "name", s_everyCommand, nullptr,
     "The group; repeat for nesting (--group A --group B is B inside A). Default: the entries outside any group."},
    {Option::Key, "key", Arity::Once, "key", s_get | s_set | s_delete | s_revert | s_lock | s_unlock | s_writable,
     "get, set, delete, revert, lock, unlock and writable", "The key of the entry."},
    {Option::Value, "value", Arity::Repeated, "value", s_set, "set", "The value to set (set). For list types, give it once per element."},
    {Option::Default, "default", Arity::Repeated, "value", s_get, "get",
     "The value get prints when the key is missing or its value does not convert to --type. For list types, give it once per element."},
    {Option::Type, "type", Arity::Once, "type", s_get | s_set, "get and set", "The type of the value for get and set: %1. Default: string."},
    {Option::Locale, "locale", Arity::Once, "locale", s_everyCommand, nullptr,
     "The locale of localized values, such as de or pt_BR. Default: the locale of the environment."},
    {Option::Global, "global", Arity::Switch, nullptr, s_set | s_delete, "set and delete",
     "set, delete: write the entry to the user's global file \"orvoglobals\" instead of the file itself."},
    {Option::Localized, "localized", Arity::Switch, nullptr, s_set | s_deleteOfAKey, "set and delete of a key",
     "set, delete: write the localized variant of the entry for the locale (see --locale)."},
    {Option::Notify, "notify", Arity::Switch, nullptr, s_set | s_delete | s_revert, "set, delete and revert",
     "set, delete, revert: announce the change to configuration watchers (see watch)."},
    {Option::Json, "json", Arity::Switch, nullptr, s_get | s_groups | s_keys | s_dump | s_files | s_writable | s_watch,
     "get, groups, keys, dump, files, writable and watch", "get, groups, keys, dump, files, writable, watch: print JSON."},
    {Option::Null, "null", Arity::Switch, nullptr, s_get | s_groups | s_keys | s_files, "get, groups, keys and files",
     "get, groups, keys, files: end each line of output with a zero byte instead of a line feed (for xargs -0).", "z"},
    {Option::ShowOrigin, "show-origin", Arity::Switch, nullptr, s_get | s_dump, "get and dump",
     "get, dump: show the file each value comes from."},
    {Option::Lock, "lock", Arity::Switch, nullptr, s_set, "set",
     "set: lock the entry with \"[$i]\" in the file as well; needs an absolute --file."},
    {Option::Merge, "merge", Arity::Switch, nullptr, s_load, "load", "load: add and replace entries only; keep the file's other entries."},
    {Option::Defaults, "defaults", Arity::Switch, nullptr, s_dump, "dump",
     "dump: show what the lower-priority files give, without the file itself."},
    {Option::NoGlobals, "no-globals", Arity::Switch, nullptr, s_dump, "dump", "dump: leave the global files out."},
    {Option::Quiet, "quiet", Arity::Switch, nullptr, s_writes, "set, delete, revert, lock, unlock and load",
     "Writes: do not report the comment lines a rewrite drops or the mode of a new file."},
    {Option::Mode, "mode", Arity::Once, "octal", s_writes, "set, delete, revert, lock, unlock and load",
     "Writes: the mode of a file the write creates, such as 0600. Default: 0644 outside the user's configuration directory "
     "(so that every user can read it), the library's 0600 inside it."},
};
// clang-format on

const OptionRule &ruleOf(Option option)
{
    // Indexes the table with the enumerator, without a search or a range check. This holds as long
    // as the rows stand in the order of the Option enum.
    return s_optionRules[int(option)];
}

QString optionText(Option option)
{
    return QLatin1String("--") + QLatin1String(ruleOf(option).name);
}

// The command line as parsed by QCommandLineParser, with one QCommandLineOption per rule.
class CommandLine
{
public:
    // Registers the help and version options first, then one parser option per rule in table
    // order. m_parser has to be declared before m_help and m_version, because members are
    // initialized in the order of their declaration and both initializers call into the parser.
    CommandLine()
        : m_help(m_parser.addHelpOption())
        , m_version(m_parser.addVersionOption())
    {
        m_parser.setApplicationDescription(QString::fromLatin1(s_intro) + QLatin1Char('\n') + commandOverview() + QLatin1Char('\n')
                                           + QString::fromLatin1(s_reference));
        for (const OptionRule &rule : s_optionRules) {
            QString description = QString::fromLatin1(rule.description);
            // The description of --type is the one that contains "%1". The type names are filled
            // in here and again in Tool::help(), so the list comes from typeNames() in both
            // places.
            if (rule.option == Option::Type) {
                description = description.arg(typeNames().join(QLatin1String(", ")));
            }
            QStringList names{QString::fromLatin1(rule.name)};
            if (rule.shortName) {
                // The short name goes first, so that the help text prints it before the long one:
                // "-z, --null".
                names.prepend(QString::fromLatin1(rule.shortName));
            }
            QCommandLineOption option(names, description);
            // Setting a value name is what makes QCommandLineOption expect a value. A switch keeps
            // none, so in "--json get" the word "get" remains a positional argument.
            if (rule.valueName) {
                option.setValueName(QString::fromLatin1(rule.valueName));
            }
            // Appended in table order, which makes the position in m_options equal to the Option
            // value that isSet(), value() and values() use as an index.
            m_options.append(option);
        }
        m_parser.addOptions(m_options);
        m_parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of %1.").arg(commandNames()), QStringLiteral("<command>"));
    }

    // Static because OptionChecks also lists the commands in its messages, without needing a
    // parsed command line for it.
    static QString commandNames()
    {
        QStringList names;
        for (const CommandName &entry : s_commands) {
            names.append(QString::fromLatin1(entry.name));
        }
        return names.join(QLatin1String(", "));
    }

    QCommandLineParser &parser()
    {
        return m_parser;
    }
    bool helpRequested() const
    {
        // addHelpOption() returns the option for --help and registers "help-all" separately, so
        // that one has to be asked for by name. Without the second test, --help-all would fall
        // through to the command checks.
        return m_parser.isSet(m_help) || m_parser.isSet(QStringLiteral("help-all"));
    }
    bool versionRequested() const
    {
        return m_parser.isSet(m_version);
    }
    QStringList positionalArguments() const
    {
        return m_parser.positionalArguments();
    }
    bool isSet(Option option) const
    {
        return m_parser.isSet(m_options.at(int(option)));
    }
    QString value(Option option) const
    {
        // QCommandLineParser returns the last value when an option was repeated. singleValues()
        // has refused repeated options of arity Once before the later checks read them here.
        return m_parser.value(m_options.at(int(option)));
    }
    QStringList values(Option option) const
    {
        return m_parser.values(m_options.at(int(option)));
    }

private:
    // Declared before the two option members that its own methods initialize; see the constructor.
    QCommandLineParser m_parser;
    const QCommandLineOption m_help;
    const QCommandLineOption m_version;
    QList<QCommandLineOption> m_options;
};

// The checks of a parsed command line, one step per function, in the order their
// messages take precedence. Each returns the usage error, or an empty string.
class OptionChecks
{
public:
    // Keeps references to both arguments, so the command line and the options have to outlive the
    // checks; in Tool::parse() they do. The steps fill in options as they go, and after an error
    // the caller discards what was filled in so far.
    OptionChecks(const CommandLine &line, Options &options)
        : m_line(line)
        , m_options(options)
    {
    }

    QString command()
    {
        // Stores the command before the other steps run, because rejection(), key(), values() and
        // lockTarget() all read m_options.command.
        const QStringList positional = m_line.positionalArguments();
        if (positional.isEmpty()) {
            return QStringLiteral("no command given (one of %1)").arg(CommandLine::commandNames());
        }
        const auto command = commandFromName(positional.at(0));
        if (!command) {
            return QStringLiteral("unknown command %1 (one of %2)").arg(quoted(positional.at(0)), CommandLine::commandNames());
        }
        m_options.command = *command;
        // help names a command, load its input; the others take nothing after the command.
        const qsizetype allowed = (*command == Command::Help || *command == Command::Load) ? 2 : 1;
        // The first argument beyond the limit is the one that is named. With "set foo" the limit
        // is 1 and index 1 gives "foo"; with "load a b" the limit is 2 and index 2 gives "b".
        if (positional.size() > allowed) {
            return QStringLiteral("unexpected argument %1 after the command %2").arg(quoted(positional.at(allowed)), quoted(positional.at(0)));
        }
        if (*command == Command::Help && positional.size() == 2) {
            // The topic is checked here, so that Tool::help() can look it up again and use the
            // result without testing it. Without a topic helpTopic stays empty, which selects the
            // general help.
            if (!commandFromName(positional.at(1))) {
                return QStringLiteral("help: unknown command %1 (one of %2)").arg(quoted(positional.at(1)), CommandLine::commandNames());
            }
            m_options.helpTopic = positional.at(1);
        }
        if (*command == Command::Load) {
            // "load" and "load -" give the same input, "-", which Tool::load() reads as standard
            // input.
            m_options.input = positional.value(1, QStringLiteral("-"));
        }
        return QString();
    }

    QString singleValues()
    {
        // The parser accepts repeated options and would let the last value win; here "--key A
        // --key B" is an error instead. Repeated switches are harmless and not looked at, and
        // --value and --default are counted in typedValue(), where the type decides.
        for (const OptionRule &rule : s_optionRules) {
            if (rule.arity == Arity::Once && m_line.values(rule.option).size() > 1) {
                return QStringLiteral("%1 given more than once").arg(optionText(rule.option));
            }
        }
        return QString();
    }

    QString names()
    {
        if (m_line.isSet(Option::File)) {
            m_options.fileGiven = true;
            // fileGiven and file are kept apart so that openConfig() and warnIfNoFile() can fall
            // back on "orvoglobals", and lockTarget() can tell an absent --file from a relative
            // one.
            m_options.file = m_line.value(Option::File);
            if (m_options.file.isEmpty()) {
                return QStringLiteral("--file needs a file name");
            }
            if (m_options.file == QLatin1String("-")) {
                return QStringLiteral(
                    "--file - would name a file called \"-\" in the configuration directory, not standard input; load reads standard "
                    "input (orvoconfig load --file NAME -); a file called \"-\" is --file ./-");
            }
        }
        m_options.groups = m_line.values(Option::Group);
        // A null QString compares equal to an empty one, so this finds an empty name at any
        // position, as in "--group A --group ''". An empty segment must not get through, because
        // an empty name is how groupOf() asks for the entries outside any group.
        if (m_options.groups.contains(QString())) {
            return QStringLiteral("--group needs a group name");
        }
        if (m_line.isSet(Option::Locale)) {
            m_options.localeGiven = true;
            m_options.locale = m_line.value(Option::Locale);
            if (m_options.locale.isEmpty()) {
                return QStringLiteral("--locale needs a locale name such as de or pt_BR");
            }
        }
        return QString();
    }

    // --key: required by get, set and revert; delete without it deletes a group.
    QString key()
    {
        const Command command = m_options.command;
        if (m_line.isSet(Option::Key)) {
            // The command is checked before the text of the key, so "dump --key ''" reports that
            // dump takes no --key and not that the name is empty.
            if (const QString error = rejection(Option::Key); !error.isEmpty()) {
                return error;
            }
            m_options.keyGiven = true;
            m_options.key = m_line.value(Option::Key);
            if (m_options.key.isEmpty()) {
                return QStringLiteral("--key needs a key name");
            }
            // "Key[$i]" as a key would be stored escaped, as a key of its own.
            static const QRegularExpression fileOption(QStringLiteral("\\[\\$[a-z]*\\]$"));
            // Matches a trailing "[$...]" with lower-case letters or nothing after the dollar
            // sign: "Size[$i]" and "Size[$]" are refused, while "Size[de]" and "Size[$i]x" pass as
            // key names.
            if (const QRegularExpressionMatch match = fileOption.match(m_options.key); match.hasMatch()) {
                return QStringLiteral("--key %1: %2 is an option of the file format, not part of the key; lock an entry with lock or set --lock")
                    .arg(quoted(m_options.key), quoted(match.captured()));
            }
            return QString();
        }
        // From here on no key was given. These three commands act on one entry and have no meaning
        // for a group, so they fail regardless of --group.
        if (command == Command::Get || command == Command::Set || command == Command::Revert) {
            return QStringLiteral("%1 needs --key").arg(commandName(command));
        }
        // Without this test a bare "delete" would go on with an empty group path and reach the
        // group branch of deleteEntryOrGroup() for the top level.
        if (command == Command::Delete && m_options.groups.isEmpty()) {
            return QStringLiteral("delete needs --key, or --group to delete a whole group");
        }
        // These commands accept a group in place of a key, but it has to be named. A bare "lock"
        // is an error and does not stand for the whole file.
        if ((command == Command::Lock || command == Command::Unlock || command == Command::Writable) && m_options.groups.isEmpty()) {
            return QStringLiteral("%1 needs --key, or --group for a whole group").arg(commandName(command));
        }
        return QString();
    }

    QString type()
    {
        // Without --type, m_options.type keeps the value it was created with. This step has to run
        // before values(), which parses the texts of --value and --default for the type stored
        // here.
        if (!m_line.isSet(Option::Type)) {
            return QString();
        }
        if (const QString error = rejection(Option::Type); !error.isEmpty()) {
            return error;
        }
        const QString typeText = m_line.value(Option::Type);
        const auto type = typeFromName(typeText);
        if (!type) {
            return QStringLiteral("unknown type %1 for --type (one of %2)").arg(quoted(typeText), typeNames().join(QLatin1String(", ")));
        }
        m_options.type = *type;
        return QString();
    }

    // --value (required by set) and --default.
    QString values()
    {
        // --value is parsed before its absence is tested, so "get --value x" reports the misplaced
        // option. For set, the next test then catches a missing value.
        if (const QString error = typedValue(Option::Value, &m_options.value); !error.isEmpty()) {
            return error;
        }
        if (m_options.command == Command::Set && !m_line.isSet(Option::Value)) {
            return QStringLiteral("set needs --value");
        }
        // When --default is absent the QVariant is left as it was, and Tool::get() uses isValid()
        // on it to tell whether a default was given.
        return typedValue(Option::Default, &m_options.defaultValue);
    }

    QString switches()
    {
        // The flags are copied first and checked against the rules afterwards. The loop returns an
        // error if one of them does not belong to the command, so none of the commands runs with a
        // switch it does not accept.
        m_options.global = m_line.isSet(Option::Global);
        m_options.localized = m_line.isSet(Option::Localized);
        m_options.notify = m_line.isSet(Option::Notify);
        m_options.json = m_line.isSet(Option::Json);
        m_options.null = m_line.isSet(Option::Null);
        m_options.showOrigin = m_line.isSet(Option::ShowOrigin);
        m_options.lock = m_line.isSet(Option::Lock);
        m_options.merge = m_line.isSet(Option::Merge);
        m_options.defaults = m_line.isSet(Option::Defaults);
        m_options.noGlobals = m_line.isSet(Option::NoGlobals);
        m_options.quiet = m_line.isSet(Option::Quiet);
        for (const OptionRule &rule : s_optionRules) {
            if (rule.arity != Arity::Switch || !m_line.isSet(rule.option)) {
                continue;
            }
            // For delete the answer can depend on m_options.keyGiven, as with --localized, so
            // key() has to have run before this step.
            if (const QString error = rejection(rule.option); !error.isEmpty()) {
                return error;
            }
        }
        return QString();
    }

    QString mode()
    {
        if (!m_line.isSet(Option::Mode)) {
            return QString();
        }
        if (const QString error = rejection(Option::Mode); !error.isEmpty()) {
            return error;
        }
        bool ok = false;
        const QString text = m_line.value(Option::Mode);
        // Base 8 accepts "600" and "0600" alike, both 384 in decimal. "0689" fails the conversion
        // because of its digits, and "10000" converts but is above 07777. A mode that was not
        // given stays negative, which reportFileChanges() reads as no choice.
        const int mode = text.toInt(&ok, 8);
        if (!ok || mode < 0 || mode > 07777) {
            return QStringLiteral("--mode: %1 is not an octal file mode such as 0644").arg(quoted(text));
        }
        m_options.mode = mode;
        return QString();
    }

    // Locks live in one given file: the commands that write them need its absolute path.
    QString lockTarget()
    {
        const Command command = m_options.command;
        // set writes a lock when --lock is present; the lock flag was filled in by switches(), so
        // this step comes after it. Other commands pass, with or without --file.
        const bool writesLock = command == Command::Lock || command == Command::Unlock || (command == Command::Set && m_options.lock);
        if (!writesLock || (m_options.fileGiven && QDir::isAbsolutePath(m_options.file))) {
            return QString();
        }
        // A relative name is reused in the suggestion: "lock --file myrc --key A" is answered with
        // "/etc/xdg/myrc" as the example path, and a missing --file with "/etc/xdg/apprc".
        return QStringLiteral("%1 needs --file with the absolute path of the file to lock in, such as /etc/xdg/%2")
            .arg(m_options.lock ? QStringLiteral("set --lock") : commandName(command),
                 m_options.fileGiven ? m_options.file : QStringLiteral("apprc"));
    }

private:
    // Why the command does not take option; empty when it does.
    QString rejection(Option option) const
    {
        const OptionRule &rule = ruleOf(option);
        const Command command = m_options.command;
        // s_deleteOfAKey is no command of its own but a condition on delete. --localized carries
        // that bit instead of the bit of delete: "delete --key K --localized" passes, while
        // "delete --group G --localized" gets "--localized cannot be used with delete (only with
        // set and delete of a key)".
        const bool deletesKey = command == Command::Delete && m_options.keyGiven;
        if ((rule.commands & commandBit(command)) || (deletesKey && (rule.commands & s_deleteOfAKey))) {
            return QString();
        }
        return QStringLiteral("%1 cannot be used with %2 (only with %3)")
            .arg(optionText(option), commandName(command), QString::fromLatin1(rule.commandsText));
    }

    // Parses the texts of option (when given) for --type into target.
    QString typedValue(Option option, QVariant *target) const
    {
        // An absent option is no error here; whether it is required is decided by the caller. The
        // target is then not touched.
        if (!m_line.isSet(option)) {
            return QString();
        }
        if (const QString error = rejection(option); !error.isEmpty()) {
            return error;
        }
        const QStringList texts = m_line.values(option);
        // "--type int --value 1 --value 2" is refused, while with "--type list" the two texts
        // become two elements.
        if (texts.size() > 1 && !isListType(m_options.type)) {
            return QStringLiteral("%1 given more than once; only list types take several values").arg(optionText(option));
        }
        QString error;
        *target = parseValue(m_options.type, texts, &error);
        // An invalid QVariant is the sign that parsing failed, and error then holds the reason. A
        // value that is empty but valid passes.
        if (!target->isValid()) {
            return QStringLiteral("%1: %2").arg(optionText(option), error);
        }
        return QString();
    }

    const CommandLine &m_line;
    Options &m_options;
};

// Where the library saves the config's own entries.
QString filePath(const OrvoConfig &config)
{
    return OrvoToolSupport::savedFilePath(config);
}

// The stored text of key as the application reads it: localized variant first, not
// expanded; nullopt when the key has no value.
std::optional<QString> storedText(const OrvoConfigGroup &group, const QString &key)
{
    // Asks hasKey() first, because the fallback given to readEntry() would make a missing key look
    // like one with an empty value. The nullopt keeps the two cases apart for the callers.
    if (!group.hasKey(key)) {
        return std::nullopt;
    }
    return group.readEntry(key, QVariant(QString())).toString();
}

// The counterpart of storedText() that reads bytes, so that holdsWrittenForm() compares stored
// forms. Two missing entries compare equal, since both give nullopt.
std::optional<QByteArray> storedBytes(const OrvoConfigGroup &group, const QString &key)
{
    if (!group.hasKey(key)) {
        return std::nullopt;
    }
    return group.readEntry(key, QVariant(QByteArray())).toByteArray();
}

// Whether key in group already holds exactly what writing value would store.
bool holdsWrittenForm(const OrvoConfigGroup &group, const QString &key, ValueType type, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags)
{
    // A config without file: the library formats the value there, nothing reaches disk.
    OrvoConfig scratch(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup probe = scratch.group(QStringLiteral("probe"));
    // WriteGlobal is taken out of the flags, so that the probe is written as an ordinary entry of
    // the scratch config. The other flags stay, because WriteLocalized decides which variant of
    // the entry is written and read back.
    writeValue(probe, key, type, value, flags & ~OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteGlobal));
    return storedBytes(probe, key) == storedBytes(group, key);
}

// Carries the group path along with the key, because the locked entry can lie in a subgroup below
// the group the command named and the message has to point to it.
struct LockedEntry {
    QStringList group;
    QString key;
};

// Visits group (at path) and every group below it, each before its subgroups and these
// in name order, until visit returns false. childrenOf(group, path) names the subgroups,
// childOf(group, path, name) makes one. A loop, not recursion: files can nest groups
// deeper than the stack reaches. Only the handle of the group being visited is held,
// going back up takes its parent(), so the walk costs memory linear in the depth.
template<typename ChildrenOf, typename ChildOf, typename Visit>
void walkGroups(OrvoConfigGroup group, QStringList path, ChildrenOf childrenOf, ChildOf childOf, Visit visit)
{
    // The subgroup names of one open group and the index of the next one to visit. The stack of
    // levels takes the place of call frames.
    struct Level {
        QStringList children;
        qsizetype next = 0;
    };
    // Reads group and path by reference, so it has to be called after both have moved to the group
    // just visited. It also runs after visit(), and so lists the subgroups as they are at that
    // moment.
    const auto sortedChildren = [&]() {
        QStringList children = childrenOf(group, path);
        children.sort();
        return Level{children};
    };
    // The starting group is visited before its subgroups are listed; a visitor that returns false
    // here ends the walk without another call.
    if (!visit(group, path)) {
        return;
    }
    std::vector<Level> levels;
    levels.push_back(sortedChildren());
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next == level.children.size()) {
            levels.pop_back();
            if (!levels.empty()) {
                // Going up happens after the last child of a level. At this point path is longer
                // than the starting path by the number of levels minus one; the starting level has
                // nothing to go back to, so group and path are left alone when the stack runs
                // empty.
                group = group.parent();
                path.removeLast();
            }
            continue;
        }
        // The index is advanced now because push_back() below may move the levels in memory, after
        // which the reference level must not be used. For a group A with subgroups C and B the
        // visits are A, then A/B, then A/C.
        const QString child = level.children.at(level.next++);
        // childOf gets the path of the parent; the name of the child is appended afterwards.
        // walkConfigTree() relies on this, because it recognizes children of the top level by the
        // empty path.
        group = childOf(group, path, child);
        path.append(child);
        if (!visit(group, path)) {
            return;
        }
        levels.push_back(sortedChildren());
    }
}

// group (at path) of config and every group below it, the top level through the config's
// own group list.
template<typename Visit>
void walkConfigTree(OrvoConfig *config, const OrvoConfigGroup &group, const QStringList &path, Visit visit)
{
    // An empty path stands for the top level, where both the list of names and the child handle
    // come from the config and not from the group handle. Deeper down the group handle is used for
    // both.
    walkGroups(
        group,
        path,
        [&](const OrvoConfigGroup &g, const QStringList &at) {
            return at.isEmpty() ? config->groupList() : g.groupList();
        },
        [&](OrvoConfigGroup &g, const QStringList &at, const QString &child) {
            return at.isEmpty() ? OrvoConfigGroup(config, child) : g.group(child);
        },
        visit);
}

// The first locked entry of group or of one of its subgroups.
std::optional<LockedEntry> findLockedEntry(const OrvoConfigGroup &group, const QStringList &path)
{
    std::optional<LockedEntry> locked;
    walkGroups(
        group,
        path,
        [](const OrvoConfigGroup &g, const QStringList &) {
            return g.groupList();
        },
        [](OrvoConfigGroup &g, const QStringList &, const QString &child) {
            return g.group(child);
        },
        [&](const OrvoConfigGroup &g, const QStringList &at) {
            // Looks at the keys of this group and then lets the walk go on to its subgroups.
            // Returning false from the inner loop ends the whole walk, so the entry reported is
            // the first in visiting order: parents before subgroups, subgroups by name.
            const QStringList keys = g.keyList();
            for (const QString &key : keys) {
                if (g.isEntryImmutable(key)) {
                    locked = LockedEntry{at, key};
                    return false;
                }
            }
            return true;
        });
    return locked;
}

} // namespace

QString groupLabel(const QStringList &path)
{
    // The path {"A", "B"} becomes "[A][B]", the form of a group header in the file. An empty path
    // has no header, so it gets words instead, which makes the label fit for messages; dump()
    // tests for the empty path before it prints the label as a header.
    if (path.isEmpty()) {
        return QStringLiteral("the top level (no group)");
    }
    QString label;
    for (const QString &segment : path) {
        label += QLatin1Char('[') + OrvoToolSupport::escapedText(segment, TextKind::GroupName) + QLatin1Char(']');
    }
    return label;
}

Tool::Tool(QTextStream &out, QTextStream &err)
    : m_out(out)
    , m_err(err)
{
}

int Tool::run(const QStringList &arguments)
{
    // One call handles one command line: parse() fills in the options or ends the run with an exit
    // code, and the switch then hands the options to one method whose result becomes the exit code
    // of the program.
    Options options;
    const int parsed = parse(arguments, &options);
    // s_proceed is negative, so it cannot be confused with the exit codes 0 to 3. --help and
    // --version also end here, with success.
    if (parsed != s_proceed) {
        return parsed;
    }
    switch (options.command) {
    case Command::Get:
        return get(options);
    case Command::Set:
        return set(options);
    case Command::Delete:
        return deleteEntryOrGroup(options);
    case Command::Revert:
        return revert(options);
    case Command::Groups:
        return groups(options);
    case Command::Keys:
        return keys(options);
    case Command::Dump:
        return dump(options);
    case Command::Files:
        return files(options);
    case Command::Lock:
    case Command::Unlock:
        return lockOrUnlock(options);
    case Command::Writable:
        return writable(options);
    case Command::Load:
        return load(options);
    case Command::Watch:
        return watch(options);
    case Command::Help:
        return help(options);
    }
    // The switch has no default case, so that a compiler can warn about a Command without a case;
    // a value that matches none ends as a usage error.
    return ExitUsage;
}

int Tool::usageError(const QString &message)
{
    // Messages go to m_err and are flushed at once, which keeps the standard output of a command
    // usable by scripts even when it fails.
    m_err << "orvoconfig: " << message << "\n"
          << "Try \"orvoconfig --help\".\n";
    m_err.flush();
    return ExitUsage;
}

int Tool::parse(const QStringList &arguments, Options *options)
{
    CommandLine line;
    // parse() is used and not process(), because process() would print and leave the program by
    // itself. This way errors, help and version go through the streams the Tool was given and come
    // back as an exit code.
    if (!line.parser().parse(arguments)) {
        return usageError(line.parser().errorText());
    }
    // Help and version are answered before the checks, so "orvoconfig --help" works without a
    // command and "orvoconfig set --help" without --key.
    if (line.helpRequested()) {
        m_out << line.parser().helpText();
        m_out.flush();
        return ExitSuccess;
    }
    if (line.versionRequested()) {
        m_out << "orvoconfig " << OFW6CONFIG_VERSION_STRING << "\n";
        m_out.flush();
        return ExitSuccess;
    }

    OptionChecks checks(line, *options);
    using Step = QString (OptionChecks::*)();
    // The order matters for more than the messages. command() supplies the command for the later
    // checks, names() the groups that key() tests, key() the keyGiven that rejection() uses,
    // type() the type that values() parses for, and switches() the lock flag that lockTarget()
    // reads.
    const Step steps[] = {
        &OptionChecks::command,
        &OptionChecks::singleValues,
        &OptionChecks::names,
        &OptionChecks::key,
        &OptionChecks::type,
        &OptionChecks::values,
        &OptionChecks::switches,
        &OptionChecks::mode,
        &OptionChecks::lockTarget,
    };
    for (const Step step : steps) {
        if (const QString error = (checks.*step)(); !error.isEmpty()) {
            return usageError(error);
        }
    }
    return s_proceed;
}

OrvoSharedConfig::Ptr Tool::openConfig(const Options &options)
{
    const QString name = options.fileGiven ? options.file : QStringLiteral("orvoglobals");
    OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(name, OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
    // Without --locale the config keeps its own locale. Commands that open a second config copy
    // the locale to it, so that both deal with the same localized entries.
    if (options.localeGiven) {
        config->setLocale(options.locale);
    }
    return config;
}

OrvoConfigGroup Tool::groupOf(const OrvoSharedConfig::Ptr &config, const Options &options)
{
    // With no --group the empty name selects the entries outside any group. Otherwise the first
    // name is opened in the config and the others are opened one inside the other: {"A", "B"}
    // gives B inside A.
    if (options.groups.isEmpty()) {
        return OrvoConfigGroup(config, QString());
    }
    OrvoConfigGroup group(config, options.groups.constFirst());
    for (qsizetype i = 1; i < options.groups.size(); ++i) {
        group = group.group(options.groups.at(i));
    }
    return group;
}

OrvoConfigGroup Tool::groupOf(OrvoConfig *config, const Options &options)
{
    // value(0) gives a null string for an empty list, which selects the top level as in the other
    // overload, and the loop then does nothing. This version takes a plain pointer, for configs
    // that are not held by a shared one.
    OrvoConfigGroup group(config, options.groups.value(0));
    for (qsizetype i = 1; i < options.groups.size(); ++i) {
        group = group.group(options.groups.at(i));
    }
    return group;
}

OrvoConfigBase::WriteConfigFlags Tool::writeFlags(const OrvoConfig &config, const Options &options) const
{
    OrvoConfigBase::WriteConfigFlags flags = OrvoConfigBase::WriteToFile;
    // The user's global file holds its own entries as ordinary ones: for it, --global
    // names the file itself.
    if (options.global && !OrvoToolSupport::isUserGlobalFile(config)) {
        flags |= OrvoConfigBase::WriteGlobal;
    }
    if (options.localized) {
        flags |= OrvoConfigBase::WriteLocalized;
    }
    if (options.notify) {
        flags |= OrvoConfigBase::WriteNotify;
    }
    return flags;
}

QString Tool::writeTarget(const OrvoConfig &config, OrvoConfigBase::WriteConfigFlags flags) const
{
    // With WriteGlobal the entry goes to the user's global file, whatever file the config was
    // opened for. Messages and the snapshot taken in save() have to follow the flags, or they
    // would describe the wrong file.
    return flags.testFlag(OrvoConfigBase::WriteGlobal) ? OrvoToolSupport::userGlobalFilePath() : filePath(config);
}

int Tool::refused(const QString &file, const QString &reason)
{
    m_err << "orvoconfig: cannot write " << quoted(file) << ": " << reason << "\n";
    m_err.flush();
    return ExitRefused;
}

int Tool::checkWrite(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path, const QString *key, OrvoConfigBase::WriteConfigFlags flags)
{
    // Turns the reason into a message and an exit code for the commands that write. A null key
    // checks the group without looking at one entry; writable and load call whyNotWritable()
    // directly, because they report the reason in their own way.
    if (const QString reason = whyNotWritable(config, group, path, key, flags); !reason.isEmpty()) {
        return refused(writeTarget(config, flags), reason);
    }
    return ExitSuccess;
}

QString Tool::whyNotWritable(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path, const QString *key,
                             OrvoConfigBase::WriteConfigFlags flags) const
{
    // The checks go from the file to the entry and stop at the first obstacle: the path itself,
    // locks on the whole configuration, access to the file, the group, the entry. An empty result
    // means that no obstacle was found; nothing is written or created here.
    const QString target = writeTarget(config, flags);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        return QStringLiteral("it is a directory");
    }
    if (!targetInfo.exists()) {
        // The file and its missing directories are created below the nearest existing
        // ancestor, which has to be a directory.
        QFileInfo ancestor(targetInfo.absolutePath());
        // For /etc/xdg/x/y/apprc with only /etc/xdg present, the walk goes from /etc/xdg/x/y over
        // /etc/xdg/x to /etc/xdg and accepts that directory. If one of these steps is an ordinary
        // file, the message names it. The test for the root ends the loop.
        while (!ancestor.exists() && !ancestor.isRoot()) {
            ancestor.setFile(ancestor.absolutePath());
        }
        if (ancestor.exists() && !ancestor.isDir()) {
            return QStringLiteral("the file is not writable (%1 is not a directory)").arg(quoted(ancestor.filePath()));
        }
    }
    if (config.isImmutable()) {
        return QStringLiteral("the configuration is immutable (a file of its cascade is locked with \"[$i]\")");
    }
    OrvoConfigBase::AccessLevel access = config.accessMode();
    if (flags.testFlag(OrvoConfigBase::WriteGlobal)) {
        // The entry will be saved through the global configuration, so its lock and its access
        // mode count in place of those of the opened config. The lock test on the opened config
        // above still applies.
        const OrvoConfig globals(QStringLiteral("orvoglobals"));
        if (globals.isImmutable()) {
            return QStringLiteral("the global configuration is immutable (a global file is locked with \"[$i]\")");
        }
        access = globals.accessMode();
    }
    // A file that cannot be read has to be told apart from one that can be read but not written,
    // so this test comes before the general one.
    if (access == OrvoConfigBase::AccessNone) {
        return QStringLiteral("the file cannot be read");
    }
    if (access != OrvoConfigBase::AccessReadWrite) {
        return QStringLiteral("the file is not writable");
    }
    if (group.isImmutable()) {
        return QStringLiteral("the group %1 is locked").arg(groupLabel(path));
    }
    // The key is optional: null means that the caller asks about the group, or that it deals with
    // locks on entries itself, as setLocked() and load() do.
    if (key && group.isEntryImmutable(*key)) {
        return QStringLiteral("the entry %1 in %2 is locked").arg(quoted(*key), groupLabel(path));
    }
    return QString();
}

int Tool::save(OrvoConfig &config, OrvoConfigBase::WriteConfigFlags flags, const Options &options)
{
    // Nothing reaches the disk before sync(): what the file was like is known here.
    const FileState before = fileState(writeTarget(config, flags));
    if (config.sync()) {
        reportFileChanges(before, options);
        return ExitSuccess;
    }
    // Nothing was replaced on disk; do not let the config retry when it is destroyed.
    config.markAsClean();
    return refused(writeTarget(config, flags), QStringLiteral("saving failed (see the messages above); the file was left as it was"));
}

int Tool::saveWithLocks(OrvoConfig &config, const Options &options)
{
    const QString target = filePath(config);
    // Follows the same steps as save(), for changes that include locks: those are written by the
    // helper of the same name and not by sync(). The target is the file of the config itself, with
    // no flags to redirect it.
    const FileState before = fileState(target);
    if (OrvoToolSupport::saveWithLocks(config)) {
        reportFileChanges(before, options);
        return ExitSuccess;
    }
    // As in save(), the pending changes are dropped, so that destroying the config does not try to
    // write them again after the failure was reported.
    config.markAsClean();
    return refused(target, QStringLiteral("saving failed (see the messages above); the file was left as it was"));
}

namespace
{
int commentLines(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as having no comments, which leads to no note about
    // dropped ones.
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    int count = 0;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Leading blanks are ignored, so "  # note" counts, while "Color=#fff" does not, because
        // its first character is another one.
        if (line.trimmed().startsWith('#')) {
            ++count;
        }
    }
    return count;
}

// Whether path lies inside the user's own configuration directory.
bool insideUserConfiguration(const QString &path)
{
    // canonicalFilePath() resolves symbolic links and gives an empty string for a path that does
    // not exist. Without a configuration directory home is therefore empty, and the function
    // answers false.
    const QString home = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).canonicalFilePath();
    QString dir = QFileInfo(path).absolutePath();
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    // The directory is resolved in the same way, so that a path through a link compares equal to
    // the real one. If it does not exist, the unresolved absolute path is kept for the comparison.
    if (!canonicalDir.isEmpty()) {
        dir = canonicalDir;
    }
    // The slash after home keeps siblings out: with home /home/u/.config, the directory
    // /home/u/.config/sub is inside but /home/u/.config2 is not.
    return !home.isEmpty() && (dir == home || dir.startsWith(home + QLatin1Char('/')));
}
}

Tool::FileState Tool::fileState(const QString &path) const
{
    // Records what is lost once the file is replaced: whether it was there and how many comment
    // lines it had. Has to be called before the save.
    FileState state;
    state.path = path;
    state.existed = QFileInfo::exists(path);
    state.comments = state.existed ? commentLines(path) : 0;
    return state;
}

void Tool::reportFileChanges(const FileState &before, const Options &options)
{
    if (before.existed) {
        // Counts again after the save: 3 comment lines before and 1 after give "dropped 2 comment
        // lines". Nothing is reported if the number stayed the same or grew.
        const int dropped = before.comments - commentLines(before.path);
        if (dropped > 0 && !options.quiet) {
            m_err << "orvoconfig: note: saving " << quoted(before.path) << " dropped " << dropped
                  << (dropped == 1 ? " comment line" : " comment lines") << " (the file is rewritten without its comments)\n";
        }
    } else if (QFileInfo::exists(before.path)) {
        // Outside the user's own directory a new file is meant for others to read.
        const bool shared = !insideUserConfiguration(before.path);
        // --mode wins when given. Otherwise a new file outside the user's directory gets 0644, and
        // one inside gives -1, which skips chmod() and leaves the mode the library chose. The mode
        // of a file that existed before is not touched, even with --mode.
        const int mode = options.mode >= 0 ? options.mode : (shared ? 0644 : -1);
        if (mode >= 0) {
            // A failure here is a warning: the content is already saved, so the command still
            // succeeds. --quiet does not silence this warning, just the notes.
            if (::chmod(QFile::encodeName(before.path).constData(), mode_t(mode)) != 0) {
                m_err << "orvoconfig: warning: could not set the mode of " << quoted(before.path) << " to "
                      << QString::number(mode, 8).rightJustified(4, QLatin1Char('0')) << "\n";
            } else if (!options.quiet && (shared || options.mode >= 0)) {
                m_err << "orvoconfig: note: created " << quoted(before.path) << " with mode "
                      << QString::number(mode, 8).rightJustified(4, QLatin1Char('0'))
                      << (shared && options.mode < 0 ? " (readable by every user; --mode chooses another)" : "") << "\n";
            }
        }
    }
    m_err.flush();
}

void Tool::warnIfUnreadable(const OrvoConfig &config)
{
    // A warning and not an error: the commands that read go on and show what the remaining files
    // give, so the exit code does not tell about the unreadable file.
    if (config.accessMode() == OrvoConfigBase::AccessNone) {
        m_err << "orvoconfig: warning: " << quoted(filePath(config)) << " cannot be read; showing what applications see without it\n";
        m_err.flush();
    }
}

void Tool::endRecord(const Options &options)
{
    // A value may contain a line feed itself; with --null the zero byte ends the record, so a
    // reader can still split the output. JSON output does not go through here and ends with a line
    // feed either way.
    if (options.null) {
        m_out << QChar(0);
    } else {
        m_out << "\n";
    }
}

void Tool::warnIfNoFile(const Options &options)
{
    // The config's own cascade, without the global files that every config reads.
    const QString name = options.fileGiven ? options.file : QStringLiteral("orvoglobals");
    const OrvoConfig cascade(name, OrvoConfig::WithCascade, QStandardPaths::GenericConfigLocation);
    const QStringList files = cascade.sourceFiles();
    // One existing file is enough to keep quiet, because a configuration that has just system-wide
    // files is a normal case. The warning goes to the error stream and the command goes on with
    // what it finds.
    if (std::any_of(files.cbegin(), files.cend(), [](const QString &file) {
            return QFileInfo::exists(file);
        })) {
        return;
    }
    m_err << "orvoconfig: warning: no file of the configuration " << quoted(name)
          << " exists (a misspelt name?); showing what applications see without it. \"orvoconfig files --file " << name
          << "\" lists where it is looked for.\n";
    m_err.flush();
}

namespace
{
// Whether the value applications read is one that only lower-priority files give.
bool comesFromDefault(OrvoConfig &config, const OrvoConfigGroup &group, const QString &key)
{
    // Without a lower-priority value the answer is no, and switching the read mode can be avoided.
    if (!group.hasDefault(key)) {
        return false;
    }
    const std::optional<QString> value = storedText(group, key);
    // The switch acts on the config, so group has to belong to it, and it has to be turned off
    // again before returning: the callers go on reading the current values through the same
    // config. A default of 10 with a value of 12 gives false, 10 with 10 gives true.
    config.setReadDefaults(true);
    const std::optional<QString> defaultText = storedText(group, key);
    config.setReadDefaults(false);
    return defaultText == value;
}
}

int Tool::get(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    warnIfNoFile(options);
    const OrvoConfigGroup group = groupOf(config, options);
    const bool hasDefault = options.defaultValue.isValid();

    // found means that the key has a value that converts to the requested type. A text such as
    // "abc" read with --type int clears it and sets invalid instead, so such a value is handled
    // like a missing key: --default steps in, or the exit code is 1.
    bool found = group.hasKey(options.key);
    bool invalid = false;
    if (found && !storedValueConverts(group, options.key, options.type)) {
        found = false;
        invalid = true;
        if (!hasDefault) {
            m_err << "orvoconfig: the value " << quoted(storedText(group, options.key).value_or(QString())) << " of " << quoted(options.key) << " in "
                  << groupLabel(options.groups) << " is not a valid " << typeName(options.type) << "\n";
            m_err.flush();
        }
    }
    // Finding the file reads the cascade once more: only when it is shown.
    const QString origin = found && (options.json || options.showOrigin) ? group.entrySourceFile(options.key) : QString();

    if (options.json) {
        QJsonObject object{
            {QStringLiteral("file"), filePath(*config)},
            {QStringLiteral("group"), QJsonArray::fromStringList(options.groups)},
            {QStringLiteral("key"), options.key},
            {QStringLiteral("type"), typeName(options.type)},
            {QStringLiteral("found"), found},
            {QStringLiteral("locked"), group.isEntryImmutable(options.key)},
        };
        // The value is left out if there is neither a usable one nor a default, so a reader of the
        // JSON has to look at "found" first. With a default, "found" stays false while "value" is
        // present and the exit code is 0.
        if (found || hasDefault) {
            object.insert(QStringLiteral("value"), formatJson(options.type, readValue(group, options.key, options.type, options.defaultValue)));
        }
        if (found) {
            // An origin that could not be determined is written as null, which tells it apart from
            // a file name.
            object.insert(QStringLiteral("origin"), origin.isEmpty() ? QJsonValue() : QJsonValue(origin));
            object.insert(QStringLiteral("default"), comesFromDefault(*config, group, options.key));
        }
        if (invalid) {
            object.insert(QStringLiteral("invalid"), true);
        }
        m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
        m_out.flush();
        return found || hasDefault ? ExitSuccess : ExitNotFound;
    }
    // Nothing is printed on standard output for a missing key, so that the exit code is the
    // answer. The reason for a value that does not convert was already reported above.
    if (!found && !hasDefault) {
        return ExitNotFound;
    }
    const QVariant value = readValue(group, options.key, options.type, options.defaultValue);
    // The file of a value the --default gave is none; "-" stands for it.
    const QString prefix = options.showOrigin ? (found && !origin.isEmpty() ? origin : QStringLiteral("-")) + QLatin1Char('\t') : QString();
    const QStringList lines = formatText(options.type, value);
    // One record per line of the formatted value, each with the origin in front, so that a list
    // with --show-origin repeats the file for every element.
    for (const QString &line : lines) {
        m_out << prefix << line;
        endRecord(options);
    }
    m_out.flush();
    return ExitSuccess;
}

int Tool::set(const Options &options)
{
    // --lock takes another way: it edits the named file alone and not the cascade.
    if (options.lock) {
        return setLocked(options);
    }
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    // Runs before the change, because the library ignores a write to a locked entry without an
    // error; the check is what gives the user a reason.
    if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
        return check;
    }
    writeValue(group, options.key, options.type, options.value, flags);
    // A config that stays clean after writeValue() has nothing to save. The three exits below tell
    // apart a value that was already stored, which is success, a localized value the library
    // keeps, and a lock.
    if (!config->isDirty()) {
        // The library changed nothing: the value is already stored, or it refused.
        if (holdsWrittenForm(group, options.key, options.type, options.value, flags)) {
            return ExitSuccess;
        }
        if (options.localized && config->locale().contains(QLatin1Char('_'))) {
            return refused(writeTarget(*config, flags),
                           QStringLiteral("the library keeps the value of %1 in %2 for the locale %3 that it read from a file and does not replace it")
                               .arg(quoted(options.key), groupLabel(options.groups), config->locale()));
        }
        return refused(writeTarget(*config, flags), QStringLiteral("the entry %1 in %2 is locked").arg(quoted(options.key), groupLabel(options.groups)));
    }
    return save(*config, flags, options);
}

int Tool::deleteEntryOrGroup(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);

    if (options.keyGiven) {
        // The check comes before the look at whether the key exists, so deleting a missing key
        // from a locked group is refused and not reported as done.
        if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
            return check;
        }
        if (!group.hasKey(options.key)) {
            return ExitSuccess; // nothing to delete
        }
        // Afterwards a clean config can mean two things: the key is gone, which is success, or it
        // still has a value because the deletion was not accepted, which is refused.
        group.deleteEntry(options.key, flags);
        if (!config->isDirty()) {
            if (!group.hasKey(options.key)) {
                return ExitSuccess;
            }
            return refused(writeTarget(*config, flags), QStringLiteral("the entry %1 in %2 is locked").arg(quoted(options.key), groupLabel(options.groups)));
        }
        return save(*config, flags, options);
    }

    if (const int check = checkWrite(*config, group, options.groups, nullptr, flags); check != ExitSuccess) {
        return check;
    }
    // A missing group is success, as with a missing key: after the command it is not there, which
    // is what was asked for.
    if (!group.exists()) {
        return ExitSuccess; // nothing to delete
    }
    // The library would skip locked entries and delete the rest: refuse the whole group.
    if (const auto locked = findLockedEntry(group, options.groups)) {
        return refused(writeTarget(*config, flags),
                       QStringLiteral("the entry %1 in %2 is locked, so the group %3 cannot be deleted")
                           .arg(quoted(locked->key), groupLabel(locked->group), groupLabel(options.groups)));
    }
    group.deleteGroup(flags);
    if (!config->isDirty()) {
        return ExitSuccess;
    }
    return save(*config, flags, options);
}

int Tool::revert(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    // Checked on the whole cascade, although the change is then made on the file alone: a lock in
    // a lower-priority file refuses the revert too, and a config of the single file would not see
    // that lock.
    if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
        return check;
    }
    // Revert on the file alone: the key leaves the file and the lower-priority files show
    // through. On the whole cascade a reverted entry would take over the bits of its
    // default, so a default from a global file would send the change to the user's
    // global file, removing the key there and leaving the override in this file.
    // Opened by the same name, so that watchers of that name hear a --notify revert.
    OrvoConfig file(config->name(), OrvoConfig::SingleFile, config->locationType());
    // Takes over the locale, including one given with --locale, since the second config would
    // otherwise use its own.
    file.setLocale(config->locale());
    OrvoConfigGroup fileGroup = groupOf(&file, options);
    fileGroup.revertToDefault(options.key, flags);
    // The config stays clean if the file has no value for the key, and the value applications see
    // already comes from elsewhere.
    if (!file.isDirty()) {
        return ExitSuccess; // nothing to revert
    }
    return save(file, flags, options);
}

int Tool::groups(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    // The names at the top level come from the config itself, as in walkConfigTree(). They are
    // sorted afterwards so that the output does not depend on the order of the library's list.
    QStringList names = options.groups.isEmpty() ? config->groupList() : groupOf(config, options).groupList();
    names.sort();
    if (options.json) {
        m_out << QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact) << "\n";
    } else {
        for (const QString &name : std::as_const(names)) {
            m_out << name;
            endRecord(options);
        }
    }
    m_out.flush();
    return ExitSuccess;
}

int Tool::keys(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    const QStringList names = groupOf(config, options).keyList();
    if (options.json) {
        m_out << QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact) << "\n";
    } else {
        for (const QString &name : names) {
            m_out << name;
            endRecord(options);
        }
    }
    m_out.flush();
    return ExitSuccess;
}

namespace
{
// What dump shows for one key, collected first and formatted afterwards, so that dumpJson() and
// dumpLines() work from the same data. For a deleted entry the key, deleted and locked are filled
// in and the text fields stay null.
struct DumpEntry {
    QString key;
    QString value; // as applications read it
    QString raw; // as stored
    bool expand = false; // marked for "$" expansion
    // Null when there is no separate localized value. The users test isNull(), so an empty text
    // that is present still counts as a value.
    QString localized; // the stored value for the locale, when it differs from raw
    bool hasPlain = true; // raw is a value of its own (not only the localized one)
    bool deleted = false; // "Key[$d]" hides a lower-priority value
    bool locked = false;
    bool fromDefault = false;
    QString origin;
};

struct DumpGroup {
    QStringList path;
    bool locked = false;
    QList<DumpEntry> entries;
};

// withOrigins: find the file of every value (one more read of the cascade per group);
// without it only locked values name the file that locks them.
DumpGroup collectGroup(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path, bool withOrigins)
{
    DumpGroup result{path, group.isImmutable(), {}};
    QStringList keys = group.keyList();
    const QStringList deleted = OrvoToolSupport::deletedKeys(group);
    for (const QString &key : deleted) {
        // deletedKeys() supplies keys that keyList() may lack; the test keeps a key that is in
        // both lists from being shown twice.
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    keys.sort();
    // Origins take another read of the cascade, so they are fetched if the caller wants them or if
    // at least one key is locked, because the note on a locked entry names the file.
    const bool needsOrigins = withOrigins || std::any_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
                                  return group.isEntryImmutable(key);
                              });
    const QMap<QString, QString> origins = needsOrigins ? group.entrySourceFiles() : QMap<QString, QString>();
    for (const QString &key : std::as_const(keys)) {
        DumpEntry entry;
        entry.key = key;
        // A key without a value is one that was marked deleted. It is worth a line if a
        // lower-priority file has a value for it, which would show through without the deletion.
        if (!group.hasKey(key)) {
            if (!group.hasDefault(key)) {
                continue; // a deletion with nothing below it to hide
            }
            entry.deleted = true;
            entry.locked = group.isEntryImmutable(key);
            result.entries.append(entry);
            continue;
        }
        const OrvoToolSupport::RawEntry stored = OrvoToolSupport::rawEntry(group, key);
        entry.value = group.readEntry(key, QString());
        entry.expand = stored.expand;
        entry.raw = QString::fromUtf8(stored.value);
        // The value read for the locale first, and the plain one beside it.
        const QString plain = group.readEntryUntranslated(key, QString());
        // With Name=Hello and Name[de]=Hallo and the locale de, the stored text is "Hallo" and the
        // plain one "Hello": localized becomes "Hallo" and raw "Hello". If the file has just
        // Name[de], plain is null and hasPlain turns false. If both texts agree, localized stays
        // null.
        if (plain != entry.raw) {
            entry.localized = entry.raw;
            entry.raw = plain;
            entry.hasPlain = !plain.isNull();
        }
        entry.locked = group.isEntryImmutable(key);
        entry.fromDefault = comesFromDefault(config, group, key);
        if (withOrigins || entry.locked) {
            entry.origin = origins.value(key);
        }
        result.entries.append(entry);
    }
    return result;
}

// group and its subgroups (sorted by name, depth first), those without entries left out.
void collectTree(OrvoConfig *config, const OrvoConfigGroup &group, const QStringList &path, bool withOrigins, QList<DumpGroup> *groups)
{
    // The groups arrive with the starting group first, so entries outside any group come before
    // the first header when the list is printed. Groups without entries are left out, also when
    // they are locked.
    walkConfigTree(config, group, path, [&](const OrvoConfigGroup &g, const QStringList &at) {
        DumpGroup collected = collectGroup(*config, g, at, withOrigins);
        if (!collected.entries.isEmpty()) {
            groups->append(collected);
        }
        return true;
    });
}

QJsonValue originJson(const QString &origin)
{
    return origin.isEmpty() ? QJsonValue() : QJsonValue(origin);
}

QJsonObject dumpJson(const QString &file, bool immutable, const QList<DumpGroup> &groups)
{
    QJsonArray groupArray;
    for (const DumpGroup &group : groups) {
        QJsonArray entryArray;
        for (const DumpEntry &entry : group.entries) {
            // A deleted entry has no value, so its object has fewer fields; readers have to test
            // "deleted" before they look for "value".
            if (entry.deleted) {
                entryArray.append(QJsonObject{
                    {QStringLiteral("key"), entry.key},
                    {QStringLiteral("deleted"), true},
                    {QStringLiteral("locked"), entry.locked},
                });
                continue;
            }
            QJsonObject object{
                {QStringLiteral("key"), entry.key},
                {QStringLiteral("value"), entry.value},
                {QStringLiteral("raw"), entry.localized.isNull() ? entry.raw : entry.localized},
                {QStringLiteral("locked"), entry.locked},
                {QStringLiteral("default"), entry.fromDefault},
                {QStringLiteral("expanded"), entry.value != (entry.localized.isNull() ? entry.raw : entry.localized)},
                {QStringLiteral("origin"), originJson(entry.origin)},
            };
            if (!entry.localized.isNull()) {
                object.insert(QStringLiteral("localized"), true);
            }
            entryArray.append(object);
        }
        groupArray.append(QJsonObject{
            {QStringLiteral("group"), QJsonArray::fromStringList(group.path)},
            {QStringLiteral("locked"), group.locked},
            {QStringLiteral("entries"), entryArray},
        });
    }
    return QJsonObject{
        {QStringLiteral("file"), file},
        {QStringLiteral("immutable"), immutable},
        {QStringLiteral("groups"), groupArray},
    };
}

// One entry in the file format, its notes as a comment line before it.
QString dumpLines(const DumpEntry &entry, const QString &locale, bool showOrigin)
{
    // Collects the remarks for one comment line. A locked default Size=10 from /etc/xdg/apprc
    // gives the line # locked by "/etc/xdg/apprc"; default and below it Size=10.
    QStringList notes;
    if (entry.locked) {
        notes << (entry.origin.isEmpty() ? QStringLiteral("locked") : QStringLiteral("locked by %1").arg(quoted(entry.origin)));
    }
    if (entry.fromDefault) {
        notes << QStringLiteral("default");
    }
    // For a locked entry the lock note already names the file, so "from" is left out there.
    if (showOrigin && !entry.origin.isEmpty() && !entry.locked) {
        notes << QStringLiteral("from %1").arg(quoted(entry.origin));
    }
    const QString stored = entry.localized.isNull() ? entry.raw : entry.localized;
    // Shows the result of expansion beside the stored text: Dir[$e]=$HOME/x is written as it is
    // stored, with a note such as reads as "/home/u/x". Loading the dump then keeps the variable
    // and not its value of today.
    if (!entry.deleted && entry.value != stored) {
        notes << QStringLiteral("reads as %1").arg(quoted(OrvoToolSupport::escapedText(entry.value, TextKind::Value)));
    }
    QString text;
    if (!notes.isEmpty()) {
        text += QLatin1String("# ") + notes.join(QLatin1String("; ")) + QLatin1Char('\n');
    }
    const QString key = OrvoToolSupport::escapedText(entry.key, TextKind::Key);
    if (entry.deleted) {
        return text + key + QLatin1String("[$d]\n");
    }
    const QString option = entry.expand ? QStringLiteral("[$e]") : QString();
    // Skipped if the entry has just a localized value; an invented empty plain line would become a
    // real value when the dump is loaded.
    if (entry.hasPlain) {
        text += key + option + QLatin1Char('=') + OrvoToolSupport::escapedText(entry.raw, TextKind::Value) + QLatin1Char('\n');
    }
    if (!entry.localized.isNull()) {
        // The locale goes before the expansion option, as in Name[de][$e]=text. The locale passed
        // in has to be that of the config the entry was read from.
        text += key + QLatin1Char('[') + locale + QLatin1Char(']') + option + QLatin1Char('=')
            + OrvoToolSupport::escapedText(entry.localized, TextKind::Value) + QLatin1Char('\n');
    }
    return text;
}
} // namespace

int Tool::dump(const Options &options)
{
    const OrvoSharedConfig::Ptr opened = openConfig(options);
    warnIfUnreadable(*opened);
    warnIfNoFile(options);
    // Taken from the config opened first, because with --defaults the layer shown belongs to a
    // file that does not exist.
    const QString file = filePath(*opened);

    // The layer to show: what applications see, without the global files, or only
    // what the files below the file itself give.
    std::unique_ptr<OrvoConfig> layer;
    QTemporaryDir scratch;
    if (options.noGlobals || options.defaults) {
        // The two options combine: --no-globals first chooses a cascade without the global files,
        // and --defaults then takes the file itself out of that list, which leaves the other
        // lower-priority files.
        const OrvoConfig::OpenFlags flags = options.noGlobals ? OrvoConfig::WithCascade : OrvoConfig::WithAll;
        layer = std::make_unique<OrvoConfig>(opened->name(), flags, QStandardPaths::GenericConfigLocation);
        if (options.localeGiven) {
            layer->setLocale(options.locale);
        }
        if (options.defaults) {
            QStringList below = layer->sourceFiles();
            // The list has the file itself among its sources; without removing it, its values
            // would be shown as if they came from below it.
            below.removeAll(file);
            // A config of a file that does not exist, reading the files below as defaults.
            auto defaults = std::make_unique<OrvoConfig>(scratch.filePath(QStringLiteral("none")),
                                                         OrvoConfig::WithCascade,
                                                         QStandardPaths::GenericConfigLocation);
            // The new config starts with a locale of its own, so it is given that of the layer it
            // replaces, which already follows --locale.
            defaults->setLocale(layer->locale());
            defaults->addConfigSources(below);
            layer = std::move(defaults);
        }
    }
    // The pointer does not own the config. Both opened and layer live until the end of the method,
    // so the groups read through it stay usable.
    OrvoConfig *config = layer ? layer.get() : opened.data();

    QList<DumpGroup> groups;
    // JSON has an origin field for each value, so the origins are collected for it even without
    // --show-origin.
    collectTree(config, groupOf(config, options), options.groups, options.json || options.showOrigin, &groups);

    if (options.json) {
        m_out << QJsonDocument(dumpJson(file, config->isImmutable(), groups)).toJson(QJsonDocument::Compact) << "\n";
        m_out.flush();
        return ExitSuccess;
    }

    // Header and remarks start with "#", so load skips them as comments and the output can be read
    // back as a file.
    m_out << "# " << file;
    if (options.defaults) {
        m_out << " (what the files below it give)";
    } else if (options.noGlobals) {
        m_out << " (without the global files)";
    }
    m_out << "\n";
    if (config->isImmutable()) {
        m_out << "# immutable: a file of the cascade is locked with \"[$i]\"\n";
    }
    for (const DumpGroup &group : std::as_const(groups)) {
        // The entries outside any group have no header and have to come before the first one, or
        // they would be read as part of the group above them. collectTree() delivers them first.
        if (!group.path.isEmpty()) {
            m_out << "\n";
            if (group.locked) {
                m_out << "# group locked\n";
            }
            m_out << groupLabel(group.path) << "\n";
        }
        for (const DumpEntry &entry : group.entries) {
            m_out << dumpLines(entry, config->locale(), options.showOrigin);
        }
    }
    m_out.flush();
    return ExitSuccess;
}

namespace
{
// The file named by an absolute --file, alone: its locks are its own, to change.
std::unique_ptr<OrvoConfig> openFileAlone(const Options &options)
{
    // lockTarget() has made sure that the path is absolute. With SingleFile, locks from other
    // files of the cascade are not seen and do not stop the command.
    auto config = std::make_unique<OrvoConfig>(options.file, OrvoConfig::SingleFile);
    if (options.localeGiven) {
        config->setLocale(options.locale);
    }
    return config;
}
}

int Tool::setLocked(const Options &options)
{
    const std::unique_ptr<OrvoConfig> config = openFileAlone(options);
    OrvoConfigGroup group = groupOf(config.get(), options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    // The entry's own lock is about to be written again; everything else must allow the write.
    if (const QString reason = whyNotWritable(*config, group, options.groups, nullptr, flags); !reason.isEmpty()) {
        return refused(filePath(*config), reason);
    }
    // A locked entry would not take the new value, so its lock is lifted first, in memory. The
    // file on disk stays locked until saveWithLocks() replaces it with the new value and the new
    // lock in one save.
    if (group.isEntryImmutable(options.key)) {
        OrvoToolSupport::setLocked(group, options.key, OrvoToolSupport::Lock::Unlocked);
    }
    writeValue(group, options.key, options.type, options.value, flags);
    // The lock goes on after the value is written. If that fails, the changes are dropped with
    // markAsClean(), so that the value is not saved without its lock when the config is destroyed.
    if (!OrvoToolSupport::setLocked(group, options.key, OrvoToolSupport::Lock::Locked)) {
        config->markAsClean();
        return refused(filePath(*config),
                       QStringLiteral("the entry %1 in %2 could not be written").arg(quoted(options.key), groupLabel(options.groups)));
    }
    return saveWithLocks(*config, options);
}

int Tool::lockOrUnlock(const Options &options)
{
    const bool locking = options.command == Command::Lock;
    const std::unique_ptr<OrvoConfig> config = openFileAlone(options);
    OrvoConfigGroup group = groupOf(config.get(), options);
    const QString target = filePath(*config);
    // Tests the file alone and does not use whyNotWritable(), which would refuse a locked group or
    // entry: that is what unlock is there to change. A lock on the whole file cannot be lifted
    // here.
    if (config->isImmutable()) {
        return refused(target, QStringLiteral("the whole file is locked with a \"[$i]\" line"));
    }
    if (config->accessMode() != OrvoConfigBase::AccessReadWrite) {
        return refused(target,
                       config->accessMode() == OrvoConfigBase::AccessNone ? QStringLiteral("the file cannot be read")
                                                                          : QStringLiteral("the file is not writable"));
    }
    const OrvoToolSupport::Lock lock = locking ? OrvoToolSupport::Lock::Locked : OrvoToolSupport::Lock::Unlocked;
    if (options.keyGiven) {
        // A lock is stored with an entry, so there has to be one in this file. Unlocking a missing
        // entry has nothing to do and succeeds, while locking it is refused with a hint to set
        // --lock.
        if (!group.hasKey(options.key)) {
            if (!locking) {
                return ExitSuccess; // nothing locked
            }
            return refused(target,
                           QStringLiteral("the entry %1 in %2 has no value in this file; give it one and lock it with set --lock")
                               .arg(quoted(options.key), groupLabel(options.groups)));
        }
        // True when the entry is already in the wanted state, locked for lock and unlocked for
        // unlock; the file is then not rewritten.
        if (group.isEntryImmutable(options.key) == locking) {
            return ExitSuccess;
        }
        OrvoToolSupport::setLocked(group, options.key, lock);
    } else {
        // For lock, a group that is already locked is done. For unlock, an unlocked group is done
        // just when no entry below it is locked: with one locked entry the condition is false, and
        // the unlocking goes on to reach that entry. The empty path is enough, because the result
        // is not printed.
        if (group.isImmutable() == locking && (locking || !findLockedEntry(group, {}))) {
            return ExitSuccess;
        }
        OrvoToolSupport::setLocked(group, QString(), lock);
    }
    return saveWithLocks(*config, options);
}

int Tool::writable(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    const OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    // The same checks that the writing commands run, with nothing written. The key is passed if it
    // was given; otherwise the question is about the group.
    const QString reason = whyNotWritable(*config, group, options.groups, options.keyGiven ? &options.key : nullptr, flags);
    if (options.json) {
        QJsonObject object{
            {QStringLiteral("file"), filePath(*config)},
            {QStringLiteral("group"), QJsonArray::fromStringList(options.groups)},
            {QStringLiteral("writable"), reason.isEmpty()},
        };
        if (options.keyGiven) {
            object.insert(QStringLiteral("key"), options.key);
        }
        if (!reason.isEmpty()) {
            object.insert(QStringLiteral("reason"), reason);
        }
        m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
    } else {
        m_out << (reason.isEmpty() ? QStringLiteral("writable") : QStringLiteral("not writable: ") + reason) << "\n";
    }
    m_out.flush();
    // Reuses the exit code 1 of a missing key for "not writable", so that a refused write, 3,
    // stays distinct from a question answered with no.
    return reason.isEmpty() ? ExitSuccess : ExitNotFound;
}

int Tool::files(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    const QString own = filePath(*config);
    QStringList list = config->sourceFiles();
    const bool ownRead = list.contains(own);
    // The list of sources ends at a locked file, so the file that saving writes may be missing
    // from it. It is added at the end, its place in the cascade, and marked as not read.
    if (!ownRead) {
        list.append(own);
    }
    QJsonArray array;
    for (const QString &file : std::as_const(list)) {
        const bool exists = QFileInfo::exists(file);
        // Each existing file is opened alone to see whether it is the one that carries the lock;
        // the config of the whole cascade would just tell that one of them does.
        const bool locked = exists && OrvoConfig(file, OrvoConfig::SingleFile).isImmutable();
        const bool writes = file == own;
        // The other files come from the list of sources and count as read; the file itself counts
        // as read if it was in that list before it was added.
        const bool read = writes ? ownRead : true;
        if (options.json) {
            array.append(QJsonObject{
                {QStringLiteral("file"), file},
                {QStringLiteral("exists"), exists},
                {QStringLiteral("locked"), locked},
                {QStringLiteral("read"), read},
                {QStringLiteral("writes"), writes},
            });
            continue;
        }
        QStringList states{exists ? QStringLiteral("exists") : QStringLiteral("missing")};
        if (locked) {
            states << QStringLiteral("locked");
        }
        if (!read) {
            states << QStringLiteral("not read (a file before it is locked)");
        }
        if (writes) {
            states << QStringLiteral("writes here");
        }
        m_out << file << "\t" << states.join(QLatin1String(", "));
        endRecord(options);
    }
    if (options.json) {
        m_out << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
    }
    m_out.flush();
    return ExitSuccess;
}

namespace
{
// Collects the warnings the library gives while it reads the input.
class ParseMessages
{
public:
    // The handler is installed for the whole process as long as the object exists, so the scope
    // around it in load() is kept small. The list is emptied in the body, after the handler is in
    // place, so messages of an earlier object are not seen again.
    ParseMessages()
        : m_previous(qInstallMessageHandler(&ParseMessages::collect))
    {
        s_messages.clear();
    }
    ~ParseMessages()
    {
        // Puts the earlier handler back, so that messages from the rest of the load reach standard
        // error again.
        qInstallMessageHandler(m_previous);
    }
    // A copy would put the handler back a second time when it is destroyed, so copying is ruled
    // out.
    ParseMessages(const ParseMessages &) = delete;
    ParseMessages &operator=(const ParseMessages &) = delete;

    QStringList messages() const
    {
        return s_messages;
    }

private:
    static void collect(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Debug and info messages are dropped; warnings and worse are kept and make load() refuse
        // the input. None is passed on to the earlier handler, since load() prints them itself
        // with the name of the input.
        if (type != QtDebugMsg && type != QtInfoMsg) {
            s_messages.append(message);
        }
    }
    // Static because a Qt message handler is a plain function without a context argument. Two
    // objects at a time would share the list, so one is used at a time.
    static inline QStringList s_messages;
    QtMessageHandler m_previous;
};

// One group of the input that has something to apply. The keys are listed here and their values
// are read again from the input when they are compared and written.
struct LoadGroup {
    QStringList path;
    bool locked = false;
    QStringList keys; // keys with values
    QStringList deleted; // keys marked deleted
};

void collectLoadTree(OrvoConfig *config, const OrvoConfigGroup &group, const QStringList &path, QList<LoadGroup> *groups)
{
    walkConfigTree(config, group, path, [&](const OrvoConfigGroup &g, const QStringList &at) {
        LoadGroup collected{at, g.isImmutable(), g.keyList(), OrvoToolSupport::deletedKeys(g)};
        // A locked group is kept even without entries, because its lock has to be carried over to
        // the target.
        if (!collected.keys.isEmpty() || !collected.deleted.isEmpty() || collected.locked) {
            groups->append(collected);
        }
        return true;
    });
}

OrvoConfigGroup groupAt(OrvoConfig *config, const QStringList &path)
{
    OrvoConfigGroup group(config, path.value(0));
    for (qsizetype i = 1; i < path.size(); ++i) {
        group = group.group(path.at(i));
    }
    return group;
}
}

int Tool::load(const Options &options)
{
    // The target first: a program that saves while the input is read keeps its entries.
    const OrvoSharedConfig::Ptr config = openConfig(options);
    const QString target = filePath(*config);

    QFile inputFile;
    const bool fromStandardInput = options.input == QLatin1String("-");
    // The comma expression sets the file name before it opens the file, which lets both cases give
    // one result. A file that cannot be opened is a usage error, with exit code 2, as the target
    // was not involved.
    const bool opened =
        fromStandardInput ? inputFile.open(stdin, QIODevice::ReadOnly) : (inputFile.setFileName(options.input), inputFile.open(QIODevice::ReadOnly));
    const QString inputName = fromStandardInput ? QStringLiteral("standard input") : quoted(options.input);
    if (!opened) {
        return usageError(QStringLiteral("load: cannot read %1: %2").arg(inputName, inputFile.errorString()));
    }
    const QByteArray content = inputFile.readAll();

    // The library reads the input, as it reads any file; any complaint makes it unusable.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("input"));
    QFile copyFile(copy);
    // The conditions depend on their order: a valid directory, an open file, all bytes accepted
    // and then flushed. A short write, as on a full disk, must not get through, or the load would
    // go on with a truncated input and delete the entries that were cut off.
    if (!scratch.isValid() || !copyFile.open(QIODevice::WriteOnly) || copyFile.write(content) != content.size() || !copyFile.flush()) {
        return refused(target, QStringLiteral("could not keep a copy of the input in a temporary directory"));
    }
    copyFile.close();
    std::unique_ptr<OrvoConfig> input;
    QStringList complaints;
    {
        ParseMessages messages;
        input = std::make_unique<OrvoConfig>(copy, OrvoConfig::SingleFile);
        input->setLocale(config->locale());
        // The messages are taken before the collector goes out of scope. The input config is
        // declared outside, since it is needed for the rest of the method.
        complaints = messages.messages();
    }
    complaints.removeDuplicates();
    // A lock on the whole file gives no message of its own, so it is tested separately and added
    // to the complaints.
    if (input->isImmutable()) {
        complaints << QStringLiteral("a \"[$i]\" line locks the whole file; load does not lock whole files");
    }
    if (!complaints.isEmpty()) {
        for (QString complaint : std::as_const(complaints)) {
            // The messages name the temporary copy; that path is replaced with the name the user
            // gave, or "standard input".
            complaint.replace(copy, inputName);
            m_err << "orvoconfig: load: " << complaint << "\n";
        }
        m_err << "orvoconfig: load: " << inputName << " is not a valid configuration file; nothing was changed\n";
        m_err.flush();
        return ExitUsage;
    }

    QList<LoadGroup> groups;
    // Starts at --group, so parts of the input outside that group are ignored. A group that the
    // input does not contain is not in the list and stays as it is in the target, even without
    // --merge.
    collectLoadTree(input.get(), groupOf(input.get(), options), options.groups, &groups);
    const OrvoConfigBase::WriteConfigFlags flags = OrvoConfigBase::WriteToFile;
    // The key is null because the entries are checked one by one below, where an unchanged value
    // in a locked entry is allowed.
    if (const QString reason = whyNotWritable(*config, groupOf(config, options), options.groups, nullptr, flags); !reason.isEmpty()) {
        return refused(target, reason);
    }

    // Every change is checked before the first one is made: a locked entry refuses the load.
    for (const LoadGroup &loaded : std::as_const(groups)) {
        OrvoConfigGroup from = groupAt(input.get(), loaded.path);
        OrvoConfigGroup to = groupAt(config.data(), loaded.path);
        const auto lockedEntry = [&](const QString &key, bool changes) -> int {
            if (changes && (to.isImmutable() || to.isEntryImmutable(key))) {
                return refused(target, QStringLiteral("the entry %1 in %2 is locked; nothing was loaded").arg(quoted(key), groupLabel(loaded.path)));
            }
            return ExitSuccess;
        };
        for (const QString &key : loaded.keys) {
            // Compares both the text for the locale and the plain text, since either of them can
            // differ. If the target has Size=10 locked and the input says Size=10 too, nothing
            // changes and the lock does not refuse the load, so a dump can be loaded again.
            const bool changes = OrvoToolSupport::rawEntry(from, key).value != OrvoToolSupport::rawEntry(to, key).value
                || from.readEntryUntranslated(key, QString()) != to.readEntryUntranslated(key, QString());
            if (const int check = lockedEntry(key, changes); check != ExitSuccess) {
                return check;
            }
        }
        for (const QString &key : loaded.deleted) {
            // Deleting counts as a change if the key has a value now; for a key that is already
            // gone a lock is no obstacle.
            if (const int check = lockedEntry(key, to.hasKey(key)); check != ExitSuccess) {
                return check;
            }
        }
    }

    // The file without its cascade, used to find the entries to delete. The keys of config would
    // include those of lower-priority files, which would then be marked deleted in the target.
    OrvoConfig ownFile(target, OrvoConfig::SingleFile);
    for (const LoadGroup &loaded : std::as_const(groups)) {
        OrvoConfigGroup from = groupAt(input.get(), loaded.path);
        OrvoConfigGroup to = groupAt(config.data(), loaded.path);
        for (const QString &key : loaded.keys) {
            const OrvoToolSupport::RawEntry stored = OrvoToolSupport::rawEntry(from, key);
            const QString plain = from.readEntryUntranslated(key, QString());
            // The plain value first: writing it removes the value for the locale.
            if (!plain.isNull()) {
                OrvoToolSupport::writeRawEntry(to, key, plain.toUtf8(), stored.expand, int(flags));
            }
            // Writes the localized value if it differs from the plain one. For Name=Hello and
            // Name[de]=Hallo with the locale de, "Hello" is written above and "Hallo" here; for
            // Name[de] alone plain is null, and this is the one write.
            if (QString::fromUtf8(stored.value) != plain) {
                OrvoToolSupport::writeRawEntry(to, key, stored.value, stored.expand, int(flags | OrvoConfigBase::WriteLocalized));
            }
            // In a locked group of the input every entry reads as locked: the group's lock says it.
            if (!loaded.locked && from.isEntryImmutable(key) && !to.isEntryImmutable(key)) {
                OrvoToolSupport::setLocked(to, key, OrvoToolSupport::Lock::Locked);
            }
        }
        for (const QString &key : loaded.deleted) {
            to.deleteEntry(key, flags);
        }
        if (!options.merge) {
            // The input is the whole group of the file: what the file holds and the input
            // lacks goes, unless a lock keeps it. Values of other files stay theirs.
            const QStringList present = groupAt(&ownFile, loaded.path).keyList();
            for (const QString &key : present) {
                // With x=1 and y=2 in the group of the file and x=5 in the input, x is already
                // written and y is deleted here; with --merge y stays 2. Keys the input marks
                // deleted were handled above.
                if (!loaded.keys.contains(key) && !loaded.deleted.contains(key) && !to.isEntryImmutable(key)) {
                    to.deleteEntry(key, flags);
                }
            }
        }
        // The lock of the group is set after its entries were written and deleted, so that they
        // are not changed through a group that is already locked.
        if (loaded.locked && !to.isImmutable()) {
            OrvoToolSupport::setLocked(to, QString(), OrvoToolSupport::Lock::Locked);
        }
    }
    // The input matched what was there, so the file is left alone and its comments survive.
    if (!config->isDirty()) {
        return ExitSuccess;
    }
    // Values, deletions and locks have been collected in memory up to here and go out in this one
    // save. If it fails, none of them is kept.
    return saveWithLocks(*config, options);
}

int Tool::help(const Options &options)
{
    if (options.helpTopic.isEmpty()) {
        // A new command line is built just for its help text, so "orvoconfig help" prints the same
        // as "orvoconfig --help".
        CommandLine line;
        m_out << line.parser().helpText();
        m_out.flush();
        return ExitSuccess;
    }
    // The optional is used without a test because OptionChecks::command() accepts a topic just
    // when commandFromName() knows it.
    const Command command = *commandFromName(options.helpTopic);
    const CommandName &entry = commandEntry(command);
    m_out << "Usage: orvoconfig " << entry.name << " [options]" << (command == Command::Load ? " [<input>|-]" : "") << "\n\n"
          << entry.summary << ".\n";
    if (*entry.details) {
        m_out << entry.details << "\n";
    }
    m_out << "\nOptions:\n";
    for (const OptionRule &rule : s_optionRules) {
        // For delete, options that need a key are listed too, so "help delete" shows --localized
        // although the rule does not carry the bit of delete. The mask is the same one rejection()
        // uses, so the help lists what the checks accept.
        const bool accepted = (rule.commands & commandBit(command)) || (command == Command::Delete && (rule.commands & s_deleteOfAKey));
        if (!accepted) {
            continue;
        }
        QString name = optionText(rule.option);
        if (rule.shortName) {
            name = QLatin1Char('-') + QLatin1String(rule.shortName) + QLatin1String(", ") + name;
        }
        if (rule.valueName) {
            name += QLatin1String(" <") + QLatin1String(rule.valueName) + QLatin1Char('>');
        }
        QString description = QString::fromLatin1(rule.description);
        if (rule.option == Option::Type) {
            description = description.arg(typeNames().join(QLatin1String(", ")));
        }
        m_out << "  " << name << "\n      " << description << "\n";
    }
    m_out.flush();
    return ExitSuccess;
}

int Tool::watch(const Options &options)
{
    // The exit code is that of watchConfig(), which gets both streams for its output. The group
    // path is passed as names and not as a group handle.
    return watchConfig(openConfig(options), options.groups, options.json ? WatchOutput::Json : WatchOutput::Lines, m_out, m_err);
}

} // namespace OrvoTool
