#pragma once

#include <cstdint>
#include <optional>

namespace quelvaro::audio::wasapi {

// The WASAPI device's rules that need no Windows to decide, so they are
// tested everywhere: the format a stream is opened in, and when the next
// frame written is heard.

// The shared engine's mix format, as far as the choice needs it.
struct MixFormat
{
    int channels = 0;
    int rate = 0;
};

// What the stream is opened as: 32-bit float, always.
struct StreamFormat
{
    int channels = 2;
    int rate = 48000;
    // WAVEFORMATEXTENSIBLE's dwChannelMask: front left and right, or centre.
    std::uint32_t channelMask = 0x3;
};

// Stereo, or mono where the device mixes mono, at the device's own rate: the
// tones are mono, and more channels would put them on every speaker, the
// subwoofer too, or be refused (so would another rate, by stricter engines).
// A mix format that makes no sense gives stereo at 48 kHz.
StreamFormat streamFormat(const MixFormat &mix);

// One reading of the stream's clock (IAudioClock::GetPosition).
struct Position
{
    std::uint64_t position = 0;  // in `frequency` units since the stream began
    std::uint64_t frequency = 0; // IAudioClock::GetFrequency
    double ageMs = 0;            // how long before now the device read it
};

// When the next frame written is heard, in ms from now, from the frame that
// plays through the speakers at the reading: `written` frames written since
// the stream began, at `rate`. None while the position has not moved past
// `startedAt` (its position when the stream was last started): a device that
// has not really begun to play has no clock to place cues by.
std::optional<double> latencyFromPosition(const Position &now, std::uint64_t startedAt,
                                          std::uint64_t written, int rate);

} // namespace quelvaro::audio::wasapi
