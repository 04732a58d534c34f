import QtQuick
import Quelvaro

// The caption under a duration field ("MENIT", "DETIK").
Text {
    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    font: Theme.uiAt(9.5, Font.Normal, 0.1)
    color: Theme.inkDim
}
