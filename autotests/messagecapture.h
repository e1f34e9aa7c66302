// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_MESSAGECAPTURE_H
#define OFW_MESSAGECAPTURE_H

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QtGlobal>

/*
 * Records every log message (type, category and text) while it exists, instead of
 * printing it, so that a test can compare the exact messages of one operation and see
 * that nothing else was logged. QTest::ignoreMessage cannot tell categories apart and
 * lets other messages pass.
 */
class OrvoMessageCapture
{
public:
    struct Message {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    OrvoMessageCapture()
    {
        QMutexLocker lock(&mutex());
        Q_ASSERT(!current());
        current() = this;
        m_previous = qInstallMessageHandler(handler);
    }
    ~OrvoMessageCapture()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    OrvoMessageCapture(const OrvoMessageCapture &) = delete;
    OrvoMessageCapture &operator=(const OrvoMessageCapture &) = delete;

    QList<Message> messages() const
    {
        QMutexLocker lock(&mutex());
        return m_messages;
    }
    // The texts of the messages of one type and category, in order.
    QStringList texts(QtMsgType type, const char *category = "default") const
    {
        QStringList result;
        for (const Message &message : messages()) {
            if (message.type == type && message.category == category) {
                result.append(message.text);
            }
        }
        return result;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_messages.clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        QMutexLocker lock(&mutex());
        if (OrvoMessageCapture *capture = current()) {
            capture->m_messages.append({type, QByteArray(context.category ? context.category : "default"), text});
        }
    }
    static OrvoMessageCapture *&current()
    {
        static OrvoMessageCapture *instance = nullptr;
        return instance;
    }
    static QMutex &mutex()
    {
        static QMutex instance;
        return instance;
    }

    QtMessageHandler m_previous = nullptr;
    QList<Message> m_messages;
};

#endif
