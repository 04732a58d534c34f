// The digits' colour mode as the program knows it. The settings file keeps
// it by name ("white" or "black", StoredText); QML knows it as ColorMode.
#pragma once

#include <QObject>

namespace quelvaro::prefs {
// The namespace's one meta-object: its enums, for QML and debug output.
Q_NAMESPACE

enum class ColorMode
{
    White, // light digits on a dark plate
    Black, // dark digits on a light plate
};
Q_ENUM_NS(ColorMode)

} // namespace quelvaro::prefs
