import QtQuick

Item {
    objectName: "inspectorView"
}
