// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The checking of a schema document against what a generated settings class can hold,
// and the C++ spelling of each setting.

#include "orvocompilerschema.h"

#include "orvocompilerdiagnostics.h"
#include "orvocppnames.h"
#include "orvoschemavalues_p.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace
{
// Names a setting must not take: members of the skeletons and of QObject that it would
// hide, the generated class's own names, and the types its code spells unqualified,
// which an enum of the same name would hide inside the class.
// clang-format off
const char *const skeletonMembers[] = {
    "addItem", "addItemBool", "addItemColor", "addItemDateTime", "addItemDouble", "addItemFont", "addItemInt",
    "addItemIntList", "addItemLongLong", "addItemPassword", "addItemPath", "addItemPoint", "addItemPointF",
    "addItemProperty", "addItemRect", "addItemRectF", "addItemSize", "addItemSizeF", "addItemString",
    "addItemStringList", "addItemUInt", "addItemULongLong", "clearItems", "config", "configChanged",
    "currentGroup", "findItem", "isDefaults", "isImmutable", "isSaveNeeded", "items", "load", "read",
    "removeItem", "save", "setCurrentGroup", "setDefaults", "setSharedConfig", "sharedConfig", "useDefaults",
    "usrRead", "usrSave", "usrSetDefaults", "usrUseDefaults"
};
// A setting called Parent would get the getter parent() and hide QObject::parent(); with "parent"
// in this list its name is refused.
const char *const objectMembers[] = {
    "blockSignals", "bindingStorage", "childEvent", "children", "connect", "connectNotify", "customEvent",
    "deleteLater", "destroyed", "disconnect", "disconnectNotify", "dumpObjectInfo", "dumpObjectTree",
    "dynamicPropertyNames", "event", "eventFilter", "findChild", "findChildren", "inherits", "installEventFilter",
    "isQuickItemType", "isSignalConnected", "isWidgetType", "isWindowType", "killTimer", "metaObject",
    "moveToThread", "objectName", "objectNameChanged", "parent", "property", "receivers", "removeEventFilter",
    "sender", "senderSignalIndex", "setObjectName", "setParent", "setProperty", "signalsBlocked", "startTimer",
    "staticMetaObject", "thread", "timerEvent", "tr", "qt_metacall", "qt_metacast", "d_ptr", "staticQtMetaObject"
};
// Type names matter mostly for enum entries, whose enum is named after the entry with a capital
// first letter: an enum entry "qUrl" would declare QUrl inside the class and hide the real type
// there.
const char *const generatedNames[] = {
    "self", "instance", "createItems", "itemChanged", "ItemId", "OrvoConfigSkeleton", "OrvoCoreConfigSkeleton",
    "OrvoConfigCompilerSignallingItem", "OrvoSharedConfig", "OrvoConfigSkeletonItem", "QObject", "QString",
    "QStringList", "QList", "QUrl", "QColor", "QFont", "QRect", "QRectF", "QPoint", "QPointF", "QSize", "QSizeF",
    "QDateTime", "QVariant", "Qt"
};
// clang-format on

template<std::size_t Count>
void insertAll(QSet<QString> &set, const char *const (&names)[Count])
{
    // The parameter is a reference to an array, so its length is known and this loop works; a
    // plain pointer would have lost it.
    for (const char *name : names) {
        set.insert(QString::fromLatin1(name));
    }
}

const QSet<QString> &reservedNames()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QSet<QString> names = [] {
        QSet<QString> all;
        insertAll(all, skeletonMembers);
        insertAll(all, objectMembers);
        insertAll(all, generatedNames);
        return all;
    }();
    return names;
}

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString where(const OrvoSchemaLocation &location)
{
    return u"line %1, column %2"_s.arg(location.line).arg(location.column);
}

// The smallest value of a signed type has no literal of its own: its magnitude does not
// fit the type.
QString signedLiteral(qint64 value, qint64 smallest, QLatin1StringView suffix)
{
    // For int this gives (-2147483647 - 1). Written directly, -2147483648 is a minus applied to
    // 2147483648, which is too large for an int. The parentheses keep the subtraction together
    // wherever the text is placed.
    if (value == smallest) {
        return u'(' + QString::number(smallest + 1) + suffix + u" - 1)"_s;
    }
    return QString::number(value) + suffix;
}

