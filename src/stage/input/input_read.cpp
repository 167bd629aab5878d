// Refreshing an input object from the keyboard and the joysticks: the fixed keys, or
// the assignments of the key configuration.
#include "platform/input/joystick.h"
#include "platform/input/keyboard.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"

namespace {
// The poll the game makes: x, y and buttons.
constexpr DWORD kJoyFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;  // 131
// Joystick axes run from 0 to 65535, so the wide band between these two limits counts as centred.
constexpr DWORD kJoyLow = 10000;
constexpr DWORD kJoyHigh = 55535;

// The fixed buttons 1 .. 8: Z X C V A S D F.
constexpr int kFixedButtonKeys[kButtonCount] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};

// The top bit of the returned short is set while the key is down, so the sign tells it apart from
// the low bit, which concerns earlier presses.
bool KeyHeld(int vk) { return GetAsyncKeyState(vk) < 0; }
}  // namespace

bool IsJoyAxis(const JOYINFOEX& state, uint16_t code) {
  switch (code) {
    case kJoyAxisLeft:
      return state.dwXpos <= kJoyLow;
    case kJoyAxisRight:
      return state.dwXpos >= kJoyHigh;
    case kJoyAxisUp:
      return state.dwYpos <= kJoyLow;
    case kJoyAxisDown:
      return state.dwYpos >= kJoyHigh;
    default:
      return false;
  }
}

bool cInput::PollJoystick(int joystick, int retryFrames, JOYINFOEX& state) {
  state = JOYINFOEX{};
  state.dwSize = sizeof(JOYINFOEX);
  state.dwFlags = kJoyFlags;
  // A failed poll makes the readers wait before they try again. In ReadFixed a retryFrames of 60
  // sets 120, so the next 120 calls only count down and the one after them polls.
  if (joystick < 0 || joyGetPosEx(static_cast<UINT>(joystick), &state) != JOYERR_NOERROR) {
    m_bJoyOk = 0;
    m_nJoyRetry = retryFrames * 2;
    return false;
  }
  m_bJoyOk = 1;
  return true;
}

bool cInput::ReadFixed(int joystick, int sources, int retryFrames) {
  if (g_KeyConfig.bUseAssign) return false;
  bool joyDir = false;
  bool joyButtons = false;
  if (m_bJoyOk || m_nJoyRetry <= 0) {
    JOYINFOEX state;
    // The poll comes first in the condition, so m_bJoyOk and the countdown stay current even when
    // the joystick is not among the sources.
    if (PollJoystick(joystick, retryFrames, state) && (sources & 1)) {
      m_nDirNum = kDirNone;
      m_wDir = 0;
      if (state.dwXpos <= kJoyLow) {
        m_wDir = kDirLeft;
        m_nDirNum = 4;
      } else if (state.dwXpos > kJoyHigh - 1) {
        m_wDir = kDirRight;
        m_nDirNum = 6;
      }
      if (state.dwYpos <= kJoyLow) {
        m_wDir |= kDirUp;
        m_nDirNum -= 3;
      } else if (state.dwYpos > kJoyHigh - 1) {
        m_wDir |= kDirDown;
        m_nDirNum += 3;
      }
      m_wButtons = 0;
      for (int i = 0; i < kButtonCount; ++i) {
        if (state.dwButtons & m_wJoyMask[i]) m_wButtons |= static_cast<uint16_t>(1u << i);
      }
      // Direction and buttons are decided apart: a joystick pushed left hides the arrow keys, yet
      // the keyboard buttons still count while no joystick button is down.
      joyDir = m_nDirNum != kDirNone;
      joyButtons = m_wButtons != 0;
    }
  } else {
    m_nJoyRetry -= 1;
  }
  if (!(sources & 2)) return true;
  if (!joyDir) {
    m_nDirNum = kDirNone;
    m_wDir = 0;
    // The four arrows are tested independently, so opposite keys set both bits while their steps
    // cancel: left and right together leave the number at 5.
    if (KeyHeld(VK_LEFT)) {
      m_wDir |= kDirLeft;
      m_nDirNum -= 1;
    }
    if (KeyHeld(VK_RIGHT)) {
      m_wDir |= kDirRight;
      m_nDirNum += 1;
    }
    if (KeyHeld(VK_UP)) {
      m_wDir |= kDirUp;
      m_nDirNum -= 3;
    }
    if (KeyHeld(VK_DOWN)) {
      m_wDir |= kDirDown;
      m_nDirNum += 3;
    }
  }
  if (!joyButtons) {
    m_wButtons = 0;
    for (int i = 0; i < kButtonCount; ++i) {
      if (KeyHeld(kFixedButtonKeys[i])) m_wButtons |= static_cast<uint16_t>(1u << i);
    }
  }
  return true;
}

bool cInput::ReadAssigned(int players, int retryFrames) {
  if (!g_KeyConfig.bUseAssign) return false;
  KEYCONFIG config = g_KeyConfig;
  // The counts index the local arrays and the entry table below, so they are bounded first, in a
  // copy that leaves g_KeyConfig as it is.
  BoundKeyConfig(config);
  JOYINFOEX states[kMaxKeyConfigJoysticks];
  bool polled[kMaxKeyConfigJoysticks] = {};
  for (int j = 0; j < config.nJoyCount; ++j) {
    if (m_bJoyOk || m_nJoyRetry < 1) {
      polled[j] = PollJoystick(j, retryFrames, states[j]);
    } else {
      m_nJoyRetry -= 1;
    }
  }
  // An entry counts as released when its joystick was skipped or did not answer. The polled test
  // must come before the state is read, because a skipped joystick's state was not filled in.
  auto pressed = [&](const KEYASSIGN& a) {
    if (a.nDevice == kKeyboardDevice) return KeyHeld(a.wCode);
    if (a.nDevice < 0 || a.nDevice >= config.nJoyCount || !polled[a.nDevice]) return false;
    const JOYINFOEX& s = states[a.nDevice];
    return IsJoyAxis(s, a.wCode) || (s.dwButtons & a.wCode) != 0;
  };
  // One input object stands for the first player, the only one ever asked for.
  if (players < 1) return true;
  m_nDirNum = kDirNone;
  m_wDir = 0;
  m_wButtons = 0;
  // Left is tested before right and up before down, so at most one bit per axis is set and the
  // number stays within 1 to 9.
  if (pressed(config.Assign[0])) {
    m_wDir |= kDirLeft;
    m_nDirNum -= 1;
  } else if (pressed(config.Assign[1])) {
    m_wDir |= kDirRight;
    m_nDirNum += 1;
  }
  if (pressed(config.Assign[2])) {
    m_wDir |= kDirUp;
    m_nDirNum -= 3;
  } else if (pressed(config.Assign[3])) {
    m_wDir |= kDirDown;
    m_nDirNum += 3;
  }
  // With the full 12 entries j runs 0 to 7; a count of 4 or less reads no buttons.
  for (int j = 0; j + kKeyAssignButtons < config.nAssignCount; ++j) {
    if (pressed(config.Assign[kKeyAssignButtons + j])) m_wButtons |= static_cast<uint16_t>(1u << j);
  }
  return true;
}
