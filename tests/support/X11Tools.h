#pragma once

#include "tests/support/RunTool.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWindow>

namespace quelvaro::test {

// What the X utilities (xprop, xwininfo) say, asked outside the program
// under test so that it handles no event for the question.

// Where and how large the X server has the window now, in physical
// pixels; all -1 if it could not tell.
QRect serverGeometry(const QWindow &window);
// The same from what `xwininfo -id ID` printed.
QRect winInfoGeometry(const QString &info);

// The window manager's stacking of its clients, bottom to top.
QList<WId> clientStacking();

// Both are the window manager's clients and `upper` lies above `lower`.
bool stackedAbove(const QWindow &upper, const QWindow &lower);

} // namespace quelvaro::test
