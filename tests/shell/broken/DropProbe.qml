import QtQuick
Item {
    anchors.fill: parent
    property int drops: 0
    property int enters: 0
    DropArea {
        anchors.fill: parent
        onEntered: parent.enters++
        onDropped: parent.drops++
    }
}
