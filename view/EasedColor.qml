import QtQuick
import Quelvaro

// A colour animation on the view's easing curve.
ColorAnimation {
    easing.type: Easing.BezierSpline
    easing.bezierCurve: Theme.ease
}
