import QtQuick
import Stashwell.Theme

// Saves the hot-slot layout as a named set, and loads, updates, renames or deletes sets.
Rectangle {
    id: button
    objectName: "slotSetsMenuButton"
    implicitWidth: 30
    implicitHeight: 46
    radius: 7
    color: Style.alpha(theme.textPrimary, 0.03)
    border.width: 1
    border.color: theme.hairline

    SymbolIcon {
        anchors.centerIn: parent
        name: "bookmark"
        size: 12
        color: scene.hasSlotSets ? theme.mint : theme.textSecondary
    }
    HoverHandler {
        id: hover
    }
    MouseArea {
        anchors.fill: parent
        onClicked: menus.openUnder(button.entries(), button.run, button)
    }
    HelpTip {
        text: "Save or recall a hot-slot layout"
        hovered: hover.hovered
    }

    function entries() {
        const list = [{ title: "Save Current Slots as Set…", action: "save",
                        enabled: actions.canSaveSlotSet() }]
        const sets = actions.slotSetEntries()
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
        case "save": actions.saveSlotSet(); break
        case "load": actions.loadSlotSet(setId); break
        case "update": actions.updateSlotSet(setId); break
        case "rename": actions.renameSlotSet(setId); break
        case "delete": actions.deleteSlotSet(setId); break
        }
    }
}
