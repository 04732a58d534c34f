/*
 * Decides from the current time, the next due cue and the end of the sound already written whether
 * the stream plays, and when that answer can next change.
 */
#include "audio/CorkPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelvaro::audio {

CorkPolicy::Decision CorkPolicy::decide(bool playing, double nowMs, double nextDueMs,
                                        double soundUntilMs)
{
    constexpr double never = std::numeric_limits<double>::infinity();
    // A cue overdue by more than ForgetMs counts as none.
    if (nextDueMs < nowMs - ForgetMs)
        nextDueMs = never;
    const double drainedAt = soundUntilMs + DrainMs;
    const double untilDue = nextDueMs - nowMs;
    Decision d;
    // Example: the stream rests, holds no sound, now is 0 and the next cue is due at 1000. Because
    // 1000 exceeds WakeAheadMs (700), the stream keeps resting, and it is rechecked at 300.
    d.play = nowMs < drainedAt || untilDue <= (playing ? KeepMs : WakeAheadMs);

    // The moments ahead at which one of the rules above turns.
    d.recheckAtMs = never;
    auto consider = [&](double at) {
        if (at > nowMs)
            d.recheckAtMs = std::min(d.recheckAtMs, at);
    };
    consider(drainedAt);
    if (std::isfinite(nextDueMs)) {
        consider(nextDueMs - (d.play ? KeepMs : WakeAheadMs));
        consider(nextDueMs + ForgetMs);
    }
    return d;
}

} // namespace quelvaro::audio
