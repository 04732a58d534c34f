import QtQuick
import Quelvaro

// The overlay view: the timer face on its plate.
Item {
    id: app
    anchors.fill: parent

    readonly property Countdown countdown: Overlay.countdown

    KeyboardShortcuts {
        overlay: Overlay
    }

    Rectangle {
        id: dial
        anchors.fill: parent
        radius: 24
        color: Overlay.plateColor

        Text {
            id: time
            objectName: "time"
            anchors.centerIn: parent
            width: parent.width * 0.9
            height: parent.height * 0.86
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            fontSizeMode: Text.Fit
            minimumPixelSize: 12
            font.pixelSize: 700
            font.weight: Font.DemiBold
            text: app.countdown.timeText
            color: app.countdown.digitColor
        }
    }

    // Local hover for the controls' reveal.
    HoverHandler {
        id: viewHover
    }

    ResizeHandles {
        anchors.fill: parent
        z: 4
    }

    Dock {
        z: 5
        revealed: viewHover.hovered
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.alignWhenCentered: false
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 10
    }

    WindowButtons {
        z: 6
        revealed: viewHover.hovered
        anchors.top: parent.top
        anchors.right: parent.right
    }

    Component.onCompleted: Overlay.startUp()
}
