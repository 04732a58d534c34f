// The feeding loop that every platform's device runs under, over a scripted
// device on a clock the test moves: cues heard `lead` after they are due on
// the device's own rate, the stream resting between cues and waking ahead of
// them, and the device's failures (refusing, not answering, stopping, never
// starting, suspended, another default) each reported once, retried and
// recovered from.
#include "audio/CorkPolicy.h"
#include "audio/StreamLoop.h"
#include "audio/StreamShared.h"
#include "audio/ToneCuePlayer.h"
#include "tests/audio/SoundProbe.h"

#include <QTest>

#include <functional>
#include <limits>
#include <map>
#include <vector>

using namespace quelvaro;
using namespace quelvaro::audio;

namespace {

constexpr StreamTiming Timing{40, 80};
constexpr double PeriodMs = 10;
constexpr double Never = std::numeric_limits<double>::infinity();

// Counts the sound diagnostics while it lives.
struct Lines
{
    Lines()
    {
        lost.clear();
        back = 0;
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &msg) {
                if (msg.startsWith(QStringLiteral("audio gagal: ")))
                    lost << msg.mid(13);
                else if (msg.startsWith(QStringLiteral("audio pulih:")))
                    ++back;
            });
    }
    ~Lines() { qInstallMessageHandler(previous); }
    static inline QStringList lost;
    static inline int back = 0;
    QtMessageHandler previous;
};

// A device whose stream plays a frame per frame time while open and awake,
// keeps Timing.latencyMs queued with a request every PeriodMs, and says
// truly when the next frame is heard. The test scripts what it does when,
// on the clock that wait() moves. Every frame written is kept with the time
// it was heard, if it was.
class ScriptedDevice final : public OutputDevice
{
public:
    // The script.
    int rate = 48000;
    QString refuse;      // opens fail at once with this
    bool answers = true; // opens are answered
    bool asks = true;    // an open stream asks for frames (false: frozen)
    bool starts = true;  // and more than its first fill
    double stillMs = 0;  // a new stream plays only this long after opening
    // A request already on its way when the stream is told to rest still
    // comes (a server's answer to a cork is not immediate).
    bool asksOnceMoreAtRest = false;
    std::multimap<double, std::function<void()>> at;
    double endMs = 10000;

    // What happened.
    double now = 0;
    int opens = 0;
    std::vector<double> wokeAt;
    std::vector<double> restedAt;
    DeviceEvents *events = nullptr;

    explicit ScriptedDevice(StreamShared *&shared) : m_shared(shared) {}

    std::shared_ptr<Wakeup> wakeup() override { return m_wakeup; }
    bool begin(DeviceEvents &loop, QString *) override
    {
        events = &loop;
        return true;
    }
    void end() override {}
    void open() override
    {
        ++opens;
        if (!refuse.isEmpty()) {
            events->failed(refuse);
            return;
        }
        events->awaiting(QStringLiteral("tidak menjawab"));
        if (!answers)
            return;
        m_open = true;
        m_resting = false;
        // What the last stream held is never heard.
        m_consumed = double(m_samples.size());
        m_requests = 0;
        m_nextPull = now;
        m_playsFrom = now + stillMs;
        events->opened({QStringLiteral("scripted"), rate, false});
    }
    void close() override { m_open = false; }
    bool rest(bool on) override
    {
        if (on)
            restedAt.push_back(now);
        else
            wokeAt.push_back(now);
        // Plays on until that request, then rests.
        m_restAfterRequest = on && asksOnceMoreAtRest;
        m_resting = on && !m_restAfterRequest;
        m_nextPull = m_restAfterRequest ? m_nextPull : now;
        return true;
    }
    bool wait(int timeoutMs) override
    {
        const double limit = timeoutMs < 0 ? endMs : std::min(endMs, now + timeoutMs);
        double next = limit;
        if (pulling())
            next = std::min(next, m_nextPull);
        if (!at.empty())
            next = std::min(next, at.begin()->first);
        if (m_wakeup->woken)
            next = now;
        advanceTo(std::max(now, next));
        m_wakeup->woken = false;
        while (!at.empty() && at.begin()->first <= now) {
            const auto action = at.begin()->second;
            at.erase(at.begin());
            action();
        }
        if (pulling() && now >= m_nextPull) {
            pull();
            m_nextPull = now + PeriodMs;
            m_resting = m_resting || m_restAfterRequest;
            m_restAfterRequest = false;
        }
        if (now >= endMs)
            m_shared->requestQuit();
        return true;
    }

