import QtQuick
import Stashwell.Panel
import Stashwell.Theme
import Stashwell.Views

// The pinned clips and the history in one lazily built list with sticky section headers.
// The keyboard selection is kept centred.
Item {
    id: list
    objectName: "clipList"
    property alias view: listView
    // From the models, which change at once; the view counts its rows only when it lays
    // them out, one frame later.
    readonly property bool empty: RootView.search.pinnedItems.count + RootView.search.historyItems.count === 0

    ListView {
        id: listView
        objectName: "clipListView"
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        clip: true
        spacing: 3
        bottomMargin: 8
        boundsBehavior: Flickable.StopAtBounds
        model: VisibleClips
        visible: !list.empty
        reuseItems: true
        // Rows beyond the edges are made ahead of a scroll, but not for the first frame:
        // the panel shows its clips sooner, and the rows ahead follow once it is drawn.
        cacheBuffer: 0
        // The selection is the model's. The view's own current row would move with every
        // clip added above it, and its (invisible) highlight would glide after it, redrawing
        // the panel for a few frames at each copy.
        currentIndex: -1
        highlightFollowsCurrentItem: false
        section.property: "isPinned"
        section.criteria: ViewSection.FullString
        section.labelPositioning: ViewSection.InlineLabels | ViewSection.CurrentLabelAtStart
        section.delegate: SectionHeader {
            required property string section
            title: section === "true" ? "Pinned" : "History"
        }
        delegate: HistoryRow {
            id: row
            width: ListView.view.width
            onArmRequested: paste => Actions.rowArm(row.clipId, paste)
            onCommandRequested: command => Actions.runRowCommand(command, row.clipId, -1)
            onMenuRequested: Menus.open(Menus.Row, row.clipId)
            onDragLabelWanted: row.dragLabel = VisibleClips.data(VisibleClips.index(row.index, 0),
                                                                 VisibleClips.DragLabelRole)
        }
    }
    ScrollBarOf {
        objectName: "clipListBar"
        flickable: listView
    }

    EmptyState {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        visible: list.empty
    }

    // The row of the selection, where the view has built it.
    function selectedRow() {
        const position = VisibleClips.indexOf(RootView.search.selectedID)
        return position < 0 ? null : listView.itemAtIndex(position)
    }

    function centreSelection() {
        const position = VisibleClips.indexOf(RootView.search.selectedID)
        // The first row sits under its section header: centring it would tuck it
        // beneath the pinned header, so the list goes back to its top instead.
        if (position === 0)
            listView.positionViewAtBeginning()
        else if (position > 0)
            listView.positionViewAtIndex(position, ListView.Center)
    }

    // A selection made on the row under the pointer (a click, its inspect button) leaves
    // the rows where they are: moved, they would put another clip under the next click.
    function followSelection() {
        const row = selectedRow()
        if (!(row && row.hovering))
            centreSelection()
    }

    // Called once the list has its new height after it got shorter (the inspector opened):
    // a selected row no longer wholly in view is centred in what is left.
    function keepSelectionInView() {
        const row = selectedRow()
        if (!row || row.y < listView.contentY
                || row.y + row.height > listView.contentY + listView.height)
            centreSelection()
    }

    Connections {
        target: RootView.search
        function onSelectedIDChanged() {
            list.followSelection()
        }
    }

    // Only the ages on screen are kept current: after every frame the list tells the
    // panel which rows it shows, as they are laid out by then, and it tells when its
    // window hides or shows.
    QtObject {
        id: shownRows
        property int first: -1
        property int last: -1
    }

    function makeRowsAhead() {
        listView.cacheBuffer = 400
    }

    function tellShownRows() {
        let first = -1
        let last = -1
        if (listView.visible && listView.count > 0) {
            // Between rows, and under a section's title, there is no row: look on.
            const x = listView.width / 2
            const top = listView.contentY
            const bottom = Math.min(top + listView.height, listView.originY + listView.contentHeight)
            for (let y = top; y < bottom && first < 0; y += 2)
                first = listView.indexAt(x, y)
            for (let y = bottom - 1; y >= top && last < 0; y -= 2)
                last = listView.indexAt(x, y)
        }
        if (first === shownRows.first && last === shownRows.last)
            return
        shownRows.first = first
        shownRows.last = last
        RootView.setShownRows(first, last)
    }

    Connections {
        target: list.Window.window
        function onFrameSwapped() {
            if (listView.cacheBuffer === 0)
                Qt.callLater(list.makeRowsAhead)
            list.tellShownRows()
        }
        function onVisibleChanged() {
            RootView.setOnScreen(list.Window.window.visible)
        }
    }
}
