/*
 * Maps the stream's frames to steady-clock time from its latency readings and keeps announced cues
 * waiting. Each render places onto the tone mixer the cues that start within the frames about to
 * be written. Nothing is placed until observe() has given a mapping; unmap() or a new rate stops
 * placement until the next reading.
 */
#include "audio/CueTimeline.h"

#include "audio/Logging.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace quelvaro::audio {

CueTimeline::CueTimeline(int sampleRate, double leadMs) : m_mixer(sampleRate), m_leadMs(leadMs)
{
    m_waiting.reserve(16);
}

void CueTimeline::setSampleRate(int rate)
{
    if (rate == sampleRate())
        return;
    // A new mixer drops placed tones and starts counting frames again, so the old mapping and
    // clear frame no longer refer to real frames.
    m_mixer = ToneMixer(rate);
    m_mapped = false;
    m_clearFrame = 0;
}

std::int64_t CueTimeline::observe(double nowMs, double latencyMs)
{
    const std::int64_t w = writeFrame();
    const double heard = nowMs + latencyMs;
    // During the first SettleMs every reading replaces the anchor outright. m_mappedAtMs is set
    // only by the first reading, so the settling window is not extended.
    if (!m_mapped || nowMs - m_mappedAtMs < SettleMs) {
        if (!m_mapped)
            m_mappedAtMs = nowMs;
        m_mapped = true;
        m_offReadings = 0;
        m_anchorFrame = w;
        m_anchorMs = heard;
    } else {
        const double predicted = heardAtMs(w);
        const double error = heard - predicted;
        m_anchorFrame = w;
        m_offReadings = std::fabs(error) > BreakMs ? m_offReadings + 1 : 0;
        // After five readings in a row off by more than BreakMs, the mapping is taken afresh and
        // settling starts over.
        if (m_offReadings >= BreakReadings) {
            m_offReadings = 0;
            m_anchorMs = heard;
            m_mappedAtMs = nowMs;
        } else {
            // Example: a prediction of 1000.00 and a reading of 1000.50 move the anchor only to
            // 1000.02.
            m_anchorMs = predicted + std::clamp(error, -SlewMs, SlewMs);
        }
    }
    if (latencyMs >= 0)
        return 0;
    // Example: a latency of -10 ms at 48000 Hz skips 480 frames.
    const std::int64_t behind = std::llround(-latencyMs * sampleRate() / 1000.0);
    skip(behind);
    return behind;
}

void CueTimeline::skip(std::int64_t frames)
{
    // Tones already placed there were heard as silence; waiting cues are
    // placed afterwards, late.
    m_scratch.resize(4096);
    while (frames > 0) {
        const int n = int(std::min<std::int64_t>(frames, std::int64_t(m_scratch.size())));
        m_mixer.render(m_scratch.data(), n);
        frames -= n;
    }
}

double CueTimeline::heardAtMs(std::int64_t frame) const
{
    return m_anchorMs + double(frame - m_anchorFrame) * 1000.0 / sampleRate();
}

void CueTimeline::add(const TimedCue &cue)
{
    if (cue.withdraw)
        std::erase_if(m_waiting, [&](const TimedCue &waiting) { return waiting.id == cue.id; });
    else if (cue.count > 0)
        m_waiting.push_back(cue);
}

void CueTimeline::place(int frames)
{
    if (!m_mapped || m_waiting.empty())
        return;
    const std::int64_t w = writeFrame();
    const double rate = sampleRate();
    const double nextHeard = heardAtMs(w);
    // Sorting by due time places cues in due order, and the stable sort keeps equal ones in
    // arrival order.
    std::stable_sort(m_waiting.begin(), m_waiting.end(),
                     [](const TimedCue &a, const TimedCue &b) { return a.dueMs < b.dueMs; });
    auto keep = m_waiting.begin();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        const TimedCue &cue = *it;
        const double heardAt = cue.dueMs + m_leadMs;
        // Example at 48000 Hz: a cue due at 1000 with a 120 ms lead is heard at 1120. If the next
        // frame is heard at 1100, the cue is wanted 960 frames after w.
        const std::int64_t wanted = w + std::llround((heardAt - nextHeard) * rate / 1000.0);
        // Late: it can start at the next frame at the earliest, and not on
        // top of a cue that was itself played late.
        const std::int64_t start = std::max({wanted, w, m_clearFrame});
        // Placed only once its first frame is written now: until then it
        // can be taken back, and it gets the freshest mapping.
        if (start >= w + frames) {
            *keep++ = cue;
            continue;
        }
        const size_t n = std::min(cue.count, TimedCue::MaxTones);
        std::array<ToneSpec, TimedCue::MaxTones> tones;
        double lengthSec = 0;
        for (size_t i = 0; i < n; ++i) {
            tones[i] = {cue.tones[i].freq, double(start) / rate + cue.tones[i].start,
                        cue.tones[i].dur};
            lengthSec = std::max(lengthSec, cue.tones[i].start + cue.tones[i].dur);
        }
        if (start > wanted) {
            ++m_late;
            m_lastLateMs = double(start - wanted) * 1000.0 / rate;
            // Later cues may not start before this late cue, its tail and LateGapMs have passed.
            m_clearFrame =
                start + std::llround((lengthSec + ToneMixer::Tail + LateGapMs / 1000.0) * rate);
            qCWarning(lcAudio).noquote()
                << QStringLiteral("audio terlambat: bunyi diputar %1 ms setelah waktunya")
                       .arg(std::lround(m_lastLateMs));
        }
        m_mixer.schedule(std::span<const ToneSpec>(tones.data(), n));
    }
    m_waiting.erase(keep, m_waiting.end());
}

double CueTimeline::nextWaitingMs() const
{
    double next = std::numeric_limits<double>::infinity();
    for (const TimedCue &cue : m_waiting)
        next = std::min(next, cue.dueMs);
    return next;
}

void CueTimeline::render(float *out, int frames)
{
    // Placement comes first, so a cue starting within these frames is rendered in this same call.
    place(frames);
    m_mixer.render(out, frames);
}

} // namespace quelvaro::audio
