#include "timer/TimeText.h"

#include <cmath>

namespace quelvaro::timer {

double roundSeconds(double seconds)
{
    // floor(x + 0.5) misrounds values just below a half (0.49999999999999994).
    const double whole = std::floor(seconds);
    return seconds - whole >= 0.5 ? whole + 1.0 : whole;
}

namespace {

void appendTwoDigits(QString &out, int value)
{
    out += QLatin1Char(char('0' + value / 10));
    out += QLatin1Char(char('0' + value % 10));
}

} // namespace

QString fmt(double seconds)
{
    double s = roundSeconds(seconds);
    if (!(s > 0.0)) // also catches NaN
        s = 0.0;
    const double hours = std::floor(s / 3600.0);
    const double rest = s - hours * 3600.0; // 0 .. 3599, exact for whole seconds
    const int minutes = int(rest / 60.0);
    const int secs = int(rest) % 60;

    QString out;
    out.reserve(12);
    if (hours > 0.0) {
        // Hours have no digit limit: a stored duration may be far above a day.
        out += QString::number(hours, 'f', 0);
        out += QLatin1Char(':');
    }
    appendTwoDigits(out, minutes);
    out += QLatin1Char(':');
    appendTwoDigits(out, secs);
    return out;
}

QString faceText(double remaining)
{
    if (remaining < 0.0)
        return QLatin1Char('+') + fmt(-remaining);
    return fmt(remaining);
}

QString previewText(double remaining)
{
    return fmt(std::fabs(remaining));
}

} // namespace quelvaro::timer
