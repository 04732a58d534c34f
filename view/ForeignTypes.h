#pragma once

#include "prefs/Preferences.h"
#include "timer/Countdown.h"

#include <QtQml/qqml.h>

// The core libraries know nothing of QML; these make their types known to it.
struct CountdownForeign
{
    Q_GADGET
    QML_FOREIGN(quelvaro::timer::Countdown)
    QML_NAMED_ELEMENT(Countdown)
    QML_UNCREATABLE("owned by Overlay")
};

// The settings' enums (the colour mode) are the settings' own.
namespace ColorModeForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(quelvaro::prefs)
QML_NAMED_ELEMENT(ColorMode)
} // namespace ColorModeForeign

struct PreferencesForeign
{
    Q_GADGET
    QML_FOREIGN(quelvaro::prefs::Preferences)
    QML_NAMED_ELEMENT(Preferences)
    QML_UNCREATABLE("owned by Overlay")
};
