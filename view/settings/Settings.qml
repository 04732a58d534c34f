pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import Quelvaro

// The settings sheet (`settings`): a panel over the whole view with the
// header, the tab strip, the open tab's page in a scrolling body and
// "Selesai". It fades in on every opening and goes at once on closing.
FocusScope {
    id: root
    objectName: "settings"

    required property Overlay overlay
    readonly property SettingsSheet sheet: overlay.sheet

    visible: sheet.open
    activeFocusOnTab: false

    function show() {
        fadeIn.restart()
        // Tab starts at the sheet's first control, not under the sheet.
        root.forceActiveFocus()
        body.contentY = 0
    }
    Connections {
        target: root.sheet
        function onOpened() { root.show() }
    }
    // Built after the opening: it missed the signal.
    Component.onCompleted: if (sheet.open) show()
    // The program ends with the sheet open: keep what was set in it.
    Connections {
        target: root.Window.window
        function onClosing() { root.sheet.saveBeforeExit() }
    }

    Eased {
        id: fadeIn
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: Theme.sheetFadeMs
    }
    onVisibleChanged: if (!visible) fadeIn.stop()

    Rectangle {
        anchors.fill: parent
        color: Theme.panel
    }

    // Every press, hover and wheel the controls leave stops here: nothing
    // beneath the sheet can be reached while it is open.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 14 + Math.max(title.implicitHeight, 28) + 8

        Text {
            id: title
            x: 18
            anchors.verticalCenter: btnDoneTop.verticalCenter
            text: "Pengaturan"
            font: Theme.uiAt(15, Font.DemiBold, 0.01)
            color: Theme.ink
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        AbstractButton {
            id: btnDoneTop
            objectName: "btnDoneTop"
            anchors.right: parent.right
            anchors.rightMargin: 14
            y: 14
            width: 28
            height: 28
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.name: "Tutup"
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            onClicked: root.overlay.closeSettings()

            Tooltip {
                text: "Tutup"
                hovered: btnDoneTop.hovered
                pressed: btnDoneTop.pressed
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            background: Rectangle {
                radius: 8
                color: btnDoneTop.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
                border.width: btnDoneTop.visualFocus ? 1 : 0
                border.color: Theme.accent
                Behavior on color {
                    EasedColor { duration: Theme.hoverMs }
                }
            }
            contentItem: Item {
                Glyph {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    shape: Glyph.SheetCross
                    color: btnDoneTop.hovered ? Theme.ink : Theme.inkDim
                    Behavior on color {
                        EasedColor { duration: Theme.hoverMs }
                    }
                }
            }
        }
    }

    Rectangle {
        id: tabs
        objectName: "tabs"
        anchors.top: header.bottom
        anchors.topMargin: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        height: tabRow.implicitHeight + 8
        radius: 11
        color: Theme.field
        Accessible.role: Accessible.PageTabList

        Row {
            id: tabRow
            anchors.fill: parent
            anchors.margins: 4
            spacing: 4

            Repeater {
                model: [{ text: "Durasi", name: "durasi" }, { text: "Tampilan", name: "tampilan" }]
                SheetButton {
                    required property var modelData
                    objectName: "tab-" + modelData.name
                    width: (tabRow.width - tabRow.spacing) / 2
                    text: modelData.text
                    active: root.sheet.tab === modelData.name
                    padding: 8
                    radius: 8
                    fontSize: 12.5
                    hoverInk: Theme.ink
                    changeMs: Theme.hoverMs
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: active
                    onClicked: root.sheet.setTab(modelData.name)
                }
            }
        }
    }

    Flickable {
        id: body
        objectName: "body"
        anchors.top: tabs.bottom
        anchors.bottom: btnDone.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        clip: true
        contentWidth: width
        contentHeight: pages.y + pages.height + 4
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick

        ScrollBar.vertical: ScrollBar {
            id: scrollBar
            objectName: "scrollBar"
            width: 9
            padding: 2
            policy: ScrollBar.AsNeeded
            background: null
            contentItem: Rectangle {
                implicitWidth: 5
                radius: 5
                color: Qt.rgba(1, 1, 1, 0.13)
                visible: scrollBar.size < 1
            }
        }

        Item {
            id: pages
            x: 18
            y: 14
            width: body.width - 36
            height: root.sheet.tab === "durasi" ? durasi.height : tampilan.height

            DurationPage {
                id: durasi
                objectName: "page-durasi"
                sheet: root.sheet
                width: parent.width
                visible: root.sheet.tab === "durasi"
            }
            LookPage {
                id: tampilan
                objectName: "page-tampilan"
                sheet: root.sheet
                face: root.overlay.face
                countdown: root.overlay.countdown
                prefs: root.overlay.prefs
                width: parent.width
                visible: root.sheet.tab === "tampilan"
            }
        }
    }

    SheetButton {
        id: btnDone
        objectName: "btnDone"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 18
        anchors.rightMargin: 18
        anchors.bottomMargin: 6
        text: "Selesai"
        padding: 12
        radius: 13
        fontSize: 13
        weight: Font.DemiBold
        spacingEm: 0.01
        fill: Theme.accent
        hoverFill: Theme.accentHi
        ink: Theme.onAccent
        changeMs: Theme.hoverMs
        pressScale: 0.98
        onClicked: root.overlay.closeSettings()
    }
}
