// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Typed values of group entries: the QVariant read and write, the stored forms of
// numbers, geometry, dates and lists, and the hooks of the GUI library.

#include "orvoconfiggroup.h"

#include "orvoconfig.h"
#include "orvoconfig_core_log_p.h"
#include "orvoconfig_p.h"
#include "orvoconfiggroup_p.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QUuid>
#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <optional>

OrvoConfigGroupGuiHooks _orvo_internal_OrvoConfigGroupGui = {nullptr, nullptr};

// --- Comma and XDG lists -----------------------------------------------------------

QByteArray OrvoConfigLists::joinListValue(const QList<QByteArray> &list)
{
    if (list.isEmpty()) {
        return QByteArray();
    }
    QByteArray value;
    bool first = true;
    for (QByteArray element : list) {
        element.replace('\\', QByteArrayLiteral("\\\\"));
        element.replace(',', QByteArrayLiteral("\\,"));
        if (!first) {
            value.reserve(value.size() + 4096);
            value += ',';
        }
        value += element;
        first = false;
    }
    // A list of one empty element must not read back as an empty list.
    if (value.isEmpty()) {
        return QByteArrayLiteral("\\0");
    }
    return value;
}

namespace
{
// The escape scan shared by the comma and the XDG form: "\" makes the next character
// literal, separator ends an element.
QStringList splitEscaped(const QString &value, QChar separator, bool keepEmptyLast)
{
    // One buffer with room for the whole value collects the elements; each element of
    // the list gets a copy of just its own text. (A buffer reserved for the rest of the
    // value per element would stay with that element: memory quadratic in the length.)
    QStringList list;
    QString current;
    current.reserve(value.size());
    const auto take = [&list, &current]() {
        list.append(QString(current.constData(), current.size()));
        current.resize(0);
    };
    bool escaped = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (escaped) {
            current += c;
            escaped = false;
        } else if (c == QLatin1Char('\\')) {
            escaped = true;
        } else if (c == separator) {
            take();
        } else {
            current += c;
        }
    }
    if (keepEmptyLast || !current.isEmpty()) {
        take();
    }
    return list;
}
}

QStringList OrvoConfigLists::splitListValue(const QString &value)
{
    if (value == QLatin1String("\\0")) {
        return QStringList(QString(QLatin1String("")));
    }
    if (value.isEmpty()) {
        return QStringList();
    }
    return splitEscaped(value, QLatin1Char(','), true);
}

QString OrvoConfigLists::joinXdgList(const QStringList &list)
{
    QString value;
    value.reserve(4096);
    for (QString element : list) {
        element.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        element.replace(QLatin1Char(';'), QLatin1String("\\;"));
        value += element;
        value += QLatin1Char(';');
    }
    return value;
}

QStringList OrvoConfigLists::splitXdgList(const QString &value)
{
    return splitEscaped(value, QLatin1Char(';'), false);
}

// --- Reading -------------------------------------------------------------------------

