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

/// \cond internal
// The instances compiled into this library.
extern template class OFW6CONFIGGUI_EXPORT OrvoConfigSkeletonGenericItem<QColor>;
extern template class OFW6CONFIGGUI_EXPORT OrvoConfigSkeletonGenericItem<QFont>;
/// \endcond

/**
 * \brief A settings skeleton that also knows colours and fonts.
 *
 * Everything but the two item types is the core skeleton's (OrvoCoreConfigSkeleton):
 * items are created, read, saved and reset the same way, and configChanged() is emitted
 * the same way. Colours and fonts are stored in the forms of the GUI library's
 * conversion (see orvoconfiggroupgui.h).
 */
class OFW6CONFIGGUI_EXPORT OrvoConfigSkeleton : public OrvoCoreConfigSkeleton
{
    Q_OBJECT
public:
    /** \brief An item bound to a QColor variable. */
    class OFW6CONFIGGUI_EXPORT ItemColor : public OrvoConfigSkeletonGenericItem<QColor>
    {
    public:
        /**
         * An item for the entry \a key of \a group; addItemColor() makes and adds one in a step.
         * \param group the group's name.
         * \param key the entry's key.
         * \param reference the variable bound; the item never owns it.
         * \param defaultValue the value when the entry is missing (an invalid colour by default).
         */
        ItemColor(const QString &group, const QString &key, QColor &reference, const QColor &defaultValue = QColor());

        /**
         * Reads the colour entry into the variable, the default when the entry is missing or
         * does not convert, and notes the value read and whether the entry is locked.
         * \param config the configuration read.
         */
        void readConfig(OrvoConfig *config) override;
        /**
         * Takes the colour a variant holds, or the colour it converts to (a colour name, say; an invalid colour when it converts to none).
         * \param p the new value.
         */
        void setProperty(const QVariant &p) override;
        /**
         * \param p a value, converted as setProperty() converts it.
         * \return whether the variable equals \a p (QColor's own comparison).
         */
        bool isEqual(const QVariant &p) const override;
        /**
         * \return the variable as a QVariant holding a QColor.
         */
        QVariant property() const override;
    };

    /** \brief An item bound to a QFont variable. */
    class OFW6CONFIGGUI_EXPORT ItemFont : public OrvoConfigSkeletonGenericItem<QFont>
    {
    public:
        /**
         * An item for the entry \a key of \a group; addItemFont() makes and adds one in a step.
         * \param group the group's name.
         * \param key the entry's key.
         * \param reference the variable bound; the item never owns it.
         * \param defaultValue the value when the entry is missing (the default QFont by default).
         */
        ItemFont(const QString &group, const QString &key, QFont &reference, const QFont &defaultValue = QFont());

        /**
         * Reads the font entry into the variable, the default when the entry is missing or
         * does not convert, and notes the value read and whether the entry is locked.
         * \param config the configuration read.
         */
        void readConfig(OrvoConfig *config) override;
        /**
         * Takes the font a variant holds, or the font it converts to (the text of QFont::toString(), say).
         * \param p the new value.
         */
        void setProperty(const QVariant &p) override;
        /**
         * \param p a value, converted as setProperty() converts it.
         * \return whether the variable equals \a p (QFont's own comparison).
         */
        bool isEqual(const QVariant &p) const override;
        /**
         * \return the variable as a QVariant holding a QFont.
         */
        QVariant property() const override;
    };

public:
    /**
     * Opens \a configname with the global files and the cascade, in the user's
     * configuration directory.
     * \param configname the configuration's name or path; empty for the main configuration.
     * \param parent the QObject parent.
     */
    explicit OrvoConfigSkeleton(const QString &configname = QString(), QObject *parent = nullptr);
    /**
     * Uses \a config.
     * \param config the shared configuration the items read and write.
     * \param parent the QObject parent.
     */
    explicit OrvoConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent = nullptr);

    /**
     * Like the core factories: makes a colour item in the current group, adds it under
     * \a name and reads it at once. The skeleton owns the item.
     * \param name the item's name in the skeleton.
     * \param reference the variable bound; the item never owns it.
     * \param defaultValue the value when the entry is missing.
     * \param key the entry's key; \a name when empty.
     * \return the item.
     */
    ItemColor *addItemColor(const QString &name, QColor &reference, const QColor &defaultValue = QColor(), const QString &key = QString());
    /**
     * Like the core factories: makes a font item in the current group, adds it under
     * \a name and reads it at once. The skeleton owns the item.
     * \param name the item's name in the skeleton.
     * \param reference the variable bound; the item never owns it.
     * \param defaultValue the value when the entry is missing.
     * \param key the entry's key; \a name when empty.
     * \return the item.
     */
    ItemFont *addItemFont(const QString &name, QFont &reference, const QFont &defaultValue = QFont(), const QString &key = QString());
};

#endif
