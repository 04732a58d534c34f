// Every stored setting in one table: its key in the store, its value before
// the user sets one, and for a number the range the program takes (stored
// text outside it is refused, the sheet holds its fields to it).
#pragma once

#include "prefs/ColorMode.h"

#include <QtGlobal>

namespace quelvaro::prefs::preference {

struct Number
{
    const char *key;
    qint64 fallback;
    qint64 min;
    qint64 max;
};

struct Flag
{
    const char *key;
    bool fallback;
};

struct Text
{
    const char *key;
    const char *fallback;
};

// A setting with a few named values, stored by name.
template <typename Enum> struct Choice
{
    const char *key;
    Enum fallback;
};

// The longest duration taken: the count keeps its end in milliseconds in a
// double, exact up to 2^53, with room for the clock.
inline constexpr Number TotalSec{"totalSec", 600, 1, (qint64(1) << 52) / 1000};
inline constexpr Text BgColor{"bgColor", "#0e1016"};
inline constexpr Number BgOpacity{"bgOpacity", 74, 0, 100};
inline constexpr Choice<prefs::ColorMode> ColorMode{"colorMode", prefs::ColorMode::White};
inline constexpr Number WarnPercent{"warnPercent", 25, 1, 100};
inline constexpr Number BeepLast{"beepLast", 10, 0, 20};
inline constexpr Flag Sticky{"sticky", true};
inline constexpr Flag Overtime{"overtime", true};
inline constexpr Flag OtRemind{"otRemind", true};
inline constexpr Number OtRemindBeeps{"otRemindBeeps", 2, 1, 3};
inline constexpr Number OtRemindEvery{"otRemindEvery", 10, 1, 999};

inline constexpr int Count = 11;

} // namespace quelvaro::prefs::preference
