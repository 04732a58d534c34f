#pragma once

namespace quelvaro::identity {

inline constexpr char ProductName[] = "Quelvaro";
inline constexpr char Version[] = "2.0.0";
// Names the application to the system and keys its per-user data.
inline constexpr char ApplicationId[] = "id.quelvaro.timer";
inline constexpr char MainWindowLabel[] = "main";
inline constexpr char MainWindowTitle[] = "Quelvaro";

} // namespace quelvaro::identity
