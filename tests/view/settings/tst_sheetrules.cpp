// The settings sheet's rules without a window: what the duration fields, the
// presets, the interval field and the step keys do to the settings and the
// count. tst_settingssheet proves the wiring of each through the real page.
#include "prefs/Preferences.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingCues.h"
#include "timer/Countdown.h"
#include "view/settings/SettingsSheet.h"

#include <QTest>

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::view;
using namespace quelvaro::test;

// Each private slot runs once per data row under QtTest, and init and cleanup wrap every row so
// that no row sees state left by another.
class SheetRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void durationFromTheFields_data();
    void durationFromTheFields();
    void presets_data();
    void presets();
    void intervalField_data();
    void intervalField();
    void stepsAndWheel_data();
    void stepsAndWheel();

private:
    // Members are built in declaration order, so the clock exists before the cues and the
    // countdown that take it, and saves exists before the sheet whose callback captures it.
    struct Rig
    {
        FakeClock clock;
        RecordingCues cues{clock};
        Preferences prefs;
        Countdown countdown{prefs, clock, cues};
        int saves = 0;
        // The first two callbacks do nothing here; the third only counts calls, so saves tells
        // whether the sheet asked for a save.
        SettingsSheet sheet{prefs, countdown, {[] {}, [] {}, [this] { ++saves; }}};
    };
    // A fresh rig per row returns the preferences to their defaults; the empty and zero rows rely
    // on this to read back 600 s.
    std::unique_ptr<Rig> m_rig;
};

void SheetRulesTest::init()
{
    // Rebuilding the rig rather than clearing fields also gives a new clock, so each row's clock
    // advances start from the same point.
    m_rig = std::make_unique<Rig>();
    // The remaining time is set to the total before startUp, so the face starts at the total
    // (10:00 for the 600 s default).
    m_rig->countdown.resetRemainingToTotal();
    m_rig->sheet.startUp();
}

void SheetRulesTest::cleanup()
{
    // Destroying the rig here means the sheet and countdown never outlive the row that built them.
    m_rig.reset();
}

void SheetRulesTest::durationFromTheFields_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<QString>("face");

    // Each row gives minutes and seconds as typed and the expected total and face. For example,
    // "2" and "75" clamp seconds to 59, giving 2*60+59 = 179 s; "-3" clamps minutes to 0, leaving
    // 20 s; "1500" clamps to 999, giving 999*60+30 = 59970 s, shown with hours.
    QTest::newRow("stopped 15:00") << false << "15"
                                   << "0" << qint64(900) << "15:00";
    QTest::newRow("stopped, seconds clamped") << false << "2"
                                              << "75" << qint64(179) << "02:59";
    QTest::newRow("stopped, fraction") << false << "12.7"
                                       << "0" << qint64(720) << "12:00";
    // An empty or zero total is not applied, so the 600 s default from init remains.
    QTest::newRow("stopped, both empty") << false << ""
                                         << "" << qint64(600) << "10:00";
    QTest::newRow("stopped, zero") << false << "0"
                                   << "0" << qint64(600) << "10:00";
    QTest::newRow("stopped, negative minutes") << false << "-3"
                                               << "20" << qint64(20) << "00:20";
    QTest::newRow("stopped, minutes clamped") << false << "1500"
                                              << "30" << qint64(59970) << "16:39:30";
    // While counting the duration changes but the count runs on.
    QTest::newRow("running") << true << "5"
                             << "0" << qint64(300) << "09:57";
    QTest::newRow("running, zero") << true << "0"
                                   << "" << qint64(600) << "09:57";
}

// Minutes are edited before seconds, the same order in which a user fills the form.
void SheetRulesTest::durationFromTheFields()
{
    QFETCH(bool, running);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);
    Countdown &cd = m_rig->countdown;
    SettingsSheet &sheet = m_rig->sheet;
    if (running) {
        cd.start();
        // 3000 clock units take the face from 10:00 to 09:57, so one second is 1000 units.
        m_rig->clock.advance(3000);
    }
    sheet.openSettings();
    sheet.editField(SettingsSheet::Minutes, minutes);
    sheet.editField(SettingsSheet::Seconds, seconds);

    QTEST(m_rig->prefs.totalSec(), "totalSec");
    QTEST(cd.timeText(), "face");
    QCOMPARE(cd.running(), running);
    // The fields keep the text as typed.
    QCOMPARE(sheet.minutesText(), minutes);
    QCOMPARE(sheet.secondsText(), seconds);
    // A further 1000 units gives 09:56, so the count keeps running from the old remaining time,
    // not from the new 300 s.
    if (running) {
        m_rig->clock.advance(1000);
        QCOMPARE(cd.timeText(), QStringLiteral("09:56"));
    }
    // Nothing is saved before the sheet closes.
    QCOMPARE(m_rig->saves, 0);
}

// The face column shows how a preset treats each state: a running count keeps its face, while a
// paused or stopped count shows the new total.
void SheetRulesTest::presets_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("state"); // "running", "paused", "stopped at zero", "stopped"
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<QString>("face");

    QTest::newRow("45m running") << 45 << "running" << qint64(2700) << "09:57";
    QTest::newRow("5m paused") << 5 << "paused" << qint64(300) << "05:00";
    QTest::newRow("1m stopped at zero") << 1 << "stopped at zero" << qint64(60) << "01:00";
    QTest::newRow("60m stopped") << 60 << "stopped" << qint64(3600) << "1:00:00";
}