    // Onsets of what was heard: time, frequency.
    std::vector<std::pair<double, double>> heard() const
    {
        std::vector<std::pair<double, double>> out;
        std::int64_t zeros = rate;
        for (size_t i = 0; i < m_samples.size(); ++i) {
            if (m_samples[i] == 0.0f) {
                ++zeros;
                continue;
            }
            // A tone's first sample is a zero.
            const double at = heardAtMs(std::int64_t(i) - 1);
            if (zeros >= rate / 10 && at >= 0) {
                double best = 0, bestLevel = 0;
                for (double f : {784.0, 1047.0}) {
                    const double l = test::toneLevel(m_samples, rate, f, i, size_t(rate / 50));
                    if (l > bestLevel) {
                        bestLevel = l;
                        best = f;
                    }
                }
                out.push_back({at, best});
            }
            zeros = 0;
        }
        return out;
    }

private:
    struct FlagWakeup final : Wakeup
    {
        void signal() override { woken = true; }
        bool woken = false;
    };
    // From this frame on, frames were heard one per frame time from then.
    struct Played
    {
        double frame;
        double atMs;
    };

    bool playing() const { return m_open && !m_resting && asks && (starts || m_requests < 1); }
    bool pulling() const { return playing(); }
    void advanceTo(double t)
    {
        const double from = std::max(now, m_playsFrom);
        if (playing() && t > from) {
            const double frames =
                std::min(double(m_samples.size()) - m_consumed, (t - from) * rate / 1000.0);
            if (frames > 0)
                m_played.push_back({m_consumed, from});
            m_consumed += std::max(0.0, frames);
        }
        now = t;
    }
    // When frame `f` was heard; -1: never.
    double heardAtMs(std::int64_t f) const
    {
        if (f < 0 || double(f) >= m_consumed)
            return -1;
        for (auto it = m_played.rbegin(); it != m_played.rend(); ++it)
            if (it->frame <= double(f))
                return it->atMs + (double(f) - it->frame) * 1000.0 / rate;
        return -1;
    }
    void pull()
    {
        const double queued = double(m_samples.size()) - m_consumed;
        const auto want = std::int64_t(Timing.latencyMs * rate / 1000 - queued);
        if (want <= 0)
            return;
        ++m_requests;
        // Until it plays it cannot tell when a frame is heard.
        const double latency = std::max(now, m_playsFrom) - now + queued * 1000.0 / rate;
        events->request(now >= m_playsFrom ? std::optional<double>(latency) : std::nullopt);
        const size_t from = m_samples.size();
        m_samples.resize(from + size_t(want));
        events->render(m_samples.data() + from, int(want));
    }

    StreamShared *&m_shared;
    const std::shared_ptr<FlagWakeup> m_wakeup = std::make_shared<FlagWakeup>();
    bool m_open = false;
    bool m_resting = false;
    bool m_restAfterRequest = false;
    std::vector<float> m_samples; // every frame written, stream after stream
    std::vector<Played> m_played;
    double m_consumed = 0; // frames of m_samples heard
    int m_requests = 0;
    double m_nextPull = 0;
    double m_playsFrom = 0;
};

// The loop over a scripted device, run to the script's end.
struct Rig
{
    Rig() : shared(std::make_shared<StreamShared>(device.wakeup())) { sharedPtr = shared.get(); }

    TimedCue tick(double dueMs, double freq = ToneCuePlayer::TickLowHz)
    {
        TimedCue c;
        c.dueMs = dueMs;
        c.tones[0] = {freq, 0, ToneCuePlayer::TickDur};
        c.count = 1;
        return c;
    }
    // The UI thread posts a cue at `postMs`, and tells it ahead from `toldMs`.
    void cue(double postMs, const TimedCue &c, double toldMs = -1)
    {
        if (toldMs >= 0)
            device.at.insert({toldMs, [this, c] { shared->expect(c.dueMs); }});
        device.at.insert({postMs, [this, c] {
                              shared->post(c);
                              shared->requestWake();
                          }});
    }
    void run()
    {
        StreamLoop(device, *shared, Timing, [this] { return device.now; }).run();
    }

