// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Feeds arbitrary stored values to the typed conversion of group entries, for every
// type the conversion knows and for the types it refuses, and checks what comes back.
//
// Input layout: the first byte selects the type (low 6 bits, from the table below) and
// the mode (bit 7); the rest is the data.
//
// Reading (bit 7 clear): the data is a stored value. convertToQVariant() must return a
// value of the default's type (a QStringList for a QVariantList default), or an invalid
// QVariant for the types it does not handle. A value it returns, written back with
// writeEntry() and read again, must give the same stored form again: after one
// conversion the stored form is a fixed point, and the second reading yields the same
// value.
//
// Writing (bit 7 set): the data is turned into a value of the type directly (numbers
// from their raw bytes, so NaN, infinities and extremes occur; texts and lists from the
// bytes; dates, times and geometry from raw fields). writeEntry() and readEntry() must
// give back the same value whenever the reader accepts the value at all (a rectangle
// with a width below 1, a negative size or an invalid date is written but read back as
// the default, by design).

#include "fuzzutil.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoentrymap_p.h"

#include <QByteArray>
#include <QBitArray>
#include <QDate>
#include <QDateTime>
#include <QEasingCurve>
#include <QLine>
#include <QLineF>
#include <QLocale>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QUuid>
#include <QVariant>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct TypeCase {
    const char *name;
    QVariant defaultValue;
    bool handled;
};

std::vector<TypeCase> *types = nullptr;
OrvoConfig *config = nullptr;

void makeTypes()
{
    types = new std::vector<TypeCase>{
        {"bool", QVariant(true), true},
        {"int", QVariant(int(7)), true},
        {"uint", QVariant(uint(7)), true},
        {"qlonglong", QVariant(qlonglong(7)), true},
        {"qulonglong", QVariant(qulonglong(7)), true},
        {"double", QVariant(0.5), true},
        {"float", QVariant(0.5f), true},
        {"QString", QVariant(QStringLiteral("default")), true},
        {"QByteArray", QVariant(QByteArrayLiteral("default")), true},
        {"QStringList", QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}), true},
        {"QVariantList", QVariant(QVariantList{QVariant(1), QVariant(QStringLiteral("x"))}), true},
        {"QUrl", QVariant(QUrl(QStringLiteral("https://default.example/path"))), true},
        {"QUuid", QVariant(QUuid(0x12345678, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)), true},
        {"QDate", QVariant(QDate(2000, 1, 2)), true},
        {"QDateTime", QVariant(QDateTime(QDate(2000, 1, 2), QTime(3, 4, 5, 6))), true},
        {"QRect", QVariant(QRect(1, 2, 3, 4)), true},
        {"QRectF", QVariant(QRectF(0.5, 1.5, 2.5, 3.5)), true},
        {"QSize", QVariant(QSize(3, 4)), true},
        {"QSizeF", QVariant(QSizeF(1.5, 2.5)), true},
        {"QPoint", QVariant(QPoint(1, 2)), true},
        {"QPointF", QVariant(QPointF(1.5, 2.5)), true},
        // Types the conversion does not handle: an invalid QVariant, with a warning.
        {"QTime", QVariant(QTime(1, 2, 3)), false},
        {"QChar", QVariant(QChar(u'x')), false},
        {"QVariantMap", QVariant(QVariantMap{{QStringLiteral("k"), QVariant(1)}}), false},
        {"QVariantHash", QVariant(QVariantHash{{QStringLiteral("k"), QVariant(1)}}), false},
        {"QBitArray", QVariant(QBitArray(3, true)), false},
        {"QLocale", QVariant(QLocale::c()), false},
        {"QLine", QVariant(QLine(1, 2, 3, 4)), false},
        {"QLineF", QVariant(QLineF(1, 2, 3, 4)), false},
        {"QEasingCurve", QVariant(QEasingCurve(QEasingCurve::InOutQuad)), false},
        {"long", QVariant::fromValue(long(7)), false},
        {"ulong", QVariant::fromValue(ulong(7)), false},
        {"short", QVariant::fromValue(short(7)), false},
        {"ushort", QVariant::fromValue(ushort(7)), false},
        {"char", QVariant::fromValue(char('x')), false},
        {"signed char", QVariant::fromValue<signed char>(7), false},
        {"uchar", QVariant::fromValue(uchar(7)), false},
    };
}

bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // -0 and 0 are the same number (the stored form of -0 is "0").
    return a == b;
}

