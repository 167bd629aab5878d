#include "platform/input/keyboard.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <mutex>

#include "platform/input/scripted.h"
#include "platform/input/vk_codes.h"

namespace plat::input {
namespace {
// Written under g_writeLock (main thread events, clears from any thread); read freely.
std::array<std::atomic<bool>, 256> g_vkDown{};
std::mutex g_writeLock;
// Main-thread bookkeeping: which scancodes are down, and how many down keys stand for
// each code (both shift keys stand for VK_SHIFT, both enter keys for VK_RETURN).
std::array<bool, SDL_NUM_SCANCODES> g_scanDown{};
std::array<uint8_t, 256> g_vkCount{};

void Count(int vk, bool down) {
  if (vk <= 0 || vk > 255) return;
  uint8_t& n = g_vkCount[static_cast<size_t>(vk)];
  if (down) {
    ++n;
  } else if (n > 0) {
    --n;
  }
  g_vkDown[static_cast<size_t>(vk)].store(n > 0, std::memory_order_release);
}
}  // namespace

void SetScancodeDown(int scancode, bool down) {
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return;
  std::lock_guard<std::mutex> lock(g_writeLock);
  bool& state = g_scanDown[static_cast<size_t>(scancode)];
  if (state == down) return;  // key repeat, or a release after a clear
  state = down;
  const int vk = VkOfScancode(scancode);
  Count(vk, down);
  Count(VkSideNeutral(vk), down);
}

void ClearKeyboard() {
  std::lock_guard<std::mutex> lock(g_writeLock);
  g_scanDown.fill(false);
  g_vkCount.fill(0);
  for (auto& d : g_vkDown) d.store(false, std::memory_order_release);
}

bool KeyboardKeyDown(int vKey) {
  if (vKey < 0 || vKey > 255) return false;
  return g_vkDown[static_cast<size_t>(vKey)].load(std::memory_order_acquire);
}
}  // namespace plat::input

SHORT GetAsyncKeyState(int vKey) {
  bool down;
  if (plat::input::ScriptedInput* script = plat::input::ActiveScript()) {
    down = script->KeyDown(vKey);
  } else {
    down = plat::input::KeyboardKeyDown(vKey);
  }
  return down ? static_cast<SHORT>(0x8000) : 0;
}
