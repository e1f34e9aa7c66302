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
#include <QStandardPaths>

#include <optional>
#include <vector>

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

struct CommandName {
    Command command;
    const char *name;
};

constexpr CommandName s_commands[] = {
    {Command::Get, "get"},
    {Command::Set, "set"},
    {Command::Delete, "delete"},
    {Command::Revert, "revert"},
    {Command::Groups, "groups"},
    {Command::Keys, "keys"},
    {Command::Dump, "dump"},
    {Command::Watch, "watch"},
};

QString commandName(Command command)
{
    for (const CommandName &entry : s_commands) {
        if (entry.command == command) {
            return QString::fromLatin1(entry.name);
        }
    }
    return QString();
}

const char s_description[] =
    "Reads and writes configuration files the way applications see them: through the\n"
    "cascade of system-wide files, the user's global file and the user's own file, with\n"
    "the defaults of the lower-priority files and the locks (\"[$i]\") they set.\n"
    "\n"
    "Commands:\n"
    "  get     print the value of --key (exit code 1 when it is missing and no --default\n"
    "          is given)\n"
    "  set     write --value to --key\n"
    "  delete  delete --key; without --key, delete the group given by --group with all\n"
    "          its subgroups\n"
    "  revert  remove the user's value of --key from the file, so that the value of the\n"
    "          lower-priority files (or none) shows through again\n"
    "  groups  list the subgroups of --group (the top-level groups without --group)\n"
    "  keys    list the keys of --group (the keys outside any group without --group)\n"
    "  dump    show every group and key as applications see them; marks values that are\n"
    "          locked, that come only from lower-priority files (default) and that were\n"
    "          expanded from \"$\" variables\n"
    "  watch   print the changes that programs save with --notify (WriteNotify) into the\n"
    "          file (limited to --group and its subgroups), one line per key or one JSON\n"
    "          object per save with --json, until interrupted; needs a session D-Bus\n"
    "\n"
    "Types (--type): string (the default), bool, int, double, path, list, xdglist, point\n"
    "(x,y), size (width,height), rect (x,y,width,height), datetime (ISO 8601). A list\n"
    "takes one --value (or --default) per element and is printed one element per line.\n"
    "\n"
    "Exit codes: 0 success; 1 get of a missing key without --default, or watch without\n"
    "a session D-Bus; 2 usage error;\n"
    "3 the write was refused (locked entry or group, immutable or unwritable file). A\n"
    "refused or failed write leaves every file as it was.";

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The options and the commands that accept them, in the order of the help text.
enum class Option {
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
};

enum class Arity {
    Switch, // takes no value
    Once, // one value
    Repeated, // one value per occurrence
};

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
constexpr unsigned s_watch = commandBit(Command::Watch);
constexpr unsigned s_everyCommand = s_get | s_set | s_delete | s_revert | s_groups | s_keys | s_dump | s_watch;
// delete, only when it deletes a key (not a group).
constexpr unsigned s_deleteOfAKey = 1u << 16;

struct OptionRule {
    Option option;
    const char *name;
    Arity arity;
    const char *valueName;
    unsigned commands; // the commands that accept the option
    const char *commandsText; // those commands, as a message names them
    const char *description; // "%1" stands for the list of type names
};

// clang-format off
constexpr OptionRule s_optionRules[] = {
    {Option::File, "file", Arity::Once, "name", s_everyCommand, nullptr,
     "The configuration file. A relative name is opened through the cascade and the user's configuration location, as applications open it; an "
     "absolute path opens that file. Default: the user's global file \"orvoglobals\"."},
    {Option::Group, "group", Arity::Repeated, "name", s_everyCommand, nullptr,
     "The group; repeat for nesting (--group A --group B is B inside A). Default: the entries outside any group."},
    {Option::Key, "key", Arity::Once, "key", s_get | s_set | s_delete | s_revert, "get, set, delete and revert", "The key of the entry."},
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
    {Option::Json, "json", Arity::Switch, nullptr, s_get | s_groups | s_keys | s_dump | s_watch, "get, groups, keys, dump and watch",
     "get, groups, keys, dump, watch: print JSON."},
};
// clang-format on

