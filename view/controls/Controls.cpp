#include "controls/Controls.h"

#include "Countdown.h"

namespace quelvaro {

Controls::Controls(Countdown &countdown, QObject *parent) : QObject(parent), m_countdown(countdown)
{
    connect(&m_countdown, &Countdown::rendered, this, &Controls::updateStartButton);
}

void Controls::updateStartButton()
{
    const bool running = m_countdown.running();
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
    if (m_pinOn == sticky && m_pinTip == tip)
        return;
    m_pinOn = sticky;
    m_pinTip = std::move(tip);
    emit pinChanged();
}

} // namespace quelvaro
