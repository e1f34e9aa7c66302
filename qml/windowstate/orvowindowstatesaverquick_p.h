// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOWINDOWSTATESAVERQUICK_P_H
#define ORVOWINDOWSTATESAVERQUICK_P_H

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqml.h>

/*
 * The QML element WindowStateSaver: declared inside a window's content, it makes the
 * window remember its size and position in the group configGroupName of the
 * application's state configuration (an OrvoWindowStateSaver does the work).
 *
 *     Window {
 *         WindowStateSaver { configGroupName: "MainWindow" }
 *     }
 *
 * The group name is taken once, when the component is complete.
 */
class OrvoWindowStateSaverQuick
    : public QObject
    , public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    QML_NAMED_ELEMENT(WindowStateSaver)
    Q_PROPERTY(QString configGroupName READ configGroupName WRITE setConfigGroupName NOTIFY configGroupNameChanged REQUIRED)

public:
    using QObject::QObject;

    QString configGroupName() const;
    void setConfigGroupName(const QString &name);

    void classBegin() override;
    void componentComplete() override;

Q_SIGNALS:
    void configGroupNameChanged();

private:
    QString m_configGroupName;
};

#endif
