// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The entry map: lookups, put() and its rules, the hash index beside the tree, and the group-level queries.

#include "orvoentrymap_p.h"

#include <QHash>
#include <QStringDecoder>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <tuple>
#include <type_traits>
#include <vector>

#include <cstring>

namespace
{
// Calls f with the UTF-8 bytes of key; only non-UTF-8 views are converted, into a
// stack buffer for short keys.
template<typename F>
auto withUtf8Key(QAnyStringView key, F &&f)
{
    return key.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            return f(QByteArrayView(view.data(), view.size()));
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            QVarLengthArray<char, 256> buf;
            buf.reserve(view.size() * 2);
            for (const char ch : view) {
                const uchar c = uchar(ch);
                if (c < 0x80) {
                    buf.append(char(c));
                } else {
                    buf.append(char(0xC0 | (c >> 6)));
                    buf.append(char(0x80 | (c & 0x3F)));
                }
            }
            return f(QByteArrayView(buf.constData(), buf.size()));
        } else {
            // Keys given as QString are mostly short and ASCII: those need no encoder.
            constexpr qsizetype StackKeyUnits = 256;
            if (view.isNull()) {
                return f(QByteArrayView());
            }
            if (view.size() <= StackKeyUnits) {
                char buf[StackKeyUnits];
                qsizetype n = 0;
                for (const QChar ch : view) {
                    if (ch.unicode() >= 0x80) {
                        break;
                    }
                    buf[n++] = char(ch.unicode());
                }
                if (n == view.size()) {
                    return f(QByteArrayView(buf, n));
                }
            }
            const QByteArray utf8 = view.toUtf8();
            return f(QByteArrayView(utf8));
        }
    });
}

constexpr OrvoEntryMap::LookupFlags lookupDefault = OrvoEntryMap::LookupDefault;
constexpr OrvoEntryMap::LookupFlags lookupLocalized = OrvoEntryMap::LookupLocalized;
}

// --- Index ---------------------------------------------------------------------------

#ifdef OFW_ENTRY_INDEX_TEST_HASH
quint32 (*orvoEntryIndexTestKeyHash)(QByteArrayView key) = nullptr;
#endif

namespace
{
// Open addressing over any number of slots (a multiple of 8), Robin Hood style; a slot
// with hash 0 is empty. A slot's home is its hash scaled to the table, and no slot lies
// farther from its home than the slots it passed on the way in: a search for an absent
// name stops at the first slot nearer its home than the search has come, so misses cost
// about what hits do. Removal shifts the following slots back; there are no tombstones.
template<typename Slot>
struct ProbeTable {
    std::vector<Slot> slots;
    size_t count = 0;

    size_t home(quint32 hash) const noexcept
    {
        return size_t((quint64(hash) * quint64(slots.size())) >> 32);
    }
    size_t distance(size_t i, quint32 hash) const noexcept
    {
        const size_t h = home(hash);
        return i >= h ? i - h : i + slots.size() - h;
    }
    size_t next(size_t i) const noexcept
    {
        return i + 1 == slots.size() ? 0 : i + 1;
    }

    template<typename Match>
    Slot *find(quint32 hash, Match &&match) noexcept
    {
        if (slots.empty()) {
            return nullptr;
        }
        size_t i = home(hash);
        for (size_t d = 0;; ++d, i = next(i)) {
            Slot &s = slots[i];
            if (!s.hash || distance(i, s.hash) < d) {
                return nullptr;
            }
            if (s.hash == hash && match(s)) {
                return &s;
            }
        }
    }

    // Room for n slots at a load of at most 3/4.
    void reserve(size_t n)
    {
        const size_t capacity = std::max<size_t>(8, (n + n / 3 + 8) & ~size_t(7));
        if (capacity <= slots.size()) {
            return;
        }
        std::vector<Slot> old(capacity);
        old.swap(slots);
        for (Slot &s : old) {
            if (s.hash) {
                place(std::move(s));
            }
        }
    }

    // For a name the table does not hold. The slot stays where it is returned until the
    // next insertion or removal.
    Slot &insert(Slot &&slot)
    {
        if ((count + 1) * 4 > slots.size() * 3) {
            reserve(std::max<size_t>(2 * count, 1));
        }
        ++count;
        return place(std::move(slot));
    }

    void remove(Slot *slot) noexcept
    {
        size_t i = size_t(slot - slots.data());
        for (size_t j = next(i); slots[j].hash && distance(j, slots[j].hash) > 0; j = next(j)) {
            slots[i] = std::move(slots[j]);
            i = j;
        }
        slots[i] = Slot();
        --count;
    }

private:
    Slot &place(Slot &&slot) noexcept
    {
        Slot *landed = nullptr;
        size_t i = home(slot.hash);
        for (size_t d = 0;; ++d, i = next(i)) {
            Slot &s = slots[i];
            if (!s.hash) {
                s = std::move(slot);
                return landed ? *landed : s;
            }
            const size_t sd = distance(i, s.hash);
            if (sd < d) {
                // The new slot takes the place of one nearer its home, which goes on.
                std::swap(s, slot);
                if (!landed) {
                    landed = &s;
                }
                d = sd;
            }
        }
    }
};

// A slot's hash is never 0, which marks empty slots.
quint32 nonZero(size_t h) noexcept
{
    const quint32 folded = quint32(h ^ (quint64(h) >> 32));
    return folded ? folded : 1;
}
// Empty names (the group marker's key, a nameless group) may come without storage.
constexpr quint32 EmptyNameHash = 1;
// Qt's seeded hash of the process, as QHash uses it: file content cannot be made to
// collide on purpose.
quint32 groupHash(QStringView group, size_t seed) noexcept
{
    if (group.isEmpty()) {
        return EmptyNameHash;
    }
    return nonZero(qHashBits(group.utf16(), size_t(group.size()) * sizeof(char16_t), seed));
}
quint32 keyHash(QByteArrayView key, size_t seed) noexcept
{
#ifdef OFW_ENTRY_INDEX_TEST_HASH
    if (orvoEntryIndexTestKeyHash) {
        return orvoEntryIndexTestKeyHash(key);
    }
#endif
    if (key.isEmpty()) {
        return EmptyNameHash;
    }
    return nonZero(qHashBits(key.data(), size_t(key.size()), seed));
}

// The variants of a key sort as: localized normal, localized default layer, plain
// normal, plain default layer.
inline quint8 variantRank(bool localized, bool isDefault) noexcept
{
    return quint8((localized ? 0 : 2) + (isDefault ? 1 : 0));
}
inline quint8 variantRank(const OrvoEntryKey &key) noexcept
{
    return variantRank(key.localized, key.isDefault);
}

// Keys up to this long are held in their slot, so that a probe compares them without
// reaching the entry; longer ones compare their first bytes there and the rest in the
// entry's key.
constexpr qsizetype InlineKeyBytes = 18;
constexpr quint8 LongKeySize = 255;

// A key as its slot holds it: hash, size and how many of its bytes the slot holds.
struct KeyProbe {
    KeyProbe(QByteArrayView k, size_t seed) noexcept
        : key(k)
        , hash(keyHash(k, seed))
        , size(k.size() < LongKeySize ? quint8(k.size()) : LongKeySize)
        , inlineBytes(std::min(k.size(), InlineKeyBytes))
    {
    }
    QByteArrayView key;
    quint32 hash;
    quint8 size;
    qsizetype inlineBytes;
};
}

