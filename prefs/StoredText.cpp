/*
 * Turns stored setting texts into values and back. Integers may have leading blanks and a sign and
 * can never overflow, a colour must be exactly "#" and six hex digits, colour modes go through one
 * name table used both ways, and a flag is true only as "true". A refused text yields nothing, so
 * the caller keeps its value.
 */
#include "prefs/StoredText.h"

#include <array>
#include <limits>

namespace quelvaro::prefs::storedText {

namespace {

bool isBlank(QChar c)
{
    // A byte-order mark left at the start of a hand-edited value counts as blank.
    return c.isSpace() || c.unicode() == 0xFEFF;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

} // namespace

// Reads only the leading number: text after the digits is ignored, so " 42px" gives 42.
std::optional<LeadingInteger> readLeadingInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= n || !isAsciiDigit(text[i]))
        return std::nullopt;

    // The magnitude is gathered unsigned and stops growing at the largest
    // one the signed type can take, so no run of digits can overflow it.
    constexpr quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    // A negative number may reach 2^63, so "-9223372036854775808" is read without overflow.
    const quint64 limit = negative ? maxPositive + 1 : maxPositive;
    quint64 magnitude = 0;
    bool overflow = false;
    for (; i < n && isAsciiDigit(text[i]); ++i) {
        const quint64 digit = text[i].unicode() - u'0';
        // magnitude * 10 + digit fits under limit exactly when magnitude <= (limit - digit) / 10:
        // with limit 9223372036854775807 and magnitude 922337203685477580, digit 7 gives the
        // largest value and digit 8 overflows.
        if (overflow || magnitude > (limit - digit) / 10) {
            overflow = true;
            continue;
        }
        magnitude = magnitude * 10 + digit;
    }

    LeadingInteger out;
    out.overflow = overflow;
    // On overflow the value is pinned to the type's end, with `overflow` set.
    if (overflow)
        out.value =
            negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    else if (negative)
        out.value =
            magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    else
        out.value = qint64(magnitude);
    return out;
}

std::optional<qint64> readInteger(QStringView text, qint64 min, qint64 max)
{
    const auto number = readLeadingInteger(text);
    // An overflow is refused even when the pinned value would lie in range.
    if (!number || number->overflow || number->value < min || number->value > max)
        return std::nullopt;
    return number->value;
}

std::optional<QString> readBgColor(QStringView text)
{
    // Exactly seven characters with no blanks trimmed, unlike numbers; "#0E1016" is returned as
    // "#0e1016".
    if (text.size() != 7 || text[0] != u'#')
        return std::nullopt;
    for (qsizetype i = 1; i < 7; ++i) {
        if (!isHexDigit(text[i]))
            return std::nullopt;
    }
    return text.toString().toLower();
}

namespace {

struct ColorModeName
{
    ColorMode mode = ColorMode::White;
    QStringView name;
};

constexpr std::array ColorModeNames{ColorModeName{ColorMode::White, u"white"},
                                    ColorModeName{ColorMode::Black, u"black"}};

} // namespace

std::optional<ColorMode> readColorMode(QStringView text)
{
    for (const ColorModeName &entry : ColorModeNames) {
        if (text == entry.name)
            return entry.mode;
    }
    return std::nullopt;
}

QString colorModeText(ColorMode mode)
{
    for (const ColorModeName &entry : ColorModeNames) {
        if (entry.mode == mode)
            return entry.name.toString();
    }
    // A mode missing from the table is written as the first name, "white".
    return ColorModeNames.front().name.toString();
}

bool readFlag(QStringView text)
{
    return text == u"true";
}

} // namespace quelvaro::prefs::storedText
