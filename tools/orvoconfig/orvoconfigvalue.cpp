// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The value types of --type: parsing command-line text, formatting for output, and the
// library's typed read and write for each.

#include "orvoconfigvalue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cmath>

#include "orvoconfiggroup.h"

namespace OrvoTool
{

namespace
{

// One row pairs a type with the word that stands for it on the command line and in error messages.
// Both lookup directions scan the same rows, so parsing and printing a name cannot drift apart.
struct TypeName {
    ValueType type;
    const char *name;
};

// Each value type needs a row here: without one, typeFromName() can never yield the type and
// typeName() gives an empty string. The order of the rows is the order in which typeNames() lists
// them.
constexpr TypeName s_typeNames[] = {
    {ValueType::String, "string"},
    {ValueType::Bool, "bool"},
    {ValueType::Int, "int"},
    {ValueType::Double, "double"},
    {ValueType::Path, "path"},
    {ValueType::List, "list"},
    {ValueType::XdgList, "xdglist"},
    {ValueType::Point, "point"},
    {ValueType::Size, "size"},
    {ValueType::Rect, "rect"},
    {ValueType::DateTime, "datetime"},
};

QString invalidValue(const QString &text, ValueType type, const QString &expected)
{
    // All three texts go into a single arg() call, so a "%2" inside the user's text is printed as
    // typed and not taken for a placeholder. For the text "abc" and type Int the result is: "abc"
    // is not a valid int value (expected a decimal integer).
    return QStringLiteral("\"%1\" is not a valid %2 value (expected %3)").arg(text, typeName(type), expected);
}

// Comma-separated integers, exactly count of them.
std::optional<QList<int>> parseIntegers(const QString &text, int count)
{
    // split() keeps empty parts, so "1,2," has three parts and is refused when count is 2. An
    // empty text has one part, which then fails as a number.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) {
        return std::nullopt;
    }
    QList<int> numbers;
    for (const QString &part : parts) {
        bool ok = false;
        // Trimming each part accepts "10, 20". The fixed base 10 refuses "0x10" and reads "010" as
        // ten; a number outside the range of int clears ok.
        const int number = part.trimmed().toInt(&ok, 10);
        if (!ok) {
            return std::nullopt;
        }
        numbers.append(number);
    }
    return numbers;
}

QString formatDouble(double value)
{
    // The shortest form that reads back as the same double: 0.1 prints as 0.1, without a tail of
    // rounding digits.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString formatDateTime(const QDateTime &dateTime)
{
    // Milliseconds are printed only when there are some: 14:30:00 stays as it is, while a quarter
    // of a second later gives 14:30:00.250. An invalid date and time gives an empty string.
    return dateTime.toString(dateTime.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

// A default of the right type for reads without a default of the caller's.
QVariant zeroValue(ValueType type)
{
    switch (type) {
    case ValueType::String:
    case ValueType::Path:
        return QString();
    case ValueType::List:
    case ValueType::XdgList:
        return QStringList();
    case ValueType::Bool:
        return false;
    case ValueType::Int:
        // Int values are 64 bits wide throughout: parsing, reading, writing and this default use
        // qlonglong.
        return qlonglong(0);
    case ValueType::Double:
        return 0.0;
    case ValueType::Point:
        return QPoint();
    case ValueType::Size:
        // The sides are spelled out because a default-constructed QSize is -1 by -1, not zero.
        return QSize(0, 0);
    case ValueType::Rect:
        return QRect();
    case ValueType::DateTime:
        return QDateTime();
    }
    return QVariant();
}

// Two different defaults: a stored value that converts reads the same with both.
std::optional<std::pair<QVariant, QVariant>> probeValues(ValueType type)
{
    // Only types whose reads are to be probed have a pair, and its two values must compare
    // unequal, or a failed conversion would look like a success.
    switch (type) {
    case ValueType::Int:
        return std::make_pair(QVariant(qlonglong(0)), QVariant(qlonglong(1)));
    case ValueType::Double:
        return std::make_pair(QVariant(0.0), QVariant(1.0));
    case ValueType::Point:
        return std::make_pair(QVariant(QPoint(0, 0)), QVariant(QPoint(1, 1)));
    case ValueType::Size:
        return std::make_pair(QVariant(QSize(0, 0)), QVariant(QSize(1, 1)));
    case ValueType::Rect:
        return std::make_pair(QVariant(QRect(0, 0, 1, 1)), QVariant(QRect(1, 1, 2, 2)));
    case ValueType::DateTime:
        return std::make_pair(QVariant(QDateTime(QDate(2000, 1, 1), QTime(0, 0))), QVariant(QDateTime(QDate(2001, 2, 2), QTime(1, 1))));
    // Strings, paths, both list types and bool have no pair, so storedValueConverts() accepts them
    // without reading.
    default:
        return std::nullopt;
    }
}

// Silences the library's conversion warnings while the tool probes a value; the tool
// reports the outcome itself.
class QuietMessages
{
public:
    // The handler belongs to the whole process, so messages from other code are dropped too while
    // an object of this class lives. Keep its scope as small as the reads it covers.
    QuietMessages()
        : m_previous(qInstallMessageHandler(&QuietMessages::drop))
    {
    }
    ~QuietMessages()
    {
        // Puts back the handler found at construction. Nested objects therefore have to end in
        // reverse order, which scoping ensures.
        qInstallMessageHandler(m_previous);
    }
    // A copy would put the previous handler back a second time, possibly over one installed since.
    QuietMessages(const QuietMessages &) = delete;
    QuietMessages &operator=(const QuietMessages &) = delete;

private:
    static void drop(QtMsgType, const QMessageLogContext &, const QString &)
    {
    }
    QtMessageHandler m_previous;
};

} // namespace

QStringList typeNames()
{
    QStringList names;
    for (const TypeName &entry : s_typeNames) {
        names.append(QString::fromLatin1(entry.name));
    }
    return names;
}

// The match is exact and case-sensitive: "int" is found, "Int" gives nullopt.
std::optional<ValueType> typeFromName(const QString &name)
{
    for (const TypeName &entry : s_typeNames) {
        if (name == QLatin1String(entry.name)) {
            return entry.type;
        }
    }
    return std::nullopt;
}

QString typeName(ValueType type)
{
    for (const TypeName &entry : s_typeNames) {
        if (entry.type == type) {
            return QString::fromLatin1(entry.name);
        }
    }
    return QString();
}

bool isListType(ValueType type)
{
    return type == ValueType::List || type == ValueType::XdgList;
}

// Failure is signalled by an invalid QVariant together with a message in *error; success leaves
// *error untouched. The pointer is written without a check, so it must not be null for types that
// can fail to parse.
QVariant parseValue(ValueType type, const QStringList &texts, QString *error)
{
    if (isListType(type)) {
        // Each text is one element and is not split: the texts "a,b" and "c" make a list of two.
        // No texts make an empty list, which is still a valid value.
        return texts;
    }
    // Types other than lists use only the first text. With no texts this is an empty string, which
    // is a valid string or path but fails for the remaining types.
    const QString text = texts.value(0);
    switch (type) {
    case ValueType::String:
    case ValueType::Path:
        return text;
    case ValueType::Bool: {
        // Case and surrounding blanks are ignored, so " Yes " counts as true; the error message
        // still quotes the text as it was given.
        const QString word = text.trimmed().toLower();
        if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("on") || word == QLatin1String("1")) {
            return true;
        }
        if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("off") || word == QLatin1String("0")) {
            return false;
        }
        *error = invalidValue(text, type, QStringLiteral("true, false, yes, no, on, off, 1 or 0"));
        return QVariant();
    }
    case ValueType::Int: {
        bool ok = false;
        // Base 10 is fixed, so "0x1F" is refused. A number beyond 64 bits is refused as well, not
        // wrapped: 9223372036854775807 is the largest accepted.
        const qlonglong number = text.trimmed().toLongLong(&ok, 10);
        if (!ok) {
            *error = invalidValue(text, type, QStringLiteral("a decimal integer"));
            return QVariant();
        }
        return number;
    }
    case ValueType::Double: {
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(number)) {
            *error = invalidValue(text, type, QStringLiteral("a finite number such as 2.5 or -1e3"));
            return QVariant();
        }
        return number;
    }
    case ValueType::Point: {
        const auto numbers = parseIntegers(text, 2);
        if (!numbers) {
            *error = invalidValue(text, type, QStringLiteral("two integers x,y"));
            return QVariant();
        }
        // Unlike sizes, points may have negative coordinates: "3,-4" is accepted.
        return QPoint(numbers->at(0), numbers->at(1));
    }
    case ValueType::Size: {
        const auto numbers = parseIntegers(text, 2);
        // The library reads a size with a negative side back as invalid.
        if (!numbers || numbers->at(0) < 0 || numbers->at(1) < 0) {
            *error = invalidValue(text, type, QStringLiteral("two integers width,height, not negative"));
            return QVariant();
        }
        return QSize(numbers->at(0), numbers->at(1));
    }
    case ValueType::Rect: {
        const auto numbers = parseIntegers(text, 4);
        // The library reads an empty rectangle back as invalid.
        if (!numbers || numbers->at(2) < 1 || numbers->at(3) < 1) {
            *error = invalidValue(text, type, QStringLiteral("four integers x,y,width,height, width and height at least 1"));
            return QVariant();
        }
        // The last two numbers are width and height, not the opposite corner; formatText() prints
        // them in the same order.
        return QRect(numbers->at(0), numbers->at(1), numbers->at(2), numbers->at(3));
    }
    case ValueType::DateTime: {
        QDateTime dateTime = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        if (!dateTime.isValid()) {
            *error = invalidValue(text, type, QStringLiteral("an ISO 8601 date and time such as 2024-05-01T14:30:00"));
            return QVariant();
        }
        // Stored as date and time fields and read back as local time: keep the moment.
        if (dateTime.timeSpec() != Qt::LocalTime) {
            // With a local zone two hours ahead of UTC, "2024-05-01T12:00:00Z" becomes 14:00 local
            // time. Text without a zone or offset is local time already and skips this step.
            dateTime = dateTime.toLocalTime();
        }
        return dateTime;
    }
    // Lists have returned before the switch; the cases are named so that it covers each type
    // without a default, which lets the compiler warn when a new type is not handled.
    case ValueType::List:
    case ValueType::XdgList:
        break;
    }
    return QVariant();
}

