import QtQuick
import Quelvaro

// The control dock: pin, reset, move, start/pause and settings. It keeps its
// size whatever the view's, so in a narrow window it overhangs both sides.
Rectangle {
    id: dock
    objectName: "dock"

    required property Overlay overlay
    readonly property Countdown countdown: overlay.countdown
    readonly property Controls controls: overlay.controls

    implicitWidth: buttons.implicitWidth + 2 * (5 + border.width)
    implicitHeight: buttons.implicitHeight + 2 * (5 + border.width)
    radius: 13
    color: Theme.dock
    border.width: 1
    border.color: Theme.line

    BoxShadow {
        blur: Theme.dockShadowBlur
        offsetY: Theme.dockShadowY
        radius: dock.radius
        color: Theme.dockShadowColor
    }

    // The dock's own background takes presses and does nothing with them.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Row {
        id: buttons
        anchors.centerIn: parent
        anchors.alignWhenCentered: false
        spacing: 4

        ControlButton {
            objectName: "btnPin"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Glyph.Pin
            glyphColor: dock.controls.pinOn ? Theme.accent : Theme.ink
            fill: dock.controls.pinOn ? Theme.accentDim : "transparent"
            hoverFill: dock.controls.pinOn ? Theme.accentDim : Theme.hover
            tip: dock.controls.pinTip
            onClicked: dock.overlay.pinClicked()
        }
        ControlButton {
            objectName: "btnReset"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Glyph.Reset
            tip: "Reset"
            onClicked: dock.countdown.reset()
        }
        ControlButton {
            objectName: "btnMove"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Glyph.Move
            tip: "Geser jendela (tahan & seret)"
            cursorShape: Qt.SizeAllCursor
            actsOnPress: true
            onAnyPress: dock.overlay.window.beginMove()
        }
        ControlButton {
            objectName: "btnStart"
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 35
            implicitHeight: 35
            radius: 11
            glyphSize: 17
            glyph: dock.controls.startGlyph
            glyphColor: Theme.onAccent
            fill: Theme.accent
            hoverFill: Theme.accentHi
            pressScale: 0.91
            tip: dock.controls.startTip
            onClicked: dock.countdown.toggle()

            BoxShadow {
                blur: Theme.startShadowBlur
                offsetY: Theme.startShadowY
                radius: 11
                color: Theme.startShadowColor
            }
        }
        ControlButton {
            objectName: "btnSettings"
            anchors.verticalCenter: parent.verticalCenter
            glyph: Glyph.Sliders
            tip: "Pengaturan"
            onClicked: dock.overlay.openSettings()
        }
    }
}
