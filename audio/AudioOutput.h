#pragma once

#include "audio/CueTimeline.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace quelvaro::audio {

// Where cues are played. An output keeps itself going: it opens its device,
// notices when the device or the sound server goes away, reports that once and
// comes back by itself. Called from the UI thread only; nothing here may block
// it.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // The steady clock cues are due on, in milliseconds.
    virtual double nowMs() const = 0;
    // A cue may come soon: get ready to play (open, resume) without waiting.
    virtual void wake() = 0;
    // Plays one cue at its due time, or late, at once, if that has gone.
    virtual void schedule(const TimedCue &cue) = 0;
    // Takes back the cue scheduled with this id, unless it has begun.
    virtual void withdraw(std::uint64_t id) = 0;
    // The next cue known to come is due at `dueMs` on this clock (infinity:
    // none known). The output may rest until shortly before it; a cue that
    // comes unannounced is still played, as soon as the output is ready.
    virtual void expectCue(double dueMs) = 0;
};

// Creates the platform's output. Null, with a reason, only where there is no
// audio layer at all.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(QString *error)>;

} // namespace quelvaro::audio
