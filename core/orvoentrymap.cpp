/*
 * Keeps config entries in one ordered map and relies on that order throughout: a group's marker
 * comes before its keys, and the localized, plain, normal and default-layer variants of one key
 * are neighbours. Writes go through put(), which checks locks, merges the new state with the
 * stored entry and reports whether anything changed; putIntoNewGroup() is the bulk route for a
 * group not yet in the map. Reads go through lookup(), on which hasOption(), stringOf() and
 * restore() build. The group queries walk ranges of the map and stop at the first name outside the
 * range. A PutHint carries map positions from one put() to the next, so it must not outlive the
 * entries it points to.
 */
#include "orvoentrymap_p.h"

#include <QStringDecoder>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <type_traits>

#include <cstring>

namespace
{
// Calls f with the UTF-8 bytes of key; only non-UTF-8 views are converted, into a
// stack buffer for short keys.
template<typename F>
auto withUtf8Key(QAnyStringView key, F &&f)
{
    // The bytes handed to f may live in a local buffer, so f must finish with them before it
    // returns and must not keep the view.
    return key.visit([&](auto view) {
        using View = decltype(view);
        if constexpr (std::is_same_v<View, QUtf8StringView>) {
            return f(QByteArrayView(view.data(), view.size()));
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            // A Latin-1 character takes at most two bytes in UTF-8, so reserving twice the length
            // up front avoids any regrowth in the loop. Keys of up to 128 characters fit the 256
            // bytes on the stack.
            QVarLengthArray<char, 256> buf;
            buf.reserve(view.size() * 2);
            for (const char ch : view) {
                // Plain char may be signed; without the cast a byte such as 0xE9 would be negative
                // and pass the test for ASCII below.
                const uchar c = uchar(ch);
                if (c < 0x80) {
                    buf.append(char(c));
                } else {
                    // Two-byte form, for 0x80 to 0xFF: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 |
                    // 0x29 = 0xA9.
                    buf.append(char(0xC0 | (c >> 6)));
                    buf.append(char(0x80 | (c & 0x3F)));
                }
            }
            return f(QByteArrayView(buf.constData(), buf.size()));
        } else {
            const QByteArray utf8 = view.toUtf8();
            return f(QByteArrayView(utf8));
        }
    });
}

constexpr OrvoEntryMap::LookupFlags lookupDefault = OrvoEntryMap::LookupDefault;
constexpr OrvoEntryMap::LookupFlags lookupLocalized = OrvoEntryMap::LookupLocalized;
}

// Without LookupLocalized this is an exact find. With it, the localized entry wins and the plain
// one of the same layer is the fallback; the layers are never mixed, so a normal lookup does not
// return a default-layer entry.
OrvoEntryMap::iterator OrvoEntryMap::lookup(QStringView group, QAnyStringView key, LookupFlags flags)
{
    return withUtf8Key(key, [&](QByteArrayView k) {
        const OrvoEntryKeyView v{group, k, (flags & lookupLocalized) != 0, (flags & lookupDefault) != 0};
        if (!v.localized) {
            return find(v);
        }
        // The localized entry and the plain one are neighbours (localized first, normal
        // before default layer within each): one descent finds either.
        for (auto it = lower_bound(v); it != end(); ++it) {
            // With all four variants stored, the order is localized normal, localized default,
            // plain normal, plain default. A normal lookup starts at the first and, if that is
            // absent, skips the second and returns the third; a default lookup starts at the
            // second and skips the third.
            const OrvoEntryKey &found = it->first;
            if (OrvoEntryKeyLess::compareGroups(QStringView(found.group), group) != 0 || OrvoEntryKeyLess::compareKeys(QByteArrayView(found.key), k) != 0) {
                break;
            }
            if (found.isDefault == v.isDefault) {
                return it;
            }
            // The plain default entry is the last variant of a key. Reaching it in a normal lookup
            // means neither normal variant exists.
            if (!found.localized && found.isDefault) {
                break;
            }
        }
        return end();
    });
}

OrvoEntryMap::const_iterator OrvoEntryMap::lookup(QStringView group, QAnyStringView key, LookupFlags flags) const
{
    // The non-const overload only searches, so casting constness away changes nothing in the map.
    return const_cast<OrvoEntryMap *>(this)->lookup(group, key, flags);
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
        // Answers for the entry actually found: a localized lookup that fell back to the plain
        // entry gives false here.
        return it->first.localized;
    case SetRawKey:
    case SetCountryLocale:
    case SetDefault:
        return false;
    }
    return false;
}

