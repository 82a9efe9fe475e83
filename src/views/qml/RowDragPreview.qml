import QtQuick
import Stashwell.Theme

// The label under the pointer while a row is dragged: the kind's symbol and the start of
// the clip's name.
Rectangle {
    property string kind
    property string label
    readonly property var glyphInfo: scene.kindGlyph(kind)
    width: content.implicitWidth + 16
    height: content.implicitHeight + 10
    radius: 6
    color: theme.field

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: glyphInfo.symbol
            size: 11
            color: theme[glyphInfo.rowTint]
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: label
            textFormat: Text.PlainText
            font: theme.monoSmall
            color: theme.textPrimary
        }
    }
}
