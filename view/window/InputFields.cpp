#include "window/InputFields.h"

#include "ItemKinds.h"

#include <QQuickItem>

namespace quelvaro {

bool isInputFieldItself(const QQuickItem *item)
{
    return item &&
           (itemKindOf(item) == ItemKind::InputField || item->property("inputField").toBool());
}

} // namespace quelvaro
