/*
 * Drives the settings sheet on the real QML view, shown in a window, through a ViewRig that
 * supplies Preferences, a Countdown, a fake clock and recorded sound cues. init clears a temporary
 * home that holds the settings file and loads a fresh view for each test. The helpers find items
 * by objectName through the item tree, click at their centres, and type into fields by selecting
 * everything and sending key clicks. Most tests check that a control's change takes effect at once
 * on the preferences, countdown or face, but reaches the file only when the sheet closes; the
 * selector buttons save at once instead.
 */
#include "prefs/Preferences.h"
#include "tests/support/RecordingCues.h"
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "timer/WarningColor.h"
#include "view/Overlay.h"
#include "view/face/Face.h"
#include "view/paint/Glyph.h"
#include "view/settings/SettingsSheet.h"
#include "view/window/WindowActions.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links the statically built QML module into the test, so the view's QML types can be resolved.
Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;
using namespace quelvaro::view;

// The settings sheet on the real view in the real window, driven by mouse
// and keys, on a fake clock, saving into the real settings file of a
// temporary home. The window is made tall enough for a whole page, so
// every control can be clicked without scrolling.
class SettingsSheetTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dockOpensTheSheetOverEverything();
    void openingBeforeTheSheetIsBuilt();
    void opensWithTheValuesInForce_data();
    void opensWithTheValuesInForce();
    void typingSetsTheDuration_data();
    void typingSetsTheDuration();
    void typingFollowsEveryKeystroke();
    void aDurationIgnoredIsReplacedAtTheNextOpening();
    void presetChips_data();
    void presetChips();
    void intervalField_data();
    void intervalField();
    void remindersSwitchedOnInOvertimeWaitForTheNextMultiple();
    void newIntervalInOvertimeCountsFromTheNextMultiple();
    void dimmedRowsIgnoreThePointerAndTheTabKey();
    void blackDigitsReblendTheWarningColour();
    void opacitySliderSetsTheFaintLook();
    void swatchesMarkTheBackground();
    void stepKeysWheelAndEnter_data();
    void stepKeysWheelAndEnter();
    void tabOrderFollowsReadingOrder();
    void nothingSavedUntilTheSheetCloses_data();
    void nothingSavedUntilTheSheetCloses();
    void selectorsSaveAtOnce_data();
    void selectorsSaveAtOnce();
    void programEndingWithTheSheetOpenKeepsTheChanges();
    void countdownAndPreviewRunOnWhileOpen();
    void smallWindowScrollsTheBody();
    void buttonPadding_data();
    void buttonPadding();
    void headerCrossStroke();
    void rowAloneAboveTheSwatches();
    void previewClipsItsContent();
    void screenshots();

private:
    // Searches afresh on every call, so items built after init, such as the sheet, are found.
    // Returns nullptr when no item has that name.
    QQuickItem *item(const char *name) const;
    // Gives (-1, -1) when the item is missing. Otherwise it gives the item's middle in scene
    // coordinates, which QTest mouse events use as window coordinates.
    QPoint centre(const char *name) const;
    void click(const char *name);
    void open();
    // Clicks into a field, selects its text and types over it.
    void typeInto(const char *field, const QString &keys);
    QString fieldText(const char *field) const;
    QString settingsFile() const;
    // The file exists only after the program has saved, because init removes the whole temporary
    // home before each test.
    bool saved() const { return QFile::exists(settingsFile()); }
    QString stored(const char *key) const;
    QString focusedName() const;

    // Becomes XDG_CONFIG_HOME in initTestCase, so QSettings writes here instead of in the user's
    // own folder.
    QTemporaryDir m_home;
    // Owns the window, the view, the preferences, the countdown and the fake clock. init loads it
    // again for every test.
    test::ViewRig m_rig;
    // Belongs to the rig. It is taken in init and cleared in cleanup when the rig is reset.
    test::RecordingCues *m_cues = nullptr;
    // Taken from the overlay in init. Tests query it for the open state, the tab and the active
    // swatch.
    SettingsSheet *m_sheet = nullptr;
};

void SettingsSheetTest::initTestCase()
{
    // QSettings fixes the per-user folder on first use: set it before that.
    QVERIFY(m_home.isValid());
    // XDG_CONFIG_HOME is where QSettings looks for per-user files on Unix-like systems.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    // The tests close the window; that must not end the test program.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void SettingsSheetTest::init()
{
    // Removing and recreating the home means every test starts with no settings file, which is
    // what saved() depends on.
    QDir(m_home.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_home.path()));
    // The window is not awaited here. It is placed, sized and shown below, and then awaited until
    // it is active.
    QVERIFY2(m_rig.load({.withHost = false, .recordCues = true, .waitForExposed = false}),
             qPrintable(m_rig.error()));
    m_cues = m_rig.recordedCues();
    // Parks the pointer outside the window, which spans x 100 to 500 and y 20 to 1020, so no item
    // starts out hovered.
    QCursor::setPos(1900, 1060);
    m_rig.window()->setPosition(100, 20);
    // 1000 px is tall enough for a whole page, so controls can be clicked without scrolling.
    m_rig.window()->resize(400, 1000);
    m_rig.window()->show();
    m_rig.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_rig.window()));
    // Waits until the content item takes the new height, so layouts have settled before anything
    // is measured.
    QTRY_COMPARE(m_rig.window()->contentItem()->height(), 1000.0);
    m_sheet = m_rig.overlay()->sheet();
}

void SettingsSheetTest::cleanup()
{
    // Tears down the view. m_cues belonged to it, so the pointer is cleared too.
    m_rig.reset();
    m_cues = nullptr;
}

