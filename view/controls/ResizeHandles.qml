import QtQuick
import Quelvaro

// Eight invisible handles along the edges and in the corners. A press of any
// button asks the host to resize from that edge and goes no further. Later
// handles lie above earlier ones, so a corner wins where it overlaps a strip.
Item {
    id: handles

    required property WindowActions actions

    component Handle: MouseArea {
        required property WindowActions actions
        property string edge
        acceptedButtons: Qt.AllButtons
        onPressed: actions.beginResize(edge)
    }

    Handle {
        actions: handles.actions
        objectName: "rszN"; edge: "North"; cursorShape: Qt.SizeVerCursor
        x: 8; y: 0; width: handles.width - 16; height: 6
    }
    Handle {
        actions: handles.actions
        objectName: "rszS"; edge: "South"; cursorShape: Qt.SizeVerCursor
        x: 8; y: handles.height - 6; width: handles.width - 16; height: 6
    }
    Handle {
        actions: handles.actions
        objectName: "rszE"; edge: "East"; cursorShape: Qt.SizeHorCursor
        x: handles.width - 6; y: 8; width: 6; height: handles.height - 16
    }
    Handle {
        actions: handles.actions
        objectName: "rszW"; edge: "West"; cursorShape: Qt.SizeHorCursor
        x: 0; y: 8; width: 6; height: handles.height - 16
    }
    Handle {
        actions: handles.actions
        objectName: "rszNE"; edge: "NorthEast"; cursorShape: Qt.SizeBDiagCursor
        x: handles.width - 13; y: 0; width: 13; height: 13
    }
    Handle {
        actions: handles.actions
        objectName: "rszNW"; edge: "NorthWest"; cursorShape: Qt.SizeFDiagCursor
        x: 0; y: 0; width: 13; height: 13
    }
    Handle {
        actions: handles.actions
        objectName: "rszSE"; edge: "SouthEast"; cursorShape: Qt.SizeFDiagCursor
        x: handles.width - 13; y: handles.height - 13; width: 13; height: 13
    }
    Handle {
        actions: handles.actions
        objectName: "rszSW"; edge: "SouthWest"; cursorShape: Qt.SizeBDiagCursor
        x: 0; y: handles.height - 13; width: 13; height: 13
    }
}
