import QtQuick
import Quelvaro

// A slider's value beside its label: `pctOut`, `beepOut`, `opOut`.
Text {
    font: Theme.uiAt(12, Font.DemiBold, 0)
    color: Theme.accent
}
