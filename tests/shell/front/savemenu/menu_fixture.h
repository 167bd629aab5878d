// The world of the menu-screen tests: a temporary game folder with its save folders and
// the menus' pictures, the drawing layer open (DirectDraw), a main window that records
// the sound and music requests, the settings of a new project, a fresh progress and
// option record, the fades at their start, and input 0 driven frame by frame with raw
// key words.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/project/system_data.h"
#include "platform/win/types.h"
#include "support/test_support.h"

class cMode;

namespace menutest {

struct Request {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

constexpr uint16_t kUp = 4, kDown = 8;
constexpr uint16_t kDecide = 1, kCancel = 2;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the mode with these raw words on input 0.
  void Frame(cMode& mode, uint16_t dir = 0, uint16_t buttons = 0);
  // A press on one frame and its release on the next.
  void Press(cMode& mode, uint16_t dir, uint16_t buttons = 0);
  // Frames without input until the mode's state is `state` (false after limit frames).
  bool RunUntilState(cMode& mode, int state, int limit = 100);
  // Frames without input until the game object's mode is no longer `mode`.
  bool RunUntilLeft(cMode& mode, int ownMode, int limit = 100);

  // Entered and faded in: frames up to the menu state; the sounds so far are taken.
  void Open(cMode& mode, int menuState = 1);
  // Down to row `row` of a menu, then decide.
  void Choose(cMode& mode, int row);

  // The sound numbers requested since the last call, and the music slots.
  std::vector<int> TakeSounds();
  std::vector<int> TakeMusic();
  // The main log as written so far.
  std::string Log() const;

  testing_support::ScopedTempDir m_dir;
  std::vector<Request> m_taken;

 private:
  std::vector<int> Take(UINT message);
  cSystemData m_savedSystem;
  HWND m_oldWindow = nullptr;
  HWND m_window = nullptr;
};

// The requests the recording window has served.
std::vector<Request>& Requests();

}  // namespace menutest