QString doubleLiteral(double value)
{
    // QString::number() would write "nan" or "inf" here, which are not C++ literals, so Qt's
    // functions stand in for them.
    if (std::isnan(value)) {
        return u"qQNaN()"_s;
    }
    if (std::isinf(value)) {
        return value < 0 ? u"-qInf()"_s : u"qInf()"_s;
    }
    // The shortest text that reads back as the same double.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // 3 is formatted as "3", which C++ reads as an int, so it becomes "3.0". A text with an
    // exponent, such as 1e+20, is a double already.
    if (!text.contains(u'.') && !text.contains(u'e')) {
        text += u".0"_s;
    }
    return text;
}

QString intLiteral(int value)
{
    return signedLiteral(value, std::numeric_limits<int>::min(), QLatin1StringView());
}

// Whether the default a read starts from already lies within the bounds (an empty text
// is 0), so that the default is what the schema says and not a bound.
bool defaultWithinBounds(const OrvoSchemaEntry &entry, OrvoCompilerType::Number number)
{
    // The text has been parsed successfully by defaultExpression() before this runs, so the
    // conversions here need no check of their own. With a min of 1 and no default, 0 < 1 and the
    // entry is refused.
    const QString &text = entry.defaultText;
    if (number == OrvoCompilerType::Floating) {
        const double value = text.toDouble();
        return !(entry.hasMin && value < entry.min) && !(entry.hasMax && value > entry.max);
    }
    if (number == OrvoCompilerType::Unsigned) {
        // The bounds are not negative here.
        const qulonglong value = text.toULongLong();
        // The cast is right only because setBounds() refuses negative bounds before it calls this:
        // -1 would turn into the largest unsigned value.
        return !(entry.hasMin && value < qulonglong(entry.min)) && !(entry.hasMax && value > qulonglong(entry.max));
    }
    const qlonglong value = text.toLongLong();
    return !(entry.hasMin && value < entry.min) && !(entry.hasMax && value > entry.max);
}

// "Type(a, b)" of two numbers.
template<typename Pair, typename Format>
QString pairExpression(QLatin1StringView type, const Pair &pair, bool isNull, Format format)
{
    // Not the same as a pair of zeros for each type: QSize() is the invalid size -1 x -1, while
    // QSize(0, 0) is a valid empty one.
    if (isNull) {
        return type + u"()"_s;
    }
    // Each number goes through the given format, so 3 and -4 with intLiteral give QPoint(3, -4).
    return type + u'(' + format(pair.first) + u", "_s + format(pair.second) + u')';
}

// A call of a conversion on the text the loader converts the same way.
QString conversion(const QString &text, QLatin1StringView type, const QString &call)
{
    // An empty text gives a default-constructed value and no conversion at run time.
    return text.isEmpty() ? type + u"()"_s : call;
}

// The defaults of every type but enum, from the text of their default element.
QString stringDefault(const QString &text, bool *ok)
{
    *ok = true;
    return OrvoCppNames::stringExpression(text);
}

QString urlDefault(const QString &text, bool *ok)
{
    // Called for ok alone. The value is not used, because the generated code converts the text
    // itself when it runs.
    OrvoSchemaValues::url(text, ok);
    return conversion(text, "QUrl"_L1, u"QUrl::fromUserInput(%1)"_s.arg(OrvoCppNames::stringExpression(text)));
}

QString stringListDefault(const QString &text, bool *ok)
{
    *ok = true;
    QStringList parts;
    // The text is split here, so the generated class holds a ready list instead of parsing one at
    // run time.
    for (const QString &part : OrvoSchemaValues::stringList(text)) {
        parts.append(OrvoCppNames::stringExpression(part));
    }
    return parts.isEmpty() ? u"QStringList()"_s : u"QStringList{"_s + parts.join(u", "_s) + u'}';
}

QString intListDefault(const QString &text, bool *ok)
{
    QStringList parts;
    // intList() has set ok before the first pass. After a failure entry() throws the text away, so
    // whatever numbers came out do no harm.
    for (int value : OrvoSchemaValues::intList(text, ok)) {
        parts.append(intLiteral(value));
    }
    return parts.isEmpty() ? u"QList<int>()"_s : u"QList<int>{"_s + parts.join(u", "_s) + u'}';
}

