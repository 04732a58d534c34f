pragma ComponentBehavior: Bound

import QtQuick
import Quelvaro

// Page "durasi": the duration fields and presets, the warning and tick
// sliders, overtime and the overtime reminders.
Column {
    id: page

    required property SettingsSheet sheet
    readonly property var onOff: [{ text: "Aktif", value: true }, { text: "Mati", value: false }]

    // Minutes : seconds, centred, with their captions; 14 below.
    Item {
        width: parent.width
        implicitHeight: entry.implicitHeight + 14

        Row {
            id: entry
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8

            Column {
                spacing: 6
                NumberField {
                    sheet: page.sheet
                    objectName: "inMin"
                    which: SettingsSheet.Minutes
                    width: 88
                    height: 58
                    radius: 13
                    text: page.sheet.minutesText
                    font: Theme.displayAt(31, Font.DemiBold, 90)
                    accessibleName: "Menit"
                }
                Caption { text: "MENIT" }
            }
            Text {
                topPadding: 12
                text: ":"
                font: Theme.displayAt(30, Font.Normal, 100)
                color: Theme.inkDim
            }
            Column {
                spacing: 6
                NumberField {
                    sheet: page.sheet
                    objectName: "inSec"
                    which: SettingsSheet.Seconds
                    width: 88
                    height: 58
                    radius: 13
                    text: page.sheet.secondsText
                    font: Theme.displayAt(31, Font.DemiBold, 90)
                    accessibleName: "Detik"
                }
                Caption { text: "DETIK" }
            }
        }
    }

    Flow {
        objectName: "presets"
        width: parent.width
        spacing: 6
        Accessible.role: Accessible.Grouping
        Accessible.name: "Durasi cepat"

        Repeater {
            model: page.sheet.presets
            SheetButton {
                required property int modelData
                objectName: "preset" + modelData
                text: modelData + "m"
                Accessible.name: modelData + " menit"
                verticalPadding: 7
                horizontalPadding: 12
                radius: 9
                fill: Theme.field
                hoverFill: Theme.accentDim
                hoverInk: Theme.ink
                edge: Theme.line
                hoverEdge: Theme.accent
                edgeWidth: 1
                onClicked: page.sheet.choosePreset(modelData)
            }
        }
    }

    SheetRow {
        label: "Mulai memerah saat sisa"
        ValueText { objectName: "pctOut"; text: page.sheet.pctOut }
    }
    SheetSlider {
        objectName: "inPct"
        from: 5
        to: 100
        stepSize: 5
        value: page.sheet.warnSlider
        Accessible.name: "Mulai memerah saat sisa"
        onMoved: page.sheet.moveWarnSlider(Math.round(value))
    }

    SheetRow {
        label: "Bunyi tiap detik di akhir"
        ValueText { objectName: "beepOut"; text: page.sheet.beepOut }
    }
    SheetSlider {
        objectName: "inBeep"
        from: 0
        to: 20
        stepSize: 1
        value: page.sheet.beepSlider
        Accessible.name: "Bunyi tiap detik di akhir"
        onMoved: page.sheet.moveBeepSlider(Math.round(value))
    }

    SheetRow {
        label: "Lanjut jalan saat habis"
        Selector {
            objectName: "overtimeSeg"
            accessibleName: "Lanjut jalan saat habis"
            options: page.onOff
            current: page.sheet.overtimeMark
            onChosen: (value) => page.sheet.chooseOvertime(value)
        }
    }
    SheetRow {
        label: "Pengingat saat lewat waktu"
        Selector {
            objectName: "otRemSeg"
            accessibleName: "Pengingat saat lewat waktu"
            options: page.onOff
            current: page.sheet.remindMark
            onChosen: (value) => page.sheet.chooseRemind(value)
        }
    }
    SheetRow {
        objectName: "otBeepsRow"
        label: "Jumlah bunyi"
        dimmed: page.sheet.remindRowsDimmed
        Selector {
            objectName: "otBeepsSeg"
            accessibleName: "Jumlah bunyi"
            options: [{ text: "1\u00d7", value: 1 }, { text: "2\u00d7", value: 2 }, { text: "3\u00d7", value: 3 }]
            current: page.sheet.remindBeepsMark
            onChosen: (value) => page.sheet.chooseRemindBeeps(value)
        }
    }
    SheetRow {
        objectName: "otEveryRow"
        label: "Ulang tiap"
        dimmed: page.sheet.remindRowsDimmed
        Row {
            spacing: 6
            NumberField {
                objectName: "otEvery"
                sheet: page.sheet
                which: SettingsSheet.Every
                width: 54
                height: 30
                radius: 8
                text: page.sheet.everyText
                font: Theme.displayAt(15, Font.DemiBold, 100)
                accessibleName: "Ulang tiap (detik)"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "detik"
                font: Theme.uiAt(11.5, Font.Normal, 0)
                color: Theme.inkDim
            }
        }
    }
}