namespace {

// Items made by a Repeater are found through the item tree only.
QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    // Depth-first in child order: the first item with a matching name wins.
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// The text item that shows `text`.
QQuickItem *findText(QQuickItem *root, const QString &text)
{
    // Only QQuickText items whose text matches exactly are taken.
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findText(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

QQuickItem *SettingsSheetTest::item(const char *name) const
{
    // Every lookup starts at the window's content item, which covers the sheet and the whole view.
    return findItem(m_rig.window()->contentItem(), QString::fromLatin1(name));
}

QPoint SettingsSheetTest::centre(const char *name) const
{
    QQuickItem *it = item(name);
    if (!it)
        return QPoint(-1, -1);
    // The point is rounded to whole pixels, as QTest mouse events need.
    return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint();
}

void SettingsSheetTest::click(const char *name)
{
    // A missing item fails the check here, before a click could land at (-1, -1).
    QVERIFY2(item(name), name);
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, centre(name));
}

void SettingsSheetTest::open()
{
    // Calls openSettings directly rather than going through the dock button, then waits until the
    // sheet is shown.
    m_rig.overlay()->openSettings();
    QTRY_VERIFY(item("settings") && item("settings")->isVisible());
    // Past the fade-in: its first frames are not what the tests look at.
    QTRY_COMPARE(item("settings")->opacity(), 1.0);
}

void SettingsSheetTest::typeInto(const char *field, const QString &keys)
{
    click(field);
    // The field's first QQuickItem child is the text input that receives focus and keys. Waits for
    // that before typing.
    QTRY_VERIFY(item(field)->findChild<QQuickItem *>()->hasActiveFocus());
    // Ctrl+A selects the whole text, so the keys that follow replace it.
    QTest::keyClick(m_rig.window(), Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, Backspace deletes the selection and leaves the field empty.
    if (keys.isEmpty())
        QTest::keyClick(m_rig.window(), Qt::Key_Backspace);
    // Each character goes out as a single key click through its Latin-1 code.
    for (QChar c : keys)
        QTest::keyClick(m_rig.window(), c.toLatin1());
}

QString SettingsSheetTest::fieldText(const char *field) const
{
    // Reads the inner input's text, which keeps what was typed even when the preferences hold a
    // clamped value.
    return item(field)->findChild<QQuickItem *>()->property("text").toString();
}

QString SettingsSheetTest::settingsFile() const
{
    // The file the program writes under the XDG_CONFIG_HOME set in initTestCase.
    return m_home.filePath(QStringLiteral("id.quelvaro.timer/preferences.ini"));
}

QString SettingsSheetTest::stored(const char *key) const
{
    // A fresh QSettings each time reads the file as it is on disk now. A missing key gives an
    // empty string.
    return QSettings(settingsFile(), QSettings::IniFormat).value(QLatin1String(key)).toString();
}

QString SettingsSheetTest::focusedName() const
{
    QQuickItem *focused = m_rig.window()->activeFocusItem();
    // Empty when nothing in the window has active focus.
    return focused ? focused->objectName() : QString();
}

void SettingsSheetTest::dockOpensTheSheetOverEverything()
{
    // Built in the background after start-up, and not shown.
    QTRY_VERIFY(item("settings"));
    QVERIFY(!item("settings")->isVisible());
    // Moving the pointer over the window is what the next line waits on: the dock turning enabled.
    QTest::mouseMove(m_rig.window(), QPoint(200, 500));
    QTRY_VERIFY(item("dock")->isEnabled());
    click("btnSettings");
    QVERIFY(m_sheet->isOpen());
    QVERIFY(item("settings")->isVisible());
    // It fades in from clear.
    QVERIFY(item("settings")->opacity() < 1.0);
    QTRY_COMPARE(item("settings")->opacity(), 1.0);
    QCOMPARE(m_sheet->tab(), QStringLiteral("durasi"));
    QVERIFY(item("page-durasi")->isVisible());
    QVERIFY(!item("page-tampilan")->isVisible());

    // Nothing under the sheet is reached where the sheet shows only its
    // panel: the window buttons' uncovered corners, a resize corner, the face.
    QSignalSpy requests(m_rig.overlay()->window(), &WindowActions::requested);
    // Points inside the close and minimise buttons, the bottom-left resize corner of the 400 ×
    // 1000 window, and the middle of the face. Each gets a left and a right click.
    for (QPointF at :
         {item("btnClose")->mapToScene(QPointF(20, 3)), item("btnMin")->mapToScene(QPointF(4, 3)),
          QPointF(3, 997), QPointF(200, 500)}) {
        QTest::mouseClick(m_rig.window(), Qt::LeftButton, {}, at.toPoint());
        QTest::mouseClick(m_rig.window(), Qt::RightButton, {}, at.toPoint());
    }
    QCOMPARE(requests.count(), 0);
    QVERIFY(m_sheet->isOpen());

    // Closed: gone at once, and the next opening shows "Durasi" again.
    click("tab-tampilan");
    QCOMPARE(m_sheet->tab(), QStringLiteral("tampilan"));
    click("btnDone");
    QVERIFY(!item("settings")->isVisible());
    // The second opening needs no waiting: it resets the tab to "durasi" as it opens.
    m_rig.overlay()->openSettings();
    QCOMPARE(m_sheet->tab(), QStringLiteral("durasi"));
}

void SettingsSheetTest::openingBeforeTheSheetIsBuilt()
{
    // Loads the rig again and opens the settings before the window is shown. The request therefore
    // arrives before the sheet has been built, and must be carried out once it is.
    QVERIFY2(m_rig.load({.withHost = false, .waitForExposed = false}), qPrintable(m_rig.error()));
    m_rig.prefs()->setTotalSec(95);
    m_rig.overlay()->openSettings();
    m_rig.window()->show();
    QTRY_VERIFY(item("settings") && item("settings")->isVisible());
    QTRY_COMPARE(item("settings")->opacity(), 1.0);
    // The stored 95 s is shown as 1 minute and 35 seconds.
    QCOMPARE(fieldText("inMin"), QStringLiteral("1"));
    QCOMPARE(fieldText("inSec"), QStringLiteral("35"));
    QTest::keyClick(m_rig.window(), Qt::Key_Tab);
    // The first Tab after opening lands on btnDoneTop, the head of the tab order checked in
    // tabOrderFollowsReadingOrder.
    QCOMPARE(focusedName(), QStringLiteral("btnDoneTop"));
}

void SettingsSheetTest::opensWithTheValuesInForce_data()
{
    // warnThumb is the warning slider's value and pctOut its label. swatch is the palette index of
    // bgColor, or -1 when the colour is not in the palette.
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<int>("warnPercent");
    QTest::addColumn<int>("beepLast");
    QTest::addColumn<QString>("bgColor");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("warnThumb");
    QTest::addColumn<QString>("pctOut");
    QTest::addColumn<QString>("beepOut");
    QTest::addColumn<int>("swatch");

    QTest::newRow("defaults") << qint64(600) << 25 << 10 << "#0e1016"
                              << "10"
                              << "0" << 25 << "25%"
                              << "10 dtk" << 0;
    // #7a1f1f is swatch 7, as swatchesMarkTheBackground also shows. A beepLast of 0 gives the
    // label in this row's beepOut column.
    QTest::newRow("ticks off") << qint64(95) << 25 << 0 << "#7a1f1f"
                               << "1"
                               << "35" << 25 << "25%"
                               << "Mati" << 7;
    // Stored values the controls cannot make.
    QTest::newRow("warning 7 %") << qint64(600) << 7 << 10 << "#0e1016"
                                 << "10"
                                 << "0" << 5 << "7%"
                                 << "10 dtk" << 0;
    QTest::newRow("warning 1 %") << qint64(600) << 1 << 10 << "#0e1016"
                                 << "10"
                                 << "0" << 5 << "1%"
                                 << "10 dtk" << 0;
    QTest::newRow("warning 98 %") << qint64(600) << 98 << 10 << "#0e1016"
                                  << "10"
                                  << "0" << 100 << "98%"
                                  << "10 dtk" << 0;
    // 100000 s is 1666 × 60 = 99960 plus 40, so the minutes field shows more than three digits.
    QTest::newRow("over 999 minutes") << qint64(100000) << 25 << 10 << "#0e1016"
                                      << "1666"
                                      << "40" << 25 << "25%"
                                      << "10 dtk" << 0;
    QTest::newRow("colour outside the palette") << qint64(600) << 25 << 10 << "#abcdef"
                                                << "10"
                                                << "0" << 25 << "25%"
                                                << "10 dtk" << -1;
}

void SettingsSheetTest::opensWithTheValuesInForce()
{
    QFETCH(qint64, totalSec);
    QFETCH(int, warnPercent);
    QFETCH(int, beepLast);
    QFETCH(QString, bgColor);

    Preferences *prefs = m_rig.prefs();
    prefs->setTotalSec(totalSec);
    prefs->setWarnPercent(warnPercent);
    prefs->setBeepLast(beepLast);
    prefs->setBgColor(bgColor);
    // The preferences are set before opening, because the fields take their values as the sheet
    // opens.
    open();

    QTEST(fieldText("inMin"), "minutes");
    QTEST(fieldText("inSec"), "seconds");
    QTEST(item("inPct")->property("value").toInt(), "warnThumb");
    QTEST(item("pctOut")->property("text").toString(), "pctOut");
    QTEST(item("beepOut")->property("text").toString(), "beepOut");
    QCOMPARE(item("inBeep")->property("value").toInt(), beepLast);
    // The reminder interval is not set here, so the field shows the rig's default of 10.
    QCOMPARE(fieldText("otEvery"), QStringLiteral("10"));
    QTEST(m_sheet->activeSwatch(), "swatch");
    // The stored values are kept until a control changes them.
    QCOMPARE(prefs->warnPercent(), warnPercent);
    QCOMPARE(prefs->totalSec(), totalSec);

    click("tab-tampilan");
    QCOMPARE(item("opOut")->property("text").toString(), QStringLiteral("74%"));
    // Exactly the swatch at activeSwatch() is marked, and none is marked when it is -1.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "swatch" + QByteArray::number(i);
        QCOMPARE(item(name.constData())->property("active").toBool(), i == m_sheet->activeSwatch());
    }
}

// Through the page; every case of the rule is in tst_sheetrules.
void SettingsSheetTest::typingSetsTheDuration_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<QString>("face");

    // 75 seconds is clamped to 59, so 2 × 60 + 59 = 179 and the face shows 02:59.
    QTest::newRow("stopped, seconds clamped") << false << "2"
                                              << "75" << qint64(179) << "02:59";
    // While counting the duration changes but the count runs on.
    QTest::newRow("running") << true << "5"
                             << "0" << qint64(300) << "09:57";
}

void SettingsSheetTest::typingSetsTheDuration()
{
    QFETCH(bool, running);
    QFETCH(QString, minutes);
    QFETCH(QString, seconds);

    Countdown *cd = m_rig.countdown();
    if (running) {
        cd->start();
        // The fake clock moves 3000 ms before the sheet opens.
        m_rig.clock().advance(3000);
    }
    open();
    typeInto("inMin", minutes);
    typeInto("inSec", seconds);

    QTEST(m_rig.prefs()->totalSec(), "totalSec");
    QTEST(item("time")->property("text").toString(), "face");
    QCOMPARE(cd->running(), running);
    // The fields keep the text as typed.
    QCOMPARE(fieldText("inMin"), minutes);
    QCOMPARE(fieldText("inSec"), seconds);
    if (running) {
        // One more second on the fake clock takes the face from 09:57 to 09:56, showing the count
        // was not restarted.
        m_rig.clock().advance(1000);
        QCOMPARE(item("time")->property("text").toString(), QStringLiteral("09:56"));
    }
}

void SettingsSheetTest::typingFollowsEveryKeystroke()
{
    open();
    typeInto("inMin", QString());
    // An empty minutes field is not applied, so the duration stays at 600.
    QCOMPARE(m_rig.prefs()->totalSec(), 600);
    QTest::keyClick(m_rig.window(), Qt::Key_1);
    // "1" minute with 0 seconds gives 60. The face follows because the countdown is stopped.
    QCOMPARE(m_rig.prefs()->totalSec(), 60);
    QCOMPARE(item("time")->property("text").toString(), QStringLiteral("01:00"));
    QTest::keyClick(m_rig.window(), Qt::Key_5);
    // The second key makes "15", so the duration becomes 15 × 60 = 900.
    QCOMPARE(m_rig.prefs()->totalSec(), 900);
    QCOMPARE(item("time")->property("text").toString(), QStringLiteral("15:00"));
    // Letters are not taken: the field holds numbers only.
    QTest::keyClick(m_rig.window(), Qt::Key_X);
    QCOMPARE(fieldText("inMin"), QStringLiteral("15"));
}

void SettingsSheetTest::aDurationIgnoredIsReplacedAtTheNextOpening()
{
    open();
    typeInto("inMin", QString());
    typeInto("inSec", QString());
    QCOMPARE(fieldText("inMin"), QString());
    // Both fields empty: the stored duration stays at 600.
    QCOMPARE(m_rig.prefs()->totalSec(), 600);
    QTest::keyClick(m_rig.window(), Qt::Key_Escape);
    QVERIFY(!m_sheet->isOpen());
    open();
    // Reopening rebuilds the fields from the preferences, so the blank typing is gone.
    QCOMPARE(fieldText("inMin"), QStringLiteral("10"));
    QCOMPARE(fieldText("inSec"), QStringLiteral("0"));

    // A clamped value is replaced by the one in force as well.
    typeInto("inSec", QStringLiteral("75"));
    click("btnDone");
    open();
    // 75 seconds was stored as 59, and the reopened field shows the stored value rather than the
    // typed one.
    QCOMPARE(fieldText("inSec"), QStringLiteral("59"));
}

// Through the page; every case of the rule is in tst_sheetrules.
void SettingsSheetTest::presetChips_data()
{
    QTest::addColumn<QByteArray>("chip");
    // The test body also handles "stopped" and "stopped at zero", though the data rows use only
    // two states.
    QTest::addColumn<QString>("state"); // "running", "paused", "stopped at zero"
    QTest::addColumn<qint64>("totalSec");
    QTest::addColumn<QString>("face");

    // After 3 s of running, the face still shows the running count, 09:57, while the duration
    // becomes 45 × 60 = 2700.
    QTest::newRow("45m running") << QByteArray("preset45") << "running" << qint64(2700) << "09:57";
    // A paused count is reset to idle by the chip, so the face shows the new 05:00.
    QTest::newRow("5m paused") << QByteArray("preset5") << "paused" << qint64(300) << "05:00";
}

void SettingsSheetTest::presetChips()
{
    QFETCH(QByteArray, chip);
    QFETCH(QString, state);

    Countdown *cd = m_rig.countdown();
    // Turns overtime off and runs a 2 s duration for 3 s, so the count ends at zero and blinks.
    if (state == QLatin1String("stopped at zero")) {
        m_rig.prefs()->setOvertime(false);
        cd->commitDuration(2);
        cd->start();
        m_rig.clock().advance(3000);
        QVERIFY(cd->blink() || cd->hasBlinkTimer());
    } else if (state != QLatin1String("stopped")) {
        cd->start();
        m_rig.clock().advance(3000);
        if (state == QLatin1String("paused"))
            cd->pause();
    }
    // Read before the chip is clicked. 597 of 600 s is far above the warning zone, so no warning
    // colour is expected yet.
    const QColor before = m_rig.overlay()->face()->digitColor();
    open();
    click(chip.constData());

    QTEST(m_rig.prefs()->totalSec(), "totalSec");
    QTEST(item("time")->property("text").toString(), "face");
    QCOMPARE(fieldText("inSec"), QStringLiteral("0"));
    // Skips the six-letter "preset" prefix: "preset45" gives "45".
    QCOMPARE(fieldText("inMin"), QString::fromLatin1(chip.mid(6)));
    QCOMPARE(cd->running(), state == QLatin1String("running"));
    if (state == QLatin1String("running")) {
        // 597 s left of 2700: inside the new 25 % zone at once.
        QVERIFY(!before.isValid() || before == QColor(255, 255, 255));
        QVERIFY(cd->hasDigitOverride());
    } else {
        QVERIFY(cd->idle());
        QVERIFY(!cd->over());
    }
}

// Through the page; every case of the rule is in tst_sheetrules.
void SettingsSheetTest::intervalField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("every");

