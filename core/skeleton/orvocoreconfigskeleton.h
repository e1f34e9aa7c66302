// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCORECONFIGSKELETON_H
#define ORVOCORECONFIGSKELETON_H

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include "orvoconfigcore_export.h"
#include "orvoconfigskeletonitem.h"
#include "orvosharedconfig.h"

class OrvoCoreConfigSkeletonPrivate;

/**
 * \brief A set of settings over one shared configuration.
 *
 * Each setting is an item (OrvoConfigSkeletonItem) bound to a program variable. The
 * skeleton creates items, reads them all, saves the changed ones and synchronises the
 * file, resets them to their defaults and shows the defaults for a while. Applications
 * derive from it, bind their members with the addItem...() factories and hook their own
 * state in through usrRead(), usrSave(), usrSetDefaults() and usrUseDefaults().
 *
 * Items added by the factories belong to the group set with setCurrentGroup(), "No Group"
 * until one is set.
 *
 * \code
 * class ViewerSettings : public OrvoCoreConfigSkeleton
 * {
 * public:
 *     ViewerSettings()
 *     {
 *         setCurrentGroup(u"View"_s);
 *         addItemInt(u"Zoom"_s, zoom, 100); // read at once: the file's value, or 100
 *     }
 *     int zoom = 0;
 * };
 * \endcode
 *
 * An item's default is the value the lower-priority files (system-wide copies, global
 * files) give its entry, else the default passed to the factory; a variable set back to
 * its default is removed from the user's file on save(). The skeleton, its items and its
 * configuration belong to one thread at a time. Generated settings classes
 * (`orvo_add_config_class()`) derive from it too.
 */
class OFW6CONFIGCORE_EXPORT OrvoCoreConfigSkeleton : public QObject
{
    Q_OBJECT
public:
    /**
     * \brief A text setting: plain, a password (stored obscured) or a path (stored with
     * "$HOME").
     */
    class OFW6CONFIGCORE_EXPORT ItemString : public OrvoConfigSkeletonGenericItem<QString>
    {
    public:
        /** How the text is stored. */
        enum Type {
            /** As it is (OrvoConfigGroup::readEntry(), writeEntry()). */
            Plain = 0,
            /** Obscured, so that the file does not show it at a glance; this hides the
             * password from a casual look, it is no protection against anyone who wants
             * to read it. The variable holds the clear text. */
            Password = 1,
            /** As a path (OrvoConfigGroup::readPathEntry(), writePathEntry()): the home
             * directory is stored as "$HOME" and variables are expanded on reading. */
            Path = 2,
        };

        /**
         * An item for a text of the kind \p type.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         * \param type how the text is stored
         */
        ItemString(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString(), Type type = Plain);

        void writeConfig(OrvoConfig *config) override;
        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;

    private:
        Type m_type;
    };

    /** \brief A password, stored obscured (ItemString::Password). */
    class OFW6CONFIGCORE_EXPORT ItemPassword : public ItemString
    {
    public:
        /**
         * An item for a password; the variable holds the clear text.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemPassword(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString());
    };

    /** \brief A path, stored with "$HOME" for the home directory (ItemString::Path). */
    class OFW6CONFIGCORE_EXPORT ItemPath : public ItemString
    {
    public:
        /**
         * An item for a path; an empty path is stored as an empty value.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemPath(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString());
    };

    /** \brief A URL, stored as its text. */
    class OFW6CONFIGCORE_EXPORT ItemUrl : public OrvoConfigSkeletonGenericItem<QUrl>
    {
    public:
        /**
         * An item for a URL.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemUrl(const QString &group, const QString &key, QUrl &reference, const QUrl &defaultValue = QUrl());

        void writeConfig(OrvoConfig *config) override;
        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /**
     * \brief A setting of any type the typed group reads and writes, held in a variant.
     *
     * The default's type selects the conversion (OrvoConfigGroup::readEntry() with a
     * QVariant default); an invalid default reads nothing.
     */
    class OFW6CONFIGCORE_EXPORT ItemProperty : public OrvoConfigSkeletonGenericItem<QVariant>
    {
    public:
        /**
         * An item for a value of the type of \p defaultValue.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemProperty(const QString &group, const QString &key, QVariant &reference, const QVariant &defaultValue = QVariant());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A boolean, stored as "true" or "false". */
    class OFW6CONFIGCORE_EXPORT ItemBool : public OrvoConfigSkeletonGenericItem<bool>
    {
    public:
        /**
         * An item for a boolean.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue = false);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /**
     * \brief An int; values read from the configuration are kept within the bounds set.
     *
     * The bounds apply to reading only (setProperty() stores any value); with a minimum
     * above the maximum every value read becomes the maximum. A bound cannot be removed
     * once set.
     */
    class OFW6CONFIGCORE_EXPORT ItemInt : public OrvoConfigSkeletonGenericItem<int>
    {
    public:
        /**
         * An item for an int without bounds.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemInt(const QString &group, const QString &key, int &reference, int defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        /**
         * Sets the lower bound for values read from the configuration.
         */
        void setMinValue(int);
        /**
         * Sets the upper bound for values read from the configuration.
         */
        void setMaxValue(int);

