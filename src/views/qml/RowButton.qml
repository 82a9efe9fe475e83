import QtQuick
import Stashwell.Theme

// A hover button of a history row: a symbol on a faint 18 × 18 circle, with a tooltip.
// Its click fires only its own action, never the row's, whatever modifier is held.
Rectangle {
    id: button
    property alias symbol: icon.name
    property alias tint: icon.color
    property string help
    signal clicked()

    width: 18
    height: 18
    radius: 9
    color: Style.alpha(Theme.textPrimary, area.pressed ? 0.12 : 0.06)

    SymbolIcon {
        id: icon
        anchors.centerIn: parent
        size: 10
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
    HelpTip {
        text: button.help
        hovered: hover.hovered
    }
}