    StreamShared *sharedPtr = nullptr;
    ScriptedDevice device{sharedPtr};
    std::shared_ptr<StreamShared> shared;
};

QString describe(const std::vector<std::pair<double, double>> &heard)
{
    QStringList out;
    for (const auto &[ms, freq] : heard)
        out << QStringLiteral("%1 Hz @ %2 ms").arg(freq).arg(ms, 0, 'f', 2);
    return out.join(QStringLiteral(", "));
}

} // namespace

class StreamLoopTest : public QObject
{
    Q_OBJECT
private slots:
    void cuesAreHeardLeadAfterTheirDueTime_data();
    void cuesAreHeardLeadAfterTheirDueTime();
    void restsBetweenCuesAndWakesAheadOfThem();
    void unannouncedCuesWakeARestingStream_data();
    void unannouncedCuesWakeARestingStream();
    void outagesAreReportedOnceAndRecovered_data();
    void outagesAreReportedOnceAndRecovered();
    void anotherDefaultDeviceIsFollowedQuietly();
    void aSinkSuspendedWhileRestingIsNoOutageUntilWoken_data();
    void aSinkSuspendedWhileRestingIsNoOutageUntilWoken();
};

// A count's last ticks, posted when due as the engine does, the first half a
// second after the stream was asked for: each heard exactly `lead` later, at
// the device's own rate, also when the new stream takes its first fill and
// then stands still for a while (saying nothing of when it will play).
void StreamLoopTest::cuesAreHeardLeadAfterTheirDueTime_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("stillMs");
    QTest::newRow("48 kHz") << 48000 << 0.0;
    QTest::newRow("44.1 kHz") << 44100 << 0.0;
    QTest::newRow("96 kHz") << 96000 << 0.0;
    QTest::newRow("still for 300 ms") << 48000 << 300.0;
    QTest::newRow("still until the first cue's lead") << 48000 << 500 + Timing.leadMs - 50;
}

void StreamLoopTest::cuesAreHeardLeadAfterTheirDueTime()
{
    QFETCH(int, rate);
    QFETCH(double, stillMs);
    Rig rig;
    rig.device.rate = rate;
    rig.device.stillMs = stillMs;
    rig.device.endMs = 4000;
    const double due[] = {500, 1500, 2500, 3500};
    for (double d : due)
        rig.cue(d, rig.tick(d, d < 1000 ? ToneCuePlayer::TickLowHz : ToneCuePlayer::TickHighHz), 0);
    rig.run();
    const auto heard = rig.device.heard();
    QVERIFY2(heard.size() == std::size(due), qPrintable(describe(heard)));
    for (size_t i = 0; i < heard.size(); ++i) {
        QVERIFY2(std::fabs(heard[i].first - due[i] - Timing.leadMs) < 0.05,
                 qPrintable(describe(heard)));
        QCOMPARE(heard[i].second, i < 1 ? ToneCuePlayer::TickLowHz : ToneCuePlayer::TickHighHz);
    }
    QCOMPARE(rig.shared->rate.load(), rate);
}

// Cues told ahead and five seconds apart: the stream rests once its first
// fill is taken and after each cue is heard, and wakes WakeAheadMs before
// each, which is heard on time.
void StreamLoopTest::restsBetweenCuesAndWakesAheadOfThem()
{
    Lines lines;
    Rig rig;
    rig.device.endMs = 17000;
    const double due[] = {5000, 10000, 15000, Never};
    rig.device.at.insert({0, [&] { rig.shared->expect(due[0]); }});
    for (size_t i = 0; i + 1 < std::size(due); ++i)
        rig.device.at.insert({due[i], [&rig, c = rig.tick(due[i]), next = due[i + 1]] {
                                  rig.shared->post(c);
                                  rig.shared->expect(next);
                              }});
    rig.run();
    const auto heard = rig.device.heard();
    QVERIFY2(heard.size() == 3, qPrintable(describe(heard)));
    for (size_t i = 0; i < heard.size(); ++i)
        QVERIFY2(std::fabs(heard[i].first - due[i] - Timing.leadMs) < 0.05,
                 qPrintable(describe(heard)));
    QCOMPARE(rig.device.wokeAt.size(), size_t(3));
    QCOMPARE(rig.device.restedAt.size(), size_t(4));
    QVERIFY(rig.device.restedAt[0] < 100);
    for (size_t i = 0; i < 3; ++i) {
        QVERIFY(std::fabs(rig.device.wokeAt[i] - (due[i] - CorkPolicy::WakeAheadMs)) <= 1);
        QVERIFY(rig.device.restedAt[i + 1] > due[i] + Timing.leadMs + ToneCuePlayer::TickDur);
    }
    QVERIFY(lines.lost.isEmpty());
}

