import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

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
                active: !Monitor.isPaused
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "wordmark"
                text: "Stashwell"
                font: Theme.wordmark
                color: Theme.textPrimary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                objectName: "pausedLabel"
                visible: Monitor.isPaused
                text: "Paused"
                font: Theme.monoSmall
                color: Theme.amber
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
            color: Theme.textSecondary
            help: "Collapse to hot slots"
            onClicked: Actions.collapse()
        }
        SymbolButton {
            objectName: "pauseButton"
            symbol: Monitor.isPaused ? "play.circle" : "pause.circle"
            size: 13
            color: Theme.textSecondary
            help: Monitor.isPaused ? "Resume capture" : "Pause capture"
            onClicked: Actions.togglePause()
        }
        SymbolButton {
            id: actionsMenuButton
            objectName: "actionsMenuButton"
            symbol: "ellipsis.circle"
            size: 13
            color: Theme.textSecondary
            onClicked: Menus.openUnder(Menus.Header, actionsMenuButton)
        }
    }
}
