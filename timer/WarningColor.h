#pragma once

#include <cstdint>
#include <optional>

#include "prefs/ColorMode.h"

namespace quelvaro::timer {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr Rgb RED{255, 79, 79};
inline constexpr Rgb WHITE_DIGITS{255, 255, 255};
inline constexpr Rgb BLACK_DIGITS{20, 21, 26};

// The digit colour of a colour mode.
Rgb modeDigitColor(prefs::ColorMode mode);

// The digit-colour override for the face: none above the warning threshold,
// a linear blend from the mode colour to RED inside it, RED at and below zero.
std::optional<Rgb> warningColor(double remaining, std::int64_t totalSec, int warnPercent,
                                prefs::ColorMode mode);

} // namespace quelvaro::timer
