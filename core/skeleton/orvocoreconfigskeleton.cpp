// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The core skeleton and its item types: typed items bound to program variables, and reading, saving and resetting them all.

#include "orvocoreconfigskeleton.h"

#include "orvoconfig_core_log_p.h"
#include "orvoconfiggroup.h"

#include <QMetaType>

namespace
{
// Code units up to this one (the space and "!") are stored as they are.
constexpr char16_t obscureThreshold = 0x21;
// Every other code unit u becomes (obscureConstant - u) mod 65536. With 0x10000 plus the
// threshold as the constant, the code units above the threshold map onto themselves in
// reverse order (the first one to 0xFFFF, 0xFFFF to the first one), so applying the
// transform twice restores the text.
constexpr unsigned obscureConstant = 0x10000 + obscureThreshold;

// UTF-16 reserves this range for the two halves of surrogate pairs; both ends belong to it.
bool isSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

// Password obscuring, its own inverse. This hides a password from a casual look at the
// file; it is no protection against anyone who wants to read it.
//
// A code unit that would become a surrogate, and a surrogate itself, stay as they are:
// a lone surrogate cannot be stored in UTF-8, so characters such as the euro sign would
// otherwise be lost on saving, and surrogate pairs must stay in order to remain valid.
QString obscuredString(const QString &str)
{
    // The copy shares its data with str until data() detaches it, so writing through the pointer
    // leaves the caller's string unchanged.
    QString result = str;
    QChar *it = result.data();
    QChar *const end = it + result.size();
    for (; it != end; ++it) {
        const char16_t u = it->unicode();
        // Units skipped here are skipped again on the second pass, so they do not disturb the
        // transform being its own inverse.
        if (u <= obscureThreshold || isSurrogate(u)) {
            continue;
        }
        // Example: "A" is 0x41 and becomes 0x10021 - 0x41 = 0xFFE0; the second pass gives 0x10021
        // - 0xFFE0 = 0x41 again. For the units that get here, 0x22 to 0xFFFF, the difference
        // already fits in 16 bits.
        const char16_t obscured = char16_t((obscureConstant - u) & 0xFFFF);
        // The euro sign, 0x20AC, would become 0xDF75, a surrogate, so it is kept. The same holds
        // for the units from 0x2022 to 0x2821, and since they are kept on both passes they come
        // back unchanged.
        if (!isSurrogate(obscured)) {
            *it = QChar(obscured);
        }
    }
    return result;
}

// Keeps a value read from the configuration within the bounds that are set.
template<typename T>
void applyBounds(T &value, bool hasMin, const T &min, bool hasMax, const T &max)
{
    // The maximum is tested last and therefore wins when the bounds cross: with a minimum of 10
    // and a maximum of 5, the value 7 first becomes 10 and then 5.
    if (hasMin && value < min) {
        value = min;
    }
    if (hasMax && value > max) {
        value = max;
    }
}

// For doubles anything that is not below the maximum becomes the maximum, NaN included.
void applyBounds(double &value, bool hasMin, double min, bool hasMax, double max)
{
    // For double arguments this overload is chosen over the template, because a non-template
    // function wins when both match equally well. NaN passes this test, since comparing it with
    // anything gives false.
    if (hasMin && value < min) {
        value = min;
    }
    // The negated form is what catches NaN: with a maximum of 5, the value 3 stays, 8 becomes 5
    // and NaN becomes 5 too. While no maximum is set, NaN stays as it is.
    if (hasMax && !(value < max)) {
        value = max;
    }
}

// A list held by the variant, or the elements of the list the variant converts to.
template<typename T, typename Convert>
QList<T> listFromVariant(const QVariant &p, Convert convert)
{
    // A variant that already holds the exact list type is taken as it is, without converting
    // element by element.
    if (p.metaType() == QMetaType::fromType<QList<T>>()) {
        return p.value<QList<T>>();
    }
    QList<T> list;
    // A variant that cannot become a list gives an empty list, so setting it on a list item
    // empties the variable instead of leaving the old value.
    if (p.canConvert<QVariantList>()) {
        const QVariantList variants = p.toList();
        list.reserve(variants.size());
        for (const QVariant &v : variants) {
            // The result has as many elements as the source list, since an element that fails to
            // convert still adds whatever the conversion returns for a failure.
            list.append(convert(v));
        }
    }
    return list;
}

// An element that does not convert to a URL becomes an empty QUrl and still takes its place in the
// list.
QList<QUrl> urlListFromVariant(const QVariant &p)
{
    return listFromVariant<QUrl>(p, [](const QVariant &v) {
        return v.toUrl();
    });
}

// An element that does not convert to a number becomes 0, so the strings "1" and "x" give the list
// 1, 0.
QList<int> intListFromVariant(const QVariant &p)
{
    return listFromVariant<int>(p, [](const QVariant &v) {
        return v.toInt();
    });
}

// Gives the strings in the order of the URLs. ItemUrlList stores this form and turns it back by
// building a QUrl from each string.
QStringList urlsToStrings(const QList<QUrl> &urls)
{
    QStringList strings;
    strings.reserve(urls.size());
    for (const QUrl &url : urls) {
        strings.append(url.toString());
    }
    return strings;
}
}

// ItemString

OrvoCoreConfigSkeleton::ItemString::ItemString(const QString &group, const QString &key, QString &reference, const QString &defaultValue, Type type)
    : OrvoConfigSkeletonGenericItem<QString>(group, key, reference, defaultValue)
    , m_type(type)
{
}

