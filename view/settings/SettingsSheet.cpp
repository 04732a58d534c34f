#include "view/settings/SettingsSheet.h"

#include "prefs/Preferences.h"
#include "prefs/StoredText.h"
#include "timer/Countdown.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quelvaro::view {

namespace {

constexpr std::array<int, 11> PresetMinutes{1, 2, 3, 5, 10, 15, 20, 25, 30, 45, 60};
// The first swatch is the background before the user picks one.
constexpr std::array<const char *, 10> PALETTE{prefs::preference::BgColor.fallback,
                                               "#000000",
                                               "#2b2f3a",
                                               "#5b6072",
                                               "#f2f2f4",
                                               "#1d3a6b",
                                               "#0f5132",
                                               "#7a1f1f",
                                               "#7a5a17",
                                               "#3a2356"};

// A field as a whole number: its leading digits with their sign, as a stored
// number is read; "12.7" is 12. Nothing for an empty or non-numeric text.
// A run of digits too long for the type is held at its limit, so clamping
// it still gives the range's edge.
std::optional<qint64> readWhole(const QString &text)
{
    if (const auto number = prefs::storedText::readLeadingInteger(text))
        return number->value;
    return std::nullopt;
}

qint64 readDurationPart(const QString &text, qint64 max)
{
    return std::clamp<qint64>(readWhole(text).value_or(0), 0, max);
}

// The interval rule: nothing or 0 gives 10, the rest is held to 1-999.
int readEvery(const QString &text)
{
    const qint64 v = readWhole(text).value_or(0);
    if (v == 0)
        return int(prefs::preference::OtRemindEvery.fallback);
    return int(
        std::clamp(v, prefs::preference::OtRemindEvery.min, prefs::preference::OtRemindEvery.max));
}

QString percentText(int value)
{
    return QString::number(value) + QLatin1Char('%');
}

} // namespace

SettingsSheet::SettingsSheet(prefs::Preferences &prefs, timer::Countdown &countdown, Hooks hooks,
                             QObject *parent)
    : QObject(parent), m_prefs(prefs), m_countdown(countdown), m_hooks(std::move(hooks))
{
}

void SettingsSheet::startUp()
{
    // Only the slider: its value text keeps the default until the first opening.
    if (m_opacitySlider != m_prefs.bgOpacity()) {
        m_opacitySlider = m_prefs.bgOpacity();
        emit opacityChanged();
    }
    applyOvertimeSeg();
    applyOtRemind();
}

void SettingsSheet::openSettings()
{
    if (m_open)
        return;
    setTab(QStringLiteral("durasi"));
    const qint64 total = m_prefs.totalSec();
    setFieldText(Minutes, QString::number(total / 60));
    setFieldText(Seconds, QString::number(total % 60));
    showWarn(warnSliderFor(m_prefs.warnPercent()), m_prefs.warnPercent());
    showBeep(m_prefs.beepLast());
    setFieldText(Every, QString::number(m_prefs.otRemindEvery()));
    applyOtRemind();
    showOpacity(m_prefs.bgOpacity());
    markSwatch();
    std::fill(std::begin(m_wheelRest), std::end(m_wheelRest), 0);

    m_open = true;
    emit openChanged();
    emit opened();
    if (m_hooks.openView)
        m_hooks.openView();
}

void SettingsSheet::closeSettings()
{
    if (!m_open)
        return;
    m_open = false;
    emit openChanged();
    if (m_hooks.closeView)
        m_hooks.closeView();
    save();
}

void SettingsSheet::saveBeforeExit()
{
    if (!m_open || m_savedForExit)
        return;
    m_savedForExit = true;
    save();
}

void SettingsSheet::save()
{
    if (m_hooks.save)
        m_hooks.save();
}

void SettingsSheet::setTab(const QString &name)
{
    if (name != QLatin1String("durasi") && name != QLatin1String("tampilan"))
        return;
    if (name == m_tab)
        return;
    m_tab = name;
    emit tabChanged();
}

void SettingsSheet::setFieldText(Field field, const QString &text)
{
    switch (field) {
    case Minutes:
        if (text != m_minutesText) {
            m_minutesText = text;
            emit minutesTextChanged();
        }
        break;
    case Seconds:
        if (text != m_secondsText) {
            m_secondsText = text;
            emit secondsTextChanged();
        }
        break;
    case Every:
        if (text != m_everyText) {
            m_everyText = text;
            emit everyTextChanged();
        }
        break;
    }
}

void SettingsSheet::editField(Field field, const QString &text)
{
    // The field keeps the text as typed; clamped values are not written back.
    setFieldText(field, text);
    if (field == Every)
        applyEvery();
    else
        commitDuration();
}

void SettingsSheet::stepField(Field field, int steps)
{
    qint64 value = 0;
    qint64 max = MaxMinutes;
    qint64 min = 0;
    switch (field) {
    case Minutes:
        value = readDurationPart(m_minutesText, MaxMinutes);
        break;
    case Seconds:
        value = readDurationPart(m_secondsText, MaxSeconds);
        max = MaxSeconds;
        break;
    case Every:
        // From the interval in force, so an empty field steps from 10.
        value = readEvery(m_everyText);
        min = prefs::preference::OtRemindEvery.min;
        max = prefs::preference::OtRemindEvery.max;
        break;
    }
    editField(field, QString::number(std::clamp<qint64>(value + steps, min, max)));
}

void SettingsSheet::wheelField(Field field, int angleDelta)
{
    int &rest = m_wheelRest[field];
    rest += angleDelta;
    const int steps = rest / WheelNotch;
    rest -= steps * WheelNotch;
    if (steps != 0)
        stepField(field, steps);
}

