import QtQuick
import Stashwell.Theme

// The label under the pointer while a row is dragged: the kind's symbol and the start of
// the clip's name.
Rectangle {
    id: preview
    property string symbol
    // A theme colour name.
    property string tint
    property string label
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
