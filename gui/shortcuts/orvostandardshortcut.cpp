// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Looking up, loading and saving the standard shortcuts of the table.

#include "orvostandardshortcut_p.h"

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QCoreApplication>

namespace OrvoStandardShortcut
{
namespace
{
// Marks a shortcut deliberately left without keys. loadEntry() compares it with the whole stored
// value, case-sensitively, before any parsing as key sequences.
constexpr char noneValue[] = "none";
// Overrides saved from here are meant for every program and are announced to watchers.
constexpr OrvoConfigBase::WriteConfigFlags saveFlags = OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal | OrvoConfigBase::WriteNotify;

// Loading, saving and restoring all open the configuration through here, so they agree on name,
// mode and location. WithAll includes the global files, which is where persist() writes; with a
// narrower mode loadEntry() could miss saved overrides. Callers hold the returned pointer in a
// local while they use a group of it.
OrvoSharedConfig::Ptr mainConfig()
{
    return OrvoSharedConfig::openConfig(QString(), OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
}

// Keeps the first occurrence of every sequence, in order.
void removeDuplicates(QList<QKeySequence> &list)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QKeySequence seq = list.at(i);
        // Walking backwards means a removal shifts only positions already visited. With A, B, A, B
        // the pass for index 0 removes index 2 and leaves A, B, B; the pass for index 1 then
        // removes the last B, giving A, B.
        for (qsizetype j = list.size() - 1; j > i; --j) {
            if (list.at(j) == seq) {
                list.removeAt(j);
            }
        }
    }
}

// Works from the table entry alone and never touches the configuration or the cached list. A key
// of 0 means that the entry has none, so two zeros give an empty list.
QList<QKeySequence> builtInDefault(const StandardShortcutEntry &entry)
{
    QList<QKeySequence> list;
    if (entry.defaultKey != 0) {
        list.append(QKeySequence(entry.defaultKey));
    }
    if (entry.alternateKey != 0) {
        // The alternate always stands second, also without a primary key.
        if (list.isEmpty()) {
            // With only an alternate key the result is an empty sequence followed by that key, two
            // elements in all. Code that walks a shortcut list must therefore expect empty
            // sequences in it.
            list.append(QKeySequence());
        }
        list.append(QKeySequence(entry.alternateKey));
    }
    return list;
}

void setCurrent(StandardShortcutEntry *entry, const QList<QKeySequence> &list)
{
    // The list is allocated once and later overwritten in place. shortcut() hands out references
    // to this very object, so replacing the pointer instead would leave callers with dangling
    // references.
    if (!entry->current) {
        entry->current = new QList<QKeySequence>(list);
    } else {
        *entry->current = list;
    }
    entry->loaded = true;
}

// The group of the application's own files alone (its system copies and the user's
// copy, without the global files), where an override may stand as well.
void removeFromApplicationFiles(const OrvoConfig &config, const char *key)
{
    // A second configuration object on the same name and location, opened without the global
    // files: hasKey() below then answers for the application's own files, where the merged view
    // could not tell the two sources apart.
    OrvoConfig ownFiles(config.name(), OrvoConfig::WithCascade, config.locationType());
    OrvoConfigGroup group = ownFiles.group(QString::fromLatin1(shortcutsGroupName));
    if (!group.hasKey(key)) {
        return;
    }
    // Not global: the user's own file has the last word over the system copies. Not
    // announced either: the global deletion that follows announces the key, once both
    // files are written.
    group.deleteEntry(key, OrvoConfigBase::WriteToFile);
    ownFiles.sync();
}

// Drops the override of entry so that its built-in default applies again. The user's
// global file loses the key; an override in the application's own files (an
// administrator's copy or one the application wrote itself) would still win after the
// next reload, so it is removed there as well.
void restoreDefault(const StandardShortcutEntry &entry)
{
    OrvoSharedConfig::Ptr config = mainConfig();
    OrvoConfigGroup group = config->group(QString::fromLatin1(shortcutsGroupName));
    // The merged view covers the global and the application's files, so this one check finds an
    // override in either. Without one, nothing is written or announced.
    if (!group.hasKey(entry.name)) {
        return;
    }
    removeFromApplicationFiles(*config, entry.name);
    group.deleteEntry(entry.name, saveFlags);
    config->sync();
}

// Stores an override. The caller has already ruled out NoShortcut and the built-in default, which
// must not end up as an entry in the file.
void persist(StandardShortcutEntry *entry, const QList<QKeySequence> &newShortcut)
{
    QList<QKeySequence> list = newShortcut;
    removeDuplicates(list);
    // The cached list and the text written below come from the same cleaned list, so memory and
    // file hold the same keys in the same order.
    setCurrent(entry, list);

    OrvoSharedConfig::Ptr config = mainConfig();
    OrvoConfigGroup group = config->group(QString::fromLatin1(shortcutsGroupName));
    // An empty list is stored as the empty text, not as "none".
    group.writeEntry(entry->name, QKeySequence::listToString(list, QKeySequence::PortableText), saveFlags);
    config->sync();
}

// Reads the configuration on first use only. Each path through loadEntry() ends in setCurrent(),
// so the list exists when it is dereferenced here.
const QList<QKeySequence> &currentOf(StandardShortcutEntry *entry)
{
    if (!entry->loaded || !entry->current) {
        loadEntry(entry);
    }
    return *entry->current;
}
}