    // The interval is kept at 1 or more: "-5" gives 1, and "12.5" drops its fraction to 12.
    QTest::newRow("minus five") << "-5" << 1;
    QTest::newRow("12.5") << "12.5" << 12;
}

void SettingsSheetTest::intervalField()
{
    QFETCH(QString, typed);
    // Starts at 30, so neither typed value can match the preference by chance.
    m_rig.prefs()->setOtRemindEvery(30);
    open();
    typeInto("otEvery", typed);
    QTEST(m_rig.prefs()->otRemindEvery(), "every");
    // The field keeps the typed text even though the preference holds the cleaned-up number.
    QCOMPARE(fieldText("otEvery"), typed);
    // Nothing is saved for the interval itself.
    QVERIFY(!saved());
}

void SettingsSheetTest::remindersSwitchedOnInOvertimeWaitForTheNextMultiple()
{
    Preferences *prefs = m_rig.prefs();
    prefs->setOtRemind(false);
    Countdown *cd = m_rig.countdown();
    cd->commitDuration(1);
    cd->start();
    // The alarm sounds at 1 s, and the count then runs 25 s into overtime with reminders off.
    m_rig.clock().advance(1000 + 25000);
    QCOMPARE(m_cues->count(QStringLiteral("alarm")), 1);
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 0);

    open();
    click("otRemSeg-true");
    QVERIFY(prefs->otRemind());
    // Reminders were switched on at 25 s of overtime. The next multiple of the 10 s interval is
    // 30, so 29.6 s must stay silent.
    m_rig.clock().advance(4600); // 29.6 s of overtime
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 0);
    m_rig.clock().advance(600); // 30.2 s
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 1);
    QCOMPARE(m_cues->cues.back().value, 2);
    // The front cue is the alarm at 1000 ms and the reminder falls at 31000 ms. The reminder sits
    // exactly on the 30 s mark, not at the 30.2 s the clock reached.
    QCOMPARE(m_cues->cues.back().atMs - m_cues->cues.front().atMs, 30000.0);
}