    protected:
        /** Whether a lower bound is set. */
        bool m_hasMin : 1;
        /** Whether an upper bound is set. */
        bool m_hasMax : 1;
        /** The lower bound, when set. */
        int m_min;
        /** The upper bound, when set. */
        int m_max;
    };

    /**
     * \brief A choice among named values; the variable holds the index of the choice.
     *
     * The file holds the choice's text (valueForChoice()); reading matches it ignoring
     * case, and a number is taken as the index, also one outside the list. An index
     * outside the list is written as its number. Bounds are not applied.
     */
    class OFW6CONFIGCORE_EXPORT ItemEnum : public ItemInt
    {
    public:
        /** \brief One named value of an ItemEnum. */
        struct Choice {
            /** The identifier of the choice. */
            QString name;
            /** The text a user interface shows for the choice. */
            QString label;
            /** The choice's tool tip. */
            QString toolTip;
            /** The choice's "What's This?" help. */
            QString whatsThis;
            /** The text stored for the choice; the name when empty. */
            QString value;
        };

        /**
         * An item for a choice among \p choices.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable (the index of the choice), which must outlive the item
         * \param choices the choices, in the order of their indexes
         * \param defaultValue the index of the default choice
         */
        ItemEnum(const QString &group, const QString &key, int &reference, const QList<Choice> &choices, int defaultValue = 0);

        /**
         * The named values to choose from.
         * \return the choices, in the order of their indexes
         */
        QList<Choice> choices() const;

        /**
         * Reads the entry: the default index when the key has no value, else the index of
         * the first choice whose stored text equals the value ignoring case, else the
         * value as a number (the default index when it is none).
         * \param config the configuration to read
         */
        void readConfig(OrvoConfig *config) override;
        /**
         * Writes the choice's stored text (an index outside the list as its number), when
         * the variable changed; the default reverts the entry unless a lower-priority file
         * gives it a value.
         * \param config the configuration to write
         */
        void writeConfig(OrvoConfig *config) override;

        /**
         * The text the file holds for a choice.
         * \param name the choice's name, compared exactly
         * \return the text stored for the choice called \p name (its name when its value
         * is empty); \p name itself when no choice has it
         */
        QString valueForChoice(const QString &name) const;
        /**
         * Sets the stored text of the first choice called \p name, if there is one.
         * \param name the choice's name, compared exactly
         * \param valueForChoice the text to store for it
         */
        void setValueForChoice(const QString &name, const QString &valueForChoice);

    private:
        QList<Choice> m_choices;
    };

    /** \brief An unsigned int; values read are kept within the bounds set, as for ItemInt. */
    class OFW6CONFIGCORE_EXPORT ItemUInt : public OrvoConfigSkeletonGenericItem<unsigned int>
    {
    public:
        /**
         * An item for an unsigned int without bounds.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemUInt(const QString &group, const QString &key, unsigned int &reference, unsigned int defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        /**
         * Sets the lower bound for values read from the configuration.
         */
        void setMinValue(unsigned int);
        /**
         * Sets the upper bound for values read from the configuration.
         */
        void setMaxValue(unsigned int);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        unsigned int m_min;
        unsigned int m_max;
    };

    /** \brief A 64-bit integer; values read are kept within the bounds set, as for ItemInt. */
    class OFW6CONFIGCORE_EXPORT ItemLongLong : public OrvoConfigSkeletonGenericItem<long long>
    {
    public:
        /**
         * An item for a long long without bounds.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemLongLong(const QString &group, const QString &key, long long &reference, long long defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        /**
         * Sets the lower bound for values read from the configuration.
         */
        void setMinValue(long long);
        /**
         * Sets the upper bound for values read from the configuration.
         */
        void setMaxValue(long long);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        long long m_min;
        long long m_max;
    };

