import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// Saves the hot-slot layout as a named set, and loads, updates, renames or deletes sets.
Rectangle {
    id: button
    objectName: "slotSetsMenuButton"
    implicitWidth: 30
    implicitHeight: 46
    radius: 7
    color: Style.alpha(Theme.textPrimary, 0.03)
    border.width: 1
    border.color: Theme.hairline

    SymbolIcon {
        anchors.centerIn: parent
        name: "bookmark"
        size: 12
        color: HotSlots.hasSlotSets ? Theme.mint : Theme.textSecondary
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: Menus.openUnder(Menus.SlotSets, button)
    }
    HelpTip {
        text: "Save or recall a hot-slot layout"
        hovered: hover.hovered
    }
}