// Equality of two values of one type; NaN equals NaN.
bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.metaType() != b.metaType()) {
        return false;
    }
    switch (a.typeId()) {
    case QMetaType::Double:
        return sameDouble(a.toDouble(), b.toDouble());
    case QMetaType::Float:
        return sameDouble(double(a.toFloat()), double(b.toFloat()));
    case QMetaType::QPointF: {
        const QPointF p = a.toPointF(), q = b.toPointF();
        return sameDouble(p.x(), q.x()) && sameDouble(p.y(), q.y());
    }
    case QMetaType::QSizeF: {
        const QSizeF p = a.toSizeF(), q = b.toSizeF();
        return sameDouble(p.width(), q.width()) && sameDouble(p.height(), q.height());
    }
    case QMetaType::QRectF: {
        const QRectF p = a.toRectF(), q = b.toRectF();
        return sameDouble(p.x(), q.x()) && sameDouble(p.y(), q.y()) && sameDouble(p.width(), q.width()) && sameDouble(p.height(), q.height());
    }
    case QMetaType::QDateTime: {
        const QDateTime p = a.toDateTime(), q = b.toDateTime();
        return p.date() == q.date() && p.time() == q.time();
    }
    default:
        return a == b;
    }
}

QByteArray describe(const QVariant &v)
{
    return QByteArray(v.typeName() ? v.typeName() : "invalid") + " " + v.toString().toUtf8().left(200);
}

QByteArray storedForm(const QVariant &value)
{
    OrvoConfigGroup group = config->group(QStringLiteral("Fuzz"));
    group.writeEntry("k", value);
    return group.readEntry("k", QByteArray());
}

QVariant readBack(const QVariant &defaultValue)
{
    const OrvoConfigGroup group = config->group(QStringLiteral("Fuzz"));
    return group.readEntry("k", defaultValue);
}

template<typename T>
T rawNumber(QByteArrayView data, qsizetype index = 0)
{
    T value{};
    const qsizetype offset = index * qsizetype(sizeof(T));
    if (offset < data.size()) {
        std::memcpy(&value, data.data() + offset, size_t(qMin<qsizetype>(sizeof(T), data.size() - offset)));
    }
    return value;
}

// A value of the type of defaultValue made from data.
QVariant valueFrom(const QVariant &defaultValue, QByteArrayView data)
{
    switch (defaultValue.typeId()) {
    case QMetaType::Bool:
        return QVariant(!data.isEmpty() && (data[0] & 1));
    case QMetaType::Int:
        return QVariant(rawNumber<int>(data));
    case QMetaType::UInt:
        return QVariant(rawNumber<uint>(data));
    case QMetaType::LongLong:
        return QVariant(rawNumber<qlonglong>(data));
    case QMetaType::ULongLong:
        return QVariant(rawNumber<qulonglong>(data));
    case QMetaType::Double:
        return QVariant(rawNumber<double>(data));
    case QMetaType::Float:
        return QVariant(rawNumber<float>(data));
    case QMetaType::QString:
        return QVariant(orvoStringFromUtf8(data));
    case QMetaType::QByteArray:
        return QVariant(data.toByteArray());
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QStringList list;
        for (const QByteArray &piece : data.toByteArray().split('\0')) {
            list.append(orvoStringFromUtf8(piece));
        }
        if (defaultValue.typeId() == QMetaType::QStringList) {
            return QVariant(list);
        }
        QVariantList variants;
        for (const QString &s : std::as_const(list)) {
            variants.append(QVariant(s));
        }
        return QVariant(variants);
    }
    case QMetaType::QUrl:
        return QVariant(QUrl(orvoStringFromUtf8(data), QUrl::TolerantMode));
    case QMetaType::QUuid: {
        QByteArray raw = data.toByteArray().left(16);
        raw.resize(16, '\0');
        return QVariant(QUuid::fromRfc4122(raw));
    }
    case QMetaType::QDate:
        return QVariant(QDate(rawNumber<int>(data, 0) % 100000, rawNumber<int>(data, 1) % 16, rawNumber<int>(data, 2) % 40));
    case QMetaType::QDateTime: {
        const QDate date(rawNumber<int>(data, 0) % 100000, rawNumber<int>(data, 1) % 16, rawNumber<int>(data, 2) % 40);
        const QTime time(rawNumber<int>(data, 3) % 30, rawNumber<int>(data, 4) % 70, rawNumber<int>(data, 5) % 70, rawNumber<int>(data, 6) % 1100);
        return QVariant(QDateTime(date, time));
    }
    case QMetaType::QRect:
        // From the corners: any two corners make a rectangle, also one whose width or
        // height does not fit an int.
        return QVariant(QRect(QPoint(rawNumber<int>(data, 0), rawNumber<int>(data, 1)), QPoint(rawNumber<int>(data, 2), rawNumber<int>(data, 3))));
    case QMetaType::QRectF:
        return QVariant(QRectF(rawNumber<double>(data, 0), rawNumber<double>(data, 1), rawNumber<double>(data, 2), rawNumber<double>(data, 3)));
    case QMetaType::QSize:
        return QVariant(QSize(rawNumber<int>(data, 0), rawNumber<int>(data, 1)));
    case QMetaType::QSizeF:
        return QVariant(QSizeF(rawNumber<double>(data, 0), rawNumber<double>(data, 1)));
    case QMetaType::QPoint:
        return QVariant(QPoint(rawNumber<int>(data, 0), rawNumber<int>(data, 1)));
    case QMetaType::QPointF:
        return QVariant(QPointF(rawNumber<double>(data, 0), rawNumber<double>(data, 1)));
    default:
        return defaultValue;
    }
}