    /** \brief An unsigned 64-bit integer; values read are kept within the bounds set, as for ItemInt. */
    class OFW6CONFIGCORE_EXPORT ItemULongLong : public OrvoConfigSkeletonGenericItem<unsigned long long>
    {
    public:
        /**
         * An item for an unsigned long long without bounds.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemULongLong(const QString &group, const QString &key, unsigned long long &reference, unsigned long long defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        /**
         * Sets the lower bound for values read from the configuration.
         */
        void setMinValue(unsigned long long);
        /**
         * Sets the upper bound for values read from the configuration.
         */
        void setMaxValue(unsigned long long);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        unsigned long long m_min;
        unsigned long long m_max;
    };

    /** \brief A double; values read are kept within the bounds set, as for ItemInt (with an upper bound, NaN becomes the maximum). */
    class OFW6CONFIGCORE_EXPORT ItemDouble : public OrvoConfigSkeletonGenericItem<double>
    {
    public:
        /**
         * An item for a double without bounds; equality is exact.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemDouble(const QString &group, const QString &key, double &reference, double defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        /**
         * Sets the lower bound for values read from the configuration.
         */
        void setMinValue(double);
        /**
         * Sets the upper bound for values read from the configuration.
         */
        void setMaxValue(double);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        double m_min;
        double m_max;
    };

    /** \brief A rectangle, stored as "x,y,width,height"; one without area (width or height below 1) reads back as the default, with a warning. */
    class OFW6CONFIGCORE_EXPORT ItemRect : public OrvoConfigSkeletonGenericItem<QRect>
    {
    public:
        /**
         * An item for a rectangle.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemRect(const QString &group, const QString &key, QRect &reference, const QRect &defaultValue = QRect());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A rectangle of reals, stored as "x,y,width,height". */
    class OFW6CONFIGCORE_EXPORT ItemRectF : public OrvoConfigSkeletonGenericItem<QRectF>
    {
    public:
        /**
         * An item for a rectangle of reals.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemRectF(const QString &group, const QString &key, QRectF &reference, const QRectF &defaultValue = QRectF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A point, stored as "x,y". */
    class OFW6CONFIGCORE_EXPORT ItemPoint : public OrvoConfigSkeletonGenericItem<QPoint>
    {
    public:
        /**
         * An item for a point.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemPoint(const QString &group, const QString &key, QPoint &reference, const QPoint &defaultValue = QPoint());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A point of reals, stored as "x,y". */
    class OFW6CONFIGCORE_EXPORT ItemPointF : public OrvoConfigSkeletonGenericItem<QPointF>
    {
    public:
        /**
         * An item for a point of reals.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemPointF(const QString &group, const QString &key, QPointF &reference, const QPointF &defaultValue = QPointF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A size, stored as "width,height". */
    class OFW6CONFIGCORE_EXPORT ItemSize : public OrvoConfigSkeletonGenericItem<QSize>
    {
    public:
        /**
         * An item for a size.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemSize(const QString &group, const QString &key, QSize &reference, const QSize &defaultValue = QSize());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A size of reals, stored as "width,height". */
    class OFW6CONFIGCORE_EXPORT ItemSizeF : public OrvoConfigSkeletonGenericItem<QSizeF>
    {
    public:
        /**
         * An item for a size of reals.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemSizeF(const QString &group, const QString &key, QSizeF &reference, const QSizeF &defaultValue = QSizeF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A date and time, stored as "year,month,day,hour,minute,seconds" and read as local time. */
    class OFW6CONFIGCORE_EXPORT ItemDateTime : public OrvoConfigSkeletonGenericItem<QDateTime>
    {
    public:
        /**
         * An item for a date and time.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemDateTime(const QString &group, const QString &key, QDateTime &reference, const QDateTime &defaultValue = QDateTime());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A list of texts, stored in the form "a,b,c"; a key that is present but empty reads as the empty list. */
    class OFW6CONFIGCORE_EXPORT ItemStringList : public OrvoConfigSkeletonGenericItem<QStringList>
    {
    public:
        /**
         * An item for a list of texts.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemStringList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue = QStringList());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /**
     * \brief A list of paths, each stored with "$HOME" for the home directory
     * (OrvoConfigGroup::readPathEntry(), writePathEntry()).
     */
    class OFW6CONFIGCORE_EXPORT ItemPathList : public ItemStringList
    {
    public:
        /**
         * An item for a list of paths.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemPathList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue = QStringList());

        void readConfig(OrvoConfig *config) override;
        void writeConfig(OrvoConfig *config) override;
    };

    /** \brief A list of URLs, stored as their texts in the form "a,b,c". */
    class OFW6CONFIGCORE_EXPORT ItemUrlList : public OrvoConfigSkeletonGenericItem<QList<QUrl>>
    {
    public:
        /**
         * An item for a list of URLs.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemUrlList(const QString &group, const QString &key, QList<QUrl> &reference, const QList<QUrl> &defaultValue = QList<QUrl>());

        void readConfig(OrvoConfig *config) override;
        void writeConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    /** \brief A list of ints, stored in the form "1,2,3". */
    class OFW6CONFIGCORE_EXPORT ItemIntList : public OrvoConfigSkeletonGenericItem<QList<int>>
    {
    public:
        /**
         * An item for a list of ints.
         * \param group the group's full name
         * \param key the entry's key
         * \param reference the variable, which must outlive the item
         * \param defaultValue the default
         */
        ItemIntList(const QString &group, const QString &key, QList<int> &reference, const QList<int> &defaultValue = QList<int>());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

public:
    /**
     * Opens \p configname (the main configuration when empty) with globals and cascade,
     * through OrvoSharedConfig::openConfig() in the generic configuration location, so
     * that everything in the thread that opens the same file shares its values.
     * \param configname the file name or path; empty for the main configuration
     * \param parent the QObject parent
     */
    explicit OrvoCoreConfigSkeleton(const QString &configname = QString(), QObject *parent = nullptr);
    /**
     * Works on \p config. A null config makes a skeleton whose reads and saves do
     * nothing but warn (until setSharedConfig()).
     * \param config the shared configuration
     * \param parent the QObject parent
     */
    explicit OrvoCoreConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent = nullptr);
    /** Deletes every item; pending changes of the configuration are saved when its last
     * pointer goes. */
    ~OrvoCoreConfigSkeleton() override;

