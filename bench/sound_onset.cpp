// When cues are heard against when they were due, on the real output: cues
// played through the cue player into the default output while its monitor is
// recorded. Run it under scripts/with-desktop, whose default output is a
// null sink. Prints the error of the first cue, due the moment the output is
// created, and the median and worst error of the cues after it, each against
// its due time plus the output's fixed lead; and the spacing error between
// neighbours, which needs no clock mapping at all.
//
// With --rest the cues come 3 s apart, so the output rests (corks its stream)
// between them: every other one is announced ahead, as the engine announces
// the cues it foresees, the others come unannounced, as a cue after a change
// of settings does. Prints how late each kind is heard, and what waking the
// stream took.
#include "audio/SteadyMs.h"
#include "audio/StreamOutput.h"
#include "audio/StreamShared.h"
#include "audio/ToneCuePlayer.h"
#include "timer/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::timer;

namespace {

constexpr int Rate = 48000;

using audio::steadyMs;

// The engine's clock for the cue player: the same steady clock.
class SteadyClock final : public Clock
{
public:
    double nowMs() const override { return steadyMs(); }
    std::unique_ptr<RepeatingTimer> startRepeating(int, std::function<void()>) override
    {
        return nullptr;
    }
};

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double worst(const std::vector<double> &v)
{
    double w = 0;
    for (double x : v)
        w = std::max(w, std::fabs(x));
    return w;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const bool rest = args.contains(QStringLiteral("--rest"));
    int cuesWanted = rest ? 12 : 40;
    for (const QString &a : args)
        if (a.toInt() > 0)
            cuesWanted = std::max(2, a.toInt());

    QProcess recorder;
    QByteArray raw;
    struct Chunk
    {
        double arrivalMs;
        size_t endSample;
    };
    std::vector<Chunk> chunks;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, [&] {
        raw += recorder.readAllStandardOutput();
        chunks.push_back({steadyMs(), size_t(raw.size()) / sizeof(float)});
    });
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
    if (!recorder.waitForStarted()) {
        std::fprintf(stderr, "parec did not start\n");
        return 1;
    }
    wait(1500);

    SteadyClock clock;
    audio::StreamOutput *output = nullptr;
    ToneCuePlayer cues(clock, [&](QString *error) {
        auto o = audio::StreamOutput::open(error);
        output = static_cast<audio::StreamOutput *>(o.get());
        return o;
    });
    std::vector<double> due;
    std::vector<bool> announced, rested;
    std::vector<double> wakeTimes;
    if (rest) {
        // Opened and left to settle into its rest first.
        cues.ensureAudio();
        wait(2000);
        for (int n = 0; n < cuesWanted; ++n) {
            const double at = steadyMs() + 3000;
            const bool tell = n % 2 == 0;
            cues.announce(tell ? at : std::numeric_limits<double>::infinity());
            wait(int(std::ceil(at - steadyMs())));
            due.push_back(at);
            announced.push_back(tell);
            rested.push_back(output && output->shared().resting.load());
            cues.tickBeep(2, CueTime{at});
            // Woken by the cue itself or ahead of it: how long it took.
            if (!tell) {
                wait(300);
                if (output)
                    wakeTimes.push_back(output->shared().wakeMs.load());
            }
        }
    } else {
        // The first cue is due the moment the output is created: it can
        // only be late, by the time the output takes to start.
        due.push_back(steadyMs());
        cues.tickBeep(2, CueTime{due.back()});
        for (int n = 1; n < cuesWanted; ++n) {
            // Cues at every phase of the stream's requests, asked for when due.
            const double at = due.back() + (n == 1 ? 1000 : 300 + (n * 37) % 200);
            wait(int(std::ceil(at - steadyMs())));
            due.push_back(at);
            cues.tickBeep(2, CueTime{at});
        }
    }
    wait(500);
    recorder.terminate();
    recorder.waitForFinished(3000);
    const double leadMs = output ? output->shared().leadMs.load() : 0;

    std::vector<float> s(size_t(raw.size()) / sizeof(float));
    std::memcpy(s.data(), raw.constData(), s.size() * sizeof(float));
    // Sample i was captured no later than offset + i / rate.
    double offset = 1e18;
    for (const Chunk &c : chunks)
        offset = std::min(offset, c.arrivalMs - double(c.endSample) * 1000.0 / Rate);

    std::vector<double> heard;
    size_t quiet = size_t(Rate);
    for (size_t i = 0; i < s.size(); ++i) {
        if (std::fabs(s[i]) <= 1e-3f) {
            ++quiet;
            continue;
        }
        if (quiet >= size_t(Rate / 10)) {
            // Back to the tone's start: the attack rises from 1e-4 and is
            // above 1e-3 after a sixth of its 30 ms.
            heard.push_back(offset +
                            (double(i) - 0.03 * Rate * std::log(10.0) / std::log(0.5 / 1e-4)) *
                                1000.0 / Rate);
        }
        quiet = 0;
    }
    if (heard.size() != due.size()) {
        std::fprintf(stderr, "heard %zu of %zu cues:", heard.size(), due.size());
        for (double h : heard)
            std::fprintf(stderr, " %.1f", h - due[0]);
        std::fprintf(stderr, "\n");
        return 1;
    }
    std::printf("output lead %.0f ms, stream latency %.1f ms, %zu cues\n", leadMs,
                output ? output->shared().latencyMs.load() : 0.0, due.size());
    if (rest) {
        std::vector<double> told, untold;
        int restedBefore = 0;
        for (size_t i = 0; i < due.size(); ++i) {
            (announced[i] ? told : untold).push_back(heard[i] - due[i] - leadMs);
            restedBefore += rested[i] ? 0 : 1;
        }
        std::printf("stream woke %d times; %d of %zu cues found it playing (announced ones "
                    "should), the others resting\n",
                    output ? output->shared().wakes.load() : 0, restedBefore, due.size());
        std::printf("waking the stream to its first clock reading: median %.1f ms, worst %.1f ms\n",
                    median(wakeTimes), worst(wakeTimes));
        std::printf("announced cues, heard - (due + lead): median %.1f ms, worst %.1f ms\n",
                    median(told), worst(told));
        std::printf("unannounced cues, heard - (due + lead): median %.1f ms, worst %.1f ms\n",
                    median(untold), worst(untold));
        return 0;
    }
    std::vector<double> errors, spacing;
    for (size_t i = 1; i < due.size(); ++i) {
        errors.push_back(heard[i] - due[i] - leadMs);
        if (i > 1) // the first was late by design
            spacing.push_back((heard[i] - heard[i - 1]) - (due[i] - due[i - 1]));
    }
    std::printf("first cue (due at creation): heard %.1f ms after it was due\n", heard[0] - due[0]);
    std::printf("later cues, heard - (due + lead): median %.1f ms, worst %.1f ms\n", median(errors),
                worst(errors));
    std::printf("spacing error between neighbours: median %.2f ms, worst %.2f ms\n",
                median(spacing), worst(spacing));
    return 0;
}
