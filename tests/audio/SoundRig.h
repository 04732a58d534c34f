#pragma once

// Helpers for the tests on the real sound server of the test desktop: the
// server itself, a recorder of its default output, the tone onsets in a
// recording, the sound diagnostics written, and the UI thread's latency.
#include "tests/audio/SoundProbe.h"
#include "tests/support/RunTool.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace quelvaro::test {

constexpr int RecordRate = 48000;

inline QString pactl(const QStringList &args, int timeoutMs = 5000)
{
    return runTool(QStringLiteral("pactl"), args, timeoutMs);
}

// The test desktop's sound server, which the tests may stop and start again
// (scripts/with-desktop says how, in QUELVARO_SOUND_SERVER).
class SoundServer
{
public:
    static bool available()
    {
        return !qEnvironmentVariableIsEmpty("QUELVARO_SOUND_SERVER") &&
               !pactl({QStringLiteral("info")}).isEmpty();
    }
    static qint64 pid() { return runTool(control(), {QStringLiteral("pid")}).toLongLong(); }
    static void signal(int sig)
    {
        if (const qint64 p = pid(); p > 0)
            ::kill(pid_t(p), sig);
    }
    static void kill()
    {
        const qint64 p = pid();
        signal(SIGKILL);
        // Gone once its process is.
        for (int i = 0; i < 100 && p > 0 && ::kill(pid_t(p), 0) == 0; ++i)
            QTest::qWait(20);
    }
    static bool start() { return !runTool(control(), {QStringLiteral("start")}, 10000).isNull(); }
    // Whatever a test did, the next one finds a running server.
    static void mend()
    {
        signal(SIGCONT);
        if (pactl({QStringLiteral("info")}, 2000).isEmpty()) {
            kill();
            start();
        }
        if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                 .contains(QStringLiteral("quelvaro_null")))
            pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                   QStringLiteral("sink_name=quelvaro_null"), QStringLiteral("rate=48000")});
        pactl({QStringLiteral("set-default-sink"), QStringLiteral("quelvaro_null")});
        pactl(
            {QStringLiteral("suspend-sink"), QStringLiteral("quelvaro_null"), QStringLiteral("0")});
    }

private:
    static QString control() { return qEnvironmentVariable("QUELVARO_SOUND_SERVER"); }
};

// Records the default output's monitor (or another source) while it lives.
class Recorder
{
public:
    explicit Recorder(const QString &source = QStringLiteral("@DEFAULT_MONITOR@"))
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
                         [this] { m_raw += m_process.readAllStandardOutput(); });
        HelperTime helper;
        m_process.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + source, QStringLiteral("--raw"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10")});
        if (!m_process.waitForStarted())
            qWarning("Recorder: parec did not start: %s", qPrintable(m_process.errorString()));
    }
    ~Recorder()
    {
        m_process.disconnect();
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    static bool installed()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty();
    }
    bool started() { return m_process.state() == QProcess::Running; }
    // Waits until the first samples came: the server is recording.
    bool waitLive(int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_raw.isEmpty() && waited.elapsed() < timeoutMs)
            QTest::qWait(5);
        return !m_raw.isEmpty();
    }
    std::vector<float> stop()
    {
        HelperTime helper;
        m_process.terminate();
        m_process.waitForFinished(3000);
        m_raw += m_process.readAllStandardOutput();
        std::vector<float> samples(size_t(m_raw.size()) / sizeof(float));
        std::memcpy(samples.data(), m_raw.constData(), samples.size() * sizeof(float));
        return samples;
    }

private:
    QByteArray m_raw;
    QProcess m_process;
};

struct Heard
{
    double ms;
    double freq;
};

// Tone onsets: where the level first rises above a threshold after a quiet
// gap, with the strongest cue frequency just after.
inline std::vector<Heard> onsets(const std::vector<float> &s)
{
    std::vector<Heard> out;
    const size_t perMs = RecordRate / 1000;
    int quietMs = 0;
    bool armed = true;
    for (size_t ms = 0; (ms + 1) * perMs <= s.size(); ++ms) {
        const double level = peak(s, ms * perMs, perMs);
        quietMs = level < 0.01 ? quietMs + 1 : 0;
        if (quietMs >= 15)
            armed = true;
        if (level > 0.05 && armed) {
            armed = false;
            double best = 0, bestLevel = 0;
            for (double f : {620.0, 660.0, 784.0, 880.0, 1047.0}) {
                const double l = toneLevel(s, RecordRate, f, ms * perMs, perMs * 40);
                if (l > bestLevel) {
                    bestLevel = l;
                    best = f;
                }
            }
            out.push_back({double(ms), best});
        }
    }
    return out;
}

inline QString describe(const std::vector<Heard> &heard)
{
    QStringList out;
    for (const auto &h : heard)
        out << QStringLiteral("%1 Hz @ %2 ms").arg(h.freq).arg(h.ms);
    return out.join(QStringLiteral(", "));
}

