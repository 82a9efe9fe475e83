import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

// The collapsed panel: status dot (the panel is dragged by it), the five hot slots, and
// the expand and pin buttons.
Item {
    objectName: "miniBar"

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 6

        Item {
            objectName: "miniBarDot"
            implicitWidth: 6 + 2
            implicitHeight: 6 + 16
            Layout.alignment: Qt.AlignVCenter
            WindowDragHandle {
                anchors.fill: parent
                anchors.margins: -4
            }
            StatusDot {
                active: !Monitor.isPaused
                x: 0
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Repeater {
            model: HotSlots
            HotSlot {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 46
                Layout.alignment: Qt.AlignVCenter
            }
        }
        Column {
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
            SymbolButton {
                objectName: "expandButton"
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "rectangle.expand.vertical"
                size: 10
                color: Theme.textSecondary
                help: "Expand panel"
                onClicked: Actions.expand()
            }
            PinButton {
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }
    }
}
