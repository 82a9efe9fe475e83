import QtQuick

// The title of a list section ("Pinned", "History"); it stays at the top while its
// section scrolls.
Rectangle {
    id: header
    objectName: "sectionHeader"
    property string title
    width: ListView.view ? ListView.view.width : implicitWidth
    implicitHeight: label.implicitHeight + 10
    color: theme.bgTint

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
