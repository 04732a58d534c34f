#pragma once

#include "shell/Version.h"

namespace quelvaro::shell::identity {

inline constexpr char ProductName[] = "Quelvaro";
inline constexpr char Version[] = QUELVARO_VERSION_STRING;
// Names the application to the system and keys its per-user data.
inline constexpr char ApplicationId[] = "id.quelvaro.timer";
inline constexpr char MainWindowLabel[] = "main";
inline constexpr char MainWindowTitle[] = "Quelvaro";

} // namespace quelvaro::shell::identity
