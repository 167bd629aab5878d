// The game object's frame, its mode objects, the frame-rate ring and the colour steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/project/system_data.h"
#include "draw/surface/surface.h"
#include "foundation/frame_timing.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/mode/mode_stage.h"
#include "support/test_support.h"

namespace {

// Checks the game object's frame with fake modes that log their runs, then the frame-rate ring,
// the colour steps and the palette code. Game.Frame raises the frame count, makes the object of
// the current mode if there is none, deletes the others and runs it; a mode switches by writing
// m_nMode, which takes effect one frame later. The mode tests share g_Log, which the fixture
// resets, while the palette tests work on global drawing settings and must put them back.
struct ModeLog {
  std::vector<std::string> events;
  int made = 0;
  int deleted = 0;
};
ModeLog g_Log;

class cFakeMode : public cMode {
 public:
  // Counting in the constructor and destructor lets a test prove that an object was made anew or
  // deleted, which comparing addresses could not, as a new object may reuse the old address.
  explicit cFakeMode(int mode) : m_nMode(mode) { ++g_Log.made; }
  ~cFakeMode() override { ++g_Log.deleted; }
  void Run() override {
    // The frame number is taken while running, so the log shows whether the count was raised
    // before the mode ran.
    g_Log.events.push_back("run " + std::to_string(m_nMode) + " frame " + std::to_string(g_nFrameCount));
    // Changes just the number, as a real mode does; this object stays alive until the next frame,
    // so it is not deleted while its own Run is on the stack.
    if (m_nSwitchTo >= 0) g_Game.m_nMode = m_nSwitchTo;
  }
  int m_nMode;
  int m_nSwitchTo = -1;
};

// Refusing the stage gives the tests a mode object that cannot be made.
cMode* FakeMaker(int mode) { return mode == GAMEMODE_STAGE ? nullptr : new cFakeMode(mode); }

class GameFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_Log = ModeLog{};
    // The former maker is kept for TearDown, so that later tests in the program do not get fakes.
    m_old = SetModeMaker(FakeMaker);
    CreateInputs(1);
    g_SystemIni.ShowFps = 0;
    g_Game.DeleteModes();
    g_Game.m_nMode = GAMEMODE_TITLE;
  }
  void TearDown() override {
    // The fakes are deleted here, so that no later test finds one in g_Game.
    g_Game.DeleteModes();
    SetModeMaker(m_old);
    g_Game.m_nMode = GAMEMODE_TITLE;
  }
  ModeMaker m_old = nullptr;
  testing_support::RecordingMainWindow window;
};

TEST_F(GameFrame, FrameCountsThenRunsTheCurrentMode) {
  const int before = g_nFrameCount;
  ASSERT_EQ(g_Game.Frame(), 1);
  ASSERT_EQ(g_Log.events.size(), 1u);
  // The title is mode 0, and its first run already sees the raised count.
  EXPECT_EQ(g_Log.events[0], "run 0 frame " + std::to_string(before + 1));
  EXPECT_NE(g_Game.m_pTitle, nullptr);
  EXPECT_EQ(g_Log.made, 1);
  ASSERT_EQ(g_Game.Frame(), 1);
  EXPECT_EQ(g_Log.made, 1);  // the same object runs again
  EXPECT_EQ(g_Log.events.size(), 2u);
}

TEST_F(GameFrame, SwitchingModesMakesAFreshObject) {
  g_Game.Frame();
  cMode* first = g_Game.m_pTitle;
  // The cast holds because FakeMaker made the object.
  static_cast<cFakeMode*>(first)->m_nSwitchTo = GAMEMODE_OPTION;
  g_Game.Frame();  // the title runs and asks for the options
  g_Game.Frame();  // the title is deleted, the options made and run
  EXPECT_EQ(g_Game.m_pTitle, nullptr);
  ASSERT_NE(g_Game.m_pOption, nullptr);
  EXPECT_EQ(g_Log.deleted, 1);
  static_cast<cFakeMode*>(g_Game.m_pOption)->m_nSwitchTo = GAMEMODE_TITLE;
  g_Game.Frame();
  g_Game.Frame();
  EXPECT_EQ(g_Game.m_pOption, nullptr);
  ASSERT_NE(g_Game.m_pTitle, nullptr);
  // A new mode starts at state -1, so the title begins again and does not go on where it left off.
  // Three objects were made in all, title, options and title, and two of them deleted.
  EXPECT_EQ(g_Game.m_pTitle->m_nState, -1);
  EXPECT_EQ(g_Log.made, 3);
  EXPECT_EQ(g_Log.deleted, 2);
  EXPECT_EQ(g_Log.events.back(), "run 0 frame " + std::to_string(g_nFrameCount));
}

