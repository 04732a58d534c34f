/*
 * Keeps each setting in its own member and routes every setter through one helper that writes the
 * member and signals only when the value differs. Setters check no range; loadPrefs checks stored
 * text before it calls them.
 */
#include "prefs/Preferences.h"

namespace quelvaro::prefs {

namespace {

// Compares with the type's own ==, so a QString is compared by content and an equal text sends
// nothing; `signal` is a pointer to the member signal, called on `self`.
template <typename T, typename Signal>
void assign(Preferences *self, T &field, const T &value, Signal signal)
{
    if (field == value)
        return;
    // The field is written before the signal, so a handler that reads the getter already sees the
    // new value.
    field = value;
    emit(self->*signal)();
}

} // namespace

Preferences::Preferences(QObject *parent) : QObject(parent) {}

void Preferences::setTotalSec(qint64 v)
{
    assign(this, m_totalSec, v, &Preferences::totalSecChanged);
}
void Preferences::setBgColor(const QString &v)
{
    assign(this, m_bgColor, v, &Preferences::bgColorChanged);
}
void Preferences::setBgOpacity(int v)
{
    assign(this, m_bgOpacity, v, &Preferences::bgOpacityChanged);
}
void Preferences::setColorMode(ColorMode v)
{
    assign(this, m_colorMode, v, &Preferences::colorModeChanged);
}
void Preferences::setWarnPercent(int v)
{
    assign(this, m_warnPercent, v, &Preferences::warnPercentChanged);
}
void Preferences::setBeepLast(int v)
{
    assign(this, m_beepLast, v, &Preferences::beepLastChanged);
}
void Preferences::setSticky(bool v)
{
    assign(this, m_sticky, v, &Preferences::stickyChanged);
}
void Preferences::setOvertime(bool v)
{
    assign(this, m_overtime, v, &Preferences::overtimeChanged);
}
void Preferences::setOtRemind(bool v)
{
    assign(this, m_otRemind, v, &Preferences::otRemindChanged);
}
void Preferences::setOtRemindBeeps(int v)
{
    assign(this, m_otRemindBeeps, v, &Preferences::otRemindBeepsChanged);
}
void Preferences::setOtRemindEvery(int v)
{
    assign(this, m_otRemindEvery, v, &Preferences::otRemindEveryChanged);
}

} // namespace quelvaro::prefs
