import QtQuick
import Stashwell.Panel
import Stashwell.Theme

// What the list shows when no clip is visible: nothing captured yet, or nothing found.
Column {
    id: empty
    objectName: "emptyState"
    readonly property bool searching: RootView.search.text.length > 0
    topPadding: 60
    bottomPadding: 60
    spacing: 8

    SymbolIcon {
        objectName: "emptySymbol"
        anchors.horizontalCenter: parent.horizontalCenter
        name: empty.searching ? "magnifyingglass" : "doc.on.clipboard"
        size: 24
        color: Theme.textSecondary
    }
    Text {
        objectName: "emptyTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        text: empty.searching ? "No Results" : "No Clips Yet"
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: Theme.textSecondary
    }
    Text {
        objectName: "emptyMessage"
        width: empty.width
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: empty.searching ? "No items match your search."
                              : "Anything you copy will show up here."
        font: Theme.monoSmall
        color: Style.alpha(Theme.textSecondary, Theme.textSecondary.a * 0.8)
    }
}
