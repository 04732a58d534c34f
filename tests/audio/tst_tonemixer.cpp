/*
 * Checks the tone mixer's output sample by sample against `reference`, which rebuilds each tone
 * here from `ToneMixer::gainAt` times a sine. Some tests drive `ToneMixer` directly through an
 * `OfflineMixer`. Others drive the real `ToneCuePlayer` through `CueRig`, whose offline output
 * renders on demand against a fake clock. Positions are given in seconds and turned into frames at
 * 48 kHz, so every expected onset lands on an exact sample.
 */
#include "audio/ToneCuePlayer.h"
#include "audio/ToneMixer.h"
#include "tests/audio/SoundProbe.h"
#include "tests/support/FakeClock.h"

#include <QTest>

#include <cmath>
#include <numbers>

using namespace quelvaro;
using namespace quelvaro::audio;
using namespace quelvaro::timer;
using quelvaro::test::FakeClock;
using quelvaro::test::OfflineMixer;
using quelvaro::test::OfflineOutput;
using quelvaro::test::peak;
using quelvaro::test::toneLevel;

namespace {

constexpr int Rate = 48000;

// Rounds to the nearest frame, so 0.0125 s gives 600 and 1.12 s gives 53760.
size_t frameAt(double t)
{
    return size_t(std::llround(t * Rate));
}

// What the tones must sound like, straight from the envelope formula.
std::vector<double> reference(const std::vector<ToneSpec> &tones, size_t frames)
{
    // Tones are summed, so overlapping tones add up here just as the mixer is expected to add
    // them.
    std::vector<double> out(frames, 0.0);
    for (const ToneSpec &t : tones) {
        // The phase and the envelope are measured from the tone's own start frame, so the sine is
        // 0 exactly at the onset sample.
        const auto sf = std::int64_t(frameAt(t.start));
        // Each tone sounds for its nominal duration plus `ToneMixer::Tail`, and the loop stops
        // early at the end of the buffer.
        const auto stop = sf + std::llround((t.dur + ToneMixer::Tail) * Rate);
        for (auto k = sf; k < std::min<std::int64_t>(stop, std::int64_t(frames)); ++k) {
            const double x = double(k - sf) / Rate;
            out[size_t(k)] +=
                ToneMixer::gainAt(x, t.dur) * std::sin(2 * std::numbers::pi * t.freq * x);
        }
    }
    return out;
}

// The real cue player on an offline output, rendered on demand.
struct CueRig
{
    // The player reads time from this fake clock, and `now()` turns its milliseconds into the
    // `CueTime` that cues are stamped with.
    FakeClock clock;
    OfflineOutput *out = nullptr;
    // The factory ignores its `QString` argument and keeps a raw pointer to the output it hands
    // over. `out` stays null until the player calls the factory, so every test calls `ensureAudio`
    // before touching `out`.
    ToneCuePlayer player{clock, [this](QString *) {
                             auto o = std::make_unique<OfflineOutput>(Rate);
                             out = o.get();
                             return o;
                         }};
    CueTime now() const { return CueTime{clock.nowMs()}; }
    std::vector<float> render(double seconds)
    {
        player.ensureAudio();
        return out->render(seconds);
    }
};

// Compares only over the shorter of the two lengths and returns the largest absolute difference.
double maxDeviation(const std::vector<float> &got, const std::vector<double> &want)
{
    double worst = 0;
    for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        worst = std::max(worst, std::fabs(double(got[i]) - want[i]));
    return worst;
}

// The strongest of the cue frequencies over a window.
double dominant(const std::vector<float> &s, double from, double len)
{
    // If no listed frequency has a positive level, the result stays 0, which never equals an
    // expected frequency.
    double best = 0, bestLevel = 0;
    for (double f : {620.0, 660.0, 784.0, 880.0, 1047.0}) {
        const double level = toneLevel(s, Rate, f, frameAt(from), frameAt(len));
        if (level > bestLevel) {
            bestLevel = level;
            best = f;
        }
    }
    return best;
}

} // namespace

