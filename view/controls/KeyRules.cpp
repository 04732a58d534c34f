/*
 * Escape always wins. While the settings are open or a field has focus, every other key is
 * ignored. Otherwise Space toggles and R resets.
 */
#include "view/controls/KeyRules.h"

namespace quelvaro::view {

KeyAction decideKey(const KeyPress &key, const ViewFocus &focus)
{
    if (key.escape)
        return KeyAction::Escape;
    if (focus.settingsOpen || focus.inputFieldFocused)
        return KeyAction::Ignore;
    if (key.physicalSpace)
        return KeyAction::ToggleRunning;
    if (key.letterR)
        return KeyAction::Reset;
    return KeyAction::Ignore;
}

} // namespace quelvaro::view