const OptionRule &ruleOf(Option option)
{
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
    CommandLine()
        : m_help(m_parser.addHelpOption())
        , m_version(m_parser.addVersionOption())
    {
        m_parser.setApplicationDescription(QString::fromLatin1(s_description));
        for (const OptionRule &rule : s_optionRules) {
            QString description = QString::fromLatin1(rule.description);
            if (rule.option == Option::Type) {
                description = description.arg(typeNames().join(QLatin1String(", ")));
            }
            QCommandLineOption option(QString::fromLatin1(rule.name), description);
            if (rule.valueName) {
                option.setValueName(QString::fromLatin1(rule.valueName));
            }
            m_options.append(option);
        }
        m_parser.addOptions(m_options);
        m_parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of %1.").arg(commandNames()), QStringLiteral("<command>"));
    }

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
        return m_parser.value(m_options.at(int(option)));
    }
    QStringList values(Option option) const
    {
        return m_parser.values(m_options.at(int(option)));
    }

private:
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
    OptionChecks(const CommandLine &line, Options &options)
        : m_line(line)
        , m_options(options)
    {
    }

    QString command()
    {
        const QStringList positional = m_line.positionalArguments();
        if (positional.isEmpty()) {
            return QStringLiteral("no command given (one of %1)").arg(CommandLine::commandNames());
        }
        if (positional.size() > 1) {
            return QStringLiteral("unexpected argument %1 after the command %2").arg(quoted(positional.at(1)), quoted(positional.at(0)));
        }
        for (const CommandName &entry : s_commands) {
            if (positional.at(0) == QLatin1String(entry.name)) {
                m_options.command = entry.command;
                return QString();
            }
        }
        return QStringLiteral("unknown command %1 (one of %2)").arg(quoted(positional.at(0)), CommandLine::commandNames());
    }

    QString singleValues()
    {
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
            m_options.file = m_line.value(Option::File);
            if (m_options.file.isEmpty()) {
                return QStringLiteral("--file needs a file name");
            }
        }
        m_options.groups = m_line.values(Option::Group);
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
            if (const QString error = rejection(Option::Key); !error.isEmpty()) {
                return error;
            }
            m_options.keyGiven = true;
            m_options.key = m_line.value(Option::Key);
            return m_options.key.isEmpty() ? QStringLiteral("--key needs a key name") : QString();
        }
        if (command == Command::Get || command == Command::Set || command == Command::Revert) {
            return QStringLiteral("%1 needs --key").arg(commandName(command));
        }
        if (command == Command::Delete && m_options.groups.isEmpty()) {
            return QStringLiteral("delete needs --key, or --group to delete a whole group");
        }
        return QString();
    }

    QString type()
    {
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
        if (const QString error = typedValue(Option::Value, &m_options.value); !error.isEmpty()) {
            return error;
        }
        if (m_options.command == Command::Set && !m_line.isSet(Option::Value)) {
            return QStringLiteral("set needs --value");
        }
        return typedValue(Option::Default, &m_options.defaultValue);
    }

    QString switches()
    {
        m_options.global = m_line.isSet(Option::Global);
        m_options.localized = m_line.isSet(Option::Localized);
        m_options.notify = m_line.isSet(Option::Notify);
        m_options.json = m_line.isSet(Option::Json);
        for (const OptionRule &rule : s_optionRules) {
            if (rule.arity != Arity::Switch || !m_line.isSet(rule.option)) {
                continue;
            }
            if (const QString error = rejection(rule.option); !error.isEmpty()) {
                return error;
            }
        }
        return QString();
    }

