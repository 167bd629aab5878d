/*
 * Turns SDL joystick events into a table of slots and answers joyGetPosEx from it. The main thread
 * finds the slot of an event through the device and id arrays, which have no lock, and then
 * changes the published state under g_lock. Readers on other threads copy a whole JoyState under
 * the same lock. An installed script takes the place of the table in joyGetPosEx, but not in
 * JoystickSlot.
 */
#include "platform/input/joystick.h"

#include <SDL.h>

#include <array>
#include <mutex>

#include "platform/input/scripted.h"

namespace plat::input {
namespace {
std::mutex g_lock;
std::array<JoyState, kMaxJoysticks> g_slots{};
// Main thread only: the open device of each slot and its SDL instance id.
std::array<SDL_Joystick*, kMaxJoysticks> g_devices{};
std::array<SDL_JoystickID, kMaxJoysticks> g_ids{};

// Widens before adding so that the sum cannot overflow 16 bits: -32768 becomes 0, 0 becomes 32768
// and 32767 becomes 65535.
uint32_t AxisValue(int16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v) + 32768); }

// The device pointer is tested as well as the id because Removed leaves the old id in g_ids; a
// null device marks a free slot.
int SlotOf(SDL_JoystickID id) {
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (g_devices[static_cast<size_t>(i)] && g_ids[static_cast<size_t>(i)] == id) return i;
  }
  return -1;
}

// An added event carries a device index, while the later events carry an instance id, so the
// device is opened first to learn its id.
void Added(int deviceIndex) {
  SDL_Joystick* js = SDL_JoystickOpen(deviceIndex);
  if (!js) return;
  const SDL_JoystickID id = SDL_JoystickInstanceID(js);
  if (SlotOf(id) >= 0) {  // announced twice (present at start and added)
    // SDL counts the opens of a device, so this close gives back the extra one and the slot keeps
    // its own.
    SDL_JoystickClose(js);
    return;
  }
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (g_devices[static_cast<size_t>(i)]) continue;
    g_devices[static_cast<size_t>(i)] = js;
    g_ids[static_cast<size_t>(i)] = id;
    // The starting state is collected in a local before the lock is taken, so readers see either
    // the empty slot or the complete state.
    JoyState s;
    s.present = true;
    if (SDL_JoystickNumAxes(js) > 0) s.x = AxisValue(SDL_JoystickGetAxis(js, 0));
    if (SDL_JoystickNumAxes(js) > 1) s.y = AxisValue(SDL_JoystickGetAxis(js, 1));
    const int buttons = SDL_JoystickNumButtons(js);
    for (int b = 0; b < buttons && b < 32; ++b) {
      if (SDL_JoystickGetButton(js, b)) s.buttons |= 1u << b;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_slots[static_cast<size_t>(i)] = s;
    return;
  }
  SDL_JoystickClose(js);  // every slot taken
}

void Removed(SDL_JoystickID id) {
  const int slot = SlotOf(id);
  if (slot < 0) return;
  SDL_JoystickClose(g_devices[static_cast<size_t>(slot)]);
  g_devices[static_cast<size_t>(slot)] = nullptr;
  std::lock_guard<std::mutex> lock(g_lock);
  g_slots[static_cast<size_t>(slot)] = JoyState{};
}
}  // namespace

bool InitJoysticks() { return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }

bool HandleJoystickEvent(const void* sdlEvent) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      Added(e.jdevice.which);
      return true;
    case SDL_JOYDEVICEREMOVED:
      Removed(e.jdevice.which);
      return true;
    case SDL_JOYAXISMOTION: {
      const int slot = SlotOf(e.jaxis.which);
      // Axes past the second and events of joysticks without a slot are dropped, yet still count
      // as handled.
      if (slot < 0 || e.jaxis.axis > 1) return true;
      std::lock_guard<std::mutex> lock(g_lock);
      JoyState& s = g_slots[static_cast<size_t>(slot)];
      (e.jaxis.axis == 0 ? s.x : s.y) = AxisValue(e.jaxis.value);
      return true;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      const int slot = SlotOf(e.jbutton.which);
      // The mask has 32 bits; a higher button number would make the shift below undefined.
      if (slot < 0 || e.jbutton.button >= 32) return true;
      std::lock_guard<std::mutex> lock(g_lock);
      JoyState& s = g_slots[static_cast<size_t>(slot)];
      const uint32_t bit = 1u << e.jbutton.button;
      s.buttons = e.jbutton.state == SDL_PRESSED ? (s.buttons | bit) : (s.buttons & ~bit);
      return true;
    }
    default:
      return false;
  }
}

void CloseJoysticks() {
  for (int i = 0; i < kMaxJoysticks; ++i) {
    if (g_devices[static_cast<size_t>(i)]) SDL_JoystickClose(g_devices[static_cast<size_t>(i)]);
    g_devices[static_cast<size_t>(i)] = nullptr;
  }
  std::lock_guard<std::mutex> lock(g_lock);
  g_slots.fill(JoyState{});
}

void SetJoystickSlot(int slot, const JoyState& state) {
  if (slot < 0 || slot >= kMaxJoysticks) return;
  std::lock_guard<std::mutex> lock(g_lock);
  g_slots[static_cast<size_t>(slot)] = state;
}

JoyState JoystickSlot(int slot) {
  if (slot < 0 || slot >= kMaxJoysticks) return JoyState{};
  std::lock_guard<std::mutex> lock(g_lock);
  return g_slots[static_cast<size_t>(slot)];
}
}  // namespace plat::input

MMRESULT joyGetPosEx(UINT uJoyID, JOYINFOEX* pji) {
  // The size is checked before anything is written to the record. The id is unsigned, so a
  // negative number passed in becomes large and fails the range test.
  if (!pji || pji->dwSize != sizeof(JOYINFOEX) || uJoyID >= static_cast<UINT>(plat::input::kMaxJoysticks))
    return JOYERR_PARMS;
  plat::input::JoyState s;
  if (plat::input::ScriptedInput* script = plat::input::ActiveScript()) {
    s = script->Joystick(static_cast<int>(uJoyID));
  } else {
    s = plat::input::JoystickSlot(static_cast<int>(uJoyID));
  }
  // The record is left untouched in this case.
  if (!s.present) return JOYERR_UNPLUGGED;
  if (pji->dwFlags & JOY_RETURNX) pji->dwXpos = s.x;
  if (pji->dwFlags & JOY_RETURNY) pji->dwYpos = s.y;
  if (pji->dwFlags & JOY_RETURNBUTTONS) {
    pji->dwButtons = s.buttons;
    DWORD n = 0;
    // Each pass clears the lowest set bit, so the loop counts the pressed buttons: 0x0B goes to
    // 0x0A, 0x08, then 0, giving 3.
    for (uint32_t b = s.buttons; b; b &= b - 1) ++n;
    pji->dwButtonNumber = n;
  }
  return JOYERR_NOERROR;
}