// Gives one string per element for the list types, so none for an empty list, and exactly one
// string for the others. The text follows the syntax parseValue() accepts: a size of 640 by 480
// gives "640,480".
QStringList formatText(ValueType type, const QVariant &value)
{
    switch (type) {
    case ValueType::String:
    case ValueType::Path:
        return {value.toString()};
    case ValueType::List:
    case ValueType::XdgList:
        return value.toStringList();
    case ValueType::Bool:
        return {value.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case ValueType::Int:
        return {QString::number(value.toLongLong())};
    case ValueType::Double:
        return {formatDouble(value.toDouble())};
    case ValueType::Point: {
        const QPoint point = value.toPoint();
        return {QStringLiteral("%1,%2").arg(point.x()).arg(point.y())};
    }
    case ValueType::Size: {
        const QSize size = value.toSize();
        return {QStringLiteral("%1,%2").arg(size.width()).arg(size.height())};
    }
    case ValueType::Rect: {
        const QRect rect = value.toRect();
        return {QStringLiteral("%1,%2,%3,%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height())};
    }
    case ValueType::DateTime:
        return {formatDateTime(value.toDateTime())};
    }
    return {};
}

// Numbers, booleans and lists keep their JSON kind, and points, sizes and rectangles become
// objects with named members, so a consumer need not split "x,y" text.
QJsonValue formatJson(ValueType type, const QVariant &value)
{
    switch (type) {
    case ValueType::String:
    case ValueType::Path:
        return value.toString();
    case ValueType::List:
    case ValueType::XdgList:
        return QJsonArray::fromStringList(value.toStringList());
    case ValueType::Bool:
        return value.toBool();
    case ValueType::Int:
        return value.toLongLong();
    case ValueType::Double:
        return value.toDouble();
    case ValueType::Point: {
        const QPoint point = value.toPoint();
        return QJsonObject{{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
    }
    case ValueType::Size: {
        const QSize size = value.toSize();
        return QJsonObject{{QStringLiteral("width"), size.width()}, {QStringLiteral("height"), size.height()}};
    }
    case ValueType::Rect: {
        const QRect rect = value.toRect();
        return QJsonObject{{QStringLiteral("x"), rect.x()},
                           {QStringLiteral("y"), rect.y()},
                           {QStringLiteral("width"), rect.width()},
                           {QStringLiteral("height"), rect.height()}};
    }
    case ValueType::DateTime:
        // JSON has no date type, so this is the same string as in the plain text output.
        return formatDateTime(value.toDateTime());
    }
    return QJsonValue();
}

// The static type of the default selects the library's typed read, which is why each case converts
// the fallback first. Paths and XDG lists share their C++ types with strings and lists, so they
// need read functions of their own.
QVariant readValue(const OrvoConfigGroup &group, const QString &key, ValueType type, const QVariant &defaultValue)
{
    // An invalid variant means that the caller gave no default; an empty string or a zero is a
    // valid one and is used.
    const QVariant fallback = defaultValue.isValid() ? defaultValue : zeroValue(type);
    switch (type) {
    case ValueType::String:
        return group.readEntry(key, fallback.toString());
    case ValueType::Path:
        return group.readPathEntry(key, fallback.toString());
    case ValueType::List:
        return group.readEntry(key, fallback.toStringList());
    case ValueType::XdgList:
        return group.readXdgListEntry(key, fallback.toStringList());
    case ValueType::Bool:
        return group.readEntry(key, fallback.toBool());
    case ValueType::Int:
        return group.readEntry(key, fallback.toLongLong());
    case ValueType::Double:
        return group.readEntry(key, fallback.toDouble());
    case ValueType::Point:
        return group.readEntry(key, fallback.toPoint());
    case ValueType::Size:
        return group.readEntry(key, fallback.toSize());
    case ValueType::Rect:
        return group.readEntry(key, fallback.toRect());
    case ValueType::DateTime:
        return group.readEntry(key, fallback.toDateTime());
    }
    return QVariant();
}

// Reads the entry twice with different defaults and compares the results. A stored int 42 gives 42
// both times; text that falls back to the default gives 0 and then 1. One read would not do, since
// a stored 0 looks the same as the default 0.
bool storedValueConverts(const OrvoConfigGroup &group, const QString &key, ValueType type)
{
    const auto probes = probeValues(type);
    if (!probes) {
        return true;
    }
    // Has to be created before the first read; it lasts until the function returns, so both reads
    // are silent.
    QuietMessages quiet;
    const QVariant first = readValue(group, key, type, probes->first);
    const QVariant second = readValue(group, key, type, probes->second);
    return first == second;
}

// The counterpart of readValue(): each type has to be written with the function that matches its
// read there, or the entry may not read back as the same value. A value of another type is
// converted by QVariant without any error, so pass what parseValue() returned for the same type.
void writeValue(OrvoConfigGroup &group, const QString &key, ValueType type, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags)
{
    switch (type) {
    case ValueType::String:
        group.writeEntry(key, value.toString(), flags);
        return;
    case ValueType::Path: {
        const QString path = value.toString();
        if (path.isEmpty()) {
            // An empty path is an empty value; the path write would delete the entry.
            group.writeEntry(key, QString(), flags);
        } else {
            group.writePathEntry(key, path, flags);
        }
        return;
    }
    case ValueType::List:
        group.writeEntry(key, value.toStringList(), flags);
        return;
    case ValueType::XdgList:
        // The XDG list has its own write function; the plain list write above is paired with
        // readEntry() instead.
        group.writeXdgListEntry(key, value.toStringList(), flags);
        return;
    case ValueType::Bool:
        group.writeEntry(key, value.toBool(), flags);
        return;
    case ValueType::Int:
        group.writeEntry(key, value.toLongLong(), flags);
        return;
    case ValueType::Double:
        group.writeEntry(key, value.toDouble(), flags);
        return;
    case ValueType::Point:
        group.writeEntry(key, value.toPoint(), flags);
        return;
    case ValueType::Size:
        group.writeEntry(key, value.toSize(), flags);
        return;
    case ValueType::Rect:
        group.writeEntry(key, value.toRect(), flags);
        return;
    case ValueType::DateTime:
        group.writeEntry(key, value.toDateTime(), flags);
        return;
    }
}

} // namespace OrvoTool
