// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The colour and font conversion of config groups, installed into the core's hooks
// when this library is loaded, and the typed colour and font reads and writes.

#include "orvoconfiggroupgui.h"
#include "orvoconfiggroupgui_p.h"

#include "orvoconfiggroup_p.h"

#include <QDebug>
#include <QList>
#include <QMetaType>

namespace
{
// The answer initOrvoConfigGroupGui gives, so that a caller can tell the library is there.
constexpr int initialisedAnswer = 42;

constexpr int maxComponent = 255;
constexpr int opaqueAlpha = 255;

// Style names that only say "not bold, not italic"; a font written with one of them
// would not match the same font read back on a system that names that style otherwise.
const char *const plainStyleNames[] = {"Regular", "Normal", "Book", "Roman"};

// One critical record: the conversion error, then the detail (when there is one) as a
// second item. The value is cut at its first zero byte.
void logConversionError(const char *key, const QVariant &defaultValue, const QByteArray &value, const QString &detail = QString())
{
    const QString text = QStringLiteral("\"%1\" - conversion from \"%3\" to %2 failed")
                             .arg(QString::fromLatin1(key), QString::fromLatin1(defaultValue.typeName()), QString::fromLatin1(value.constData()));
    if (detail.isEmpty()) {
        qCritical() << text.toLocal8Bit().constData();
    } else {
        qCritical() << text.toLocal8Bit().constData() << detail.toLocal8Bit().constData();
    }
}

// The string goes into the result unconverted: the typed read turns it into a font with
// Qt's own string-to-font conversion.
void readFont(const QByteArray &value, const char *key, const QVariant &defaultValue, QVariant &result)
{
    const QVariant text(QString::fromUtf8(value));
    if (QMetaType::canConvert(text.metaType(), QMetaType::fromType<QFont>())) {
        result = text;
    } else {
        logConversionError(key, defaultValue, value);
    }
}

// The result stays the default unless the value is a colour in one of the stored forms.
void readColor(const QByteArray &value, const char *key, const QVariant &defaultValue, QVariant &result)
{
    static const char *const componentNames[] = {"red", "green", "blue", "alpha"};

    if (value.isEmpty() || value == "invalid") {
        result = QColor();
        return;
    }
    if (value.startsWith('#') || !value.contains(',')) {
        // Names and "#" notations: an unknown one is an invalid colour, not the default.
        const QColor color = QColor::fromString(QString::fromUtf8(value));
        if (!color.isValid()) {
            logConversionError(key, defaultValue, value);
        }
        result = color;
        return;
    }

    const QList<QByteArray> pieces = value.split(',');
    if (pieces.size() != 3 && pieces.size() != 4) {
        logConversionError(key, defaultValue, value, QStringLiteral(" (wrong format: expected '%1' items, read '%2')").arg(QStringLiteral("3' or '4")).arg(pieces.size()));
        return;
    }
    int components[4] = {0, 0, 0, opaqueAlpha};
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        const int number = pieces.at(i).toInt(&ok, 10);
        if (!ok) {
            logConversionError(key, defaultValue, value, QStringLiteral(" (integer conversion failed)"));
            return;
        }
        if (number < 0 || number > maxComponent) {
            logConversionError(key,
                               defaultValue,
                               value,
                               QStringLiteral(" (bounds error: %1 component %2)")
                                   .arg(QLatin1String(componentNames[i]), number < 0 ? QStringLiteral("< 0") : QStringLiteral("> 255")));
            return;
        }
        components[i] = number;
    }
    result = QColor(components[0], components[1], components[2], components[3]);
}

bool readColorOrFont(const QByteArray &value, const char *key, const QVariant &defaultValue, QVariant &result)
{
    result = defaultValue;
    switch (defaultValue.typeId()) {
    case QMetaType::QFont:
        readFont(value, key, defaultValue, result);
        return true;
    case QMetaType::QColor:
        readColor(value, key, defaultValue, result);
        return true;
    default:
        return false;
    }
}

void writeColor(OrvoConfigGroup *group, const char *key, const QColor &color, OrvoConfigBase::WriteConfigFlags flags)
{
    if (!color.isValid()) {
        group->writeEntry(key, "invalid", flags);
        return;
    }
    // The 8-bit components, whatever representation the colour was made in.
    QList<int> components = {color.red(), color.green(), color.blue()};
    if (color.alpha() != opaqueAlpha) {
        components.append(color.alpha());
    }
    group->writeEntry(key, components, flags);
}

void writeFont(OrvoConfigGroup *group, const char *key, QFont font, OrvoConfigBase::WriteConfigFlags flags)
{
    if (font.weight() == QFont::Normal) {
        for (const char *plain : plainStyleNames) {
            if (font.styleName() == QLatin1String(plain)) {
                font.setStyleName(QString());
                break;
            }
        }
    }
    group->writeEntry(key, font.toString().toUtf8(), flags);
}

bool writeColorOrFont(OrvoConfigGroup *group, const char *key, const QVariant &value, OrvoConfigBase::WriteConfigFlags flags)
{
    switch (value.typeId()) {
    case QMetaType::QColor:
        writeColor(group, key, value.value<QColor>(), flags);
        return true;
    case QMetaType::QFont:
        writeFont(group, key, value.value<QFont>(), flags);
        return true;
    default:
        return false;
    }
}
}

void installOrvoConfigGroupGuiHooks()
{
    _orvo_internal_OrvoConfigGroupGui.readHook = readColorOrFont;
    _orvo_internal_OrvoConfigGroupGui.writeHook = writeColorOrFont;
}

int initOrvoConfigGroupGui()
{
    installOrvoConfigGroupGuiHooks();
    return initialisedAnswer;
}

#define ORVO_CONFIGGROUP_GUI_TYPE(Type)                                                                                                              \
    template Type OrvoConfigGroup::readEntry<Type>(const char *key, const Type &aDefault) const;                                                     \
    template Type OrvoConfigGroup::readEntry<Type>(const QString &key, const Type &aDefault) const;                                                  \
    template void OrvoConfigGroup::writeEntry<Type>(const char *key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);                    \
    template void OrvoConfigGroup::writeEntry<Type>(const QString &key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);

ORVO_CONFIGGROUP_GUI_TYPE(QColor)
ORVO_CONFIGGROUP_GUI_TYPE(QFont)
#undef ORVO_CONFIGGROUP_GUI_TYPE
