// The reference floor for bench/phases: the smallest Qt Quick scene that
// pulses like the overtime digits (one opaque rectangle the digits' size, opacity 1 -> 0.4 -> 1
// over 1.05 s) in a window set up like the program's (frameless, translucent, 380 x 220, software
// renderer). What this costs is what any pulse costs on this render path before the face draws
// anything of its own.
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    QQuickWindow::setDefaultAlphaBuffer(true);
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);

    QQuickWindow window;
    window.setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setColor(Qt::transparent);
    window.resize(380, 220);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
Rectangle {
    x: 40; y: 45; width: 300; height: 130
    color: "white"
    SequentialAnimation on opacity {
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 0.4; duration: 525; easing.type: Easing.InOutCubic }
        NumberAnimation { from: 0.4; to: 1; duration: 525; easing.type: Easing.InOutCubic }
    }
}
)",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *item = qobject_cast<QQuickItem *>(root.get());
    if (!item) {
        std::fprintf(stderr, "pulse_floor: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    window.show();
    return app.exec();
}