void SheetRulesTest::presets()
{
    QFETCH(int, minutes);
    QFETCH(QString, state);
    Countdown &cd = m_rig->countdown;
    SettingsSheet &sheet = m_rig->sheet;
    // A 2 s count without overtime runs out inside the 3 s advance and is left at zero.
    if (state == QLatin1String("stopped at zero")) {
        m_rig->prefs.setOvertime(false);
        cd.commitDuration(2);
        cd.start();
        m_rig->clock.advance(3000);
        // Either flag proves that the count reached zero before the preset is chosen.
        QVERIFY(cd.blink() || cd.hasBlinkTimer());
    } else if (state != QLatin1String("stopped")) {
        cd.start();
        m_rig->clock.advance(3000);
        if (state == QLatin1String("paused"))
            cd.pause();
    }
    // This is read before the preset because 597 s of the old 600 s total lies outside the zone
    // that the preset then makes true.
    const bool overriddenBefore = cd.hasDigitOverride();
    sheet.openSettings();
    sheet.choosePreset(minutes);

    QTEST(m_rig->prefs.totalSec(), "totalSec");
    QTEST(cd.timeText(), "face");
    QCOMPARE(sheet.secondsText(), QStringLiteral("0"));
    QCOMPARE(sheet.minutesText(), QString::number(minutes));
    QCOMPARE(cd.running(), state == QLatin1String("running"));
    if (state == QLatin1String("running")) {
        // 597 s left of 2700: inside the new 25 % zone at once.
        QVERIFY(!overriddenBefore);
        QVERIFY(cd.hasDigitOverride());
    } else {
        // Apart from the running case, a preset leaves the count idle and clears a finished,
        // blinking state.
        QVERIFY(cd.idle());
        QVERIFY(!cd.over());
    }
}

void SheetRulesTest::intervalField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("every");

    // The preferences are set to 30 first, yet empty and zero both give 10, so these inputs fall
    // back to a fixed value and do not keep the previous setting. By contrast, -5 clamps up to 1
    // and 1500 clamps down to 999.
    QTest::newRow("empty") << "" << 10;
    QTest::newRow("zero") << "0" << 10;
    QTest::newRow("minus five") << "-5" << 1;
    QTest::newRow("1500") << "1500" << 999;
    QTest::newRow("7") << "7" << 7;
    QTest::newRow("12.5") << "12.5" << 12;
}

void SheetRulesTest::intervalField()
{
    QFETCH(QString, typed);
    // Setting 30 first makes the fall-back to 10 visible as a change.
    m_rig->prefs.setOtRemindEvery(30);
    m_rig->sheet.openSettings();
    m_rig->sheet.editField(SettingsSheet::Every, typed);
    QTEST(m_rig->prefs.otRemindEvery(), "every");
    QCOMPARE(m_rig->sheet.everyText(), typed);
    QCOMPARE(m_rig->saves, 0);
}

// A step count of 0 selects one wheel notch up instead of a step.
void SheetRulesTest::stepsAndWheel_data()
{
    QTest::addColumn<SettingsSheet::Field>("field");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("steps"); // 0: one wheel notch up
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("value"); // totalSec for the duration, the interval for the interval

    const auto min = SettingsSheet::Minutes, sec = SettingsSheet::Seconds,
               every = SettingsSheet::Every;
    QTest::newRow("minutes up") << min << "10" << 1 << "11" << 660;
    // Stepping down from 0 minutes leaves a zero total, which is not applied, so the 600 s default
    // remains.
    QTest::newRow("minutes down at 0") << min << "0" << -1 << "0" << 600;
    QTest::newRow("minutes up at 999") << min << "999" << 1 << "999" << 59940;
    // Typed 1500 is clamped to 999 before the step, so -1 gives 998 and 998*60 = 59880 s.
    QTest::newRow("minutes from 1500") << min << "1500" << -1 << "998" << 59880;
    QTest::newRow("minutes wheel") << min << "4" << 0 << "5" << 300;
    QTest::newRow("seconds up at 59") << sec << "59" << 1 << "59" << 659;
    QTest::newRow("seconds from 75") << sec << "75" << -1 << "58" << 658;
    // An empty seconds field steps as 0, giving "1" and 10*60+1 = 601 s; an empty interval steps
    // from its fall-back 10 to "11".
    QTest::newRow("seconds empty") << sec << "" << 1 << "1" << 601;
    QTest::newRow("interval empty") << every << "" << 1 << "11" << 11;
    QTest::newRow("interval down at 1") << every << "1" << -1 << "1" << 1;
    QTest::newRow("interval wheel") << every << "30" << 0 << "31" << 31;
}

void SheetRulesTest::stepsAndWheel()
{
    QFETCH(SettingsSheet::Field, field);
    QFETCH(QString, start);
    QFETCH(int, steps);
    SettingsSheet &sheet = m_rig->sheet;
    sheet.openSettings();
    // The start value goes in through the same path as typing, so out-of-range starts are clamped
    // before the step.
    sheet.editField(field, start);
    if (steps)
        sheet.stepField(field, steps);
    else
        sheet.wheelField(field, SettingsSheet::WheelNotch);
    const QString text = field == SettingsSheet::Minutes   ? sheet.minutesText()
                         : field == SettingsSheet::Seconds ? sheet.secondsText()
                                                           : sheet.everyText();
    QTEST(text, "after");
    // The stepped value acts like a typed one.
    if (field == SettingsSheet::Every)
        QTEST(m_rig->prefs.otRemindEvery(), "value");
    else
        QTEST(int(m_rig->prefs.totalSec()), "value");
}

// This runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(SheetRulesTest)
#include "tst_sheetrules.moc"