// Whether the reader takes the stored form of value back (and not the default).
bool readerAccepts(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().isValid();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Read back as local time from its fields: a time the local clock skips (a
        // daylight-saving gap) comes back moved.
        return dt.isValid() && dt.date().isValid() && dt.time().isValid() && dt == QDateTime(dt.date(), dt.time());
    }
    case QMetaType::QRect: {
        const QRect r = value.toRect();
        const qint64 width = qint64(r.right()) - r.left() + 1;
        const qint64 height = qint64(r.bottom()) - r.top() + 1;
        return width >= 1 && height >= 1 && width <= std::numeric_limits<int>::max() && height <= std::numeric_limits<int>::max();
    }
    case QMetaType::QRectF:
        return value.toRectF().isValid();
    case QMetaType::QSize:
        return value.toSize().isValid();
    case QMetaType::QSizeF:
        // Not valid (a negative or NaN width or height) reads as the default.
        return value.toSizeF().isValid();
    case QMetaType::QUrl:
        // Parsing and printing URLs is Qt's business; only the fixed point is checked.
        return false;
    default:
        return true;
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    OrvoFuzz::quietMessages();
    // Dates are read back as local time: use a zone with daylight-saving changes.
    ::setenv("TZ", "Europe/Berlin", 0);
    ::tzset();
    makeTypes();
    // A config without a file: writes and reads stay in memory.
    config = new OrvoConfig(QString(), OrvoConfig::SingleFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const TypeCase &type = (*types)[size_t(data[0] & 0x3f) % types->size()];
    const bool writing = data[0] & 0x80;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const QMetaType expectedType = type.defaultValue.typeId() == QMetaType::QVariantList ? QMetaType::fromType<QStringList>() : type.defaultValue.metaType();

    if (!writing) {
        const QVariant result = OrvoConfigGroup::convertToQVariant("fuzz", bytes, type.defaultValue);
        if (!type.handled) {
            if (result.isValid()) {
                OrvoFuzz::fail("an unhandled type gave a valid value", input, "invalid", describe(result));
            }
            return 0;
        }
        if (result.metaType() != expectedType) {
            OrvoFuzz::fail("the result has the wrong type", input, expectedType.name(), describe(result));
        }
        const QByteArray first = storedForm(result);
        const QVariant again = OrvoConfigGroup::convertToQVariant("fuzz", first, type.defaultValue);
        if (!sameValue(again, result) && type.defaultValue.typeId() != QMetaType::QUrl) {
            OrvoFuzz::fail(type.name, input, QByteArray(describe(result) + " stored as " + first), describe(again));
        }
        const QByteArray second = storedForm(again);
        if (second != first) {
            OrvoFuzz::fail(type.name, input, first, second);
        }
        return 0;
    }

    if (!type.handled) {
        // Writing a type the conversion does not handle leaves an empty value.
        const QByteArray stored = storedForm(type.defaultValue);
        if (!stored.isEmpty()) {
            OrvoFuzz::fail("an unhandled type was stored", input, "", stored);
        }
        return 0;
    }
    const QVariant value = valueFrom(type.defaultValue, bytes);
    const QByteArray stored = storedForm(value);
    const QVariant back = readBack(type.defaultValue);
    if (back.metaType() != expectedType) {
        OrvoFuzz::fail("the value read back has the wrong type", input, expectedType.name(), describe(back));
    }
    if (readerAccepts(value)) {
        QVariant expected = value;
        if (value.typeId() == QMetaType::QVariantList) {
            expected = QVariant(value.toStringList());
        }
        if (!sameValue(back, expected)) {
            OrvoFuzz::fail(type.name, input, QByteArray(describe(expected) + " stored as " + stored), describe(back));
        }
    }
    return 0;
}
