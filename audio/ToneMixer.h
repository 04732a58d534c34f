#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quelvaro::audio {

// One tone of a cue: `freq` hertz from `start` (seconds on the output's clock)
// for `dur` seconds of audible length.
struct ToneSpec
{
    double freq = 0;
    double start = 0;
    double dur = 0;
};

// The tone generator: sine sources started and stopped on a sample clock, each
// through its own gain envelope, summed into one signal. Plain C++ so that it
// renders the same offline in tests as on the audio device's thread.
//
// Envelope of a tone at t lasting dur: 0.0001 at t, exponential ramp to 0.5 at
// t + 0.03, exponential ramp down to 0.0001 at t + dur, held there, and the
// source stops at t + dur + 0.05.
//
// Full scale: the sum of the envelopes bounds the sum of the tones. Whenever
// that bound passes the ceiling (0.9, about -1 dBFS) the whole mix is scaled
// by ceiling / bound for that sample. The scale follows the smooth envelopes,
// so overlapping cues come out a little quieter instead of clipping, a single
// tone (peak 0.5) is never touched, and no sample ever leaves [-0.9, 0.9].
//
// Not thread-safe: one thread schedules and renders (the device thread in the
// program, the test thread offline).
class ToneMixer
{
public:
    static constexpr double FloorGain = 0.0001;
    static constexpr double PeakGain = 0.5;
    static constexpr double Attack = 0.03;
    static constexpr double Tail = 0.05;
    static constexpr double Ceiling = 0.9;

    explicit ToneMixer(int sampleRate);

    int sampleRate() const { return m_rate; }
    std::int64_t framesRendered() const { return m_frames; }
    // Seconds: frames rendered divided by the rate.
    double clock() const { return double(m_frames) / m_rate; }

    // The envelope's value `x` seconds after the tone's start; 0 once the
    // source has stopped and before it started.
    static double gainAt(double x, double dur);

    // Adds the tones of one cue. A cue whose first tone would start in the
    // past (it reached the device thread after the clock moved on) is shifted
    // as a whole to the next frame, so its rhythm stays exact.
    void schedule(std::span<const ToneSpec> cue);
    void schedule(const ToneSpec &tone) { schedule(std::span<const ToneSpec>(&tone, 1)); }

    // Renders `frames` mono samples and advances the clock.
    void render(float *out, int frames);

    // Tones scheduled or sounding and not yet stopped.
    int liveTones() const { return int(m_tones.size()); }

private:
    struct Tone
    {
        std::int64_t startFrame = 0;
        std::int64_t stopFrame = 0; // first frame after the source stopped
        double freq = 0;
        double dur = 0;
    };

    int m_rate;
    std::int64_t m_frames = 0;
    std::vector<Tone> m_tones;
    std::vector<double> m_mix; // per-block sums of tones and of envelopes
    std::vector<double> m_bound;
};

} // namespace quelvaro::audio
