import QtQuick
import Quelvaro

// A labelled row: the label at the left edge, whatever it holds at the
// right edge, both centred vertically, 16 of space above.
Item {
    id: row

    property alias label: labelText.text
    property real gapAbove: 16
    // Brings what follows closer without moving the row's content.
    property real pullUp: 0
    // The dimmed look of a row that is switched off; it then takes no input.
    property bool dimmed: false
    default property alias content: slot.data

    implicitHeight: gapAbove + Math.max(labelText.implicitHeight, slot.height) - pullUp
    width: parent ? parent.width : implicitWidth
    opacity: dimmed ? 0.38 : 1
    enabled: !dimmed

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: slot.verticalCenter
        anchors.right: slot.left
        anchors.rightMargin: 12
        elide: Text.ElideRight
        font: Theme.uiAt(12.5, Font.Normal, 0)
        color: Theme.ink
    }

    // Holds one control, drawn at its own size.
    Item {
        id: slot
        readonly property Item control: children.length > 0 ? children[0] : null
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: (control ? Math.max(0, (labelText.implicitHeight - height) / 2) : 0)
                              - row.pullUp
        width: control ? control.width : 0
        height: control ? control.height : labelText.implicitHeight
    }
}
