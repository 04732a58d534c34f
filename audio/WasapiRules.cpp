// The WASAPI device's rules that need no Windows.
#include "audio/WasapiRules.h"

namespace quelvaro::audio::wasapi {

namespace {
constexpr std::uint32_t FrontLeft = 0x1, FrontRight = 0x2, FrontCenter = 0x4;
constexpr int MinRate = 8000, MaxRate = 384000;
} // namespace

StreamFormat streamFormat(const MixFormat &mix)
{
    StreamFormat f;
    // A rate outside 8000 to 384000, such as a default 0, keeps 48000.
    if (mix.rate >= MinRate && mix.rate <= MaxRate)
        f.rate = mix.rate;
    // Exactly one channel stays mono; any other count, 0 included, is stereo.
    if (mix.channels == 1) {
        f.channels = 1;
        f.channelMask = FrontCenter;
    } else {
        f.channels = 2;
        f.channelMask = FrontLeft | FrontRight;
    }
    return f;
}

std::optional<double> latencyFromPosition(const Position &now, std::uint64_t startedAt,
                                          std::uint64_t written, int rate)
{
    if (now.frequency == 0 || rate <= 0 || now.position <= startedAt)
        return std::nullopt;
    const double playedFrames = double(now.position) * rate / double(now.frequency);
    // E.g. position 10000 at frequency 10000 and rate 48000 is 48000 frames played; 52800 written
    // leaves 4800 queued, 100 ms, and an ageMs of 2 makes it 98.
    return (double(written) - playedFrames) * 1000.0 / rate - now.ageMs;
}

} // namespace quelvaro::audio::wasapi