// Cues that come unannounced (a reminder after a change of settings) wake a
// resting stream and are heard `lead` after they are due, each woken the
// same way, also where the device still asks once for frames after it was
// told to rest: what it says then is of a stream that is stopping, and must
// not place the next cue after the wake.
void StreamLoopTest::unannouncedCuesWakeARestingStream_data()
{
    QTest::addColumn<bool>("asksOnceMoreAtRest");
    QTest::newRow("rests at once") << false;
    QTest::newRow("asks once more as it rests") << true;
}

void StreamLoopTest::unannouncedCuesWakeARestingStream()
{
    QFETCH(bool, asksOnceMoreAtRest);
    Rig rig;
    rig.device.asksOnceMoreAtRest = asksOnceMoreAtRest;
    rig.device.endMs = 5000;
    const double due[] = {1000, 3000};
    for (double d : due)
        rig.cue(d, rig.tick(d));
    rig.run();
    const auto heard = rig.device.heard();
    QVERIFY2(heard.size() == std::size(due), qPrintable(describe(heard)));
    for (size_t i = 0; i < heard.size(); ++i)
        QVERIFY2(std::fabs(heard[i].first - due[i] - Timing.leadMs) < 0.05,
                 qPrintable(describe(heard)));
    QCOMPARE(rig.device.wokeAt, (std::vector<double>{due[0], due[1]}));
    QCOMPARE(rig.device.restedAt.size(), size_t(3));
}

// Each failure of the device: one line when sound is lost (its text), none
// while the loop retries, one when the device plays again, and a cue after
// that heard on time.
void StreamLoopTest::outagesAreReportedOnceAndRecovered_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<double>("brokenAt");
    QTest::addColumn<QString>("said");
    QTest::addColumn<double>("foundAfterMs"); // from the fault to the line
    QTest::addColumn<double>("retryEveryMs");
    const double retry = StreamLoop::RetryMs;
    QTest::newRow("refused") << "refused" << 0.0 << "ditolak" << 0.0 << retry;
    QTest::newRow("no answer") << "no answer" << 0.0 << "tidak menjawab"
                               << StreamLoop::AnswerLimitMs << StreamLoop::AnswerLimitMs + retry;
    QTest::newRow("never started") << "never started" << 0.0 << "perangkat audio tidak mulai"
                                   << StreamLoop::StartLimitMs << StreamLoop::StartLimitMs + retry;
    QTest::newRow("stopped asking") << "frozen" << 1000.0 << "perangkat audio berhenti"
                                    << StreamLoop::StallMs << StreamLoop::StartLimitMs + retry;
}

