#include "orvoconfigtool.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <functional>
#include <optional>

#include "orvoconfigcoreversion.h"
#include "orvoconfiggroup.h"
#include "orvoconfigwatch.h"

namespace OrvoTool
{

namespace
{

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

bool isWriteCommand(Command command)
{
    return command == Command::Set || command == Command::Delete || command == Command::Revert;
}

// Escapes text for the one-line-per-entry form of dump, as the file format does.
enum class TextKind {
    Group,
    Key,
    Value,
};

QString escapeText(const QString &text, TextKind kind)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\t':
            result += QLatin1String("\\t");
            break;
        case '\n':
            result += QLatin1String("\\n");
            break;
        case '\r':
            result += QLatin1String("\\r");
            break;
        case '\\':
            result += QLatin1String("\\\\");
            break;
        case '[':
        case ']':
            if (kind == TextKind::Value) {
                result += c;
            } else {
                result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            }
            break;
        case '=':
            if (kind == TextKind::Key) {
                result += QLatin1String("\\x3d");
            } else {
                result += c;
            }
            break;
        default:
            if (c.unicode() < 0x20) {
                result += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
            } else {
                result += c;
            }
        }
    }
    if (kind != TextKind::Group && !result.isEmpty()) {
        if (result.startsWith(QLatin1Char(' '))) {
            result.replace(0, 1, QLatin1String("\\s"));
        }
        if (result.endsWith(QLatin1Char(' '))) {
            result.replace(result.size() - 1, 1, QLatin1String("\\s"));
        }
    }
    return result;
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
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

// The first locked entry of group or of one of its subgroups.
std::optional<LockedEntry> findLockedEntry(OrvoConfigGroup group, const QStringList &path)
{
    const QStringList keys = group.keyList();
    for (const QString &key : keys) {
        if (group.isEntryImmutable(key)) {
            return LockedEntry{path, key};
        }
    }
    QStringList children = group.groupList();
    children.sort();
    for (const QString &child : std::as_const(children)) {
        if (auto locked = findLockedEntry(group.group(child), path + QStringList{child})) {
            return locked;
        }
    }
    return std::nullopt;
}

} // namespace