// Two levels, groups and then the keys of each group, so that the reads of one group
// stay within a small table. A key's slot holds the first of its entries in the tree
// (localized before plain, normal before default layer) and that entry's variant; the
// others follow it there. A read whose variant is the first one, the usual case, goes
// from the slot straight to the entry.
struct OrvoEntryIndex {
    struct KeySlot {
        quint32 hash = 0;
        quint8 size = 0;
        // variantRank() of first.
        quint8 rank = 0;
        char text[InlineKeyBytes] = {};
        OrvoEntryMap::iterator first;

        bool matches(const KeyProbe &probe) const noexcept
        {
            return hash == probe.hash && size == probe.size && OrvoEntryKeyLess::sameBytes(text, probe.key.data(), size_t(probe.inlineBytes))
                && (size <= InlineKeyBytes || OrvoEntryKeyLess::sameKey(QByteArrayView(first->first.key), probe.key));
        }
        void setFirst(OrvoEntryMap::iterator it) noexcept
        {
            first = it;
            rank = variantRank(it->first);
        }
    };
    static_assert(sizeof(KeySlot) == 32, "two key slots per cache line");

    struct GroupSlot {
        quint32 hash = 0;
        QString name;
        ProbeTable<KeySlot> keys;
    };
    ProbeTable<GroupSlot> groups;
    const size_t seed = QHashSeed::globalSeed();
    // The group found last: reads come group by group. Moving or removing group slots
    // forgets it.
    GroupSlot *lastGroup = nullptr;

    GroupSlot *findGroup(QStringView group) noexcept
    {
        if (lastGroup && OrvoEntryKeyLess::sameGroup(QStringView(lastGroup->name), group)) {
            return lastGroup;
        }
        GroupSlot *found = groups.find(groupHash(group, seed), [group](const GroupSlot &s) {
            return OrvoEntryKeyLess::sameGroup(QStringView(s.name), group);
        });
        if (found) {
            lastGroup = found;
        }
        return found;
    }

    static KeySlot *findKey(GroupSlot &g, const KeyProbe &probe) noexcept
    {
        return g.keys.find(probe.hash, [&probe](const KeySlot &s) {
            return s.matches(probe);
        });
    }

    // The slot of group and key, or null.
    const KeySlot *find(QStringView group, QByteArrayView key) noexcept
    {
        GroupSlot *g = findGroup(group);
        return g ? findKey(*g, KeyProbe(key, seed)) : nullptr;
    }

    static KeySlot slotFor(const KeyProbe &probe, OrvoEntryMap::iterator it) noexcept
    {
        KeySlot slot;
        slot.hash = probe.hash;
        slot.size = probe.size;
        if (probe.inlineBytes > 0) {
            std::memcpy(slot.text, probe.key.data(), size_t(probe.inlineBytes));
        }
        slot.setFirst(it);
        return slot;
    }

    // Fills a fresh index from the whole tree, group by group: every key is new, and
    // its first entry is the first one met.
    void build(OrvoEntryMap::iterator it, OrvoEntryMap::iterator end)
    {
        while (it != end) {
            const QStringView group(it->first.group);
            size_t keys = 0;
            auto groupEnd = it;
            for (auto previous = end; groupEnd != end && OrvoEntryKeyLess::sameGroup(QStringView(groupEnd->first.group), group);
                 previous = groupEnd++) {
                if (previous == end || !OrvoEntryKeyLess::sameKey(QByteArrayView(previous->first.key), QByteArrayView(groupEnd->first.key))) {
                    ++keys;
                }
            }
            GroupSlot fresh;
            fresh.hash = groupHash(group, seed);
            fresh.name = it->first.group;
            fresh.keys.reserve(keys);
            for (auto previous = end; it != groupEnd; previous = it++) {
                if (previous == end || !OrvoEntryKeyLess::sameKey(QByteArrayView(previous->first.key), QByteArrayView(it->first.key))) {
                    fresh.keys.insert(slotFor(KeyProbe(QByteArrayView(it->first.key), seed), it));
                }
            }
            groups.insert(std::move(fresh));
        }
        lastGroup = nullptr;
    }

    void inserted(OrvoEntryMap::iterator it)
    {
        const OrvoEntryKey &key = it->first;
        GroupSlot *g = findGroup(QStringView(key.group));
        if (!g) {
            GroupSlot fresh;
            fresh.hash = groupHash(QStringView(key.group), seed);
            fresh.name = key.group;
            g = &groups.insert(std::move(fresh));
            lastGroup = g;
        }
        const KeyProbe probe(QByteArrayView(key.key), seed);
        if (KeySlot *k = findKey(*g, probe)) {
            // Same group and key: the variant decides which entry comes first.
            if (variantRank(key) < k->rank) {
                k->setFirst(it);
            }
            return;
        }
        g->keys.insert(slotFor(probe, it));
    }

    // Before it leaves the tree; next is the entry after it.
    void erasing(OrvoEntryMap::const_iterator it, OrvoEntryMap::iterator next, OrvoEntryMap::const_iterator end) noexcept
    {
        const OrvoEntryKey &key = it->first;
        GroupSlot *g = findGroup(QStringView(key.group));
        if (!g) {
            return;
        }
        KeySlot *k = findKey(*g, KeyProbe(QByteArrayView(key.key), seed));
        if (!k || k->first != it) {
            return;
        }
        if (next != end && OrvoEntryKeyLess::sameGroup(QStringView(next->first.group), QStringView(key.group))
            && OrvoEntryKeyLess::sameKey(QByteArrayView(next->first.key), QByteArrayView(key.key))) {
            k->setFirst(next);
            return;
        }
        g->keys.remove(k);
        if (g->keys.count == 0) {
            groups.remove(g);
            lastGroup = nullptr;
        }
    }
};

namespace
{
// Maps smaller than this are served by the tree alone.
constexpr OrvoEntryMap::size_type MinIndexedSize = 64;
}

int OrvoEntryKeyLess::compareLongGroups(QStringView a, QStringView b) noexcept
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t *ga = a.utf16();
    const char16_t *gb = b.utf16();
    // Long names share long leading parts, often all of the shorter name: those pass at
    // the pace of memcmp, and only the run with the first difference is looked at closely.
    qsizetype i = 0;
    if (std::memcmp(ga, gb, size_t(n) * sizeof(char16_t)) == 0) {
        i = n;
    }
    while (n - i >= LongNameRun && std::memcmp(ga + i, gb + i, LongNameRun * sizeof(char16_t)) == 0) {
        i += LongNameRun;
    }
    for (; i < n; ++i) {
        if (ga[i] != gb[i]) {
            return ga[i] < gb[i] ? -1 : 1;
        }
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    return 0;
}

OrvoEntryMap::~OrvoEntryMap()
{
    delete m_index;
}

// A copy shares the base: it is never changed.
OrvoEntryMap::OrvoEntryMap(const OrvoEntryMap &other)
    : Base(other)
    , m_base(other.m_base)
{
}

