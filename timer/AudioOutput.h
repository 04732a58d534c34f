#pragma once

#include "ToneMixer.h"

#include <QString>

#include <functional>
#include <memory>
#include <span>

namespace quelvaro {

// Where cues are played: a clock in seconds that tones are scheduled on, a
// running or suspended state with a resume request, and the tones themselves.
// Called from the UI thread only; nothing here may block it.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;

    // The output's own clock, in seconds.
    virtual double currentTime() const = 0;
    virtual bool suspended() const = 0;
    // Asks to resume; does not wait for it.
    virtual void resume() = 0;
    // Empty while the output works; otherwise why it stopped (device lost,
    // backend error). A failed output is dropped and opened afresh.
    virtual QString failure() const = 0;
    // Plays the tones of one cue; their start times are on this clock.
    virtual void schedule(std::span<const ToneSpec> cue) = 0;
};

// Opens the default output. Returns null and says why when there is none.
using AudioOutputFactory = std::function<std::unique_ptr<AudioOutput>(QString *error)>;

} // namespace quelvaro
