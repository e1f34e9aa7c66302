// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSCHEMAVALUES_P_H
#define ORVOSCHEMAVALUES_P_H

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

/*
 * The defaults of schema entries, parsed from the text of their default element.
 *
 * Every function returns what the run-time loader uses: a text that does not parse
 * gives the type's fallback. When ok is given, it tells whether the text was a
 * well-formed value of the type (an empty text always is: it asks for the fallback),
 * which the class generator insists on.
 */
namespace OrvoSchemaValues
{
// Split at "," with empty parts dropped.
QStringList stringList(const QString &text);
// Split at "," with empty parts dropped, each part an int (0 when not a number).
QList<int> intList(const QString &text, bool *ok = nullptr);
// True exactly when the text is "true" ignoring case; well-formed: "true" or "false".
bool boolean(const QString &text, bool *ok = nullptr);
// Left, top, right and bottom; fewer than four numbers give the null rectangle.
QRect rect(const QString &text, bool *ok = nullptr);
// x1, y1, x2, y2; fewer than four numbers give the zero rectangle.
QRectF rectF(const QString &text, bool *ok = nullptr);
QPoint point(const QString &text, bool *ok = nullptr);
QPointF pointF(const QString &text, bool *ok = nullptr);
// Width and height; fewer than two numbers give the invalid size (-1, -1).
QSize size(const QString &text, bool *ok = nullptr);
QSizeF sizeF(const QString &text, bool *ok = nullptr);
QUrl url(const QString &text, bool *ok = nullptr);
QDateTime dateTime(const QString &text, bool *ok = nullptr);
QColor color(const QString &text, bool *ok = nullptr);
// The text is the family.
QFont font(const QString &text);
// A number is the index itself (even past the last choice); otherwise the index of the
// first choice of that name, otherwise 0. Well-formed: an index of one of the choices
// or the name of one.
int enumIndex(const QString &text, const QStringList &choiceNames, bool *ok = nullptr);
}

#endif