    /** Sets every variable to its default (the configuration is not touched), then calls
     * usrSetDefaults(). */
    virtual void setDefaults();

    /** Reads every item from the configuration in memory, in the order they were added,
     * then calls usrRead(). */
    void read();
    /** Takes in changes made to the files by others (OrvoConfig::reparseConfiguration(),
     * which first saves pending changes), then reads every item. */
    void load();

    /**
     * Whether every setting is at its default.
     * \return whether every variable holds its default (true without items)
     */
    bool isDefaults() const;
    /**
     * Whether save() has something to write.
     * \return whether some variable changed since it was last read or saved
     */
    bool isSaveNeeded() const;

    /**
     * Sets the group that the factories put new items in; items added before keep theirs.
     * \param group the group's full name
     */
    void setCurrentGroup(const QString &group);
    /**
     * The group the factories put new items in.
     * \return the group of new items; "No Group" until one is set
     */
    QString currentGroup() const;

    /**
     * Adds item under name (its key when empty), or renames it when it is already here,
     * and reads it: its default from the lower-priority files, then its value. The
     * skeleton takes ownership. A later item of the same name is the one findItem()
     * finds; both stay in items(). A null item is refused with a warning.
     * \param item the item
     * \param name the name to find it by; its key when empty
     */
    void addItem(OrvoConfigSkeletonItem *item, const QString &name = QString());

