// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef EDITORSETTINGS_H
#define EDITORSETTINGS_H

#include "orvocoreconfigskeleton.h"

#include <QObject>
#include <QString>
#include <QStringList>

/*
 * The settings of a small text editor, written the way an application writes its
 * settings class: every setting is a member bound to a skeleton item, with accessors,
 * and the font size announces its changes with a signal.
 */
class EditorSettings : public OrvoCoreConfigSkeleton
{
    Q_OBJECT
public:
    enum class Theme {
        Light,
        Dark,
        System,
    };

    explicit EditorSettings(const QString &configName, QObject *parent = nullptr);

    int fontSize() const
    {
        return m_fontSize;
    }
    void setFontSize(int size);

    Theme theme() const
    {
        return Theme(m_theme);
    }
    void setTheme(Theme theme);

    bool showLineNumbers() const
    {
        return m_showLineNumbers;
    }
    void setShowLineNumbers(bool show);

    QStringList recentFiles() const
    {
        return m_recentFiles;
    }
    // Puts path first in the list of recent files, which holds at most maxRecentFiles().
    void addRecentFile(const QString &path);
    int maxRecentFiles() const
    {
        return m_maxRecentFiles;
    }

    QString lastDirectory() const
    {
        return m_lastDirectory;
    }
    void setLastDirectory(const QString &directory);

    // How often the settings were saved; kept by the class itself, not by an item.
    int saveCount() const
    {
        return m_saveCount;
    }

Q_SIGNALS:
    void fontSizeChanged();

protected:
    void usrRead() override;
    bool usrSave() override;

private:
    enum ItemId : unsigned long long {
        FontSizeId = 1,
    };
    // Called by the signalling items with the id of the setting that changed.
    void itemChanged(unsigned long long id);

    int m_fontSize = 0;
    int m_theme = 0;
    bool m_showLineNumbers = false;
    QStringList m_recentFiles;
    int m_maxRecentFiles = 0;
    QString m_lastDirectory;
    int m_saveCount = 0;
};

#endif
