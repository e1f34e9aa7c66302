// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import org.orvo.config

ApplicationWindow {
    id: window

    // The skeleton's items as properties: settings.userName, settings.userNameDefault, ...
    required property QtObject settings
    readonly property bool terminalAllowed: OrvoAuthorized.authorize("shell_access")
    readonly property var accentChoices: ["#2e86de", "#27ae60", "#e67e22", "#8e44ad"]

    width: 420
    height: 300
    visible: true
    title: "Settings"

    // The window comes back with the size and position it had when it was last moved or
    // resized (stored in the group "MainWindow" of orvo-qmlsettingsstaterc).
    WindowStateSaver {
        configGroupName: "MainWindow"
    }

    // A strip in the accent colour shows the setting at a glance.
    header: Rectangle {
        height: 6
        color: window.settings.accentColor
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 10

        Label {
            text: "Appearance"
            font.bold: true
            font.pixelSize: 18
            color: window.settings.accentColor
        }

        RowLayout {
            Label { text: "Name:" }
            TextField {
                Layout.fillWidth: true
                text: window.settings.userName
                enabled: !window.settings.isImmutable("userName")
                onTextEdited: window.settings.userName = text
            }
        }

        CheckBox {
            text: "Show the toolbar"
            checked: window.settings.showToolbar
            onToggled: window.settings.showToolbar = checked
        }

        RowLayout {
            spacing: 8
            Label { text: "Accent:" }
            Repeater {
                model: window.accentChoices
                Rectangle {
                    required property string modelData
                    width: 28
                    height: 28
                    radius: 14
                    color: modelData
                    border.width: Qt.colorEqual(window.settings.accentColor, modelData) ? 3 : 0
                    border.color: palette.text
                    TapHandler { onTapped: window.settings.accentColor = parent.modelData }
                }
            }
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Button {
                text: "Open terminal"
                enabled: window.terminalAllowed
            }
            Label {
                visible: !window.terminalAllowed
                text: "Disabled by the administrator"
                color: "gray"
            }
            Item { Layout.fillWidth: true }
            Button {
                text: "Save"
                highlighted: true
                onClicked: window.settings.writeConfig()
            }
        }
    }
}
