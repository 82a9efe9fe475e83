import QtQuick
import Stashwell.Theme

// One clip of the pinned list or the history. A click arms it, a Control-click also
// pastes it, a secondary click opens its menu, and it can be dragged onto a hot slot. The
// row only asks, and the list that shows it answers, except for the drag: the row carries
// its clip's payload to the tile itself.
Item {
    id: row
    objectName: "historyRow"
    required property int index
    required property string clipId
    required property string displayName
    required property string previewText
    required property bool previewMixesDirections
    required property string customName
    required property bool hasName
    required property bool isPinned
    required property string metaLine
    required property bool isSelected
    // {action, command, symbol, tooltip, tint}: the pin button's symbol, tint and tooltip
    // follow the pin flag.
    required property var hoverButtons
    required property string glyphSymbol
    required property string glyphTint
    required property bool hasThumbnail
    required property string dragPayload
    // Asked for as a press may begin a drag (dragLabelWanted), not as the row is made: for an
    // image it reads the picture's size from the history file.
    property string dragLabel
    required property bool showsData

    signal armRequested(bool paste)
    // A hover button's command (ClipCommand.Row).
    signal commandRequested(int command)
    signal menuRequested()
    // The list sets dragLabel before the handler returns.
    signal dragLabelWanted()

    readonly property bool hovering: hover.hovered
    implicitHeight: content.implicitHeight + 16

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: 6
        color: row.isSelected ? Style.alpha(Theme.mint, 0.16)
             : row.hovering ? Theme.rowHover : "transparent"
        Behavior on color { ColorAnimation { duration: Style.easeOut; easing.type: Easing.OutQuad } }
    }

    HoverHandler {
        id: hover
    }
    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        property point pressedAt
        property bool dragging: false
        // Kept while the preview shows it: its picture lives as long as the result.
        property var grabbed
        onPressed: mouse => {
            pressedAt = Qt.point(mouse.x, mouse.y)
            dragging = false
            if (mouse.button === Qt.LeftButton) {
                row.dragLabelWanted()
                preview.setSource("RowDragPreview.qml", { symbol: row.glyphSymbol,
                                                          tint: row.glyphTint,
                                                          label: row.dragLabel,
                                                          payload: row.dragPayload })
                preview.item.grabToImage(result => {
                    area.grabbed = result
                    preview.item.picture = result.url
                })
            }
        }
        onPositionChanged: mouse => {
            if (dragging || !(mouse.buttons & Qt.LeftButton))
                return
            if (Math.abs(mouse.x - pressedAt.x) + Math.abs(mouse.y - pressedAt.y) < 6)
                return
            dragging = true
            // The platform drag runs its own event loop until the drop; the click that
            // began it is not a click any more.
            if (preview.item)
                preview.item.Drag.active = true
        }
        onClicked: mouse => {
            if (dragging)
                return
            if (mouse.button === Qt.RightButton)
                row.menuRequested()
            else
                row.armRequested((mouse.modifiers & Qt.ControlModifier) !== 0)
        }
    }
    // Made when a press may begin a drag, so that rows that are only looked at cost less.
    Loader {
        id: preview
        objectName: "rowDragPreview"
        x: -10000
    }

    // Anchors and bindings rather than Qt Quick Layouts: rows are made as the list moves,
    // and layouts cost a good deal more to make.
    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        implicitHeight: Math.max(glyph.height, texts.implicitHeight, buttonsLoader.height)

        ClipGlyph {
            id: glyph
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            clipId: row.clipId
            symbol: row.glyphSymbol
            tint: row.glyphTint
            hasThumbnail: row.hasThumbnail
        }
        // Placed by bindings rather than by a Column, which would place them only at the
        // next frame: the list reads the row's height as soon as it makes it.
        Item {
            id: texts
            anchors.left: glyph.right
            anchors.leftMargin: 10
            anchors.right: buttonsLoader.visible ? buttonsLoader.left : parent.right
            // A gap of 4 beside the buttons, or beside the row's edge without them.
            anchors.rightMargin: buttonsLoader.visible ? 24 : 14
            anchors.verticalCenter: parent.verticalCenter
            implicitHeight: meta.y + meta.height
            height: implicitHeight

            Text {
                id: title
                objectName: "rowTitle"
                visible: !row.hasName
                width: texts.width
                // Qt Quick elides the last line in that line's own direction: a text of
                // both directions comes wrapped and elided in its own (see WrappedLines).
                text: row.previewMixesDirections
                      ? TextLines.elided(row.previewText, title.font, title.width, 2)
                      : row.previewText
                textFormat: Text.PlainText
                wrapMode: row.previewMixesDirections ? Text.NoWrap : Text.Wrap
                maximumLineCount: 2
                elide: row.previewMixesDirections ? Text.ElideNone : Text.ElideRight
                font: row.showsData ? Theme.monoData : Theme.mono
                color: row.showsData ? Theme.textSecondary : Theme.textPrimary
            }
            Item {
                id: named
                visible: row.hasName
                width: texts.width
                height: namedPreview.y + namedPreview.height
                SymbolIcon {
                    id: tag
                    anchors.verticalCenter: nameText.verticalCenter
                    name: "tag.fill"
                    size: 8
                    color: Theme.mint
                }
                Text {
                    id: nameText
                    objectName: "rowName"
                    anchors.left: tag.right
                    anchors.leftMargin: 4
                    anchors.right: parent.right
                    text: row.customName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Theme.mono.family
                    font.pointSize: 12.5 * 0.75 // 12.5 px at 96 dpi
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Text {
                    id: namedPreview
                    objectName: "rowNamedPreview"
                    y: nameText.height + 1
                    width: texts.width
                    text: row.previewText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: Theme.monoSmall
                    color: Theme.textSecondary
                }
            }
            Text {
                id: meta
                objectName: "rowMeta"
                y: (row.hasName ? named.height : title.height) + 3
                width: texts.width
                text: row.metaLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.monoSmall
                color: Theme.textSecondary
            }
        }
        // Made when they come out (the pointer over the row, or the row selected): most
        // rows never show them.
        Loader {
            id: buttonsLoader
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            active: row.hovering || row.isSelected
            visible: active
            sourceComponent: RowButtons {}
        }
        Binding {
            target: buttonsLoader.item
            property: "model"
            value: row.hoverButtons
            when: buttonsLoader.item !== null
        }
        Connections {
            target: buttonsLoader.item
            function onCommandRequested(command) {
                row.commandRequested(command)
            }
        }
    }
}
