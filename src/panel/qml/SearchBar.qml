import QtQuick
import QtQuick.Layouts
import Stashwell.Theme

// The search field. Clicking into it is the one moment (with the name prompt) at which
// the panel takes the keyboard focus from the application the user works in.
Item {
    id: bar
    objectName: "searchBar"
    readonly property bool focused: rootView.search.focused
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
        color: theme.field
        border.width: 1
        border.color: bar.focused ? Style.alpha(theme.mint, 0.45) : theme.hairline

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 9
            anchors.rightMargin: 9
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 7

            SymbolIcon {
                name: "magnifyingglass"
                size: 11
                color: bar.focused ? theme.mint : theme.textSecondary
            }
            TextInput {
                id: field
                objectName: "searchField"
                Layout.fillWidth: true
                clip: true
                font: theme.mono
                color: theme.textPrimary
                selectionColor: Style.alpha(theme.mint, 0.35)
                selectedTextColor: theme.textPrimary
                text: rootView.search.text
                onTextEdited: rootView.search.text = text
                Accessible.name: "search"
                onActiveFocusChanged: rootView.search.focused = activeFocus
                Keys.onPressed: event => {
                    event.accepted = rootView.handleSearchKey(event.key, event.modifiers)
                }

                Text {
                    objectName: "searchPlaceholder"
                    text: "Search"
                    font: theme.mono
                    color: theme.textSecondary
                    visible: field.text.length === 0
                }
                TapHandler {
                    onPressedChanged: {
                        if (pressed) {
                            scene.takeKeyboardFocus()
                            field.forceActiveFocus()
                        }
                    }
                }
            }
            SymbolButton {
                objectName: "searchClearButton"
                visible: rootView.search.text.length > 0
                symbol: "xmark.circle.fill"
                size: 10
                color: theme.textSecondary
                onClicked: rootView.search.text = ""
            }
        }
    }

    Connections {
        target: rootView.search
        function onFocusedChanged() {
            if (!rootView.search.focused && field.activeFocus)
                field.focus = false
        }
    }
}
