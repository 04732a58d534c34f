// The sound path's diagnostic category, "quelvaro.audio": its lines can be
// filtered with QT_LOGGING_RULES and read as they always have.
#pragma once

#include <QLoggingCategory>

namespace quelvaro::audio {
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
} // namespace quelvaro::audio