namespace
{
// Up to 8 numbers are collected without touching the heap.
using IntList = QVarLengthArray<int, 8>;
using DoubleList = QVarLengthArray<double, 8>;

// Cuts value at every ","; a piece that does not convert counts as 0.
template<typename List, typename Convert>
void parseNumbers(QByteArrayView value, List &numbers, Convert convert)
{
    qsizetype start = 0;
    for (;;) {
        qsizetype end = start;
        while (end < value.size() && value.at(end) != ',') {
            ++end;
        }
        bool ok = false;
        const auto number = convert(value.sliced(start, end - start), &ok);
        numbers.append(ok ? number : 0);
        if (end >= value.size()) {
            break;
        }
        start = end + 1;
    }
}

void parseNumbers(QByteArrayView value, IntList &numbers)
{
    parseNumbers(value, numbers, [](QByteArrayView piece, bool *ok) {
        return piece.toInt(ok, 10);
    });
}

void parseNumbers(QByteArrayView value, DoubleList &numbers)
{
    parseNumbers(value, numbers, [](QByteArrayView piece, bool *ok) {
        return piece.toDouble(ok);
    });
}

QString conversionError(const char *key, const QVariant &aDefault, const QByteArray &value)
{
    return QStringLiteral("\"%1\" - conversion of \"%3\" to %2 failed")
        .arg(QString::fromLatin1(key), QString::fromLatin1(aDefault.typeName()), QString::fromLatin1(value));
}

void warnConversion(const char *key, const QVariant &aDefault, const QByteArray &value)
{
    qCWarning(OFW_CONFIG_CORE) << conversionError(key, aDefault, value);
}

void warnFormat(const char *key, const QVariant &aDefault, const QByteArray &value, qsizetype expected, qsizetype got)
{
    qCWarning(OFW_CONFIG_CORE) << conversionError(key, aDefault, value)
                               << QStringLiteral(" (wrong format: expected %1 items, got %2)").arg(expected).arg(got);
}

const char guiNotLinked[] =
    "' but OrvoConfigGui isn't linked! If it is linked to your program, this is a platform bug. Please inform the ORVO developers";

// The integral part of x as an int; outOfRange when it does not fit. Callers pass a value
// that their date or time part never accepts (0 for a year, month or day; -1 for an hour,
// minute or second), so that such a number is an error and not some other date or time.
int truncatedInt(double x, int outOfRange)
{
    if (!std::isfinite(x) || x <= double(std::numeric_limits<int>::min()) - 1.0 || x >= double(std::numeric_limits<int>::max()) + 1.0) {
        return outOfRange;
    }
    return int(x);
}

QDateTime dateTimeFrom(const DoubleList &n)
{
    const QDate date(truncatedInt(n[0], 0), truncatedInt(n[1], 0), truncatedInt(n[2], 0));
    if (!std::isfinite(n[5])) {
        // "nan" or "inf" seconds: no time of day (and no milliseconds to round).
        return QDateTime();
    }
    double wholeSeconds = 0;
    const double fraction = std::modf(n[5], &wholeSeconds);
    const int msecs = qRound(fraction * 1000.0);
    const QTime time(truncatedInt(n[3], -1), truncatedInt(n[4], -1), truncatedInt(wholeSeconds, -1), msecs);
    if (!time.isValid()) {
        // QDateTime would quietly take midnight for an impossible time of day.
        return QDateTime();
    }
    return QDateTime(date, time);
}

// Whether a rectangle from x with extent width stays inside the int range.
bool fitsInt(int x, int extent)
{
    const qint64 last = qint64(x) + qint64(extent) - 1;
    return last <= std::numeric_limits<int>::max() && last >= std::numeric_limits<int>::min();
}

// The numbers of items a stored form takes.
struct ItemCount {
    // The number the format warning names.
    qsizetype expected;
    // One more number that is taken (a date also reads the six of a date and time).
    qsizetype alternative = -1;
    // Whether items past the expected ones are taken (and ignored).
    bool orMore = false;