OrvoEntryMap::OrvoEntryMap(OrvoEntryMap &&other) noexcept
    : Base(std::move(static_cast<Base &>(other)))
    , m_base(std::move(other.m_base))
{
    // The nodes moved here; the other map's index would point into this one.
    other.dropIndex();
}

OrvoEntryMap &OrvoEntryMap::operator=(const OrvoEntryMap &other)
{
    if (this != &other) {
        dropIndex();
        Base::operator=(other);
        m_base = other.m_base;
        m_baseGroupOf = nullptr;
    }
    return *this;
}

OrvoEntryMap &OrvoEntryMap::operator=(OrvoEntryMap &&other) noexcept
{
    if (this != &other) {
        dropIndex();
        other.dropIndex();
        Base::operator=(std::move(static_cast<Base &>(other)));
        m_base = std::move(other.m_base);
        other.m_base.reset();
        m_baseGroupOf = nullptr;
    }
    return *this;
}

OrvoEntryMap::iterator OrvoEntryMap::erase(const_iterator position)
{
    // The last entry of a key the base also has would leave the base's showing again.
    flatten();
    return eraseOwn(position);
}

OrvoEntryMap::iterator OrvoEntryMap::eraseOwn(const_iterator position)
{
    if (m_index) {
        // Erasing an empty range gives the mutable iterator of the same entry.
        const iterator it = Base::erase(position, position);
        m_index->erasing(position, std::next(it), cend());
    }
    return Base::erase(position);
}

OrvoEntryMap::size_type OrvoEntryMap::erase(const OrvoEntryKey &key)
{
    flatten();
    const auto it = Base::find(key);
    if (it == end()) {
        return 0;
    }
    eraseOwn(it);
    return 1;
}

void OrvoEntryMap::clear() noexcept
{
    dropIndex();
    Base::clear();
    m_base.reset();
    m_baseGroupOf = nullptr;
}

void OrvoEntryMap::swap(OrvoEntryMap &other) noexcept
{
    // Nodes change hands with the trees, the indexes and bases with them.
    Base::swap(other);
    std::swap(m_index, other.m_index);
    std::swap(m_treeLookups, other.m_treeLookups);
    m_base.swap(other.m_base);
    // A base at the address of the one a cache was made for may be another one.
    m_baseGroupOf = nullptr;
    other.m_baseGroupOf = nullptr;
}

// --- Base layer ----------------------------------------------------------------------

namespace
{
thread_local int t_flattenings = 0;

// Order of (group, key) alone, the unit that a map takes over from its base as a whole.
inline int compareGroupAndKey(const OrvoEntryKey &a, QStringView group, QByteArrayView key) noexcept
{
    if (const int c = OrvoEntryKeyLess::compareGroups(QStringView(a.group), group)) {
        return c;
    }
    return OrvoEntryKeyLess::compareKeys(QByteArrayView(a.key), key);
}
inline bool isGroupAndKey(const OrvoEntryKey &a, QStringView group, QByteArrayView key) noexcept
{
    return OrvoEntryKeyLess::sameKey(QByteArrayView(a.key), key) && OrvoEntryKeyLess::sameGroup(QStringView(a.group), group);
}
// The first variant of a key in the order: localized, normal layer.
inline OrvoEntryKeyView firstVariant(QStringView group, QByteArrayView key) noexcept
{
    return OrvoEntryKeyView{group, key, true, false};
}

// The base's entries of one group, asked about keys in ascending order, as the sorted
// puts of a group come: a step or two along the group settles most keys, a search the
// others.
class BaseGroupCursor
{
public:
    // A null base holds nothing.
    BaseGroupCursor(const OrvoEntryMap::Base *base, QStringView group)
        : m_base(base)
        , m_group(group)
    {
        if (m_base) {
            m_it = m_base->lower_bound(firstVariant(group, QByteArrayView()));
            m_holdsGroup = m_it != m_base->end() && OrvoEntryKeyLess::sameGroup(QStringView(m_it->first.group), group);
            if (m_holdsGroup) {
                m_baseGroup = m_it->first.group.constData();
            }
        }
    }

    bool holdsGroup() const
    {
        return m_holdsGroup;
    }
    // Whether the group has its plain marker in the base (the group's first entry).
    bool holdsMarker() const
    {
        return m_holdsGroup && m_it->first.key.isNull() && !m_it->first.localized && !m_it->first.isDefault;
    }
    bool markerLocked() const
    {
        return holdsMarker() && m_it->second.immutable;
    }
    // Copies the group's marker entries (the cursor stands on them) into a map that
    // holds nothing of the group, before position; returns the plain marker's copy.
    OrvoEntryMap::iterator copyMarkerInto(OrvoEntryMap &map, OrvoEntryMap::iterator position) const
    {
        Q_ASSERT(holdsMarker());
        const auto marker = map.emplace_hint(position, *m_it);
        auto last = marker;
        for (auto b = std::next(m_it); b != m_base->end() && b->first.key.isNull() && inGroup(b->first); ++b) {
            last = map.emplace_hint(std::next(last), *b);
        }
        return marker;
    }

    // Whether the base holds an entry of key; keys are asked in ascending order.
    bool holds(QByteArrayView key)
    {
        if (!m_holdsGroup) {
            return false;
        }
        constexpr int MaxSteps = 8;
        for (int steps = 0; m_it != m_base->end() && inGroup(m_it->first); ++m_it) {
            const int c = OrvoEntryKeyLess::compareKeys(QByteArrayView(m_it->first.key), key);
            if (c >= 0) {
                return c == 0;
            }
            if (++steps == MaxSteps) {
                m_it = m_base->lower_bound(firstVariant(m_group, key));
                return m_it != m_base->end() && isGroupAndKey(m_it->first, m_group, key);
            }
        }
        return false;
    }

private:
    // The base's entries of one group mostly share its name's string data.
    bool inGroup(const OrvoEntryKey &key) const
    {
        return key.group.constData() == m_baseGroup ? key.group.size() == m_group.size()
                                                    : OrvoEntryKeyLess::sameGroup(QStringView(key.group), m_group);
    }

    const OrvoEntryMap::Base *m_base;
    QStringView m_group;
    OrvoEntryMap::Base::const_iterator m_it;
    const QChar *m_baseGroup = nullptr;
    bool m_holdsGroup = false;
};
}

int OrvoEntryMap::flattenings()
{
    return t_flattenings;
}

void OrvoEntryMap::setBase(std::shared_ptr<const OrvoEntryMap> base)
{
    Q_ASSERT(Base::empty() && !m_base);
    if (!base || base->empty()) {
        return;
    }
    if (base->m_base) {
        // One layer only: lookups ask the base's tree, not its base.
        auto flat = std::make_shared<OrvoEntryMap>(*base);
        flat->flatten();
        base = std::move(flat);
    }
    m_base = std::move(base);
    m_baseGroupOf = nullptr;
}

