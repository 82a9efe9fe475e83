import QtQuick
import "Style.js" as Style

// The title of a list section ("Pinned", "History"); it stays at the top while its
// section scrolls. Its fill is the panel's tint over the backdrop, opaque, so rows
// scrolling beneath the header do not show through it.
Rectangle {
    id: header
    objectName: "sectionHeader"
    property string title
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: label.implicitHeight + 10
    color: Style.panelSurface(theme)

    Text {
        id: label
        objectName: "sectionTitle"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: theme.textSecondary
    }
}
