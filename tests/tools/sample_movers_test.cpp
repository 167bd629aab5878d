// The sample's moving characters played through the player's own start-up and stage
// set-up (the headless runner's stage code) with the hero standing still: how far each
// one goes across and up and down over the frames of play, against what its comment
// in the sample says it does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/input/scripted.h"
#include "shell/game.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"
#include "tools/tool_run.h"

namespace {

struct Span {
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  int stillRun = 0, longestStill = 0;  // frames in a row without a move
  double lastX = 0, lastY = 0;
  bool seen = false;
  std::vector<std::pair<double, double>> path;  // a position per frame of play
  double Across() const { return maxX - minX; }
  double UpDown() const { return maxY - minY; }
};

// The characters' spans over `frames` frames of play of the stage (named as on the
// command line), by name.
std::map<std::string, Span> Play(const std::string& stage, int frames) {
  std::map<std::string, Span> spans;
  tool_test::SampleCopy game;
  char cwd[4096];
  EXPECT_TRUE(getcwd(cwd, sizeof(cwd)) && chdir(game.path().c_str()) == 0);
  const cRunDrawMode drawing;
  EXPECT_TRUE(LoadProject(&drawing));
  EXPECT_TRUE(LoadStageFile(stage));
  cModeStage* mode = EnterFreeStage(0);
  EXPECT_NE(mode, nullptr);
  // No key is pressed: the hero stands where it starts.
  plat::input::ScriptedInput none;
  plat::input::InstallScript(&none);
  for (int frame = 0, played = 0; mode && frame < 1000 && played < frames; ++frame) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    if (mode->m_nState != STAGE_PLAY) continue;
    ++played;
    for (const cCharaBase* c : g_Charas) {
      Span& s = spans[c->m_Data.m_strName];
      s.stillRun = s.seen && c->m_dX == s.lastX && c->m_dY == s.lastY ? s.stillRun + 1 : 0;
      s.longestStill = std::max(s.longestStill, s.stillRun);
      s.seen = true;
      s.lastX = c->m_dX, s.lastY = c->m_dY;
      s.path.emplace_back(c->m_dX, c->m_dY);
      s.minX = std::min(s.minX, c->m_dX), s.maxX = std::max(s.maxX, c->m_dX);
      s.minY = std::min(s.minY, c->m_dY), s.maxY = std::max(s.maxY, c->m_dY);
    }
  }
  plat::input::InstallScript(nullptr);
  g_Game.DeleteModes();
  CloseDrawing();
  EXPECT_EQ(chdir(cwd), 0);
  return spans;
}

TEST(SampleMovers, EachMoverOfTheMovementStageMovesAsItsCommentSays) {
  std::map<std::string, Span> spans = Play("data\\stgz\\m01-1.stgz", 420);
  const struct {
    const char* name;
    const char* says;
    double across, upDown;  // at least, in dots (upDown < 0: at most -upDown)
  } movers[] = {
      {"往復するこうもり", "flies right and back", 80, -1},
      {"ななめのこうもり", "flies on a slant", 40, 20},
      {"歩くカブトムシ", "walks its platform", 150, -1},
      {"回るこうもり", "flies round in a circle of 96 dots", 90, 90},
      {"突撃カブトムシ", "rushes at the hero and walks back", 120, -1},
      {"追いかけるこうもり", "follows the hero", 200, 100},
      {"もどるこうもり", "flies out to the right and comes back", 400, -1},
      {"止まるカブトムシ", "walks, stops still, walks back", 50, -1},
  };
  for (const auto& m : movers) {
    SCOPED_TRACE(std::string(m.name) + ": " + m.says);
    ASSERT_TRUE(spans.count(m.name));
    const Span& s = spans[m.name];
    EXPECT_GE(s.Across(), m.across);
    if (m.upDown < 0) EXPECT_LE(s.UpDown(), -m.upDown);
    else EXPECT_GE(s.UpDown(), m.upDown);
  }
  // The circle is round: as wide as it is high, 96 dots across.
  const Span& circle = spans["回るこうもり"];
  EXPECT_NEAR(circle.Across(), 96, 4);
  EXPECT_NEAR(circle.UpDown(), 96, 4);
  // The avoiding bat comes back into view after flying out of it, within the three
  // seconds of its two commands.
  const std::vector<std::pair<double, double>>& back = spans["もどるこうもり"].path;
  ASSERT_GE(back.size(), 180u);
  const auto out = std::max_element(back.begin(), back.begin() + 180);
  const auto in = std::min_element(out, back.begin() + 180);
  EXPECT_LT(in->first, out->first - 100);
  // The stopping beetle stands still for its half second.
  EXPECT_GE(spans["止まるカブトムシ"].longestStill, 25);
}

TEST(SampleMovers, TheCommandStagesBeeFliesThreeCircles) {
  std::map<std::string, Span> spans = Play("data\\stgz\\c04-1.stgz", 420);
  ASSERT_TRUE(spans.count("ハチ"));
  // Three turns of two seconds each round a circle of 96 dots from the frame it shows:
  // back on the same point every 120 frames.
  const Span& bee = spans["ハチ"];
  ASSERT_GE(bee.path.size(), 360u);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (size_t t = 0; t < 360; ++t) {
    minX = std::min(minX, bee.path[t].first), maxX = std::max(maxX, bee.path[t].first);
    minY = std::min(minY, bee.path[t].second), maxY = std::max(maxY, bee.path[t].second);
  }
  EXPECT_NEAR(maxX - minX, 96, 4);
  EXPECT_NEAR(maxY - minY, 96, 4);
  for (size_t t = 10; t < 130; t += 10) {
    SCOPED_TRACE(t);
    for (size_t turn : {120u, 240u}) {
      EXPECT_NEAR(bee.path[t + turn].first, bee.path[t].first, 1);
      EXPECT_NEAR(bee.path[t + turn].second, bee.path[t].second, 1);
    }
  }
}

}  // namespace
