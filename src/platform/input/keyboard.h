// Keyboard stand-in: the state of every virtual-key code, published by the main thread
// from SDL's key events and read by any thread in the GetAsyncKeyState shape.
//
// The table is cleared when the window loses the focus (a key released meanwhile
// never sends its release to us) and whenever the owner of the main loop asks for it,
// for example after a modal dialog.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

typedef int16_t SHORT;

// Virtual-key codes the game names directly (public Win32 values).
constexpr int VK_BACK = 0x08;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;

// Negative (bit 15 set) while the key is down, 0 otherwise; codes outside 0 .. 255
// are never down.  While a scripted input source is installed it answers instead of
// the keyboard.
SHORT GetAsyncKeyState(int vKey);

namespace plat::input {
// Main thread: a key of the given SDL scancode went down or up.
void SetScancodeDown(int scancode, bool down);
// Any thread: every key counts as released (focus loss, after a dialog).
void ClearKeyboard();
// The live table alone, without a scripted source.
bool KeyboardKeyDown(int vKey);
}  // namespace plat::input
