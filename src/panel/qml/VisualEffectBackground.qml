import QtQuick
import Stashwell.Theme

// The panel's translucent backdrop. Where the compositor offers blur the scene has asked
// for it on the window; the fill keeps the content legible either way.
Rectangle {
    objectName: "visualEffectBackground"
    color: Style.backdropColor(theme)
    radius: 10
    border.width: 1
    border.color: theme.hairline
    Component.onCompleted: scene.requestBlurBehind()
}