QString boolDefault(const QString &text, bool *ok)
{
    // A text that does not parse still yields one of the two words; only ok tells the caller to
    // drop it.
    return OrvoSchemaValues::boolean(text, ok) ? u"true"_s : u"false"_s;
}

// An empty text is the fallback 0, which QString's conversions report as a failure.
template<typename Number>
Number numberFrom(const QString &text, Number (QString::*convert)(bool *, int) const, bool *ok)
{
    // The member pointer lets one function serve the four integer conversions. The base is fixed
    // at 10, so "010" is ten and "0x10" fails instead of being read as hexadecimal. A number too
    // large for the type fails too.
    const Number value = (text.*convert)(ok, 10);
    *ok = *ok || text.isEmpty();
    return value;
}

QString intDefault(const QString &text, bool *ok)
{
    return intLiteral(numberFrom(text, &QString::toInt, ok));
}

QString uintDefault(const QString &text, bool *ok)
{
    // 5 becomes 5u, an unsigned literal to match the member's type.
    return QString::number(numberFrom(text, &QString::toUInt, ok)) + u'u';
}

QString longLongDefault(const QString &text, bool *ok)
{
    // The smallest value comes out as (-9223372036854775807LL - 1), for the reason given at
    // signedLiteral().
    return signedLiteral(numberFrom(text, &QString::toLongLong, ok), std::numeric_limits<qlonglong>::min(), "LL"_L1);
}

QString uLongLongDefault(const QString &text, bool *ok)
{
    // The suffix is needed for the upper half of the range: 18446744073709551615 fits no signed
    // type.
    return QString::number(numberFrom(text, &QString::toULongLong, ok)) + u"ULL"_s;
}

QString doubleDefault(const QString &text, bool *ok)
{
    const double value = text.toDouble(ok);
    *ok = *ok || text.isEmpty();
    return doubleLiteral(value);
}

QString rectDefault(const QString &text, bool *ok)
{
    // Converted even when the text is empty, because this call is what sets ok.
    const QRect r = OrvoSchemaValues::rect(text, ok);
    if (text.isEmpty()) {
        return u"QRect()"_s;
    }
    // Written as corners, the form in which QRect keeps its value. A rectangle at 10, 20 with the
    // size 30 x 40 has its right edge at 39 and its bottom at 59, which gives QRect(QPoint(10,
    // 20), QPoint(39, 59)).
    return u"QRect(QPoint(%1, %2), QPoint(%3, %4))"_s.arg(intLiteral(r.left()), intLiteral(r.top()), intLiteral(r.right()), intLiteral(r.bottom()));
}

QString rectFDefault(const QString &text, bool *ok)
{
    const QRectF r = OrvoSchemaValues::rectF(text, ok);
    if (text.isEmpty()) {
        return u"QRectF()"_s;
    }
    // A QRectF keeps its corner and its size: those four give the same value back.
    return u"QRectF(%1, %2, %3, %4)"_s.arg(doubleLiteral(r.x()), doubleLiteral(r.y()), doubleLiteral(r.width()), doubleLiteral(r.height()));
}

QString pointDefault(const QString &text, bool *ok)
{
    const QPoint p = OrvoSchemaValues::point(text, ok);
    // The coordinates are packed into a pair so that points and sizes, whose accessors have
    // different names, can share pairExpression().
    return pairExpression("QPoint"_L1, std::pair(p.x(), p.y()), text.isEmpty(), intLiteral);
}

QString pointFDefault(const QString &text, bool *ok)
{
    const QPointF p = OrvoSchemaValues::pointF(text, ok);
    return pairExpression("QPointF"_L1, std::pair(p.x(), p.y()), text.isEmpty(), doubleLiteral);
}

QString sizeDefault(const QString &text, bool *ok)
{
    const QSize s = OrvoSchemaValues::size(text, ok);
    // Without a default the setting starts as the invalid QSize(), not as 0 x 0.
    return pairExpression("QSize"_L1, std::pair(s.width(), s.height()), text.isEmpty(), intLiteral);
}

