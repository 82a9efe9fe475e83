import QtQuick

// A soft drop shadow behind a rounded shape, approximated by a few widening rings of low
// opacity (the base Qt Quick of this platform has no blur effect).
Item {
    id: shadow
    property real radius: 6
    property real blur: 6
    property real offsetY: 2
    property real strength: 0.2
    readonly property int rings: 4

    Repeater {
        model: shadow.rings
        Rectangle {
            required property int index
            readonly property real spread: shadow.blur * (index + 1) / shadow.rings
            x: -spread / 2
            y: shadow.offsetY - spread / 2
            width: shadow.width + spread
            height: shadow.height + spread
            radius: shadow.radius + spread / 2
            color: Qt.rgba(0, 0, 0, shadow.strength / shadow.rings)
        }
    }
}