// Does not look at the loaded flag: calling it for an entry already loaded reads the configuration
// again and updates the cached list in place.
void loadEntry(StandardShortcutEntry *entry)
{
    if (entry->id == NoShortcut) {
        setCurrent(entry, {});
        return;
    }
    const OrvoSharedConfig::Ptr config = mainConfig();
    const OrvoConfigGroup group = config->group(QString::fromLatin1(shortcutsGroupName));
    // A missing key and an empty value differ: only the missing key brings back the built-in
    // default.
    if (!group.hasKey(entry->name)) {
        setCurrent(entry, builtInDefault(*entry));
        return;
    }
    const QString value = group.readEntry(entry->name, QString());
    if (value == QLatin1String(noneValue)) {
        setCurrent(entry, {});
        return;
    }
    QList<QKeySequence> list = QKeySequence::listFromString(value, QKeySequence::PortableText);
    removeDuplicates(list);
    setCurrent(entry, list);
}

const QList<QKeySequence> &shortcut(StandardShortcut id)
{
    // The result of entryFor() is used unchecked here and in the functions below, so it must
    // return an entry for every id, including ones outside the table.
    return currentOf(entryFor(id));
}

QList<QKeySequence> hardcodedDefaultShortcut(StandardShortcut id)
{
    return builtInDefault(*entryFor(id));
}

void saveShortcut(StandardShortcut id, const QList<QKeySequence> &newShortcut)
{
    StandardShortcutEntry *entry = entryFor(id);
    if (entry->id == NoShortcut) {
        return;
    }
    // The comparison includes order: for Copy, Ctrl+C then Ctrl+Ins is the default, while Ctrl+Ins
    // then Ctrl+C is stored as an override.
    if (newShortcut == builtInDefault(*entry)) {
        // Set before the files are touched, because restoreDefault() returns early when there is
        // no override and leaves the cached list alone.
        setCurrent(entry, newShortcut);
        restoreDefault(*entry);
        return;
    }
    persist(entry, newShortcut);
}

QString name(StandardShortcut id)
{
    return QString::fromLatin1(entryFor(id)->name);
}

QString label(StandardShortcut id)
{
    const StandardShortcutEntry *entry = entryFor(id);
    if (!entry->label.text) {
        return QString();
    }
    // Translated anew on each call, so the text follows the translators installed at that moment.
    return QCoreApplication::translate("OrvoStandardShortcut", entry->label.text, entry->label.disambiguation);
}

QString whatsThis(StandardShortcut id)
{
    Q_UNUSED(id)
    return QString();
}

Category category(StandardShortcut id)
{
    return entryFor(id)->category;
}

StandardShortcut find(const QKeySequence &keySeq)
{
    // Needed because a list may hold an empty sequence as placeholder for a missing primary key,
    // which an empty search would otherwise match.
    if (keySeq.isEmpty()) {
        return NoShortcut;
    }
    for (StandardShortcutEntry *entry = tableBegin(); entry != tableEnd(); ++entry) {
        // Loads entries as the scan reaches them, hence the non-const pointer. Only a whole, equal
        // sequence counts as a match.
        if (entry->id != NoShortcut && currentOf(entry).contains(keySeq)) {
            return entry->id;
        }
    }
    return NoShortcut;
}

StandardShortcut findByName(const QString &name)
{
    // Compares table names only, so no shortcut is loaded.
    for (const StandardShortcutEntry *entry = tableBegin(); entry != tableEnd(); ++entry) {
        if (name == QLatin1String(entry->name)) {
            return entry->id;
        }
    }
    return NoShortcut;
}

