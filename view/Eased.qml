import QtQuick
import Quelvaro

// A number animation on the view's easing curve.
NumberAnimation {
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Theme.ease
}
