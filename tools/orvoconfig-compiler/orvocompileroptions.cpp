// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The options file of the class generator, read with the library's own config reader.

#include "orvocompileroptions.h"

#include "orvocompilerdiagnostics.h"
#include "orvocppnames.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace
{
// These constants serve both the reads and the list of known keys. A new option has to be added to
// knownKeys as well, or read() reports it as unknown.
constexpr const char *classNameKey = "ClassName";
constexpr const char *namespaceKey = "Namespace";
constexpr const char *baseClassKey = "BaseClass";
constexpr const char *singletonKey = "Singleton";
constexpr const char *changeSignalsKey = "ChangeSignals";
constexpr const char *configNameKey = "ConfigName";
constexpr const char *configArgumentKey = "ConfigArgument";

// The two spellings BaseClass accepts are also the ones baseClassName() returns.
const QLatin1StringView coreBase("OrvoCoreConfigSkeleton");
const QLatin1StringView guiBase("OrvoConfigSkeleton");

const char *const knownKeys[] = {classNameKey, namespaceKey, baseClassKey, singletonKey, changeSignalsKey, configNameKey, configArgumentKey};

bool isKnownKey(const QString &key)
{
    // The comparison is exact: "classname" is not ClassName and is reported.
    for (const char *known : knownKeys) {
        if (key == QLatin1StringView(known)) {
            return true;
        }
    }
    return false;
}

// true or false, as the library reads booleans; anything else is reported.
bool readFlag(const OrvoConfigGroup &group, const char *key, const QString &fileName, OrvoCompilerDiagnostics &diagnostics)
{
    // Case and outer spaces do not matter, so " TRUE " is true. A missing key and an empty value
    // both mean false; "1" or "yes" is an error.
    const QString text = group.readEntry(key, QString()).trimmed().toLower();
    if (text.isEmpty() || text == "false"_L1) {
        return false;
    }
    if (text == "true"_L1) {
        return true;
    }
    // The entry is read again because text is already trimmed and in lower case, and the message
    // should show what the file says.
    diagnostics.error(fileName, 0, 0, u"%1 must be true or false, not \"%2\""_s.arg(QLatin1StringView(key), group.readEntry(key, QString())));
    return false;
}
}

QString OrvoCompilerOptions::baseClassName() const
{
    return base == Base::Gui ? QString(guiBase) : QString(coreBase);
}

bool OrvoCompilerOptions::read(const QString &fileName, OrvoCompilerDiagnostics &diagnostics)
{
    const QFileInfo info(fileName);
    // A directory is refused too, since isFile() is false for it.
    if (!info.isFile() || !info.isReadable()) {
        diagnostics.error(fileName, 0, 0, u"cannot read the options file"_s);
        return false;
    }
    // The diagnostics may hold errors from earlier steps; comparing with this count at the end
    // makes the result speak for this file alone.
    const int errorsBefore = diagnostics.errorCount();
    const OrvoConfig config(info.absoluteFilePath(), OrvoConfig::SingleFile);
    const OrvoConfigGroup group = config.group(QString());

    // The loop goes on after a report, so one run lists every unknown key.
    for (const QString &key : group.keyList()) {
        if (!isKnownKey(key)) {
            diagnostics.error(fileName, 0, 0, u"unknown option \"%1\""_s.arg(key));
        }
    }
    for (const QString &groupName : config.groupList()) {
        // The empty name and "<default>" are let through as they do not stand for a group of the
        // file's own; every other group is an error, even one with no known key in it.
        if (!groupName.isEmpty() && groupName != "<default>"_L1) {
            diagnostics.error(fileName, 0, 0, u"unexpected group \"%1\": the options come before any group"_s.arg(groupName));
        }
    }

    className = group.readEntry(classNameKey, QString()).trimmed();
    if (className.isEmpty()) {
        diagnostics.error(fileName, 0, 0, u"ClassName is missing"_s);
    } else if (!OrvoCppNames::isIdentifier(className) || OrvoCppNames::isKeyword(className)) {
        diagnostics.error(fileName, 0, 0, u"ClassName \"%1\" is not a C++ identifier"_s.arg(className));
    }

    const QString ns = group.readEntry(namespaceKey, QString()).trimmed();
    // The empty case needs its own branch, because splitting an empty string gives a list with one
    // empty part. "A::B" becomes A and B, outermost first.
    namespaces = ns.isEmpty() ? QStringList() : ns.split(u"::"_s);
    for (const QString &part : std::as_const(namespaces)) {
        if (!OrvoCppNames::isIdentifier(part) || OrvoCppNames::isKeyword(part)) {
            diagnostics.error(fileName, 0, 0, u"Namespace \"%1\" is not a C++ namespace name"_s.arg(ns));
            // One report is enough, as the message quotes the whole namespace and not the part.
            break;
        }
    }

    const QString baseName = group.readEntry(baseClassKey, QString()).trimmed();
    // A missing BaseClass means the core skeleton. With an unknown name, base keeps the value it
    // had and the error makes read() fail.
    if (baseName.isEmpty() || baseName == coreBase) {
        base = Base::Core;
    } else if (baseName == guiBase) {
        base = Base::Gui;
    } else {
        diagnostics.error(fileName, 0, 0, u"BaseClass must be OrvoCoreConfigSkeleton or OrvoConfigSkeleton, not \"%1\""_s.arg(baseName));
    }

    singleton = readFlag(group, singletonKey, fileName, diagnostics);
    changeSignals = readFlag(group, changeSignalsKey, fileName, diagnostics);
    configArgument = readFlag(group, configArgumentKey, fileName, diagnostics);
    // Taken as written, without the trimming the other values get.
    configName = group.readEntry(configNameKey, QString());
    // Constructors that take the configuration leave no use for a name. A singleton with both
    // options gets no warning, and the warning does not make read() fail.
    if (configArgument && !singleton && !configName.isEmpty()) {
        diagnostics.warning(fileName, 0, 0, u"ConfigName is not used: with ConfigArgument=true the constructors take the configuration"_s);
    }
    return diagnostics.errorCount() == errorsBefore;
}
