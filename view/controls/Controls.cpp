/*
 * Holds what the dock's buttons display. The start button follows the countdown's rendered signal,
 * the pin follows showSticky, and chromeShown is derived again whenever either box changes.
 */
#include "view/controls/Controls.h"

#include "timer/Countdown.h"

namespace quelvaro::view {

Controls::Controls(timer::Countdown &countdown, QObject *parent)
    : QObject(parent), m_countdown(countdown)
{
    connect(&m_countdown, &timer::Countdown::rendered, this, &Controls::updateStartButton);
}

void Controls::updateStartButton()
{
    const bool running = m_countdown.running();
    // m_btnIconRunning is empty until the first render, so the first call always sets the glyph
    // and tooltip.
    if (m_btnIconRunning == running)
        return;
    m_btnIconRunning = running;
    m_startGlyph = running ? Glyph::Pause : Glyph::Play;
    m_startTip = running ? QStringLiteral("Pause") : QStringLiteral("Start");
    emit startButtonChanged();
}

void Controls::showSticky(bool sticky)
{
    QString tip = sticky ? QStringLiteral("Sticky aktif \u2014 klik untuk matikan")
                         : QStringLiteral("Sticky nonaktif \u2014 klik untuk aktifkan");
    // Comparing the tip as well catches the first call with sticky false, where m_pinOn already
    // matches but the default tip does not.
    if (m_pinOn == sticky && m_pinTip == tip)
        return;
    m_pinOn = sticky;
    m_pinTip = std::move(tip);
    emit pinChanged();
}

void Controls::setDockBox(const QRectF &box)
{
    if (box == m_dockBox)
        return;
    m_dockBox = box;
    emit boxesChanged();
    updateChromeShown();
}

void Controls::setChromeBox(const QRectF &box)
{
    if (box == m_chromeBox)
        return;
    m_chromeBox = box;
    emit boxesChanged();
    updateChromeShown();
}

void Controls::updateChromeShown()
{
    // Chrome at (300,0,90,30) and a dock at (100,20,250,60) overlap, so the chrome is hidden.
    // Empty default boxes never intersect, so it stays shown.
    const bool shown = !m_chromeBox.intersects(m_dockBox);
    if (shown == m_chromeShown)
        return;
    m_chromeShown = shown;
    emit chromeShownChanged();
}

} // namespace quelvaro::view