class ToneMixerTest : public QObject
{
    Q_OBJECT
private slots:
    void envelope_data();
    void envelope();
    void rendersTheFormula_data();
    void rendersTheFormula();
    void onsetsExactToTheSample_data();
    void onsetsExactToTheSample();
    void blockSizeDoesNotMatter();
    void tickFrequencies_data();
    void tickFrequencies();
    void alarm();
    void reminders_data();
    void reminders();
    void overlapsAreSummed();
    void fullScaleIsNeverPassed();
    void lateCueKeepsItsRhythm();
    void stoppedTonesAreDiscarded();
};

void ToneMixerTest::envelope_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("dur");
    QTest::addColumn<double>("gain");
    // The floor is 0.0001 and the peak 0.5 at 30 ms. The two middle rows are both sqrt(0.0001 ×
    // 0.5) ≈ 0.00707, so rise and decay are geometric between the floor and the peak.
    QTest::newRow("start: the floor") << 0.0 << 0.07 << 0.0001;
    QTest::newRow("half the attack: geometric middle")
        << 0.015 << 0.07 << 0.0001 * std::sqrt(5000.0);
    QTest::newRow("30 ms: the peak") << 0.03 << 0.07 << 0.5;
    QTest::newRow("halfway down") << 0.05 << 0.07 << 0.5 * std::sqrt(0.0002);
    QTest::newRow("nominal end: the floor") << 0.07 << 0.07 << 0.0001;
    // With dur 0.07 the floor is held through 0.119 s, and by 0.1201 s the source has stopped and
    // the gain is 0.
    QTest::newRow("held in the tail") << 0.119 << 0.07 << 0.0001;
    QTest::newRow("source stopped") << 0.1201 << 0.07 << 0.0;
    QTest::newRow("before the start") << -0.001 << 0.07 << 0.0;
    QTest::newRow("alarm tone at its end") << 0.22 << 0.22 << 0.0001;
}

void ToneMixerTest::envelope()
{
    QFETCH(double, x);
    QFETCH(double, dur);
    QFETCH(double, gain);
    // The tolerance is relative to the 0.0001 floor: 1e-12 there, and 5e-9 at the 0.5 peak.
    QVERIFY2(std::fabs(ToneMixer::gainAt(x, dur) - gain) < 1e-12 * std::max(1.0, gain / 1e-4),
             qPrintable(QString::number(ToneMixer::gainAt(x, dur), 'g', 17)));
}

void ToneMixerTest::rendersTheFormula_data()
{
    QTest::addColumn<double>("freq");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("dur");
    QTest::newRow("low tick") << 784.0 << 0.0 << 0.07;
    QTest::newRow("high tick, mid-block") << 1047.0 << 0.1234 << 0.07;
    QTest::newRow("alarm tone") << 880.0 << 0.5 << 0.22;
    QTest::newRow("a long tone") << 440.0 << 0.01 << 1.5;
}

// Every sample equals the envelope times the sine: the 30 ms rise to 0.5, the
// decay to 0.0001 at the nominal end, the floor for 50 ms, then silence.
void ToneMixerTest::rendersTheFormula()
{
    QFETCH(double, freq);
    QFETCH(double, start);
    QFETCH(double, dur);
    OfflineMixer out(Rate);
    out.mixer.schedule(ToneSpec{freq, start, dur});
    const auto got = out.render(start + dur + 0.2);
    // The 2e-6 bound allows for float rounding of the samples.
    QVERIFY(maxDeviation(got, reference({{freq, start, dur}}, got.size())) < 2e-6);

    QVERIFY(peak(got, 0, frameAt(start)) == 0.0);
    // The envelope read back from the samples around 30 ms is the peak's.
    const double w = 2 * std::numbers::pi * freq / Rate;
    const size_t sf = frameAt(start);
    // Dividing a sample by its sine recovers the gain. Only samples with |sin| above 0.5 are used,
    // so the division never magnifies error near a zero crossing.
    for (size_t k = sf + frameAt(0.03) - 20; k <= sf + frameAt(0.03) + 20; ++k) {
        const double phase = std::sin(w * double(k - sf));
        if (std::fabs(phase) > 0.5)
            QVERIFY(std::fabs(got[k] / phase - ToneMixer::gainAt(double(k - sf) / Rate, dur)) <
                    1e-5);
    }
    QVERIFY(peak(got, sf + frameAt(0.03) - 20, 40) > 0.4);
    QVERIFY(peak(got, frameAt(start + dur), frameAt(0.05)) <= 0.0001);
    // In the last 3 ms before the nominal end the tone is still above the floor.
    QVERIFY(peak(got, frameAt(start + dur) - frameAt(0.003), frameAt(0.003)) > 0.0001);
    // Once the tail has passed, the output is exactly zero.
    QCOMPARE(peak(got, frameAt(start + dur + 0.05), got.size()), 0.0);
}