QString groupLabel(const QStringList &path)
{
    if (path.isEmpty()) {
        return QStringLiteral("the top level (no group)");
    }
    QString label;
    for (const QString &segment : path) {
        label += QLatin1Char('[') + escapeText(segment, TextKind::Group) + QLatin1Char(']');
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(s_description));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();

    const QCommandLineOption fileOption(QStringLiteral("file"),
                                        QStringLiteral("The configuration file. A relative name is opened through the cascade and the "
                                                       "user's configuration location, as applications open it; an absolute path opens "
                                                       "that file. Default: the user's global file \"orvoglobals\"."),
                                        QStringLiteral("name"));
    const QCommandLineOption groupOption(QStringLiteral("group"),
                                         QStringLiteral("The group; repeat for nesting (--group A --group B is B inside A). Default: the "
                                                        "entries outside any group."),
                                         QStringLiteral("name"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The key of the entry."), QStringLiteral("key"));
    const QCommandLineOption valueOption(QStringLiteral("value"),
                                         QStringLiteral("The value to set (set). For list types, give it once per element."),
                                         QStringLiteral("value"));
    const QCommandLineOption defaultOption(QStringLiteral("default"),
                                           QStringLiteral("The value get prints when the key is missing or its value does not convert to "
                                                          "--type. For list types, give it once per element."),
                                           QStringLiteral("value"));
    const QCommandLineOption typeOption(QStringLiteral("type"),
                                        QStringLiteral("The type of the value for get and set: %1. Default: string.").arg(typeNames().join(QLatin1String(", "))),
                                        QStringLiteral("type"));
    const QCommandLineOption localeOption(QStringLiteral("locale"),
                                          QStringLiteral("The locale of localized values, such as de or pt_BR. Default: the locale of the "
                                                         "environment."),
                                          QStringLiteral("locale"));
    const QCommandLineOption globalOption(QStringLiteral("global"),
                                          QStringLiteral("set, delete: write the entry to the user's global file \"orvoglobals\" instead of "
                                                         "the file itself."));
    const QCommandLineOption localizedOption(QStringLiteral("localized"),
                                             QStringLiteral("set, delete: write the localized variant of the entry for the locale (see "
                                                            "--locale)."));
    const QCommandLineOption notifyOption(QStringLiteral("notify"),
                                          QStringLiteral("set, delete, revert: mark the change for announcement to configuration "
                                                         "watchers."));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("get, groups, keys, dump, watch: print JSON."));

    parser.addOptions({fileOption,
                       groupOption,
                       keyOption,
                       valueOption,
                       defaultOption,
                       typeOption,
                       localeOption,
                       globalOption,
                       localizedOption,
                       notifyOption,
                       jsonOption});
    QStringList commandNames;
    for (const CommandName &entry : s_commands) {
        commandNames.append(QString::fromLatin1(entry.name));
    }
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("One of %1.").arg(commandNames.join(QLatin1String(", "))), QStringLiteral("<command>"));

    if (!parser.parse(arguments)) {
        return usageError(parser.errorText());
    }
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        m_out << parser.helpText();
        m_out.flush();
        return ExitSuccess;
    }
    if (parser.isSet(versionOption)) {
        m_out << "orvoconfig " << OFW6CONFIG_VERSION_STRING << "\n";
        m_out.flush();
        return ExitSuccess;
    }

    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return usageError(QStringLiteral("no command given (one of %1)").arg(commandNames.join(QLatin1String(", "))));
    }
    if (positional.size() > 1) {
        return usageError(QStringLiteral("unexpected argument %1 after the command %2").arg(quoted(positional.at(1)), quoted(positional.at(0))));
    }
    bool known = false;
    for (const CommandName &entry : s_commands) {
        if (positional.at(0) == QLatin1String(entry.name)) {
            options->command = entry.command;
            known = true;
        }
    }
    if (!known) {
        return usageError(QStringLiteral("unknown command %1 (one of %2)").arg(quoted(positional.at(0)), commandNames.join(QLatin1String(", "))));
    }
    const Command command = options->command;
    const QString name = commandName(command);

    // Options that take one value.
    for (const QCommandLineOption *option : {&fileOption, &keyOption, &typeOption, &localeOption}) {
        if (parser.values(*option).size() > 1) {
            return usageError(QStringLiteral("--%1 given more than once").arg(option->names().constFirst()));
        }
    }
    auto notFor = [&](const QString &option, const QString &commands) {
        return usageError(QStringLiteral("%1 cannot be used with %2 (only with %3)").arg(option, name, commands));
    };

    if (parser.isSet(fileOption)) {
        options->fileGiven = true;
        options->file = parser.value(fileOption);
        if (options->file.isEmpty()) {
            return usageError(QStringLiteral("--file needs a file name"));
        }
    }
    options->groups = parser.values(groupOption);
    for (const QString &group : std::as_const(options->groups)) {
        if (group.isEmpty()) {
            return usageError(QStringLiteral("--group needs a group name"));
        }
    }
    if (parser.isSet(localeOption)) {
        options->localeGiven = true;
        options->locale = parser.value(localeOption);
        if (options->locale.isEmpty()) {
            return usageError(QStringLiteral("--locale needs a locale name such as de or pt_BR"));
        }
    }

    // --key: required by get, set and revert; delete without it deletes a group.
    if (parser.isSet(keyOption)) {
        if (command == Command::Groups || command == Command::Keys || command == Command::Dump || command == Command::Watch) {
            return notFor(QStringLiteral("--key"), QStringLiteral("get, set, delete and revert"));
        }
        options->keyGiven = true;
        options->key = parser.value(keyOption);
        if (options->key.isEmpty()) {
            return usageError(QStringLiteral("--key needs a key name"));
        }
    } else if (command == Command::Get || command == Command::Set || command == Command::Revert) {
        return usageError(QStringLiteral("%1 needs --key").arg(name));
    } else if (command == Command::Delete && options->groups.isEmpty()) {
        return usageError(QStringLiteral("delete needs --key, or --group to delete a whole group"));
    }

    if (parser.isSet(typeOption)) {
        if (command != Command::Get && command != Command::Set) {
            return notFor(QStringLiteral("--type"), QStringLiteral("get and set"));
        }
        const QString typeText = parser.value(typeOption);
        const auto type = typeFromName(typeText);
        if (!type) {
            return usageError(QStringLiteral("unknown type %1 for --type (one of %2)").arg(quoted(typeText), typeNames().join(QLatin1String(", "))));
        }
        options->type = *type;
    }
    const bool listType = isListType(options->type);

    if (parser.isSet(valueOption)) {
        if (command != Command::Set) {
            return notFor(QStringLiteral("--value"), QStringLiteral("set"));
        }
        const QStringList texts = parser.values(valueOption);
        if (texts.size() > 1 && !listType) {
            return usageError(QStringLiteral("--value given more than once; only list types take several values"));
        }
        QString error;
        options->value = parseValue(options->type, texts, &error);
        if (!options->value.isValid()) {
            return usageError(QStringLiteral("--value: %1").arg(error));
        }
    } else if (command == Command::Set) {
        return usageError(QStringLiteral("set needs --value"));
    }

    if (parser.isSet(defaultOption)) {
        if (command != Command::Get) {
            return notFor(QStringLiteral("--default"), QStringLiteral("get"));
        }
        const QStringList texts = parser.values(defaultOption);
        if (texts.size() > 1 && !listType) {
            return usageError(QStringLiteral("--default given more than once; only list types take several values"));
        }
        QString error;
        options->defaultValue = parseValue(options->type, texts, &error);
        if (!options->defaultValue.isValid()) {
            return usageError(QStringLiteral("--default: %1").arg(error));
        }
    }

    options->global = parser.isSet(globalOption);
    options->localized = parser.isSet(localizedOption);
    options->notify = parser.isSet(notifyOption);
    options->json = parser.isSet(jsonOption);
    if (options->global && command != Command::Set && command != Command::Delete) {
        return notFor(QStringLiteral("--global"), QStringLiteral("set and delete"));
    }
    if (options->localized && command != Command::Set && !(command == Command::Delete && options->keyGiven)) {
        return notFor(QStringLiteral("--localized"), QStringLiteral("set and delete of a key"));
    }
    if (options->notify && !isWriteCommand(command)) {
        return notFor(QStringLiteral("--notify"), QStringLiteral("set, delete and revert"));
    }
    if (options->json && isWriteCommand(command)) {
        return notFor(QStringLiteral("--json"), QStringLiteral("get, groups, keys, dump and watch"));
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

QString Tool::filePath(const OrvoConfig &config)
{
    const QString name = config.name();
    if (!QDir::isRelativePath(name)) {
        return name;
    }
    return QStandardPaths::writableLocation(config.locationType()) + QLatin1Char('/') + name;
}

QString Tool::userGlobalFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1String("/orvoglobals");
}

