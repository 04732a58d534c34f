pragma ComponentBehavior: Bound

import QtQuick
import Quelvaro

// A row of buttons of which one is marked (`overtimeSeg`, `otRemSeg`,
// `otBeepsSeg`, `fontSeg`). A press on the gaps or the padding does nothing.
Rectangle {
    id: selector

    // [{ text, value }], in order; an option may name itself for its
    // button's objectName (the value otherwise).
    property var options: []
    property var current
    property string accessibleName
    signal chosen(var value)

    implicitWidth: row.implicitWidth + 6
    implicitHeight: row.implicitHeight + 6
    radius: 10
    color: Theme.field
    Accessible.role: Accessible.Grouping
    Accessible.name: accessibleName

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 3

        Repeater {
            model: selector.options
            SheetButton {
                required property var modelData
                objectName: selector.objectName + "-" + (modelData.name ?? modelData.value)
                text: modelData.text
                active: modelData.value === selector.current
                verticalPadding: 6
                horizontalPadding: 14
                Accessible.name: selector.accessibleName + ": " + modelData.text
                onClicked: selector.chosen(modelData.value)
            }
        }
    }
}
