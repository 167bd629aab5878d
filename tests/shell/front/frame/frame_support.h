// The menu screens under test: a main window that records the sound, music and file
// requests (and answers the file requests as told), the closes posted to it, scripted
// input on input 0, and the game object, settings, progress and cursor kept around
// each test.  Fades run at full speed; no picture is loaded (the drawing layer is closed).
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "foundation/cursor.h"
#include "platform/win/types.h"
#include "support/test_support.h"

class cMode;
struct DDBMPDEF;

namespace fronttest {

struct Request {
  UINT message;
  WPARAM wParam;
  bool operator==(const Request&) const = default;
};

class FrontTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of mode with these buttons and directions held on input 0.
  void Frame(cMode& mode, int buttons = 0, int dir = 0);
  // Frames with nothing held until the mode's state is state; false after limit frames.
  bool RunUntil(cMode& mode, int state, int limit = 600);

  std::vector<int> Sounds() const;
  std::vector<int> MusicSlots() const;
  int Count(UINT message) const;
  // Closes posted to the main window since the last call.
  int TakeCloses();


 public:
  // How the main window answers the next stage-file and replay requests.
  static int s_nFileAnswer;
  static std::vector<Request> s_Requests;

 private:
  testing_support::ScopedTempDir m_dir;
  HWND m_oldWindow = nullptr;
  DDBMPDEF* m_oldDefs = nullptr;
  cSystemData m_savedSystem;
  cProgressData m_savedProgress;
  int m_saved[10] = {};
};

}  // namespace fronttest