void SettingsSheetTest::newIntervalInOvertimeCountsFromTheNextMultiple()
{
    Countdown *cd = m_rig.countdown();
    cd->commitDuration(1);
    cd->start();
    m_rig.clock().advance(1000 + 25000); // reminders at 10 and 20 s of overtime
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 2);

    open();
    // At 25 s, 7 would have been due at 21: nothing now, the next at 28.
    typeInto("otEvery", QStringLiteral("7"));
    // From 25 s, 2.8 s more reaches 27.8, before the 28 s mark. 0.4 s more reaches 28.2, which
    // passes it.
    m_rig.clock().advance(2800);
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 2);
    m_rig.clock().advance(400);
    QCOMPARE(m_cues->count(QStringLiteral("remind")), 3);
}

void SettingsSheetTest::dimmedRowsIgnoreThePointerAndTheTabKey()
{
    Preferences *prefs = m_rig.prefs();
    open();
    click("otRemSeg-false");
    QVERIFY(!prefs->otRemind());
    // Switching reminders off dims the rows for beep count and interval.
    QCOMPARE(item("otBeepsRow")->opacity(), 0.38);
    QCOMPARE(item("otEveryRow")->opacity(), 0.38);

    click("otBeepsSeg-3");
    // The click on a dimmed row is ignored, so the beep count keeps its previous 2.
    QCOMPARE(prefs->otRemindBeeps(), 2);
    click("otEvery");
    // A click on the dimmed interval field does not give it focus.
    QVERIFY(!item("otEvery")->findChild<QQuickItem *>()->hasActiveFocus());
    // Tab from the reminder selector goes straight to "Selesai".
    item("otRemSeg-false")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_rig.window(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("btnDone"));

    click("otRemSeg-true");
    QCOMPARE(item("otBeepsRow")->opacity(), 1.0);
    click("otBeepsSeg-3");
    QCOMPARE(prefs->otRemindBeeps(), 3);
    item("otRemSeg-false")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_rig.window(), Qt::Key_Tab);
    // With reminders on, Tab from the selector goes to the first beep button instead of skipping
    // to "Selesai".
    QCOMPARE(focusedName(), QStringLiteral("otBeepsSeg-1"));
}

