import QtQuick
import Stashwell.Theme

// One display mode ("Auto", "Text", "Hex") on a capsule; the current one is filled.
Rectangle {
    id: button
    property alias text: label.text
    property bool current
    signal clicked()
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 5
    radius: height / 2
    color: current ? Theme.mint : Style.alpha(Theme.textPrimary, 0.05)

    Text {
        id: label
        anchors.centerIn: parent
        font.pointSize: 10.5 * 0.75 // 10.5 px at 96 dpi
        font.weight: button.current ? Font.DemiBold : Font.Normal
        color: button.current ? "white" : Theme.textSecondary
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