// Replaces the generic write because passwords and paths need their own stored form. The decision
// between reverting and writing is the same as in the generic item, with the condition turned
// round.
void OrvoCoreConfigSkeleton::ItemString::writeConfig(OrvoConfig *config)
{
    // A value unchanged since the last read or write leaves the configuration alone, so this item
    // does not make it dirty.
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    // Reverting is enough only while no lower-priority file gives the key a value. If one does, a
    // missing user entry would bring that file's value back, so even the default has to be written
    // out.
    if (m_reference == m_default && !cg.hasDefault(m_key)) {
        cg.revertToDefault(m_key, writeFlags());
    } else if (m_type == Password) {
        // Only the stored text is obscured. The variable keeps the readable password, and
        // readConfig() applies the same transform again to get it back.
        cg.writeEntry(m_key, obscuredString(m_reference), writeFlags());
    } else if (m_type == Path) {
        if (m_reference.isEmpty()) {
            // An empty path written as a path would delete the entry and bring the
            // default back on the next read; an empty value reads back as empty.
            cg.writeEntry(m_key, QString(), writeFlags());
        } else {
            cg.writePathEntry(m_key, m_reference, writeFlags());
        }
    } else {
        cg.writeEntry(m_key, m_reference, writeFlags());
    }
    // Remembering the written value makes isSaveNeeded() false and turns a second write without a
    // change into nothing.
    m_loadedValue = m_reference;
}

void OrvoCoreConfigSkeleton::ItemString::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    switch (m_type) {
    case Password:
        // The result goes through the transform whether it came from the file or from the
        // fallback. The default is therefore obscured on the way in, so that the second pass
        // restores it.
        m_reference = obscuredString(cg.readEntry(m_key, obscuredString(m_default)));
        break;
    case Path:
        // Must stay paired with writePathEntry() in writeConfig(), so that paths are read in the
        // form they were written in.
        m_reference = cg.readPathEntry(m_key, m_default);
        break;
    case Plain:
    // A type value outside the listed ones is read as plain text, which agrees with the last
    // branch of writeConfig().
    default:
        m_reference = cg.readEntry(m_key, m_default);
        break;
    }
    // Taken after the read, so the item reports no pending save right after it, even if the
    // variable held an unsaved change before.
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// Only the variable changes. m_loadedValue stays, and that difference is what makes the next
// writeConfig() store the value.
void OrvoCoreConfigSkeleton::ItemString::setProperty(const QVariant &p)
{
    m_reference = p.toString();
}

// Converts the variant to text before comparing, so a variant holding the number 5 equals the
// string "5".
bool OrvoCoreConfigSkeleton::ItemString::isEqual(const QVariant &p) const
{
    return m_reference == p.toString();
}

// For a password this is the readable text, because obscuring happens only while reading and
// writing the entry.
QVariant OrvoCoreConfigSkeleton::ItemString::property() const
{
    return QVariant(m_reference);
}

// Adds nothing but the fixed type, which ItemString's read and write use to choose the stored
// form.
OrvoCoreConfigSkeleton::ItemPassword::ItemPassword(const QString &group, const QString &key, QString &reference, const QString &defaultValue)
    : ItemString(group, key, reference, defaultValue, Password)
{
}

// As with the password item, the type passed on here is what selects path reading and writing in
// ItemString.
OrvoCoreConfigSkeleton::ItemPath::ItemPath(const QString &group, const QString &key, QString &reference, const QString &defaultValue)
    : ItemString(group, key, reference, defaultValue, Path)
{
}

// ItemUrl

OrvoCoreConfigSkeleton::ItemUrl::ItemUrl(const QString &group, const QString &key, QUrl &reference, const QUrl &defaultValue)
    : OrvoConfigSkeletonGenericItem<QUrl>(group, key, reference, defaultValue)
{
}

// Differs from the generic write only in storing the URL's text, which is the form readConfig()
// expects.
void OrvoCoreConfigSkeleton::ItemUrl::writeConfig(OrvoConfig *config)
{
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    // Three cases: a value other than the default is written, the default is written too when a
    // lower-priority file has a value for the key, and otherwise the entry is reverted.
    if (m_reference != m_default || cg.hasDefault(m_key)) {
        cg.writeEntry(m_key, m_reference.toString(), writeFlags());
    } else {
        cg.revertToDefault(m_key, writeFlags());
    }
    m_loadedValue = m_reference;
}

void OrvoCoreConfigSkeleton::ItemUrl::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    // The default takes the same way through text as a stored value, so without an entry the
    // variable holds the default's text parsed again.
    m_reference = QUrl(cg.readEntry(m_key, m_default.toString()));
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// A variant that does not convert to a URL leaves the variable with an empty QUrl.
void OrvoCoreConfigSkeleton::ItemUrl::setProperty(const QVariant &p)
{
    m_reference = p.toUrl();
}

bool OrvoCoreConfigSkeleton::ItemUrl::isEqual(const QVariant &p) const
{
    return m_reference == p.toUrl();
}

QVariant OrvoCoreConfigSkeleton::ItemUrl::property() const
{
    return QVariant::fromValue(m_reference);
}

// ItemProperty

