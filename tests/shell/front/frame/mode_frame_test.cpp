// The frame every menu screen shares: the per-frame run, the button latch across
// screens, the music asked for at entry, the fade-out's switch and the menu surface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/front/front_fixture.h"
#include "shell/front/frame/mode_frame.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/pause/menu.h"

namespace {

using fronttest::FrontTest;

// A screen that logs its entry and the buttons its one menu state sees.
class cLogMode : public cMode {
 public:
  cLogMode() {
    m_Handlers[0] = &cMode::FadeIn;
    m_Handlers[1] = static_cast<Handler>(&cLogMode::Menu);
    m_Handlers[2] = &cMode::FadeOut;
  }
  void Run() override { RunMenuMode(*this); }
  void Enter() override { log.push_back("enter"); }
  void FadeIn() override {
    log.push_back("fade in");
    m_nState = 1;
  }
  void Menu() { buttons.push_back(g_Inputs.At(0).m_wButtons); }
  void FadeOut() override {}
  std::vector<std::string> log;
  std::vector<int> buttons;
};

using MenuFrame = FrontTest;

TEST_F(MenuFrame, TheFirstRunEntersAndTakesTheFirstFadeStep) {
  cLogMode mode;
  Frame(mode);
  EXPECT_EQ(mode.log, (std::vector<std::string>{"enter", "fade in"}));
  Frame(mode);
  EXPECT_EQ(mode.log.size(), 2u) << "entered once";
  EXPECT_EQ(mode.buttons.size(), 1u);
}

TEST_F(MenuFrame, ButtonsOneAndTwoCountOncePerPressThreeAndFourWhileHeld) {
  struct Case {
    const char* name;
    std::vector<int> held;  // per frame, from the second frame on
    std::vector<int> seen;
  } cases[] = {
      {"button 1 held", {1, 1, 1, 0, 1}, {1, 0, 0, 0, 1}},
      {"button 2 held", {2, 2, 0, 2}, {2, 0, 0, 2}},
      {"button 3 held", {4, 4, 4}, {4, 4, 4}},
      {"button 4 held with 1", {9, 9, 8}, {9, 8, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateInputs(1);
    cLogMode mode;
    Frame(mode);
    mode.buttons.clear();
    for (int b : c.held) Frame(mode, 0, b);
    EXPECT_EQ(mode.buttons, c.seen);
  }
}

TEST_F(MenuFrame, ADecideHeldIntoTheNextScreenDoesNotChooseThere) {
  cLogMode title;
  Frame(title);
  Frame(title, 0, 1);
  ASSERT_EQ(title.buttons.back(), 1);
  cLogMode next;  // the next screen, made while button 1 is still held
  for (int i = 0; i < 3; ++i) Frame(next, 0, 1);
  Frame(next, 0, 3);  // button 2 joins: still latched
  Frame(next);
  Frame(next, 0, 1);
  EXPECT_EQ(next.buttons, (std::vector<int>{0, 0, 0, 0, 1}));
}

TEST_F(MenuFrame, MusicAlreadyPlayingIsNotAskedForAgainButSilenceAlwaysIs) {
  g_SystemData.m_BgmRows.assign({0, 2, 2, 3});
  RequestMenuMusic(1);  // the save menu
  RequestMenuMusic(1);  // the world map after it
  RequestMenuMusic(2);  // the same tune on another slot
  RequestMenuMusic(3);
  RequestMenuMusic(0);
  RequestMenuMusic(0);
  EXPECT_EQ(MusicSlots(), (std::vector<int>{1, 3, 0, 0}));
  EXPECT_EQ(g_Game.m_nCurMusic, 0);
  RequestMenuMusic(1);
  EXPECT_EQ(g_Game.m_nCurMusic, 2);
}

TEST_F(MenuFrame, TheFadeOutEndsOnBlackThenSwitchesToTheNextMode) {
  static int calls;
  calls = 0;
  struct Case {
    bool resetCursor;
    size_t depth;
  } cases[] = {{true, 1u}, {false, 2u}};
  for (const Case& c : cases) {
    g_Cursor.Reset();
    g_Cursor.Push(0);
    g_Game.m_nMode = GAMEMODE_SAVEMENU;
    g_Game.m_nNextMode = GAMEMODE_WORLDMAP;
    int steps = 0;
    while (!StepMenuFadeOut(GAMEMODE_SAVEMENU, c.resetCursor, [] { ++calls; }) && steps < 300) ++steps;
    EXPECT_EQ(g_Game.m_nMode, GAMEMODE_WORLDMAP);
    EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_SAVEMENU);
    EXPECT_EQ(static_cast<size_t>(g_Cursor.Depth()), c.depth);
  }
  EXPECT_EQ(calls, 2);
}

TEST_F(MenuFrame, AMenuSurfaceThatCannotBeMadeClosesTheProgram) {
  // The drawing layer is closed here, so no surface can be made.
  EXPECT_EQ(CreateMenuSurface(64, 32), nullptr);
  EXPECT_EQ(TakeCloses(), 1);
  const int slots[] = {47, 48};
  EXPECT_FALSE(LoadMenuBitmaps(slots, 2));
  EXPECT_EQ(TakeCloses(), 1);
  ReleaseMenuBitmaps(slots, 2, true);
  EXPECT_EQ(MenuSurface(), nullptr);
  EXPECT_TRUE(g_MenuSurfaces.empty());
}

}  // namespace
