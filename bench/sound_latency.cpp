// Latency from a cue's call to its first sample at the sound server, measured
// on the real output: ticks played through the cue player into the default
// output while its monitor is recorded. Run it under scripts/with-desktop,
// whose default output is a null sink. The figure is an upper bound: it also
// holds the monitor's smallest delivery delay.
#include "SinkAudioOutput.h"
#include "ToneCuePlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace quelvaro;

namespace {

constexpr int Rate = 48000;

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int cuesWanted = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    QElapsedTimer wall;
    wall.start();

    QProcess recorder;
    QByteArray raw;
    struct Chunk
    {
        double arrivalS;
        size_t endSample;
    };
    std::vector<Chunk> chunks;
    QObject::connect(&recorder, &QProcess::readyReadStandardOutput, [&] {
        raw += recorder.readAllStandardOutput();
        chunks.push_back({wall.nsecsElapsed() / 1e9, size_t(raw.size()) / sizeof(float)});
    });
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=@DEFAULT_MONITOR@"), QStringLiteral("--raw"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=5")});
    if (!recorder.waitForStarted()) {
        std::fprintf(stderr, "parec did not start\n");
        return 1;
    }
    wait(2500); // the null sink settles on the low latency its clients ask for

    SinkAudioOutput *output = nullptr;
    ToneCuePlayer cues([&](QString *error) {
        auto o = SinkAudioOutput::open(error);
        output = static_cast<SinkAudioOutput *>(o.get());
        return o;
    });
    cues.ensureAudio();
    wait(500);
    if (!output) {
        std::fprintf(stderr, "no audio output\n");
        return 1;
    }

    std::vector<double> calls;
    for (int n = 0; n < cuesWanted; ++n) {
        wait(300 + (n * 37) % 200); // calls at every phase of the device's pulls
        calls.push_back(wall.nsecsElapsed() / 1e9);
        cues.tickBeep(2);
    }
    wait(500);
    recorder.terminate();
    recorder.waitForFinished(3000);

    std::vector<float> s(size_t(raw.size()) / sizeof(float));
    std::memcpy(s.data(), raw.constData(), s.size() * sizeof(float));
    // Sample i was captured no later than offset + i / rate.
    double offset = 1e9;
    for (const Chunk &c : chunks)
        offset = std::min(offset, c.arrivalS - double(c.endSample) / Rate);

    std::vector<double> latencies;
    size_t quiet = 0;
    size_t next = 0;
    for (size_t i = 0; i < s.size() && next < calls.size(); ++i) {
        if (std::fabs(s[i]) <= 1.5f / 32768) {
            ++quiet;
            continue;
        }
        if (quiet >= size_t(Rate / 10)) {
            const double at = offset + double(i) / Rate;
            while (next + 1 < calls.size() && calls[next + 1] < at)
                ++next;
            latencies.push_back((at - calls[next]) * 1000);
            ++next;
        }
        quiet = 0;
    }
    if (latencies.size() != calls.size()) {
        std::fprintf(stderr, "found %zu of %zu cues\n", latencies.size(), calls.size());
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("sink buffer %d ms (%d frames at %d Hz); %zu cues\n", SinkAudioOutput::BufferMs,
                output->bufferFrames(), output->sampleRate(), latencies.size());
    std::printf("call to first sample: min %.1f ms, median %.1f ms, max %.1f ms\n",
                latencies.front(), latencies[latencies.size() / 2], latencies.back());
    return 0;
}