void OrvoEntryMap::copyInBase()
{
    // Let go first: the inserts below are plain inserts into this map's tree.
    const std::shared_ptr<const OrvoEntryMap> base = std::move(m_base);
    m_base.reset();
    m_baseGroupOf = nullptr;
    ++t_flattenings;
    if (Base::empty()) {
        // A copy of the base's tree, as a map read from the same files would hold.
        dropIndex();
        Base::operator=(*base);
        return;
    }
    // The base's entries of each key the map does not hold, merged in order; the index
    // is built again when lookups ask for it.
    dropIndex();
    auto own = Base::begin();
    for (auto b = base->Base::cbegin(); b != base->Base::cend();) {
        const QStringView group(b->first.group);
        const QByteArrayView key(b->first.key);
        while (own != Base::end() && compareGroupAndKey(own->first, group, key) < 0) {
            ++own;
        }
        const bool hidden = own != Base::end() && compareGroupAndKey(own->first, group, key) == 0;
        for (; b != base->Base::cend() && isGroupAndKey(b->first, group, key); ++b) {
            if (!hidden) {
                Base::emplace_hint(own, *b);
            }
        }
    }
}

bool OrvoEntryMap::ownsKey(QStringView group, QByteArrayView key) const
{
    const auto it = Base::lower_bound(firstVariant(group, key));
    return it != Base::end() && isGroupAndKey(it->first, group, key);
}

bool OrvoEntryMap::copyUp(QStringView group, QByteArrayView key)
{
    // A key put again (by each file of a cascade) is the map's own after the first put.
    const auto own = Base::lower_bound(firstVariant(group, key));
    if (own != Base::end() && isGroupAndKey(own->first, group, key)) {
        return false;
    }
    auto b = m_base->Base::lower_bound(firstVariant(group, key));
    if (b == m_base->Base::end() || !isGroupAndKey(b->first, group, key)) {
        return false;
    }
    // Each goes right before the map's first entry after the key, after the one before.
    for (; b != m_base->Base::end() && isGroupAndKey(b->first, group, key); ++b) {
        emplace_hint(own, *b);
    }
    return true;
}

bool OrvoEntryMap::baseHasGroup(const QString &group)
{
    if (m_baseGroupOf != m_base.get() || !OrvoEntryKeyLess::sameGroup(QStringView(m_baseGroup), QStringView(group))) {
        const auto first = m_base->Base::lower_bound(firstVariant(group, QByteArrayView()));
        m_baseHasGroup = first != m_base->Base::end() && OrvoEntryKeyLess::sameGroup(QStringView(first->first.group), QStringView(group));
        m_baseGroup = group;
        m_baseGroupOf = m_base.get();
        m_baseCursor = first;
        m_baseCursorKey = QByteArray();
    }
    return m_baseHasGroup;
}

OrvoEntryMap::Base::const_iterator OrvoEntryMap::baseLowerBound(const QString &group, const QByteArray &key)
{
    // Set by baseHasGroup() for this group: the cursor is the lower bound of the key
    // asked before, so a later key's lies at or after it, mostly a step or two away.
    auto it = m_baseCursor;
    if (OrvoEntryKeyLess::compareKeys(QByteArrayView(m_baseCursorKey), QByteArrayView(key)) <= 0) {
        constexpr int MaxSteps = 8;
        int steps = 0;
        while (it != m_base->Base::end() && compareGroupAndKey(it->first, group, key) < 0 && ++steps <= MaxSteps) {
            ++it;
        }
        if (steps > MaxSteps) {
            it = m_base->Base::lower_bound(firstVariant(group, key));
        }
    } else {
        it = m_base->Base::lower_bound(firstVariant(group, key));
    }
    m_baseCursor = it;
    m_baseCursorKey = key;
    return it;
}

bool OrvoEntryMap::copyUpForPut(const QString &group, const QByteArray &key, const PutHint *hint, const PutPlace &place)
{
    if (!baseHasGroup(group)) {
        return false;
    }
    bool copied = false;
    // A marker a hint leads to is the map's own.
    const bool ownMarker =
        place.markerKnown || (hint && hint->valid && OrvoEntryKeyLess::sameGroup(QStringView(hint->marker->first.group), QStringView(group)));
    if (!ownMarker) {
        copied = copyUp(group, QByteArrayView());
    }
    if (key.isEmpty()) {
        return copied;
    }
    // The entries of the key sort next to the place of the one put: the neighbours tell
    // whether the map holds any.
    const QStringView g(group);
    const QByteArrayView k(key);
    const bool owned = (place.position != end() && isGroupAndKey(place.position->first, g, k))
        || (place.position != Base::begin() && isGroupAndKey(std::prev(place.position)->first, g, k));
    if (owned) {
        return copied;
    }
    auto b = baseLowerBound(group, key);
    if (b == m_base->Base::end() || !isGroupAndKey(b->first, g, k)) {
        return copied;
    }
    for (; b != m_base->Base::end() && isGroupAndKey(b->first, g, k); ++b) {
        emplace_hint(place.position, *b);
    }
    return true;
}

void OrvoEntryMap::addToIndex(iterator it)
{
    m_index->inserted(it);
}

void OrvoEntryMap::dropIndex() noexcept
{
    delete m_index;
    m_index = nullptr;
    m_treeLookups = 0;
}

OrvoEntryIndex *OrvoEntryMap::indexWhenDue() const
{
    if (Base::size() < MinIndexedSize) {
        return nullptr;
    }
    // Building costs about what half as many lookups through the tree as the map has
    // entries cost more than through the index (at 64 to 10k entries). Waiting for that
    // many keeps maps that are read a few times, like most of a program's small
    // configs, from paying for an index at all, and the others from paying more than
    // twice what the best moment would have cost.
    if (++m_treeLookups < Base::size() / 2) {
        return nullptr;
    }
    auto *index = new OrvoEntryIndex;
    auto *self = const_cast<OrvoEntryMap *>(this);
    index->build(self->Base::begin(), self->Base::end());
    m_index = index;
    return index;
}

namespace
{
// Among the entries from it on: the entry of key's layer, localized when key asks for
// it and there is one, else (fallBackToPlain) the plain one. The entries of key's group
// and key start at it; when known, it is the first of them already.
template<typename Iterator>
Iterator pickVariant(Iterator it, Iterator end, const OrvoEntryKeyView &key, bool fallBackToPlain, bool known) noexcept
{
    if (it == end) {
        return end;
    }
    const int last = fallBackToPlain ? variantRank(false, key.isDefault) : variantRank(key.localized, key.isDefault);
    // Later entries of the key share the first one's strings: compared with those, they
    // mostly match at the first look.
    const OrvoEntryKeyView first{known ? QStringView(it->first.group) : key.group, known ? QByteArrayView(it->first.key) : key.key, false, false};
    for (bool firstEntry = true; it != end; ++it, firstEntry = false) {
        const OrvoEntryKey &found = it->first;
        if (!(known && firstEntry)
            && (!OrvoEntryKeyLess::sameGroup(QStringView(found.group), first.group)
                || !OrvoEntryKeyLess::sameKey(QByteArrayView(found.key), first.key))) {
            break;
        }
        const int rank = variantRank(found.localized, found.isDefault);
        if (rank > last) {
            break;
        }
        if (found.isDefault == key.isDefault && (found.localized == key.localized || (fallBackToPlain && !found.localized))) {
            return it;
        }
    }
    return end;
}

// pickVariant() from a key's slot: the variant of its first entry mostly settles it
// without looking at the entries.
OrvoEntryMap::iterator
pickFromSlot(const OrvoEntryIndex::KeySlot *slot, OrvoEntryMap::iterator end, const OrvoEntryKeyView &key, bool fallBackToPlain) noexcept
{
    if (!slot) {
        return end;
    }
    const quint8 wanted = variantRank(key.localized, key.isDefault);
    const quint8 plain = variantRank(false, key.isDefault);
    if (slot->rank == wanted || (fallBackToPlain && slot->rank == plain)) {
        return slot->first;
    }
    if (slot->rank > (fallBackToPlain ? plain : wanted)) {
        return end;
    }
    return pickVariant(slot->first, end, key, fallBackToPlain, true);
}
}

