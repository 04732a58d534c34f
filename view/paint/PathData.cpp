/*
 * Parses compact path data into a QPainterPath. A Scanner walks the text, skipping spaces and
 * commas, and hands out command letters, numbers and one-character arc flags. pathFromData keeps
 * the last command so further operands repeat it, tracks the current point and the subpath start
 * for relative commands and Z, and returns the path built so far at the first token it cannot
 * read. Arcs go through arcTo, which finds the ellipse's centre and angles from its endpoints and
 * appends cubic segments.
 */
#include "view/paint/PathData.h"

#include <QtMath>

#include <cmath>
#include <optional>

namespace quelvaro::view {

namespace {

// The position only moves forward, except where a failed number puts it back where it began.
class Scanner
{
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    void skipSeparators()
    {
        while (m_pos < m_text.size() &&
               (m_text[m_pos].isSpace() || m_text[m_pos] == QLatin1Char(',')))
            ++m_pos;
    }

    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_text.size();
    }

    bool atCommand()
    {
        skipSeparators();
        // e and E are never commands, because they belong to a number's exponent.
        return m_pos < m_text.size() && m_text[m_pos].isLetter() &&
               m_text[m_pos] != QLatin1Char('e') && m_text[m_pos] != QLatin1Char('E');
    }

    // Only valid right after atCommand returned true.
    QChar takeCommand() { return m_text[m_pos++]; }

