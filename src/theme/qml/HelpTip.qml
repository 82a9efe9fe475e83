import QtQuick
import Stashwell.Theme

// The help text of a control, shown after the pointer rests on it for a moment. It is
// a native tooltip window, so it is not cut off by the 66-high mini bar and takes no
// focus. Bind `hovered` to the control's hover state.
Item {
    id: tip
    property string text
    property bool hovered: false
    readonly property int restMs: 600

    onHoveredChanged: {
        if (hovered) {
            timer.restart()
        } else {
            timer.stop()
            HelpTips.hide(tip.parent)
        }
    }
    Component.onDestruction: {
        if (timer.running || hovered)
            HelpTips.hide(tip.parent)
    }
    Timer {
        id: timer
        interval: tip.restMs
        onTriggered: {
            if (tip.text.length > 0 && tip.parent)
                HelpTips.show(tip.text, tip.parent)
        }
    }
}
