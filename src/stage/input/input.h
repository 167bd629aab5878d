// One player's input: the four directions and eight buttons as two words, the keypad
// direction number, a run-length history of both words, and per-key press/release
// histories that flow key sequences are matched against.
//
// Direction bits: 1 left, 2 right, 4 up, 8 down.  Button bit i is button i + 1.  The
// keypad number runs 1 .. 9 with 5 for no direction (1 up-left, 9 down-right).
#pragma once
#include <cstdint>

#include "foundation/safe_container.h"

struct JOYINFOEX;

constexpr uint16_t kDirLeft = 1;
constexpr uint16_t kDirRight = 2;
constexpr uint16_t kDirUp = 4;
constexpr uint16_t kDirDown = 8;
constexpr int kDirNone = 5;
constexpr int kButtonCount = 8;

// The run history ring of one channel and the edge rows.
constexpr int kRunRingSize = 32;
constexpr int kEdgeRowLength = 32;
constexpr int kDirEdgeRows = 10;
constexpr int kBtnEdgeRows = 9;

// One run of a channel's word: the value and the frames it lasted.
struct INPUTRUN {
  uint16_t wValue = 0;
  int32_t nRun = 0;
};

// One pair of an edge row: a key test's state (0 or 1) and the frames it lasted.
struct INPUTEDGE {
  int32_t nState = 0;
  int32_t nFrames = 0;
};
using cEdgeRow = cSafeVector<INPUTEDGE>;

// The keypad number of a direction word: left wins over right and up over down.
int GetDirection(uint16_t dir);
// The axis test of a KEYASSIGN code (256 x <= 10000, 512 x >= 55535, 1024 y <= 10000,
// 2048 y >= 55535); false for any other code.
bool IsJoyAxis(const JOYINFOEX& state, uint16_t code);

class cInput {
 public:
  cInput();
  // Back to the state of a new object.
  void Reset();

  // The fixed keys and joystick `joystick` (sources: bit 1 the joystick, bit 2 the
  // keyboard).  False at once, touching nothing, when the key configuration uses its
  // assignments.
  bool ReadFixed(int joystick, int sources, int retryFrames);
  // The assignments of the key configuration.  False at once when it does not use them.
  bool ReadAssigned(int players, int retryFrames);
  // Joystick button masks: button i is joystick button bit i.
  void SetButtonMasks();

  // The run history: both rings emptied; one more frame of both words; a word of the
  // past (0 frames ago = now; at most 32 runs back are seen).
  void ClearHistory();
  void RecordHistory();
  uint16_t GetPastValue(int channel, int framesAgo) const;

  // The edge rows: every row made exactly 32 pairs long; one more frame of every row;
  // one more frame of one row with a key test (bit test: any bit of test in word;
  // otherwise word equal to test).
  void TrimEdgeLists();
  // Every row back to 32 pairs {0, 0}, as a new input object has them: an attempt
  // starts with no key history, so that it plays the same from its replay.
  void ClearEdgeLists();
  void UpdateEdgeLists();
  static void AddEdge(cEdgeRow& row, uint16_t word, uint16_t test, bool bitTest);

  void ClearDirection();
  void ClearButtons();

  // Menu key repeat: a held direction pair counts on the frame it changes, then from
  // `delay` frames on every `interval` frames.
  void SetRepeat(int delay, int interval);
  void ApplyRepeat();
  // Menu button latch over the buttons of mask (0: all eight): a held button counts
  // once, and again only after every button of the mask was released.
  void LatchButtons(uint16_t mask);

  uint16_t m_wDir = 0;
  uint16_t m_wButtons = 0;
  uint16_t m_wDirHistory = 0;  // direction bits of the last frames, newest in the low nibble
  INPUTRUN m_Runs[2][kRunRingSize];
  int32_t m_nRunPos[2] = {0, 0};
  cSafeVector<cEdgeRow> m_DirEdges;
  cSafeVector<cEdgeRow> m_BtnEdges;
  int32_t m_nDirNum = kDirNone;
  int32_t m_nRepeatLR = 0;
  int32_t m_nRepeatUD = 0;
  int32_t m_nRepeatDelay = 0;
  int32_t m_nRepeatInterval = 0;
  int32_t m_bLatched = 0;
  uint16_t m_wJoyMask[kButtonCount] = {};
  int32_t m_bJoyOk = 0;
  int32_t m_nJoyRetry = 0;

 private:
  // The state of a new object, rows included.
  explicit cInput(int);
  // One joystick poll with the flags of the game (x, y and buttons); false when the
  // joystick does not answer (the retry countdown is then started).
  bool PollJoystick(int joystick, int retryFrames, JOYINFOEX& state);
};

// The input objects; element 0 is player 1.
extern cSafeVector<cInput> g_Inputs;
// Sizes g_Inputs to count objects in the state of a new one.
void CreateInputs(int count);
