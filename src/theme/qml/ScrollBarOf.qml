import QtQuick
import Stashwell.Theme

// A thin scroll bar along one edge of a Flickable, shown while its content is larger than
// the view: the handle shows the visible part, and dragging it (or pressing the track)
// scrolls. Drawn here rather than taken from Qt Quick Controls, whose four libraries would
// load at every start for these few pixels.
Item {
    id: bar
    required property Flickable flickable
    property int orientation: Qt.Vertical
    // Shown whenever the content overflows; otherwise only while the view moves or the
    // pointer is over the bar.
    property bool alwaysShown: false

    readonly property bool vertical: orientation === Qt.Vertical
    readonly property real size: vertical ? flickable.visibleArea.heightRatio
                                          : flickable.visibleArea.widthRatio
    readonly property real position: vertical ? flickable.visibleArea.yPosition
                                              : flickable.visibleArea.xPosition
    readonly property real track: vertical ? height : width
    readonly property real handleLength: Math.max(track * size, 20)
    readonly property real travel: track - handleLength
    readonly property real handleOffset: size < 1 ? travel * position / (1 - size) : 0
    readonly property bool active: alwaysShown || flickable.moving || hover.hovered
                                   || drag.pressed

    parent: flickable
    x: vertical ? flickable.width - width : 0
    y: vertical ? 0 : flickable.height - height
    width: vertical ? 8 : flickable.width
    height: vertical ? flickable.height : 8
    z: 1
    visible: size > 0 && size < 1
    opacity: active ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: Style.easeOut } }

    Rectangle {
        objectName: "scrollHandle"
        x: bar.vertical ? 2 : bar.handleOffset
        y: bar.vertical ? bar.handleOffset : 2
        width: bar.vertical ? 4 : bar.handleLength
        height: bar.vertical ? bar.handleLength : 4
        radius: 2
        color: Style.alpha(Theme.textSecondary, drag.pressed ? 0.7 : 0.45)
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        id: drag
        anchors.fill: parent
        // The drag is the bar's: the view under it would otherwise take it for a flick.
        preventStealing: true
        property real grabbedAt: 0
        function along(mouse) {
            return bar.vertical ? mouse.y : mouse.x
        }
        function scrollTo(handleOffset) {
            const fraction = bar.travel > 0 ? Math.max(0, Math.min(1, handleOffset / bar.travel)) : 0
            const f = bar.flickable
            // A list view only estimates the height of the rows it has not built: it builds
            // the last ones first, so that the end below is the true one; at the top it is
            // put at its beginning, whose estimated origin would leave the first row under
            // a section header.
            if (bar.vertical && fraction === 0 && f instanceof ListView) {
                f.positionViewAtBeginning()
                return
            }
            if (bar.vertical && fraction === 1 && f instanceof ListView)
                f.positionViewAtEnd()
            if (bar.vertical)
                f.contentY = f.originY - f.topMargin
                        + fraction * (f.contentHeight + f.topMargin + f.bottomMargin - f.height)
            else
                f.contentX = f.originX - f.leftMargin
                        + fraction * (f.contentWidth + f.leftMargin + f.rightMargin - f.width)
        }
        onPressed: mouse => {
            const at = along(mouse)
            // A press on the track moves the handle's middle there; on the handle it holds.
            if (at < bar.handleOffset || at > bar.handleOffset + bar.handleLength)
                scrollTo(at - bar.handleLength / 2)
            grabbedAt = at - bar.handleOffset
        }
        onPositionChanged: mouse => scrollTo(along(mouse) - grabbedAt)
    }
}
