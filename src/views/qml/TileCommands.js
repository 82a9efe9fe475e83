.pragma library

// Runs a tile command by its action name (the names of the tile's menu).
function run(actions, slotIndex, action) {
    switch (action) {
    case "saveLatest": actions.tileSaveLatest(slotIndex); break
    case "copy": actions.tileActivate(slotIndex, false); break
    case "pasteNow": actions.tileActivate(slotIndex, true); break
    case "rename": actions.tileRename(slotIndex); break
    case "inspect": actions.tileInspect(slotIndex); break
    case "clear": actions.tileClear(slotIndex); break
    }
}