void ToneMixerTest::onsetsExactToTheSample_data()
{
    QTest::addColumn<int>("frame");
    QTest::newRow("first frame") << 0;
    QTest::newRow("inside a block") << 12345;
    // 441 × 7 = 3087 frames, which is meant to fall on a block boundary.
    QTest::newRow("on a block edge") << 441 * 7;
    QTest::newRow("one after a block edge") << 441 * 7 + 1;
}

void ToneMixerTest::onsetsExactToTheSample()
{
    QFETCH(int, frame);
    OfflineMixer out(Rate);
    out.mixer.schedule(ToneSpec{1047, double(frame) / Rate, 0.07});
    const auto got = out.render(0.5);
    // The sine starts at phase 0: its first non-zero sample is the one after.
    if (frame > 0)
        QCOMPARE(peak(got, 0, size_t(frame) + 1), 0.0);
    const double w = 2 * std::numbers::pi * 1047 / Rate;
    // The expected first non-zero sample is one frame after the onset: the gain at 1/48000 s times
    // sin(w).
    const double first = ToneMixer::gainAt(1.0 / Rate, 0.07) * std::sin(w);
    QVERIFY(std::fabs(got[size_t(frame) + 1] - first) < 1e-9);
    QVERIFY(got[size_t(frame) + 1] != 0.0f);
}

void ToneMixerTest::blockSizeDoesNotMatter()
{
    std::vector<float> runs[3];
    // The same two overlapping tones are rendered in blocks of 1, 441 and 8192 frames, and each
    // run must match the first to within 1e-6.
    const int blocks[] = {1, 441, 8192};
    for (int i = 0; i < 3; ++i) {
        OfflineMixer out(Rate);
        out.mixer.schedule(ToneSpec{880, 0.013, 0.22});
        out.mixer.schedule(ToneSpec{620, 0.2, 0.14});
        runs[i] = out.render(0.5, blocks[i]);
    }
    for (int i = 1; i < 3; ++i)
        for (size_t k = 0; k < runs[0].size(); ++k)
            QVERIFY(std::fabs(runs[i][k] - runs[0][k]) < 1e-6);
}

void ToneMixerTest::tickFrequencies_data()
{
    QTest::addColumn<int>("sec");
    QTest::addColumn<double>("freq");
    // Seconds 4 and above tick at 784 Hz, and 3 and below at 1047 Hz.
    QTest::newRow("00:20") << 20 << 784.0;
    QTest::newRow("00:04") << 4 << 784.0;
    QTest::newRow("00:03") << 3 << 1047.0;
    QTest::newRow("00:01") << 1 << 1047.0;
}

void ToneMixerTest::tickFrequencies()
{
    QFETCH(int, sec);
    QFETCH(double, freq);
    CueRig rig;
    rig.player.ensureAudio();
    // With the clock past zero, the tick must still start at the first frame of the next render,
    // which is why the reference tone starts at 0.
    rig.out->render(0.25); // the clock is not at zero
    rig.player.tickBeep(sec, rig.now());
    const auto got = rig.out->render(0.2);
    QCOMPARE(dominant(got, 0.01, 0.05), freq);
    QVERIFY(maxDeviation(got, reference({{freq, 0, 0.07}}, got.size())) < 2e-6);
}

