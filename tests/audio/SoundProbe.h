#pragma once

#include "audio/AudioOutput.h"
#include "audio/CueTimeline.h"
#include "audio/ToneMixer.h"
#include "timer/Clock.h"

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

namespace quelvaro::test {

// The bare mixer, rendered in blocks as a device would pull it.
struct OfflineMixer
{
    explicit OfflineMixer(int rate = 48000) : mixer(rate) {}

    // Renders `seconds` more and returns them.
    std::vector<float> render(double seconds, int block = 441)
    {
        std::vector<float> out(size_t(std::llround(seconds * mixer.sampleRate())));
        for (size_t at = 0; at < out.size(); at += size_t(block))
            mixer.render(out.data() + at, int(std::min(out.size() - at, size_t(block))));
        return out;
    }

    audio::ToneMixer mixer;
};

// The timeline as an output whose clock is the frames it rendered: every
// frame is heard the moment it is rendered. Sample-exact and offline.
class OfflineOutput final : public audio::AudioOutput
{
public:
    explicit OfflineOutput(int rate = 48000) : timeline(rate, 0) {}

    double nowMs() const override
    {
        return double(timeline.writeFrame()) * 1000.0 / timeline.sampleRate();
    }
    void wake() override { ++wakes; }
    void schedule(const audio::TimedCue &cue) override { timeline.add(cue); }
    void withdraw(std::uint64_t id) override
    {
        audio::TimedCue cue;
        cue.id = id;
        cue.withdraw = true;
        timeline.add(cue);
    }
    void expectCue(double) override {}

    // Renders `seconds` more and returns them.
    std::vector<float> render(double seconds, int block = 441)
    {
        std::vector<float> out(size_t(std::llround(seconds * timeline.sampleRate())));
        for (size_t at = 0; at < out.size(); at += size_t(block)) {
            timeline.observe(nowMs(), 0);
            timeline.render(out.data() + at, int(std::min(out.size() - at, size_t(block))));
        }
        return out;
    }

    audio::CueTimeline timeline;
    int wakes = 0;
};

// Records what the cue player hands over. Its clock stands at `now`, or
// runs with `follow` when given one.
class FakeOutput final : public audio::AudioOutput
{
public:
    double nowMs() const override { return follow ? follow->nowMs() : now; }
    void wake() override { ++wakes; }
    void schedule(const audio::TimedCue &cue) override { cues.push_back(cue); }
    void withdraw(std::uint64_t id) override { withdrawn.push_back(id); }
    void expectCue(double dueMs) override { expected.push_back(dueMs); }

    double now = 0;
    const timer::Clock *follow = nullptr;
    int wakes = 0;
    std::vector<std::uint64_t> withdrawn;
    std::vector<double> expected;
    std::vector<audio::TimedCue> cues;
};

// Amplitude of `freq` in samples [from, from + count): 1.0 for a full-scale
// sine at that frequency (Goertzel).
inline double toneLevel(std::span<const float> samples, int rate, double freq, size_t from,
                        size_t count)
{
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
    return 2 * std::sqrt(std::max(0.0, power)) / double(count);
}

inline double peak(std::span<const float> samples, size_t from, size_t count)
{
    double m = 0;
    for (size_t i = from; i < std::min(samples.size(), from + count); ++i)
        m = std::max(m, double(std::fabs(samples[i])));
    return m;
}

} // namespace quelvaro::test