// The last seconds of a count as heard: one 784 Hz tick and three 1047 Hz
// ticks a second apart, then the alarm's six tones on their schedule, the
// first 1.4 s after the last tick, on the end instant. The ticks are placed
// to within `tickSlackMs`, the alarm's own spacing to 1.5 ms. Returns what
// was heard when it differs, else nothing.
// `alarmFirings` is how many ticker firings the alarm may come at: the end
// instant falls on a firing, and where a firing may come a little early (the
// Windows program's window timer) the alarm comes at the next one, 200 ms on.
inline QString lastSecondsMismatch(const std::vector<Heard> &heard, double tickSlackMs,
                                   int alarmFirings = 1)
{
    static constexpr double Expected[] = {784, 1047, 1047, 1047, 880, 660, 880, 660, 880, 660};
    static constexpr double AlarmAt[] = {0, 220, 450, 670, 900, 1120};
    bool right = heard.size() == std::size(Expected);
    for (size_t i = 0; right && i < std::size(Expected); ++i)
        right = heard[i].freq == Expected[i];
    for (size_t i = 1; right && i < 4; ++i)
        right = std::fabs(heard[i].ms - heard[i - 1].ms - 1000) <= tickSlackMs;
    bool alarmRight = false;
    for (int firing = 0; right && firing < alarmFirings; ++firing)
        alarmRight =
            alarmRight || std::fabs(heard[4].ms - heard[3].ms - 1400 - 200 * firing) <= tickSlackMs;
    right = right && alarmRight;
    for (size_t i = 0; right && i < std::size(AlarmAt); ++i)
        right = std::fabs(heard[4 + i].ms - heard[4].ms - AlarmAt[i]) <= 1.5;
    return right ? QString() : describe(heard);
}

// Counts the sound diagnostics while it lives; they come from any thread.
class SoundLines
{
public:
    SoundLines()
    {
        s_lost = 0;
        s_back = 0;
        s_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &msg) {
                if (msg.startsWith(QStringLiteral("audio gagal:")))
                    ++s_lost;
                else if (msg.startsWith(QStringLiteral("audio pulih:")))
                    ++s_back;
                s_previous(type, context, msg);
            });
    }
    ~SoundLines() { qInstallMessageHandler(s_previous); }
    int lost() const { return s_lost.load(); }
    int back() const { return s_back.load(); }

private:
    static inline std::atomic<int> s_lost{0};
    static inline std::atomic<int> s_back{0};
    static inline QtMessageHandler s_previous = nullptr;
};

// How long the UI thread's event loop went without turning through a fault
// of its own, at worst. A 5 ms timer notes the gaps between its firings. Two
// things outside the thread stretch a gap on a loaded machine, and are left
// out: time the thread was ready but not given a CPU (the kernel counts it,
// schedstat's run delay), and stalls of the CPU it runs on (a virtual CPU
// the host holds back for ~100 ms now and then under load), which a control
// thread beating every 5 ms on the same CPU meets at the same time. What remains is time the UI
// thread itself spent waiting, which is what a call into the sound system that blocks would cost.
// Time in the tests' own helpers (HelperTime) is left out too.
class LoopWatch
{
public:
    LoopWatch()
    {
        m_life.start();
        m_beats.resize(1 << 16);
        // The UI thread and the control thread share one CPU while watched.
        pthread_getaffinity_np(pthread_self(), sizeof m_affinity, &m_affinity);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(std::max(0, sched_getcpu()), &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        m_control = std::thread([this, one] {
            pthread_setaffinity_np(pthread_self(), sizeof one, &one);
            while (!m_stop.load()) {
                const auto n = m_beatCount.load(std::memory_order_relaxed);
                m_beats[n % m_beats.size()] = nowMs();
                m_beatCount.store(n + 1, std::memory_order_release);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { note(); });
        m_last = nowMs();
        m_lastDelay = runDelayMs();
        m_lastHelper = HelperTime::total;
        m_timer.start();
    }
    ~LoopWatch()
    {
        m_stop.store(true);
        m_control.join();
        pthread_setaffinity_np(pthread_self(), sizeof m_affinity, &m_affinity);
    }
    // The longest gap, less what the machine explains, so far.
    double worstBlockedMs() const { return m_worstBlocked; }
    double worstMs() const { return m_worst; }
    // When it ended, in ms since the watch began.
    double worstAtMs() const { return m_worstAt; }
    qint64 sinceStartMs() const { return m_life.elapsed(); }

private:
    double nowMs() const { return double(m_life.nsecsElapsed()) / 1e6; }

    // The longest time in (from, to] without a beat of the control thread.
    double controlSilence(double from, double to) const
    {
        const auto n = m_beatCount.load(std::memory_order_acquire);
        double later = to, longest = 0;
        for (auto i = n; i > 0 && n - i < m_beats.size(); --i) {
            const double at = m_beats[(i - 1) % m_beats.size()];
            if (at > to)
                continue;
            longest = std::max(longest, later - std::max(at, from));
            later = at;
            if (at <= from)
                break;
        }
        return longest;
    }

    void note()
    {
        const double now = nowMs();
        const double gap = now - m_last;
        const double delay = runDelayMs();
        const double outside = std::max(delay - m_lastDelay, controlSilence(m_last, now) - 5);
        const double blocked = gap - std::max(0.0, outside) - (HelperTime::total - m_lastHelper);
        m_worst = std::max(m_worst, gap);
        if (blocked > m_worstBlocked) {
            m_worstBlocked = blocked;
            m_worstAt = now;
        }
        m_last = now;
        m_lastDelay = delay;
        m_lastHelper = HelperTime::total;
    }

    // Time this thread has spent ready to run but waiting for a CPU; 0 where
    // the kernel does not say.
    static double runDelayMs()
    {
        static const QString path =
            QStringLiteral("/proc/self/task/%1/schedstat").arg(qint64(::gettid()));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QList<QByteArray> fields = f.readAll().split(' ');
        return fields.size() >= 2 ? fields[1].toDouble() / 1e6 : 0;
    }

    QElapsedTimer m_life;
    QTimer m_timer;
    std::thread m_control;
    cpu_set_t m_affinity{};
    std::atomic<bool> m_stop{false};
    std::vector<double> m_beats;
    std::atomic<std::uint64_t> m_beatCount{0};
    double m_last = 0;
    double m_lastDelay = 0;
    double m_lastHelper = 0;
    double m_worst = 0;
    double m_worstBlocked = 0;
    double m_worstAt = 0;
};

} // namespace quelvaro::test
