import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

// The full panel: header, search, hot slots, the list, the inspector when a clip is
// inspected (it slides up from the bottom and takes 290 from the list), and the footer.
ColumnLayout {
    id: layout
    objectName: "expandedLayout"
    spacing: 0
    property alias searchBar: search
    property alias clipList: clips

    PanelHeader {
        Layout.fillWidth: true
    }
    SearchBar {
        id: search
        Layout.fillWidth: true
    }
    HotSlotStrip {
        Layout.fillWidth: true
    }
    Rectangle {
        objectName: "divider"
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Theme.hairline
    }
    ClipList {
        id: clips
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Item {
        id: inspectorArea
        objectName: "inspectorArea"
        readonly property bool open: RootView.inspecting
        readonly property int openHeight: 290
        Layout.fillWidth: true
        Layout.preferredHeight: open ? openHeight : 0
        clip: true
        opacity: open ? 1 : 0
        visible: Layout.preferredHeight > 0
        // At its full height the list has its new one too, once the layout has run.
        onHeightChanged: {
            if (open && height === openHeight)
                Qt.callLater(clips.keepSelectionInView)
        }
        Behavior on Layout.preferredHeight {
            enabled: RootView.inspectorSlides
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }
        Behavior on opacity {
            enabled: RootView.inspectorSlides
            NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        // Loaded by address when first needed, so that the inspector and the Qt Quick
        // Controls it uses cost nothing at start.
        Loader {
            id: inspectorLoader
            objectName: "inspectorLoader"
            width: parent.width
            height: inspectorArea.openHeight
            active: RootView.inspecting
            source: "qrc:/Stashwell/Inspector/InspectorView.qml"
        }
        Connections {
            target: inspectorLoader.item
            function onCloseRequested() {
                Actions.closeInspector()
            }
            function onKeyboardWanted() {
                RootView.takeKeyboard()
            }
        }
    }
    PanelFooter {
        Layout.fillWidth: true
    }
}