QString sizeFDefault(const QString &text, bool *ok)
{
    const QSizeF s = OrvoSchemaValues::sizeF(text, ok);
    return pairExpression("QSizeF"_L1, std::pair(s.width(), s.height()), text.isEmpty(), doubleLiteral);
}

QString dateTimeDefault(const QString &text, bool *ok)
{
    OrvoSchemaValues::dateTime(text, ok);
    // The call carries the original text, not the parsed date, so the conversion happens again in
    // the generated class.
    return conversion(text, "QDateTime"_L1, u"QDateTime::fromString(%1, Qt::TextDate)"_s.arg(OrvoCppNames::stringExpression(text)));
}

QString colorDefault(const QString &text, bool *ok)
{
    OrvoSchemaValues::color(text, ok);
    return conversion(text, "QColor"_L1, u"QColor::fromString(%1)"_s.arg(OrvoCppNames::stringExpression(text)));
}

QString fontDefault(const QString &text, bool *ok)
{
    // Any text is a family.
    *ok = true;
    // The two -1 leave point size and weight to Qt's defaults, and false means not italic.
    return u"QFont(%1, -1, -1, false)"_s.arg(OrvoCppNames::stringExpression(text));
}

using Type = OrvoCompilerType;

// The schema types, as the loader knows them.
// clang-format off
const OrvoCompilerType types[] = {
    {"string"_L1, "QString"_L1, "OrvoCoreConfigSkeleton::ItemString"_L1, "QString"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, stringDefault},
    {"password"_L1, "QString"_L1, "OrvoCoreConfigSkeleton::ItemPassword"_L1, "QString"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, stringDefault},
    {"path"_L1, "QString"_L1, "OrvoCoreConfigSkeleton::ItemPath"_L1, "QString"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, stringDefault},
    {"url"_L1, "QUrl"_L1, "OrvoCoreConfigSkeleton::ItemUrl"_L1, "QUrl"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, urlDefault},
    {"stringlist"_L1, "QStringList"_L1, "OrvoCoreConfigSkeleton::ItemStringList"_L1, "QStringList"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, stringListDefault},
    {"intlist"_L1, "QList<int>"_L1, "OrvoCoreConfigSkeleton::ItemIntList"_L1, "QList"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, intListDefault},
    {"bool"_L1, "bool"_L1, "OrvoCoreConfigSkeleton::ItemBool"_L1, {}, Type::ByValue, Type::Plain, Type::NotANumber, {}, boolDefault},
    {"int"_L1, "int"_L1, "OrvoCoreConfigSkeleton::ItemInt"_L1, {}, Type::ByValue, Type::Bounded, Type::Signed, {}, intDefault},
    {"uint"_L1, "unsigned int"_L1, "OrvoCoreConfigSkeleton::ItemUInt"_L1, {}, Type::ByValue, Type::Bounded, Type::Unsigned, "u"_L1, uintDefault},
    {"longlong"_L1, "long long"_L1, "OrvoCoreConfigSkeleton::ItemLongLong"_L1, {}, Type::ByValue, Type::Bounded, Type::Signed, "LL"_L1, longLongDefault},
    {"ulonglong"_L1, "unsigned long long"_L1, "OrvoCoreConfigSkeleton::ItemULongLong"_L1, {}, Type::ByValue, Type::Bounded, Type::Unsigned, "ULL"_L1, uLongLongDefault},
    {"double"_L1, "double"_L1, "OrvoCoreConfigSkeleton::ItemDouble"_L1, {}, Type::ByValue, Type::Bounded, Type::Floating, {}, doubleDefault},
    {"enum"_L1, "int"_L1, "OrvoCoreConfigSkeleton::ItemEnum"_L1, {}, Type::ByValue, Type::Enum, Type::NotANumber, {}, nullptr},
    {"rect"_L1, "QRect"_L1, "OrvoCoreConfigSkeleton::ItemRect"_L1, "QRect"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, rectDefault},
    {"rectf"_L1, "QRectF"_L1, "OrvoCoreConfigSkeleton::ItemRectF"_L1, "QRectF"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, rectFDefault},
    {"point"_L1, "QPoint"_L1, "OrvoCoreConfigSkeleton::ItemPoint"_L1, "QPoint"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, pointDefault},
    {"pointf"_L1, "QPointF"_L1, "OrvoCoreConfigSkeleton::ItemPointF"_L1, "QPointF"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, pointFDefault},
    {"size"_L1, "QSize"_L1, "OrvoCoreConfigSkeleton::ItemSize"_L1, "QSize"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, sizeDefault},
    {"sizef"_L1, "QSizeF"_L1, "OrvoCoreConfigSkeleton::ItemSizeF"_L1, "QSizeF"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, sizeFDefault},
    {"datetime"_L1, "QDateTime"_L1, "OrvoCoreConfigSkeleton::ItemDateTime"_L1, "QDateTime"_L1, Type::ByReference, Type::Plain, Type::NotANumber, {}, dateTimeDefault},
    {"color"_L1, "QColor"_L1, "OrvoConfigSkeleton::ItemColor"_L1, "QColor"_L1, Type::ByReference, Type::GuiOnly, Type::NotANumber, {}, colorDefault},
    {"font"_L1, "QFont"_L1, "OrvoConfigSkeleton::ItemFont"_L1, "QFont"_L1, Type::ByReference, Type::GuiOnly, Type::NotANumber, {}, fontDefault},
};
// clang-format on