// Writes directly, unlike put(): no lock is checked, no group marker is created and no earlier
// state is merged in.
OrvoEntryMap::iterator OrvoEntryMap::assign(const OrvoEntryKey &key, const OrvoEntry &entry)
{
    auto [it, inserted] = insert_or_assign(key, entry);
    if (!inserted) {
        // rawKey takes no part in the order, so the stored key may take the new bit.
        const_cast<OrvoEntryKey &>(it->first).rawKey = key.rawKey;
    }
    return it;
}

namespace
{
// Decides whether put() counts as a change. Only the value bytes and these four bits matter; a put
// that differs merely in dirty, notify or countryLocale leaves the stored entry as it was. A null
// and an empty value compare equal, and the size test keeps memcmp away from their pointers.
bool entriesDiffer(const OrvoEntry &a, const OrvoEntry &b)
{
    return a.global != b.global || a.immutable != b.immutable || a.deleted != b.deleted || a.expand != b.expand || a.value.size() != b.value.size()
        || (a.value.size() > 0 && std::memcmp(a.value.constData(), b.value.constData(), size_t(a.value.size())) != 0);
}
}

namespace
{
// The entry put() stores: start is the stored entry (a default one for a new key).
OrvoEntry entryAfterPut(const OrvoEntry &start, QByteArray value, OrvoEntryMap::SetOptions options, bool shadows)
{
    const bool optLocalized = options & OrvoEntryMap::SetLocalized;
    OrvoEntry e;
    // Must be read before the move below, which leaves value in an unspecified state.
    const bool isNull = value.isNull();
    e.value = std::move(value);
    e.dirty = start.dirty || (options & OrvoEntryMap::SetDirty);
    e.global = (options & OrvoEntryMap::SetGlobal) != 0;
    e.immutable = start.immutable || (options & OrvoEntryMap::SetImmutable);
    e.notify = start.notify || (options & OrvoEntryMap::SetNotify);
    // A real value, even an empty one, revives a deleted entry. A null value keeps an earlier
    // deletion or sets one if SetDeleted is given; without either, the entry is stored with a null
    // value but not as deleted.
    e.deleted = isNull ? (start.deleted || (options & OrvoEntryMap::SetDeleted)) : false;
    e.expand = (options & OrvoEntryMap::SetExpand) != 0;
    // A new write ends the reverted state, so restore() can act on the entry again.
    e.reverted = false;
    e.countryLocale = optLocalized && (options & OrvoEntryMap::SetCountryLocale);
    e.shadowsGlobal = start.shadowsGlobal || shadows;
    return e;
}
}

void OrvoEntryMap::putIntoNewGroup(const QString &group, PendingPut *const *entries, size_t count)
{
    // An empty batch creates no marker, just as no put() at all would.
    if (count == 0) {
        return;
    }
    // Everything of the group goes right before the first entry of the groups after it.
    const iterator next = lower_bound(OrvoEntryKeyView{QStringView(group), QByteArrayView(), true, false});
    // The first put of a key into a group without a marker creates the marker.
    const iterator marker = emplace_hint(next, OrvoEntryKey(group, QByteArray()), OrvoEntry());
    // The entry written last, for the puts of keys that come more than once.
    PutHint hint{marker, marker, true};
    // Merging with a default entry adds no sticky bits, which is what put() gets for a key that is
    // not stored.
    const OrvoEntry fresh;
    for (size_t i = 0; i < count;) {
        // Entries of one key (plain and localized, repeats) go through put(), in order.
        size_t run = i + 1;
        // Grouping needs equal keys to be adjacent. For keys a, b, b, c the runs are 1, 2 and 1
        // long: a and c are inserted directly, both b go through put().
        while (run < count && entries[run]->key == entries[i]->key) {
            ++run;
        }
        if (run - i > 1) {
            for (; i < run; ++i) {
                put(group, entries[i]->key, entries[i]->value, entries[i]->options, &hint);
            }
            continue;
        }
        // A key of its own: a new entry, as put() stores it.
        PendingPut &p = *entries[i++];
        const bool optDefault = p.options & SetDefault;
        OrvoEntryKey key(group, std::move(p.key), (p.options & SetLocalized) != 0, optDefault);
        key.rawKey = (p.options & SetRawKey) != 0;
        OrvoEntry e = entryAfterPut(fresh, std::move(p.value), p.options, false);
        if (optDefault) {
            // A default-layer write sets the normal entry too; it sorts right before.
            OrvoEntryKey normalKey = key;
            normalKey.isDefault = false;
            // The normal entry takes a copy and goes in first, because both insertions use next as
            // their hint and must come in ascending order. The default entry then takes the
            // originals by move.
            emplace_hint(next, std::move(normalKey), e);
        }
        hint.last = emplace_hint(next, std::move(key), std::move(e));
        // A put() in an earlier run may have cleared the hint; the entry just inserted is a good
        // starting point again.
        hint.valid = true;
    }
}

