// When the output's stream rests and when it plays, on a clock the test
// moves: which cues wake it how far ahead, that it stays up through cues that
// follow closely, and that it rests only once its last sound has been heard.
#include "audio/CorkPolicy.h"

#include <QTest>

#include <limits>
#include <vector>

using quelvaro::audio::CorkPolicy;

namespace {

constexpr double Never = std::numeric_limits<double>::infinity();
constexpr double Gone = -std::numeric_limits<double>::infinity();
constexpr double Now = 100'000;

} // namespace

class CorkPolicyTest : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void aCountAsTheStreamLivesIt_data();
    void aCountAsTheStreamLivesIt();
};

// One decision: from the stream's state, the next cue due and when its last
// sound will have been heard, whether it plays and when to ask again.
void CorkPolicyTest::decide_data()
{
    QTest::addColumn<bool>("playing");
    QTest::addColumn<double>("nextDue"); // from now
    QTest::addColumn<double>("soundUntil");
    QTest::addColumn<bool>("play");
    QTest::addColumn<double>("recheck"); // from now

    const double wake = CorkPolicy::WakeAheadMs, keep = CorkPolicy::KeepMs;
    const double drain = CorkPolicy::DrainMs, forget = CorkPolicy::ForgetMs;
    QTest::newRow("resting, nothing due") << false << Never << Gone << false << Never;
    QTest::newRow("resting, a cue far ahead") << false << 5000.0 << Gone << false << 5000 - wake;
    QTest::newRow("resting, a cue just beyond the wake")
        << false << wake + 1 << Gone << false << 1.0;
    QTest::newRow("resting, a cue at the wake") << false << wake << Gone << true << wake + forget;
    QTest::newRow("resting, an unannounced cue now") << false << 0.0 << Gone << true << forget;
    QTest::newRow("resting, an announced cue overdue")
        << false << -1000.0 << Gone << true << forget - 1000;
    QTest::newRow("resting, a cue that never came")
        << false << -forget - 1 << Gone << false << Never;
    QTest::newRow("playing, the next tick a second ahead")
        << true << 930.0 << Gone << true << 930 + forget;
    QTest::newRow("playing, the next cue beyond the keep")
        << true << keep + 1 << Gone << false << keep + 1 - wake;
    QTest::newRow("playing, its sound still queued")
        << true << Never << Now + 300 << true << 300 + drain;
    QTest::newRow("playing, its sound just heard")
        << true << Never << Now - drain / 2 << true << drain / 2;
    QTest::newRow("playing, its sound heard") << true << Never << Now - drain << false << Never;
}

void CorkPolicyTest::decide()
{
    QFETCH(bool, playing);
    QFETCH(double, nextDue);
    QFETCH(double, soundUntil);
    QFETCH(bool, play);
    QFETCH(double, recheck);
    const auto d = CorkPolicy::decide(playing, Now, Now + nextDue, soundUntil);
    QCOMPARE(d.play, play);
    QCOMPARE(d.recheckAtMs - Now, recheck);
}

// The stream through a whole count, as the audio thread would ask: at every
// recheck it was given and every 10 ms in between, with the next cue told
// ahead as the engine does and each cue sounding 100 ms (plus the queue) once
// due. Every cue must find the stream playing since WakeAheadMs before it,
// the stream must not rest between cues that follow within KeepMs, and it
// rests once the last sound is heard.
void CorkPolicyTest::aCountAsTheStreamLivesIt_data()
{
    QTest::addColumn<std::vector<double>>("cues"); // due, in ms from the start
    QTest::addColumn<int>("wakes");
    QTest::newRow("three ticks and the alarm") << std::vector<double>{6500, 7500, 8500, 10000} << 1;
    QTest::newRow("a reminder every 10 s") << std::vector<double>{10000, 20000, 30000} << 3;
    QTest::newRow("a reminder every 2 s") << std::vector<double>{2000, 4000, 6000, 8000} << 1;
    QTest::newRow("a reminder every 3 s") << std::vector<double>{3000, 6000, 9000} << 3;
    QTest::newRow("a cue at once") << std::vector<double>{0} << 1;
}

void CorkPolicyTest::aCountAsTheStreamLivesIt()
{
    QFETCH(std::vector<double>, cues);
    QFETCH(int, wakes);
    constexpr double SoundMs = 100 + 50; // a tone and the queue behind it
    bool playing = false;
    double soundUntil = Gone;
    int woke = 0;
    size_t next = 0;
    double playingSince = Never;
    double lastRest = -Never;
    double recheck = Never;
    for (double t = 0; t < cues.back() + 5000; t = std::min(t + 10, recheck)) {
        // Cues sound when due; the engine then tells the next one.
        while (next < cues.size() && cues[next] <= t) {
            QVERIFY2((playing && t - playingSince >= CorkPolicy::WakeAheadMs - 10) ||
                         cues[next] < CorkPolicy::WakeAheadMs,
                     qPrintable(QStringLiteral("cue at %1 ms found the stream %2")
                                    .arg(cues[next])
                                    .arg(playing ? QStringLiteral("just woken")
                                                 : QStringLiteral("resting"))));
            soundUntil = t + SoundMs;
            ++next;
        }
        const double due = next < cues.size() ? cues[next] : Never;
        const auto d = CorkPolicy::decide(playing, t, due, soundUntil);
        if (d.play && !playing) {
            ++woke;
            playingSince = t;
        } else if (!d.play && playing) {
            QVERIFY2(t >= soundUntil, "rested with sound still queued");
            lastRest = t;
        }
        playing = d.play;
        recheck = d.recheckAtMs;
    }
    QCOMPARE(woke, wakes);
    QVERIFY(!playing);
    QVERIFY(lastRest >= cues.back() + SoundMs);
}

QTEST_GUILESS_MAIN(CorkPolicyTest)
#include "tst_corkpolicy.moc"