const OrvoCompilerType *typeNamed(const QString &name)
{
    // The match is exact, including case. The pointer leads into a constant table that lasts for
    // the whole run, so settings can keep it. An empty or unknown name gives null, which entry()
    // must test before it uses the type.
    for (const OrvoCompilerType &type : types) {
        if (name == type.schemaType) {
            return &type;
        }
    }
    return nullptr;
}
}

QString OrvoCompilerSetting::valueType() const
{
    // The table says int for an enum, since it cannot know the name of an enum that belongs to one
    // entry.
    return type->kind == Type::Enum ? enumType : QString(type->cppType);
}

QString OrvoCompilerSetting::parameterType() const
{
    // Both forms end so that a parameter name can follow directly: "const QString &" or "int ".
    if (type->passing == Type::ByReference) {
        return u"const "_s + valueType() + u" &"_s;
    }
    return valueType() + u' ';
}

OrvoCompilerSchema::OrvoCompilerSchema(const OrvoCompilerOptions &options, OrvoCompilerDiagnostics &diagnostics)
    : m_options(options)
    , m_diagnostics(diagnostics)
{
    // An empty owner marks a name as the class's own. claim() tells the two kinds of clash apart
    // by it, so an entry must never be stored with an empty owner.
    for (const QString &name : reservedNames()) {
        m_identifiers.insert(name, QString());
    }
    // A member with the name of its class would clash with the constructor.
    m_identifiers.insert(options.className, QString());
}

bool OrvoCompilerSchema::read(const QString &fileName)
{
    // Set before any parsing, because error() and warning() put this name into every message.
    m_fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_diagnostics.error(fileName, 0, 0, u"cannot read the schema: "_s + file.errorString());
        return false;
    }
    // Only errors raised by this call decide the result, not those the diagnostics already held.
    const int errorsBefore = m_diagnostics.errorCount();
    OrvoSchemaParser parser(this);
    if (!parser.parse(&file)) {
        // Entries read before the broken place stay in the settings, so the caller has to look at
        // the errors before using them.
        error(parser.errorLocation(), u"malformed XML: "_s + parser.errorString());
    }
    return m_diagnostics.errorCount() == errorsBefore;
}

QStringList OrvoCompilerSchema::headers() const
{
    // The set drops repeats: three string settings ask for QString once. Its order can differ from
    // run to run, so the list is sorted to give the same output for the same schema.
    QSet<QString> headers;
    for (const OrvoCompilerSetting &setting : m_settings) {
        // Built-in types such as bool and int have no header in the table.
        if (!setting.type->header.isEmpty()) {
            headers.insert(setting.type->header);
        }
    }
    QStringList sorted(headers.cbegin(), headers.cend());
    sorted.sort();
    return sorted;
}

void OrvoCompilerSchema::error(const OrvoSchemaLocation &location, const QString &message)
{
    m_diagnostics.error(m_fileName, location.line, location.column, message);
}

void OrvoCompilerSchema::warning(const OrvoSchemaLocation &location, const QString &message)
{
    m_diagnostics.warning(m_fileName, location.line, location.column, message);
}