// Works in stages: find the entry or its place, refuse if a lock applies, merge the old state,
// then store. Returns true when the map was changed by the write and false when it was refused or
// made no difference.
bool OrvoEntryMap::put(const QString &group, const QByteArray &key, const QByteArray &value, SetOptions options, PutHint *hint)
{
    const bool optDefault = options & SetDefault;
    const bool optLocalized = options & SetLocalized;

    if (key.isEmpty()) {
        // The group marker: records the group and whether it is locked.
        if (hint) {
            hint->valid = false;
        }
        OrvoEntryKeyView v{QStringView(group), QByteArrayView(), optLocalized, optDefault};
        OrvoEntry newEntry;
        // Only the lock is taken from the options. The marker is replaced as a whole when it
        // differs, so the latest call decides: a later marker put without SetImmutable unlocks the
        // group.
        newEntry.immutable = (options & SetImmutable) != 0;
        if (options & SetDeleted) {
            qWarning("Internal OrvoConfig error: cannot mark groups as deleted");
        }
        auto it = find(v);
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

    const OrvoEntryKeyView v{QStringView(group), QByteArrayView(key), optLocalized, optDefault};
    const auto less = key_comp();

    iterator it = end();       // the stored entry, when there is one
    iterator position = end(); // where a new entry goes
    iterator marker = end();
    bool markerKnown = false;
    // A hint left from another group is ignored, and the tree is searched instead.
    if (hint && hint->valid && OrvoEntryKeyLess::compareGroups(QStringView(hint->marker->first.group), QStringView(group)) == 0) {
        const OrvoEntryKey &lastKey = hint->last->first;
        // If the last put was b and the next stored key is f, then d fits strictly between them,
        // which proves d is not stored and gives its place. If d is stored, the second test fails
        // and the full search below finds it.
        if (less(lastKey, v)) {
            const auto next = std::next(hint->last);
            if (next == end() || less(v, next->first)) {
                // The key is new and goes right after the previous one.
                position = next;
                marker = hint->marker;
                // The test against the marker ensures that std::prev has an entry of this group to
                // step to, at the latest the marker itself.
                markerKnown = true;
            }
        } else if (hint->last != hint->marker && less(v, lastKey) && less(std::prev(hint->last)->first, v)) {
            // New and right before the previous one (a localized key after its plain one).
            position = hint->last;
            marker = hint->marker;
            markerKnown = true;
        }
    }
    if (!markerKnown) {
        // One search serves both purposes: it lands on the entry when there is one and otherwise
        // on the successor a new entry needs as hint.
        position = lower_bound(v);
        if (position != end() && !less(v, position->first)) {
            it = position;
        }
    }

    OrvoEntry start;
    bool shadows = false;
    if (it != end()) {
        // A stored entry is judged by its own lock; the group's marker is consulted only for a key
        // that is not stored yet.
        if (it->second.immutable) {
            return false;
        }
        start = it->second;
        // Records that a non-global write covers a value that came from the global layer. The old
        // global bit is lost in the merge, so it has to be noted here.
        if (!(options & SetGlobal) && start.global && !it->first.isDefault) {
            shadows = true;
        }
    } else {
        if (!markerKnown) {
            marker = find(OrvoEntryKeyView{QStringView(group), QByteArrayView(), false, false});
        }
        if (marker != end()) {
            if (marker->second.immutable) {
                return false;
            }
        } else {
            // position stays usable after this, since the marker sorts before the new key and so
            // does not come between the key and its successor.
            marker = emplace_hint(position, OrvoEntryKey(group, QByteArray()), OrvoEntry());
        }
        if (optLocalized && !(options & SetImmutable)) {
            // A locked key gets no unlocked localized variant: reads take the localized
            // value first, so it would stand in for the locked one.
            // The plain entry sorts after the localized ones of its key: it is at most two
            // entries after where this one goes.
            for (auto p = position; p != end(); ++p) {
                const OrvoEntryKey &k = p->first;
                if (OrvoEntryKeyLess::compareGroups(QStringView(k.group), QStringView(group)) != 0
                    || OrvoEntryKeyLess::compareKeys(QByteArrayView(k.key), QByteArrayView(key)) != 0) {
                    break;
                }
                // Only the plain entry of the same layer counts. A normal localized put passes
                // over a plain entry of the default layer, even a locked one.
                if (!k.localized && k.isDefault == optDefault) {
                    if (p->second.immutable) {
                        return false;
                    }
                    break;
                }
            }
        }
    }

    OrvoEntryKey newKey(group, key, optLocalized, optDefault);
    newKey.rawKey = (options & SetRawKey) != 0;

    OrvoEntry e = entryAfterPut(start, value, options, shadows);

    // Makes the result independent of order: after a value for de_AT, one for de is refused, while
    // de followed by de_AT ends with de_AT.
    if (it != end() && optLocalized && start.countryLocale && !e.countryLocale) {
        // A language-and-country value is never replaced by a bare-language one.
        return false;
    }

    // Reads that ask for localized values would still see the old localized text after a plain
    // write, so it is removed. A default-layer write also sets the normal entry, hence it clears
    // both layers; a normal write leaves the default layer's localized value in place.
    auto eraseLocalized = [&]() {
        bool erased = false;
        // A locked localized value stays: it is what reads of the key return.
        auto loc = find(OrvoEntryKeyView{QStringView(group), QByteArrayView(key), true, false});
        if (loc != end() && !loc->second.immutable) {
            erase(loc);
            erased = true;
        }
        if (optDefault) {
            auto locDef = find(OrvoEntryKeyView{QStringView(group), QByteArrayView(key), true, true});
            if (locDef != end() && !locDef->second.immutable) {
                erase(locDef);
                erased = true;
            }
        }
        return erased;
    };

    auto remember = [&](iterator written) {
        if (hint) {
            hint->last = written;
            hint->marker = marker;
            hint->valid = marker != end();
        }
    };
    // A default-layer write sets the normal entry too; it sorts right before.
    auto assignNormal = [&](iterator defaultEntry) {
        OrvoEntryKey normalKey = newKey;
        normalKey.isDefault = false;
        const iterator normal = insert_or_assign(defaultEntry, normalKey, e);
        const_cast<OrvoEntryKey &>(normal->first).rawKey = normalKey.rawKey;
    };

    // A plain key stored for the first time removes no localized entry, so a localized value that
    // was put before its plain one survives.
    if (it == end()) {
        if (optDefault) {
            // newKey and e are copied here because assignNormal() still reads them afterwards; the
            // other branch has no such use and can move them.
            const iterator inserted = emplace_hint(position, newKey, e);
            assignNormal(inserted);
            remember(inserted);
        } else {
            remember(emplace_hint(position, std::move(newKey), std::move(e)));
        }
        return true;
    }

    if (entriesDiffer(it->second, e)) {
        const_cast<OrvoEntryKey &>(it->first).rawKey = newKey.rawKey;
        it->second = e;
        if (optDefault) {
            assignNormal(it);
        }
        if (!optLocalized) {
            eraseLocalized();
        }
        // eraseLocalized() may have removed the very entry that the hint points to, so the next
        // put has to search.
        if (hint) {
            hint->valid = false;
        }
        return true;
    }

    if (hint) {
        hint->valid = false;
    }
    // An unchanged plain value can still change what is read: if a localized variant hid it,
    // erasing that variant makes the plain value visible, and the result is then true.
    if (optLocalized) {
        return false;
    }
    return eraseLocalized();
}

// Puts an entry back to its default-layer counterpart. Returns false when nothing is found, and
// also for an entry already reverted, until a later put() clears that mark.
bool OrvoEntryMap::restore(QStringView group, QAnyStringView key, SetOptions options, LookupFlags flags)
{
    auto it = lookup(group, key, flags);
    // A locked entry is not reverted, as it is not overwritten.
    if (it == end() || it->second.reverted || it->second.immutable) {
        return false;
    }
    const OrvoEntryKey &k = it->first;
    // Uses the localized flag of the entry found, not the one asked for, so a plain entry reached
    // by fallback is reset from the plain default.
    auto def = find(OrvoEntryKeyView{QStringView(k.group), QByteArrayView(k.key), k.localized, true});
    if (def == end()) {
        // With no default stored, the null value makes stringOf() return the caller's own default.
        it->second.value = QByteArray();
    } else {
        // The entry stays in the file it belongs to: taking the default's global mark
        // would remove the key from the user's global file instead of this one.
        const bool global = it->second.global;
        it->second = def->second;
        it->second.global = global;
    }
    // Comes after the copy, which would otherwise overwrite these bits with those of the default
    // entry.
    it->second.notify = it->second.notify || (options & SetNotify);
    it->second.dirty = true;
    it->second.reverted = true;
    return true;
}

// An empty but non-null value is returned as an empty string, not replaced by defaultValue. When
// the default is returned, *expand is left untouched, so the caller must initialize it.
QString OrvoEntryMap::stringOf(QStringView group, QAnyStringView key, const QString &defaultValue, LookupFlags flags, bool *expand) const
{
    const auto it = lookup(group, key, flags);
    if (it == end() || it->second.deleted || it->second.value.isNull()) {
        return defaultValue;
    }
    if (expand) {
        *expand = it->second.expand;
    }
    return orvoStringFromUtf8(it->second.value);
}

namespace
{
// Default-layer entries count as live too, and a null value alone does not make an entry dead.
inline bool isLive(const OrvoEntryMap::value_type &e)
{
    return !e.first.key.isNull() && !e.second.deleted;
}

inline bool startsWithGroupPrefix(const QString &name, const QString &prefix)
{
    return name.startsWith(prefix, Qt::CaseSensitive);
}

// The set answers the membership test; the list keeps the order of first appearance.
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
        // The view points into the map's own key, which is valid here because the loop does not
        // modify the map. It skips the remaining entries of a group without building a string for
        // each.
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
    // Ending the prefix with the separator keeps a group AB from passing as a child of A. For A,
    // the nested name A, B, C leaves B, C after the prefix and is cut to B.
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
    for (auto it = groupBegin(group); it != end() && it->first.group == group; ++it) {
        if (isLive(*it)) {
            return true;
        }
    }
    // A second scan is needed because the subgroups need not follow the group directly: a name
    // such as A plus a tab sorts between A and the subgroups of A, as a tab is below the separator
    // 0x1D.
    const QString prefix = group + orvoGroupSeparator;
    for (auto it = groupBegin(prefix); it != end() && startsWithGroupPrefix(it->first.group, prefix); ++it) {
        if (isLive(*it)) {
            return true;
        }
    }
    return false;
}

// Markers alone decide, so a group without any live entry is listed too. The group itself comes
// first, then its subgroups in map order.
QStringList OrvoEntryMap::groupAndSubgroupNames(const QString &group) const
{
    QStringList result;
    const QString prefix = group + orvoGroupSeparator;
    auto visit = [&](const_iterator it, bool exact) {
        for (; it != end(); ++it) {
            const QString &g = it->first.group;
            if (exact ? g != group : !startsWithGroupPrefix(g, prefix)) {
                break;
            }
            if (it->first.key.isNull() && !it->first.localized && !it->first.isDefault) {
                result.append(g);
            }
        }
    };
    visit(groupBegin(group), true);
    visit(groupBegin(prefix), false);
    return result;
}

// A group without a marker yields an empty list. Since the marker sorts before the group's keys,
// the walk starts right after it.
QList<QByteArray> OrvoEntryMap::liveKeysOf(const QString &group) const
{
    QList<QByteArray> result;
    const auto marker = find(OrvoEntryKeyView{QStringView(group), QByteArrayView(), false, false});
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
    const auto marker = find(OrvoEntryKeyView{QStringView(group), QByteArrayView(), false, false});
    if (marker == end()) {
        return result;
    }
    QByteArray last;
    bool haveLast = false;
    for (auto it = std::next(marker); it != end() && it->first.group == group; ++it) {
        // Skipped entries are not remembered in last, so a key whose localized variant is deleted
        // is still listed through its live plain one.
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
    // Different byte sequences can decode to the same text, for instance when invalid UTF-8
    // becomes replacement characters; sorting has made such names neighbours.
    result.erase(std::unique(result.begin(), result.end()), result.end());
    return result;
}

QString orvoStringFromUtf8(QByteArrayView utf8)
{
    // The bytes EF BB BF encode U+FEFF. Only text that starts with them needs the stateful
    // decoder; all other text takes the simpler conversion.
    if (utf8.size() >= 3 && utf8[0] == '\xEF' && utf8[1] == '\xBB' && utf8[2] == '\xBF') {
        return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom).decode(utf8);
    }
    return QString::fromUtf8(utf8);
}