private:
    // Why the command does not take option; empty when it does.
    QString rejection(Option option) const
    {
        const OptionRule &rule = ruleOf(option);
        const Command command = m_options.command;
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
        if (!m_line.isSet(option)) {
            return QString();
        }
        if (const QString error = rejection(option); !error.isEmpty()) {
            return error;
        }
        const QStringList texts = m_line.values(option);
        if (texts.size() > 1 && !isListType(m_options.type)) {
            return QStringLiteral("%1 given more than once; only list types take several values").arg(optionText(option));
        }
        QString error;
        *target = parseValue(m_options.type, texts, &error);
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
    if (!group.hasKey(key)) {
        return std::nullopt;
    }
    return group.readEntry(key, QVariant(QString())).toString();
}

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
    writeValue(probe, key, type, value, flags & ~OrvoConfigBase::WriteConfigFlags(OrvoConfigBase::WriteGlobal));
    return storedBytes(probe, key) == storedBytes(group, key);
}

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
    struct Level {
        QStringList children;
        qsizetype next = 0;
    };
    const auto sortedChildren = [&]() {
        QStringList children = childrenOf(group, path);
        children.sort();
        return Level{children};
    };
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
                group = group.parent();
                path.removeLast();
            }
            continue;
        }
        const QString child = level.children.at(level.next++);
        group = childOf(group, path, child);
        path.append(child);
        if (!visit(group, path)) {
            return;
        }
        levels.push_back(sortedChildren());
    }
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
    Options options;
    const int parsed = parse(arguments, &options);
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
    case Command::Watch:
        return watch(options);
    }
    return ExitUsage;
}

int Tool::usageError(const QString &message)
{
    m_err << "orvoconfig: " << message << "\n"
          << "Try \"orvoconfig --help\".\n";
    m_err.flush();
    return ExitUsage;
}

int Tool::parse(const QStringList &arguments, Options *options)
{
    CommandLine line;
    if (!line.parser().parse(arguments)) {
        return usageError(line.parser().errorText());
    }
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
    const Step steps[] = {
        &OptionChecks::command,
        &OptionChecks::singleValues,
        &OptionChecks::names,
        &OptionChecks::key,
        &OptionChecks::type,
        &OptionChecks::values,
        &OptionChecks::switches,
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
    if (options.localeGiven) {
        config->setLocale(options.locale);
    }
    return config;
}

OrvoConfigGroup Tool::groupOf(const OrvoSharedConfig::Ptr &config, const Options &options)
{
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
    const QString target = writeTarget(config, flags);
    const QFileInfo targetInfo(target);
    if (targetInfo.isDir()) {
        return refused(target, QStringLiteral("it is a directory"));
    }
    if (!targetInfo.exists()) {
        // The file and its missing directories are created below the nearest existing
        // ancestor, which has to be a directory.
        QFileInfo ancestor(targetInfo.absolutePath());
        while (!ancestor.exists() && !ancestor.isRoot()) {
            ancestor.setFile(ancestor.absolutePath());
        }
        if (ancestor.exists() && !ancestor.isDir()) {
            return refused(target, QStringLiteral("the file is not writable (%1 is not a directory)").arg(quoted(ancestor.filePath())));
        }
    }
    if (config.isImmutable()) {
        return refused(target, QStringLiteral("the configuration is immutable (a file of its cascade is locked with \"[$i]\")"));
    }
    OrvoConfigBase::AccessLevel access = config.accessMode();
    if (flags.testFlag(OrvoConfigBase::WriteGlobal)) {
        const OrvoConfig globals(QStringLiteral("orvoglobals"));
        if (globals.isImmutable()) {
            return refused(target, QStringLiteral("the global configuration is immutable (a global file is locked with \"[$i]\")"));
        }
        access = globals.accessMode();
    }
    if (access == OrvoConfigBase::AccessNone) {
        return refused(target, QStringLiteral("the file cannot be read"));
    }
    if (access != OrvoConfigBase::AccessReadWrite) {
        return refused(target, QStringLiteral("the file is not writable"));
    }
    if (group.isImmutable()) {
        return refused(target, QStringLiteral("the group %1 is locked").arg(groupLabel(path)));
    }
    if (key && group.isEntryImmutable(*key)) {
        return refused(target, QStringLiteral("the entry %1 in %2 is locked").arg(quoted(*key), groupLabel(path)));
    }
    return ExitSuccess;
}

int Tool::save(OrvoConfig &config, OrvoConfigBase::WriteConfigFlags flags)
{
    if (config.sync()) {
        return ExitSuccess;
    }
    // Nothing was replaced on disk; do not let the config retry when it is destroyed.
    config.markAsClean();
    return refused(writeTarget(config, flags), QStringLiteral("saving failed (see the messages above); the file was left as it was"));
}

void Tool::warnIfUnreadable(const OrvoConfig &config)
{
    if (config.accessMode() == OrvoConfigBase::AccessNone) {
        m_err << "orvoconfig: warning: " << quoted(filePath(config)) << " cannot be read; showing what applications see without it\n";
        m_err.flush();
    }
}

int Tool::get(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    const OrvoConfigGroup group = groupOf(config, options);
    const bool hasDefault = options.defaultValue.isValid();

    bool found = group.hasKey(options.key);
    if (found && !storedValueConverts(group, options.key, options.type)) {
        found = false;
        if (!hasDefault) {
            m_err << "orvoconfig: the value " << quoted(storedText(group, options.key).value_or(QString())) << " of " << quoted(options.key) << " in "
                  << groupLabel(options.groups) << " is not a valid " << typeName(options.type) << "\n";
            m_err.flush();
            return ExitNotFound;
        }
    }
    if (!found && !hasDefault) {
        return ExitNotFound;
    }
    const QVariant value = readValue(group, options.key, options.type, options.defaultValue);

    if (options.json) {
        QJsonObject object{
            {QStringLiteral("file"), filePath(*config)},
            {QStringLiteral("group"), QJsonArray::fromStringList(options.groups)},
            {QStringLiteral("key"), options.key},
            {QStringLiteral("type"), typeName(options.type)},
            {QStringLiteral("found"), found},
            {QStringLiteral("value"), formatJson(options.type, value)},
        };
        m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
    } else {
        const QStringList lines = formatText(options.type, value);
        for (const QString &line : lines) {
            m_out << line << "\n";
        }
    }
    m_out.flush();
    return ExitSuccess;
}

int Tool::set(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
        return check;
    }
    writeValue(group, options.key, options.type, options.value, flags);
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
    return save(*config, flags);
}

