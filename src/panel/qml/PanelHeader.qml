import QtQuick
import QtQuick.Layouts

// Status, product name, and the pin, collapse, pause and actions buttons. The panel is
// dragged by any empty part of the header.
Item {
    id: header
    objectName: "header"
    implicitHeight: row.implicitHeight + 12 + 8

    WindowDragHandle {
        anchors.fill: parent
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 12
        anchors.bottomMargin: 8
        spacing: 8

        Row {
            spacing: 8
            Layout.alignment: Qt.AlignVCenter
            StatusDot {
                active: !monitor.isPaused
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "wordmark"
                text: "Stashwell"
                font: theme.wordmark
                color: theme.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "pausedLabel"
                visible: monitor.isPaused
                text: "Paused"
                font: theme.monoSmall
                color: theme.amber
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Item {
            Layout.fillWidth: true
        }
        PinButton {}
        SymbolButton {
            objectName: "collapseButton"
            symbol: "rectangle.compress.vertical"
            size: 11
            color: theme.textSecondary
            help: "Collapse to hot slots"
            onClicked: actions.collapse()
        }
        SymbolButton {
            objectName: "pauseButton"
            symbol: monitor.isPaused ? "play.circle" : "pause.circle"
            size: 13
            color: theme.textSecondary
            help: monitor.isPaused ? "Resume capture" : "Pause capture"
            onClicked: actions.togglePause()
        }
        SymbolButton {
            id: actionsMenuButton
            objectName: "actionsMenuButton"
            symbol: "ellipsis.circle"
            size: 13
            color: theme.textSecondary
            onClicked: menus.openUnder(actions.headerMenuEntries(), action => actions[action](),
                                       actionsMenuButton)
        }
    }
}
