#pragma once

class QQuickItem;

namespace quelvaro::shell {

// What a view item is to the pointer and the keyboard, told from Qt Quick's
// class names in one table: passive, interactive (takes presses of its own),
// or an input field (interactive and takes typed keys). Subclasses count.
enum class ItemKind
{
    Passive,
    Interactive,
    InputField
};

ItemKind itemKindOf(const QQuickItem *item);

} // namespace quelvaro::shell
