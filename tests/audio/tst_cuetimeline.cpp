// Cue placement on a stream's frames. A simulated stream stands in for the
// sound server: it takes a first fill when opened, may stand still for a
// while before it starts consuming (as real servers do), then pulls every
// 10 ms to keep 40 ms queued and says how late the next frame will be heard.
// Once started it plays a frame per frame time whether or not it was written
// in time: frames that come too late are dropped, silence is heard instead.
#include "audio/CueTimeline.h"
#include "audio/ToneCuePlayer.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace quelvaro;
using namespace quelvaro::audio;

namespace {

constexpr int Rate = 48000;
constexpr double Lead = 80;
constexpr double Inf = std::numeric_limits<double>::infinity();

std::int64_t framesIn(double ms)
{
    return std::llround(ms * Rate / 1000.0);
}

class SimStream
{
public:
    // Opened at 0 ms; consumption starts `stillMs` later.
    explicit SimStream(double stillMs) : m_startsAt(stillMs) { fill(0); }

    // Pulls every 10 ms up to `untilMs`; no pulls during [holdFrom, holdTo)
    // (the audio thread held up: the stream runs dry and restarts).
    void runTo(double untilMs, double holdFrom = Inf, double holdTo = Inf)
    {
        for (; m_now <= untilMs; m_now += 10) {
            if (m_now >= holdFrom && m_now < holdTo)
                continue;
            pull(m_now);
        }
    }
    void add(const TimedCue &cue) { timeline.add(cue); }

    // When frame `f` is heard: one after the other from the start.
    double heardAtMs(std::int64_t f) const { return m_startsAt + double(f) * 1000.0 / Rate; }
    // The frames at which tones begin: the mixer starts every tone from a
    // zero sample after exact silence.
    std::vector<std::int64_t> onsets() const
    {
        std::vector<std::int64_t> out;
        std::int64_t zeros = framesIn(100);
        for (size_t i = 0; i < samples.size(); ++i) {
            if (samples[i] == 0.0f) {
                ++zeros;
                continue;
            }
            if (zeros >= framesIn(100))
                out.push_back(std::int64_t(i) - 1);
            zeros = 0;
        }
        return out;
    }
    std::vector<double> heardOnsets() const
    {
        std::vector<double> out;
        for (auto f : onsets())
            out.push_back(heardAtMs(f));
        return out;
    }

    CueTimeline timeline{Rate, Lead};
    std::vector<float> samples;

private:
    // Frames heard by `t`.
    std::int64_t consumed(double t) const
    {
        return t < m_startsAt ? 0 : std::int64_t((t - m_startsAt) * Rate / 1000.0);
    }

    void pull(double t)
    {
        if (t >= m_startsAt) {
            // Behind: what was not written in time was silence.
            const auto skipped = timeline.observe(t, heardAtMs(std::int64_t(samples.size())) - t);
            samples.resize(samples.size() + size_t(skipped), 0.0f);
        }
        fill(t);
    }

    void fill(double t)
    {
        const std::int64_t queued = std::int64_t(samples.size()) - consumed(t);
        const std::int64_t want = framesIn(40) - queued;
        if (want <= 0)
            return;
        const size_t at = samples.size();
        samples.resize(at + size_t(want));
        timeline.render(samples.data() + at, int(want));
    }

    double m_startsAt;
    double m_now = 10;
};

TimedCue tick(double dueMs)
{
    TimedCue c;
    c.dueMs = dueMs;
    c.tones[0] = {ToneCuePlayer::TickHighHz, 0, ToneCuePlayer::TickDur};
    c.count = 1;
    return c;
}

TimedCue alarmCue(double dueMs)
{
    TimedCue c;
    c.dueMs = dueMs;
    for (size_t i = 0; i < 3; ++i) {
        c.tones[2 * i] = {880, 0.45 * double(i), 0.22};
        c.tones[2 * i + 1] = {660, 0.45 * double(i) + 0.22, 0.2};
    }
    c.count = 6;
    return c;
}

QString describe(const std::vector<double> &heard)
{
    QStringList out;
    for (double h : heard)
        out << QString::number(h, 'f', 2);
    return out.join(QStringLiteral(", "));
}

} // namespace

class CueTimelineTest : public QObject
{
    Q_OBJECT
private slots:
    void cuesAreHeardLeadAfterTheirDueTime_data();
    void cuesAreHeardLeadAfterTheirDueTime();
    void lateTicksPlayOneAfterTheOther();
    void lateAlarmPlaysAtOnceInFull();
    void cuesDueLongAgoStillPlay();
    void heldUpAudioThreadSoundsEveryTickInTurn();
    void aCueIsTakenBackUntilItsFirstFrame();
    void mappingFollowsDriftNotJitter();
};

