// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGROUPGUI_H
#define ORVOCONFIGGROUPGUI_H

#include <QColor>
#include <QFont>

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"

/**
 * \file
 * \brief OrvoConfigGroupGui: colours and fonts as config values.
 *
 * Linking the GUI library is enough: when it is loaded it teaches every OrvoConfigGroup
 * of the process to read and write QColor and QFont values, with readEntry() and
 * writeEntry() as for any typed value (and through QVariant). Colours need no
 * QGuiApplication.
 *
 * A colour is stored as "red,green,blue" (0 to 255) with a fourth number for alpha when
 * it is not opaque, or as "invalid" for an invalid colour. Reading also takes a colour
 * name or a "#" notation (whatever QColor::fromString() knows) and reads an empty value
 * as an invalid colour. A value of the wrong number of items, a piece that is not a
 * number or a component outside 0 to 255 gives the default, with a critical message on
 * the default logging category (`"Key" - conversion from "1,2" to QColor failed`
 * followed by the reason); an unknown name or "#" notation gives an invalid colour, with
 * the same message.
 *
 * A font is stored as the text of QFont::toString(); a font of normal weight whose style
 * name only says so ("Regular", "Normal", "Book", "Roman") is stored without it, so that
 * it reads back the same on a system that names that style otherwise.
 */

/**
 * Installs the colour and font conversion into the core library again; it is installed
 * already when the library is loaded. Programs that load the library by hand may call
 * it to make sure the library really is there.
 * \return 42.
 */
OFW6CONFIGGUI_EXPORT int initOrvoConfigGroupGui();

/**
 * Declares the typed reads and writes of \a Type compiled into the GUI library, so that
 * programs use those instances. Defined only while this header declares them.
 * \param Type QColor or QFont.
 */
#define ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(Type)                                                                                                       \
    extern template OFW6CONFIGGUI_EXPORT Type OrvoConfigGroup::readEntry<Type>(const char *key, const Type &aDefault) const;                         \
    extern template OFW6CONFIGGUI_EXPORT Type OrvoConfigGroup::readEntry<Type>(const QString &key, const Type &aDefault) const;                      \
    extern template OFW6CONFIGGUI_EXPORT void OrvoConfigGroup::writeEntry<Type>(const char *key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags); \
    extern template OFW6CONFIGGUI_EXPORT void OrvoConfigGroup::writeEntry<Type>(const QString &key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);

ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(QColor)
ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(QFont)
#undef ORVO_CONFIGGROUP_GUI_EXTERN_TYPE

#endif
