#pragma once

#include "prefs/ColorMode.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace quelvaro::prefs::storedText {

// The number at the start of a text: leading white space, one optional sign,
// then the longest run of decimal digits; whatever follows is ignored.
struct LeadingInteger
{
    qint64 value = 0; // held at the type's limit when the run does not fit
    bool overflow = false;
};

// No number when no digit follows the white space and sign.
std::optional<LeadingInteger> readLeadingInteger(QStringView text);

// A stored numeric setting: the leading integer when it fits and lies in
// [min, max]; nothing otherwise.
std::optional<qint64> readInteger(QStringView text, qint64 min, qint64 max);

// Exactly "#" and six hexadecimal digits, nothing around them; lower-cased.
std::optional<QString> readBgColor(QStringView text);

// Exactly "white" or "black".
std::optional<ColorMode> readColorMode(QStringView text);

// The name a colour mode is stored by.
QString colorModeText(ColorMode mode);

// A present boolean is true only for exactly "true".
bool readFlag(QStringView text);

inline QString flagText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace quelvaro::prefs::storedText