// However long the stream stands still after opening, cues due after it has
// started are heard exactly `lead` after their due time: distinct frames, a
// second apart.
void CueTimelineTest::cuesAreHeardLeadAfterTheirDueTime_data()
{
    QTest::addColumn<double>("stillMs");
    QTest::newRow("starts at once") << 0.0;
    QTest::newRow("still for 300 ms") << 300.0;
    QTest::newRow("still for 500 ms") << 500.0;
}

void CueTimelineTest::cuesAreHeardLeadAfterTheirDueTime()
{
    QFETCH(double, stillMs);
    SimStream stream(stillMs);
    // Posted when due, as the engine does: 784 Hz at 0.6 s, then every second.
    const double due[] = {600, 1600, 2600, 3600};
    for (double d : due) {
        stream.runTo(d - 1);
        stream.add(tick(d));
    }
    stream.runTo(4500);
    const auto heard = stream.heardOnsets();
    QVERIFY2(heard.size() == 4, qPrintable(describe(heard)));
    for (size_t i = 0; i < 4; ++i)
        QVERIFY2(std::fabs(heard[i] - (due[i] + Lead)) <= 1000.0 / Rate,
                 qPrintable(describe(heard)));
    QCOMPARE(stream.timeline.playedLate(), 0);
}

// How far apart two ticks that both came late are heard: the first one's
// tones, its silent tail and the gap.
constexpr double LateTickSpacing =
    (ToneCuePlayer::TickDur + ToneMixer::Tail) * 1000 + CueTimeline::LateGapMs;

// A stream that stands still for 1.8 s past two ticks' times: neither is
// dropped; the first plays as soon as the stream does, the second right after
// it, never on top of it; the third is on time.
void CueTimelineTest::lateTicksPlayOneAfterTheOther()
{
    SimStream stream(1800);
    stream.runTo(599);
    stream.add(tick(600));
    stream.runTo(1599);
    stream.add(tick(1600));
    stream.runTo(2599);
    stream.add(tick(2600));
    stream.runTo(3500);
    const auto heard = stream.heardOnsets();
    QVERIFY2(heard.size() == 3, qPrintable(describe(heard)));
    // As soon as the stream plays: its first pull after starting.
    QVERIFY2(heard[0] >= 1800 && heard[0] <= 1800 + 10 + 40 + 1, qPrintable(describe(heard)));
    QVERIFY2(std::fabs(heard[1] - heard[0] - LateTickSpacing) <= 1000.0 / Rate,
             qPrintable(describe(heard)));
    QVERIFY2(std::fabs(heard[2] - (2600 + Lead)) <= 1000.0 / Rate, qPrintable(describe(heard)));
    QCOMPARE(stream.timeline.playedLate(), 2);
}

void CueTimelineTest::lateAlarmPlaysAtOnceInFull()
{
    SimStream stream(1800);
    stream.runTo(599);
    stream.add(alarmCue(600));
    stream.runTo(3500);
    const auto onsets = stream.onsets();
    // The six tones overlap by their tails; the first onset is the alarm's,
    // and the whole schedule is there, shifted as one.
    QVERIFY(!onsets.empty());
    const double first = stream.heardAtMs(onsets.front());
    QVERIFY2(first >= 1800 && first <= 1800 + 10 + 40 + 1, qPrintable(QString::number(first)));
    const auto end = std::int64_t(stream.samples.size());
    double last = 0;
    for (std::int64_t f = end - 1; f >= 0; --f)
        if (stream.samples[size_t(f)] != 0.0f) {
            last = stream.heardAtMs(f);
            break;
        }
    QVERIFY2(std::fabs(last - first - (1120 + 200 + 50)) <= 1, qPrintable(QString::number(last)));
    QCOMPARE(stream.timeline.playedLate(), 1);
}

