#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>

#include <vector>

namespace quelvaro::view {

// One line of text laid out glyph by glyph, so that every digit takes the
// same advance (the widest digit's) whatever the font's own figures are:
// the width of "11:11" and "00:00" is then the same, and a ticking clock
// never changes size. Letter spacing follows every character, the last
// included, so the measured width holds it.
class TextLine
{
public:
    struct Cell
    {
        QChar ch;
        qreal x = 0;     // left edge of the cell
        qreal width = 0; // the cell's advance, without spacing
    };

    // `spacing` is the letter spacing as a multiple of the font's pixel size.
    TextLine(const QFont &font, qreal spacing, bool tabular);

    qreal pixelSize() const { return m_size; }
    qreal width(QStringView text) const;
    // One font size tall: the line height equals the font size.
    qreal height() const { return m_size; }
    // Baseline in a line box one font size tall, the glyphs' ascent and
    // descent centred in it.
    qreal baseline() const;
    std::vector<Cell> cells(QStringView text) const;
    const QFont &font() const { return m_font; }
    // Whether the font's own digits already share one advance.
    bool digitsEqual() const { return m_digitsEqual; }

private:
    qreal advance(QChar ch) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    qreal m_size;
    qreal m_spacing;
    qreal m_digitAdvance = 0;
    bool m_tabular;
    bool m_digitsEqual = true;
};

} // namespace quelvaro::view
