import QtQuick
import Stashwell.Theme

// The 30 × 30 glyph of a history row: the image of an image clip, else the kind's symbol
// on a faint rounded tile.
Item {
    id: glyph
    property string clipId
    property string symbol
    // A theme colour name.
    property string tint
    // An image clip whose thumbnail is not known to fail. The thumbnail is decoded off the
    // main thread: the symbol shows until it is ready, and stays when the image does not
    // decode.
    property bool hasThumbnail
    readonly property bool showsImage: hasThumbnail && thumbnail.status === Image.Ready
    width: 30
    height: 30

    Rectangle {
        anchors.fill: parent
        visible: !glyph.showsImage
        radius: 6
        color: Style.alpha(Theme.textPrimary, 0.05)
        SymbolIcon {
            objectName: "glyphSymbol"
            anchors.centerIn: parent
            name: glyph.symbol
            size: 12
            color: Theme[glyph.tint]
        }
    }
    Image {
        id: thumbnail
        objectName: "glyphThumbnail"
        anchors.fill: parent
        visible: glyph.showsImage
        asynchronous: true
        source: glyph.hasThumbnail ? "image://thumb/" + glyph.clipId + "/6" : ""
        sourceSize: Qt.size(30 * Screen.devicePixelRatio, 30 * Screen.devicePixelRatio)
    }
    Rectangle {
        anchors.fill: parent
        visible: glyph.showsImage
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: Theme.hairline
    }
}