// Due long ago (the sound was away, the audio thread held up): still heard,
// one after the other, and said how late.
void CueTimelineTest::cuesDueLongAgoStillPlay()
{
    SimStream stream(0);
    stream.runTo(5000);
    stream.add(alarmCue(5000 - 4000));
    stream.add(tick(5000 - 500));
    stream.runTo(8000);
    const auto onsets = stream.onsets();
    QVERIFY(!onsets.empty());
    QCOMPARE(stream.timeline.playedLate(), 2);
    // The tick waits for the whole alarm: its last tone, tail and the gap.
    const double alarmAt = stream.heardAtMs(onsets.front());
    const double tickAt = stream.heardOnsets().back();
    QVERIFY2(std::fabs(tickAt - alarmAt - (1120 + 200 + 50 + CueTimeline::LateGapMs)) <= 1,
             qPrintable(describe(stream.heardOnsets())));
    QVERIFY2(std::fabs(stream.timeline.lastLateMs() - (tickAt - (4500 + Lead))) <= 1,
             qPrintable(QString::number(stream.timeline.lastLateMs())));
}

// The audio thread does not pull for 2.5 s past three ticks' times: afterwards
// all three are heard, one after the other.
void CueTimelineTest::heldUpAudioThreadSoundsEveryTickInTurn()
{
    SimStream stream(0);
    stream.runTo(1000);
    stream.add(tick(1100));
    stream.add(tick(2100));
    stream.add(tick(3100));
    stream.runTo(5000, 1000, 3500);
    const auto heard = stream.heardOnsets();
    QVERIFY2(heard.size() == 3, qPrintable(describe(heard)));
    QVERIFY2(heard[0] >= 3500 && heard[0] < 3600, qPrintable(describe(heard)));
    for (size_t i = 1; i < 3; ++i)
        QVERIFY2(std::fabs(heard[i] - heard[i - 1] - LateTickSpacing) <= 1000.0 / Rate,
                 qPrintable(describe(heard)));
}

// Cues handed over a second ahead: one taken back before its first frame is
// not heard, one taken back after it has begun plays to its end.
void CueTimelineTest::aCueIsTakenBackUntilItsFirstFrame()
{
    SimStream stream(0);
    stream.runTo(100);
    TimedCue first = tick(1000);
    first.id = 1;
    TimedCue second = tick(2000);
    second.id = 2;
    stream.add(first);
    stream.add(second);
    TimedCue back;
    back.withdraw = true;
    back.id = 1;
    stream.runTo(1000 + Lead - 60); // its frame is written 40 ms ahead
    stream.add(back);
    stream.runTo(2000 + Lead + 20);
    back.id = 2;
    stream.add(back);
    stream.runTo(3000);
    const auto heard = stream.heardOnsets();
    QVERIFY2(heard.size() == 1, qPrintable(describe(heard)));
    QVERIFY2(std::fabs(heard[0] - (2000 + Lead)) <= 1000.0 / Rate, qPrintable(describe(heard)));
}

// Readings jitter by the pull's wake-up; the device's pace is steady. Cues a
// second apart must stay a second apart through jitter, the mapping must
// follow a slow drift, and a real break (the device changed) is taken up.
void CueTimelineTest::mappingFollowsDriftNotJitter()
{
    CueTimeline t(Rate, Lead);
    std::vector<float> buf(480);
    double drift = 0;
    auto pull = [&](double now, double jitter) {
        t.observe(now, 40 + drift + jitter);
        t.render(buf.data(), 480);
    };
    double now = 0;
    pull(now, 0);
    // Settling: readings are taken as they come.
    pull(now += 10, 3);
    QCOMPARE(t.heardAtMs(t.writeFrame()), now + 10 + 40 + 3);
    while (now < CueTimeline::SettleMs)
        pull(now += 10, 0);
    // A second of readings up to 40 ms late: the mapping moves by less than
    // 2.5 ms in all.
    const double before = t.heardAtMs(0);
    for (int i = 1; i <= 100; ++i)
        pull(now += 10, (i * 37 % 41));
    QVERIFY2(std::fabs(t.heardAtMs(0) - before) < 2.5,
             qPrintable(QString::number(t.heardAtMs(0) - before)));
    // A device running 100 ppm slow: followed over a minute.
    for (int i = 1; i <= 6000; ++i) {
        drift += 0.001;
        pull(now += 10, 0);
    }
    QVERIFY(std::fabs(t.heardAtMs(t.writeFrame()) - (now + 10 + 40 + drift)) < 1);
    // A different device, 200 ms more latency: taken after a few readings.
    drift += 200;
    for (int i = 0; i < CueTimeline::BreakReadings; ++i)
        pull(now += 10, 0);
    QVERIFY(std::fabs(t.heardAtMs(t.writeFrame()) - (now + 10 + 40 + drift)) < 1);
}

QTEST_GUILESS_MAIN(CueTimelineTest)
#include "tst_cuetimeline.moc"
