import QtQuick
import Quelvaro

// Minimize and close in the top right corner. The whole row, margin
// included, takes the pointer even while faded out, so the corner below it
// never resizes.
Item {
    id: chrome
    objectName: "chrome"

    required property WindowActions actions

    implicitWidth: row.implicitWidth + 2 * 5
    implicitHeight: row.implicitHeight + 2 * 5

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2

        ControlButton {
            objectName: "btnMin"
            implicitWidth: 23
            implicitHeight: 19
            radius: 6
            glyph: Glyph.Minimize
            glyphSize: 12
            glyphColor: Theme.inkDim
            hoverGlyphColor: Theme.ink
            hoverFill: Theme.chromeHover
            pressScale: 1
            focusable: false
            tip: "Minimize"
            onClicked: chrome.actions.minimizeWindow()
        }
        ControlButton {
            objectName: "btnClose"
            implicitWidth: 23
            implicitHeight: 19
            radius: 6
            glyph: Glyph.Cross
            glyphSize: 12
            glyphColor: Theme.inkDim
            hoverGlyphColor: Theme.onDanger
            hoverFill: Theme.danger
            pressScale: 1
            focusable: false
            tip: "Tutup"
            onClicked: chrome.actions.closeWindow()
        }
    }
}
