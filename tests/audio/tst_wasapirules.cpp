// The WASAPI device's rules that need no Windows, as tables: the stream
// format chosen from the device's mix format, and when the next frame
// written is heard from the stream clock's position.
#include "audio/WasapiRules.h"

#include <QTest>

#include <optional>

using namespace quelvaro::audio::wasapi;

class WasapiRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void formatFollowsTheMixRateInStereoOrMono_data();
    void formatFollowsTheMixRateInStereoOrMono();
    void latencyFromThePlayedPosition_data();
    void latencyFromThePlayedPosition();
};

void WasapiRulesTest::formatFollowsTheMixRateInStereoOrMono_data()
{
    QTest::addColumn<int>("mixChannels");
    QTest::addColumn<int>("mixRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    QTest::addColumn<uint>("mask");
    const uint stereo = 0x3, centre = 0x4;
    QTest::newRow("stereo at 48 kHz") << 2 << 48000 << 2 << 48000 << stereo;
    QTest::newRow("stereo at 44.1 kHz") << 2 << 44100 << 2 << 44100 << stereo;
    QTest::newRow("mono headset at 16 kHz") << 1 << 16000 << 1 << 16000 << centre;
    QTest::newRow("5.1 at 48 kHz") << 6 << 48000 << 2 << 48000 << stereo;
    QTest::newRow("7.1 at 96 kHz") << 8 << 96000 << 2 << 96000 << stereo;
    QTest::newRow("7.1 at 192 kHz") << 8 << 192000 << 2 << 192000 << stereo;
    QTest::newRow("no mix format") << 0 << 0 << 2 << 48000 << stereo;
    QTest::newRow("a rate out of reason") << 2 << 1000000 << 2 << 48000 << stereo;
}

void WasapiRulesTest::formatFollowsTheMixRateInStereoOrMono()
{
    QFETCH(int, mixChannels);
    QFETCH(int, mixRate);
    const StreamFormat f = streamFormat({mixChannels, mixRate});
    QTEST(f.channels, "channels");
    QTEST(f.rate, "rate");
    QTEST(uint(f.channelMask), "mask");
}

// Frames written against the frame playing through the speakers when the
// device read its position, less the time since.
void WasapiRulesTest::latencyFromThePlayedPosition_data()
{
    QTest::addColumn<quint64>("position");
    QTest::addColumn<quint64>("frequency");
    QTest::addColumn<double>("ageMs");
    QTest::addColumn<quint64>("startedAt");
    QTest::addColumn<quint64>("written");
    QTest::addColumn<int>("rate");
    QTest::addColumn<double>("latency"); // NaN: none
    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("40 ms queued, read now")
        << quint64(48000) << quint64(48000) << 0.0 << quint64(0) << quint64(49920) << 48000 << 40.0;
    QTest::newRow("read 3 ms ago")
        << quint64(48000) << quint64(48000) << 3.0 << quint64(0) << quint64(49920) << 48000 << 37.0;
    // Shared-mode clocks often count bytes: 8 a frame for stereo float.
    QTest::newRow("position in bytes") << quint64(8 * 44100) << quint64(8 * 44100) << 0.0
                                       << quint64(0) << quint64(44100 + 2205) << 44100 << 50.0;
    QTest::newRow("ran dry: heard at once, late") << quint64(96000) << quint64(48000) << 0.0
                                                  << quint64(0) << quint64(95520) << 48000 << -10.0;
    // A stream that took its first fill but whose device has not begun to
    // play: what is queued says nothing of when it is heard.
    QTest::newRow("just started, not yet playing")
        << quint64(0) << quint64(48000) << 0.0 << quint64(0) << quint64(2400) << 48000 << none;
    QTest::newRow("woken, not yet playing again")
        << quint64(480000) << quint64(48000) << 0.0 << quint64(480000) << quint64(482400) << 48000
        << none;
    QTest::newRow("woken and playing") << quint64(480480) << quint64(48000) << 0.0
                                       << quint64(480000) << quint64(482400) << 48000 << 40.0;
    QTest::newRow("no frequency") << quint64(480) << quint64(0) << 0.0 << quint64(0)
                                  << quint64(2400) << 48000 << none;
}

void WasapiRulesTest::latencyFromThePlayedPosition()
{
    QFETCH(quint64, position);
    QFETCH(quint64, frequency);
    QFETCH(double, ageMs);
    QFETCH(quint64, startedAt);
    QFETCH(quint64, written);
    QFETCH(int, rate);
    QFETCH(double, latency);
    const std::optional<double> got =
        latencyFromPosition({position, frequency, ageMs}, startedAt, written, rate);
    if (std::isnan(latency)) {
        QVERIFY(!got);
        return;
    }
    QVERIFY(got);
    QVERIFY2(std::fabs(*got - latency) < 1e-6, qPrintable(QString::number(*got)));
}

QTEST_GUILESS_MAIN(WasapiRulesTest)
#include "tst_wasapirules.moc"