int Tool::deleteEntryOrGroup(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);

    if (options.keyGiven) {
        if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
            return check;
        }
        if (!group.hasKey(options.key)) {
            return ExitSuccess; // nothing to delete
        }
        group.deleteEntry(options.key, flags);
        if (!config->isDirty()) {
            if (!group.hasKey(options.key)) {
                return ExitSuccess;
            }
            return refused(writeTarget(*config, flags), QStringLiteral("the entry %1 in %2 is locked").arg(quoted(options.key), groupLabel(options.groups)));
        }
        return save(*config, flags);
    }

    if (const int check = checkWrite(*config, group, options.groups, nullptr, flags); check != ExitSuccess) {
        return check;
    }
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
    return save(*config, flags);
}

int Tool::revert(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    OrvoConfigGroup group = groupOf(config, options);
    const OrvoConfigBase::WriteConfigFlags flags = writeFlags(*config, options);
    if (const int check = checkWrite(*config, group, options.groups, &options.key, flags); check != ExitSuccess) {
        return check;
    }
    // Revert on the file alone: the key leaves the file and the lower-priority files show
    // through. On the whole cascade a reverted entry would take over the bits of its
    // default, so a default from a global file would send the change to the user's
    // global file, removing the key there and leaving the override in this file.
    // Opened by the same name, so that watchers of that name hear a --notify revert.
    OrvoConfig file(config->name(), OrvoConfig::SingleFile, config->locationType());
    file.setLocale(config->locale());
    OrvoConfigGroup fileGroup = groupOf(&file, options);
    fileGroup.revertToDefault(options.key, flags);
    if (!file.isDirty()) {
        return ExitSuccess; // nothing to revert
    }
    return save(file, flags);
}

int Tool::groups(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    QStringList names = options.groups.isEmpty() ? config->groupList() : groupOf(config, options).groupList();
    names.sort();
    if (options.json) {
        m_out << QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact) << "\n";
    } else {
        for (const QString &name : std::as_const(names)) {
            m_out << name << "\n";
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
            m_out << name << "\n";
        }
    }
    m_out.flush();
    return ExitSuccess;
}