void OrvoCompilerSchema::startGroup(const QString &name, const OrvoSchemaLocation &)
{
    // As the loader does: a group without a name is the top level, and it lasts until the
    // next group starts.
    m_group = name.isEmpty() ? QString() : name;
    // Tells an entry before the first group from one in a group without a name; both would
    // otherwise show an empty m_group.
    m_groupStarted = true;
    // Stays set until an entry is accepted, which then becomes the one that starts the group.
    m_groupPending = true;
}

void OrvoCompilerSchema::entry(const OrvoSchemaEntry &entry)
{
    // The setting is filled step by step and stored only at the end. The first problem drops this
    // entry, while the entries after it are still checked, so one run reports problems in several
    // entries.
    OrvoCompilerSetting setting;
    setting.name = entry.itemName();
    if (setting.name.isEmpty()) {
        error(entry.location, u"the entry has neither a name nor a key"_s);
        return;
    }
    setting.key = entry.itemKey();
    // Entries before the first group belong to "No Group"; a group without a name leaves this text
    // empty instead.
    setting.group = m_groupStarted ? m_group : u"No Group"_s;
    setting.label = entry.label;
    setting.whatsThis = entry.whatsThis;

    setting.type = typeNamed(entry.type);
    if (!setting.type) {
        error(entry.location,
              entry.type.isEmpty() ? u"the entry %1 has no type"_s.arg(quoted(setting.name))
                                   : u"unknown type %1 of the entry %2"_s.arg(quoted(entry.type), quoted(setting.name)));
        return;
    }
    // Colors and fonts have their item classes in OrvoConfigSkeleton, so a class derived from the
    // core skeleton cannot hold them.
    if (setting.type->kind == Type::GuiOnly && m_options.base != OrvoCompilerOptions::Base::Gui) {
        error(entry.location,
              u"the %1 entry %2 needs BaseClass=OrvoConfigSkeleton in the options"_s.arg(QString(setting.type->schemaType), quoted(setting.name)));
        return;
    }

    // Comes before the choices and the default, as it sets the enum's name that the default of an
    // enum is spelled with.
    if (!nameSetting(setting, entry)) {
        return;
    }
    // The separator keeps different pairs apart: without it, group "a" with key "bc" and group
    // "ab" with key "c" would both be "abc". The same key in two groups is allowed.
    const QString groupKey = setting.group + u'\x1d' + setting.key;
    if (const auto first = m_keys.constFind(groupKey); first != m_keys.constEnd()) {
        error(entry.location,
              u"duplicate key %1 in the group %2 (first used at %3)"_s.arg(quoted(setting.key), quoted(setting.group), where(*first)));
        return;
    }
    m_keys.insert(groupKey, entry.location);

    bool ok = true;
    // The choices must be there before the default is built, because an enum's default is looked
    // up among them.
    if (setting.type->kind == Type::Enum && !setChoices(setting, entry)) {
        return;
    }
    setting.defaultValue = defaultExpression(setting, entry, &ok);
    if (!ok) {
        const OrvoSchemaLocation location = entry.defaultLocation.line > 0 ? entry.defaultLocation : entry.location;
        error(location,
              u"the default %1 of the %2 entry %3 does not parse"_s.arg(quoted(entry.defaultText),
                                                                        QString(setting.type->schemaType),
                                                                        quoted(setting.name)));
        return;
    }
    // Must follow the default: the comparison with the bounds relies on a text that parsed.
    if (!setBounds(setting, entry)) {
        return;
    }

    // A rejected entry never gets here and leaves the flag set. If the first entry of a group is
    // dropped, the second one is marked as its start.
    setting.startsGroup = m_groupPending;
    m_groupPending = false;
    m_settings.append(setting);
}

