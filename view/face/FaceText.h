#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "view/face/SteppedColour.h"
#include "view/paint/TextRaster.h"
#include "view/paint/TextShadow.h"

#include <vector>

namespace quelvaro::view {

// One line of text with blurred shadows, drawn as two textures: the shadows,
// rasterised and blurred once per change of text, size or shadows, and the
// glyphs, recoloured when only the colour changes. Opacity and scale come
// from the item, so fades and pulses never blur again. Needs no shader, so
// it looks the same under the software adaptation and the GPU backends.
class FaceText : public QQuickItem
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FaceText)
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged FINAL)
    Q_PROPERTY(qreal fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged FINAL)
    // The colour the text goes to; over colorTransitionMs (linear) when set.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged FINAL)
    Q_PROPERTY(int colorTransitionMs READ colorTransitionMs WRITE setColorTransitionMs NOTIFY
                   colorTransitionMsChanged FINAL)
    Q_PROPERTY(QVariantList shadows READ shadows WRITE setShadows NOTIFY shadowsChanged FINAL)
    Q_PROPERTY(Stack stack READ stack WRITE setStack NOTIFY layoutChanged FINAL)
    Q_PROPERTY(
        qreal letterSpacing READ letterSpacing WRITE setLetterSpacing NOTIFY layoutChanged FINAL)
    Q_PROPERTY(bool tabular READ tabular WRITE setTabular NOTIFY layoutChanged FINAL)
    // Drawn as one image, the glyphs over their shadows, so that an opacity
    // fades the text as one layer (the overtime pulse).
    Q_PROPERTY(bool flat READ flat WRITE setFlat NOTIFY flatChanged FINAL)
    // How many times the shadows were rasterised and blurred; for tests and benchmarks.
    Q_PROPERTY(int blurCount READ blurCount NOTIFY blurCountChanged FINAL)

public:
    enum Stack
    {
        Display,
        Ui
    };
    Q_ENUM(Stack)

    explicit FaceText(QQuickItem *parent = nullptr);
    ~FaceText() override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    int colorTransitionMs() const { return m_transitionMs; }
    void setColorTransitionMs(int ms);
    // The 8-bit colour drawn now, part way through a transition or at its end.
    QRgb shownColor() const { return m_colour.shown(); }
    QVariantList shadows() const { return TextShadow::toList(m_shadows); }
    void setShadows(const QVariantList &shadows);
    Stack stack() const { return m_stack; }
    void setStack(Stack stack);
    qreal letterSpacing() const { return m_letterSpacing; }
    void setLetterSpacing(qreal spacing);
    bool tabular() const { return m_tabular; }
    void setTabular(bool tabular);
    int blurCount() const { return m_raster.blurCount(); }
    bool flat() const { return m_flat; }
    void setFlat(bool flat);

    // The text as one premultiplied image, the glyphs over their shadows, in
    // the window's device pixels (its ratio set), and where the scene puts
    // its top left in the window. Null before the first polish.
    QImage layerImage() const;
    QPoint layerOrigin() const;

signals:
    void textChanged();
    void fontSizeChanged();
    void colorChanged();
    void colorTransitionMsChanged();
    void shadowsChanged();
    void layoutChanged();
    void blurCountChanged();
    void flatChanged();
    // The layer image or its place changed; after the polish that made it.
    void layerChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void invalidateShape();
    void updateImplicitSize();
    QPointF scenePosition() const;

    QString m_text;
    qreal m_fontSize = 64;
    QColor m_color = Qt::white;
    int m_transitionMs = 0;

    // The colour transition wakes only when the drawn colour moves a step,
    // not on every animation frame.
    SteppedColour m_colour;
    std::vector<TextShadow> m_shadows;
    Stack m_stack = Display;
    qreal m_letterSpacing = 0;
    bool m_tabular = true;

    // What the polish has to draw again.
    bool m_shapeDirty = true;
    bool m_textDirty = false;
    bool m_colourDirty = true;
    // Images the paint node has yet to take up.
    bool m_shadowImageNew = false;
    bool m_glyphImageNew = false;
    TextRaster m_raster;
    bool m_unscaledNode = true;
    bool m_flat = false;
    bool m_flatNode = false;
};

} // namespace quelvaro::view
