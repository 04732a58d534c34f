import QtQuick
import QtQuick.Controls.Basic
import Quelvaro
import ".."

// A glyph button of the dock or the window-button row. Clicks come from the
// primary button only; a press of any button on `pressArea` is reported by
// `anyPress` instead, for controls that act on the press itself.
AbstractButton {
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
    property int cursorShape: Qt.PointingHandCursor
    property bool actsOnPress: false
    readonly property bool held: actsOnPress ? pressArea.pressed : pressed

    signal anyPress()

    implicitWidth: 29
    implicitHeight: 29
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    scale: held ? pressScale : 1
    Behavior on scale {
        Eased { duration: Theme.pressMs }
    }

    // Enter and Return act like a click on a button reached with Tab.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    // A tooltip window of its own, outside the overlay.
    Tooltip {
        objectName: "tip"
        text: button.tip
        hovered: button.hovered
        pressed: button.pressed || pressArea.pressed
    }

    background: Rectangle {
        radius: button.radius
        color: button.hovered ? button.hoverFill : button.fill
        border.width: button.visualFocus ? 1 : 0
        border.color: Theme.accent
        Behavior on color {
            EasedColor { duration: Theme.hoverMs }
        }
    }

    contentItem: Item {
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

    MouseArea {
        id: pressArea
        anchors.fill: parent
        acceptedButtons: button.actsOnPress ? Qt.AllButtons : Qt.NoButton
        cursorShape: button.cursorShape
        onPressed: button.anyPress()
    }
}
