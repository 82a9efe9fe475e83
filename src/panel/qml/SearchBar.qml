import QtQuick
import QtQuick.Layouts
import Stashwell.Panel
import Stashwell.Theme

// The search field. Clicking into it and the panel's hot key are the moments (with the name
// prompt) at which the panel takes the keyboard focus from the application the user works in.
Item {
    id: bar
    objectName: "searchBar"
    readonly property bool focused: RootView.search.focused
    property alias input: field
    implicitHeight: box.height + 10

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        height: Math.max(field.implicitHeight, 14) + 12
        radius: 8
        color: Theme.field
        border.width: 1
        border.color: bar.focused ? Style.alpha(Theme.mint, 0.45) : Theme.hairline

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 9
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 7

            SymbolIcon {
                id: magnifier
                objectName: "searchMagnifier"
                // A layout sizes an item by its implicit size, which an image takes from its
                // pixels: on a screen scaled by 2 that is twice the symbol's square.
                Layout.preferredWidth: magnifier.side
                Layout.preferredHeight: magnifier.side
                name: "magnifyingglass"
                size: 11
                color: bar.focused ? Theme.mint : Theme.textSecondary
            }
            TextInput {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                clip: true
                font: Theme.mono
                color: Theme.textPrimary
                selectionColor: Style.alpha(Theme.mint, 0.35)
                selectedTextColor: Theme.textPrimary
                text: RootView.search.text
                onTextEdited: RootView.search.text = text
                Accessible.name: "search"
                onActiveFocusChanged: RootView.search.focused = activeFocus
                Keys.onPressed: event => {
                    event.accepted = RootView.handleSearchKey(event.key, event.modifiers)
                }

                Text {
                    objectName: "searchPlaceholder"
                    text: "Search"
                    font: Theme.mono
                    color: Theme.textSecondary
                    visible: field.text.length === 0
                }
                TapHandler {
                    onPressedChanged: {
                        if (pressed) {
                            RootView.takeKeyboard()
                            field.forceActiveFocus()
                        }
                    }
                }
            }
            SymbolButton {
                objectName: "searchClearButton"
                visible: RootView.search.text.length > 0
                symbol: "xmark.circle.fill"
                size: 10
                color: Theme.textSecondary
                onClicked: RootView.search.text = ""
            }
        }
    }

    Connections {
        target: RootView.search
        // The panel's hot key gives the field the keyboard; arming takes it away.
        function onFocusedChanged() {
            if (RootView.search.focused && !field.activeFocus)
                field.forceActiveFocus()
            else if (!RootView.search.focused && field.activeFocus)
                field.focus = false
        }
    }
}
