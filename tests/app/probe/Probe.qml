import QtQuick
import Quelvaro

// A start page that keeps what the view's state held when the page was
// created, before anything after the loading could change it.
Item {
    required property Overlay overlay
    property string timeSeen
    property bool blackSeen
    property color plateSeen
    property bool pinSeen
    property int opacitySliderSeen: -1
    property bool overtimeMarkSeen
    property bool transitionsSeen: true
    property bool windowShownSeen: true

    Component.onCompleted: {
        timeSeen = overlay.countdown.timeText
        blackSeen = overlay.face.fcBlack
        plateSeen = overlay.face.plateColor
        pinSeen = overlay.controls.pinOn
        opacitySliderSeen = overlay.sheet.opacitySlider
        overtimeMarkSeen = overlay.sheet.overtimeMark
        transitionsSeen = overlay.face.transitions
        windowShownSeen = Window.window.visible
    }
}
