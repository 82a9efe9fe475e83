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

    // What sets each ring apart; their sizes follow the shadow's through their anchors,
    // so a resize does not rebuild them.
    readonly property var ringStyles: {
        const styles = []
        for (let ring = 1; ring <= shadow.rings; ++ring) {
            const spread = shadow.blur * ring / shadow.rings
            styles.push({ spread: spread, radius: shadow.radius + spread / 2,
                          offsetY: shadow.offsetY,
                          color: Qt.rgba(0, 0, 0, shadow.strength / shadow.rings) })
        }
        return styles
    }

    Repeater {
        model: shadow.ringStyles
        Rectangle {
            required property var modelData
            anchors.fill: parent
            anchors.leftMargin: -modelData.spread / 2
            anchors.rightMargin: -modelData.spread / 2
            anchors.topMargin: modelData.offsetY - modelData.spread / 2
            anchors.bottomMargin: -modelData.offsetY - modelData.spread / 2
            radius: modelData.radius
            color: modelData.color
        }
    }
}