OrvoEntryMap::iterator OrvoEntryMap::findExact(const OrvoEntryKeyView &key)
{
    if (m_base) {
        // The caller may change the entry: it becomes the map's own.
        copyUp(key.group, key.key);
    }
    return findExactOwn(key);
}

OrvoEntryMap::iterator OrvoEntryMap::findExactOwn(const OrvoEntryKeyView &key)
{
    if (OrvoEntryIndex *index = indexForLookup()) {
        return pickFromSlot(index->find(key.group, key.key), end(), key, false);
    }
    return Base::find(key);
}

OrvoEntryMap::const_iterator OrvoEntryMap::findExact(const OrvoEntryKeyView &key) const
{
    const const_iterator it = const_cast<OrvoEntryMap *>(this)->findExactOwn(key);
    if (it != end() || !m_base || ownsKey(key.group, key.key)) {
        return it;
    }
    const auto inBase = m_base->Base::find(key);
    return inBase == m_base->Base::end() ? end() : inBase;
}

Q_ALWAYS_INLINE OrvoEntryMap::iterator OrvoEntryMap::lookupOwn(QStringView group, QByteArrayView k, LookupFlags flags)
{
    const OrvoEntryKeyView v{group, k, (flags & lookupLocalized) != 0, (flags & lookupDefault) != 0};
    if (OrvoEntryIndex *index = indexForLookup()) {
        return pickFromSlot(index->find(group, k), end(), v, v.localized);
    }
    if (!v.localized) {
        return Base::find(v);
    }
    // The localized entry and the plain one are neighbours (localized first, normal
    // before default layer within each): one descent finds either.
    return pickVariant(Base::lower_bound(v), end(), v, true, false);
}

OrvoEntryMap::const_iterator OrvoEntryMap::lookupTree(QStringView group, QByteArrayView k, LookupFlags flags) const
{
    const OrvoEntryKeyView v{group, k, (flags & lookupLocalized) != 0, (flags & lookupDefault) != 0};
    if (!v.localized) {
        return Base::find(v);
    }
    return pickVariant(Base::lower_bound(v), Base::end(), v, true, false);
}

Q_ALWAYS_INLINE OrvoEntryMap::Found OrvoEntryMap::lookupLayers(QStringView group, QByteArrayView k, LookupFlags flags) const
{
    auto *self = const_cast<OrvoEntryMap *>(this);
    if (!m_base) {
        return Found{self->lookupOwn(group, k, flags), false};
    }
    // Whether the map holds the key and which entry it holds, in one search: the key's
    // entries are neighbours, and a miss leads on to the base.
    const OrvoEntryKeyView v{group, k, (flags & lookupLocalized) != 0, (flags & lookupDefault) != 0};
    if (OrvoEntryIndex *index = indexForLookup()) {
        if (const OrvoEntryIndex::KeySlot *slot = index->find(group, k)) {
            return Found{pickFromSlot(slot, self->end(), v, v.localized), false};
        }
    } else if (const auto first = self->Base::lower_bound(firstVariant(group, k)); first != end() && isGroupAndKey(first->first, group, k)) {
        return Found{pickVariant(first, self->end(), v, v.localized, true), false};
    }
    const auto inBase = m_base->lookupTree(group, k, flags);
    if (inBase == m_base->Base::end()) {
        return Found{end(), false};
    }
    return Found{inBase, true};
}

OrvoEntryMap::iterator OrvoEntryMap::lookup(QStringView group, QAnyStringView key, LookupFlags flags)
{
    return withUtf8Key(key, [&](QByteArrayView k) {
        if (m_base) {
            // The caller may change the entry: it becomes the map's own.
            copyUp(group, k);
        }
        return lookupOwn(group, k, flags);
    });
}

OrvoEntryMap::const_iterator OrvoEntryMap::lookup(QStringView group, QAnyStringView key, LookupFlags flags) const
{
    return withUtf8Key(key, [&](QByteArrayView k) {
        return lookupLayers(group, k, flags).it;
    });
}

bool OrvoEntryMap::hasOption(QStringView group, QAnyStringView key, LookupFlags flags, SetOption option) const
{
    const auto it = lookup(group, key, flags);
    if (it == end()) {
        return false;
    }
    const OrvoEntry &e = it->second;
    switch (option) {
    case SetDirty:
        return e.dirty;
    case SetGlobal:
        return e.global;
    case SetImmutable:
        return e.immutable;
    case SetDeleted:
        return e.deleted;
    case SetExpand:
        return e.expand;
    case SetNotify:
        return e.notify;
    case SetLocalized:
        return it->first.localized;
    case SetRawKey:
    case SetCountryLocale:
    case SetDefault:
        return false;
    }
    return false;
}

OrvoEntryMap::iterator OrvoEntryMap::assign(const OrvoEntryKey &key, const OrvoEntry &entry)
{
    if (m_base) {
        // The key's other entries stay as the base has them.
        copyUp(QStringView(key.group), QByteArrayView(key.key));
    }
    auto [it, inserted] = insert_or_assign(key, entry);
    if (!inserted) {
        // rawKey takes no part in the order, so the stored key may take the new bit.
        const_cast<OrvoEntryKey &>(it->first).rawKey = key.rawKey;
    }
    return it;
}

namespace
{
bool entriesDiffer(const OrvoEntry &a, const OrvoEntry &b)
{
    return a.global != b.global || a.immutable != b.immutable || a.deleted != b.deleted || a.expand != b.expand
        || a.value().size() != b.value().size()
        || (a.value().size() > 0 && std::memcmp(a.value().constData(), b.value().constData(), size_t(a.value().size())) != 0);
}
}

namespace
{
// The entry put() stores: start is the stored entry (a default one for a new key).
// What put() makes of entry e: start is the stored entry (a default one for a new
// key). e and start may be the same entry.
Q_ALWAYS_INLINE void applyPut(OrvoEntry &e, const OrvoEntry &start, QByteArray &&value, OrvoEntryMap::SetOptions options, bool shadows)
{
    const bool optLocalized = options & OrvoEntryMap::SetLocalized;
    const bool isNull = value.isNull();
    e.dirty = start.dirty || (options & OrvoEntryMap::SetDirty);
    e.global = (options & OrvoEntryMap::SetGlobal) != 0;
    e.immutable = start.immutable || (options & OrvoEntryMap::SetImmutable);
    e.notify = start.notify || (options & OrvoEntryMap::SetNotify);
    e.deleted = isNull ? (start.deleted || (options & OrvoEntryMap::SetDeleted)) : false;
    e.expand = (options & OrvoEntryMap::SetExpand) != 0;
    e.reverted = false;
    e.countryLocale = optLocalized && (options & OrvoEntryMap::SetCountryLocale);
    e.shadowsGlobal = start.shadowsGlobal || shadows;
    e.setValue(std::move(value));
}

OrvoEntry entryAfterPut(const OrvoEntry &start, QByteArray value, OrvoEntryMap::SetOptions options, bool shadows)
{
    OrvoEntry e;
    applyPut(e, start, std::move(value), options, shadows);
    return e;
}
}

