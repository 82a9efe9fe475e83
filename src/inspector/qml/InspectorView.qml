import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Stashwell.Inspector
import Stashwell.Theme

// The payloads of the inspected clip, one representation at a time: header with the
// dump, export and close buttons, the type chips, the mode bar, and the content as
// selectable text or as an image with its size.
Rectangle {
    id: view
    objectName: "inspectorView"
    // The panel closes the inspector and gives the panel window the keyboard: the
    // inspector asks, as it cannot see the panel.
    signal closeRequested()
    signal keyboardWanted()
    color: Style.alpha(Theme.textPrimary, 0.03)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.hairline
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 9
            Layout.bottomMargin: 6
            spacing: 3

            RowLayout {
                spacing: 8
                Layout.fillWidth: true
                Text {
                    objectName: "inspectorTitle"
                    text: "Inspector"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Item {
                    Layout.fillWidth: true
                }
                HeaderButton {
                    objectName: "copyDumpButton"
                    text: "Copy as Text"
                    onClicked: Inspector.copyDump()
                }
                HeaderButton {
                    objectName: "exportButton"
                    text: "Export…"
                    onClicked: Inspector.exportRaw()
                }
                Rectangle {
                    objectName: "inspectorCloseButton"
                    width: 18
                    height: 18
                    radius: 9
                    color: Style.alpha(Theme.textPrimary, 0.06)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 9
                        color: Theme.textSecondary
                    }
                    HoverHandler {
                        id: closeHover
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: view.closeRequested()
                    }
                    HelpTip {
                        text: "Close inspector"
                        hovered: closeHover.hovered
                    }
                }
            }
            Text {
                objectName: "inspectorMeta"
                Layout.fillWidth: true
                text: Inspector.metaString
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font: Theme.monoSmall
                color: Theme.textSecondary
            }
        }
        Flickable {
            objectName: "typeChips"
            Layout.fillWidth: true
            Layout.preferredHeight: chipRow.implicitHeight + 8
            contentWidth: chipRow.implicitWidth + 24
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            Row {
                id: chipRow
                x: 12
                y: 4
                spacing: 5
                Repeater {
                    model: Inspector.chips
                    TypeChip {
                        required property int index
                        required property var modelData
                        objectName: "typeChip" + index
                        type: modelData.type
                        size: modelData.size
                        selected: index === Inspector.selectedRepIndex
                        onClicked: Inspector.selectedRepIndex = index
                    }
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            spacing: 4
            Repeater {
                model: Inspector.modeNames
                ModeButton {
                    required property int index
                    required property string modelData
                    objectName: "modeButton" + modelData
                    text: modelData
                    current: index === Inspector.mode
                    onClicked: Inspector.mode = index
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "typeInfo"
                Layout.maximumWidth: 200
                text: Inspector.typeInfoString
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                font: Theme.monoSmall
                color: Theme.textSecondary
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.hairline
        }
        // The payload scrolls both ways with indicators: long text vertically, a hex dump
        // wider than the panel sideways as well. Sizes flow one way (the view's width to
        // the text's width to its height), so no binding loops. Its right edge, and the
        // vertical scroll bar along it, stay clear of the panel's resize strip.
        Flickable {
            id: content
            objectName: "inspectorContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.rightMargin: Style.resizeEdge
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: Inspector.payloadIsImage ? width : payloadText.width
            contentHeight: Inspector.payloadIsImage ? imageColumn.implicitHeight
                                                    : payloadText.height
            // Another clip, chip or mode: its payload starts at the top left. Left where
            // it was, a shorter payload can lie wholly above the view, which looks empty.
            Connections {
                target: Inspector
                function onChanged() {
                    content.contentX = 0
                    content.contentY = 0
                }
            }
            ScrollBar.vertical: ScrollBar {
                objectName: "inspectorVerticalBar"
                policy: content.contentHeight > content.height ? ScrollBar.AlwaysOn
                                                               : ScrollBar.AlwaysOff
            }
            ScrollBar.horizontal: ScrollBar {
                objectName: "inspectorHorizontalBar"
                policy: content.contentWidth > content.width ? ScrollBar.AlwaysOn
                                                             : ScrollBar.AlwaysOff
            }

            TextMetrics {
                id: dumpLine
                font: Theme.monoData
                // Every line of a dump is as long as the first; a truncation note may
                // follow as the last line.
                text: {
                    const payload = Inspector.payloadText
                    const firstEnd = payload.indexOf("\n")
                    const first = firstEnd < 0 ? payload : payload.substring(0, firstEnd)
                    const last = payload.substring(payload.lastIndexOf("\n") + 1)
                    return last.length > first.length ? last : first
                }
            }
            TextEdit {
                id: payloadText
                objectName: "payloadText"
                // Hex dumps keep their columns and scroll sideways; other text wraps.
                readonly property bool isDump: Inspector.payloadIsDump
                visible: !Inspector.payloadIsImage
                // A dump is as wide as its longest line, measured apart from the field
                // itself: the field's own implicit width would follow its width.
                width: isDump ? Math.max(content.width, dumpLine.advanceWidth + leftPadding
                                         + rightPadding + 2)
                              : content.width
                padding: 12
                readOnly: true
                selectByMouse: true
                persistentSelection: true
                wrapMode: isDump ? TextEdit.NoWrap : TextEdit.Wrap
                textFormat: TextEdit.PlainText
                text: Inspector.payloadIsImage ? "" : Inspector.payloadText
                font: Theme.monoData
                color: Style.alpha(Theme.textPrimary, 0.9)
                selectionColor: Style.alpha(Theme.mint, 0.35)
                Keys.onPressed: (event) => {
                    if (event.matches(StandardKey.Copy)) {
                        Inspector.copySelection(selectedText)
                        event.accepted = true
                    }
                }
                // A click into the text takes the keyboard, so that Control+C reaches it.
                TapHandler {
                    acceptedButtons: Qt.LeftButton | Qt.RightButton
                    onPressedChanged: {
                        if (pressed) {
                            view.keyboardWanted()
                            payloadText.forceActiveFocus()
                        }
                    }
                    onTapped: (eventPoint, button) => {
                        if (button === Qt.RightButton)
                            textMenu.popup()
                    }
                }
                Menu {
                    id: textMenu
                    objectName: "payloadTextMenu"
                    MenuItem {
                        objectName: "payloadCopyItem"
                        text: "Copy"
                        enabled: payloadText.selectedText.length > 0
                        onTriggered: Inspector.copySelection(payloadText.selectedText)
                    }
                }
            }
            Column {
                id: imageColumn
                visible: Inspector.payloadIsImage
                width: content.width
                topPadding: 12
                bottomPadding: 12
                spacing: 6
                Image {
                    objectName: "payloadImage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    readonly property size fitted: {
                        const natural = Inspector.payloadImageSize
                        if (natural.width <= 0 || natural.height <= 0 || parent.width <= 24)
                            return Qt.size(0, 0)
                        const scale = Math.min((parent.width - 24) / natural.width,
                                               150 / natural.height)
                        return Qt.size(Math.floor(natural.width * scale),
                                       Math.floor(natural.height * scale))
                    }
                    width: fitted.width
                    height: fitted.height
                    sourceSize: fitted
                    source: fitted.width > 0 ? Inspector.payloadImageSource : ""
                    cache: false
                    // Decoded on the image loader thread: a large image takes long.
                    asynchronous: true
                    onStatusChanged: {
                        if (status === Image.Error)
                            Inspector.imageDidNotDecode(source.toString())
                    }
                }
                Text {
                    objectName: "payloadImageSize"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: Inspector.payloadImageSizeText
                    font: Theme.monoSmall
                    color: Theme.textSecondary
                }
            }
        }
    }
}
