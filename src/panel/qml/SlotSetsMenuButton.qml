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
        color: Scene.hasSlotSets ? Theme.mint : Theme.textSecondary
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: Menus.openUnder(button.entries(), button.run, button)
    }
    HelpTip {
        text: "Save or recall a hot-slot layout"
        hovered: hover.hovered
    }

    function entries() {
        const list = [{ title: "Save Current Slots as Set…", action: "save",
                        enabled: Actions.canSaveSlotSet() }]
        const sets = Actions.slotSetEntries()
        if (sets.length > 0) {
            list.push({ separator: true })
            list.push({ section: "Saved Sets" })
            for (const set of sets) {
                list.push({ title: set.title, submenu: [
                    { title: "Load", action: "load:" + set.setId },
                    { title: "Update to Current Slots", action: "update:" + set.setId },
                    { title: "Rename…", action: "rename:" + set.setId },
                    { separator: true },
                    { title: "Delete", action: "delete:" + set.setId, destructive: true }
                ] })
            }
        }
        return list
    }

    function run(action) {
        const [verb, setId] = action.split(":")
        switch (verb) {
        case "save": Actions.saveSlotSet(); break
        case "load": Actions.loadSlotSet(setId); break
        case "update": Actions.updateSlotSet(setId); break
        case "rename": Actions.renameSlotSet(setId); break
        case "delete": Actions.deleteSlotSet(setId); break
        }
    }
}