Q_ALWAYS_INLINE OrvoEntryMap::iterator OrvoEntryMap::insertNewKey(const QString &group, PendingPut &p, iterator before, const OrvoEntry &fresh)
{
    // A new entry, as put() stores it, made in its node.
    const bool localized = (p.options & SetLocalized) != 0;
    const bool rawKey = (p.options & SetRawKey) != 0;
    const bool optDefault = (p.options & SetDefault) != 0;
    const iterator written =
        emplace_hint(before, std::piecewise_construct, std::forward_as_tuple(group, p.key, localized, optDefault), std::forward_as_tuple());
    const_cast<OrvoEntryKey &>(written->first).rawKey = rawKey;
    iterator first = written;
    if (optDefault) {
        // A default-layer write sets the normal entry too; it sorts right before.
        first = emplace_hint(written,
                             std::piecewise_construct,
                             std::forward_as_tuple(group, std::move(p.key), localized, false),
                             std::forward_as_tuple());
        const_cast<OrvoEntryKey &>(first->first).rawKey = rawKey;
        applyPut(first->second, fresh, QByteArray(p.value), p.options, false);
    }
    applyPut(written->second, fresh, std::move(p.value), p.options, false);
    return first;
}

void OrvoEntryMap::putIntoNewGroup(const QString &group, PendingPut *const *entries, size_t count)
{
    if (count == 0) {
        return;
    }
    // Everything of the group goes right before the first entry of the groups after it.
    const iterator next = Base::lower_bound(OrvoEntryKeyView{QStringView(group), QByteArrayView(), true, false});
    // Which keys the base holds: their puts read what the base has of them.
    QVarLengthArray<bool, 128> inBase;
    iterator marker;
    if (BaseGroupCursor base(m_base.get(), QStringView(group)); base.holdsGroup()) {
        // The first put copies the base's marker up, and a locked one refuses new keys.
        if (!base.holdsMarker() || base.markerLocked()) {
            putEach(group, entries, count);
            return;
        }
        marker = base.copyMarkerInto(*this, next);
        inBase.resize(qsizetype(count));
        for (size_t i = 0; i < count; ++i) {
            const bool repeated = i > 0 && OrvoEntryKeyLess::sameKey(QByteArrayView(entries[i - 1]->key), QByteArrayView(entries[i]->key));
            inBase[qsizetype(i)] = repeated ? inBase[qsizetype(i - 1)] : base.holds(QByteArrayView(entries[i]->key));
        }
    } else {
        // The first put of a key into a group without a marker creates the marker.
        marker = emplace_hint(next, OrvoEntryKey(group, QByteArray()), OrvoEntry());
    }
    // The keys go in from the last to the first, each right before the smallest entry so
    // far: the tree then places it by comparing it with entries of this group alone, whose
    // names share their string data, and never with the group after it. The outcome is
    // that of puts in order, as the puts of different keys do not depend on each other.
    iterator successor = next;
    // For the puts of keys that come more than once: the new key goes right before
    // hint.last (right after the marker while the group holds nothing else).
    PutHint hint{marker, marker, true};
    const OrvoEntry fresh;
    for (size_t end = count; end > 0;) {
        // Entries of one key (plain and localized, repeats) go through put(), in order.
        size_t start = end - 1;
        while (start > 0 && OrvoEntryKeyLess::sameKey(QByteArrayView(entries[start - 1]->key), QByteArrayView(entries[end - 1]->key))) {
            --start;
        }
        if (end - start > 1 || (!inBase.isEmpty() && inBase[qsizetype(start)])) {
            hint = PutHint{successor == next ? marker : successor, marker, true};
            for (size_t i = start; i < end; ++i) {
                put(group, entries[i]->key, entries[i]->value, entries[i]->options, &hint);
            }
            // Nothing smaller than this key is in the group yet (the puts copied up the
            // base's entries of this key alone).
            successor = std::next(marker);
            end = start;
            continue;
        }
        successor = insertNewKey(group, *entries[start], successor, fresh);
        end = start;
    }
}

void OrvoEntryMap::putEach(const QString &group, PendingPut *const *entries, size_t count)
{
    PutHint hint;
    for (size_t i = 0; i < count; ++i) {
        put(group, entries[i]->key, entries[i]->value, entries[i]->options, &hint);
    }
}

void OrvoEntryMap::putSorted(const QString &group, PendingPut *const *entries, size_t count, PutHint *hint)
{
    if (count == 0) {
        return;
    }
    if (m_base) {
        copyUpForSortedPuts(group, entries, count);
    }
    const QStringView g(group);
    // The group's plain marker comes first, after localized ones only.
    iterator cursor = Base::lower_bound(firstVariant(g, QByteArrayView()));
    const auto inGroup = [this, g](iterator it) {
        return it != end() && OrvoEntryKeyLess::sameGroup(QStringView(it->first.group), g);
    };
    // Empty keys, the marker's, sort first; their puts may lock the group on the way.
    if (!inGroup(cursor) || !cursor->first.key.isNull() || cursor->first.localized || cursor->first.isDefault || cursor->second.immutable
        || entries[0]->key.isEmpty()) {
        // No marker to rely on, or a locked one: the puts decide.
        for (size_t i = 0; i < count; ++i) {
            putEntry(group, entries[i]->key, entries[i]->value, entries[i]->options, hint, BaseCopy::Done);
        }
        return;
    }
    // Along the map's entries of the group: a key that comes once and that the map does
    // not hold is new there, and put() would simply insert it where the walk stands. The
    // others go through put(); it changes nothing but the entries of its key, so the
    // walk goes on past them first.
    const OrvoEntry fresh;
    for (size_t start = 0; start < count;) {
        const QByteArrayView key(entries[start]->key);
        size_t end = start + 1;
        while (end < count && OrvoEntryKeyLess::sameKey(QByteArrayView(entries[end]->key), key)) {
            ++end;
        }
        while (inGroup(cursor) && OrvoEntryKeyLess::compareKeys(QByteArrayView(cursor->first.key), key) < 0) {
            ++cursor;
        }
        const bool held = inGroup(cursor) && OrvoEntryKeyLess::sameKey(QByteArrayView(cursor->first.key), key);
        if (held || end - start > 1) {
            while (inGroup(cursor) && OrvoEntryKeyLess::sameKey(QByteArrayView(cursor->first.key), key)) {
                ++cursor;
            }
            for (size_t i = start; i < end; ++i) {
                putEntry(group, entries[i]->key, entries[i]->value, entries[i]->options, hint, BaseCopy::Done);
            }
        } else {
            insertNewKey(group, *entries[start], cursor, fresh);
        }
        start = end;
    }
}

