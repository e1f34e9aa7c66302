// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGTOOL_VALUE_H
#define ORVOCONFIGTOOL_VALUE_H

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include "orvoconfigbase.h"

class OrvoConfigGroup;

/*
 * The value types of the command line ("--type") and their conversions: text given on
 * the command line to a typed value, a typed value to text or JSON for output, and the
 * library's typed read and write for each type.
 */
namespace OrvoTool
{

enum class ValueType {
    String,
    Bool,
    Int,
    Double,
    Path,
    List,
    XdgList,
    Point,
    Size,
    Rect,
    DateTime,
};

// The names accepted by "--type", in the order they are listed in the help.
QStringList typeNames();
std::optional<ValueType> typeFromName(const QString &name);
QString typeName(ValueType type);

// List types take one command-line value per element.
bool isListType(ValueType type);

// Parses the command-line text of a value ("--value" or "--default"). texts holds one
// element per occurrence of the option; every type but the list types takes exactly one.
// On failure returns an invalid QVariant and sets error to a message that quotes the text
// and names the type.
QVariant parseValue(ValueType type, const QStringList &texts, QString *error);

// The value as printed by "get": one line per list element, one line otherwise.
QStringList formatText(ValueType type, const QVariant &value);
QJsonValue formatJson(ValueType type, const QVariant &value);

// The library's typed read of key in group, as an application of that type reads it.
QVariant readValue(const OrvoConfigGroup &group, const QString &key, ValueType type, const QVariant &defaultValue);

// Whether the stored value of key converts to type. Types whose reads cannot fail
// (strings, paths, lists, booleans) always convert.
bool storedValueConverts(const OrvoConfigGroup &group, const QString &key, ValueType type);

// The library's typed write of value (as returned by parseValue) to key in group.
void writeValue(OrvoConfigGroup &group, const QString &key, ValueType type, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags);

} // namespace OrvoTool

#endif