void SettingsSheet::choosePreset(int minutes)
{
    setFieldText(Minutes, QString::number(minutes));
    setFieldText(Seconds, QStringLiteral("0"));
    commitDuration();
}

void SettingsSheet::commitDuration()
{
    const qint64 m = readDurationPart(m_minutesText, MaxMinutes);
    const qint64 s = readDurationPart(m_secondsText, MaxSeconds);
    const qint64 t = m * 60 + s;
    // An empty or zero duration leaves the one in force.
    if (t <= 0)
        return;
    m_countdown.commitDuration(t);
}

void SettingsSheet::applyEvery()
{
    m_prefs.setOtRemindEvery(readEvery(m_everyText));
    // The next reminder comes at the next whole multiple of the new
    // interval, whether or not reminders or overtime are on.
    m_countdown.reseedOtMark();
}

void SettingsSheet::moveWarnSlider(int value)
{
    const int v = warnSliderFor(value);
    showWarn(v, v);
    // The countdown renders on every change of the threshold.
    m_prefs.setWarnPercent(v);
}

void SettingsSheet::moveBeepSlider(int value)
{
    const int v = std::clamp(value, 0, int(prefs::preference::BeepLast.max));
    showBeep(v);
    m_prefs.setBeepLast(v);
}

void SettingsSheet::moveOpacitySlider(int value)
{
    const int v = std::clamp(value, 0, int(prefs::preference::BgOpacity.max));
    showOpacity(v);
    // The face applies the background on every change.
    m_prefs.setBgOpacity(v);
}

void SettingsSheet::chooseOvertime(bool on)
{
    m_prefs.setOvertime(on);
    applyOvertimeSeg();
    save();
}

void SettingsSheet::chooseRemind(bool on)
{
    m_prefs.setOtRemind(on);
    // Switched on in overtime: nothing sounds at once, the next reminder
    // comes at the next whole multiple of the interval.
    if (on)
        m_countdown.reseedOtMark();
    applyOtRemind();
    save();
}

void SettingsSheet::chooseRemindBeeps(int beeps)
{
    if (beeps < 1 || beeps > 3)
        return;
    m_prefs.setOtRemindBeeps(beeps);
    applyOtRemind();
    save();
}

void SettingsSheet::chooseColorMode(prefs::ColorMode mode)
{
    // QML hands over a number: only a mode the program has is taken.
    if (mode != prefs::ColorMode::White && mode != prefs::ColorMode::Black)
        return;
    // The face applies the mode and the countdown renders on every change.
    m_prefs.setColorMode(mode);
}

void SettingsSheet::chooseSwatch(int index)
{
    if (index < 0 || index >= int(PALETTE.size()))
        return;
    m_prefs.setBgColor(QString::fromLatin1(PALETTE[size_t(index)]));
    markSwatch();
}

void SettingsSheet::applyOvertimeSeg()
{
    if (m_overtimeMark == m_prefs.overtime())
        return;
    m_overtimeMark = m_prefs.overtime();
    emit overtimeMarkChanged();
}

void SettingsSheet::applyOtRemind()
{
    const bool on = m_prefs.otRemind();
    const int beeps = m_prefs.otRemindBeeps();
    if (on == m_remindMark && beeps == m_remindBeepsMark && m_remindRowsDimmed == !on)
        return;
    m_remindMark = on;
    m_remindBeepsMark = beeps;
    m_remindRowsDimmed = !on;
    emit remindMarksChanged();
}

void SettingsSheet::markSwatch()
{
    const QString color = m_prefs.bgColor();
    int active = -1;
    for (size_t i = 0; i < PALETTE.size(); ++i) {
        if (color == QLatin1String(PALETTE[i]))
            active = int(i);
    }
    if (active == m_activeSwatch)
        return;
    m_activeSwatch = active;
    emit activeSwatchChanged();
}

void SettingsSheet::showWarn(int slider, int percent)
{
    QString text = percentText(percent);
    if (slider == m_warnSlider && text == m_pctOut)
        return;
    m_warnSlider = slider;
    m_pctOut = std::move(text);
    emit warnChanged();
}

void SettingsSheet::showBeep(int seconds)
{
    QString text = beepText(seconds);
    if (seconds == m_beepSlider && text == m_beepOut)
        return;
    m_beepSlider = seconds;
    m_beepOut = std::move(text);
    emit beepChanged();
}

void SettingsSheet::showOpacity(int percent)
{
    QString text = percentText(percent);
    if (percent == m_opacitySlider && text == m_opOut)
        return;
    m_opacitySlider = percent;
    m_opOut = std::move(text);
    emit opacityChanged();
}

int SettingsSheet::warnSliderFor(int percent)
{
    // Stored values off the steps sit on the nearest one; below 5 on 5.
    const int nearest = (percent + WarnStep / 2) / WarnStep * WarnStep;
    return std::clamp(nearest, WarnMin, int(prefs::preference::WarnPercent.max));
}

QString SettingsSheet::beepText(int seconds)
{
    return seconds == 0 ? QStringLiteral("Mati")
                        : QString::number(seconds) + QStringLiteral(" dtk");
}

QVariantList SettingsSheet::presets() const
{
    QVariantList list;
    for (int m : PresetMinutes)
        list << m;
    return list;
}

QStringList SettingsSheet::palette() const
{
    QStringList list;
    for (const char *c : PALETTE)
        list << QString::fromLatin1(c);
    return list;
}

QString SettingsSheet::numberPattern() const
{
    return QStringLiteral("[-+]?[0-9]*[.,]?[0-9]*");
}

} // namespace quelvaro::view
