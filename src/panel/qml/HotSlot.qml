import QtQuick
import Stashwell.Panel
import Stashwell.Views

// A hot-slot tile of the strip or the mini bar, whose requests the panel's actions answer.
HotSlotTile {
    id: tile

    onActivated: paste => Actions.tileActivate(tile.slotIndex, paste)
    onSaveLatestRequested: Actions.tileSaveLatest(tile.slotIndex)
    onMenuRequested: Menus.open(Menus.Tile, tile.slotIndex)
    onTextDropped: drop => {
        if (HotSlots.drop(tile.slotIndex, [drop.text]))
            drop.accept(Qt.CopyAction)
        else
            drop.accepted = false
    }
}
