// The program's assembly: the page is built from the stored settings, and
// the window is shown only once the page is in it.
#include "app/Assembly.h"
#include "prefs/PreferenceStore.h"
#include "tests/support/FakeClock.h"
#include "timer/CuePlayer.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::prefs;
using namespace quelvaro::timer;

class AssemblyTest : public QObject
{
    Q_OBJECT
private slots:
    void pageIsBuiltFromTheStoredSettings_data();
    void pageIsBuiltFromTheStoredSettings();
};

void AssemblyTest::pageIsBuiltFromTheStoredSettings_data()
{
    QTest::addColumn<QByteArray>("file"); // nothing: no file at all
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("black");
    QTest::addColumn<QColor>("plate");
    QTest::addColumn<bool>("pin");
    QTest::addColumn<int>("opacitySlider");
    QTest::addColumn<bool>("overtimeMark");

    const QColor defaultPlate = QColor::fromRgbF(14 / 255.f, 16 / 255.f, 22 / 255.f, 0.74f);
    QTest::newRow("first run") << QByteArray() << "10:00" << false << defaultPlate << true << 74
                               << true;
    // Loading changes nothing here, so no setting announces a change: the
    // state is set up from them all the same.
    QTest::newRow("the defaults stored")
        << QByteArray("[General]\ntotalSec=600\nbgColor=#0e1016\nbgOpacity=74\ncolorMode=white\n"
                      "sticky=true\novertime=true\n")
        << "10:00" << false << defaultPlate << true << 74 << true;
    QTest::newRow("all changed")
        << QByteArray("[General]\ntotalSec=90\nbgColor=#FFEEDD\nbgOpacity=40\ncolorMode=black\n"
                      "sticky=false\novertime=false\n")
        << "01:30" << true << QColor::fromRgbF(1.f, 0xee / 255.f, 0xdd / 255.f, 0.4f) << false << 40
        << false;
}

void AssemblyTest::pageIsBuiltFromTheStoredSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, time);
    QFETCH(bool, black);
    QFETCH(QColor, plate);
    QFETCH(bool, pin);
    QFETCH(int, opacitySlider);
    QFETCH(bool, overtimeMark);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("preferences.ini"));
    if (!file.isNull()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    IniPreferenceStore store(path);
    test::FakeClock clock;
    SilentCuePlayer cues;
    app::Assembly assembly({clock, cues, store});
    QVERIFY2(assembly.start(QUrl(QStringLiteral("qrc:/test/probe/Probe.qml"))),
             qPrintable(assembly.error()));

    // What the page found when it was created.
    const QObject *page = assembly.root();
    QCOMPARE(page->property("timeSeen").toString(), time);
    QCOMPARE(page->property("blackSeen").toBool(), black);
    const QColor seen = page->property("plateSeen").value<QColor>();
    QCOMPARE(seen.rgb(), plate.rgb());
    QCOMPARE(qRound(seen.alphaF() * 100), qRound(plate.alphaF() * 100));
    QCOMPARE(page->property("pinSeen").toBool(), pin);
    QCOMPARE(page->property("opacitySliderSeen").toInt(), opacitySlider);
    QCOMPARE(page->property("overtimeMarkSeen").toBool(), overtimeMark);
    // Still hidden and still: nothing moves before the page is shown.
    QVERIFY(!page->property("transitionsSeen").toBool());
    QVERIFY(!page->property("windowShownSeen").toBool());

    // Then shown, and the transitions on.
    QVERIFY(assembly.overlay().face()->transitions());
    QVERIFY(QTest::qWaitForWindowExposed(assembly.window()));
}

QTEST_MAIN(AssemblyTest)
#include "tst_assembly.moc"