bool OrvoCompilerSchema::nameSetting(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry)
{
    const QString &name = setting.name;
    if (const auto first = m_names.constFind(name); first != m_names.constEnd()) {
        error(entry.location, u"duplicate name %1 (first declared at %2)"_s.arg(quoted(name), where(*first)));
        return false;
    }
    // Recorded before the checks below, so a second entry with the same unusable name is reported
    // as a duplicate.
    m_names.insert(name, entry.location);
    if (!OrvoCppNames::isIdentifier(name)) {
        error(entry.location, u"the name %1 cannot be a C++ identifier (letters, digits and _ only, not starting with a digit)"_s.arg(quoted(name)));
        return false;
    }

    // For "zoomLevel" the names are zoomLevel, setZoomLevel, zoomLevelChanged,
    // isZoomLevelImmutable and zoomLevelItem, the members m_zoomLevel and m_zoomLevelItem, and
    // ZoomLevel for the enum and the id. "ZoomLevel" gives the same set, so the two cannot both be
    // declared.
    const QString lower = OrvoCppNames::lowerFirst(name);
    const QString upper = OrvoCppNames::upperFirst(name);
    setting.getter = lower;
    setting.setter = u"set"_s + upper;
    setting.signal = lower + u"Changed"_s;
    setting.immutable = u"is"_s + upper + u"Immutable"_s;
    setting.itemGetter = lower + u"Item"_s;
    setting.member = u"m_"_s + lower;
    setting.itemMember = u"m_"_s + lower + u"Item"_s;
    setting.enumType = upper;
    setting.id = upper;

    // The lowered form is tested because it becomes the getter: "Default" is a fine identifier,
    // but its getter would be the keyword default.
    if (OrvoCppNames::isKeyword(lower)) {
        error(entry.location, u"the name %1 gives the accessor %2, which is a C++ keyword"_s.arg(quoted(name), lower));
        return false;
    }
    // Different entry names can still meet here: "Zoom" needs zoomItem for its item, which is also
    // the getter of an entry "ZoomItem".
    QStringList identifiers = {setting.getter, setting.setter, setting.immutable, setting.itemGetter};
    // Without change signals these names stay free, so "zoom" and "zoomChanged" can then stand
    // side by side.
    if (m_options.changeSignals) {
        identifiers.append(setting.signal);
    }
    if (setting.type->kind == Type::Enum) {
        identifiers.append(setting.enumType);
    }
    for (const QString &identifier : std::as_const(identifiers)) {
        // Stops at the first clash. Names claimed before it stay taken although the entry is
        // dropped.
        if (!claim(identifier, name, entry.location)) {
            return false;
        }
    }
    return true;
}

bool OrvoCompilerSchema::claim(const QString &identifier, const QString &owner, const OrvoSchemaLocation &location)
{
    const auto taken = m_identifiers.constFind(identifier);
    if (taken == m_identifiers.constEnd()) {
        // The stored text is used as it is in the message about a later clash, as the owner that
        // "has already" the name.
        m_identifiers.insert(identifier, u"the entry "_s + quoted(owner));
        return true;
    }
    if (taken->isEmpty()) {
        error(location, u"the entry %1 needs the name %2, which the class has for itself already"_s.arg(quoted(owner), identifier));
    } else {
        error(location, u"duplicate name: the entry %1 needs the member %2, which %3 has already"_s.arg(quoted(owner), identifier, *taken));
    }
    return false;
}

QString OrvoCompilerSchema::defaultExpression(const OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry, bool *ok)
{
    // Enums have no function in the type table; calling it for them would follow a null pointer.
    if (setting.type->kind != Type::Enum) {
        return setting.type->defaultExpression(entry.defaultText, ok);
    }
    QStringList names;
    for (const OrvoCompilerChoice &choice : setting.choices) {
        names.append(choice.name);
    }
    const int index = OrvoSchemaValues::enumIndex(entry.defaultText, names, ok);
    // The index is used only when the lookup succeeded. A default Fast of the entry "mode" becomes
    // static_cast<int>(Mode::Fast), since the item stores an int.
    return *ok ? u"static_cast<int>(%1::%2)"_s.arg(setting.enumType, names.at(index)) : QString();
}

