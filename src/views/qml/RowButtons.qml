import QtQuick
import Stashwell.Theme

// The hover buttons of a history row; they fade in when they come out.
Row {
    id: buttons
    objectName: "rowButtons"
    // {action, command, symbol, tooltip, tint}
    property var model: []
    // A button's command (ClipCommand.Row).
    signal commandRequested(int command)

    spacing: 8
    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: Style.easeOut
        easing.type: Easing.OutQuad
    }

    Repeater {
        model: buttons.model
        // Connected here, outside the delegate: the type checker does not follow a
        // delegate's references to the ids of its document.
        onItemAdded: (index, button) => {
            const command = buttons.model[index].command
            button.clicked.connect(() => buttons.commandRequested(command))
        }
        RowButton {
            required property var modelData
            objectName: "rowButton_" + modelData.action
            symbol: modelData.symbol
            tint: Theme[modelData.tint]
            help: modelData.tooltip
        }
    }
}
