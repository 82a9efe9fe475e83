import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// A short message in a capsule at the top of the panel; it slides in from the top edge
// and fades, and leaves the same way.
Item {
    id: toast
    objectName: "toastBubble"
    property real topGap: 44
    readonly property bool shown: RootView.toast.visible
    property string text: ""
    width: bubble.width
    height: bubble.height
    y: shown ? topGap : -height
    opacity: shown ? 1 : 0
    visible: opacity > 0

    onShownChanged: {
        if (shown)
            text = RootView.toast.text
    }
    Connections {
        target: RootView.toast
        function onChanged() {
            if (RootView.toast.visible)
                toast.text = RootView.toast.text
        }
    }

    Behavior on y {
        NumberAnimation {
            duration: toast.shown ? 150 : 300
            easing.type: toast.shown ? Easing.OutQuad : Easing.InQuad
        }
    }
    Behavior on opacity {
        NumberAnimation {
            duration: toast.shown ? 150 : 300
            easing.type: toast.shown ? Easing.OutQuad : Easing.InQuad
        }
    }

    SoftShadow {
        anchors.fill: bubble
        radius: bubble.radius
        blur: 6
        offsetY: 2
        strength: 0.2
    }
    Rectangle {
        id: bubble
        width: label.implicitWidth + 24
        height: label.implicitHeight + 12
        radius: height / 2
        color: Theme.dark ? Qt.rgba(0.22, 0.22, 0.23, 0.94) : Qt.rgba(0.98, 0.98, 0.98, 0.94)
        border.width: 1
        border.color: Theme.hairline
        Text {
            id: label
            objectName: "toastText"
            anchors.centerIn: parent
            text: toast.text
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Theme.textPrimary
        }
    }
}