    /**
     * \name Add-item factories
     * Each creates an item of its type in the current group, bound to the variable, adds it
     * under its name with addItem() (which reads it at once) and returns it.
     */
    ///@{
    /**
     * The factories create an item in the current group with the key (name when empty),
     * bound to reference, add it under name and return it; the skeleton owns it.
     * \param name the name to find the item by
     * \param reference the variable, which must outlive the skeleton
     * \param defaultValue the default, unless the lower-priority files give the entry a value
     * \param key the entry's key; the name when empty
     * \return the new item, owned by the skeleton
     */
    ItemString *addItemString(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemPassword *addItemPassword(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemPath *addItemPath(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemProperty *addItemProperty(const QString &name, QVariant &reference, const QVariant &defaultValue = QVariant(), const QString &key = QString());
    ItemBool *addItemBool(const QString &name, bool &reference, bool defaultValue = false, const QString &key = QString());
    ItemInt *addItemInt(const QString &name, int &reference, int defaultValue = 0, const QString &key = QString());
    ItemUInt *addItemUInt(const QString &name, unsigned int &reference, unsigned int defaultValue = 0, const QString &key = QString());
    ItemLongLong *addItemLongLong(const QString &name, long long &reference, long long defaultValue = 0, const QString &key = QString());
    ItemULongLong *addItemULongLong(const QString &name, unsigned long long &reference, unsigned long long defaultValue = 0, const QString &key = QString());
    ItemDouble *addItemDouble(const QString &name, double &reference, double defaultValue = 0.0, const QString &key = QString());
    ItemRect *addItemRect(const QString &name, QRect &reference, const QRect &defaultValue = QRect(), const QString &key = QString());
    ItemRectF *addItemRectF(const QString &name, QRectF &reference, const QRectF &defaultValue = QRectF(), const QString &key = QString());
    ItemPoint *addItemPoint(const QString &name, QPoint &reference, const QPoint &defaultValue = QPoint(), const QString &key = QString());
    ItemPointF *addItemPointF(const QString &name, QPointF &reference, const QPointF &defaultValue = QPointF(), const QString &key = QString());
    ItemSize *addItemSize(const QString &name, QSize &reference, const QSize &defaultValue = QSize(), const QString &key = QString());
    ItemSizeF *addItemSizeF(const QString &name, QSizeF &reference, const QSizeF &defaultValue = QSizeF(), const QString &key = QString());
    ItemDateTime *addItemDateTime(const QString &name, QDateTime &reference, const QDateTime &defaultValue = QDateTime(), const QString &key = QString());
    ItemStringList *addItemStringList(const QString &name, QStringList &reference, const QStringList &defaultValue = QStringList(), const QString &key = QString());
    ItemIntList *addItemIntList(const QString &name, QList<int> &reference, const QList<int> &defaultValue = QList<int>(), const QString &key = QString());
    ///@}

    /**
     * Whether the item called name is locked (`[$i]` in the configuration); QML asks it
     * to disable a control.
     * \param name the item's name
     * \return whether it is locked; true when no item has that name
     */
    Q_INVOKABLE bool isImmutable(const QString &name) const;

    /**
     * Looks an item up by name.
     * \param name the item's name
     * \return the item called \p name, or null
     */
    OrvoConfigSkeletonItem *findItem(const QString &name) const;
    /**
     * Every item of the skeleton.
     * \return all items, in the order they were added
     */
    OrvoConfigSkeletonItem::List items() const;

    /**
     * Deletes the item called name; a name no item has is ignored.
     * \param name the item's name
     */
    void removeItem(const QString &name);
    /** Deletes every item. */
    void clearItems();

    /**
     * The configuration behind the skeleton.
     * \return the configuration the items read and write; null when there is none
     */
    OrvoConfig *config();
    /**
     * The configuration behind the skeleton.
     * \return the configuration the items read and write; null when there is none
     */
    const OrvoConfig *config() const;
    /**
     * The configuration behind the skeleton, as a shared pointer.
     * \return the shared configuration the items read and write
     */
    QExplicitlySharedDataPointer<OrvoSharedConfig> sharedConfig() const;
    /**
     * Replaces the configuration; nothing is read (call read() or load()).
     * \param pConfig the new configuration
     */
    void setSharedConfig(QExplicitlySharedDataPointer<OrvoSharedConfig> pConfig);

    /**
     * With b, the variables show the defaults (the values wait in the items) until
     * called again without b; a settings dialog's "Defaults" preview. Switch back before
     * save(). Calls usrUseDefaults() when the state changes.
     * \param b whether the variables show the defaults
     * \return the previous state
     */
    virtual bool useDefaults(bool b);

public Q_SLOTS:
    /**
     * Writes the changed items and synchronises the configuration; emits configChanged()
     * when something was saved. Items that did not change are not written, and a clean
     * configuration is not synced.
     * \return true when everything is saved; false when usrSave() refuses or the file
     * cannot be written (the changes then stay pending)
     */
    bool save();

Q_SIGNALS:
    /** A save wrote changes to the configuration. */
    void configChanged();

protected:
    /**
     * Hook for the application's own state, called by useDefaults() when the state changes.
     * \param b whether the variables now show the defaults
     */
    virtual void usrUseDefaults(bool b);
    /** Hook for the application's own state, called at the end of setDefaults(). */
    virtual void usrSetDefaults();
    /** Hook for the application's own state, called at the end of read(). */
    virtual void usrRead();
    /**
     * Hook for the application's own state, called by save() after the items are written
     * and before the configuration is synced.
     * \return false to stop the save (nothing is synced, save() returns false); true here
     */
    virtual bool usrSave();

private:
    Q_DECLARE_PRIVATE(OrvoCoreConfigSkeleton)
    OrvoCoreConfigSkeletonPrivate *const d_ptr;
};

#endif