// Six tones at 0, 0.22, 0.45, 0.67, 0.9 and 1.12 s, high then low, each tail
// summed into the next tone's start; the last source stops at 1.37 s.
void ToneMixerTest::alarm()
{
    CueRig rig;
    rig.player.ensureAudio();
    rig.out->render(0.1);
    rig.player.playAlarm(rig.now());
    const auto got = rig.out->render(1.6);
    const std::vector<ToneSpec> tones = {{880, 0, 0.22},   {660, 0.22, 0.2}, {880, 0.45, 0.22},
                                         {660, 0.67, 0.2}, {880, 0.9, 0.22}, {660, 1.12, 0.2}};
    QVERIFY(maxDeviation(got, reference(tones, got.size())) < 2e-6);
    for (const ToneSpec &t : tones) {
        QCOMPARE(dominant(got, t.start + 0.01, 0.1), t.freq);
        // Just before the onset only the previous tone's end or silence.
        QVERIFY(peak(got, frameAt(t.start) - 100, 100) <= 0.0002);
        // At 30 ms the new tone reaches its 0.5 peak on top of at most a floor.
        QVERIFY(peak(got, frameAt(t.start + 0.03) - 40, 80) > 0.49);
    }
    // 1.37 s is the last tone's start 1.12 s plus 0.2 s plus the tail.
    QVERIFY(peak(got, frameAt(1.37) - 10, 10) > 0);
    QCOMPARE(peak(got, frameAt(1.37), got.size()), 0.0);
}

void ToneMixerTest::reminders_data()
{
    QTest::addColumn<int>("beeps");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
}

void ToneMixerTest::reminders()
{
    QFETCH(int, beeps);
    CueRig rig;
    rig.player.ensureAudio();
    rig.player.playOtRemind(beeps, rig.now());
    const auto got = rig.out->render(1.0);
    std::vector<ToneSpec> tones;
    for (int i = 0; i < beeps; ++i)
        tones.push_back({620, 0.22 * i, 0.14});
    QVERIFY(maxDeviation(got, reference(tones, got.size())) < 2e-6);
    for (const ToneSpec &t : tones)
        QCOMPARE(dominant(got, t.start + 0.01, 0.1), 620.0);
    // The last beep starts 0.22 s after the one before it and lasts 0.14 s.
    const double audible = 0.22 * (beeps - 1) + 0.14; // 0.14, 0.36, 0.58 s
    QVERIFY(peak(got, frameAt(audible - 0.01), frameAt(0.01)) > 0.0001);
    QVERIFY(peak(got, frameAt(audible), frameAt(0.05)) <= 0.0001);
    QCOMPARE(peak(got, frameAt(audible + 0.05), got.size()), 0.0);
}

// A reminder one second past zero while the alarm still plays: both heard,
// sample for sample the sum of the two.
void ToneMixerTest::overlapsAreSummed()
{
    // All three rigs run in step through 0.3 s. `both` gets the alarm and then the reminder, while
    // `alarm` and `remind` each get only one of them, so the second second of `both` can be
    // compared with their sum.
    CueRig both, alarm, remind;
    for (CueRig *rig : {&both, &alarm, &remind}) {
        rig->player.ensureAudio();
        rig->out->render(0.3);
    }
    both.player.playAlarm(both.now());
    alarm.player.playAlarm(alarm.now());
    auto a = alarm.out->render(1.0);
    auto b = both.out->render(1.0);
    remind.out->render(1.0);
    both.player.playOtRemind(2, both.now());
    remind.player.playOtRemind(2, remind.now());
    // `a` gains one second of zeros, which the alarm rig's second render then overwrites, so `a`
    // lines up with `b` over both seconds.
    a.resize(a.size() + size_t(Rate)), std::fill(a.end() - Rate, a.end(), 0.0f);
    const auto a2 = alarm.out->render(1.0);
    std::copy(a2.begin(), a2.end(), a.end() - Rate);
    const auto b2 = both.out->render(1.0);
    b.insert(b.end(), b2.begin(), b2.end());
    const auto r = remind.out->render(1.0);
    for (size_t k = 0; k < size_t(Rate); ++k)
        QVERIFY(std::fabs(b[k] - a[k]) < 1e-7);
    for (size_t k = 0; k < size_t(Rate); ++k)
        QVERIFY(std::fabs(b[size_t(Rate) + k] - (a[size_t(Rate) + k] + r[k])) < 1e-6);
    // In the overlap both tones are there: the alarm's last low tone and the reminder.
    QVERIFY(toneLevel(b, Rate, 660, frameAt(1.15), frameAt(0.05)) > 0.05);
    QVERIFY(toneLevel(b, Rate, 620, frameAt(1.25), frameAt(0.05)) > 0.05);
}

