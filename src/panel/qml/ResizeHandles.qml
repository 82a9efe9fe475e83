import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// Edges and corners by which the user resizes the frameless panel. The panel resizes itself
// as the pointer moves, within its size limits: the window manager's own resize does not
// start under every window manager while Qt holds the pointer of the press. Collapsed, the
// strip keeps its height: only its sides resize it.
Item {
    id: handles
    objectName: "resizeHandles"
    anchors.fill: parent

    readonly property int thickness: Style.resizeEdge
    readonly property int corner: 14
    readonly property bool heightFixed: Controller.collapsed

    component Handle: MouseArea {
        required property int edges
        property point pressedAt
        objectName: "resizeHandle"
        acceptedButtons: Qt.LeftButton
        preventStealing: true
        onPressed: mouse => {
            pressedAt = mapToGlobal(mouse.x, mouse.y)
            FloatingPanel.beginResize()
        }
        onPositionChanged: mouse => {
            const at = mapToGlobal(mouse.x, mouse.y)
            FloatingPanel.resizeBy(edges, at.x - pressedAt.x, at.y - pressedAt.y)
        }
    }

    Handle {
        edges: Qt.LeftEdge
        cursorShape: Qt.SizeHorCursor
        x: 0
        y: handles.heightFixed ? 0 : handles.corner
        width: handles.thickness
        height: handles.height - (handles.heightFixed ? 0 : 2 * handles.corner)
    }
    Handle {
        edges: Qt.RightEdge
        cursorShape: Qt.SizeHorCursor
        x: handles.width - handles.thickness
        y: handles.heightFixed ? 0 : handles.corner
        width: handles.thickness
        height: handles.height - (handles.heightFixed ? 0 : 2 * handles.corner)
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.TopEdge
        cursorShape: Qt.SizeVerCursor
        x: handles.corner
        width: handles.width - 2 * handles.corner
        height: handles.thickness
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.BottomEdge
        cursorShape: Qt.SizeVerCursor
        x: handles.corner
        y: handles.height - handles.thickness
        width: handles.width - 2 * handles.corner
        height: handles.thickness
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.TopEdge | Qt.LeftEdge
        cursorShape: Qt.SizeFDiagCursor
        width: handles.corner
        height: handles.corner
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.TopEdge | Qt.RightEdge
        cursorShape: Qt.SizeBDiagCursor
        x: handles.width - handles.corner
        width: handles.corner
        height: handles.corner
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.BottomEdge | Qt.LeftEdge
        cursorShape: Qt.SizeBDiagCursor
        y: handles.height - handles.corner
        width: handles.corner
        height: handles.corner
    }
    Handle {
        visible: !handles.heightFixed
        edges: Qt.BottomEdge | Qt.RightEdge
        cursorShape: Qt.SizeFDiagCursor
        x: handles.width - handles.corner
        y: handles.height - handles.corner
        width: handles.corner
        height: handles.corner
    }
}
