import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// Keeps the panel above other windows, or not.
SymbolButton {
    objectName: "pinButton"
    symbol: Controller.alwaysOnTop ? "pin.fill" : "pin"
    size: 10
    color: Controller.alwaysOnTop ? Style.alpha(Theme.mint, 0.8) : Theme.textSecondary
    help: Controller.alwaysOnTop ? "Stop floating above other windows"
                                 : "Keep on top of other windows"
    onClicked: Actions.togglePin()
}
