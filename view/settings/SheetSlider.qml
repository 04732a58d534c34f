import QtQuick
import QtQuick.Controls.Basic
import Quelvaro

// A slider of the sheet: the full width, 12 of space above, a flat 6 px
// track and a 19 px accent thumb in a ring of the panel colour. `moved`
// comes from the pointer and the arrow keys only, never from the binding.
Slider {
    id: slider

    topPadding: 12
    bottomPadding: 0
    leftPadding: 0
    rightPadding: 0
    width: parent ? parent.width : implicitWidth
    implicitHeight: topPadding + 19
    snapMode: Slider.SnapAlways
    live: true
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth
        height: 6
        radius: 3
        color: Theme.field
    }

    handle: Item {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: 19
        height: 19

        Rectangle {
            anchors.fill: parent
            radius: 9.5
            color: Theme.accent
            border.width: 4
            border.color: Theme.panel

            BoxShadow {
                offsetY: 1
                blur: 6
                radius: 9.5
                color: Qt.rgba(0, 0, 0, 0.55)
            }
        }

        // Keyboard focus: a thin accent ring outside the thumb.
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: width / 2
            color: "transparent"
            border.width: 1
            border.color: Theme.accent
            visible: slider.visualFocus
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
