/*
 * Picks the face's digit colour from the time left. It returns none above the warning threshold
 * and pure RED at or below zero. In between, it blends each channel linearly from the mode colour
 * toward RED as the time shrinks.
 */
#include "timer/WarningColor.h"

#include "timer/TimeText.h"

namespace quelvaro::timer {

Rgb modeDigitColor(prefs::ColorMode mode)
{
    return mode == prefs::ColorMode::Black ? BLACK_DIGITS : WHITE_DIGITS;
}

std::optional<Rgb> warningColor(double remaining, std::int64_t totalSec, int warnPercent,
                                prefs::ColorMode mode)
{
    if (remaining <= 0.0)
        return RED;
    // 600 s total at 10% gives a 60 s threshold; a zero threshold means no blend.
    const double threshold = double(totalSec) * (double(warnPercent) / 100.0);
    if (!(threshold > 0.0) || remaining > threshold)
        return std::nullopt;

    // p falls from 1 at the threshold toward 0. At 30 s of 60, white's green is round(255·0.5 +
    // 79·0.5) = 167.
    const double p = remaining / threshold;
    const Rgb base = modeDigitColor(mode);
    auto blend = [p](int from, int to) { return int(roundSeconds(from * p + to * (1.0 - p))); };
    return Rgb{blend(base.r, RED.r), blend(base.g, RED.g), blend(base.b, RED.b)};
}

} // namespace quelvaro::timer