// clang-format off
const QList<QKeySequence> &open() { return shortcut(Open); }
const QList<QKeySequence> &openNew() { return shortcut(New); }
const QList<QKeySequence> &close() { return shortcut(Close); }
const QList<QKeySequence> &save() { return shortcut(Save); }
const QList<QKeySequence> &print() { return shortcut(Print); }
const QList<QKeySequence> &quit() { return shortcut(Quit); }
const QList<QKeySequence> &undo() { return shortcut(Undo); }
const QList<QKeySequence> &redo() { return shortcut(Redo); }
const QList<QKeySequence> &cut() { return shortcut(Cut); }
const QList<QKeySequence> &copy() { return shortcut(Copy); }
const QList<QKeySequence> &paste() { return shortcut(Paste); }
const QList<QKeySequence> &pasteSelection() { return shortcut(PasteSelection); }
const QList<QKeySequence> &selectAll() { return shortcut(SelectAll); }
const QList<QKeySequence> &deleteWordBack() { return shortcut(DeleteWordBack); }
const QList<QKeySequence> &deleteWordForward() { return shortcut(DeleteWordForward); }
// Returns the keys of the Find command; the overload taking a key sequence searches the table
// instead.
const QList<QKeySequence> &find() { return shortcut(Find); }
const QList<QKeySequence> &findNext() { return shortcut(FindNext); }
const QList<QKeySequence> &findPrev() { return shortcut(FindPrev); }
const QList<QKeySequence> &replace() { return shortcut(Replace); }
const QList<QKeySequence> &home() { return shortcut(Home); }
// begin() and end() return key lists and are no iterators; the table is walked with tableBegin()
// and tableEnd().
const QList<QKeySequence> &begin() { return shortcut(Begin); }
const QList<QKeySequence> &end() { return shortcut(End); }
const QList<QKeySequence> &prior() { return shortcut(Prior); }
const QList<QKeySequence> &next() { return shortcut(Next); }
const QList<QKeySequence> &up() { return shortcut(Up); }
const QList<QKeySequence> &back() { return shortcut(Back); }
const QList<QKeySequence> &forward() { return shortcut(Forward); }
const QList<QKeySequence> &reload() { return shortcut(Reload); }
const QList<QKeySequence> &beginningOfLine() { return shortcut(BeginningOfLine); }
const QList<QKeySequence> &endOfLine() { return shortcut(EndOfLine); }
const QList<QKeySequence> &gotoLine() { return shortcut(GotoLine); }
const QList<QKeySequence> &backwardWord() { return shortcut(BackwardWord); }
const QList<QKeySequence> &forwardWord() { return shortcut(ForwardWord); }
const QList<QKeySequence> &addBookmark() { return shortcut(AddBookmark); }
const QList<QKeySequence> &tabNext() { return shortcut(TabNext); }
const QList<QKeySequence> &tabPrev() { return shortcut(TabPrev); }
const QList<QKeySequence> &zoomIn() { return shortcut(ZoomIn); }
const QList<QKeySequence> &zoomOut() { return shortcut(ZoomOut); }
const QList<QKeySequence> &fullScreen() { return shortcut(FullScreen); }
const QList<QKeySequence> &showMenubar() { return shortcut(ShowMenubar); }
const QList<QKeySequence> &help() { return shortcut(Help); }
// Returns keys, unlike the overload taking an identifier, which returns a help text.
const QList<QKeySequence> &whatsThis() { return shortcut(WhatsThis); }
const QList<QKeySequence> &completion() { return shortcut(TextCompletion); }
const QList<QKeySequence> &prevCompletion() { return shortcut(PrevCompletion); }
const QList<QKeySequence> &nextCompletion() { return shortcut(NextCompletion); }
const QList<QKeySequence> &substringCompletion() { return shortcut(SubstringCompletion); }
const QList<QKeySequence> &rotateUp() { return shortcut(RotateUp); }
const QList<QKeySequence> &rotateDown() { return shortcut(RotateDown); }
const QList<QKeySequence> &deleteFile() { return shortcut(DeleteFile); }
const QList<QKeySequence> &renameFile() { return shortcut(RenameFile); }
const QList<QKeySequence> &createFolder() { return shortcut(CreateFolder); }
const QList<QKeySequence> &moveToTrash() { return shortcut(MoveToTrash); }
const QList<QKeySequence> &preferences() { return shortcut(Preferences); }
const QList<QKeySequence> &showHideHiddenFiles() { return shortcut(ShowHideHiddenFiles); }
const QList<QKeySequence> &openMainMenu() { return shortcut(OpenMainMenu); }
const QList<QKeySequence> &openContextMenu() { return shortcut(OpenContextMenu); }
// clang-format on
}