    // Reads an optional sign, digits, an optional fraction and an optional exponent: "-.5e2" gives
    // -50, and "1.5.5" gives 1.5, then 0.5 on the next call.
    std::optional<double> number()
    {
        skipSeparators();
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
            return m_pos > from;
        };
        if (m_pos < m_text.size() &&
            (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+')))
            ++m_pos;
        bool any = digits();
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('.')) {
            ++m_pos;
            any = digits() || any;
        }
        // A bare sign or a lone dot is no number; the position is restored so nothing is consumed.
        if (!any) {
            m_pos = start;
            return std::nullopt;
        }
        if (m_pos < m_text.size() &&
            (m_text[m_pos] == QLatin1Char('e') || m_text[m_pos] == QLatin1Char('E'))) {
            const qsizetype mark = m_pos++;
            if (m_pos < m_text.size() &&
                (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+')))
                ++m_pos;
            // An exponent marker without digits, as in "2e", is left unread and the number ends
            // before it.
            if (!digits())
                m_pos = mark;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok) {
            m_pos = start;
            return std::nullopt;
        }
        return value;
    }

    // An arc flag: a single 0 or 1, which may run straight into the next number.
    std::optional<bool> flag()
    {
        skipSeparators();
        // In "0110 10" two flags read 0 and 1, and the numbers that follow are 10 and 10.
        if (m_pos < m_text.size() &&
            (m_text[m_pos] == QLatin1Char('0') || m_text[m_pos] == QLatin1Char('1')))
            return m_text[m_pos++] == QLatin1Char('1');
        return std::nullopt;
    }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

// The signed angle from u to v in (-π, π], from their cross and dot products.
double angleBetween(double ux, double uy, double vx, double vy)
{
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

// Endpoint to centre conversion of an elliptical arc, then quarter-turn
// Bézier segments along it.
void arcTo(QPainterPath &path, QPointF from, double rx, double ry, double rotationDeg,
           bool largeArc, bool sweep, QPointF to)
{
    // Coincident endpoints draw nothing, as in SVG.
    if (from == to)
        return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    // A zero radius gives a straight line.
    if (rx == 0.0 || ry == 0.0) {
        path.lineTo(to);
        return;
    }
    const double phi = qDegreesToRadians(rotationDeg);
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx = (from.x() - to.x()) / 2.0, dy = (from.y() - to.y()) / 2.0;
    // Half the chord, rotated into the ellipse's own axes.
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;

    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // Radii too small to span the endpoints are scaled up until the ellipse just fits: from (0, 0)
    // to (10, 0) with radii 2, lambda is 25 / 4 and the radii become 5, a half circle.
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After such scaling num is zero up to rounding, so a tiny negative is clamped rather than
    // sent to sqrt.
    double coef = std::sqrt(std::max(0.0, num / den));
    // Of the two possible centres, this sign picks the one matching the flags.
    if (largeArc == sweep)
        coef = -coef;
    const double cx1 = coef * rx * y1 / ry, cy1 = -coef * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (from.x() + to.x()) / 2.0;
    const double cy = s * cx1 + c * cy1 + (from.y() + to.y()) / 2.0;

    const double theta = angleBetween(1.0, 0.0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta =
        angleBetween((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // The sweep flag fixes the direction: delta is made negative when it is off and positive when
    // it is on.
    if (!sweep && delta > 0)
        delta -= 2 * M_PI;
    else if (sweep && delta < 0)
        delta += 2 * M_PI;

    auto point = [&](double t) {
        const double ex = rx * std::cos(t), ey = ry * std::sin(t);
        return QPointF(cx + c * ex - s * ey, cy + s * ex + c * ey);
    };
    auto tangent = [&](double t) {
        const double ex = -rx * std::sin(t), ey = ry * std::cos(t);
        return QPointF(c * ex - s * ey, s * ex + c * ey);
    };

    // The 1e-9 keeps an exact quarter turn at one segment; a half turn gives two.
    const int segments = std::max(1, int(std::ceil(std::fabs(delta) / (M_PI / 2) - 1e-9)));
    const double step = delta / segments;
    // The control-point distance for a circular arc of this angle, scaled by the radii through
    // tangent; about 0.552 for a quarter turn.
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    double t = theta;
    for (int i = 0; i < segments; ++i) {
        const double t2 = t + step;
        // The last segment ends exactly on the target, so rounding in point does not leave a gap.
        const QPointF end = i + 1 == segments ? to : point(t2);
        path.cubicTo(point(t) + k * tangent(t), end - k * tangent(t2), end);
        t = t2;
    }
}

} // namespace

QPainterPath pathFromData(QStringView data)
{
    QPainterPath path;
    Scanner in(data);
    QChar command;
    QPointF current, subpathStart;

    while (!in.atEnd()) {
        // Numbers without a new letter repeat the previous command; numbers before any command end
        // parsing.
        if (in.atCommand())
            command = in.takeCommand();
        else if (command.isNull())
            break;
        const bool relative = command.isLower();
        const QPointF base = relative ? current : QPointF();
        switch (command.toUpper().unicode()) {
        case 'Z':
            path.closeSubpath();
            current = subpathStart;
            // After Z no command repeats, so bare numbers following it stop parsing.
            command = QChar();
            continue;
        case 'M':
        case 'L': {
            const auto x = in.number();
            // Each number is read only if the one before it was, so the first missing operand ends
            // parsing.
            const auto y = x ? in.number() : std::nullopt;
            if (!y)
                return path;
            current = base + QPointF(*x, *y);
            if (command.toUpper() == QLatin1Char('M')) {
                path.moveTo(current);
                subpathStart = current;
                // Further pairs after a move are lines.
                command = relative ? QLatin1Char('l') : QLatin1Char('L');
            } else {
                path.lineTo(current);
            }
            break;
        }
        case 'H': {
            const auto x = in.number();
            if (!x)
                return path;
            current.setX(*x + (relative ? current.x() : 0.0));
            path.lineTo(current);
            break;
        }
        case 'V': {
            const auto y = in.number();
            if (!y)
                return path;
            current.setY(*y + (relative ? current.y() : 0.0));
            path.lineTo(current);
            break;
        }
        case 'C': {
            double v[6];
            for (double &n : v) {
                const auto value = in.number();
                if (!value)
                    return path;
                n = *value;
            }
            // All three points of a relative curve are taken from the point before the command,
            // not from each other.
            const QPointF end = base + QPointF(v[4], v[5]);
            path.cubicTo(base + QPointF(v[0], v[1]), base + QPointF(v[2], v[3]), end);
            current = end;
            break;
        }
        case 'A': {
            const auto rx = in.number();
            const auto ry = rx ? in.number() : std::nullopt;
            const auto rotation = ry ? in.number() : std::nullopt;
            const auto large = rotation ? in.flag() : std::nullopt;
            const auto sweep = large ? in.flag() : std::nullopt;
            const auto x = sweep ? in.number() : std::nullopt;
            const auto y = x ? in.number() : std::nullopt;
            if (!y)
                return path;
            const QPointF end = base + QPointF(*x, *y);
            arcTo(path, current, *rx, *ry, *rotation, *large, *sweep, end);
            current = end;
            break;
        }
        default:
            // Any other command letter ends parsing with the path so far.
            return path;
        }
    }
    return path;
}

} // namespace quelvaro::view
