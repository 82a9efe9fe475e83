.pragma library

// Runs a row command by its action name (the names of the row's menu and hover buttons).
// Kept outside the row: a menu may outlive the row that opened it when the list redraws.
function run(actions, clipId, action, argument) {
    switch (action) {
    case "copy": actions.rowArm(clipId, false); break
    case "pasteNow": actions.rowArm(clipId, true); break
    case "copyPlain": actions.rowArmPlain(clipId); break
    case "rename": actions.rowRename(clipId); break
    case "clearName": actions.rowClearName(clipId); break
    case "saveToSlot": actions.rowSaveToSlot(clipId, argument); break
    case "pin": actions.rowPin(clipId); break
    case "inspect": actions.rowInspect(clipId); break
    case "delete": actions.rowDelete(clipId); break
    }
}