    bool accepts(qsizetype n) const
    {
        return n == expected || n == alternative || (orMore && n > expected);
    }
};

template<typename T>
std::optional<T> ifValid(const T &value)
{
    return value.isValid() ? std::optional<T>(value) : std::nullopt;
}

// Every stored form made of numbers: parse them, check their count, make the value.
// make gives no value for numbers that make none (a conversion error). Every conversion
// that gives the default instead of a value says so in fellBack.
template<typename List, typename Make>
QVariant fromNumbers(const char *key, const QByteArray &value, const QVariant &aDefault, ItemCount count, bool &fellBack, Make make)
{
    List n;
    parseNumbers(value, n);
    if (!count.accepts(n.size())) {
        warnFormat(key, aDefault, value, count.expected, n.size());
        fellBack = true;
        return aDefault;
    }
    const auto made = make(n);
    if (!made) {
        warnConversion(key, aDefault, value);
        fellBack = true;
        return aDefault;
    }
    return QVariant::fromValue(*made);
}

QVariant rectFrom(const char *key, const QByteArray &value, const QVariant &aDefault, bool &fellBack)
{
    return fromNumbers<IntList>(key, value, aDefault, {4}, fellBack, [](const IntList &n) -> std::optional<QRect> {
        if (!fitsInt(n[0], n[2]) || !fitsInt(n[1], n[3])) {
            return std::nullopt;
        }
        // From the corners: QRect(x, y, width, height) adds x and width before it
        // subtracts 1, which overflows for a rectangle that ends at the largest int.
        return ifValid(QRect(QPoint(n[0], n[1]), QPoint(int(qint64(n[0]) + n[2] - 1), int(qint64(n[1]) + n[3] - 1))));
    });
}

// The numbers of Qt's byte-array conversion; the default when the value is none.
QVariant numberFrom(const QByteArray &value, const QVariant &aDefault, bool &fellBack)
{
    QVariant number;
    switch (aDefault.userType()) {
    case QMetaType::Int: {
        // Qt's conversion wraps numbers beyond the int range around; they are no ints.
        bool ok = false;
        const int n = value.toInt(&ok);
        if (ok) {
            number = n;
        }
        break;
    }
    case QMetaType::UInt: {
        bool ok = false;
        const uint n = value.toUInt(&ok);
        if (ok) {
            number = n;
        }
        break;
    }
    case QMetaType::Float: {
        bool ok = false;
        const double n = QVariant(value).toDouble(&ok);
        // Finite numbers beyond the float range would become infinite.
        if (ok && !(qIsFinite(n) && !qIsFinite(float(n)))) {
            number = float(n);
        }
        break;
    }
    default:
        number = QVariant(value);
        if (!number.convert(aDefault.metaType())) {
            number = QVariant();
        }
        break;
    }
    if (!number.isValid()) {
        fellBack = true;
        return aDefault;
    }
    return number;
}
}

namespace
{
QVariant convertValue(const char *key, const QByteArray &value, const QVariant &aDefault, bool &fellBack)
{
    switch (aDefault.userType()) {
    case QMetaType::UnknownType:
        return QVariant();

    case QMetaType::Bool: {
        const char *data = value.constData();
        const qsizetype size = value.size();
        const bool isFalse = qstrnicmp(data, size, "false", 5) == 0 || qstrnicmp(data, size, "no", 2) == 0 || qstrnicmp(data, size, "off", 3) == 0
            || qstrnicmp(data, size, "0", 1) == 0;
        return QVariant(!isFalse);
    }

    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return numberFrom(value, aDefault, fellBack);

    case QMetaType::QString:
        return QVariant(orvoStringFromUtf8(value));

    case QMetaType::QByteArray:
        return QVariant(value);

    case QMetaType::QStringList:
    case QMetaType::QVariantList:
        return QVariant(OrvoConfigLists::splitListValue(orvoStringFromUtf8(value)));

    case QMetaType::QUrl:
        return QVariant(QUrl(orvoStringFromUtf8(value), QUrl::TolerantMode));

    case QMetaType::QUuid:
        return QVariant(QUuid::fromString(QAnyStringView(QUtf8StringView(value))));

    case QMetaType::QDate:
        return fromNumbers<IntList>(key, value, aDefault, {3, 6}, fellBack, [](const IntList &n) {
            return ifValid(QDate(n[0], n[1], n[2]));
        });
    case QMetaType::QDateTime:
        return fromNumbers<DoubleList>(key, value, aDefault, {6, -1, true}, fellBack, [](const DoubleList &n) {
            return ifValid(dateTimeFrom(n));
        });
    case QMetaType::QRect:
        return rectFrom(key, value, aDefault, fellBack);
    case QMetaType::QRectF:
        return fromNumbers<DoubleList>(key, value, aDefault, {4}, fellBack, [](const DoubleList &n) {
            return ifValid(QRectF(n[0], n[1], n[2], n[3]));
        });
    case QMetaType::QSize:
        return fromNumbers<IntList>(key, value, aDefault, {2}, fellBack, [](const IntList &n) {
            return ifValid(QSize(n[0], n[1]));
        });
    case QMetaType::QSizeF:
        return fromNumbers<DoubleList>(key, value, aDefault, {2}, fellBack, [](const DoubleList &n) {
            return ifValid(QSizeF(n[0], n[1]));
        });
    case QMetaType::QPoint:
        return fromNumbers<IntList>(key, value, aDefault, {2}, fellBack, [](const IntList &n) {
            return std::optional<QPoint>(QPoint(n[0], n[1]));
        });
    case QMetaType::QPointF:
        return fromNumbers<DoubleList>(key, value, aDefault, {2}, fellBack, [](const DoubleList &n) {
            return std::optional<QPointF>(QPointF(n[0], n[1]));
        });

    case QMetaType::QFont:
    case QMetaType::QColor:
        qCWarning(OFW_CONFIG_CORE) << "OrvoConfigGroup::readEntry was passed GUI type '" << aDefault.typeName() << guiNotLinked;
        qCWarning(OFW_CONFIG_CORE) << "unhandled type " << aDefault.typeName();
        return QVariant();

    default:
        qCWarning(OFW_CONFIG_CORE) << "unhandled type " << aDefault.typeName();
        return QVariant();
    }
}
}