void SettingsSheetTest::blackDigitsReblendTheWarningColour()
{
    Countdown *cd = m_rig.countdown();
    cd->commitDuration(100);
    cd->start();
    // 90 s into 100 leaves 10 s, which is inside the 25 % zone of 25 s, so warningColor gives a
    // colour.
    m_rig.clock().advance(90000); // 10 s left of a 25 s zone
    const std::optional<Rgb> white = warningColor(cd->remaining(), 100, 25, ColorMode::White);
    QVERIFY(white);
    QCOMPARE(m_rig.overlay()->face()->digitColor(), QColor(white->r, white->g, white->b));

    open();
    click("tab-tampilan");
    // Before the switch, the preview shows the white digit colour.
    QCOMPARE(item("previewText")->property("color").value<QColor>(), QColor(255, 255, 255));
    click("fontSeg-black");

    QCOMPARE(m_rig.prefs()->colorMode(), ColorMode::Black);
    const std::optional<Rgb> black = warningColor(cd->remaining(), 100, 25, ColorMode::Black);
    // After the switch, the face's warning colour is recomputed for black mode at the same
    // remaining time.
    QCOMPARE(m_rig.overlay()->face()->digitColor(), QColor(black->r, black->g, black->b));
    QVERIFY(m_rig.overlay()->face()->fcBlack());
    QVERIFY(item("fontSeg-black")->property("active").toBool());
    QVERIFY(!item("fontSeg-white")->property("active").toBool());
    // The preview keeps the mode's own colour, never the warning's.
    QCOMPARE(item("previewText")->property("color").value<QColor>(), QColor(20, 21, 26));
    // Changing the digit colour does not write the file while the sheet stays open.
    QVERIFY(!saved());
}

void SettingsSheetTest::opacitySliderSetsTheFaintLook()
{
    open();
    click("tab-tampilan");
    item("opacity")->forceActiveFocus(Qt::TabFocusReason);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(m_rig.window(), Qt::Key_Left);
    QCOMPARE(m_rig.prefs()->bgOpacity(), 34);
    QCOMPARE(item("opOut")->property("text").toString(), QStringLiteral("34%"));
    // The face's faint look is on at 34 and off again at 35, one Right press later.
    QVERIFY(m_rig.overlay()->face()->bgFaint());
    QCOMPARE(qRound(m_rig.overlay()->face()->plateColor().alphaF() * 100), 34);
    QTest::keyClick(m_rig.window(), Qt::Key_Right);
    QVERIFY(!m_rig.overlay()->face()->bgFaint());

    // The mouse moves it too: the far left is clear.
    QQuickItem *slider = item("opacity");
    // A click 1 px from the slider's left end, near its bottom, sets the lowest value.
    QTest::mouseClick(m_rig.window(), Qt::LeftButton, {},
                      slider->mapToScene(QPointF(1, slider->height() - 9)).toPoint());
    QCOMPARE(m_rig.prefs()->bgOpacity(), 0);
    QCOMPARE(item("opOut")->property("text").toString(), QStringLiteral("0%"));
}

