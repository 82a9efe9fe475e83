import QtQuick
import Stashwell.Theme

// Green while capture runs, amber while it is paused.
Rectangle {
    property bool active: true
    objectName: "statusDot"
    width: 6
    height: 6
    radius: 3
    color: active ? Theme.green : Theme.amber
}