QVariant OrvoConfigGroup::convertToQVariant(const char *key, const QByteArray &value, const QVariant &aDefault)
{
    bool fellBack = false;
    return convertValue(key, value, aDefault, fellBack);
}

namespace
{
// The numbers of the stored forms made of numbers, in their order (ints for the
// integral types and for the date parts, hour and minute); none for other types.
std::optional<QVariantList> numbersOf(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QPoint: {
        const QPoint p = value.toPoint();
        return QVariantList{p.x(), p.y()};
    }
    case QMetaType::QPointF: {
        const QPointF p = value.toPointF();
        return QVariantList{p.x(), p.y()};
    }
    case QMetaType::QSize: {
        const QSize s = value.toSize();
        return QVariantList{s.width(), s.height()};
    }
    case QMetaType::QSizeF: {
        const QSizeF s = value.toSizeF();
        return QVariantList{s.width(), s.height()};
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        // QRect::width() and height() overflow for a rectangle wider than the int range;
        // such an extent is written as it is (and reads back as the default).
        const qint64 width = qint64(r.right()) - r.left() + 1;
        const qint64 height = qint64(r.bottom()) - r.top() + 1;
        const auto extent = [](qint64 v) {
            return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max() ? QVariant(int(v)) : QVariant(v);
        };
        return QVariantList{r.left(), r.top(), extent(width), extent(height)};
    }
    case QMetaType::QRectF: {
        const QRectF r = value.toRectF();
        return QVariantList{r.left(), r.top(), r.width(), r.height()};
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return QVariantList{date.year(), date.month(), date.day()};
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        const QDate date = dateTime.date();
        const QTime time = dateTime.time();
        const double seconds = time.second() + time.msec() / 1000.0;
        return QVariantList{date.year(), date.month(), date.day(), time.hour(), time.minute(), seconds};
    }
    default:
        return std::nullopt;
    }
}
}

QVariant OrvoConfigGroup::readEntry(const char *key, const QVariant &aDefault) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("readEntry", aDefault);
    // The typed path reads the bytes as stored: no "$" expansion.
    const QByteArray value = OrvoConfigPrivate::get(d->owner())->rawValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized);
    if (value.isNull()) {
        return aDefault;
    }
    if (_orvo_internal_OrvoConfigGroupGui.readHook) {
        QVariant result;
        if (_orvo_internal_OrvoConfigGroupGui.readHook(value, key, aDefault, result)) {
            return result;
        }
    }
    return convertToQVariant(key, value, aDefault);
}

QVariant OrvoConfigGroup::readEntry(const QString &key, const QVariant &aDefault) const
{
    return readEntry(key.toUtf8().constData(), aDefault);
}

bool OrvoConfigGroup::readConverted(const char *key, QMetaType type, QVariant &result) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("readOptional", false);
    const QByteArray value = OrvoConfigPrivate::get(d->owner())->rawValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized);
    if (value.isNull()) {
        return false;
    }
    // The type's own default value stands in for the caller's default, which this read
    // has none of: whether the conversion fell back to it is what counts.
    const QVariant typeDefault(type, nullptr);
    if (_orvo_internal_OrvoConfigGroupGui.readHook && _orvo_internal_OrvoConfigGroupGui.readHook(value, key, typeDefault, result)) {
        return result.isValid();
    }
    bool fellBack = false;
    result = convertValue(key, value, typeDefault, fellBack);
    return !fellBack && result.isValid();
}

