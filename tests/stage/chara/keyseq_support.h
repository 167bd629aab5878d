// A hero whose input is fed frame by frame, and key-sequence steps written as lists of
// keys, for the key-sequence tests.
#pragma once
#include <initializer_list>
#include <utility>

#include "data/flow/key_cond.h"
#include "flow/dispatch/flow_cmd_support.h"
#include "stage/input/input.h"

namespace keytest {

constexpr uint16_t B1 = 1, B2 = 2, B3 = 4;
constexpr int KEYPOS_BUTTON2 = KEYPOS_BUTTON1 + 1, KEYPOS_BUTTON3 = KEYPOS_BUTTON1 + 2;

class KeyStage : public flowtest::HeroStage {
 public:
  KeyStage() {
    m_hero.m_pInput = &m_input;
    m_hero.m_nDir = 1;
    m_mode.m_pCurChara = &m_hero;
  }
  // frames frames with these direction bits and buttons held.
  void Feed(uint16_t dir, uint16_t buttons, int frames) {
    for (int i = 0; i < frames; ++i) {
      m_input.m_wDir = dir;
      m_input.m_wButtons = buttons;
      m_input.UpdateEdgeLists();
    }
  }
  cInput m_input;
};

// A step asking each listed key position for a state (KEYSTATE_PRESSED or _RELEASED).
inline cKeyCond Step(std::initializer_list<std::pair<int, int>> keys, int combine = KEYCOMBINE_ALL, int minHold = 0,
                     int maxHold = 0, bool anyHold = true, bool facingRel = false) {
  cKeyCond step;
  for (const auto& k : keys) step.m_Keys[static_cast<size_t>(k.first)] = static_cast<uint8_t>(k.second);
  step.m_cCombine = static_cast<uint8_t>(combine);
  step.m_sMinPress = static_cast<int16_t>(minHold);
  step.m_sMaxPress = static_cast<int16_t>(maxHold);
  step.m_cAnyPress = anyHold ? 1 : 0;
  step.m_cFacingRel = facingRel ? 1 : 0;
  return step;
}

constexpr int HELD = KEYSTATE_PRESSED;
constexpr int FREE = KEYSTATE_RELEASED;

}  // namespace keytest
