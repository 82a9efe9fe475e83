import QtQuick
import Stashwell.Theme

// The label under the pointer while a row is dragged (the kind's symbol and the start of
// the clip's name), and the drag itself: the platform's, carrying `payload` as plain text to
// wherever it is dropped (a hot-slot tile). Setting Drag.active starts it; the platform runs
// its own event loop until the drop.
Rectangle {
    id: preview
    property string symbol
    // A theme colour name.
    property string tint
    property string label
    property string payload
    // The preview's own picture, once grabbed.
    property url picture
    Drag.dragType: Drag.Automatic
    Drag.supportedActions: Qt.CopyAction
    Drag.mimeData: ({ "text/plain": preview.payload })
    Drag.imageSource: preview.picture
    Drag.hotSpot.x: 8
    Drag.hotSpot.y: preview.height / 2
    width: content.implicitWidth + 16
    height: content.implicitHeight + 10
    radius: 6
    color: Theme.field

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: preview.symbol
            size: 11
            color: Theme[preview.tint]
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: preview.label
            textFormat: Text.PlainText
            font: Theme.monoSmall
            color: Theme.textPrimary
        }
    }
}
