import QtQuick
import QtQuick.Layouts
import Stashwell.Theme

// Asks for the name of a clip or a slot set. Opening it gives the panel the keyboard
// focus; Return saves (the Save button is the default action), Escape cancels.
Item {
    id: prompt
    objectName: "namePromptBar"
    readonly property bool shown: rootView.prompt.visible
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
        color: theme.dark ? Qt.rgba(0.22, 0.22, 0.23, 0.96) : Qt.rgba(0.98, 0.98, 0.98, 0.96)
        border.width: 1
        border.color: theme.hairline

        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            Text {
                objectName: "promptTitle"
                text: rootView.prompt.title
                font.pixelSize: 11
                font.weight: Font.DemiBold
                color: theme.textSecondary
            }
            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: nameField.implicitHeight + 12
                    radius: 6
                    color: theme.field
                    border.width: 1
                    border.color: Style.alpha(theme.mint, 0.5)

                    TextInput {
                        id: nameField
                        objectName: "promptField"
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        anchors.topMargin: 6
                        anchors.bottomMargin: 6
                        clip: true
                        font: theme.mono
                        color: theme.textPrimary
                        selectionColor: Style.alpha(theme.mint, 0.35)
                        text: rootView.prompt.text
                        onTextEdited: rootView.prompt.text = text
                        onActiveFocusChanged: rootView.prompt.focused = activeFocus
                        Keys.onReturnPressed: rootView.prompt.commit()
                        Keys.onEnterPressed: rootView.prompt.commit()
                        Keys.onEscapePressed: rootView.prompt.dismiss()

                        Text {
                            objectName: "promptPlaceholder"
                            text: rootView.prompt.placeholder
                            font: theme.mono
                            color: theme.textSecondary
                            visible: nameField.text.length === 0
                        }
                        TapHandler {
                            onPressedChanged: {
                                if (pressed) {
                                    scene.takeKeyboardFocus()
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
                    color: saveArea.pressed ? Qt.darker(theme.mint, 1.2) : theme.mint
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
                        onClicked: rootView.prompt.commit()
                    }
                }
                Text {
                    objectName: "promptCancelButton"
                    text: "Cancel"
                    font.pixelSize: 12
                    color: theme.textSecondary
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -4
                        onClicked: rootView.prompt.dismiss()
                    }
                }
            }
        }
    }

    Connections {
        target: rootView.prompt
        // The old name is selected, so that typing replaces it. Later, once the title
        // and the text of this opening are in place whichever order they came in.
        function onChanged() {
            if (rootView.prompt.visible)
                Qt.callLater(nameField.selectAll)
        }
        function onFocusedChanged() {
            if (rootView.prompt.focused && !nameField.activeFocus)
                nameField.forceActiveFocus()
            else if (!rootView.prompt.focused && nameField.activeFocus)
                nameField.focus = false
        }
        function onTextChanged() {
            if (nameField.text !== rootView.prompt.text)
                nameField.text = rootView.prompt.text
        }
    }
}
