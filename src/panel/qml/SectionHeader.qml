import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// The title of a list section ("Pinned", "History"); it stays at the top while its
// section scrolls. Its fill is the panel's own backdrop and tint, so it matches the panel
// and the rows scrolling beneath it only faintly show through.
Rectangle {
    id: header
    objectName: "sectionHeader"
    property string title
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: label.implicitHeight + 10
    color: Style.backdropColor(Theme, FloatingPanel.blursBehind)

    Rectangle {
        anchors.fill: parent
        color: Theme.bgTint
    }

    Text {
        id: label
        objectName: "sectionTitle"
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        text: header.title
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }
}