bool OrvoCompilerSchema::setBounds(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry)
{
    // Bounds on a type without them are harmless, so this is a warning and the entry is kept. With
    // both elements present there is one warning, at the min.
    if (setting.type->kind != Type::Bounded) {
        if (entry.hasMinElement || entry.hasMaxElement) {
            warning(entry.hasMinElement ? entry.minLocation : entry.maxLocation,
                    u"the %1 entry %2 has no bounds; min and max are ignored"_s.arg(QString(setting.type->schemaType), quoted(setting.name)));
        }
        return true;
    }
    bool ok = true;
    // An element that is there without a value means its text did not parse. Min and max are both
    // tested before giving up, so one run reports both.
    if (entry.hasMinElement && !entry.hasMin) {
        error(entry.minLocation, u"the min %1 of the entry %2 is not an integer"_s.arg(quoted(entry.minText.trimmed()), quoted(setting.name)));
        ok = false;
    }
    if (entry.hasMaxElement && !entry.hasMax) {
        error(entry.maxLocation, u"the max %1 of the entry %2 is not an integer"_s.arg(quoted(entry.maxText.trimmed()), quoted(setting.name)));
        ok = false;
    }
    if (!ok) {
        return false;
    }
    // Equal bounds are allowed and leave a single valid value.
    if (entry.hasMin && entry.hasMax && entry.min > entry.max) {
        error(entry.maxLocation, u"the min %1 of the entry %2 is above its max %3"_s.arg(entry.min).arg(quoted(setting.name)).arg(entry.max));
        return false;
    }
    const OrvoCompilerType::Number number = setting.type->number;
    // Has to come before the comparison with the default, which casts the bounds to an unsigned
    // type.
    if (number == Type::Unsigned && ((entry.hasMin && entry.min < 0) || (entry.hasMax && entry.max < 0))) {
        error(entry.hasMin && entry.min < 0 ? entry.minLocation : entry.maxLocation,
              u"the bounds of the unsigned entry %1 must not be negative"_s.arg(quoted(setting.name)));
        return false;
    }
    if (!defaultWithinBounds(entry, number)) {
        // With no default in the schema the message shows 0, the value that was compared.
        error(entry.defaultLocation.line > 0 ? entry.defaultLocation : entry.location,
              u"the default %1 of the entry %2 lies outside its bounds"_s.arg(quoted(entry.defaultText.isEmpty() ? u"0"_s : entry.defaultText),
                                                                              quoted(setting.name)));
        return false;
    }
    // A bound is spelled in the setting's own type: 10 becomes 10.0 for a double, 10u for a uint,
    // 10LL for a longlong and plain 10 for an int.
    const auto literal = [&setting](int bound) -> QString {
        if (setting.type->number == Type::Floating) {
            return doubleLiteral(bound);
        }
        return (setting.type->number == Type::Signed ? intLiteral(bound) : QString::number(bound)) + setting.type->literalSuffix;
    };
    // A bound that is not given leaves its text as it was.
    if (entry.hasMin) {
        setting.minValue = literal(entry.min);
    }
    if (entry.hasMax) {
        setting.maxValue = literal(entry.max);
    }
    return true;
}

bool OrvoCompilerSchema::setChoices(OrvoCompilerSetting &setting, const OrvoSchemaEntry &entry)
{
    // With no choices the enum would have no enumerator for the default to name.
    if (entry.choices.isEmpty()) {
        error(entry.location, u"the enum entry %1 has no choices"_s.arg(quoted(setting.name)));
        return false;
    }
    // Lives for one entry only, so two enum entries may use the same choice names.
    QHash<QString, OrvoSchemaLocation> seen;
    for (const OrvoSchemaChoice &schemaChoice : entry.choices) {
        // Choice names go into the code as they are, without a change of case, so the keyword test
        // is on the name itself: "default" is refused and "Default" is not.
        if (!OrvoCppNames::isIdentifier(schemaChoice.name) || OrvoCppNames::isKeyword(schemaChoice.name)) {
            error(schemaChoice.location,
                  u"the choice %1 of the entry %2 cannot be a C++ enumerator"_s.arg(quoted(schemaChoice.name), quoted(setting.name)));
            return false;
        }
        if (const auto first = seen.constFind(schemaChoice.name); first != seen.constEnd()) {
            error(schemaChoice.location,
                  u"duplicate choice name %1 in the entry %2 (first declared at %3)"_s.arg(quoted(schemaChoice.name),
                                                                                           quoted(setting.name),
                                                                                           where(*first)));
            return false;
        }
        seen.insert(schemaChoice.name, schemaChoice.location);
        // The schema's order is kept, as defaultExpression() lists the names in this order and
        // picks one by its index.
        setting.choices.append({schemaChoice.name, schemaChoice.label, schemaChoice.whatsThis});
    }
    return true;
}
