import QtQuick
import Quelvaro

// The overlay view: the timer face on its plate.
Item {
    id: app
    anchors.fill: parent
    // The stage: with the dial and the time text it covers the whole face,
    // so a press anywhere on the face outside the controls moves the window.
    DragRegion.mark: DragRegion.Self

    readonly property Countdown countdown: Overlay.countdown

    KeyboardShortcuts {
        overlay: Overlay
    }

    Rectangle {
        id: dial
        DragRegion.mark: DragRegion.Self
        anchors.fill: parent
        radius: 24
        color: Qt.rgba(14 / 255, 16 / 255, 22 / 255, 0.74)

        Text {
            id: time
            DragRegion.mark: DragRegion.Self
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

    Component.onCompleted: Overlay.startUp()
}
