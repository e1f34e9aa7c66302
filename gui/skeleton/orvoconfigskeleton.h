// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGSKELETON_H
#define ORVOCONFIGSKELETON_H

#include <QColor>
#include <QExplicitlySharedDataPointer>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariant>

#include "orvoconfiggroupgui.h"
#include "orvoconfiggui_export.h"
#include "orvoconfigskeletonitem.h"
#include "orvocoreconfigskeleton.h"
#include "orvosharedconfig.h"

// The instances compiled into this library.
extern template class OFW6CONFIGGUI_EXPORT OrvoConfigSkeletonGenericItem<QColor>;
extern template class OFW6CONFIGGUI_EXPORT OrvoConfigSkeletonGenericItem<QFont>;

/*
 * A settings skeleton that also knows colours and fonts.
 *
 * Everything but the two item types is the core skeleton's: items are created, read,
 * saved and reset the same way. Colours and fonts are stored in the forms of the GUI
 * library's conversion (see orvoconfiggroupgui.h).
 */
class OFW6CONFIGGUI_EXPORT OrvoConfigSkeleton : public OrvoCoreConfigSkeleton
{
    Q_OBJECT
public:
    class OFW6CONFIGGUI_EXPORT ItemColor : public OrvoConfigSkeletonGenericItem<QColor>
    {
    public:
        ItemColor(const QString &group, const QString &key, QColor &reference, const QColor &defaultValue = QColor());

        void readConfig(OrvoConfig *config) override;
        // Takes the colour a variant holds, or the colour it converts to (a colour name, say).
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGGUI_EXPORT ItemFont : public OrvoConfigSkeletonGenericItem<QFont>
    {
    public:
        ItemFont(const QString &group, const QString &key, QFont &reference, const QFont &defaultValue = QFont());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

public:
    // Opens configname (the main configuration when empty) with globals and cascade.
    explicit OrvoConfigSkeleton(const QString &configname = QString(), QObject *parent = nullptr);
    explicit OrvoConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent = nullptr);

    // Like the core factories: an item in the current group with the key (name when
    // empty), bound to reference, added under name and read; the skeleton owns it.
    ItemColor *addItemColor(const QString &name, QColor &reference, const QColor &defaultValue = QColor(), const QString &key = QString());
    ItemFont *addItemFont(const QString &name, QFont &reference, const QFont &defaultValue = QFont(), const QString &key = QString());
};

#endif
