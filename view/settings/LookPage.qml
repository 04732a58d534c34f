pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Quelvaro

// Page "tampilan": the live preview, the digit colour, the background
// swatches and the background opacity.
Column {
    id: page

    required property SettingsSheet sheet
    required property Face face
    required property Countdown countdown
    required property Preferences prefs

    // The preview: the time on the face's plate colour, in the mode's own
    // digit colour; never red, never pulsing.
    Checkerboard {
        width: parent.width
        height: 76
        radius: 13
        clip: true

        Rectangle {
            objectName: "previewPill"
            anchors.centerIn: parent
            width: previewText.implicitWidth + 44
            height: previewText.implicitHeight + 18
            radius: 13
            color: page.face.plateColor
            Behavior on color {
                EasedColor { duration: Theme.previewColorMs }
            }

            FaceText {
                id: previewText
                objectName: "previewText"
                anchors.centerIn: parent
                stack: FaceText.Display
                tabular: true
                fontSize: 31
                text: page.countdown.previewText
                color: page.face.previewColor
                shadows: page.face.previewShadows
            }
        }
    }

    SheetRow {
        label: "Warna angka"
        Selector {
            objectName: "fontSeg"
            accessibleName: "Warna angka"
            options: [{ text: "Putih", value: ColorMode.White, name: "white" },
                      { text: "Hitam", value: ColorMode.Black, name: "black" }]
            current: page.prefs.colorMode
            onChosen: (value) => page.sheet.chooseColorMode(value)
        }
    }

    // Alone on its row, its lower edge pulled up by 4.
    SheetRow {
        label: "Warna latar"
        pullUp: 4
    }

    Flow {
        objectName: "palette"
        width: parent.width
        topPadding: 12
        spacing: 8
        Accessible.role: Accessible.Grouping
        Accessible.name: "Warna latar"

        Repeater {
            model: page.sheet.palette
            AbstractButton {
                id: swatch
                required property string modelData
                required property int index
                readonly property bool active: index === page.sheet.activeSwatch
                objectName: "swatch" + index
                width: 31
                height: 31
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                scale: hovered ? 1.12 : 1
                Accessible.name: "Warna latar " + modelData
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                onClicked: page.sheet.chooseSwatch(index)

                Behavior on scale {
                    Eased { duration: Theme.swatchGrowMs }
                }
                Tooltip {
                    text: swatch.modelData
                    hovered: swatch.hovered
                    pressed: swatch.pressed
                }
                HoverHandler {
                    cursorShape: Qt.PointingHandCursor
                }

                background: Item {
                    // The active swatch's ring outside its border.
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: -3
                        radius: 12
                        color: swatch.active ? Theme.accentDim : "transparent"
                        border.width: swatch.visualFocus ? 1 : 0
                        border.color: Theme.accent
                        Behavior on color {
                            EasedColor { duration: Theme.chooseMs }
                        }
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: 9
                        color: swatch.modelData
                        border.width: 2
                        border.color: swatch.active ? Theme.accent : Theme.line
                        Behavior on border.color {
                            EasedColor { duration: Theme.chooseMs }
                        }
                    }
                }
            }
        }
    }

    SheetRow {
        label: "Transparansi latar"
        ValueText { objectName: "opOut"; text: page.sheet.opOut }
    }
    SheetSlider {
        objectName: "opacity"
        from: 0
        to: 100
        stepSize: 1
        value: page.sheet.opacitySlider
        Accessible.name: "Transparansi latar"
        onMoved: page.sheet.moveOpacitySlider(Math.round(value))
    }
}
