import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

// Asks for the name of a clip or a slot set. Opening it gives the panel the keyboard
// focus; Return saves (the Save button is the default action), Escape cancels.
Item {
    id: prompt
    objectName: "namePromptBar"
    readonly property bool shown: RootView.prompt.visible
    property alias field: nameField
    height: card.height
    y: shown ? 40 : -height
    opacity: shown ? 1 : 0
    visible: opacity > 0
    z: 2

    Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    SoftShadow {
        anchors.fill: card
        radius: 10
        blur: 10
        offsetY: 3
        strength: 0.25
    }
    Rectangle {
        id: card
        width: parent.width
        height: column.implicitHeight + 24
        radius: 10
        color: Theme.dark ? Qt.rgba(0.22, 0.22, 0.23, 0.96) : Qt.rgba(0.98, 0.98, 0.98, 0.96)
        border.width: 1
        border.color: Theme.hairline

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Text {
                objectName: "promptTitle"
                text: RootView.prompt.title
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: Theme.textSecondary
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: nameField.implicitHeight + 12
                    radius: 6
                    color: Theme.field
                    border.width: 1
                    border.color: Style.alpha(Theme.mint, 0.5)

                    TextInput {
                        id: nameField
                        objectName: "promptField"
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 6
                        anchors.bottomMargin: 6
                        clip: true
                        font: Theme.mono
                        color: Theme.textPrimary
                        selectionColor: Style.alpha(Theme.mint, 0.35)
                        text: RootView.prompt.text
                        onTextEdited: RootView.prompt.text = text
                        onActiveFocusChanged: RootView.prompt.focused = activeFocus
                        Keys.onReturnPressed: RootView.prompt.commit()
                        Keys.onEnterPressed: RootView.prompt.commit()
                        Keys.onEscapePressed: RootView.prompt.dismiss()

                        Text {
                            objectName: "promptPlaceholder"
                            text: RootView.prompt.placeholder
                            font: Theme.mono
                            color: Theme.textSecondary
                            visible: nameField.text.length === 0
                        }
                        TapHandler {
                            onPressedChanged: {
                                if (pressed) {
                                    RootView.takeKeyboard()
                                    nameField.forceActiveFocus()
                                }
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "promptSaveButton"
                    implicitWidth: saveLabel.implicitWidth + 20
                    implicitHeight: saveLabel.implicitHeight + 8
                    radius: 5
                    color: saveArea.pressed ? Qt.darker(Theme.mint, 1.2) : Theme.mint
                    Text {
                        id: saveLabel
                        anchors.centerIn: parent
                        text: "Save"
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        color: "white"
                    }
                    MouseArea {
                        id: saveArea
                        anchors.fill: parent
                        onClicked: RootView.prompt.commit()
                    }
                }
                Text {
                    objectName: "promptCancelButton"
                    text: "Cancel"
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: RootView.prompt.dismiss()
                    }
                }
            }
        }
    }

    Connections {
        target: RootView.prompt
        // The old name is selected, so that typing replaces it. Later, once the title
        // and the text of this opening are in place whichever order they came in.
        function onChanged() {
            if (RootView.prompt.visible)
                Qt.callLater(nameField.selectAll)
        }
        function onFocusedChanged() {
            if (RootView.prompt.focused && !nameField.activeFocus)
                nameField.forceActiveFocus()
            else if (!RootView.prompt.focused && nameField.activeFocus)
                nameField.focus = false
        }
        function onTextChanged() {
            if (nameField.text !== RootView.prompt.text)
                nameField.text = RootView.prompt.text
        }
    }
}
