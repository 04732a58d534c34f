/*
 * Drives the loaded overlay view through the test rig, whose clock only moves when a test advances
 * it. init loads a fresh rig before each test and cleanup resets it afterwards, so no countdown
 * state carries from one test to the next. Key presses go to the window, and the results are read
 * back from the countdown object and the text of the "time" item. The last test checks how the
 * start page is stored in the resources.
 */
#include "tests/support/ViewRig.h"
#include "timer/Countdown.h"
#include "view/Overlay.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QResource>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Imports the statically linked plugin so that the engine the rig loads the view with can resolve
// its QML module.
Q_IMPORT_QML_PLUGIN(QuelvaroPlugin)

using namespace quelvaro;
using namespace quelvaro::timer;
using namespace quelvaro::view;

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
    void viewPagesAreStoredCompressed();

private:
    // Shared by every test slot: loaded by init, reset by cleanup.
    test::ViewRig m_rig;
};

void OverlayViewTest::init()
{
    QVERIFY2(m_rig.load(), qPrintable(m_rig.error()));
}

void OverlayViewTest::cleanup()
{
    m_rig.reset();
}

void OverlayViewTest::startUpShowsTheFullDuration()
{
    QVERIFY(m_rig.window()->isVisible());
    QCOMPARE(m_rig.window()->size(), QSize(380, 220));
    QVERIFY(m_rig.item("time"));
    // Ten minutes are shown before anything has started.
    QCOMPARE(m_rig.item("time")->property("text").toString(), QStringLiteral("10:00"));
    QVERIFY(m_rig.countdown()->idle());
}

void OverlayViewTest::spaceStartsAndPauses()
{
    Countdown *cd = m_rig.countdown();
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(cd->running());
    // Ten minutes is 600 s, and 600 - 451 leaves 149 s, which is shown as 02:29.
    m_rig.clock().advance(451000); // 149 s left: inside the 150 s warning zone
    QCOMPARE(m_rig.item("time")->property("text").toString(), QStringLiteral("02:29"));
    QCOMPARE(m_rig.overlay()->face()->digitColor(), QColor(255, 254, 254));
    // 149 - 74 leaves 75 s, shown as 01:15, and the digit colour has to differ from the one at 149
    // s.
    m_rig.clock().advance(74000); // 75 s left
    QCOMPARE(m_rig.item("time")->property("text").toString(), QStringLiteral("01:15"));
    QCOMPARE(m_rig.overlay()->face()->digitColor(), QColor(255, 167, 167));
    // Space still toggles with Shift held, and a second toggle pauses the countdown rather than
    // stopping it.
    QTest::keyClick(m_rig.window(), Qt::Key_Space, Qt::ShiftModifier);
    QVERIFY(!cd->running());
    QVERIFY(cd->paused());
}

void OverlayViewTest::spaceOnAFocusedButtonTogglesOnce()
{
    // A focused control must not also act on the space bar.
    QQmlComponent button(m_rig.engine());
    button.setData("import QtQuick.Controls.Basic\nButton { property int clicks: 0; "
                   "onClicked: clicks++ }",
                   QUrl());
    // Owns the button, so it is deleted when the test returns and before cleanup resets the rig.
    std::unique_ptr<QObject> obj(button.create());
    QVERIFY2(obj, qPrintable(button.errorString()));
    auto *item = qobject_cast<QQuickItem *>(obj.get());
    item->setParentItem(m_rig.window()->contentItem());
    item->forceActiveFocus();
    QVERIFY(item->hasActiveFocus());

    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(m_rig.countdown()->running());
    // The space went to the countdown only, not to the focused button as well.
    QCOMPARE(item->property("clicks").toInt(), 0);
}

void OverlayViewTest::resetKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("r") << "r" << int(Qt::NoModifier);
    QTest::newRow("Shift+R") << "R" << int(Qt::ShiftModifier);
    // Caps Lock gives the text "R" with no modifier, which must reset just as Shift+R does.
    QTest::newRow("R with Caps Lock") << "R" << int(Qt::NoModifier);
    QTest::newRow("Ctrl+R") << QString(QChar(0x12)) << int(Qt::ControlModifier);
}

void OverlayViewTest::resetKeys()
{
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    Countdown *cd = m_rig.countdown();
    cd->start();
    // 5000 ms into the ten minutes leaves 09:55, so the reset is seen to restore the full
    // duration.
    m_rig.clock().advance(5000);
    QCOMPARE(cd->timeText(), QStringLiteral("09:55"));
    // Built by hand so that the key code, the modifiers and the text can each be set
    // independently, as the data rows need.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_R, Qt::KeyboardModifiers(modifiers), text);
    QCoreApplication::sendEvent(m_rig.window(), &press);
    QVERIFY(!cd->running());
    QCOMPARE(cd->timeText(), QStringLiteral("10:00"));
}

void OverlayViewTest::keysIgnoredInAnInputField()
{
    QQmlComponent field(m_rig.engine());
    field.setData("import QtQuick\nTextInput { width: 50; height: 20 }", QUrl());
    std::unique_ptr<QObject> obj(field.create());
    auto *item = qobject_cast<QQuickItem *>(obj.get());
    item->setParentItem(m_rig.window()->contentItem());
    item->forceActiveFocus();

    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QTest::keyClick(m_rig.window(), Qt::Key_R);
    QVERIFY(!m_rig.countdown()->running());
    // Both keys were typed into the field as text, so neither reached the countdown.
    QCOMPARE(item->property("text").toString(), QStringLiteral(" r"));

    // Escape leaves the field; then the keys work again.
    QTest::keyClick(m_rig.window(), Qt::Key_Escape);
    QVERIFY(!item->hasActiveFocus());
    QTest::keyClick(m_rig.window(), Qt::Key_Space);
    QVERIFY(m_rig.countdown()->running());
}

void OverlayViewTest::viewPagesAreStoredCompressed()
{
    const QString page = Overlay::startPage().toString().mid(3); // "qrc:/x" -> ":/x"
    QResource resource(page);
    QVERIFY2(resource.isValid(), qPrintable(page));
    QVERIFY(resource.compressionAlgorithm() != QResource::NoCompression);
    // A compressed entry reports a stored size smaller than its uncompressed size.
    QVERIFY(resource.uncompressedSize() > resource.size());
}

QTEST_MAIN(OverlayViewTest)
#include "tst_overlayview.moc"
