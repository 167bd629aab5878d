// A scripted input source for tests and the headless runner: the keys held and the
// joysticks present in each frame, read from a small text.  It answers
// GetAsyncKeyState and joyGetPosEx only while it is installed, and a normal start never
// installs one.
//
// Script text, one step a line ('#' starts a comment, blank lines are skipped):
//   FRAME KEY KEY ...        from frame FRAME on these keys are held
//   FRAME -                  from frame FRAME on nothing is held
//   FRAME joyN=X,Y,BUTTONS   joystick N (0 .. 15) present with these axes and buttons
// A step lasts until the next one; frames go up from line to line.  Keys are named as
// VkOfName reads them (LEFT, Z, F1, 0x41, ...); joystick values are decimal or 0x hex.
// Before the first step nothing is held and no joystick is present.
#pragma once
#include <atomic>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/joystick.h"

namespace plat::input {

class ScriptedInput {
 public:
  // Adds the steps of a script text; false with a message naming the line on an error
  // (the steps read before it stay).
  bool Parse(std::string_view text, std::string& error);
  // Parse of a file (an OS path); false when it cannot be read.
  bool LoadFile(const std::string& osPath, std::string& error);
  // A step from code: keys held from `frame` on (frames must go up).
  void AddStep(int frame, const std::vector<int>& keys, const std::vector<std::pair<int, JoyState>>& joysticks = {});

  // The frame the answers are given for (any thread).  A run counts its frames with
  // Advance: one for each frame of the game loop and one for each frame a waiting loop
  // (a message, a game wait, the ranking pages) runs in between.
  void SetFrame(int frame) { m_nFrame.store(frame, std::memory_order_release); }
  void Advance() { m_nFrame.fetch_add(1, std::memory_order_acq_rel); }
  int Frame() const { return m_nFrame.load(std::memory_order_acquire); }

  bool KeyDown(int vk) const;
  JoyState Joystick(int slot) const;
  // The frame of the last step (-1 without steps).
  int LastStepFrame() const { return m_Steps.empty() ? -1 : m_Steps.back().frame; }

 private:
  struct Step {
    int frame = 0;
    std::bitset<256> keys;
    std::vector<std::pair<int, JoyState>> joysticks;
  };
  const Step* Current() const;

  std::vector<Step> m_Steps;
  std::atomic<int> m_nFrame{0};
};

// Makes script the source of every key and joystick answer (null: the live keyboard
// and joysticks again).  The script must outlive its installation.
void InstallScript(ScriptedInput* script);
ScriptedInput* ActiveScript();
// One frame of a waiting loop went by: the installed script (if any) advances.
void AdvanceActiveScript();

}  // namespace plat::input
