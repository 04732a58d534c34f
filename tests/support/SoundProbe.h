/*
 * Audio test helpers: OfflineOutput feeds scheduled tones to a real ToneMixer and renders samples
 * only on request, with its clock being the mixer's, while FakeOutput exposes the time, suspension
 * and failure as plain fields and stores each scheduled cue. toneLevel and peak then measure
 * rendered samples.
 */
#pragma once

#include "AudioOutput.h"
#include "ToneMixer.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace quelvaro::test {

// The mixer as an output that renders only when told: sample-exact and offline.
class OfflineOutput final : public AudioOutput
{
public:
    explicit OfflineOutput(int rate = 48000) : mixer(rate) {}

    double currentTime() const override { return mixer.clock(); }
    bool suspended() const override { return false; }
    void resume() override {}
    QString failure() const override { return {}; }
    void schedule(std::span<const ToneSpec> cue) override { mixer.schedule(cue); }

    // Renders `seconds` more and returns them.
    std::vector<float> render(double seconds, int block = 441)
    {
        // Sample count is seconds times rate, filled in blocks; e.g. 1 s at 48000 with block 441
        // is 108 full blocks and a last one of 372 samples.
        std::vector<float> out(size_t(std::llround(seconds * mixer.sampleRate())));
        for (size_t at = 0; at < out.size(); at += size_t(block))
            mixer.render(out.data() + at, int(std::min(out.size() - at, size_t(block))));
        return out;
    }

    ToneMixer mixer;
};

// A scriptable output for the cue player's states and failures.
class FakeOutput final : public AudioOutput
{
public:
    double currentTime() const override { return now; }
    bool suspended() const override { return isSuspended; }
    void resume() override { ++resumeRequests; }
    QString failure() const override { return failureText; }
    void schedule(std::span<const ToneSpec> cue) override
    {
        cues.emplace_back(cue.begin(), cue.end());
    }

    double now = 0;
    bool isSuspended = false;
    int resumeRequests = 0;
    QString failureText;
    std::vector<std::vector<ToneSpec>> cues;
};

// Amplitude of `freq` in samples [from, from + count): 1.0 for a full-scale
// sine at that frequency (Goertzel).
inline double toneLevel(std::span<const float> samples, int rate, double freq, size_t from,
                        size_t count)
{
    // A start at or past the end, or a zero count, gives 0 before any division by count.
    count = std::min(count, samples.size() > from ? samples.size() - from : 0);
    if (count == 0)
        return 0;
    const double w = 2 * std::numbers::pi * freq / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s0 = samples[from + i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // The power is clamped at zero before the square root; dividing by count and doubling scales a
    // full-scale sine to about 1.
    return 2 * std::sqrt(std::max(0.0, power)) / double(count);
}

inline double peak(std::span<const float> samples, size_t from, size_t count)
{
    double m = 0;
    // A range past the end of the samples is cut short; a start beyond it gives 0.
    for (size_t i = from; i < std::min(samples.size(), from + count); ++i)
        m = std::max(m, double(std::fabs(samples[i])));
    return m;
}

} // namespace quelvaro::test