TEST_F(GameFrame, ChangeModeKeepsOnlyTheAskedObject) {
  // Four objects at once, which normal frames do not produce, show that ChangeMode clears the
  // others and not just the former mode: three go, and the world map asked for stays.
  g_Game.m_pTitle = new cFakeMode(0);
  g_Game.m_pWorldMap = new cFakeMode(1);
  g_Game.m_pSaveMenu = new cFakeMode(2);
  g_Game.m_pOption = new cFakeMode(5);
  g_Game.ChangeMode(GAMEMODE_WORLDMAP);
  EXPECT_EQ(g_Log.deleted, 3);
  EXPECT_NE(g_Game.m_pWorldMap, nullptr);
  EXPECT_EQ(g_Game.m_pTitle, nullptr);
  EXPECT_EQ(g_Game.m_pOption, nullptr);
  // A mode number past the last deletes everything and makes nothing.
  g_Game.ChangeMode(6);
  EXPECT_EQ(g_Log.deleted, 4);
  for (int m = 0; m < GAMEMODE_COUNT; ++m) EXPECT_EQ(g_Game.ModeObject(m), nullptr);
  // Asking for a number without a mode is no failure, unlike a maker that returns null, which
  // closes the window.
  EXPECT_EQ(window.CountCloses(), 0);
}

TEST_F(GameFrame, ObjectThatCannotBeMadeIsNotRunAndCloses) {
  g_Game.m_nMode = GAMEMODE_STAGE;  // the fake maker makes no stage object
  // Frame still returns 1; the program is ended by the close request sent to the window, not by
  // the result.
  EXPECT_EQ(g_Game.Frame(), 1);
  EXPECT_TRUE(g_Log.events.empty());
  EXPECT_EQ(window.CountCloses(), 1);
}

TEST_F(GameFrame, TheProgramsMakerMakesEveryMode) {
  SetModeMaker(nullptr);  // the program's own maker
  for (int m = 0; m < GAMEMODE_COUNT; ++m) {
    g_Game.ChangeMode(m);
    EXPECT_NE(g_Game.ModeObject(m), nullptr) << "mode " << m;
  }
  g_Game.ChangeMode(GAMEMODE_TITLE);
  EXPECT_NE(g_Game.m_pTitle, nullptr);
  EXPECT_EQ(window.CountCloses(), 0);
  g_Game.ChangeMode(GAMEMODE_STAGE);
  ASSERT_NE(g_Game.m_pStage, nullptr);
  // g_pModeStage must follow the stage object both ways. If it were not cleared when the object
  // goes, it would point at freed memory.
  EXPECT_EQ(g_pModeStage, g_Game.m_pStage);
  EXPECT_EQ(g_Game.m_pTitle, nullptr);
  g_Game.ChangeMode(GAMEMODE_TITLE);
  EXPECT_EQ(g_Game.m_pStage, nullptr);
  EXPECT_EQ(g_pModeStage, nullptr);
}

TEST(FpsRing, AveragesEverySixteenFrames) {
  cFpsRing ring;
  // The ring gives its last average until 16 new values are in, so the first 15 calls return 0.
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ring.Add(10 + i), 0);
  // The values 10 to 24 add up to 255, and with the last 10 to 265; 265 / 16 is 16 in whole
  // numbers. That 16 is then returned for 15 more calls, until sixteen 3s give 48 / 16 = 3.
  EXPECT_EQ(ring.Add(10), (10 * 16 + 105) / 16);  // 10..24 and 10
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ring.Add(3), 16);
  EXPECT_EQ(ring.Add(3), 3);
}