void StreamLoopTest::outagesAreReportedOnceAndRecovered()
{
    QFETCH(QString, fault);
    QFETCH(double, brokenAt);
    QFETCH(QString, said);
    QFETCH(double, foundAfterMs);
    QFETCH(double, retryEveryMs);
    Lines lines;
    Rig rig;
    auto &d = rig.device;
    const double mendedAt = 12000, due = 15000;
    d.endMs = 17000;
    const auto breakIt = [&] {
        d.refuse = fault == QLatin1String("refused") ? QStringLiteral("ditolak") : QString();
        d.answers = fault != QLatin1String("no answer");
        d.starts = fault != QLatin1String("never started");
        d.asks = fault != QLatin1String("frozen");
    };
    if (brokenAt == 0)
        breakIt();
    else
        d.at.insert({brokenAt, breakIt});
    d.at.insert({mendedAt, [&] {
                     d.refuse.clear();
                     d.answers = d.asks = d.starts = true;
                 }});
    // A cue foreseen keeps the stream playing through the fault.
    d.at.insert({0, [&] { rig.shared->expect(brokenAt + 1500); }});
    rig.cue(due, rig.tick(due), due - 3000);
    double reportedAt = -1;
    int opensThen = 0;
    for (double t = 0; t < mendedAt; t += 10)
        d.at.insert({t, [&] {
                         if (reportedAt < 0 && !lines.lost.isEmpty()) {
                             reportedAt = d.now;
                             opensThen = d.opens;
                         }
                     }});
    rig.run();
    QCOMPARE(lines.lost, QStringList{said});
    QCOMPARE(lines.back, 1);
    QVERIFY2(reportedAt >= 0 && reportedAt - brokenAt <= foundAfterMs + 20,
             qPrintable(QString::number(reportedAt - brokenAt)));
    // Tried again meanwhile, at its pace.
    const double expected = (mendedAt - reportedAt) / retryEveryMs;
    QVERIFY2(std::fabs(d.opens - opensThen - expected) <= 1,
             qPrintable(QStringLiteral("%1 opens in the outage").arg(d.opens - opensThen)));
    const auto heard = d.heard();
    QVERIFY2(heard.size() == 1 && std::fabs(heard[0].first - due - Timing.leadMs) < 0.05,
             qPrintable(describe(heard)));
}

// A default device that changes opens the stream afresh at once, with no
// outage, and the next cue is heard there on time, at that device's rate.
void StreamLoopTest::anotherDefaultDeviceIsFollowedQuietly()
{
    Lines lines;
    Rig rig;
    auto &d = rig.device;
    d.endMs = 4000;
    d.at.insert({0, [&] { rig.shared->expect(3000); }});
    d.at.insert({1500, [&] {
                     d.rate = 44100;
                     d.events->moved();
                 }});
    rig.cue(3000, rig.tick(3000));
    rig.run();
    QCOMPARE(d.opens, 2);
    QVERIFY(lines.lost.isEmpty());
    QCOMPARE(rig.shared->rate.load(), 44100);
    const auto heard = d.heard();
    QVERIFY2(heard.size() == 1 && std::fabs(heard[0].first - 3000 - Timing.leadMs) < 0.05 &&
                 heard[0].second == ToneCuePlayer::TickLowHz,
             qPrintable(describe(heard)));
}

// A sink the server suspends while the stream rests (it saves idle sinks)
// is no outage; it is one when the stream wakes for a cue and the sink does
// not resume within StallMs, and it ends when the sink resumes.
void StreamLoopTest::aSinkSuspendedWhileRestingIsNoOutageUntilWoken_data()
{
    QTest::addColumn<double>("resumedAt");
    QTest::addColumn<QStringList>("lost");
    QTest::addColumn<int>("back");
    const double wake = 5000 - CorkPolicy::WakeAheadMs;
    QTest::newRow("resumed when woken") << wake << QStringList{} << 0;
    QTest::newRow("resumed later")
        << wake + StreamLoop::StallMs + 500
        << QStringList{QStringLiteral("perangkat audio ditangguhkan")} << 1;
}

void StreamLoopTest::aSinkSuspendedWhileRestingIsNoOutageUntilWoken()
{
    QFETCH(double, resumedAt);
    QFETCH(QStringList, lost);
    QFETCH(int, back);
    Lines lines;
    Rig rig;
    auto &d = rig.device;
    d.endMs = 8000;
    d.at.insert({0, [&] { rig.shared->expect(5000); }});
    d.at.insert({2000, [&] {
                     QVERIFY(rig.shared->resting.load());
                     d.asks = false;
                     d.events->suspended(true);
                 }});
    d.at.insert({resumedAt, [&] {
                     d.asks = true;
                     d.events->suspended(false);
                 }});
    rig.run();
    QCOMPARE(lines.lost, lost);
    QCOMPARE(lines.back, back);
    QCOMPARE(d.opens, 1);
}

QTEST_GUILESS_MAIN(StreamLoopTest)
#include "tst_streamloop.moc"
