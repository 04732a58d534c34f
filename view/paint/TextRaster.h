// The CPU raster engine behind one line of text with blurred shadows.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

#include "view/paint/TextLine.h"
#include "view/paint/TextShadow.h"

#include <vector>

namespace quelvaro::view {

// Draws a line of text into two premultiplied images in device pixels: the
// shadows (the glyph coverage blurred and tinted per shadow, stacked) and
// the glyphs (the coverage tinted). A new text that lays out in the same
// cells redraws only the changed cells' columns; a new colour only tints the
// glyphs again. Lines are laid out once per font, spacing and figure style
// (layout()) and drawn scaled, so the drawn width is the measured one.
class TextRaster
{
public:
    // What redrawCells() did.
    enum class CellUpdate
    {
        Relayout,  // the text lays out differently: draw() it anew
        Unchanged, // no cell changed
        Redrawn    // the changed cells were drawn again
    };

    // The shared layout of `font` (at its pixel size) with that spacing and figure style.
    static const TextLine &layout(const QFont &font, qreal spacing, bool tabular);

    // Draws `text` from scratch with `line` scaled to `fontSize`, the shadows
    // in logical pixels, at `dpr` device pixels per logical one.
    void draw(const TextLine &line, qreal fontSize, std::vector<TextShadow> shadows,
              const QString &text, qreal dpr);
    CellUpdate redrawCells(const QString &text);
    // The glyphs in `colour`.
    void tintGlyphs(QRgb colour);

    bool isNull() const { return m_mask.isNull(); }
    QSize pixelSize() const { return m_mask.size(); }
    qreal devicePixelRatio() const { return m_dpr; }
    // Where the images lie, in logical pixels from the line box's top left.
    QRectF imageRect() const { return m_imageRect; }
    const QImage &shadowImage() const { return m_shadowImage; }
    const QImage &glyphImage() const { return m_glyphImage; }
    // The glyphs over the shadows in one image (its ratio set); null before
    // both are drawn. Made when first asked after a change.
    QImage layer() const;
    // How many times the shadows were rasterised and blurred.
    int blurCount() const { return m_blurCount; }

private:
    void redraw(int x0, int x1);
    qreal glyphOverhang() const;

    const TextLine *m_line = nullptr;
    qreal m_fontSize = 0;
    std::vector<TextShadow> m_shadows;
    qreal m_dpr = 1;
    QImage m_mask;                 // glyph coverage, Format_Alpha8
    QString m_text;                // the text the images show
    std::vector<QImage> m_blurred; // each shadow's blurred coverage
    QImage m_shadowImage;
    QImage m_glyphImage;
    QRectF m_imageRect;
    int m_blurCount = 0;
    mutable QImage m_layer;
    mutable bool m_layerDirty = true;
};

} // namespace quelvaro::view