void OrvoEntryMap::copyUpForSortedPuts(const QString &group, PendingPut *const *entries, size_t count)
{
    BaseGroupCursor base(m_base.get(), QStringView(group));
    if (!base.holdsGroup()) {
        return;
    }
    // What put() of each would copy: the marker, and the entries of its key.
    if (base.holdsMarker()) {
        copyUp(QStringView(group), QByteArrayView());
    }
    for (size_t i = 0; i < count; ++i) {
        const QByteArray &key = entries[i]->key;
        if (i > 0 && OrvoEntryKeyLess::sameKey(QByteArrayView(entries[i - 1]->key), QByteArrayView(key))) {
            continue;
        }
        if (!key.isEmpty() && base.holds(QByteArrayView(key))) {
            copyUp(QStringView(group), QByteArrayView(key));
        }
    }
}

// put() of the group marker: records the group and whether it is locked.
bool OrvoEntryMap::putMarker(const QString &group, SetOptions options, PutHint *hint)
{
    if (hint) {
        hint->valid = false;
    }
    const OrvoEntryKeyView v{QStringView(group), QByteArrayView(), (options & SetLocalized) != 0, (options & SetDefault) != 0};
    OrvoEntry newEntry;
    newEntry.immutable = (options & SetImmutable) != 0;
    if (options & SetDeleted) {
        qWarning("Internal OrvoConfig error: cannot mark groups as deleted");
    }
    auto it = Base::find(v);
    if (it == end()) {
        emplace(OrvoEntryKey(group, QByteArray()), newEntry);
        return true;
    }
    if (entriesDiffer(it->second, newEntry)) {
        it->second = newEntry;
        return true;
    }
    return false;
}

OrvoEntryMap::PutPlace OrvoEntryMap::findPutPlace(const OrvoEntryKeyView &v, const PutHint *hint)
{
    const auto less = key_comp();
    PutPlace place{end(), end(), end(), false};
    if (hint && hint->valid && OrvoEntryKeyLess::compareGroups(QStringView(hint->marker->first.group), v.group) == 0) {
        const OrvoEntryKey &lastKey = hint->last->first;
        if (less(lastKey, v)) {
            const auto next = std::next(hint->last);
            if (next == end() || less(v, next->first)) {
                // The key is new and goes right after the previous one.
                place.position = next;
                place.marker = hint->marker;
                place.markerKnown = true;
            }
        } else if (hint->last != hint->marker && less(v, lastKey) && less(std::prev(hint->last)->first, v)) {
            // New and right before the previous one (a localized key after its plain one).
            place.position = hint->last;
            place.marker = hint->marker;
            place.markerKnown = true;
        }
    }
    if (!place.markerKnown) {
        place.position = Base::lower_bound(v);
        if (place.position != end() && !less(v, place.position->first)) {
            place.stored = place.position;
        }
    }
    return place;
}

bool OrvoEntryMap::makeRoomForNewKey(const QString &group, const QByteArray &key, SetOptions options, PutPlace &place)
{
    if (!place.markerKnown) {
        place.marker = Base::find(OrvoEntryKeyView::marker(QStringView(group)));
    }
    if (place.marker != end()) {
        if (place.marker->second.immutable) {
            return false;
        }
    } else {
        place.marker = emplace_hint(place.position, OrvoEntryKey(group, QByteArray()), OrvoEntry());
    }
    if (!(options & SetLocalized) || (options & SetImmutable)) {
        return true;
    }
    // A locked key gets no unlocked localized variant: reads take the localized value
    // first, so it would stand in for the locked one. The plain entry sorts after the
    // localized ones of its key: it is at most two entries after where this one goes.
    const bool optDefault = options & SetDefault;
    for (auto p = place.position; p != end(); ++p) {
        const OrvoEntryKey &k = p->first;
        if (OrvoEntryKeyLess::compareGroups(QStringView(k.group), QStringView(group)) != 0
            || OrvoEntryKeyLess::compareKeys(QByteArrayView(k.key), QByteArrayView(key)) != 0) {
            break;
        }
        if (!k.localized && k.isDefault == optDefault) {
            return !p->second.immutable;
        }
    }
    return true;
}

bool OrvoEntryMap::eraseLocalizedVariants(const QString &group, const QByteArray &key, bool withDefault)
{
    bool erased = false;
    // A locked localized value stays: it is what reads of the key return.
    auto loc = Base::find(OrvoEntryKeyView{QStringView(group), QByteArrayView(key), true, false});
    if (loc != end() && !loc->second.immutable) {
        eraseOwn(loc);
        erased = true;
    }
    if (withDefault) {
        auto locDef = Base::find(OrvoEntryKeyView{QStringView(group), QByteArrayView(key), true, true});
        if (locDef != end() && !locDef->second.immutable) {
            eraseOwn(locDef);
            erased = true;
        }
    }
    return erased;
}

void OrvoEntryMap::assignNormalOfDefault(iterator defaultEntry, const OrvoEntryKey &defaultKey, const OrvoEntry &entry)
{
    OrvoEntryKey normalKey = defaultKey;
    normalKey.isDefault = false;
    const iterator normal = insert_or_assign(defaultEntry, normalKey, entry);
    const_cast<OrvoEntryKey &>(normal->first).rawKey = normalKey.rawKey;
}

bool OrvoEntryMap::put(const QString &group, const QByteArray &key, const QByteArray &value, SetOptions options, PutHint *hint)
{
    return putEntry(group, key, value, options, hint, m_base ? BaseCopy::Needed : BaseCopy::Done);
}

bool OrvoEntryMap::putEntry(const QString &group, const QByteArray &key, const QByteArray &value, SetOptions options, PutHint *hint,
                            BaseCopy baseCopy)
{
    if (key.isEmpty()) {
        if (baseCopy == BaseCopy::Needed) {
            copyUp(QStringView(group), QByteArrayView());
        }
        return putMarker(group, options, hint);
    }
    const bool optDefault = options & SetDefault;
    const bool optLocalized = options & SetLocalized;
    const OrvoEntryKeyView v{QStringView(group), QByteArrayView(key), optLocalized, optDefault};

    PutPlace place = findPutPlace(v, hint);
    if (baseCopy == BaseCopy::Needed && copyUpForPut(group, key, hint, place)) {
        // What the put reads became the map's own, as it would be in one map.
        place = findPutPlace(v, nullptr);
    }
    const bool isNew = place.stored == end();
    OrvoEntry start;
    bool shadows = false;
    if (!isNew) {
        if (place.stored->second.immutable) {
            return false;
        }
        start = place.stored->second;
        shadows = !(options & SetGlobal) && start.global && !place.stored->first.isDefault;
    } else if (!makeRoomForNewKey(group, key, options, place)) {
        return false;
    }

    OrvoEntryKey newKey(group, key, optLocalized, optDefault);
    newKey.rawKey = (options & SetRawKey) != 0;
    OrvoEntry e = entryAfterPut(start, value, options, shadows);
    if (!isNew && optLocalized && start.countryLocale && !e.countryLocale) {
        // A language-and-country value is never replaced by a bare-language one.
        return false;
    }
    return isNew ? putNewEntry(std::move(newKey), std::move(e), place, hint) : putOverStored(newKey, e, place.stored, hint);
}

bool OrvoEntryMap::putNewEntry(OrvoEntryKey &&newKey, OrvoEntry &&e, const PutPlace &place, PutHint *hint)
{
    iterator written;
    if (newKey.isDefault) {
        written = emplace_hint(place.position, newKey, e);
        // A default-layer write sets the normal entry too; it sorts right before.
        assignNormalOfDefault(written, newKey, e);
    } else {
        written = emplace_hint(place.position, std::move(newKey), std::move(e));
    }
    if (hint) {
        hint->last = written;
        hint->marker = place.marker;
        hint->valid = place.marker != end();
    }
    return true;
}