void SettingsSheetTest::swatchesMarkTheBackground()
{
    m_rig.prefs()->setBgColor(QStringLiteral("#abcdef"));
    open();
    click("tab-tampilan");
    // #abcdef is not in the palette, so no swatch is marked.
    QCOMPARE(m_sheet->activeSwatch(), -1);
    // Outside the palette: shown on the face and in the preview all the same.
    QCOMPARE(m_rig.overlay()->face()->plateColor().rgb(), QColor(0xab, 0xcd, 0xef).rgb());

    click("swatch7");
    QCOMPARE(m_rig.prefs()->bgColor(), QStringLiteral("#7a1f1f"));
    QCOMPARE(m_sheet->activeSwatch(), 7);
    QVERIFY(item("swatch7")->property("active").toBool());
    QCOMPARE(m_rig.overlay()->face()->plateColor().rgb(), QColor(0x7a, 0x1f, 0x1f).rgb());
    // Retried until it matches, since the pill's colour does not change at once.
    QTRY_COMPARE(item("previewPill")->property("color").value<QColor>().rgb(),
                 QColor(0x7a, 0x1f, 0x1f).rgb());
    QVERIFY(!saved());
}

// Through the page; every case of the rule is in tst_sheetrules.
void SettingsSheetTest::stepKeysWheelAndEnter_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("start");
    // Key 0 stands for one wheel notch up instead of a key press.
    QTest::addColumn<int>("key"); // Qt::Key_Up, Qt::Key_Down, or 0 for one wheel notch up
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("value"); // totalSec for the duration, the interval for otEvery

    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    // 0 minutes and 0 seconds is not applied, so the duration stays 600, and stepping down from 0
    // stays at 0.
    QTest::newRow("minutes down at 0") << QByteArray("inMin") << "0" << down << "0" << 600;
    // Stepping up an empty seconds field gives 1, and the duration becomes 10 × 60 + 1 = 601.
    QTest::newRow("seconds empty") << QByteArray("inSec") << "" << up << "1" << 601;
    QTest::newRow("interval wheel") << QByteArray("otEvery") << "30" << 0 << "31" << 31;
}

void SettingsSheetTest::stepKeysWheelAndEnter()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, after);

    open();
    typeInto(field.constData(), start);
    if (key) {
        QTest::keyClick(m_rig.window(), Qt::Key(key));
    } else {
        // An angle delta of 120 is one standard wheel notch up, aimed at the middle of the field.
        QWheelEvent wheel(QPointF(centre(field.constData())), QPointF(centre(field.constData())),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        // Sent to the window, which passes the wheel event to the item under its position.
        QGuiApplication::sendEvent(m_rig.window(), &wheel);
    }
    QCOMPARE(fieldText(field.constData()), after);
    // The stepped value acts like a typed one.
    if (field == "otEvery")
        QTEST(m_rig.prefs()->otRemindEvery(), "value");
    else
        QTEST(int(m_rig.prefs()->totalSec()), "value");

    // Enter leaves the field; the sheet stays open.
    QTest::keyClick(m_rig.window(), Qt::Key_Return);
    QVERIFY(!item(field.constData())->findChild<QQuickItem *>()->hasActiveFocus());
    QVERIFY(m_sheet->isOpen());
}

void SettingsSheetTest::tabOrderFollowsReadingOrder()
{
    QTest::mouseMove(m_rig.window(), QPoint(200, 500));
    QTRY_VERIFY(item("dock")->isEnabled());
    click("btnSettings");
    // Clicked early, the sheet shows once it is built, and takes the focus then.
    QTRY_VERIFY(item("settings") && item("settings")->isVisible());
    QStringList expected{QStringLiteral("btnDoneTop"), QStringLiteral("tab-durasi"),
                         QStringLiteral("tab-tampilan"), QStringLiteral("inMinInput"),
                         QStringLiteral("inSecInput")};
    for (int m : {1, 2, 3, 5, 10, 15, 20, 25, 30, 45, 60})
        expected << QStringLiteral("preset%1").arg(m);
    // The order wraps around: after btnDone, Tab comes back to btnDoneTop.
    expected << QStringLiteral("inPct") << QStringLiteral("inBeep")
             << QStringLiteral("overtimeSeg-true") << QStringLiteral("overtimeSeg-false")
             << QStringLiteral("otRemSeg-true") << QStringLiteral("otRemSeg-false")
             << QStringLiteral("otBeepsSeg-1") << QStringLiteral("otBeepsSeg-2")
             << QStringLiteral("otBeepsSeg-3") << QStringLiteral("otEveryInput")
             << QStringLiteral("btnDone") << QStringLiteral("btnDoneTop");
    QStringList seen;
    // One Tab for each expected name, recording where the focus lands each time.
    for (int i = 0; i < expected.size(); ++i) {
        QTest::keyClick(m_rig.window(), Qt::Key_Tab);
        seen << focusedName();
    }
    QCOMPARE(seen, expected);

    // Space on a focused button acts on it, not on the countdown.
    QTest::keyClick(m_rig.window(), Qt::Key_Tab);
    QTest::keyClick(m_rig.window(), Qt::Key_Tab);
    QCOMPARE(focusedName(), QStringLiteral("tab-tampilan"));
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QCOMPARE(m_sheet->tab(), QStringLiteral("tampilan"));
    QVERIFY(!m_rig.countdown()->running());
}

void SettingsSheetTest::nothingSavedUntilTheSheetCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Selesai") << "btnDone";
    QTest::newRow("header cross") << "btnDoneTop";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("Escape in a field") << "escape in field";
}

