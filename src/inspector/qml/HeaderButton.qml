import QtQuick
import Stashwell.Theme

// A text button of the inspector's header, outlined with a hairline.
Rectangle {
    id: button
    property alias text: label.text
    signal clicked()
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: 5
    color: area.pressed ? Theme.field : "transparent"
    border.width: 1
    border.color: Theme.hairline

    Text {
        id: label
        anchors.centerIn: parent
        font: Theme.monoSmall
        color: Theme.textSecondary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
