// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGGUITRANSLATIONS_P_H
#define ORVOCONFIGGUITRANSLATIONS_P_H

#include <QObject>
#include <QString>

// Registers the loading of the library's translation catalogues with the application
// object (at once if it exists already). Called once, when the library is loaded.
void registerOrvoConfigGuiTranslations();

// Loads the catalogues again when the system language changes. A child of the
// application object, installed as its event filter.
class LanguageChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit LanguageChangeWatcher(const QString &loadedLocale, QObject *parent);
    ~LanguageChangeWatcher() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The "_"-separated system locale name the installed catalogues were loaded for.
    QString m_loadedLocale;
};

// Runs the first loading in the application object's thread when the library was
// loaded in another one. Deletes itself after that single run.
class Loader : public QObject
{
    Q_OBJECT

protected:
    void timerEvent(QTimerEvent *event) override;
};

#endif