// A step that would reach or pass an end turns the direction and leaves the value alone, so 0 and
// 255 are never shown. Rising by 16, call 15 gives 240; call 16 would give 256 and turns; call 30
// is back at 16; call 31 would give 0 and turns up. A full round takes 30 calls, so the turns up
// come at 31 and 61, and only those are reported.
TEST(StepPingPong, TurnsAtBothEndsAndReportsTheTurnUp) {
  int value = 0, falling = 0;
  std::vector<int> values;
  std::vector<int> ups;
  for (int call = 1; call <= 61; ++call) {
    if (StepPingPong(value, falling, 16, 0, 255)) ups.push_back(call);
    values.push_back(value);
  }
  EXPECT_EQ(values[0], 16);
  EXPECT_EQ(values[14], 240);
  EXPECT_EQ(values[15], 240);  // turns falling, keeps its value
  EXPECT_EQ(values[16], 224);
  EXPECT_EQ(values[29], 16);
  EXPECT_EQ(values[30], 16);  // turns rising
  EXPECT_EQ(values[31], 32);
  EXPECT_EQ(ups, (std::vector<int>{31, 61}));
  for (int v : values) {
    EXPECT_GT(v, 0);
    EXPECT_LT(v, 255);
  }
}

TEST(PaletteScheme, RotatesOrRepeatsTheColourRows) {
  struct Case {
    int scheme;
    int entry;      // an entry of rows 1 to 12
    int expectRow;  // the row whose first colours it shows afterwards (by its own offset)
    int offset;
  };
  // Schemes 0 to 11 rotate rows 1 to 12: under scheme 3, entry 207 in row 12 takes row 15, which
  // wraps to 3, so its red is 3 * 16 + 15 = 63. Schemes 12 to 23 show one row everywhere, the
  // scheme less 11: under 12, entry 200 takes row 1 at offset 8. Under scheme 24, entry 16 keeps
  // its own colour.
  const Case cases[] = {
      {0, 16, 1, 0}, {3, 16, 4, 0}, {3, 207, 3, 15}, {11, 16, 12, 0}, {12, 200, 1, 8}, {23, 16, 12, 0}, {24, 16, 1, 0},
  };
  for (const Case& c : cases) {
    PALETTEENTRY pal[256];
    // Red holds the entry's own index, so after the call it tells which entry the colour came
    // from.
    for (int i = 0; i < 256; ++i) pal[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
    ApplyPaletteScheme(pal, c.scheme);
    EXPECT_EQ(pal[c.entry].peRed, 16 * c.expectRow + c.offset) << c.scheme;
    // Entries 15 and 208 lie just outside rows 1 to 12 and must not move.
    EXPECT_EQ(pal[15].peRed, 15);
    EXPECT_EQ(pal[208].peRed, 208);
  }
}

// Keeps and restores the drawing globals these tests overwrite, since other tests in the same
// program read them too.
class ColourCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    m_useD3D = g_bUseD3D;
    m_bpp = g_nBpp;
    m_cycle = g_SystemData.m_bPaletteCycle;
    m_step = g_SystemData.m_nColorCycleStep;
  }
  void TearDown() override {
    g_bUseD3D = m_useD3D;
    g_nBpp = m_bpp;
    g_SystemData.m_bPaletteCycle = m_cycle;
    g_SystemData.m_nColorCycleStep = m_step;
  }
  int m_useD3D = 0, m_bpp = 0, m_cycle = 0, m_step = 0;
};

