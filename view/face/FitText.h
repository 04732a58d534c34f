#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include "view/paint/TextLine.h"

namespace quelvaro::view {

// The time text's size for a view: one measurement at a 100 px probe and a
// linear scale to 90 % of the view's width and 86 % of its height, clamped
// to 12..700 px. No search, so fitting never iterates or flickers.
class FitText
{
public:
    static constexpr qreal ProbeSize = 100;
    static constexpr qreal WidthShare = 0.90;
    static constexpr qreal HeightShare = 0.86;
    static constexpr qreal MinSize = 12;
    static constexpr qreal MaxSize = 700;
    static constexpr qreal Spacing = 0.012;

    // `font` is the time text's font; its size is ignored.
    explicit FitText(const QFont &font);

    // Width and height of `text` at the probe size, spacing included.
    QSizeF measure(const QString &text) const;
    qreal fit(const QString &text, const QSizeF &view) const;

private:
    static QFont atProbe(QFont font);

    TextLine m_probe;
};

} // namespace quelvaro::view
