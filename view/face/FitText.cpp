/*
 * Measures text once at the probe pixel size and scales that linearly to fit a view, so fitting
 * costs one measurement.
 */
#include "view/face/FitText.h"

#include <algorithm>

namespace quelvaro::view {

QFont FitText::atProbe(QFont font)
{
    font.setPixelSize(int(ProbeSize));
    return font;
}

FitText::FitText(const QFont &font) : m_probe(atProbe(font), Spacing, true) {}

QSizeF FitText::measure(const QString &text) const
{
    if (text.isEmpty())
        return {};
    return {m_probe.width(text), m_probe.height()};
}

qreal FitText::fit(const QString &text, const QSizeF &view) const
{
    const QSizeF probe = measure(text);
    if (probe.width() <= 0 || probe.height() <= 0)
        return ProbeSize;
    // The tighter axis wins: text measuring 400x100 at the probe in an 800x100 view gives min(1.8,
    // 0.86) = 0.86, so 86 px.
    const qreal scale = std::min(WidthShare * view.width() / probe.width(),
                                 HeightShare * view.height() / probe.height());
    return std::clamp(ProbeSize * scale, MinSize, MaxSize);
}

} // namespace quelvaro::view
