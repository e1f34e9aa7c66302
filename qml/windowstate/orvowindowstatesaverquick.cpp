// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The QML element that attaches a window state saver to the window it is declared in.
#include "orvowindowstatesaverquick_p.h"

#include "orvoconfig_qml_log_p.h"
#include "orvowindowstatesaver.h"

#include <QQuickItem>
#include <QQuickWindow>

QString OrvoWindowStateSaverQuick::configGroupName() const
{
    return m_configGroupName;
}

void OrvoWindowStateSaverQuick::setConfigGroupName(const QString &name)
{
    if (m_configGroupName == name) {
        return;
    }
    m_configGroupName = name;
    Q_EMIT configGroupNameChanged();
}

void OrvoWindowStateSaverQuick::classBegin()
{
}

void OrvoWindowStateSaverQuick::componentComplete()
{
    auto *item = qobject_cast<QQuickItem *>(parent());
    if (!item) {
        qCWarning(OFW_CONFIG_QML) << "WindowStateSaver requires a parent item";
        return;
    }
    QWindow *window = item->window();
    if (!window) {
        qCWarning(OFW_CONFIG_QML) << "WindowStateSaver requires the parent to be a type that inherits QWindow";
        return;
    }
    // The saver is a child of the window and ends with it.
    new OrvoWindowStateSaver(window, m_configGroupName);
}
