import QtQuick

// An invisible area by which the frameless panel is dragged: a press hands the move to
// the window manager, so the panel follows the pointer like a title bar would. Put it
// behind buttons; they keep their own clicks.
MouseArea {
    objectName: "windowDragHandle"
    acceptedButtons: Qt.LeftButton
    onPressed: mouse => {
        if (Window.window)
            Window.window.startSystemMove()
    }
}
