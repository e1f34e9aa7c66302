// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "editorsettings.h"

#include "orvoconfigcompilersignallingitem.h"
#include "orvoconfiggroup.h"

#include <QDir>

// Binds the editor's settings to skeleton items in the groups "Appearance" and "Files", so that
// loading and saving move values between the file and the members. The setters leave a locked
// entry as it is and otherwise change only the value in memory until the next save. The font size
// goes through a signalling item, which calls itemChanged() and so emits fontSizeChanged(). A save
// counter in "Statistics" has no item: usrRead() and usrSave() carry it.
EditorSettings::EditorSettings(const QString &configName, QObject *parent)
    : OrvoCoreConfigSkeleton(configName, parent)
{
    setCurrentGroup(QStringLiteral("Appearance"));

    auto *fontSize = new ItemInt(currentGroup(), QStringLiteral("FontSize"), m_fontSize, 11);
    fontSize->setMinValue(6);
    fontSize->setMaxValue(72);
    fontSize->setLabel(tr("Font size"));
    const auto notify = static_cast<OrvoConfigCompilerSignallingItem::NotifyFunction>(&EditorSettings::itemChanged);
    // The wrapper is what gets registered, so findItem("FontSize") returns it and a change made
    // through it reaches itemChanged().
    addItem(new OrvoConfigCompilerSignallingItem(fontSize, this, notify, FontSizeId), QStringLiteral("FontSize"));

    QList<ItemEnum::Choice> themes;
    // The order must follow the Theme enum, because m_theme holds the index of the choice: Light
    // is 0, Dark 1, System 2.
    for (const char *name : {"Light", "Dark", "System"}) {
        ItemEnum::Choice choice;
        choice.name = QLatin1String(name);
        themes.append(choice);
    }
    // The file says "follow-system" for the last choice.
    themes[2].value = QStringLiteral("follow-system");
    addItem(new ItemEnum(currentGroup(), QStringLiteral("Theme"), m_theme, themes, int(Theme::System)), QStringLiteral("Theme"));

    addItemBool(QStringLiteral("ShowLineNumbers"), m_showLineNumbers, true);

    setCurrentGroup(QStringLiteral("Files"));
    addItemStringList(QStringLiteral("RecentFiles"), m_recentFiles);
    auto *maxRecent = addItemInt(QStringLiteral("MaxRecentFiles"), m_maxRecentFiles, 5);
    // With a limit of 0 the trimming loops empty the list, including a path just added.
    maxRecent->setMinValue(0);
    maxRecent->setMaxValue(50);
    addItemPath(QStringLiteral("LastDirectory"), m_lastDirectory, QDir::homePath());
}

void EditorSettings::setFontSize(int size)
{
    if (!isImmutable(QStringLiteral("FontSize"))) {
        // Through the item, so that the change is announced.
        findItem(QStringLiteral("FontSize"))->setProperty(qBound(6, size, 72));
    }
}

void EditorSettings::setTheme(Theme theme)
{
    if (!isImmutable(QStringLiteral("Theme"))) {
        m_theme = int(theme);
    }
}

void EditorSettings::setShowLineNumbers(bool show)
{
    if (!isImmutable(QStringLiteral("ShowLineNumbers"))) {
        m_showLineNumbers = show;
    }
}

void EditorSettings::addRecentFile(const QString &path)
{
    if (isImmutable(QStringLiteral("RecentFiles"))) {
        return;
    }
    // Removing first keeps a path from appearing twice: with a limit of 2, adding b to (a, b)
    // gives (b, a), and adding c then gives (c, b).
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > m_maxRecentFiles) {
        m_recentFiles.removeLast();
    }
}

void EditorSettings::setLastDirectory(const QString &directory)
{
    if (!isImmutable(QStringLiteral("LastDirectory"))) {
        m_lastDirectory = directory;
    }
}

void EditorSettings::usrRead()
{
    m_saveCount = config()->group(QStringLiteral("Statistics")).readEntry("SaveCount", 0);
    // A shorter limit read from the file trims the list right away.
    while (m_recentFiles.size() > m_maxRecentFiles) {
        m_recentFiles.removeLast();
    }
}

bool EditorSettings::usrSave()
{
    // The items have written their changes by now: count only saves that change something.
    if (!config()->isDirty()) {
        return true;
    }
    // Incremented before the write, so member and file agree: after 4 both hold 5.
    config()->group(QStringLiteral("Statistics")).writeEntry("SaveCount", ++m_saveCount);
    return true;
}

void EditorSettings::itemChanged(unsigned long long id)
{
    if (id == FontSizeId) {
        Q_EMIT fontSizeChanged();
    }
}
