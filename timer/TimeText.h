#pragma once

#include <QString>

namespace quelvaro::timer {

// Nearest whole number, halves toward +infinity: 9.5 -> 10, -2.5 -> -2.
// The one rounding of seconds used by the text, the engine and the cues.
double roundSeconds(double seconds);

// "MM:SS" below an hour, "H:MM:SS" from an hour on; negative input gives "00:00".
QString fmt(double seconds);

// The face's text: "+" and the magnitude in overtime, no sign at or above zero.
QString faceText(double remaining);

// The settings preview's text: the magnitude, never signed.
QString previewText(double remaining);

} // namespace quelvaro::timer
