// A throw-away prototype, not part of the program: how little the overtime
// pulse could cost if its frames were composited outside the scene graph.
// The face is drawn once into two premultiplied images, the base (the plate
// and everything under the digits) and the digits with their shadows; every
// frame of one timer blends base + opacity x digits over the digits' box into
// the window's backing store and flushes only that box. bench/phases
// measures it beside bench/pulse_floor (one frame line per flush on stderr).
#include <QBackingStore>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QTransform>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr qint64 HalfPeriodMs = 525;
constexpr qreal LowOpacity = 0.4;

class PulseWindow : public QWindow
{
public:
    PulseWindow()
    {
        setSurfaceType(RasterSurface);
        QSurfaceFormat format;
        format.setAlphaBufferSize(8);
        setFormat(format);
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        resize(380, 220);
        m_curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(16);
        connect(&m_timer, &QTimer::timeout, this, [this] { frame(); });
    }

protected:
    void exposeEvent(QExposeEvent *) override
    {
        if (!isExposed())
            return;
        prepare();
        m_alpha = -1;
        paintAll();
        if (!m_timer.isActive()) {
            m_clock.start();
            m_timer.start();
        }
    }

    void resizeEvent(QResizeEvent *) override { m_store.resize(size()); }

private:
    // The face drawn once: the plate as the base, the digits and their
    // shadow as one premultiplied layer the size of their box.
    void prepare()
    {
        const qreal dpr = devicePixelRatio();
        const QSize px = size() * dpr;
        if (m_base.size() == px)
            return;
        m_base = QImage(px, QImage::Format_ARGB32_Premultiplied);
        m_base.setDevicePixelRatio(dpr);
        m_base.fill(Qt::transparent);
        {
            QPainter p(&m_base);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x0e, 0x10, 0x16, 189));
            p.drawRoundedRect(QRectF(QPointF(0, 0), size()), 24, 24);
        }
        // The overtime text fitted as the face fits it: 0.9 of the width.
        QFont font;
        font.setPixelSize(100);
        font.setWeight(QFont::DemiBold);
        QPainterPath probe;
        probe.addText(0, 0, font, QStringLiteral("+00:12"));
        const qreal fit = std::min(0.9 * width() / probe.boundingRect().width(),
                                   0.86 * height() / probe.boundingRect().height());
        const QPainterPath path = QTransform::fromScale(fit, fit).map(probe);
        const QRectF glyphs = path.boundingRect();
        const QPointF at = QPointF(width() / 2.0, height() / 2.0) - glyphs.center();
        const QRectF box = glyphs.translated(at).adjusted(-16, -16, 16, 16);
        m_box = QRect((box.topLeft() * dpr).toPoint(), (box.bottomRight() * dpr).toPoint());
        m_box = m_box.intersected(m_base.rect());
        m_digits = QImage(m_box.size(), QImage::Format_ARGB32_Premultiplied);
        m_digits.setDevicePixelRatio(dpr);
        m_digits.fill(Qt::transparent);
        QPainter p(&m_digits);
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-logicalBox().topLeft() + at);
        p.setPen(Qt::NoPen);
        for (int i = 6; i > 0; --i) { // a soft shadow, cheaply
            p.setBrush(QColor(0, 0, 0, 24));
            p.drawPath(path.translated(0, 2 + i * 0.5));
        }
        p.setBrush(QColor(255, 79, 79));
        p.drawPath(path);
    }

    qreal opacityAt(qint64 ms) const
    {
        const qreal t = qreal(ms % (2 * HalfPeriodMs)) / HalfPeriodMs;
        const qreal eased = m_curve.valueForProgress(t < 1 ? t : t - 1);
        const qreal dip = t < 1 ? eased : 1 - eased;
        return 1 - (1 - LowOpacity) * dip;
    }

    // Base + opacity x digits over the digits' box; the painter works in
    // logical pixels, the images carry their scale.
    void compose(QPainter &p, int alpha)
    {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(logicalBox(), m_base, QRectF(m_box));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setOpacity(alpha / 255.0);
        p.drawImage(logicalBox().topLeft(), m_digits);
        p.setOpacity(1);
    }

    QRectF logicalBox() const
    {
        const qreal dpr = devicePixelRatio();
        return QRectF(QPointF(m_box.topLeft()) / dpr, QSizeF(m_box.size()) / dpr);
    }

    void paintAll()
    {
        const QRect all(QPoint(0, 0), size());
        m_store.beginPaint(all);
        {
            QPainter p(m_store.paintDevice());
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(QPointF(0, 0), m_base);
            m_alpha = int(std::lround(opacityAt(m_clock.isValid() ? m_clock.elapsed() : 0) * 255));
            compose(p, m_alpha);
        }
        m_store.endPaint();
        m_store.flush(all);
        std::fputs("pulse_composite: frame flushed\n", stderr);
    }

    // One frame: only when the 8-bit opacity moved, only the digits' box.
    void frame()
    {
        const int alpha = int(std::lround(opacityAt(m_clock.elapsed()) * 255));
        if (alpha == m_alpha || !isExposed())
            return;
        m_alpha = alpha;
        const QRect box = logicalBox().toAlignedRect();
        m_store.beginPaint(box);
        {
            QPainter p(m_store.paintDevice());
            compose(p, alpha);
        }
        m_store.endPaint();
        m_store.flush(box);
        std::fputs("pulse_composite: frame flushed\n", stderr);
    }

    QBackingStore m_store{this};
    QImage m_base;
    QImage m_digits;
    QRect m_box; // device pixels
    QEasingCurve m_curve{QEasingCurve::BezierSpline};
    QElapsedTimer m_clock;
    QTimer m_timer;
    int m_alpha = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    PulseWindow window;
    window.show();
    return app.exec();
}
