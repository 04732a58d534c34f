import QtQuick
import QtQuick.Controls.Basic
import Quelvaro

// A text button of the settings sheet: tabs, selector buttons, preset chips
// and "Selesai" differ only in these colours and sizes, and each gives its
// own padding. Every button shows the hand; a keyboard focus shows a thin
// accent ring.
AbstractButton {
    id: button

    property bool active: false
    property color fill: "transparent"
    property color hoverFill: fill
    property color activeFill: Theme.accent
    property color ink: Theme.inkDim
    property color hoverInk: ink
    property color activeInk: Theme.onAccent
    property color edge: "transparent"
    property color hoverEdge: edge
    property real edgeWidth: 0
    property real radius: 7
    property real fontSize: 12
    property int weight: Font.Medium
    property int activeWeight: Font.DemiBold
    property real spacingEm: 0
    property int changeMs: Theme.chooseMs
    property real pressScale: 1
    property int pressMs: Theme.pressMs

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    scale: pressed ? pressScale : 1
    Accessible.name: text
    Accessible.checkable: false

    Behavior on scale {
        Eased { duration: button.pressMs }
    }

    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: button.radius
        color: button.active ? button.activeFill : button.hovered ? button.hoverFill : button.fill
        border.width: button.edgeWidth
        border.color: button.hovered && !button.active ? button.hoverEdge : button.edge
        Behavior on color {
            EasedColor { duration: button.changeMs }
        }
        Behavior on border.color {
            EasedColor { duration: button.changeMs }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: button.radius + 2
            color: "transparent"
            border.width: 1
            border.color: Theme.accent
            visible: button.visualFocus
        }
    }

    contentItem: Text {
        text: button.text
        font: Theme.uiAt(button.fontSize, button.active ? button.activeWeight : button.weight,
                           button.spacingEm)
        color: button.active ? button.activeInk : button.hovered ? button.hoverInk : button.ink
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Behavior on color {
            EasedColor { duration: button.changeMs }
        }
    }
}
