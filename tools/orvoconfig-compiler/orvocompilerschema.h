// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCOMPILERSCHEMA_H
#define ORVOCOMPILERSCHEMA_H

#include "orvocompileroptions.h"
#include "orvoschemaparser_p.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class OrvoCompilerDiagnostics;

// How a schema type becomes C++: the variable's type, the item class and how a value is
// passed to a setter.
struct OrvoCompilerType {
    QLatin1StringView schemaType;
    QLatin1StringView cppType;
    QLatin1StringView itemClass;
    // The Qt header the type needs; empty for built-in types.
    QLatin1StringView header;
    enum Passing {
        ByValue,
        ByReference,
    } passing;
    enum Kind {
        Plain,
        Bounded,
        Enum,
        GuiOnly,
    } kind;
    // How bounds compare and are spelt.
    enum Number {
        NotANumber,
        Signed,
        Unsigned,
        Floating,
    } number;
    QLatin1StringView literalSuffix;
    // The C++ expression of the default an entry's text gives (not for enums, whose
    // default depends on their choices); ok tells whether the text was well formed.
    QString (*defaultExpression)(const QString &text, bool *ok);
};

struct OrvoCompilerChoice {
    QString name;
    QString label;
    QString whatsThis;
};

// One setting of the generated class, with everything the generator writes for it.
struct OrvoCompilerSetting {
    const OrvoCompilerType *type = nullptr;
    // The skeleton group the setting is stored in, when the class must switch to it
    // before creating the item (a group element came before it).
    bool startsGroup = false;
    QString group;
    QString name;
    QString key;
    QString label;
    QString whatsThis;
    // C++ expressions.
    QString defaultValue;
    QString minValue;
    QString maxValue;
    QList<OrvoCompilerChoice> choices;

    // C++ names.
    QString getter;
    QString setter;
    QString signal;
    QString immutable;
    QString itemGetter;
    QString member;
    QString itemMember;
    // The enum type of an enum setting; its id in the change notifications otherwise.
    QString enumType;
    QString id;

    QString valueType() const;
    QString parameterType() const;
};

/*
 * Reads a schema document as the loader does and checks that every entry can become a
 * setting of a C++ class: a known type, a unique name usable as an identifier, a default
 * that parses, bounds that fit. Every problem is reported with the place it was found.
 */
class OrvoCompilerSchema : public OrvoSchemaHandler
{
public:
    OrvoCompilerSchema(const OrvoCompilerOptions &options, OrvoCompilerDiagnostics &diagnostics);

    bool read(const QString &fileName);

    QList<OrvoCompilerSetting> settings() const
    {
        return m_settings;
    }
    // The Qt headers the settings' types need, sorted.
    QStringList headers() const;

    void startGroup(const QString &name, const OrvoSchemaLocation &location) override;
    void entry(const OrvoSchemaEntry &entry) override;

private:
    void error(const OrvoSchemaLocation &location, const QString &message);
    void warning(const OrvoSchemaLocation &location, const QString &message);
    bool nameSetting(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry);
    bool claim(const QString &identifier, const QString &owner, const OrvoSchemaLocation &location);
    QString defaultExpression(const OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry, bool *ok);
    bool setBounds(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry);
    bool setChoices(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry);

    const OrvoCompilerOptions &m_options;
    OrvoCompilerDiagnostics &m_diagnostics;
    QString m_fileName;
    QList<OrvoCompilerSetting> m_settings;
    // Identifiers of the class taken so far, with what took them.
    QHash<QString, QString> m_identifiers;
    // Item names and group + key pairs, with where they were declared.
    QHash<QString, OrvoSchemaLocation> m_names;
    QHash<QString, OrvoSchemaLocation> m_keys;
    QString m_group;
    bool m_groupStarted = false;
    bool m_groupPending = false;
};

#endif
