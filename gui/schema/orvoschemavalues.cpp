// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The parsing of the default texts of schema entries into values of their types.

#include "orvoschemavalues_p.h"

using namespace Qt::StringLiterals;

namespace
{
// Callers that only want the value pass no flag, so ok may be null.
void report(bool *ok, bool value)
{
    if (ok) {
        *ok = value;
    }
}

// "a,b,c" with empty parts kept, so that missing coordinates count.
QStringList numberParts(const QString &text)
{
    return text.split(u',');
}

// The first count numbers of text converted with convert (0 for a part that is not a
// number); well-formed when the text has exactly count parts, all numbers. Fewer parts
// leave the list empty.
template<typename Number, typename Convert>
QList<Number> numbers(const QString &text, qsizetype count, Convert convert, bool *ok)
{
    // Splitting an empty text gives one empty part, not none.
    const QStringList parts = numberParts(text);
    QList<Number> values;
    // An empty text counts as well-formed, since it means that no default was given. For count 2,
    // "1,2,3" yields 1 and 2 but is not well-formed; "1,x" yields 1 and 0, also not well-formed;
    // "1" yields an empty list.
    bool wellFormed = text.isEmpty() || parts.size() == count;
    if (parts.size() >= count) {
        for (qsizetype i = 0; i < count; ++i) {
            bool partOk = false;
            values.append(convert(parts.at(i), &partOk));
            wellFormed = wellFormed && partOk;
        }
    }
    report(ok, wellFormed);
    return values;
}

int toInt(const QString &s, bool *ok)
{
    return s.toInt(ok);
}

double toDouble(const QString &s, bool *ok)
{
    return s.toDouble(ok);
}

// Points and sizes: two numbers, otherwise the type's default-constructed value.
template<typename Pair, typename Number>
Pair pairFrom(const QString &text, Number (*convert)(const QString &, bool *), bool *ok)
{
    // The list is either empty or holds two numbers, so checking for empty makes at(0) and at(1)
    // valid. The fallback is (0,0) for points but the invalid size (-1,-1) for sizes.
    const QList<Number> values = numbers<Number>(text, 2, convert, ok);
    return values.isEmpty() ? Pair() : Pair(values.at(0), values.at(1));
}
}

namespace OrvoSchemaValues
{
// Empty parts are dropped but spaces stay: "a,, b" gives "a" and " b".
QStringList stringList(const QString &text)
{
    return text.split(u',', Qt::SkipEmptyParts);
}

// A part that is not a number stays in the list as 0, so "1,x,3" gives 1, 0, 3 and is not
// well-formed. Empty parts are skipped without complaint.
QList<int> intList(const QString &text, bool *ok)
{
    QList<int> list;
    bool wellFormed = true;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    list.reserve(parts.size());
    for (const QString &part : parts) {
        bool partOk = false;
        list.append(part.toInt(&partOk));
        wellFormed = wellFormed && partOk;
    }
    report(ok, wellFormed);
    return list;
}

// Only "true", in any case, is true. "1" or "yes" gives false and is reported as malformed.
bool boolean(const QString &text, bool *ok)
{
    const bool value = text.compare("true"_L1, Qt::CaseInsensitive) == 0;
    report(ok, value || text.isEmpty() || text.compare("false"_L1, Qt::CaseInsensitive) == 0);
    return value;
}

// QRect counts its bottom right corner as inside, so "0,0,10,10" is 11 wide and 11 high.
QRect rect(const QString &text, bool *ok)
{
    const QList<int> v = numbers<int>(text, 4, toInt, ok);
    return v.isEmpty() ? QRect() : QRect(QPoint(v.at(0), v.at(1)), QPoint(v.at(2), v.at(3)));
}

// With QRectF the same "0,0,10,10" is exactly 10 wide and 10 high.
QRectF rectF(const QString &text, bool *ok)
{
    const QList<double> v = numbers<double>(text, 4, toDouble, ok);
    return v.isEmpty() ? QRectF() : QRectF(QPointF(v.at(0), v.at(1)), QPointF(v.at(2), v.at(3)));
}

QPoint point(const QString &text, bool *ok)
{
    return pairFrom<QPoint>(text, toInt, ok);
}

QPointF pointF(const QString &text, bool *ok)
{
    return pairFrom<QPointF>(text, toDouble, ok);
}

QSize size(const QString &text, bool *ok)
{
    return pairFrom<QSize>(text, toInt, ok);
}

QSizeF sizeF(const QString &text, bool *ok)
{
    return pairFrom<QSizeF>(text, toDouble, ok);
}

QUrl url(const QString &text, bool *ok)
{
    // Accepts what a user would type, so a missing scheme is filled in where Qt can work it out.
    const QUrl value = QUrl::fromUserInput(text);
    report(ok, text.isEmpty() || value.isValid());
    return value;
}

QDateTime dateTime(const QString &text, bool *ok)
{
    // Expects Qt's text format with English month names; an ISO 8601 text gives an invalid value.
    const QDateTime value = QDateTime::fromString(text, Qt::TextDate);
    report(ok, text.isEmpty() || value.isValid());
    return value;
}

QColor color(const QString &text, bool *ok)
{
    const QColor value = QColor::fromString(text);
    report(ok, text.isEmpty() || value.isValid());
    return value;
}

QFont font(const QString &text)
{
    // The whole text goes in as the family; each -1 leaves size and weight to Qt's defaults.
    return QFont(text, -1, -1, false);
}

int enumIndex(const QString &text, const QStringList &choiceNames, bool *ok)
{
    bool isNumber = false;
    const int index = text.toInt(&isNumber);
    // A number wins over a name, so "2" is position 2 even if a choice is called "2". It is
    // returned unchanged when out of range: "7" with three choices gives 7 and a false ok.
    if (isNumber) {
        report(ok, index >= 0 && index < choiceNames.size());
        return index;
    }
    // Case matters here. An unknown name falls back to the first position, 0, as does an empty
    // text, but only the unknown name is reported.
    const qsizetype named = choiceNames.indexOf(text);
    report(ok, named >= 0 || text.isEmpty());
    return named >= 0 ? int(named) : 0;
}
}
