import QtQuick

// A symbol of the symbol table, tinted. `size` is the font size the symbol stands in
// for; symbols are drawn in a square a little larger than that.
Image {
    id: icon
    property string name
    property color color: "black"
    property real size: 12

    readonly property int side: Math.round(size * 1.25)
    width: side
    height: side
    sourceSize: Qt.size(side * Screen.devicePixelRatio, side * Screen.devicePixelRatio)
    source: name.length > 0 ? Style.symbolSource(name, color) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
}
