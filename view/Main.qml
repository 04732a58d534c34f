import QtQuick
import Quelvaro

// The overlay view. Layers from the bottom: the stage with the dial and the
// time text; the watermark (3); the resize handles (4); the control dock (5);
// the window buttons (6); the settings sheet (10).
Item {
    id: app
    anchors.fill: parent

    // The view's state, given by the program with the stored settings in.
    required property Overlay overlay
    readonly property Countdown countdown: overlay.countdown
    readonly property Face face: overlay.face
    // The pointer is anywhere over the view (layers that ignore the pointer
    // do not interrupt it). The dock takes input only while this holds.
    readonly property bool hovered: hover.hovered

    HoverHandler {
        id: hover
    }

    Binding {
        target: app.face
        property: "viewSize"
        value: Qt.size(app.width, app.height)
    }
    Binding {
        target: app.face
        property: "hovered"
        value: hover.hovered
    }

    KeyboardShortcuts {
        countdown: app.countdown
        settingsOpen: app.overlay.settingsOpen
        onCloseSettingsRequested: app.overlay.closeSettings()
    }

    // Base level: the stage, the dial and the time text. Each is a drag
    // region of its own; together they cover the face outside the controls,
    // so a press anywhere there moves the window.
    Item {
        id: stage
        objectName: "stage"
        DragRegion.mark: DragMark.Self
        anchors.fill: parent

        // One image under the text, drawn again only when its size, scale
        // or drawn colour changes.
        Plate {
            id: dial
            objectName: "dial"
            DragRegion.mark: DragMark.Self
            anchors.fill: parent
            radius: Theme.plateRadius
            color: app.face.plateColor
            // Eased; stepped in C++ so it wakes only when the drawn colour moves.
            colorCurve: Theme.ease
            colorTransitionMs: app.face.transitions ? Theme.plateColorMs : 0

            // The blink dims the digits at once, with no fade; the entry and
            // the overtime pulse animate the text itself.
            Item {
                id: blinkLayer
                anchors.fill: parent
                opacity: app.face.dimmed ? 0.16 : 1

                FaceText {
                    id: time
                    objectName: "time"
                    DragRegion.mark: DragMark.Self
                    anchors.centerIn: parent
                    // Where the entry starts: the first frame shows this.
                    opacity: 0
                    scale: 0.96
                    stack: FaceText.Display
                    tabular: true
                    letterSpacing: app.face.timeSpacing
                    text: app.countdown.timeText
                    fontSize: app.face.fontSize
                    color: app.face.digitColor
                    shadows: app.face.timeShadows
                    // Linear; stepped in C++ so it wakes only when the drawn colour moves.
                    colorTransitionMs: app.face.transitions ? Theme.digitColorMs : 0
                    // The pulse fades the digits and their shadows as one.
                    flat: app.face.pulse.running
                }
            }
        }
    }

    ParallelAnimation {
        id: pop
        Eased {
            target: time
            property: "opacity"
            from: 0
            to: 1
            duration: Theme.popMs
            easing.bezierCurve: Theme.entry
        }
        Eased {
            target: time
            property: "scale"
            from: 0.96
            to: 1
            duration: Theme.popMs
            easing.bezierCurve: Theme.entry
        }
    }

    // The overtime pulse. Where the system composes window opacity and
    // nothing lies over the digits, they pulse in a layer window of their
    // own and the scene is not drawn again for it; otherwise the scene draws
    // them at the pulse's level.
    PulseLayer {
        id: pulseLayer
        objectName: "pulseLayer"
        source: time
        over: watermark
        pulse: app.face.pulse
        clear: !app.hovered && !app.overlay.settingsOpen && blinkLayer.opacity === 1
               && time.scale === 1
    }
    Binding {
        target: time
        property: "opacity"
        when: app.face.pulse.running
        value: pulseLayer.sceneLevel
    }

    FirstFrame {
        onShown: {
            app.face.frameShown()
            // The sheet, and Qt Quick Controls with it, only once the face is
            // on the screen: the first frame does not wait for either.
            sheetLoader.setSource("settings/Settings.qml", { overlay: app.overlay })
        }
    }

    Connections {
        target: app.face
        function onEntry() { pop.restart() }
        // The pulse takes over from a running entry at full opacity.
        function onPulsingChanged() { pop.complete() }
    }

    // Level 3: the watermark; it ignores the pointer.
    FaceText {
        id: watermark
        objectName: "watermark"
        z: 3
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 3
        stack: FaceText.Ui
        tabular: false
        fontSize: app.face.watermarkSize
        letterSpacing: app.face.watermarkSpacing
        text: app.face.watermarkText
        color: app.face.watermarkColor
        shadows: app.face.watermarkShadows
        opacity: app.hovered ? 0 : 1

        Behavior on opacity {
            Eased {
                duration: Theme.watermarkFadeMs
            }
        }
    }

    // Level 4: the eight resize handles (`rsz`).
    ResizeHandles {
        actions: app.overlay.window
        id: rszLayer
        objectName: "rszLayer"
        z: 4
        anchors.fill: parent
    }

    // Level 5: the control dock (`dock`). It fades in and rises
    // 8 px while the view is hovered and takes pointer input only then.
    Item {
        id: dockLayer
        objectName: "dockLayer"
        z: 5
        anchors.fill: parent
        // Under the open sheet it takes neither the pointer nor the focus.
        enabled: app.hovered && !app.overlay.settingsOpen
        opacity: app.hovered ? 1 : 0
        transform: Translate {
            y: app.hovered ? 0 : Theme.dockRise
            Behavior on y {
                Eased {
                    duration: Theme.dockFadeMs
                }
            }
        }

        Behavior on opacity {
            Eased {
                duration: Theme.dockFadeMs
            }
        }

        Dock {
            id: dock
            overlay: app.overlay
            // Half pixels kept: in the narrowest window the dock overhangs by 34.5 px.
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.alignWhenCentered: false
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 10
        }
    }

    // The dock and the window buttons share the corner only where they do
    // not overlap; the controls decide.
    Binding {
        target: app.overlay.controls
        property: "dockBox"
        value: Qt.rect(dock.x, dock.y, dock.width, dock.height)
    }
    Binding {
        target: app.overlay.controls
        property: "chromeBox"
        value: Qt.rect(chrome.x, chrome.y, chrome.width, chrome.height)
    }

    // Level 6: the window buttons (`chrome`); they take input also while
    // faded out, and stand aside while the window is too small for them
    // and the dock.
    Item {
        id: chromeLayer
        objectName: "chromeLayer"
        z: 6
        anchors.fill: parent
        visible: app.overlay.controls.chromeShown
        opacity: app.hovered ? 1 : 0

        Behavior on opacity {
            Eased {
                duration: Theme.chromeFadeMs
            }
        }

        WindowButtons {
            id: chrome
            actions: app.overlay.window
            anchors.top: parent.top
            anchors.right: parent.right
        }
    }

    // Level 10: the settings sheet (`settings`), drawn only while open. It
    // is built in the background once the first frame is shown, so that
    // frame does not wait for it; an opening before it is ready shows it
    // when it is.
    // (Switching the loader to synchronous midway drops the overlay handed
    // to the sheet on Qt 6.4, so it stays asynchronous.)
    Loader {
        id: sheetLoader
        objectName: "settingsLoader"
        z: 10
        anchors.fill: parent
        asynchronous: true
    }
}
