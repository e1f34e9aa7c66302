// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGROUPGUI_H
#define ORVOCONFIGGROUPGUI_H

#include <QColor>
#include <QFont>

#include "orvoconfiggroup.h"
#include "orvoconfiggui_export.h"

/*
 * OrvoConfigGroupGui: colours and fonts as config values.
 *
 * Linking this library is enough: when it is loaded it teaches every OrvoConfigGroup
 * of the process to read and write QColor and QFont values. A colour is stored as
 * "red,green,blue" with a fourth number for alpha when it is not opaque, or as
 * "invalid"; it is also read from a colour name or a "#" notation. A font is stored
 * as the text of QFont::toString().
 *
 * Installs the conversion again (it is installed already when the library is loaded)
 * and returns 42. Programs that load the library by hand may call it to make sure the
 * library really is there.
 */
OFW6CONFIGGUI_EXPORT int initOrvoConfigGroupGui();

// The typed reads and writes of colours and fonts are compiled into this library.
#define ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(Type)                                                                                                       \
    extern template OFW6CONFIGGUI_EXPORT Type OrvoConfigGroup::readEntry<Type>(const char *key, const Type &aDefault) const;                         \
    extern template OFW6CONFIGGUI_EXPORT Type OrvoConfigGroup::readEntry<Type>(const QString &key, const Type &aDefault) const;                      \
    extern template OFW6CONFIGGUI_EXPORT void OrvoConfigGroup::writeEntry<Type>(const char *key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags); \
    extern template OFW6CONFIGGUI_EXPORT void OrvoConfigGroup::writeEntry<Type>(const QString &key, const Type &value, OrvoConfigBase::WriteConfigFlags pFlags);

ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(QColor)
ORVO_CONFIGGROUP_GUI_EXTERN_TYPE(QFont)
#undef ORVO_CONFIGGROUP_GUI_EXTERN_TYPE

#endif
