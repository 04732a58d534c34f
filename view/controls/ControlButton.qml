import QtQuick
import Quelvaro

// A glyph button of the dock or the window-button row. Clicks come from the
// primary button only; with `actsOnPress` a press of any button is reported
// by `anyPress` instead, for controls that act on the press itself.
ButtonArea {
    id: button

    property int glyph: Glyph.None
    property real glyphSize: 15
    property color glyphColor: Theme.ink
    property color hoverGlyphColor: glyphColor
    property color fill: "transparent"
    property color hoverFill: Theme.hover
    property real radius: 9
    property real pressScale: 0.9
    property string tip
    readonly property alias background: bg

    implicitWidth: 29
    implicitHeight: 29
    scale: pressed ? pressScale : 1
    Behavior on scale {
        Eased { duration: Theme.pressMs }
    }

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Accessible.focusable: focusable
    Accessible.onPressAction: if (!button.actsOnPress) button.clicked()

    // A tooltip window of its own, outside the overlay.
    Tooltip {
        text: button.tip
        hovered: button.hovered
        pressed: button.pressed
    }

    Rectangle {
        id: bg
        anchors.fill: parent
        radius: button.radius
        color: button.hovered ? button.hoverFill : button.fill
        border.width: button.visualFocus ? 1 : 0
        border.color: Theme.accent
        Behavior on color {
            EasedColor { duration: Theme.hoverMs }
        }
    }

    Glyph {
        objectName: "glyph"
        anchors.centerIn: parent
        width: button.glyphSize
        height: button.glyphSize
        shape: button.glyph
        color: button.hovered ? button.hoverGlyphColor : button.glyphColor
        Behavior on color {
            EasedColor { duration: Theme.hoverMs }
        }
    }
}
