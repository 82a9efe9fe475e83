import QtQuick
import QtQuick.Layouts
import Stashwell.Panel

// The five hot-slot tiles, equally wide, and the slot-set menu.
Item {
    objectName: "hotSlotStrip"
    implicitHeight: 46 + 10

    RowLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: 46
        spacing: 6

        Repeater {
            model: HotSlots
            HotSlot {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.preferredHeight: 46
            }
        }
        SlotSetsMenuButton {}
    }
}
