#pragma once

#include <QColor>
#include <QMetaType>
#include <QVariantList>

#include <vector>

namespace quelvaro::view {

// A text shadow: offset and blur radius in logical pixels, and its colour.
// The blur radius r is a Gaussian with standard deviation r / 2.
struct TextShadow
{
    Q_GADGET
    Q_PROPERTY(qreal x MEMBER x FINAL)
    Q_PROPERTY(qreal y MEMBER y FINAL)
    Q_PROPERTY(qreal blur MEMBER blur FINAL)
    Q_PROPERTY(QColor color MEMBER color FINAL)

public:
    qreal x = 0;
    qreal y = 0;
    qreal blur = 0;
    QColor color;

    qreal sigma() const { return blur / 2; }
    friend bool operator==(const TextShadow &, const TextShadow &) = default;

    // Shadows travel through the view as a list; the first lies on top.
    static QVariantList toList(const std::vector<TextShadow> &shadows);
    static std::vector<TextShadow> fromList(const QVariantList &list);
};

} // namespace quelvaro::view

Q_DECLARE_METATYPE(quelvaro::view::TextShadow)
