/*
 * Counts an item as an input field by the host's item-kind table or its own inputField property; a
 * null item never counts.
 */
#include "view/window/InputFields.h"

#include "shell/ItemKinds.h"

#include <QQuickItem>

namespace quelvaro::view {

bool isInputFieldItself(const QQuickItem *item)
{
    return item && (shell::itemKindOf(item) == shell::ItemKind::InputField ||
                    item->property("inputField").toBool());
}

} // namespace quelvaro::view
