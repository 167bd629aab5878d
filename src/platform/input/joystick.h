// Joystick stand-in: SDL's joysticks reported as joyGetPosEx reports them.
//
// The main thread opens joysticks as SDL announces them and writes their axes and
// buttons into a table of kMaxJoysticks slots (a joystick takes the lowest free slot
// and keeps it until it is unplugged); any thread reads the table.  Axes run from 0 to
// 65535 with the centre at 32768; bit i of the buttons is button i.
#pragma once
#include <cstdint>

#include "platform/win/types.h"

typedef UINT MMRESULT;

struct JOYINFOEX {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwXpos;
  DWORD dwYpos;
  DWORD dwZpos;
  DWORD dwRpos;
  DWORD dwUpos;
  DWORD dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1;
  DWORD dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "the record the game hands over is 52 bytes");

constexpr DWORD JOY_RETURNX = 0x01;
constexpr DWORD JOY_RETURNY = 0x02;
constexpr DWORD JOY_RETURNBUTTONS = 0x80;
constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

// Fills the fields the flags ask for.  JOYERR_PARMS for a null record, a wrong size or
// a number past the table, JOYERR_UNPLUGGED when no joystick holds that slot.  While a
// scripted input source is installed it answers instead.
MMRESULT joyGetPosEx(UINT uJoyID, JOYINFOEX* pji);

namespace plat::input {
constexpr int kMaxJoysticks = 16;

// The state of one slot as the table holds it.
struct JoyState {
  bool present = false;
  uint32_t x = 32768;
  uint32_t y = 32768;
  uint32_t buttons = 0;
};

// Main thread: SDL's joystick events (device added or removed, axis, button); other
// events are ignored.  Returns true when the event was a joystick event.
bool HandleJoystickEvent(const void* sdlEvent);
// Main thread: closes every open joystick and empties the table.
void CloseJoysticks();
// Test hook: sets one slot's state directly.
void SetJoystickSlot(int slot, const JoyState& state);
JoyState JoystickSlot(int slot);
}  // namespace plat::input

namespace plat::input {
// Main thread: starts SDL's joystick events (the devices present arrive as added
// events).  False when SDL has no joystick support here; the table then stays empty.
bool InitJoysticks();
}  // namespace plat::input