// Alarm, reminder and tick starting together would peak at 1.5: the mix is
// scaled down by the envelope sum instead, never passes the ceiling, keeps all
// three tones and leaves lone tones untouched.
void ToneMixerTest::fullScaleIsNeverPassed()
{
    CueRig rig;
    rig.player.ensureAudio();
    rig.player.playAlarm(rig.now());
    rig.player.playOtRemind(3, rig.now());
    rig.player.tickBeep(2, rig.now());
    const auto got = rig.out->render(1.5);
    // Three cues peaking at 0.5 at once would reach 1.5, yet the mix must stay within `Ceiling`.
    // At the same time it must stay above 0.8 in the first 0.1 s, and each tone must keep a level
    // above 0.1.
    QVERIFY(peak(got, 0, got.size()) <= ToneMixer::Ceiling + 1e-6);
    QVERIFY(peak(got, 0, frameAt(0.1)) > 0.8);
    for (double f : {880.0, 620.0, 1047.0}) {
        const double level = toneLevel(got, Rate, f, frameAt(0.02), frameAt(0.02));
        QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
    }
    // From 1.2 s on only the alarm's last tone sounds: exactly as alone.
    const auto alone = reference({{660, 1.12, 0.2}}, got.size());
    // By 1.2 s the reminders and the tick have ended, so the mix must equal the alarm's last tone
    // alone, unscaled.
    for (size_t k = frameAt(1.2); k < got.size(); ++k)
        QVERIFY(std::fabs(got[k] - alone[k]) < 2e-6);
}

// A cue that reaches the mixer after its time moves as a whole.
void ToneMixerTest::lateCueKeepsItsRhythm()
{
    OfflineMixer out(Rate);
    out.render(0.1);
    // The mixer clock is already at 0.1 s, so a cue asked for at 0.05 s is late. It must start at
    // once and keep the 0.22 s gap between its tones.
    const ToneSpec cue[] = {{620, 0.05, 0.14}, {620, 0.27, 0.14}};
    out.mixer.schedule(cue);
    const auto got = out.render(0.6);
    QVERIFY(maxDeviation(got, reference({{620, 0, 0.14}, {620, 0.22, 0.14}}, got.size())) < 2e-6);
}

void ToneMixerTest::stoppedTonesAreDiscarded()
{
    OfflineMixer out(Rate);
    out.mixer.schedule(ToneSpec{784, 0, 0.07});
    out.mixer.schedule(ToneSpec{784, 1, 0.07});
    QCOMPARE(out.mixer.liveTones(), 2);
    out.render(0.12);
    // After 0.12 s the first tone has finished its duration and tail and is dropped, while the one
    // at 1 s is still pending.
    QCOMPARE(out.mixer.liveTones(), 1);
    out.render(1.0);
    QCOMPARE(out.mixer.liveTones(), 0);
    QCOMPARE(out.mixer.clock(), 1.12);
    // Two renders of 0.12 s and 1.0 s give a clock of 1.12 s, which is 53760 frames.
    QCOMPARE(out.mixer.framesRendered(), std::int64_t(1.12 * Rate));
}

QTEST_GUILESS_MAIN(ToneMixerTest)
#include "tst_tonemixer.moc"
