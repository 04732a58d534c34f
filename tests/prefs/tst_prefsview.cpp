#include "Countdown.h"
#include "FakeClock.h"
#include "Overlay.h"
#include "Shell.h"
#include "WindowHost.h"

#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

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
    Overlay *overlay() const;
    QQuickItem *timeItem() const;
    QString settingsFolder() const { return m_home.filePath(QStringLiteral("id.quelvaro.timer")); }

    QTemporaryDir m_home;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<QQmlEngine> m_engine;
    shell::LoadedView m_view;
};

void PrefsViewTest::initTestCase()
{
    // QSettings fixes the per-user folder on first use: set it before that.
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
}

void PrefsViewTest::load()
{
    m_clock = std::make_unique<test::FakeClock>();
    m_window = shell::createMainWindow();
    m_host = std::make_unique<WindowHost>(*m_window);
    Overlay::installBridge({m_host.get(), m_clock.get(), nullptr, nullptr});
    m_engine = std::make_unique<QQmlEngine>();
    m_view = shell::loadView(*m_engine, *m_window, Overlay::startPage());
    QVERIFY2(m_view.root, qPrintable(m_view.error));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PrefsViewTest::cleanup()
{
    m_view.root.reset();
    m_engine.reset();
    m_host.reset();
    m_window.reset();
    m_clock.reset();
    Overlay::installBridge({});
    QFile::remove(settingsFolder());
    QDir(settingsFolder()).removeRecursively();
}

Overlay *PrefsViewTest::overlay() const
{
    return m_engine->singletonInstance<Overlay *>(qmlTypeId("Quelvaro", 1, 0, "Overlay"));
}

QQuickItem *PrefsViewTest::timeItem() const
{
    return m_view.root->findChild<QQuickItem *>(QStringLiteral("time"));
}

void PrefsViewTest::startsFromTheStoredSettings_data()
{
    QTest::addColumn<QByteArray>("file"); // nothing: no file at all
    QTest::addColumn<QString>("time");
    QTest::addColumn<QColor>("digits");
    QTest::addColumn<QColor>("plate");

    const QColor white(255, 255, 255);
    const QColor defaultPlate = QColor::fromRgbF(14 / 255.f, 16 / 255.f, 22 / 255.f, 0.74f);
    QTest::newRow("first run") << QByteArray() << "10:00" << white << defaultPlate;
    QTest::newRow("90 s") << QByteArray("[General]\ntotalSec=90\n") << "01:30" << white << defaultPlate;
    QTest::newRow("100000 s") << QByteArray("[General]\ntotalSec=100000\n") << "27:46:40" << white
                              << defaultPlate;
    QTest::newRow("colours")
        << QByteArray("[General]\ncolorMode=black\nbgColor=#FFEEDD\nbgOpacity=40\n") << "10:00"
        << QColor(20, 21, 26) << QColor::fromRgbF(1.f, 0xee / 255.f, 0xdd / 255.f, 0.4f);
    QTest::newRow("damaged file") << QByteArray("[General\ntotalSec=90\n") << "10:00" << white
                                  << defaultPlate;
}

void PrefsViewTest::startsFromTheStoredSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, time);
    QFETCH(QColor, digits);
    QFETCH(QColor, plate);

    if (!file.isNull()) {
        QVERIFY(QDir().mkpath(settingsFolder()));
        QFile out(settingsFolder() + QStringLiteral("/preferences.ini"));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    load();
    QVERIFY(timeItem());
    QCOMPARE(timeItem()->property("text").toString(), time);
    QCOMPARE(timeItem()->property("color").value<QColor>(), digits);
    const QColor shown = m_view.root->findChild<QQuickItem *>(QStringLiteral("dial"))->property("color").value<QColor>();
    QCOMPARE(shown.rgb(), plate.rgb());
    QCOMPARE(qRound(shown.alphaF() * 100), qRound(plate.alphaF() * 100));
    QVERIFY(overlay()->countdown()->idle());
    // Starting writes nothing.
    QCOMPARE(QFileInfo::exists(settingsFolder()), !file.isNull());
}

void PrefsViewTest::failedSaveLeavesTheCountdownRunning()
{
    // A file where the settings folder should be: every save fails.
    QFile blocker(settingsFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    load();
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(overlay()->countdown()->running());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot save the settings"));
    overlay()->prefs()->setTotalSec(90);
    overlay()->savePrefs();
    QCOMPARE(overlay()->prefs()->totalSec(), 90);
    QVERIFY(overlay()->countdown()->running());
    m_clock->advance(2000);
    QCOMPARE(timeItem()->property("text").toString(), QStringLiteral("09:58"));
}

void PrefsViewTest::pinSavesAtOnce()
{
    load();
    overlay()->prefs()->setBgColor(QStringLiteral("#223344")); // changed, not yet saved
    overlay()->pinClicked();
    QSettings stored(settingsFolder() + QStringLiteral("/preferences.ini"), QSettings::IniFormat);
    QCOMPARE(stored.allKeys().size(), 11);
    QCOMPARE(stored.value("sticky").toString(), QStringLiteral("false"));
    QCOMPARE(stored.value("bgColor").toString(), QStringLiteral("#223344"));
    overlay()->pinClicked();
    stored.sync();
    QCOMPARE(stored.value("sticky").toString(), QStringLiteral("true"));
}

QTEST_MAIN(PrefsViewTest)
#include "tst_prefsview.moc"
