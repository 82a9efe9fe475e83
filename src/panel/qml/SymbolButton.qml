import QtQuick
import Stashwell.Theme

// A button whose face is a symbol, drawn without button chrome, with its help text as a
// tooltip. A click never takes the keyboard focus (the panel does not accept focus).
Item {
    id: button
    property alias symbol: icon.name
    property alias color: icon.color
    property alias size: icon.size
    property string help
    readonly property alias hovered: hover.hovered
    signal clicked(int modifiers)

    implicitWidth: icon.width + 4
    implicitHeight: icon.height + 4

    SymbolIcon {
        id: icon
        anchors.centerIn: parent
        opacity: area.pressed ? 0.6 : 1
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: mouse => button.clicked(mouse.modifiers)
    }
    HelpTip {
        text: button.help
        hovered: button.help.length > 0 && hover.hovered
    }
}
