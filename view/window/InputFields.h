#pragma once

class QQuickItem;

namespace quelvaro::view {

// Whether `item` is itself an input field: one of Qt Quick's field types
// (the host's table of item kinds) or an item that sets `inputField: true`.
bool isInputFieldItself(const QQuickItem *item);

} // namespace quelvaro::view
