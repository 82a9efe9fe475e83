import QtQuick

// The panel's translucent backdrop. Where the compositor offers blur the scene has asked
// for it on the window; the fill keeps the content legible either way.
Rectangle {
    objectName: "visualEffectBackground"
    color: theme.dark ? Qt.rgba(0.16, 0.16, 0.17, 0.72) : Qt.rgba(0.96, 0.96, 0.97, 0.72)
    radius: 10
    border.width: 1
    border.color: theme.hairline
    Component.onCompleted: scene.requestBlurBehind()
}