namespace
{
struct DumpEntry {
    QString key;
    QString value; // as applications read it
    QString raw; // as stored
    bool locked = false;
    bool fromDefault = false;
};

struct DumpGroup {
    QStringList path;
    bool locked = false;
    QList<DumpEntry> entries;
};

DumpGroup collectGroup(OrvoConfig &config, const OrvoConfigGroup &group, const QStringList &path)
{
    DumpGroup result{path, group.isImmutable(), {}};
    const QStringList keys = group.keyList();
    for (const QString &key : keys) {
        DumpEntry entry;
        entry.key = key;
        entry.value = group.readEntry(key, QString());
        entry.raw = storedText(group, key).value_or(QString());
        entry.locked = group.isEntryImmutable(key);
        if (group.hasDefault(key)) {
            config.setReadDefaults(true);
            const std::optional<QString> defaultText = storedText(group, key);
            config.setReadDefaults(false);
            entry.fromDefault = defaultText == entry.raw;
        }
        result.entries.append(entry);
    }
    return result;
}

// group and its subgroups (sorted by name, depth first), those without entries left out.
void collectTree(const OrvoSharedConfig::Ptr &config, const OrvoConfigGroup &group, const QStringList &path, QList<DumpGroup> *groups)
{
    walkGroups(
        group,
        path,
        [&](const OrvoConfigGroup &g, const QStringList &at) {
            return at.isEmpty() ? config->groupList() : g.groupList();
        },
        [&](OrvoConfigGroup &g, const QStringList &at, const QString &child) {
            return at.isEmpty() ? OrvoConfigGroup(config, child) : g.group(child);
        },
        [&](const OrvoConfigGroup &g, const QStringList &at) {
            DumpGroup collected = collectGroup(*config, g, at);
            if (!collected.entries.isEmpty()) {
                groups->append(collected);
            }
            return true;
        });
}

QJsonObject dumpJson(const QString &file, bool immutable, const QList<DumpGroup> &groups)
{
    QJsonArray groupArray;
    for (const DumpGroup &group : groups) {
        QJsonArray entryArray;
        for (const DumpEntry &entry : group.entries) {
            entryArray.append(QJsonObject{
                {QStringLiteral("key"), entry.key},
                {QStringLiteral("value"), entry.value},
                {QStringLiteral("raw"), entry.raw},
                {QStringLiteral("locked"), entry.locked},
                {QStringLiteral("default"), entry.fromDefault},
                {QStringLiteral("expanded"), entry.value != entry.raw},
            });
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

// One entry in the file format, with its marks as a comment.
QString dumpLine(const DumpEntry &entry)
{
    QStringList marks;
    if (entry.locked) {
        marks << QStringLiteral("locked");
    }
    if (entry.fromDefault) {
        marks << QStringLiteral("default");
    }
    if (entry.value != entry.raw) {
        marks << QStringLiteral("expanded from %1").arg(quoted(OrvoToolSupport::escapedText(entry.raw, TextKind::Value)));
    }
    QString line =
        OrvoToolSupport::escapedText(entry.key, TextKind::Key) + QLatin1Char('=') + OrvoToolSupport::escapedText(entry.value, TextKind::Value);
    if (!marks.isEmpty()) {
        line += QLatin1String("    # ") + marks.join(QLatin1String(", "));
    }
    return line;
}
} // namespace

int Tool::dump(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);
    QList<DumpGroup> groups;
    collectTree(config, groupOf(config, options), options.groups, &groups);

    const QString file = filePath(*config);
    if (options.json) {
        m_out << QJsonDocument(dumpJson(file, config->isImmutable(), groups)).toJson(QJsonDocument::Compact) << "\n";
        m_out.flush();
        return ExitSuccess;
    }

    m_out << "# " << file << "\n";
    if (config->isImmutable()) {
        m_out << "# immutable: a file of the cascade is locked with \"[$i]\"\n";
    }
    for (const DumpGroup &group : std::as_const(groups)) {
        if (!group.path.isEmpty()) {
            m_out << "\n" << groupLabel(group.path) << (group.locked ? "[$i]" : "") << "\n";
        }
        for (const DumpEntry &entry : group.entries) {
            m_out << dumpLine(entry) << "\n";
        }
    }
    m_out.flush();
    return ExitSuccess;
}

int Tool::watch(const Options &options)
{
    return watchConfig(openConfig(options), options.groups, options.json ? WatchOutput::Json : WatchOutput::Lines, m_out, m_err);
}

} // namespace OrvoTool
