#include "Countdown.h"
#include "FakeClock.h"
#include "Overlay.h"
#include "Shell.h"
#include "WindowHost.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;

// The real view in the real window, on a fake clock.
class OverlayViewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUpShowsTheFullDuration();
    void spaceStartsAndPauses();
    void spaceOnAFocusedButtonTogglesOnce();
    void resetKeys_data();
    void resetKeys();
    void keysIgnoredInAnInputField();

private:
    Overlay *overlay() const;
    QQuickItem *timeItem() const;

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<QQmlEngine> m_engine;
    shell::LoadedView m_view;
};

void OverlayViewTest::init()
{
    m_clock = std::make_unique<test::FakeClock>();
    m_window = shell::createMainWindow();
    m_host = std::make_unique<WindowHost>(*m_window);
    Overlay::installBridge({m_host.get(), m_clock.get(), nullptr});
    m_engine = std::make_unique<QQmlEngine>();
    m_view = shell::loadView(*m_engine, *m_window, Overlay::startPage());
    QVERIFY2(m_view.root, qPrintable(m_view.error));
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void OverlayViewTest::cleanup()
{
    m_view.root.reset();
    m_engine.reset();
    m_host.reset();
    m_window.reset();
    m_clock.reset();
    Overlay::installBridge({});
}

Overlay *OverlayViewTest::overlay() const
{
    const int id = qmlTypeId("Quelvaro", 1, 0, "Overlay");
    return m_engine->singletonInstance<Overlay *>(id);
}

QQuickItem *OverlayViewTest::timeItem() const
{
    return m_view.root->findChild<QQuickItem *>(QStringLiteral("time"));
}

void OverlayViewTest::startUpShowsTheFullDuration()
{
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->size(), QSize(380, 220));
    QVERIFY(timeItem());
    QCOMPARE(timeItem()->property("text").toString(), QStringLiteral("10:00"));
    QVERIFY(overlay()->countdown()->idle());
}

void OverlayViewTest::spaceStartsAndPauses()
{
    Countdown *cd = overlay()->countdown();
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(cd->running());
    m_clock->advance(451000); // 149 s left: inside the 150 s warning zone
    QCOMPARE(timeItem()->property("text").toString(), QStringLiteral("02:29"));
    QCOMPARE(cd->digitColor(), QColor(255, 254, 254));
    m_clock->advance(74000); // 75 s left
    QCOMPARE(timeItem()->property("text").toString(), QStringLiteral("01:15"));
    QCOMPARE(cd->digitColor(), QColor(255, 167, 167));
    QTest::keyClick(m_window.get(), Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!cd->running());
    QVERIFY(cd->paused());
}

void OverlayViewTest::spaceOnAFocusedButtonTogglesOnce()
{
    // A focused control must not also act on the space bar.
    QQmlComponent button(m_engine.get());
    button.setData("import QtQuick.Controls.Basic\nButton { property int clicks: 0; "
                   "onClicked: clicks++ }",
                   QUrl());
    std::unique_ptr<QObject> obj(button.create());
    QVERIFY2(obj, qPrintable(button.errorString()));
    auto *item = qobject_cast<QQuickItem *>(obj.get());
    item->setParentItem(m_window->contentItem());
    item->forceActiveFocus();
    QVERIFY(item->hasActiveFocus());

    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(overlay()->countdown()->running());
    QCOMPARE(item->property("clicks").toInt(), 0);
}

void OverlayViewTest::resetKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("r") << "r" << int(Qt::NoModifier);
    QTest::newRow("Shift+R") << "R" << int(Qt::ShiftModifier);
    QTest::newRow("R with Caps Lock") << "R" << int(Qt::NoModifier);
    QTest::newRow("Ctrl+R") << QString(QChar(0x12)) << int(Qt::ControlModifier);
}

void OverlayViewTest::resetKeys()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    Countdown *cd = overlay()->countdown();
    cd->start();
    m_clock->advance(5000);
    QCOMPARE(cd->timeText(), QStringLiteral("09:55"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(m_window.get(), &press);
    QVERIFY(!cd->running());
    QCOMPARE(cd->timeText(), QStringLiteral("10:00"));
}

void OverlayViewTest::keysIgnoredInAnInputField()
{
    QQmlComponent field(m_engine.get());
    field.setData("import QtQuick\nTextInput { width: 50; height: 20 }", QUrl());
    std::unique_ptr<QObject> obj(field.create());
    auto *item = qobject_cast<QQuickItem *>(obj.get());
    item->setParentItem(m_window->contentItem());
    item->forceActiveFocus();

    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QTest::keyClick(m_window.get(), Qt::Key_R);
    QVERIFY(!overlay()->countdown()->running());
    QCOMPARE(item->property("text").toString(), QStringLiteral(" r"));

    // Escape leaves the field; then the keys work again.
    QTest::keyClick(m_window.get(), Qt::Key_Escape);
    QVERIFY(!item->hasActiveFocus());
    QTest::keyClick(m_window.get(), Qt::Key_Space);
    QVERIFY(overlay()->countdown()->running());
}

QTEST_MAIN(OverlayViewTest)
#include "tst_overlayview.moc"
