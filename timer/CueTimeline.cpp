/*
 * Turns cues due on the engine's millisecond clock into tone start times on the mixer's frame
 * clock. observe ties the current write frame to the instant it will be heard, and heardAtMs
 * extrapolates from that anchor at the sample rate. place, run by each render before mixing, hands
 * cues due within a second to the mixer, starting late ones at the next frame or dropping them,
 * and keeps the rest waiting. dropStale discards waiting cues that are too old to play.
 */
#include "CueTimeline.h"

#include <algorithm>
#include <cmath>

namespace quelvaro {

namespace {
// Cues further ahead than this wait, so they get the freshest mapping.
constexpr double PlaceAheadMs = 1000;
} // namespace

CueTimeline::CueTimeline(int sampleRate, double leadMs) : m_mixer(sampleRate), m_leadMs(leadMs)
{
    m_waiting.reserve(16);
}

void CueTimeline::observe(double nowMs, double latencyMs)
{
    const std::int64_t w = writeFrame();
    const double heard = nowMs + latencyMs;
    // The first reading only sets the anchor, since there is no prediction yet to compare it with.
    if (!m_mapped) {
        m_mapped = true;
        m_anchorFrame = w;
        m_anchorMs = heard;
        return;
    }
    // Example: a prediction of 1004 ms against a reading of 1000 ms gives an error of -4; unless 4
    // exceeds ResyncMs, the anchor becomes 1004 - 0.25 = 1003.75 ms.
    const double predicted = heardAtMs(w);
    const double error = heard - predicted;
    m_anchorFrame = w;
    // Single readings jitter by the wake-up delay of the pull; the stream's
    // rate is steady. Follow slow drift, jump only on a real break.
    m_anchorMs = std::fabs(error) > ResyncMs ? heard : predicted + error / 16;
}

double CueTimeline::heardAtMs(std::int64_t frame) const
{
    return m_anchorMs + double(frame - m_anchorFrame) * 1000.0 / sampleRate();
}

void CueTimeline::add(const TimedCue &cue)
{
    if (cue.count > 0)
        m_waiting.push_back(cue);
}

void CueTimeline::place()
{
    if (!m_mapped || m_waiting.empty())
        return;
    const std::int64_t w = writeFrame();
    const double rate = sampleRate();
    const double nextHeard = heardAtMs(w);
    // Earliest due first; the stable sort keeps cues with equal due times in the order they were
    // added.
    std::stable_sort(m_waiting.begin(), m_waiting.end(),
                     [](const TimedCue &a, const TimedCue &b) { return a.dueMs < b.dueMs; });
    // keep compacts the cues still too far ahead toward the front, and the erase after the loop
    // trims everything behind it.
    auto keep = m_waiting.begin();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        const TimedCue &cue = *it;
        const double heardAt = cue.dueMs + m_leadMs;
        if (heardAt - nextHeard > PlaceAheadMs) {
            *keep++ = cue;
            continue;
        }
        // Example: at 48000 Hz, a cue heard 10 ms after the next write frame starts 480 frames
        // past it.
        std::int64_t start = w + std::llround((heardAt - nextHeard) * rate / 1000.0);
        if (start < w) {
            // Late: it can start at the next frame at the earliest.
            const double overdueMs = nextHeard - heardAt;
            // Dropped once its own deadline has passed on the engine clock (lead removed) or once
            // it is more than MaxLateMs overdue; otherwise counted as late and started at once.
            if (nextHeard - m_leadMs >= cue.lateUntilMs || overdueMs > MaxLateMs) {
                ++m_dropped;
                continue;
            }
            ++m_late;
            start = w;
        }
        std::array<ToneSpec, TimedCue::MaxTones> tones;
        // Tones beyond MaxTones are cut; each tone keeps its offset within the cue, added to the
        // cue's start frame in seconds.
        const size_t n = std::min(cue.count, tones.size());
        for (size_t i = 0; i < n; ++i)
            tones[i] = {cue.tones[i].freq, double(start) / rate + cue.tones[i].start,
                        cue.tones[i].dur};
        m_mixer.schedule(std::span<const ToneSpec>(tones.data(), n));
    }
    m_waiting.erase(keep, m_waiting.end());
}

void CueTimeline::dropStale(double nowMs)
{
    std::erase_if(m_waiting, [&](const TimedCue &cue) {
        // These are the same two limits place applies to late cues, measured here against the
        // given time.
        const bool stale = nowMs - cue.dueMs > MaxLateMs || nowMs >= cue.lateUntilMs;
        m_dropped += stale;
        return stale;
    });
}

void CueTimeline::render(float *out, int frames)
{
    // Placing just before mixing maps cues against the write frame this call is about to fill.
    place();
    m_mixer.render(out, frames);
}

} // namespace quelvaro
