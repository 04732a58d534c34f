#pragma once

#include "audio/CueTimeline.h"

namespace quelvaro::audio {

// When the output stream plays and when it rests. A playing stream is pulled
// every few milliseconds, silence or not: a little CPU and a hundred or two
// wake-ups a second, all the time. A resting (corked, stopped) one costs
// nothing but needs a moment to play again. So the stream rests while no cue
// is near, wakes WakeAheadMs before the next cue it was told of, and stays
// up while cues follow each other closely (the last seconds' ticks, the
// alarm, reminders a second apart) instead of resting between them. A cue
// that comes unannounced wakes it at once and is heard as late as the wake
// takes beyond the output's lead.
struct CorkPolicy
{
    // Covers waking the stream (the server's answer and its first request:
    // about 11 ms on the test desktop's server, more where a sound card must
    // come out of its own sleep) and the settling of the stream's clock
    // mapping after it, so a foreseen cue is placed by a settled mapping.
    static constexpr double WakeAheadMs = CueTimeline::SettleMs + 200;
    // A playing stream keeps playing while a cue is due within this: ticks,
    // and reminders up to two seconds apart, never let it rest in between.
    static constexpr double KeepMs = 2500;
    // After the last sound has been heard, in case the stream's clock
    // readings were a little early.
    static constexpr double DrainMs = 100;
    // A cue announced but not come this long after its time will not come
    // (the engine has moved on): it no longer holds the stream up.
    static constexpr double ForgetMs = 3000;

    struct Decision
    {
        bool play = false;
        // When the answer may change with the same inputs; infinity: only
        // when they change.
        double recheckAtMs = 0;
    };

    // `playing`: whether the stream plays now. `nextDueMs`: the earliest cue
    // known to come, told or already handed over (infinity: none).
    // `soundUntilMs`: when the last sound the stream holds will have been
    // heard.
    static Decision decide(bool playing, double nowMs, double nextDueMs, double soundUntilMs);
};

} // namespace quelvaro::audio
