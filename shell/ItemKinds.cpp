#include "shell/ItemKinds.h"

#include <QQuickItem>

namespace quelvaro::shell {

namespace {

struct KnownType
{
    const char *className;
    ItemKind kind;
};

// The first match wins, so the fields come before the Controls they are.
constexpr KnownType KnownTypes[] = {
    {"QQuickTextInput", ItemKind::InputField},  {"QQuickTextEdit", ItemKind::InputField},
    {"QQuickSlider", ItemKind::InputField},     {"QQuickSpinBox", ItemKind::InputField},
    {"QQuickControl", ItemKind::Interactive},   {"QQuickLabel", ItemKind::Interactive},
    {"QQuickMouseArea", ItemKind::Interactive},
};

} // namespace

ItemKind itemKindOf(const QQuickItem *item)
{
    if (!item)
        return ItemKind::Passive;
    for (const KnownType &type : KnownTypes)
        if (item->inherits(type.className))
            return type.kind;
    return ItemKind::Passive;
}

} // namespace quelvaro::shell