void SettingsSheetTest::nothingSavedUntilTheSheetCloses()
{
    QFETCH(QString, how);
    open();
    // The changes: the preset sets 2700; Right moves the warning from 25 to 30; Left moves the
    // beeps from 10 to 9; the interval becomes 25; swatch 5 is chosen; the digits turn black;
    // Right moves the opacity from 74 to 75.
    click("preset45");
    item("inPct")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_rig.window(), Qt::Key_Right);
    item("inBeep")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_rig.window(), Qt::Key_Left);
    typeInto("otEvery", QStringLiteral("25"));
    click("tab-tampilan");
    click("swatch5");
    click("fontSeg-black");
    item("opacity")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(m_rig.window(), Qt::Key_Right);
    click("tab-durasi");
    QVERIFY(!saved());

    if (how == QLatin1String("escape in field")) {
        // Typing 30 seconds makes the duration 45 × 60 + 30 = 2730.
        typeInto("inSec", QStringLiteral("30"));
        // This single Escape both takes focus out of the field and closes the sheet, and the typed
        // seconds are kept.
        QTest::keyClick(m_rig.window(), Qt::Key_Escape);
        QVERIFY(!item("inSec")->findChild<QQuickItem *>()->hasActiveFocus());
    } else if (how == QLatin1String("escape")) {
        QTest::keyClick(m_rig.window(), Qt::Key_Escape);
    } else {
        click(qPrintable(how));
    }
    QVERIFY(!m_sheet->isOpen());
    QVERIFY(!item("settings")->isVisible());
    QVERIFY(saved());
    QCOMPARE(stored("totalSec"), how == QLatin1String("escape in field") ? "2730" : "2700");
    QCOMPARE(stored("warnPercent"), QStringLiteral("30"));
    QCOMPARE(stored("beepLast"), QStringLiteral("9"));
    QCOMPARE(stored("otRemindEvery"), QStringLiteral("25"));
    QCOMPARE(stored("bgColor"), QStringLiteral("#1d3a6b"));
    QCOMPARE(stored("colorMode"), QStringLiteral("black"));
    QCOMPARE(stored("bgOpacity"), QStringLiteral("75"));
    // The file holds exactly 11 keys: the seven checked above plus the rest the program writes.
    QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).allKeys().size(), 11);
}

void SettingsSheetTest::selectorsSaveAtOnce_data()
{
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("overtime off") << QByteArray("overtimeSeg-false") << "overtime"
                                  << "false";
    QTest::newRow("reminders off") << QByteArray("otRemSeg-false") << "otRemind"
                                   << "false";
    QTest::newRow("three beeps") << QByteArray("otBeepsSeg-3") << "otRemindBeeps"
                                 << "3";
}

void SettingsSheetTest::selectorsSaveAtOnce()
{
    QFETCH(QByteArray, button);
    open();
    // Changed first, written with the selector's save.
    click("tab-tampilan");
    // A pending colour change that the selector's save must also write.
    click("swatch8");
    click("tab-durasi");
    QVERIFY(!saved());
    click(button.constData());
    QVERIFY(m_sheet->isOpen());
    // The selector writes the file while the sheet stays open.
    QVERIFY(saved());
    QFETCH(QString, key);
    QTEST(stored(qPrintable(key)), "value");
    // Swatch 8's colour is written along with the selector's own key.
    QCOMPARE(stored("bgColor"), QStringLiteral("#7a5a17"));
}

void SettingsSheetTest::programEndingWithTheSheetOpenKeepsTheChanges()
{
    open();
    click("preset45");
    QVERIFY(!saved());
    // Closing the window with the sheet still open saves the changes made so far.
    m_rig.window()->close();
    QVERIFY(saved());
    QCOMPARE(stored("totalSec"), QStringLiteral("2700"));
}

