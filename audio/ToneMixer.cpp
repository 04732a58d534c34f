/*
 * Renders scheduled tones block by block. schedule() turns second offsets into absolute frame
 * ranges on the mixer's own frame counter. render() sums every tone that overlaps the current
 * block into m_mix and sums their envelopes into m_bound, scales the samples whose bound passes
 * the ceiling, then advances the counter and drops finished tones. gainAt() is the closed-form
 * envelope that render() rebuilds sample by sample.
 */
#include "audio/ToneMixer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quelvaro::audio {

// A rate below 1 is raised to 1, so clock() and the per-sample phase step never divide by zero.
ToneMixer::ToneMixer(int sampleRate) : m_rate(std::max(1, sampleRate))
{
    m_tones.reserve(64);
}

double ToneMixer::gainAt(double x, double dur)
{
    // The same floor as in schedule(): a 0.01 s tone counts as 0.06 s, so a decay segment always
    // follows the attack.
    dur = std::max(dur, 2 * Attack);
    if (x < 0)
        return 0;
    if (x < Attack)
        return FloorGain * std::pow(PeakGain / FloorGain, x / Attack);
    if (x < dur)
        return PeakGain * std::pow(FloorGain / PeakGain, (x - Attack) / (dur - Attack));
    if (x < dur + Tail)
        return FloorGain;
    return 0;
}

void ToneMixer::schedule(std::span<const ToneSpec> cue)
{
    if (cue.empty())
        return;
    // At 48000 Hz, starts of 0 and 0.45 s give frames 0 and 21600; with m_frames at 1000, shift is
    // 1000 and both move together.
    std::int64_t earliest = INT64_MAX;
    for (const auto &t : cue)
        earliest = std::min(earliest, std::int64_t(std::llround(t.start * m_rate)));
    const std::int64_t shift = std::max<std::int64_t>(0, m_frames - earliest);
    for (const auto &t : cue) {
        // The negated comparisons also skip NaN frequencies and durations.
        if (!(t.freq > 0) || !(t.dur > 0))
            continue;
        // Shorter tones would lose their decay; nothing asks for one.
        const double dur = std::max(t.dur, 2 * Attack);
        Tone tone;
        tone.startFrame = std::llround(t.start * m_rate) + shift;
        tone.stopFrame = tone.startFrame + std::llround((dur + Tail) * m_rate);
        tone.freq = t.freq;
        tone.dur = dur;
        m_tones.push_back(tone);
    }
}

void ToneMixer::render(float *out, int frames)
{
    if (frames <= 0)
        return;
    // The buffers only grow, so later blocks of the same or smaller size allocate nothing.
    if (m_mix.size() < size_t(frames)) {
        m_mix.resize(frames);
        m_bound.resize(frames);
    }
    std::fill_n(m_mix.begin(), frames, 0.0);
    std::fill_n(m_bound.begin(), frames, 0.0);

    const std::int64_t b0 = m_frames;
    const std::int64_t b1 = b0 + frames;
    const double rate = m_rate;
    for (const Tone &tone : m_tones) {
        // This is the overlap of the tone's [startFrame, stopFrame) with the block's [b0, b1).
        const std::int64_t f0 = std::max(b0, tone.startFrame);
        const std::int64_t f1 = std::min(b1, tone.stopFrame);
        if (f0 >= f1)
            continue;
        // A rotating phasor for the sine, re-anchored once per block.
        const double w = 2 * std::numbers::pi * tone.freq / rate;
        const double cw = std::cos(w), sw = std::sin(w);
        std::int64_t k = f0 - tone.startFrame;
        const std::int64_t kEnd = f1 - tone.startFrame;
        // Taking the phase from k directly keeps the recurrence's rounding drift from carrying
        // across blocks.
        double c = std::cos(w * double(k)), s = std::sin(w * double(k));

        const double attackFrames = Attack * rate;
        const double decayFrames = (tone.dur - Attack) * rate;
        // At 48000 Hz, attackFrames is 1440, and 1440 attack steps multiply the gain by PeakGain /
        // FloorGain = 5000.
        const double attackStep = std::pow(PeakGain / FloorGain, 1.0 / attackFrames);
        const double decayStep = std::pow(FloorGain / PeakGain, 1.0 / decayFrames);
        while (k < kEnd) {
            // Each envelope segment starts from its exact value and then
            // steps by a constant ratio: the exponential ramp, sample by sample.
            std::int64_t segEnd;
            double g, step;
            if (double(k) < attackFrames) {
                // Rounding up lets a segment boundary that falls between frames stay with the
                // segment it started in.
                segEnd = std::min<std::int64_t>(kEnd, std::int64_t(std::ceil(attackFrames)));
                g = FloorGain * std::pow(PeakGain / FloorGain, double(k) / attackFrames);
                step = attackStep;
            } else if (double(k) < attackFrames + decayFrames) {
                segEnd = std::min<std::int64_t>(
                    kEnd, std::int64_t(std::ceil(attackFrames + decayFrames)));
                g = PeakGain *
                    std::pow(FloorGain / PeakGain, (double(k) - attackFrames) / decayFrames);
                step = decayStep;
            } else {
                segEnd = kEnd;
                g = FloorGain;
                step = 1.0;
            }
            double *mix = m_mix.data() + (tone.startFrame + k - b0);
            double *bound = m_bound.data() + (tone.startFrame + k - b0);
            for (std::int64_t j = k; j < segEnd; ++j) {
                *mix++ += g * s;
                *bound++ += g;
                g *= step;
                // This rotates (c, s) by w, as a complex multiply, to give the next sample's sine.
                const double nc = c * cw - s * sw;
                s = s * cw + c * sw;
                c = nc;
            }
            k = segEnd;
        }
    }

    for (int i = 0; i < frames; ++i) {
        const double b = m_bound[i];
        // Two tones at their peaks give a bound of 1.0, so that sample is scaled by 0.9.
        const double v = b > Ceiling ? m_mix[i] * (Ceiling / b) : m_mix[i];
        out[i] = float(v);
    }
    m_frames = b1;
    // A tone whose stopFrame is at or before b1 has rendered its last frame.
    std::erase_if(m_tones, [b1](const Tone &t) { return t.stopFrame <= b1; });
}

} // namespace quelvaro::audio
