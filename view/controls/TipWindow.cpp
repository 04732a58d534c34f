#include "view/controls/TipWindow.h"

#include "view/Theme.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace quelvaro::view {

namespace {

constexpr int FontPx = 12;
constexpr int PadX = 8;
constexpr int PadY = 4;
// Clear of the pointer's arrow below it; a little gap where it goes above.
constexpr int BelowPointer = 22;
constexpr int AbovePointer = 4;

} // namespace

TipWindow::TipWindow(QWindow *owner)
{
    setObjectName(QStringLiteral("tooltip"));
    setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput);
    // An owned window stays above its owner, also when the owner is raised
    // again to keep it on top of other programs.
    setTransientParent(owner);
    m_font = Theme::uiFont();
    m_font.setPixelSize(FontPx);
    m_font.setWeight(QFont::Normal);
}

void TipWindow::setText(const QString &text)
{
    m_text = text;
    setTitle(text); // what assistive tools read
    const QSizeF textSize = QFontMetricsF(m_font).size(Qt::TextSingleLine, text);
    resize(int(std::ceil(textSize.width())) + 2 * PadX,
           int(std::ceil(textSize.height())) + 2 * PadY);
    update();
}

void TipWindow::placeAtPointer()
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
    if (screen)
        setScreen(screen);
    setPosition(at);
}

void TipWindow::paintEvent(QPaintEvent *)
{
    const Theme theme;
    QPainter p(this);
    const QRect box(QPoint(), size());
    QColor panel = theme.panel;
    panel.setAlphaF(1);
    p.fillRect(box, panel);
    p.setPen(theme.line);
    p.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(theme.ink);
    p.setFont(m_font);
    p.drawText(QRectF(box), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

} // namespace quelvaro::view
