import QtQuick
import QtQuick.Controls.Basic
import Quelvaro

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
    property color hoverFill: Qt.rgba(1, 1, 1, 0.09)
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
        NumberAnimation { duration: 80; easing.type: Easing.Bezier; easing.bezierCurve: Theme.ease }
    }

    // Enter and Return act like a click on a button reached with Tab.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    ToolTip.text: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.delay: 600

    background: Rectangle {
        radius: button.radius
        color: button.hovered ? button.hoverFill : button.fill
        border.width: button.visualFocus ? 1 : 0
        border.color: Theme.accent
        Behavior on color {
            ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.ease }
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
                ColorAnimation { duration: 140; easing.type: Easing.Bezier; easing.bezierCurve: Theme.ease }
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