TEST_F(ColourCycle, EightBitTurnsTheCycleGroupsEverySixthCall) {
  g_bUseD3D = 0;
  g_nBpp = 8;
  g_SystemData.m_bPaletteCycle = 1;
  for (int i = 0; i < 256; ++i) g_PaletteCopy[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
  int calls = 0;
  // The call counter may stand anywhere from earlier calls, so the first turn comes within six
  // calls and not at a known one. The limit of 7 ends the loop if it never comes.
  while (g_PaletteCopy[208].peRed == 208 && calls < 7) {
    UpdateColorCycle();
    ++calls;
  }
  ASSERT_LE(calls, 6);
  // Eight groups of four from 208 to 239 each turn by one: an entry takes the colour of the next,
  // and the last takes the first's, so 208 shows 209 and 211 shows 208.
  for (int group = 208; group < 240; group += 4) {
    EXPECT_EQ(g_PaletteCopy[group].peRed, group + 1);
    EXPECT_EQ(g_PaletteCopy[group + 3].peRed, group);
  }
  EXPECT_EQ(g_PaletteCopy[207].peRed, 207);
  EXPECT_EQ(g_PaletteCopy[240].peRed, 240);
  // From a known turn the count is exact: five calls change nothing and the sixth turns again.
  for (int i = 0; i < 5; ++i) UpdateColorCycle();
  EXPECT_EQ(g_PaletteCopy[208].peRed, 208 + 1);
  UpdateColorCycle();
  EXPECT_EQ(g_PaletteCopy[208].peRed, 208 + 2);
  g_SystemData.m_bPaletteCycle = 0;
  // Twelve calls would be two turns if the cycle were still on.
  for (int i = 0; i < 12; ++i) UpdateColorCycle();
  EXPECT_EQ(g_PaletteCopy[208].peRed, 208 + 2);
}

TEST_F(ColourCycle, FlashColoursFollowTheirChannels) {
  g_bUseD3D = 1;
  g_SystemData.m_nColorCycleStep = 16;
  std::vector<uint32_t> ninth;
  for (int call = 0; call < 130; ++call) {
    UpdateColorCycle();
    const uint32_t c1 = static_cast<uint32_t>(g_FlashColors[1].dwColor);
    // The first colour is grey, so its lowest byte gives the current strength, from which the
    // other colours are worked out in the same call.
    const uint32_t v = c1 & 0xFF;
    EXPECT_EQ(c1, 0xFF000000u | v << 16 | v << 8 | v);
    EXPECT_EQ(g_FlashColors[1].dwColorOp, 7);
    EXPECT_EQ(g_FlashColors[2].dwColorOp, 10);
    EXPECT_EQ(static_cast<uint32_t>(g_FlashColors[3].dwColor), 0xFF000000u | v << 16);
    // Colours 7 and 8 mix red and blue, one at full strength and the other at a quarter, rounded
    // down.
    EXPECT_EQ(static_cast<uint32_t>(g_FlashColors[7].dwColor), 0xFF000000u | v << 16 | v / 4);
    EXPECT_EQ(static_cast<uint32_t>(g_FlashColors[8].dwColor), 0xFF000000u | (v / 4) << 16 | v);
    EXPECT_EQ(g_FlashColors[9].dwColorOp, 7);
    // Strength 0 is left out, because black has no hue and would look like a change between two
    // equal hues.
    if (v) ninth.push_back(static_cast<uint32_t>(g_FlashColors[9].dwColor) & 0xFFFFFF);
  }
  // The ninth colour changes hue each time it has faded out.
  std::vector<uint32_t> hues;
  for (uint32_t c : ninth) {
    // One bit for each channel in use, red 4, green 2 and blue 1, so that a colour getting
    // brighter or darker keeps its number: 0x100010 and 0x400040 are both 5.
    const uint32_t hue = (c & 0xFF0000 ? 4 : 0) | (c & 0xFF00 ? 2 : 0) | (c & 0xFF ? 1 : 0);
    if (hues.empty() || hues.back() != hue) hues.push_back(hue);
  }
  ASSERT_GE(hues.size(), 3u);
  EXPECT_NE(hues[0], hues[1]);
}

TEST(HbtPalette, MissingBlendTableIsShownAndFails) {
  testing_support::ScopedTempDir dir;
  const int useD3D = g_bUseD3D, bpp = g_nBpp;
  // Headless mode logs the message box and shows none, so the test does not wait for a user; the
  // log is emptied first so that just the box of this test is counted.
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  g_bUseD3D = 1;
  EXPECT_EQ(LoadHbtPalette(3), 1);  // nothing to do off 8-bit DirectDraw
  g_bUseD3D = 0;
  g_nBpp = 8;
  // The temporary folder is empty, so table 3, looked for as hbt03.dat, cannot be read. That gives
  // 0 and one box naming the file.
  EXPECT_EQ(LoadHbtPalette(3), 0);
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "bmp\\hbt\\hbt03.dat の読み込みに失敗！");
  plat::ForceHeadless(-1);
  g_bUseD3D = useD3D;
  g_nBpp = bpp;
}

}  // namespace
