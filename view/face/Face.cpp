/*
 * Keeps the face's view state in step with the countdown and the preferences. The constructor
 * routes their change signals into fitText, followCountdown, applyBg and applyColorMode, and each
 * of these recomputes a derived value and emits only when it moved. Shadow lists are built on read
 * from the faint and colour-mode flags, so a change to either emits shadowsChanged. The entry
 * animation waits until both startTransitions() and frameShown() have been called, in either
 * order, and plays again when the overtime pulse stops.
 */
#include "view/face/Face.h"

#include "prefs/Preferences.h"
#include "timer/Countdown.h"
#include "timer/WarningColor.h"
#include "view/Theme.h"
#include "view/paint/TextShadow.h"

namespace quelvaro::view {

namespace {

// The alpha is a fraction from 0 to 1.
QColor alpha(int r, int g, int b, qreal a)
{
    QColor c(r, g, b);
    c.setAlphaF(float(a));
    return c;
}

QColor alpha(timer::Rgb rgb, qreal a)
{
    return alpha(rgb.r, rgb.g, rgb.b, a);
}

} // namespace

Face::Face(prefs::Preferences &prefs, timer::Countdown &countdown, timer::Clock &clock,
           QObject *parent)
    : QObject(parent), m_prefs(prefs), m_countdown(countdown), m_fit(Theme::displayFont()),
      m_pulse(clock)
{
    const Theme theme;
    m_pulse.setHalfPeriodMs(theme.pulseHalfMs);
    m_pulse.setLow(theme.pulseLow);
    const QVariantList &c = theme.easeInOut;
    // The theme's easeInOut must hold at least four numbers: the control points x1, y1, x2, y2.
    m_pulse.setCurve(QPointF(c[0].toReal(), c[1].toReal()), QPointF(c[2].toReal(), c[3].toReal()));
    // The fitted size depends only on the text and the view: refit when either changes.
    connect(&m_countdown, &timer::Countdown::timeTextChanged, this, &Face::fitText);
    connect(&m_countdown, &timer::Countdown::rendered, this, &Face::followCountdown);
    connect(&m_countdown, &timer::Countdown::blinkChanged, this, &Face::followCountdown);
    connect(&m_countdown, &timer::Countdown::digitColorChanged, this, &Face::digitColorChanged);
    connect(&m_prefs, &prefs::Preferences::bgColorChanged, this, &Face::applyBg);
    connect(&m_prefs, &prefs::Preferences::bgOpacityChanged, this, &Face::applyBg);
    connect(&m_prefs, &prefs::Preferences::colorModeChanged, this, &Face::applyColorMode);
}

void Face::fitText()
{
    // Until QML sets a size there is nothing to fit to; the first setViewSize() fits.
    if (m_viewSize.isEmpty())
        return;
    const qreal size = m_fit.fit(m_countdown.timeText(), m_viewSize);
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    emit fontSizeChanged();
}

void Face::setViewSize(const QSizeF &size)
{
    if (size == m_viewSize)
        return;
    m_viewSize = size;
    emit viewSizeChanged();
    fitText();
}

void Face::applyBg()
{
    QColor color(m_prefs.bgColor());
    // An unset or unparsable colour falls back to the preference's default.
    if (!color.isValid())
        color = QColor(QString::fromLatin1(prefs::preference::BgColor.fallback));
    // bgOpacity is a percentage. For example, 30 gives alpha 0.3 and, being under FaintBelow, the
    // faint flag; 35 is no longer faint.
    color.setAlphaF(float(m_prefs.bgOpacity()) / 100.f);
    const bool faint = m_prefs.bgOpacity() < FaintBelow;
    // timeShadows reads m_bgFaint, so shadowsChanged goes out only when the flag flips, not on
    // every colour change.
    const bool faintChanged = faint != m_bgFaint;
    if (color == m_plateColor && !faintChanged)
        return;
    m_plateColor = color;
    m_bgFaint = faint;
    emit bgChanged();
    if (faintChanged)
        emit shadowsChanged();
}

void Face::applyColorMode()
{
    const bool black = m_prefs.colorMode() == prefs::ColorMode::Black;
    if (black == m_fcBlack)
        return;
    m_fcBlack = black;
    // timeShadows also reads m_fcBlack, hence both signals.
    emit colorModeChanged();
    emit shadowsChanged();
}

void Face::startTransitions()
{
    // transitionsChanged fires once; later calls only replay the entry.
    if (!m_transitions) {
        m_transitions = true;
        emit transitionsChanged();
    }
    // Played before the window shows, the entry would be half over by its
    // first visible frame.
    if (m_frameShown)
        emit entry();
    else
        m_entryAwaitsFrame = true;
}

void Face::frameShown()
{
    m_frameShown = true;
    if (m_entryAwaitsFrame) {
        m_entryAwaitsFrame = false;
        emit entry();
    }
}

QVariantList Face::timeShadows() const
{
    return TextShadow::toList(Theme::timeShadows(m_bgFaint, m_fcBlack));
}

QColor Face::digitColor() const
{
    const timer::Rgb rgb = m_countdown.digitColor();
    return QColor(rgb.r, rgb.g, rgb.b);
}

QColor Face::previewColor() const
{
    // The preview pill is never tinted: the mode's own digit colour.
    return alpha(timer::modeDigitColor(m_prefs.colorMode()), 1.0);
}

QVariantList Face::previewShadows() const
{
    return TextShadow::toList(Theme::previewShadows(m_fcBlack));
}

QString Face::watermarkText() const
{
    return QStringLiteral("quelvaro.id");
}

QColor Face::watermarkColor() const
{
    return m_fcBlack ? alpha(timer::BLACK_DIGITS, 0.6) : alpha(timer::WHITE_DIGITS, 0.5);
}

QVariantList Face::watermarkShadows() const
{
    return TextShadow::toList(Theme::watermarkShadows(m_fcBlack));
}

void Face::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    emit hoveredChanged();
}

void Face::followCountdown()
{
    const bool dimmed = m_countdown.over() && m_countdown.blink();
    if (dimmed != m_dimmed) {
        m_dimmed = dimmed;
        emit dimmedChanged();
    }
    const bool pulsing = m_countdown.overtime();
    if (pulsing != m_pulsing) {
        m_pulsing = pulsing;
        // The pulse runs only between the two pulsing changes.
        m_pulse.setRunning(pulsing);
        emit pulsingChanged();
        // The pulse ends: the digits enter again.
        if (!pulsing && m_transitions)
            emit entry();
    }
}

} // namespace quelvaro::view