OrvoCoreConfigSkeleton::ItemProperty::ItemProperty(const QString &group, const QString &key, QVariant &reference, const QVariant &defaultValue)
    : OrvoConfigSkeletonGenericItem<QVariant>(group, key, reference, defaultValue)
{
}

// Writing is inherited from the generic item, which hands the variant itself to writeEntry().
void OrvoCoreConfigSkeleton::ItemProperty::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    m_reference = cg.readEntry(m_key, m_default);
    m_loadedValue = m_reference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemProperty::setProperty(const QVariant &p)
{
    m_reference = p;
}

// Uses QVariant's own comparison. Unlike the other items, this one has no fixed type to convert p
// to first.
bool OrvoCoreConfigSkeleton::ItemProperty::isEqual(const QVariant &p) const
{
    return m_reference == p;
}

QVariant OrvoCoreConfigSkeleton::ItemProperty::property() const
{
    return m_reference;
}

// ItemBool

OrvoCoreConfigSkeleton::ItemBool::ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue)
    : OrvoConfigSkeletonGenericItem<bool>(group, key, reference, defaultValue)
{
}

// Follows the order shared by the simple items: read with the default as fallback, remember the
// result, then refresh the lock state from the same group.
void OrvoCoreConfigSkeleton::ItemBool::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    m_reference = cg.readEntry(m_key, m_default);
    m_loadedValue = m_reference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemBool::setProperty(const QVariant &p)
{
    // QVariant counts a string as false when it is empty, "0" or "false"; other text, such as
    // "no", sets the variable to true.
    m_reference = p.toBool();
}

bool OrvoCoreConfigSkeleton::ItemBool::isEqual(const QVariant &p) const
{
    return m_reference == p.toBool();
}

QVariant OrvoCoreConfigSkeleton::ItemBool::property() const
{
    return QVariant(m_reference);
}

