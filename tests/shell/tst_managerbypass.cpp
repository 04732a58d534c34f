// When the window leaves the window manager to stay above a focused
// full-screen window, and when it goes back.
#include "shell/platform/qt/ManagerBypass.h"

#include <QtTest>

using quelvaro::shell::BypassFacts;
using quelvaro::shell::bypassManager;
using Active = quelvaro::shell::x11::ActiveWindow;
// QTest::addColumn<Active> needs the enum registered as a metatype, so this declaration must stay
// in place for rule_data to compile.
Q_DECLARE_METATYPE(Active)

class ManagerBypassTest : public QObject
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();
};

// Each row gives the current state (bypassing), then the facts in BypassFacts field order, then
// the state expected next.
void ManagerBypassTest::rule_data()
{
    QTest::addColumn<bool>("bypassing");
    QTest::addColumn<bool>("topmost");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("held");
    QTest::addColumn<Active>("active");
    QTest::addColumn<bool>("expected");

    // bypassing, topmost, shown, focused, held, active -> bypass
    QTest::newRow("slide show comes up")
        << false << true << true << false << false << Active::FullScreen << true;
    // Once bypassing, a full-screen active window keeps the bypass; the row above starts it from
    // the same facts.
    QTest::newRow("slide show stays")
        << true << true << true << false << false << Active::FullScreen << true;
    QTest::newRow("slide show ends")
        << true << true << true << false << false << Active::Ordinary << false;
    QTest::newRow("everything closed")
        << true << true << true << false << false << Active::None << false;
    QTest::newRow("ordinary window")
        << false << true << true << false << false << Active::Ordinary << false;
    // Turning topmost off ends the bypass even while a full-screen window is active.
    QTest::newRow("sticky off during the show")
        << true << false << true << false << false << Active::FullScreen << false;
    QTest::newRow("sticky off, hidden")
        << true << false << false << false << false << Active::Unknown << false;
    QTest::newRow("minimized keeps the manager")
        << false << true << false << false << false << Active::FullScreen << false;
    // Keyboard focus keeps a running bypass with no active window at all, yet the next row shows
    // that while focused, even a full-screen window does not start one.
    QTest::newRow("sheet has the keyboard")
        << true << true << true << true << false << Active::None << true;
    QTest::newRow("focused, not yet bypassing")
        << false << true << true << true << false << Active::FullScreen << false;
    // A held button freezes the state both ways: false stays false here, and in the next row true
    // stays true although Ordinary would otherwise end it.
    QTest::newRow("no flip under a held button")
        << false << true << true << false << true << Active::FullScreen << false;
    QTest::newRow("nor back under it")
        << true << true << true << false << true << Active::Ordinary << true;
    // With Active::Own, the same facts that start the bypass for FullScreen do not start it.
    QTest::newRow("own window active")
        << false << true << true << false << false << Active::Own << false;
    // Unknown keeps a running bypass here, yet row 45 shows it does not outweigh topmost being
    // off.
    QTest::newRow("manager says nothing")
        << true << true << true << false << false << Active::Unknown << true;
}

void ManagerBypassTest::rule()
{
    QFETCH(bool, bypassing);
    QFETCH(bool, topmost);
    QFETCH(bool, shown);
    QFETCH(bool, focused);
    QFETCH(bool, held);
    QFETCH(Active, active);
    QFETCH(bool, expected);
    // Brace initialization fills BypassFacts in field order, so these values must follow the order
    // in which its fields are declared.
    const BypassFacts facts{topmost, shown, focused, held, active};
    QCOMPARE(bypassManager(bypassing, facts), expected);
}

QTEST_APPLESS_MAIN(ManagerBypassTest)
#include "tst_managerbypass.moc"
