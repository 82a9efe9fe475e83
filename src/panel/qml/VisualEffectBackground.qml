import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// The panel's backdrop. Where the compositor blurs behind the window (the window asks for
// it) the fill is translucent; where nothing blurs, it is nearly opaque, so that text behind
// the panel does not read through its rows.
Rectangle {
    objectName: "visualEffectBackground"
    color: Style.backdropColor(Theme, FloatingPanel.blursBehind)
    radius: 10
    border.width: 1
    border.color: Theme.hairline
}
