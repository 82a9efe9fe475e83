import QtQuick
import Stashwell.Theme

// One hot slot. Empty: its number, a dashed outline; a click saves the latest copy.
// Filled: a thumbnail or kind symbol with the first characters of the clip's name and
// the slot number in the corner; a click arms the clip, a Control-click also pastes it.
// A history row dropped on either kind of tile fills the slot. The tile only asks: the
// strip that shows it answers these requests.
Item {
    id: tile
    objectName: "hotSlotTile" + slotIndex
    required property int slotIndex
    required property bool filled
    required property string clipId
    required property string symbol
    required property string tint
    required property string label
    required property bool hasName
    required property bool hasThumbnail
    required property string helpText

    signal activated(bool paste)
    signal saveLatestRequested()
    signal menuRequested()
    // `drop` is the DropEvent: the answer accepts or refuses it.
    signal textDropped(var drop)

    readonly property bool hovering: hover.hovered
    readonly property bool dropTargeted: drop.containsDrag
    implicitHeight: 46

    Rectangle {
        id: background
        objectName: "tileBackground"
        anchors.fill: parent
        radius: 7
        color: tile.dropTargeted ? Style.alpha(Theme.mint, 0.22)
             : tile.filled ? Style.alpha(Theme.mint, tile.hovering ? 0.11 : 0.06)
             : Style.alpha(Theme.textPrimary, tile.hovering ? 0.045 : 0.015)
        border.width: tile.dropTargeted ? 1.5 : tile.filled ? 1 : 0
        border.color: tile.dropTargeted ? Theme.mint
                    : Style.alpha(Theme.mint, tile.hovering ? 0.6 : 0.3)
        Behavior on color { ColorAnimation { duration: Style.easeOut; easing.type: Easing.OutQuad } }
        Behavior on border.color { ColorAnimation { duration: Style.easeOut; easing.type: Easing.OutQuad } }
    }
    Canvas {
        id: dashedBorder
        anchors.fill: parent
        visible: !tile.filled && !tile.dropTargeted
        property color strokeColor: Theme.hairline
        onStrokeColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            ctx.strokeStyle = strokeColor
            ctx.lineWidth = 1
            ctx.setLineDash([3, 3])
            const r = 7, x = 0.5, y = 0.5, w = width - 1, h = height - 1
            ctx.beginPath()
            ctx.moveTo(x + r, y)
            ctx.arcTo(x + w, y, x + w, y + h, r)
            ctx.arcTo(x + w, y + h, x, y + h, r)
            ctx.arcTo(x, y + h, x, y, r)
            ctx.arcTo(x, y, x + w, y, r)
            ctx.closePath()
            ctx.stroke()
        }
    }

    Text {
        objectName: "tileNumber"
        visible: !tile.filled
        anchors.centerIn: parent
        text: tile.slotIndex + 1
        font.family: Theme.monoData.family
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Style.alpha(Theme.textSecondary, Theme.textSecondary.a * 0.55)
    }

    Column {
        visible: tile.filled
        anchors.centerIn: parent
        width: parent.width
        spacing: 3

        Item {
            width: 18
            height: 18
            anchors.horizontalCenter: parent.horizontalCenter
            Image {
                id: thumbnail
                objectName: "tileThumbnail"
                readonly property bool wanted: tile.filled && tile.hasThumbnail
                                               && tile.clipId.length > 0
                anchors.fill: parent
                visible: wanted && status === Image.Ready
                asynchronous: true
                source: wanted ? "image://thumb/" + tile.clipId + "/4" : ""
                sourceSize: Qt.size(18, 18)
            }
            SymbolIcon {
                objectName: "tileSymbol"
                anchors.centerIn: parent
                visible: !thumbnail.visible
                name: tile.filled ? tile.symbol : ""
                size: 12
                color: (tile.filled && Theme[tile.tint]) || "transparent"
            }
        }
        Text {
            objectName: "tileLabel"
            width: parent.width - 8
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            text: tile.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: Theme.monoData.family
            font.pixelSize: 8
            color: Theme.textSecondary
        }
    }

    Text {
        objectName: "tileCornerNumber"
        visible: tile.filled
        x: 5
        y: 3
        text: tile.slotIndex + 1
        font.family: Theme.monoData.family
        font.pixelSize: 8
        font.weight: Font.DemiBold
        color: Style.alpha(Theme.mint, 0.75)
    }

    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: mouse => {
            if (mouse.button === Qt.RightButton) {
                tile.menuRequested()
            } else if (tile.filled) {
                tile.activated((mouse.modifiers & Qt.ControlModifier) !== 0)
            } else {
                tile.saveLatestRequested()
            }
        }
    }
    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: dropEvent => tile.textDropped(dropEvent)
    }
    HelpTip {
        text: tile.helpText
        hovered: hover.hovered
    }
}
