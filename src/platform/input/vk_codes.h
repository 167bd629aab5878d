// Virtual-key codes of the keys SDL reports, and the names the input scripts use.
#pragma once
#include <string>
#include <string_view>

namespace plat::input {
// The virtual-key code of an SDL scancode, or 0 when the key has none.  A modifier key
// also stands for its side-neutral code (VkSideNeutral).
int VkOfScancode(int scancode);
// VK_SHIFT for both shift keys, VK_CONTROL and VK_MENU likewise; 0 for other codes.
int VkSideNeutral(int vk);
// A key name of the input scripts: "LEFT", "RIGHT", "UP", "DOWN", "SPACE", "ESC",
// "ENTER", "SHIFT", "CTRL", "ALT", "F1" .. "F24", a letter or digit, or a number
// (decimal, or hexadecimal with 0x) from 1 to 255.  Letter case does not matter.
// 0 when the name is not known.
int VkOfName(std::string_view name);
// The name VkOfName reads back ("0xNN" for codes without a name).
std::string NameOfVk(int vk);
}  // namespace plat::input