void SettingsSheetTest::countdownAndPreviewRunOnWhileOpen()
{
    Countdown *cd = m_rig.countdown();
    cd->start();
    open();
    click("tab-tampilan");
    m_rig.clock().advance(5000);
    QVERIFY(cd->running());
    // 5 s into the default 600 s, the face and the preview both show 09:55.
    QCOMPARE(item("time")->property("text").toString(), QStringLiteral("09:55"));
    QCOMPARE(item("previewText")->property("text").toString(), QStringLiteral("09:55"));
    // Space and R do nothing to the countdown while the sheet is open.
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QTest::keyClick(m_rig.window(), Qt::Key_R);
    // Both keys are ignored while the sheet is open: the count still runs and the face has not
    // moved.
    QVERIFY(cd->running());
    QCOMPARE(item("time")->property("text").toString(), QStringLiteral("09:55"));

    // In overtime the preview shows no "+" and keeps its colour.
    cd->commitDuration(1);
    // A 1 s duration with 600 s more on the clock puts the count deep into overtime.
    m_rig.clock().advance(600'000);
    QVERIFY(cd->overtime());
    QVERIFY(item("time")->property("text").toString().startsWith(QLatin1Char('+')));
    QVERIFY(!item("previewText")->property("text").toString().startsWith(QLatin1Char('+')));
    QCOMPARE(item("previewText")->property("color").value<QColor>(), QColor(255, 255, 255));
    QCOMPARE(item("previewText")->opacity(), 1.0);
}

void SettingsSheetTest::smallWindowScrollsTheBody()
{
    // At 220 px the page cannot fit, so the body has to scroll.
    m_rig.window()->resize(380, 220);
    QTRY_COMPARE(m_rig.window()->contentItem()->height(), 220.0);
    open();
    QQuickItem *body = item("body");
    QVERIFY(body->property("contentHeight").toReal() > body->height());
    QVERIFY(item("scrollBar")->isVisible());
    // "Selesai" stays at the bottom, the body scrolls under the wheel.
    QCOMPARE(item("btnDone")->mapToScene(QPointF(0, item("btnDone")->height())).y(), 214.0);
    const QPointF at = body->mapToScene(QPointF(body->width() / 2, body->height() / 2));
    // A negative angle delta is one notch down, which scrolls the body's content up.
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(m_rig.window(), &wheel);
    QTRY_VERIFY(body->property("contentY").toReal() > 0);
}

void SettingsSheetTest::buttonPadding_data()
{
    // Measured on the button: its label's distance from each edge.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tab");
    // QMarginsF takes its margins in the order left, top, right, bottom.
    QTest::addColumn<QMarginsF>("padding");
    QTest::newRow("tab") << "tab-durasi"
                         << "durasi" << QMarginsF(8, 8, 8, 8);
    QTest::newRow("Selesai") << "btnDone"
                             << "durasi" << QMarginsF(12, 12, 12, 12);
    QTest::newRow("preset chip") << "preset10"
                                 << "durasi" << QMarginsF(12, 7, 12, 7);
    QTest::newRow("selector button") << "overtimeSeg-true"
                                     << "durasi" << QMarginsF(14, 6, 14, 6);
    QTest::newRow("digit colour button") << "fontSeg-black"
                                         << "tampilan" << QMarginsF(14, 6, 14, 6);
}

void SettingsSheetTest::buttonPadding()
{
    QFETCH(QString, button);
    QFETCH(QString, tab);
    QFETCH(QMarginsF, padding);
    open();
    // Sets the tab directly, so buttons on the second page can be measured without a click.
    m_sheet->setTab(tab);
    QQuickItem *it = item(qPrintable(button));
    QVERIFY2(it, qPrintable(button));
    QTRY_VERIFY(it->isVisible());
    // The button's contentItem is its label, and the label's x and y are taken relative to the
    // button.
    const auto *label = it->property("contentItem").value<QQuickItem *>();
    QVERIFY(label);
    // A label wider than its room (the tabs share the strip) is centred in
    // it; its height is its own.
    const QRectF inner(label->x(), label->y(), label->width(), label->height());
    const QMarginsF measured(inner.left(), inner.top(), it->width() - inner.right(),
                             it->height() - inner.bottom());
    QCOMPARE(measured, padding);
    // The button is exactly as tall as the label's own height plus the top and bottom padding.
    QCOMPARE(it->height(), label->implicitHeight() + padding.top() + padding.bottom());
}

void SettingsSheetTest::headerCrossStroke()
{
    // The sheet's cross is finer than the window button's.
    open();
    const auto *glyph = item("btnDoneTop")->findChild<Glyph *>();
    QVERIFY(glyph);
    QCOMPARE(glyph->size(), QSizeF(18, 18));
    QCOMPARE(Glyph::outline(glyph->shape()).strokeWidth, 2.2);
    const QRectF ends = Glyph::outline(glyph->shape()).path.boundingRect();
    // The path ends at 6 to 18. With the 2.2 stroke's round caps, the drawn extent is 4.9 to 19.1.
    QCOMPARE(ends, QRectF(6, 6, 12, 12));
}

void SettingsSheetTest::rowAloneAboveTheSwatches()
{
    // "Warna latar": 16 below the row above, as every row; the swatches 8
    // below it, its lower edge pulled up by 4.
    open();
    click("tab-tampilan");
    QQuickItem *label = findText(item("page-tampilan"), QStringLiteral("Warna latar"));
    QVERIFY(label);
    // The row above is the digit-colour selector's grandparent.
    QQuickItem *rowAbove = item("fontSeg")->parentItem()->parentItem();
    const double rowAboveBottom = rowAbove->mapToScene(QPointF(0, rowAbove->height())).y();
    const double labelTop = label->mapToScene(QPointF(0, 0)).y();
    const double labelBottom = label->mapToScene(QPointF(0, label->height())).y();
    const double swatchTop = item("swatch0")->mapToScene(QPointF(0, 0)).y();
    // The gap above the label is the usual 16 between rows, and the swatches sit 8 below it.
    QCOMPARE(labelTop - rowAboveBottom, 16.0);
    QCOMPARE(swatchTop - labelBottom, 8.0);
}

void SettingsSheetTest::previewClipsItsContent()
{
    // A pill wider than the box (a narrow window) is cut at the box's edge.
    m_rig.prefs()->setBgColor(QStringLiteral("#f2f2f4"));
    m_rig.prefs()->setBgOpacity(100);
    // At 120 px wide, the preview pill comes out more than 40 px wider than its box.
    m_rig.window()->resize(120, 1000);
    QTRY_COMPARE(m_rig.window()->contentItem()->width(), 120.0);
    open();
    click("tab-tampilan");
    QQuickItem *pill = item("previewPill");
    QQuickItem *box = pill->parentItem();
    QTRY_VERIFY(pill->width() > box->width() + 40);
    QTest::qWait(300); // past the sheet's fade-in and the pill's colour change
    // Reads from a grab of the window, so the check is on real rendered pixels.
    const QImage shot = m_rig.window()->grabWindow();
    // Converts item coordinates to the grab's pixels on high-density screens.
    const qreal dpr = m_rig.window()->devicePixelRatio();
    // In the pill's padding above the digits: within the box, and just left of it.
    const double y = pill->mapToScene(QPointF(0, 4)).y();
    const auto grey = [&](double x) { return qGray(shot.pixel((QPointF(x, y) * dpr).toPoint())); };
    const double boxLeft = box->mapToScene(QPointF(0, 0)).x();
    // Inside the box the light pill shows, while 6 px left of the box the pill must be cut off.
    QVERIFY(grey(boxLeft + 4) > 200);
    QVERIFY2(grey(boxLeft - 6) < 60, qPrintable(QString::number(grey(boxLeft - 6))));
}

void SettingsSheetTest::screenshots()
{
    const QByteArray dir = qgetenv("QUELVARO_SHEET_SHOTS");
    // Skipped unless the variable names a folder to save the pictures in.
    if (dir.isEmpty())
        QSKIP("set QUELVARO_SHEET_SHOTS to a folder to save a picture of each tab");
    // A 510 px tall window shows the sheet at a size that needs scrolling, rather than the full
    // page.
    m_rig.window()->resize(400, 510);
    QTRY_COMPARE(m_rig.window()->contentItem()->height(), 510.0);
    open();
    // Waits out the fade-in, so the picture shows the sheet at full opacity.
    QTest::qWait(300);
    QVERIFY(
        m_rig.window()->grabWindow().save(QString::fromLocal8Bit(dir) + "/settings-durasi.png"));
    click("tab-tampilan");
    QTest::qWait(300);
    QVERIFY(
        m_rig.window()->grabWindow().save(QString::fromLocal8Bit(dir) + "/settings-tampilan.png"));
}

QTEST_MAIN(SettingsSheetTest)
#include "tst_settingssheet.moc"