// The bounded numeric items share everything but the type and the conversion.
#define ORVO_BOUNDED_ITEM(Class, Type, toType)                                                                                                       \
    OrvoCoreConfigSkeleton::Class::Class(const QString &group, const QString &key, Type &reference, Type defaultValue)                               \
        : OrvoConfigSkeletonGenericItem<Type>(group, key, reference, defaultValue)                                                                   \
        , m_hasMin(false)                                                                                                                            \
        , m_hasMax(false)                                                                                                                            \
        , m_min(0)                                                                                                                                   \
        , m_max(0)                                                                                                                                   \
    {                                                                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::readConfig(OrvoConfig *config)                                                                               \
    {                                                                                                                                                \
        OrvoConfigGroup cg = configGroup(config);                                                                                                    \
        m_reference = cg.readEntry(m_key, m_default);                                                                                                \
        applyBounds(m_reference, m_hasMin, m_min, m_hasMax, m_max);                                                                                  \
        m_loadedValue = m_reference;                                                                                                                 \
        readImmutability(cg);                                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setProperty(const QVariant &p)                                                                               \
    {                                                                                                                                                \
        m_reference = p.toType();                                                                                                                    \
    }                                                                                                                                                \
                                                                                                                                                     \
    bool OrvoCoreConfigSkeleton::Class::isEqual(const QVariant &p) const                                                                             \
    {                                                                                                                                                \
        return m_reference == p.toType();                                                                                                            \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::property() const                                                                                         \
    {                                                                                                                                                \
        return QVariant::fromValue<Type>(m_reference);                                                                                               \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::minValue() const                                                                                         \
    {                                                                                                                                                \
        return m_hasMin ? QVariant::fromValue<Type>(m_min) : QVariant();                                                                             \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::maxValue() const                                                                                         \
    {                                                                                                                                                \
        return m_hasMax ? QVariant::fromValue<Type>(m_max) : QVariant();                                                                             \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setMinValue(Type v)                                                                                          \
    {                                                                                                                                                \
        m_min = v;                                                                                                                                   \
        m_hasMin = true;                                                                                                                             \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setMaxValue(Type v)                                                                                          \
    {                                                                                                                                                \
        m_max = v;                                                                                                                                   \
        m_hasMax = true;                                                                                                                             \
    }

// Each line expands to the complete members of one numeric item. Bounds start unset and are
// applied only while reading, so setProperty() can leave the variable outside them. A stored 500
// with a maximum of 100 reads as 100 and is remembered as 100: no save is pending, and the entry
// keeps 500 until the variable changes. readDefault() goes through readConfig(), so a default is
// clamped there as well. A further numeric type needs a QVariant conversion function as the third
// argument.
ORVO_BOUNDED_ITEM(ItemInt, int, toInt)
ORVO_BOUNDED_ITEM(ItemUInt, unsigned int, toUInt)
ORVO_BOUNDED_ITEM(ItemLongLong, long long, toLongLong)
ORVO_BOUNDED_ITEM(ItemULongLong, unsigned long long, toULongLong)
ORVO_BOUNDED_ITEM(ItemDouble, double, toDouble)

#undef ORVO_BOUNDED_ITEM

// ItemEnum

OrvoCoreConfigSkeleton::ItemEnum::ItemEnum(const QString &group, const QString &key, int &reference, const QList<Choice> &choices, int defaultValue)
    : ItemInt(group, key, reference, defaultValue)
    , m_choices(choices)
{
}

// Returns a copy of the list, so changing it does not affect the item; stored texts are changed
// through setValueForChoice().
QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> OrvoCoreConfigSkeleton::ItemEnum::choices() const
{
    return m_choices;
}

// Gives the text that stands for a choice in the configuration. Both readConfig() and
// writeConfig() go through here, which keeps the two directions in agreement.
QString OrvoCoreConfigSkeleton::ItemEnum::valueForChoice(const QString &name) const
{
    for (const Choice &choice : m_choices) {
        if (choice.name == name) {
            // A choice without a text of its own is stored under its name: the name "Red" with an
            // empty value gives "Red", and with the value "r" it gives "r".
            return choice.value.isEmpty() ? choice.name : choice.value;
        }
    }
    // A name that is not among the choices comes back unchanged, so the caller cannot tell it from
    // a choice without a special text.
    return name;
}

// Changes the first choice of that name and ignores an unknown name. An empty text makes the
// choice use its name again. Texts should be set before the item is read, because readConfig()
// matches the stored entry against them.
void OrvoCoreConfigSkeleton::ItemEnum::setValueForChoice(const QString &name, const QString &valueForChoice)
{
    for (Choice &choice : m_choices) {
        if (choice.name == name) {
            choice.value = valueForChoice;
            return;
        }
    }
}

void OrvoCoreConfigSkeleton::ItemEnum::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    // Without an entry the default index is taken directly, and no text has to be matched.
    if (!cg.hasKey(m_key)) {
        m_reference = m_default;
    } else {
        // Marks that no choice has matched yet; the indexes tried below start at 0, so -1 cannot
        // be a match.
        m_reference = -1;
        const QString stored = cg.readEntry(m_key, QString());
        for (int i = 0; i < m_choices.size(); ++i) {
            // Case is ignored and the first match wins: with the choices Red and Green, a stored
            // "green" gives index 1.
            if (valueForChoice(m_choices.at(i).name).compare(stored, Qt::CaseInsensitive) == 0) {
                m_reference = i;
                break;
            }
        }
        // Numbers are tried only after the texts. If the choice at index 0 has the text "1", a
        // stored "1" therefore reads as index 0, not 1.
        if (m_reference == -1) {
            // Not a choice's text: an index stored as a number, kept even when it lies
            // outside the list of choices.
            m_reference = cg.readEntry(m_key, m_default);
        }
    }
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// The variable is an index, but the entry gets the choice's text where there is one. Reordering
// the choices then does not change what an existing file means.
void OrvoCoreConfigSkeleton::ItemEnum::writeConfig(OrvoConfig *config)
{
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    // Compares indexes, not texts; a default index that no lower-priority file overrides needs no
    // entry.
    if (m_reference == m_default && !cg.hasDefault(m_key)) {
        cg.revertToDefault(m_key, writeFlags());
    } else if (m_reference >= 0 && m_reference < m_choices.size()) {
        // The index was checked against the list just before, so at() stays within its bounds.
        cg.writeEntry(m_key, valueForChoice(m_choices.at(m_reference).name), writeFlags());
    } else {
        // An index outside the list has no text. It is stored as a number, which readConfig()
        // picks up through its numeric fallback.
        cg.writeEntry(m_key, m_reference, writeFlags());
    }
    m_loadedValue = m_reference;
}

// The geometric and date-time items: typed reading, generic writing.
#define ORVO_TYPED_ITEM(Class, Type, toType)                                                                                                         \
    OrvoCoreConfigSkeleton::Class::Class(const QString &group, const QString &key, Type &reference, const Type &defaultValue)                        \
        : OrvoConfigSkeletonGenericItem<Type>(group, key, reference, defaultValue)                                                                   \
    {                                                                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::readConfig(OrvoConfig *config)                                                                               \
    {                                                                                                                                                \
        OrvoConfigGroup cg = configGroup(config);                                                                                                    \
        m_reference = cg.readEntry(m_key, m_default);                                                                                                \
        m_loadedValue = m_reference;                                                                                                                 \
        readImmutability(cg);                                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setProperty(const QVariant &p)                                                                               \
    {                                                                                                                                                \
        m_reference = p.toType();                                                                                                                    \
    }                                                                                                                                                \
                                                                                                                                                     \
    bool OrvoCoreConfigSkeleton::Class::isEqual(const QVariant &p) const                                                                             \
    {                                                                                                                                                \
        return m_reference == p.toType();                                                                                                            \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::property() const                                                                                         \
    {                                                                                                                                                \
        return QVariant::fromValue<Type>(m_reference);                                                                                               \
    }

// Each line expands to one item that supplies the typed read and the QVariant conversions, while
// writing comes from the generic item. There are no bounds here, so minValue() and maxValue() keep
// the base's invalid variants. The third argument names the QVariant function that both
// setProperty() and isEqual() use, so the two convert alike.
ORVO_TYPED_ITEM(ItemRect, QRect, toRect)
ORVO_TYPED_ITEM(ItemRectF, QRectF, toRectF)
ORVO_TYPED_ITEM(ItemPoint, QPoint, toPoint)
ORVO_TYPED_ITEM(ItemPointF, QPointF, toPointF)
ORVO_TYPED_ITEM(ItemSize, QSize, toSize)
ORVO_TYPED_ITEM(ItemSizeF, QSizeF, toSizeF)
ORVO_TYPED_ITEM(ItemDateTime, QDateTime, toDateTime)

#undef ORVO_TYPED_ITEM

// ItemStringList

OrvoCoreConfigSkeleton::ItemStringList::ItemStringList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue)
    : OrvoConfigSkeletonGenericItem<QStringList>(group, key, reference, defaultValue)
{
}

// Checks for the key itself first, so a missing entry gives the default without any list being
// parsed.
void OrvoCoreConfigSkeleton::ItemStringList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(m_key)) {
        m_reference = m_default;
    } else {
        m_reference = cg.readEntry(m_key, m_default);
    }
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// A variant that does not convert to a string list empties the variable.
void OrvoCoreConfigSkeleton::ItemStringList::setProperty(const QVariant &p)
{
    m_reference = p.toStringList();
}

bool OrvoCoreConfigSkeleton::ItemStringList::isEqual(const QVariant &p) const
{
    return m_reference == p.toStringList();
}

// ItemPathList inherits this and both conversions above; it differs only in how the entry is
// stored.
QVariant OrvoCoreConfigSkeleton::ItemStringList::property() const
{
    return QVariant(m_reference);
}

// ItemPathList

OrvoCoreConfigSkeleton::ItemPathList::ItemPathList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue)
    : ItemStringList(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemPathList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(m_key)) {
        m_reference = m_default;
    } else {
        // The key is known to exist here, so the fallback is an empty list and not the default. An
        // entry that holds no paths then does not turn into the default.
        m_reference = cg.readPathEntry(m_key, QStringList());
    }
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// Replaces the generic write to store paths through writePathEntry(), the counterpart of the read
// above.
void OrvoCoreConfigSkeleton::ItemPathList::writeConfig(OrvoConfig *config)
{
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    // The default is still written when a lower-priority file has the key, since reverting would
    // let that file's list show through.
    if (m_reference != m_default || cg.hasDefault(m_key)) {
        if (m_reference.isEmpty()) {
            // An empty list written as paths would delete the entry and bring the
            // default back on the next read; an empty value reads back as empty.
            cg.writeEntry(m_key, QStringList(), writeFlags());
        } else {
            // Reached only with at least one path; the empty list has its own branch.
            cg.writePathEntry(m_key, m_reference, writeFlags());
        }
    } else {
        cg.revertToDefault(m_key, writeFlags());
    }
    m_loadedValue = m_reference;
}

// ItemUrlList

OrvoCoreConfigSkeleton::ItemUrlList::ItemUrlList(const QString &group, const QString &key, QList<QUrl> &reference, const QList<QUrl> &defaultValue)
    : OrvoConfigSkeletonGenericItem<QList<QUrl>>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemUrlList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(m_key)) {
        m_reference = m_default;
    } else {
        // The entry is stored as a list of strings, so the fallback has to be given in that form
        // too.
        const QStringList defaults = urlsToStrings(m_default);
        // The loop below appends, so without this the URLs from an earlier read would stay in
        // front of the new ones.
        m_reference.clear();
        const QStringList strings = cg.readEntry(m_key, defaults);
        for (const QString &s : strings) {
            m_reference.append(QUrl(s));
        }
    }
    // Set after the whole list is rebuilt; an earlier copy would make the item look changed right
    // after reading.
    m_loadedValue = m_reference;
    readImmutability(cg);
}

// Exists because the URLs are stored as strings; apart from that conversion it takes the same
// decisions as the generic write.
void OrvoCoreConfigSkeleton::ItemUrlList::writeConfig(OrvoConfig *config)
{
    if (m_reference == m_loadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (m_reference != m_default || cg.hasDefault(m_key)) {
        cg.writeEntry(m_key, urlsToStrings(m_reference), writeFlags());
    } else {
        cg.revertToDefault(m_key, writeFlags());
    }
    m_loadedValue = m_reference;
}

// Accepts a list of URLs as well as a list whose elements convert to URLs. Other variants empty
// the variable.
void OrvoCoreConfigSkeleton::ItemUrlList::setProperty(const QVariant &p)
{
    m_reference = urlListFromVariant(p);
}

// Converts the same way as setProperty(), so after setting a variant this returns true for that
// variant.
bool OrvoCoreConfigSkeleton::ItemUrlList::isEqual(const QVariant &p) const
{
    return m_reference == urlListFromVariant(p);
}

QVariant OrvoCoreConfigSkeleton::ItemUrlList::property() const
{
    return QVariant::fromValue<QList<QUrl>>(m_reference);
}

// ItemIntList

OrvoCoreConfigSkeleton::ItemIntList::ItemIntList(const QString &group, const QString &key, QList<int> &reference, const QList<int> &defaultValue)
    : OrvoConfigSkeletonGenericItem<QList<int>>(group, key, reference, defaultValue)
{
}

// Reading needs no conversion step here, unlike the URL list, because readEntry() is given the
// integer list directly. Writing is the generic item's.
void OrvoCoreConfigSkeleton::ItemIntList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(m_key)) {
        m_reference = m_default;
    } else {
        m_reference = cg.readEntry(m_key, m_default);
    }
    m_loadedValue = m_reference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemIntList::setProperty(const QVariant &p)
{
    m_reference = intListFromVariant(p);
}

// Order and length count: the lists 1, 2 and 2, 1 are different.
bool OrvoCoreConfigSkeleton::ItemIntList::isEqual(const QVariant &p) const
{
    return m_reference == intListFromVariant(p);
}

QVariant OrvoCoreConfigSkeleton::ItemIntList::property() const
{
    return QVariant::fromValue<QList<int>>(m_reference);
}

// The skeleton

class OrvoCoreConfigSkeletonPrivate
{
public:
    // The items need a configuration to work on; a skeleton given none says so instead
    // of failing somewhere inside an item.
    bool hasConfig(const char *operation) const
    {
        // The pointer is null when the skeleton was constructed with, or later given, a null
        // configuration. Callers leave early on false, before any item sees the null pointer.
        if (!m_config) {
            qCWarning(OFW_CONFIG_CORE) << "OrvoCoreConfigSkeleton:" << operation << "called without a configuration; nothing done";
            return false;
        }
        return true;
    }

    // The factories hand this name to each item they create; it applies until setCurrentGroup()
    // chooses another.
    QString m_currentGroup = QStringLiteral("No Group");
    // Shared with whoever else holds the same configuration: changes made through one holder are
    // seen by the others, since this pointer type does not detach by itself.
    QExplicitlySharedDataPointer<OrvoSharedConfig> m_config;
    // The owning list. Its order is the order of adding, and also the order in which items are
    // read and written.
    OrvoConfigSkeletonItem::List m_items;
    // Finds items by name and owns nothing. A name leads to one item at most, so an item whose
    // name was taken over by a later one is found only in m_items.
    QHash<QString, OrvoConfigSkeletonItem *> m_itemDict;
    // Whether variables and defaults are exchanged at present. useDefaults() relies on it to avoid
    // swapping twice in the same direction.
    bool m_useDefaults = false;
};

OrvoCoreConfigSkeleton::OrvoCoreConfigSkeleton(const QString &configname, QObject *parent)
    : QObject(parent)
    , d_ptr(new OrvoCoreConfigSkeletonPrivate)
{
    // Only opens the configuration. No item exists yet, so values are read as items are added or
    // when read() or load() is called.
    d_ptr->m_config = OrvoSharedConfig::openConfig(configname, OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
}

OrvoCoreConfigSkeleton::OrvoCoreConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent)
    : QObject(parent)
    , d_ptr(new OrvoCoreConfigSkeletonPrivate)
{
    // A null pointer is accepted; operations that need the configuration then log a warning and do
    // nothing.
    d_ptr->m_config = std::move(config);
}

OrvoCoreConfigSkeleton::~OrvoCoreConfigSkeleton()
{
    // Destroying an item does not touch its bound variable. That matters here, because members of
    // a derived settings class are already gone when this destructor runs.
    qDeleteAll(d_ptr->m_items);
    delete d_ptr;
}

// Affects items created by the factories from now on; existing items keep the group they were
// given.
void OrvoCoreConfigSkeleton::setCurrentGroup(const QString &group)
{
    d_ptr->m_currentGroup = group;
}

QString OrvoCoreConfigSkeleton::currentGroup() const
{
    return d_ptr->m_currentGroup;
}

// The raw pointer may be null and is kept alive by the skeleton's shared pointer, so it can become
// invalid after setSharedConfig() unless someone else holds the configuration.
OrvoConfig *OrvoCoreConfigSkeleton::config()
{
    return d_ptr->m_config.data();
}

const OrvoConfig *OrvoCoreConfigSkeleton::config() const
{
    return d_ptr->m_config.data();
}

QExplicitlySharedDataPointer<OrvoSharedConfig> OrvoCoreConfigSkeleton::sharedConfig() const
{
    return d_ptr->m_config;
}

// Does not read the items again: the variables keep the values from the earlier configuration
// until read() or load(). A save() before that writes only items whose variable changed since
// their last read or write.
void OrvoCoreConfigSkeleton::setSharedConfig(QExplicitlySharedDataPointer<OrvoSharedConfig> pConfig)
{
    d_ptr->m_config = std::move(pConfig);
}

// The list is a copy, but the items in it still belong to the skeleton and must not be deleted by
// the caller.
OrvoConfigSkeletonItem::List OrvoCoreConfigSkeleton::items() const
{
    return d_ptr->m_items;
}

// Returns the state before the call, so a caller can pass the result to a second call and get back
// to where it started.
bool OrvoCoreConfigSkeleton::useDefaults(bool b)
{
    // Swapping again in the same state would bring the values back while the flag still said
    // defaults, so a repeated call changes nothing and returns the unchanged state.
    if (b == d_ptr->m_useDefaults) {
        return d_ptr->m_useDefaults;
    }
    d_ptr->m_useDefaults = b;
    // The same exchange serves both directions: with a value of 7 and a default of 3, the first
    // call leaves 3 in the variable and the second restores 7.
    for (OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        item->swapDefault();
    }
    usrUseDefaults(b);
    // The flag has just changed to b, so its opposite is the earlier state: the first
    // useDefaults(true) returns false.
    return !d_ptr->m_useDefaults;
}

// Works on the variables alone; the configuration sees the defaults only at the next save(). The
// hook runs last so that a derived class can adjust its own settings afterwards.
void OrvoCoreConfigSkeleton::setDefaults()
{
    for (OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        item->setDefault();
    }
    usrSetDefaults();
}

void OrvoCoreConfigSkeleton::load()
{
    if (!d_ptr->hasConfig("load")) {
        return;
    }
    // Picks up changes made to the files since they were last parsed. read() alone would use what
    // the configuration already holds in memory.
    d_ptr->m_config->reparseConfiguration();
    read();
}

// Overwrites the variables, unsaved changes included, with what the configuration holds in memory.
void OrvoCoreConfigSkeleton::read()
{
    if (!d_ptr->hasConfig("read")) {
        return;
    }
    for (OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        item->readConfig(d_ptr->m_config.data());
    }
    // Called after the loop, so a derived class finds the bound variables already up to date.
    usrRead();
}

// Stops at the first item that differs from its default. A skeleton without items counts as being
// at its defaults.
bool OrvoCoreConfigSkeleton::isDefaults() const
{
    for (const OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        if (!item->isDefault()) {
            return false;
        }
    }
    return true;
}

// Asks the items only; settings that a derived class handles in usrSave() by itself are not
// considered here.
bool OrvoCoreConfigSkeleton::isSaveNeeded() const
{
    for (const OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        if (item->isSaveNeeded()) {
            return true;
        }
    }
    return false;
}

bool OrvoCoreConfigSkeleton::save()
{
    // Reports failure, not success, because nothing was saved.
    if (!d_ptr->hasConfig("save")) {
        return false;
    }
    // Items whose variable has not changed write nothing, so running through the whole list does
    // not by itself make the configuration dirty.
    for (OrvoConfigSkeletonItem *item : std::as_const(d_ptr->m_items)) {
        item->writeConfig(d_ptr->m_config.data());
    }

    // Runs before the sync, so entries written by a derived class reach the file together with
    // those of the items. On false the items' changes stay in the configuration in memory. The
    // items already count them as written, but the dirty check lets a later save() still sync
    // them.
    if (!usrSave()) {
        return false;
    }

    // Without pending changes there is no sync and no signal, and save() still succeeds. The check
    // covers the whole configuration, so changes made by another holder of the shared object are
    // synced too.
    if (d_ptr->m_config->isDirty()) {
        if (!d_ptr->m_config->sync()) {
            qCWarning(OFW_CONFIG_CORE) << "Saving the settings to" << d_ptr->m_config->name() << "failed";
            return false;
        }
        // Emitted only after a successful sync, so that receivers who read the file again find the
        // new values.
        Q_EMIT configChanged();
    }
    return true;
}

// Returning true lets save() continue with the sync; an override returns false to stop it.
bool OrvoCoreConfigSkeleton::usrSave()
{
    return true;
}

// Does nothing by default; overridden to read settings that have no item of their own.
void OrvoCoreConfigSkeleton::usrRead()
{
}

void OrvoCoreConfigSkeleton::usrSetDefaults()
{
}

// An override receives the new state after the items have been swapped.
void OrvoCoreConfigSkeleton::usrUseDefaults(bool b)
{
    Q_UNUSED(b);
}

// The skeleton takes ownership of an item on its first adding. Adding the same item again only
// renames it, but its values are then read again as well, which discards an unsaved change.
void OrvoCoreConfigSkeleton::addItem(OrvoConfigSkeletonItem *item, const QString &name)
{
    if (!item) {
        qCWarning(OFW_CONFIG_CORE) << "OrvoCoreConfigSkeleton::addItem called with a null item for" << name;
        return;
    }
    if (d_ptr->m_items.contains(item)) {
        // An empty name stands for the key, so an item already named after its key needs no change
        // either. Returning here also leaves the variable unread.
        if (item->name() == name || (name.isEmpty() && item->name() == item->key())) {
            return;
        }
        // The item gets a new name. Its old name leaves the dictionary only when it
        // still finds this item: a later item of the same name keeps its entry.
        const auto it = d_ptr->m_itemDict.constFind(item->name());
        if (it != d_ptr->m_itemDict.cend() && it.value() == item) {
            d_ptr->m_itemDict.erase(it);
        }
    } else {
        // Only a new item is appended. A second entry for the same pointer would make the
        // destructor delete it twice.
        d_ptr->m_items.append(item);
    }

    // The name has to be set before the insertion below, which uses it as the lookup key.
    item->setName(name.isEmpty() ? item->key() : name);
    // An existing entry of this name is replaced. The earlier item stays in the list and is still
    // read and saved, but findItem() no longer returns it.
    d_ptr->m_itemDict.insert(item->name(), item);
    // Without a configuration the item is still registered, but its variable is left untouched and
    // it counts as locked until a later read.
    if (d_ptr->hasConfig("addItem")) {
        // The default layer has to be read first. It leaves the variable holding the default, and
        // the read after it puts the effective value there; in the reverse order the user's value
        // would be lost from the variable.
        item->readDefault(d_ptr->m_config.data());
        item->readConfig(d_ptr->m_config.data());
    }
}

void OrvoCoreConfigSkeleton::removeItem(const QString &name)
{
    // An unknown name gives a null pointer, and the call then does nothing.
    OrvoConfigSkeletonItem *item = d_ptr->m_itemDict.value(name);
    if (item) {
        d_ptr->m_items.removeAll(item);
        d_ptr->m_itemDict.remove(item->name());
        // Deleted last, because the item is still asked for its name above. Pointers to it kept by
        // callers are invalid from here on, while the bound variable keeps its value.
        delete item;
    }
}

void OrvoCoreConfigSkeleton::clearItems()
{
    // Works on a copy of the list, so that both containers are already empty when the items are
    // destroyed and neither holds a dangling pointer meanwhile.
    const OrvoConfigSkeletonItem::List items = d_ptr->m_items;
    d_ptr->m_itemDict.clear();
    d_ptr->m_items.clear();
    qDeleteAll(items);
}

// Returns null for an unknown name; the pointer stays owned by the skeleton.
OrvoConfigSkeletonItem *OrvoCoreConfigSkeleton::findItem(const QString &name) const
{
    return d_ptr->m_itemDict.value(name);
}

// An unknown name counts as locked, so a user interface that asks about a setting that does not
// exist will not offer it for editing.
bool OrvoCoreConfigSkeleton::isImmutable(const QString &name) const
{
    const OrvoConfigSkeletonItem *item = findItem(name);
    return !item || item->isImmutable();
}

// The factories

namespace
{
// Lets the factories leave out the key: the name "Width" without a key uses the entry "Width", and
// with the key "w" it uses "w".
QString keyOrName(const QString &key, const QString &name)
{
    return key.isEmpty() ? name : key;
}
}

// Like the other factories, creates the item in the current group and adds it. With a
// configuration present, addItem() has already read the entry on return, so the variable holds the
// setting. The returned pointer serves for further setup such as labels and remains owned by the
// skeleton.
OrvoCoreConfigSkeleton::ItemString *
OrvoCoreConfigSkeleton::addItemString(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    auto *item = new ItemString(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue, ItemString::Plain);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPassword *
OrvoCoreConfigSkeleton::addItemPassword(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    // The default is passed as readable text; the item obscures it itself when it reads.
    auto *item = new ItemPassword(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPath *OrvoCoreConfigSkeleton::addItemPath(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    // The item type makes the entry use path reading and writing; the default is given as an
    // ordinary path.
    auto *item = new ItemPath(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemProperty *
OrvoCoreConfigSkeleton::addItemProperty(const QString &name, QVariant &reference, const QVariant &defaultValue, const QString &key)
{
    auto *item = new ItemProperty(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemBool *OrvoCoreConfigSkeleton::addItemBool(const QString &name, bool &reference, bool defaultValue, const QString &key)
{
    auto *item = new ItemBool(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

// Bounds are set on the returned item, after addItem() has already read the entry, so they take
// effect at the next read.
OrvoCoreConfigSkeleton::ItemInt *OrvoCoreConfigSkeleton::addItemInt(const QString &name, int &reference, int defaultValue, const QString &key)
{
    auto *item = new ItemInt(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemUInt *
OrvoCoreConfigSkeleton::addItemUInt(const QString &name, unsigned int &reference, unsigned int defaultValue, const QString &key)
{
    auto *item = new ItemUInt(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemLongLong *
OrvoCoreConfigSkeleton::addItemLongLong(const QString &name, long long &reference, long long defaultValue, const QString &key)
{
    auto *item = new ItemLongLong(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemULongLong *
OrvoCoreConfigSkeleton::addItemULongLong(const QString &name, unsigned long long &reference, unsigned long long defaultValue, const QString &key)
{
    auto *item = new ItemULongLong(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

// As with addItemInt(), bounds set on the returned item do not change the value that has just been
// read.
OrvoCoreConfigSkeleton::ItemDouble *OrvoCoreConfigSkeleton::addItemDouble(const QString &name, double &reference, double defaultValue, const QString &key)
{
    auto *item = new ItemDouble(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemRect *OrvoCoreConfigSkeleton::addItemRect(const QString &name, QRect &reference, const QRect &defaultValue, const QString &key)
{
    auto *item = new ItemRect(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemRectF *OrvoCoreConfigSkeleton::addItemRectF(const QString &name, QRectF &reference, const QRectF &defaultValue, const QString &key)
{
    auto *item = new ItemRectF(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPoint *OrvoCoreConfigSkeleton::addItemPoint(const QString &name, QPoint &reference, const QPoint &defaultValue, const QString &key)
{
    auto *item = new ItemPoint(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPointF *
OrvoCoreConfigSkeleton::addItemPointF(const QString &name, QPointF &reference, const QPointF &defaultValue, const QString &key)
{
    auto *item = new ItemPointF(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemSize *OrvoCoreConfigSkeleton::addItemSize(const QString &name, QSize &reference, const QSize &defaultValue, const QString &key)
{
    auto *item = new ItemSize(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemSizeF *OrvoCoreConfigSkeleton::addItemSizeF(const QString &name, QSizeF &reference, const QSizeF &defaultValue, const QString &key)
{
    auto *item = new ItemSizeF(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

// The variable must stay valid for as long as the item does, because the item keeps a reference to
// it and not a copy.
OrvoCoreConfigSkeleton::ItemDateTime *
OrvoCoreConfigSkeleton::addItemDateTime(const QString &name, QDateTime &reference, const QDateTime &defaultValue, const QString &key)
{
    auto *item = new ItemDateTime(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

// The default is used while the key has no value; an existing entry replaces it as a whole, and
// the two lists are not merged.
OrvoCoreConfigSkeleton::ItemStringList *
OrvoCoreConfigSkeleton::addItemStringList(const QString &name, QStringList &reference, const QStringList &defaultValue, const QString &key)
{
    auto *item = new ItemStringList(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

// The item keeps its own copies of the default and of the value last read, so later changes to the
// caller's default list do not affect it.
OrvoCoreConfigSkeleton::ItemIntList *
OrvoCoreConfigSkeleton::addItemIntList(const QString &name, QList<int> &reference, const QList<int> &defaultValue, const QString &key)
{
    auto *item = new ItemIntList(d_ptr->m_currentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}