bool Tool::isGlobalFile(const OrvoConfig &config)
{
    return filePath(config) == userGlobalFilePath();
}

OrvoConfigBase::WriteConfigFlags Tool::writeFlags(const OrvoConfig &config, const Options &options) const
{
    OrvoConfigBase::WriteConfigFlags flags = OrvoConfigBase::WriteToFile;
    // The user's global file holds its own entries as ordinary ones: for it, --global
    // names the file itself.
    if (options.global && !isGlobalFile(config)) {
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
    return flags.testFlag(OrvoConfigBase::WriteGlobal) ? userGlobalFilePath() : filePath(config);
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

int Tool::dump(const Options &options)
{
    const OrvoSharedConfig::Ptr config = openConfig(options);
    warnIfUnreadable(*config);

    struct Entry {
        QString key;
        QString value; // as applications read it
        QString raw; // as stored
        bool locked = false;
        bool fromDefault = false;
    };
    struct Group {
        QStringList path;
        bool locked = false;
        QList<Entry> entries;
    };
    QList<Group> groups;

    const auto collect = [&](const OrvoConfigGroup &group, const QStringList &path) {
        Group result{path, group.isImmutable(), {}};
        const QStringList keys = group.keyList();
        for (const QString &key : keys) {
            Entry entry;
            entry.key = key;
            entry.value = group.readEntry(key, QString());
            entry.raw = storedText(group, key).value_or(QString());
            entry.locked = group.isEntryImmutable(key);
            if (group.hasDefault(key)) {
                config->setReadDefaults(true);
                const std::optional<QString> defaultText = storedText(group, key);
                config->setReadDefaults(false);
                entry.fromDefault = defaultText == entry.raw;
            }
            result.entries.append(entry);
        }
        if (!result.entries.isEmpty()) {
            groups.append(result);
        }
    };
    std::function<void(OrvoConfigGroup, const QStringList &)> visit = [&](OrvoConfigGroup group, const QStringList &path) {
        collect(group, path);
        QStringList children = path.isEmpty() ? config->groupList() : group.groupList();
        children.sort();
        for (const QString &child : std::as_const(children)) {
            visit(path.isEmpty() ? OrvoConfigGroup(config, child) : group.group(child), path + QStringList{child});
        }
    };
    visit(groupOf(config, options), options.groups);

    const QString file = filePath(*config);
    if (options.json) {
        QJsonArray groupArray;
        for (const Group &group : std::as_const(groups)) {
            QJsonArray entryArray;
            for (const Entry &entry : group.entries) {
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
        const QJsonObject object{
            {QStringLiteral("file"), file},
            {QStringLiteral("immutable"), config->isImmutable()},
            {QStringLiteral("groups"), groupArray},
        };
        m_out << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
        m_out.flush();
        return ExitSuccess;
    }

    m_out << "# " << file << "\n";
    if (config->isImmutable()) {
        m_out << "# immutable: a file of the cascade is locked with \"[$i]\"\n";
    }
    for (const Group &group : std::as_const(groups)) {
        if (!group.path.isEmpty()) {
            m_out << "\n" << groupLabel(group.path) << (group.locked ? "[$i]" : "") << "\n";
        }
        for (const Entry &entry : group.entries) {
            QStringList marks;
            if (entry.locked) {
                marks << QStringLiteral("locked");
            }
            if (entry.fromDefault) {
                marks << QStringLiteral("default");
            }
            if (entry.value != entry.raw) {
                marks << QStringLiteral("expanded from %1").arg(quoted(escapeText(entry.raw, TextKind::Value)));
            }
            m_out << escapeText(entry.key, TextKind::Key) << "=" << escapeText(entry.value, TextKind::Value);
            if (!marks.isEmpty()) {
                m_out << "    # " << marks.join(QLatin1String(", "));
            }
            m_out << "\n";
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
