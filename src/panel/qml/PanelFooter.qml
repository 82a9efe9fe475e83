import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

// The number of clips in the history, the hot key that shows the panel, and a credit.
Item {
    objectName: "footer"
    implicitHeight: column.implicitHeight + 14

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        height: 1
        color: Theme.hairline
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 3

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "itemCount"
                text: RootView.search.itemCount + " items"
                font: Theme.monoSmall
                color: Theme.textSecondary
            }
            Item {
                Layout.fillWidth: true
            }
            Text {
                objectName: "hotKeyHint"
                text: Controller.toggleHotKey + " to show or hide"
                font: Theme.monoSmall
                color: Theme.textSecondary
            }
        }
        Text {
            objectName: "credit"
            Layout.alignment: Qt.AlignHCenter
            text: "Stashwell — every copy kept, one click away"
            font.pixelSize: 8
            color: Style.alpha(Theme.textSecondary, Theme.textSecondary.a * 0.5)
        }
    }
}
