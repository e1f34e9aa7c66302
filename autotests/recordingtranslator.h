// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_RECORDINGTRANSLATOR_H
#define OFW_RECORDINGTRANSLATOR_H

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

/*
 * A translator that answers every lookup with "context|source|disambiguation", so that
 * a test sees exactly what a text asks the translation catalogues for. It is installed
 * while it exists.
 */
class OrvoRecordingTranslator : public QTranslator
{
public:
    OrvoRecordingTranslator()
    {
        QCoreApplication::installTranslator(this);
    }
    ~OrvoRecordingTranslator() override
    {
        QCoreApplication::removeTranslator(this);
    }

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        Q_UNUSED(n)
        return QString::fromUtf8(context) + u'|' + QString::fromUtf8(sourceText) + u'|' + QString::fromUtf8(disambiguation);
    }
    bool isEmpty() const override
    {
        return false;
    }
};

#endif