bool OrvoEntryMap::putOverStored(const OrvoEntryKey &newKey, const OrvoEntry &e, iterator stored, PutHint *hint)
{
    if (hint) {
        hint->valid = false;
    }
    if (entriesDiffer(stored->second, e)) {
        const_cast<OrvoEntryKey &>(stored->first).rawKey = newKey.rawKey;
        stored->second = e;
        if (newKey.isDefault) {
            assignNormalOfDefault(stored, newKey, e);
        }
        if (!newKey.localized) {
            eraseLocalizedVariants(newKey.group, newKey.key, newKey.isDefault);
        }
        return true;
    }
    // An unlocalized write removes the localized value of the key all the same.
    return !newKey.localized && eraseLocalizedVariants(newKey.group, newKey.key, newKey.isDefault);
}

bool OrvoEntryMap::restore(QStringView group, QAnyStringView key, SetOptions options, LookupFlags flags)
{
    auto it = lookup(group, key, flags);
    // A locked entry is not reverted, as it is not overwritten.
    if (it == end() || it->second.reverted || it->second.immutable) {
        return false;
    }
    const OrvoEntryKey &k = it->first;
    auto def = Base::find(OrvoEntryKeyView{QStringView(k.group), QByteArrayView(k.key), k.localized, true});
    if (def == end()) {
        it->second.setValue(QByteArray());
    } else {
        // The entry stays in the file it belongs to: taking the default's global mark
        // would remove the key from the user's global file instead of this one.
        const bool global = it->second.global;
        it->second = def->second;
        it->second.global = global;
    }
    it->second.notify = it->second.notify || (options & SetNotify);
    it->second.dirty = true;
    it->second.reverted = true;
    return true;
}

QString OrvoEntryMap::stringOf(QStringView group, QAnyStringView key, const QString &defaultValue, LookupFlags flags, bool *expand) const
{
    return withUtf8Key(key, [&](QByteArrayView k) {
        const Found found = lookupLayers(group, k, flags);
        const auto it = found.it;
        if (it == end() || it->second.deleted) {
            return defaultValue;
        }
        if (found.inBase) {
            // The base keeps no decoded text: it is read by other threads' configs too.
            if (it->second.value().isNull()) {
                return defaultValue;
            }
            if (expand) {
                *expand = it->second.expand;
            }
            return orvoStringFromUtf8(it->second.value());
        }
        // Once decoded, the text alone tells a null value, without the bytes.
        const QString &text = it->second.text();
        if (text.isNull()) {
            return defaultValue;
        }
        if (expand) {
            *expand = it->second.expand;
        }
        return text;
    });
}

namespace
{
inline bool isLive(const OrvoEntryMap::value_type &e)
{
    return !e.first.key.isNull() && !e.second.deleted;
}

// Whether name begins with prefix, compared at memcmp's pace (prefixes of deeply nested
// groups are long).
inline bool startsWithGroupPrefix(const QString &name, const QString &prefix)
{
    return name.size() >= prefix.size() && OrvoEntryKeyLess::sameGroup(QStringView(name).first(prefix.size()), prefix);
}

void appendUnique(QStringList &list, QSet<QString> &seen, QStringView name)
{
    const QString s = name.toString();
    if (!seen.contains(s)) {
        seen.insert(s);
        list.append(s);
    }
}
}

QStringList OrvoEntryMap::groupList() const
{
    QStringList result;
    QSet<QString> seen;
    const QString defaultGroup = orvoDefaultGroupName();
    const QString version = QStringLiteral("$Version");
    QStringView lastGroup;
    bool haveLast = false;
    for (const auto &e : *this) {
        if (!isLive(e)) {
            continue;
        }
        const QString &g = e.first.group;
        if (haveLast && QStringView(g) == lastGroup) {
            continue;
        }
        lastGroup = QStringView(g);
        haveLast = true;
        if (g.isEmpty() || g == version || g == defaultGroup) {
            continue;
        }
        const qsizetype sep = g.indexOf(orvoGroupSeparator);
        appendUnique(result, seen, sep < 0 ? QStringView(g) : QStringView(g).left(sep));
    }
    return result;
}

QStringList OrvoEntryMap::childGroupNames(const QString &group) const
{
    QStringList result;
    QSet<QString> seen;
    const QString prefix = group + orvoGroupSeparator;
    for (auto it = groupBegin(prefix); it != end(); ++it) {
        const QString &g = it->first.group;
        if (!startsWithGroupPrefix(g, prefix)) {
            break;
        }
        if (!isLive(*it)) {
            continue;
        }
        const QStringView rest = QStringView(g).mid(prefix.size());
        const qsizetype sep = rest.indexOf(orvoGroupSeparator);
        appendUnique(result, seen, sep < 0 ? rest : rest.left(sep));
    }
    return result;
}

bool OrvoEntryMap::groupHasLiveEntries(const QString &group) const
{
    const bool ownLive = !visitTree(*this, group, [](const value_type &e) {
        return !isLive(e);
    });
    if (ownLive || !m_base) {
        return ownLive;
    }
    // A live entry of the base counts unless the map holds that key itself.
    return !visitTree(*m_base, group, [this](const value_type &e) {
        return !isLive(e) || ownsKey(QStringView(e.first.group), QByteArrayView(e.first.key));
    });
}

QStringList OrvoEntryMap::groupAndSubgroupNames(const QString &group) const
{
    QStringList result;
    visitGroupAndSubgroups(group, [&result](const value_type &e) {
        if (e.first.key.isNull() && !e.first.localized && !e.first.isDefault) {
            result.append(e.first.group);
        }
        return true;
    });
    return result;
}

QList<QByteArray> OrvoEntryMap::liveKeysOf(const QString &group) const
{
    QList<QByteArray> result;
    const auto marker = find(OrvoEntryKeyView::marker(QStringView(group)));
    if (marker == end()) {
        return result;
    }
    for (auto it = std::next(marker); it != end() && it->first.group == group; ++it) {
        if (!isLive(*it)) {
            continue;
        }
        // Keys arrive in byte order, so equal keys are neighbours.
        if (result.isEmpty() || result.constLast() != it->first.key) {
            result.append(it->first.key);
        }
    }
    return result;
}

QStringList OrvoEntryMap::keyNames(const QString &group) const
{
    QStringList result;
    const auto marker = find(OrvoEntryKeyView::marker(QStringView(group)));
    if (marker == end()) {
        return result;
    }
    QByteArray last;
    bool haveLast = false;
    for (auto it = std::next(marker); it != end() && it->first.group == group; ++it) {
        if (it->first.isDefault || it->second.deleted) {
            continue;
        }
        if (haveLast && last == it->first.key) {
            continue;
        }
        last = it->first.key;
        haveLast = true;
        result.append(orvoStringFromUtf8(it->first.key));
    }
    // Byte order of UTF-8 differs from UTF-16 code-unit order above the BMP.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString orvoStringFromUtf8(QByteArrayView utf8)
{
    if (utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(utf8);
    }
    return QString::fromUtf8(utf8);
}
