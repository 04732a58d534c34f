// Cost of the tone mixer per second of audio, as a multiple of real time.
#include "audio/ToneCuePlayer.h"
#include "audio/ToneMixer.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace quelvaro;
using namespace quelvaro::audio;

namespace {

constexpr int Rate = 48000;
constexpr int Period = 960; // 20 ms: what a sink pulls at a time

// The heaviest overlap the cues can make: the alarm, a three-beep reminder and
// a tick all starting together (otRemindEvery 1 puts a reminder inside the
// alarm), rendered as the device would pull it.
void scheduleHeaviest(ToneMixer &mixer)
{
    std::vector<ToneSpec> cue;
    const double now = mixer.clock();
    for (int i = 0; i < 3; ++i) {
        cue.push_back({ToneCuePlayer::AlarmHighHz, now + 0.45 * i, ToneCuePlayer::AlarmHighDur});
        cue.push_back(
            {ToneCuePlayer::AlarmLowHz, now + 0.45 * i + 0.22, ToneCuePlayer::AlarmLowDur});
    }
    for (int i = 0; i < 3; ++i)
        cue.push_back({ToneCuePlayer::RemindHz, now + 0.22 * i, ToneCuePlayer::RemindDur});
    cue.push_back({ToneCuePlayer::TickHighHz, now, ToneCuePlayer::TickDur});
    mixer.schedule(cue);
}

} // namespace

// One second of audio with the heaviest overlap per iteration; the
// "audio_s" rate is seconds of audio per second of CPU (1 / fraction of real time).
static void BM_MixHeaviestOverlap(benchmark::State &state)
{
    ToneMixer mixer(Rate);
    std::vector<float> out(Period);
    for (auto _ : state) {
        scheduleHeaviest(mixer);
        for (int i = 0; i < Rate / Period; ++i)
            mixer.render(out.data(), Period);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixHeaviestOverlap)->Unit(benchmark::kMicrosecond);

// One second of silence: what the open output costs between cues.
static void BM_MixSilence(benchmark::State &state)
{
    ToneMixer mixer(Rate);
    std::vector<float> out(Period);
    for (auto _ : state) {
        for (int i = 0; i < Rate / Period; ++i)
            mixer.render(out.data(), Period);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["audio_s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixSilence)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
