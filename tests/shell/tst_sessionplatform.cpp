/*
 * Tests platformOverride, which takes four desktop variables in a SessionEnvironment and returns
 * either xcb or an empty value, and SessionEnvironment::current, which fills those variables from
 * the process environment. The rows expect xcb only when the user set no platform, the session is
 * Wayland (known by its session type or by a named socket), and an X display is also present.
 * readsTheProcessEnvironment ties the two together through real environment variables.
 */
#include "shell/SessionPlatform.h"

#include <QtTest>

using quelvaro::shell::platformOverride;
using quelvaro::shell::SessionEnvironment;

class SessionPlatformTest : public QObject
{
    Q_OBJECT

private slots:
    void chosenPlatform_data();
    void chosenPlatform();
    void readsTheProcessEnvironment();
};

void SessionPlatformTest::chosenPlatform_data()
{
    // The columns follow SessionEnvironment's field order, because chosenPlatform
    // brace-initializes one from them.
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("x11Display");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("X11 session") << QByteArray() << QByteArray("x11") << QByteArray()
                                 << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland with XWayland")
        << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArray("xcb");
    QTest::newRow("Wayland socket, no session type")
        << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray(":1")
        << QByteArray("xcb");
    QTest::newRow("Wayland session type, no socket named")
        << QByteArray() << QByteArray("wayland") << QByteArray() << QByteArray(":0")
        << QByteArray("xcb");
    QTest::newRow("Wayland without XWayland")
        << QByteArray() << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray()
        << QByteArray();
    QTest::newRow("user asked for Wayland")
        << QByteArray("wayland") << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray();
    QTest::newRow("user asked for offscreen")
        << QByteArray("offscreen") << QByteArray("wayland") << QByteArray("wayland-0")
        << QByteArray(":0") << QByteArray();
    // A QT_QPA_PLATFORM that is set but empty is treated like an unset one and does not block xcb.
    QTest::newRow("empty platform counts as unset")
        << QByteArray("") << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0")
        << QByteArray("xcb");
    // A forwarded X display on a tty session is not enough; a Wayland session type or socket is
    // also required.
    QTest::newRow("X forwarded to a text console")
        << QByteArray() << QByteArray("tty") << QByteArray() << QByteArray("localhost:10")
        << QByteArray();
    QTest::newRow("no desktop variables (Windows)")
        << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void SessionPlatformTest::chosenPlatform()
{
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, x11Display);
    QFETCH(QByteArray, expected);

    QCOMPARE(platformOverride({qpaPlatform, sessionType, waylandDisplay, x11Display}), expected);
}

void SessionPlatformTest::readsTheProcessEnvironment()
{
    // Unsetting QT_QPA_PLATFORM keeps a value inherited from the test runner from suppressing the
    // override; these changes stay in the process environment afterwards.
    qunsetenv("QT_QPA_PLATFORM");
    qputenv("XDG_SESSION_TYPE", "wayland");
    qputenv("WAYLAND_DISPLAY", "wayland-1");
    qputenv("DISPLAY", ":7");
    const SessionEnvironment session = SessionEnvironment::current();
    QCOMPARE(session.qpaPlatform, QByteArray());
    QCOMPARE(session.sessionType, QByteArray("wayland"));
    QCOMPARE(session.waylandDisplay, QByteArray("wayland-1"));
    QCOMPARE(session.x11Display, QByteArray(":7"));
    QCOMPARE(platformOverride(session), QByteArray("xcb"));
}

QTEST_GUILESS_MAIN(SessionPlatformTest)
#include "tst_sessionplatform.moc"
