import QtQuick

// The panel's whole scene: translucent backdrop and tint, then the mini bar or the
// expanded layout, then the toast and, above it, the name prompt.
Item {
    id: root
    objectName: "panelRoot"
    anchors.fill: parent

    VisualEffectBackground {
        anchors.fill: parent
    }
    Rectangle {
        objectName: "tint"
        anchors.fill: parent
        radius: 10
        color: theme.bgTint
    }
    Loader {
        objectName: "contentLoader"
        anchors.fill: parent
        sourceComponent: controller.collapsed ? miniBar : expanded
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
        topGap: controller.collapsed ? 16 : 44
    }
    NamePromptBar {
        x: 16
        width: parent.width - 32
    }
}
