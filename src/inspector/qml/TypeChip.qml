import QtQuick
import Stashwell.Theme

// One representation of the inspected clip: its type identifier and byte count.
Rectangle {
    id: chip
    property string type
    property string size
    property bool selected
    signal clicked()
    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 8
    radius: 6
    color: selected ? Style.alpha(Theme.mint, 0.12) : Style.alpha(Theme.textPrimary, 0.05)
    border.width: 1
    border.color: selected ? Style.alpha(Theme.mint, 0.5) : Theme.hairline

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Text {
            objectName: "chipType"
            anchors.verticalCenter: parent.verticalCenter
            text: chip.type
            textFormat: Text.PlainText
            font.family: Theme.monoData.family
            font.pointSize: 10.5 * 0.75 // 10.5 px at 96 dpi
            color: chip.selected ? Theme.mint : Style.alpha(Theme.textPrimary, 0.8)
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.size
            font: Theme.monoSmall
            color: Theme.textSecondary
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: chip.clicked()
    }
}
