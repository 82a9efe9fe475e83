import QtQuick
import Stashwell.Theme

// Keeps the panel above other windows, or not.
SymbolButton {
    objectName: "pinButton"
    symbol: controller.alwaysOnTop ? "pin.fill" : "pin"
    size: 10
    color: controller.alwaysOnTop ? Style.alpha(theme.mint, 0.8) : theme.textSecondary
    help: controller.alwaysOnTop ? "Stop floating above other windows"
                                 : "Keep on top of other windows"
    onClicked: actions.togglePin()
}
