#include "controls/Tooltip.h"

#include "Theme.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <cmath>

namespace quelvaro {

// The tip itself: one line of text on the panel colour, drawn by the
// program, in a window the system keeps above the others and that takes no
// input or focus.
class TipWindow final : public QRasterWindow
{
public:
    TipWindow()
    {
        setObjectName(QStringLiteral("tooltip"));
        setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
        m_font = Theme::uiFont();
        m_font.setPixelSize(FontPx);
    }

    void setText(const QString &text)
    {
        m_text = text;
        setTitle(text); // what assistive tools read
        const QSizeF textSize = QFontMetricsF(m_font).size(Qt::TextSingleLine, text);
        resize(int(std::ceil(textSize.width())) + 2 * PadX,
               int(std::ceil(textSize.height())) + 2 * PadY);
        update();
    }

    // Just below the pointer, kept on the pointer's screen; above the
    // pointer where there is no room below.
    void placeAtPointer()
    {
        const QPoint pointer = QCursor::pos();
        QScreen *screen = QGuiApplication::screenAt(pointer);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(pointer, size());
        QPoint at = pointer + QPoint(0, BelowPointer);
        if (at.y() + height() > area.bottom() + 1)
            at.setY(pointer.y() - height() - AbovePointer);
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
        at.setY(qMax(area.top(), at.y()));
        setScreen(screen);
        setPosition(at);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Theme theme;
        QPainter p(this);
        QColor panel = theme.panel;
        panel.setAlphaF(1);
        p.fillRect(rect(), panel);
        p.setPen(theme.line);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(theme.ink);
        p.setFont(m_font);
        p.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, m_text);
    }

private:
    static constexpr int FontPx = 12;
    static constexpr int PadX = 8;
    static constexpr int PadY = 4;
    static constexpr int BelowPointer = 22;
    static constexpr int AbovePointer = 4;

    QFont m_font;
    QString m_text;
};

Tooltip::Tooltip(QObject *parent) : QObject(parent)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(ShowDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &Tooltip::show);
}

Tooltip::~Tooltip() = default;

void Tooltip::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    if (!m_shown)
        return;
    if (m_text.isEmpty())
        hide();
    else
        m_window->setText(m_text);
}

void Tooltip::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
    if (hovered && !m_pressed && !m_dismissed) {
        m_delay.start();
    } else if (!hovered) {
        m_dismissed = false;
        hide();
    }
}

void Tooltip::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    emit pressedChanged();
    if (pressed) {
        m_dismissed = m_hovered;
        hide();
    }
}

void Tooltip::show()
{
    if (!m_hovered || m_pressed || m_dismissed || m_text.isEmpty())
        return;
    if (!m_window)
        m_window = std::make_unique<TipWindow>();
    m_window->setText(m_text);
    m_window->placeAtPointer();
    m_window->show();
    if (!m_shown) {
        m_shown = true;
        emit shownChanged();
    }
}

void Tooltip::hide()
{
    m_delay.stop();
    if (m_window)
        m_window->hide();
    if (m_shown) {
        m_shown = false;
        emit shownChanged();
    }
}

} // namespace quelvaro
