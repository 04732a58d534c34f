/*
 * Runs the program's real view through a test rig, with the per-user settings file placed in a
 * temporary home, and checks the digits, colours and countdown state it starts with, that a failed
 * save leaves a running countdown alone, and that pinning writes the settings at once.
 * initTestCase points the per-user config location at the temporary folder before any settings are
 * read. Each test arranges files first and only then calls load(), so the view reads what the test
 * wrote. cleanup resets the rig and deletes the settings folder, so every test and data row starts
 * with no stored settings.
 */
#include "prefs/Preferences.h"
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Pulls in the statically linked QML plugin named here, so its module can be imported when the rig
// loads the view.
Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;

// The real view in the real window, reading the user's settings file from
// its real place in a temporary home.
class PrefsViewTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startsFromTheStoredSettings_data();
    void startsFromTheStoredSettings();
    void failedSaveLeavesTheCountdownRunning();
    void pinSavesAtOnce();

private:
    void load();
    // The folder under the temporary home where the settings file is written and read; tests
    // create it, block it or check whether it exists.
    QString settingsFolder() const { return m_home.filePath(QStringLiteral("id.quelvaro.timer")); }

    QTemporaryDir m_home;
    test::ViewRig m_rig;
};

void PrefsViewTest::initTestCase()
{
    // QSettings fixes the per-user folder on first use: set it before that.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
}

// Reports the rig's own error text when loading fails, so a broken view shows why.
void PrefsViewTest::load()
{
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
}

void PrefsViewTest::cleanup()
{
    m_rig.reset();
    // The path may be a plain file, left by the failed-save test, or a folder holding
    // preferences.ini, so both removals are tried; each does nothing when the other kind is there.
    QFile::remove(settingsFolder());
    QDir(settingsFolder()).removeRecursively();
}

void PrefsViewTest::startsFromTheStoredSettings_data()
{
    // A null QByteArray means no file is written at all, which differs from an empty file; the
    // test tells them apart with isNull().
    QTest::addColumn<QByteArray>("file"); // nothing: no file at all
    QTest::addColumn<QString>("time");
    QTest::addColumn<QColor>("digits");
    QTest::addColumn<QColor>("plate");

    const QColor white(255, 255, 255);
    // The plate colour with no stored settings, at 74% opacity; rows that store no colour expect
    // it.
    const QColor defaultPlate = QColor::fromRgbF(14 / 255.f, 16 / 255.f, 22 / 255.f, 0.74f);
    QTest::newRow("first run") << QByteArray() << "10:00" << white << defaultPlate;
    QTest::newRow("90 s") << QByteArray("[General]\ntotalSec=90\n") << "01:30" << white
                          << defaultPlate;
    // Hours are not wrapped at a day: 100000 s is 27 h (97200 s) plus 46 min (2760 s) plus 40 s.
    QTest::newRow("100000 s") << QByteArray("[General]\ntotalSec=100000\n") << "27:46:40" << white
                              << defaultPlate;
    // colorMode=black turns the digits to (20, 21, 26), and bgOpacity=40 becomes alpha 0.4 on the
    // #FFEEDD plate.
    QTest::newRow("colours") << QByteArray(
                                    "[General]\ncolorMode=black\nbgColor=#FFEEDD\nbgOpacity=40\n")
                             << "10:00" << QColor(20, 21, 26)
                             << QColor::fromRgbF(1.f, 0xee / 255.f, 0xdd / 255.f, 0.4f);
    // What reads well in a damaged file is kept; the rest is defaults.
    QTest::newRow("damaged file") << QByteArray("[General\ntotalSec=90\nbgOpacity=40\n\x01\n[x")
                                  << "01:30" << white
                                  << QColor::fromRgbF(14 / 255.f, 16 / 255.f, 22 / 255.f, 0.4f);
    // Nothing here reads as a setting, so every value is the default.
    QTest::newRow("binary file") << QByteArray("\x01\x02\xff\xfe junk") << "10:00" << white
                                 << defaultPlate;
}

void PrefsViewTest::startsFromTheStoredSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, time);
    QFETCH(QColor, digits);
    QFETCH(QColor, plate);

    // Rows with a null file start with no settings folder, as on a first run.
    if (!file.isNull()) {
        QVERIFY(QDir().mkpath(settingsFolder()));
        QFile out(settingsFolder() + QStringLiteral("/preferences.ini"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    load();
    QVERIFY(m_rig.item("time"));
    QCOMPARE(m_rig.item("time")->property("text").toString(), time);
    QCOMPARE(m_rig.item("time")->property("color").value<QColor>(), digits);
    const QColor shown = m_rig.item("dial")->property("color").value<QColor>();
    // Colour and opacity are compared apart: alpha comes back as a float, so it is rounded to
    // whole percent, for example 0.74 gives 74 on both sides, instead of being compared exactly.
    QCOMPARE(shown.rgb(), plate.rgb());
    QCOMPARE(qRound(shown.alphaF() * 100), qRound(plate.alphaF() * 100));
    QVERIFY(m_rig.countdown()->idle());
    // Starting writes nothing.
    QCOMPARE(QFileInfo::exists(settingsFolder()), !file.isNull());
}

void PrefsViewTest::failedSaveLeavesTheCountdownRunning()
{
    // A file where the settings folder should be: every save fails.
    QFile blocker(settingsFolder());
    // The empty file takes the folder's path, so the folder cannot be created there.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    load();
    // Space starts the countdown, which the next line confirms.
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(m_rig.countdown()->running());

    // The test fails unless this warning is printed, and the warning is kept out of the test
    // output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot save the settings"));
    m_rig.prefs()->setTotalSec(90);
    m_rig.overlay()->savePrefs();
    // The new value stays in memory even though it could not be written.
    QCOMPARE(m_rig.prefs()->totalSec(), 90);
    QVERIFY(m_rig.countdown()->running());
    // The rig's clock is moved on by hand: 2000 ms off the default 10:00 shows 09:58, so the
    // running countdown kept its length and was not restarted at 90 s.
    m_rig.clock().advance(2000);
    QCOMPARE(m_rig.item("time")->property("text").toString(), QStringLiteral("09:58"));
}

void PrefsViewTest::pinSavesAtOnce()
{
    load();
    m_rig.prefs()->setBgColor(QStringLiteral("#223344")); // changed, not yet saved
    m_rig.overlay()->pinClicked();
    QSettings stored(settingsFolder() + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
    // All 11 keys are written, not only the ones that changed, and the unsaved bgColor goes out
    // with the pin.
    QCOMPARE(stored.allKeys().size(), 11);
    QCOMPARE(stored.value("sticky").toString(), QStringLiteral("false"));
    QCOMPARE(stored.value("bgColor").toString(), QStringLiteral("#223344"));
    // A second click stores the opposite value, so each click toggles sticky and saves it.
    m_rig.overlay()->pinClicked();
    // The reader already holds the file as it was, so it must re-read it to see the second save.
    stored.sync();
    QCOMPARE(stored.value("sticky").toString(), QStringLiteral("true"));
}

QTEST_MAIN(PrefsViewTest)
#include "tst_prefsview.moc"
