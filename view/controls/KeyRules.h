#pragma once

namespace quelvaro::view {

// What a key press does to the view, decided before any control sees it.
enum class KeyAction
{
    Ignore,        // not ours: the key goes on to the focused control
    Escape,        // leave the focused input field, then close the sheet if open
    ToggleRunning, // start or pause; the key's own effect is suppressed
    Reset,
};

struct KeyPress
{
    bool escape = false;
    bool physicalSpace = false;
    bool letterR = false; // "r" or "R", whatever the modifiers
};

struct ViewFocus
{
    bool settingsOpen = false;
    bool inputFieldFocused = false;
};

KeyAction decideKey(const KeyPress &key, const ViewFocus &focus);

} // namespace quelvaro::view
