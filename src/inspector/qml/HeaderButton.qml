import QtQuick

// A text button of the inspector's header, outlined with a hairline.
Rectangle {
    id: button
    property alias text: label.text
    signal clicked()
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 6
    radius: 5
    color: area.pressed ? theme.field : "transparent"
    border.width: 1
    border.color: theme.hairline

    Text {
        id: label
        anchors.centerIn: parent
        font: theme.monoSmall
        color: theme.textSecondary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
