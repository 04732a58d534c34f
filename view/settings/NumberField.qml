import QtQuick
import Quelvaro

// A numeric field of the sheet. Keeps the text as typed and reports every
// keystroke; Up/Down and, while focused, the wheel step it; Enter leaves it.
// The border turns accent while it has the focus; there is no other ring.
Rectangle {
    id: field

    required property int which
    property alias text: input.text
    property alias font: input.font
    property string accessibleName
    required property SettingsSheet sheet
    readonly property alias inputItem: input

    color: Theme.field
    border.width: 1.5
    border.color: input.activeFocus ? Theme.accent : "transparent"
    Behavior on border.color {
        EasedColor { duration: Theme.hoverMs }
    }

    TextInput {
        id: input
        objectName: field.objectName + "Input"
        anchors.fill: parent
        anchors.margins: field.border.width
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        color: Theme.ink
        selectionColor: Theme.accent
        selectedTextColor: Theme.onAccent
        selectByMouse: true
        clip: true
        maximumLength: 7
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        validator: RegularExpressionValidator { regularExpression: new RegExp("^" + field.sheet.numberPattern + "$") }
        activeFocusOnTab: true
        Accessible.role: Accessible.EditableText
        Accessible.name: field.accessibleName

        onTextEdited: field.sheet.editField(field.which, text)
        Keys.onUpPressed: field.sheet.stepField(field.which, 1)
        Keys.onDownPressed: field.sheet.stepField(field.which, -1)
        Keys.onReturnPressed: input.focus = false
        Keys.onEnterPressed: input.focus = false

        WheelHandler {
            enabled: input.activeFocus
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            onWheel: (event) => field.sheet.wheelField(field.which, event.angleDelta.y)
        }
    }
}
