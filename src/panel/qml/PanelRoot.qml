import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// The panel's whole scene: translucent backdrop and tint, then the mini bar or the
// expanded layout, then the toast and, above it, the name prompt; the resize handles along
// the edges lie over everything.
Item {
    id: root
    objectName: "panelRoot"
    anchors.fill: parent
    readonly property int collapsedHeight: 66

    VisualEffectBackground {
        anchors.fill: parent
    }
    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: 10
        color: Theme.bgTint
    }
    Loader {
        objectName: "contentLoader"
        width: parent.width
        // Collapsed, the window grows below the strip while the name prompt is open.
        height: Controller.collapsed ? root.collapsedHeight : parent.height
        sourceComponent: Controller.collapsed ? miniBar : expanded
    }
    Component {
        id: expanded
        ExpandedLayout {}
    }
    Component {
        id: miniBar
        MiniBar {}
    }
    ToastBubble {
        anchors.horizontalCenter: parent.horizontalCenter
        topGap: Controller.collapsed ? 16 : 44
    }
    NamePromptBar {
        id: namePrompt
        x: 16
        width: parent.width - 32
        // Over the expanded list; below the collapsed strip, in the room the window grows by.
        y: shown ? (Controller.collapsed ? root.collapsedHeight : 40) : -height
        readonly property int room: shown ? height + 10 : 0
        onRoomChanged: Controller.setPromptRoom(room)
    }
    ResizeHandles {}
}