// --- Writing -------------------------------------------------------------------------

void OrvoConfigGroup::writeEntry(const char *key, const QVariant &value, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("writeEntry");
    if (_orvo_internal_OrvoConfigGroupGui.writeHook && _orvo_internal_OrvoConfigGroupGui.writeHook(this, key, value, flags)) {
        return;
    }
    if (const std::optional<QVariantList> numbers = numbersOf(value)) {
        writeEntry(key, *numbers, flags);
        return;
    }

    switch (value.userType()) {
    case QMetaType::UnknownType:
        writeEntry(key, QByteArray("", 0), flags);
        return;

    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::QString:
        writeEntry(key, value.toString().toUtf8(), flags);
        return;

    case QMetaType::QByteArray:
        writeEntry(key, value.toByteArray(), flags);
        return;

    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList list = value.toList();
        if (value.userType() == QMetaType::QVariantList) {
            // Elements that have no text form are written as empty strings.
            const QMetaType stringType = QMetaType::fromType<QString>();
            for (const QVariant &element : list) {
                if (element.isValid() && !QMetaType::canConvert(element.metaType(), stringType)) {
                    qCWarning(OFW_CONFIG_CORE) << "not all types in \"" << key << "\" can convert to QString, information will be lost";
                    break;
                }
            }
        }
        writeEntry(key, list, flags);
        return;
    }

    case QMetaType::QUrl:
        writeEntry(key, value.toUrl().toString().toUtf8(), flags);
        return;

    case QMetaType::QUuid:
        writeEntry(key, value.toString(), flags);
        return;

    case QMetaType::QFont:
    case QMetaType::QColor:
        qCWarning(OFW_CONFIG_CORE) << "OrvoConfigGroup::writeEntry was passed GUI type '" << value.typeName() << guiNotLinked;
        writeEntry(key, QByteArray("", 0), flags);
        return;

    default:
        qCWarning(OFW_CONFIG_CORE) << "OrvoConfigGroup::writeEntry - unhandled type" << value.typeName() << "in group" << name();
        writeEntry(key, QByteArray("", 0), flags);
        return;
    }
}

void OrvoConfigGroup::writeEntry(const QString &key, const QVariant &value, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), value, flags);
}

// --- The typed instances compiled into the library -----------------------------------

#define ORVO_CONFIGGROUP_INSTANCE(Type)                                                                                                              \
    template Type OrvoConfigGroup::readEntry<Type>(const char *key, const Type &aDefault) const;                                                      \
    template void OrvoConfigGroup::writeEntry<Type>(const char *key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);

ORVO_CONFIGGROUP_INSTANCE(bool)
ORVO_CONFIGGROUP_INSTANCE(int)
ORVO_CONFIGGROUP_INSTANCE(unsigned int)
ORVO_CONFIGGROUP_INSTANCE(long long)
ORVO_CONFIGGROUP_INSTANCE(unsigned long long)
ORVO_CONFIGGROUP_INSTANCE(double)
ORVO_CONFIGGROUP_INSTANCE(QPoint)
ORVO_CONFIGGROUP_INSTANCE(QPointF)
ORVO_CONFIGGROUP_INSTANCE(QSize)
ORVO_CONFIGGROUP_INSTANCE(QSizeF)
ORVO_CONFIGGROUP_INSTANCE(QRect)
ORVO_CONFIGGROUP_INSTANCE(QRectF)
ORVO_CONFIGGROUP_INSTANCE(QDateTime)
#undef ORVO_CONFIGGROUP_INSTANCE

template void OrvoConfigGroup::writeEntry<QUrl>(const char *key, const QUrl &value, OrvoConfigBase::WriteConfigFlags pFlags);
template QList<int> OrvoConfigGroup::readEntry<int>(const char *key, const QList<int> &aDefault) const;
template void OrvoConfigGroup::writeEntry<int>(const char *key, const QList<int> &value, OrvoConfigBase::WriteConfigFlags pFlags);
template void OrvoConfigGroup::writeEntry<QUrl>(const char *key, const QList<QUrl> &value, OrvoConfigBase::WriteConfigFlags pFlags);
