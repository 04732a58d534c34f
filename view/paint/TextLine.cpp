/*
 * Measures one line glyph by glyph from the font's metrics: the constructor finds the widest digit
 * advance once, advance() gives that advance to every digit when tabular, and width() and cells()
 * both add the letter spacing after each character, so the two agree.
 */
#include "view/paint/TextLine.h"

#include <algorithm>

namespace quelvaro::view {

// m_size falls back to the point size when the font has no pixel size; m_spacing can use m_size
// because m_size is declared, and so initialised, before it.
TextLine::TextLine(const QFont &font, qreal spacing, bool tabular)
    : m_font(font), m_metrics(font),
      m_size(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF()),
      m_spacing(spacing * m_size), m_tabular(tabular)
{
    // -1 marks that no digit has been measured yet; the first digit sets it.
    qreal lo = -1;
    for (char d = '0'; d <= '9'; ++d) {
        const qreal a = m_metrics.horizontalAdvance(QChar::fromLatin1(d));
        m_digitAdvance = std::max(m_digitAdvance, a);
        lo = lo < 0 ? a : std::min(lo, a);
    }
    // Digits count as equal when the widest and the narrowest differ by less than a thousandth of
    // the size, for example 0.016 px at size 16.
    m_digitsEqual = m_digitAdvance - lo < 1e-3 * m_size;
}

qreal TextLine::advance(QChar ch) const
{
    if (m_tabular && ch.isDigit())
        return m_digitAdvance;
    return m_metrics.horizontalAdvance(ch);
}

qreal TextLine::width(QStringView text) const
{
    qreal w = 0;
    for (QChar ch : text)
        w += advance(ch) + m_spacing;
    return w;
}

qreal TextLine::baseline() const
{
    const qreal content = m_metrics.ascent() + m_metrics.descent();
    return (m_size - content) / 2 + m_metrics.ascent();
}

std::vector<TextLine::Cell> TextLine::cells(QStringView text) const
{
    std::vector<Cell> out;
    out.reserve(text.size());
    qreal x = 0;
    for (QChar ch : text) {
        const qreal a = advance(ch);
        out.push_back({ch, x, a});
        x += a + m_spacing;
    }
    return out;
}

} // namespace quelvaro::view
