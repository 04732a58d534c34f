/*
 * Checks that decideKey turns a key press (escape, space or the letter r) and the view's focus
 * (settings sheet open, input field focused) into a KeyAction. Space and r act only when neither
 * the sheet is open nor a field is focused, and other keys are ignored. Escape gives Escape even
 * with both set. Each row of decide_data feeds decide once.
 */
#include "view/controls/KeyRules.h"

#include <QTest>

using namespace quelvaro;
using namespace quelvaro::view;

// Registers KeyAction with Qt's meta-type system so it can be a test column and read back with
// QFETCH.
Q_DECLARE_METATYPE(KeyAction)

class KeyRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
};

void KeyRulesTest::decide_data()
{
    QTest::addColumn<bool>("escape");
    QTest::addColumn<bool>("space");
    QTest::addColumn<bool>("letterR");
    QTest::addColumn<bool>("settingsOpen");
    QTest::addColumn<bool>("inputFocused");
    QTest::addColumn<KeyAction>("action");

    //                         esc    space  r      sheet  field
    QTest::newRow("space") << false << true << false << false << false << KeyAction::ToggleRunning;
    QTest::newRow("r") << false << false << true << false << false << KeyAction::Reset;
    QTest::newRow("other key") << false << false << false << false << false << KeyAction::Ignore;
    QTest::newRow("space, sheet open")
        << false << true << false << true << false << KeyAction::Ignore;
    QTest::newRow("r, sheet open") << false << false << true << true << false << KeyAction::Ignore;
    QTest::newRow("space in a field")
        << false << true << false << false << true << KeyAction::Ignore;
    QTest::newRow("r in a field") << false << false << true << false << true << KeyAction::Ignore;
    QTest::newRow("escape, nothing open")
        << true << false << false << false << false << KeyAction::Escape;
    // Both sheet and field set, yet escape still wins.
    QTest::newRow("escape in a field, sheet open")
        << true << false << false << true << true << KeyAction::Escape;
}

void KeyRulesTest::decide()
{
    QFETCH(bool, escape);
    QFETCH(bool, space);
    QFETCH(bool, letterR);
    QFETCH(bool, settingsOpen);
    QFETCH(bool, inputFocused);
    QFETCH(KeyAction, action);
    // Builds each struct from the row's flags in column order.
    QCOMPARE(decideKey(KeyPress{escape, space, letterR}, ViewFocus{settingsOpen, inputFocused}),
             action);
}

// Runs the tests without creating an application object.
QTEST_APPLESS_MAIN(KeyRulesTest)
#include "tst_keyrules.moc"
