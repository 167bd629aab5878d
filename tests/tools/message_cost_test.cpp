// Messages of long texts on a copy of the sample's cave, played through the player's own
// start-up and stage set-up (the headless runner's stage code), with each back end: the
// hero's always-flow shows, at every step, a message of one frame of 1,000 characters
// in one line or 4,000 in 50 lines (windows larger than the work surface the font
// composes them on); or a before-stage flow shows 40 messages of 1,000 characters that
// stay.  The message font draws each character of a message about once, when the
// message is made (its count of cells drawn), not once for every piece of the
// message's box, and a message that stays is not drawn again at later frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "draw/font/font.h"
#include "platform/input/scripted.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"
#include "tools/cave_flows.h"

namespace {
using cave_test::Cmd;
using cave_test::FlowOf;
using tool_test::SampleCopy;

constexpr int kPlayFrames = 2;
enum { kMsgDuration = 6, kMsgWindow = 14, kMsgOneFrame = 17 };
enum { kDurationStageEnd = 1, kDurationTime = 2 };

// `chars` letters over `lines` lines.
std::string Text(int chars, int lines) {
  std::string text;
  for (int l = 0; l < lines; ++l) {
    if (l) text += '\n';
    text.append(static_cast<size_t>(chars / lines), 'W');
  }
  return text;
}

// A "メッセージ" in a window at the screen's centre, for one frame or until the stage ends.
cFlowCmd Message(const std::string& text, bool oneFrame) {
  cFlowCmd c = Cmd(CMD_MESSAGE, {});
  c.m_strText = text;
  c.m_Params.At(kMsgDuration) = oneFrame ? kDurationTime : kDurationStageEnd;
  c.m_Params.At(kMsgWindow) = 1;
  c.m_Params.At(kMsgOneFrame) = oneFrame ? 1 : 0;
  return c;
}

// The cells the message font drew up to the first frame of play, and at each of the
// frames of play after it.
struct Drawn {
  uint64_t setUp = 0;
  std::vector<uint64_t> frames;
};
Drawn Play(const std::string& game, bool d3d) {
  Drawn drawn;
  char cwd[4096];
  EXPECT_TRUE(getcwd(cwd, sizeof(cwd)) && chdir(game.c_str()) == 0);
  cRunDrawMode drawing;
  drawing.fromOptions = true;
  drawing.d3d = d3d;
  EXPECT_TRUE(LoadProject(&drawing));
  EXPECT_TRUE(LoadStageFile("data\\stgz\\c02-1.stgz"));
  plat::input::ScriptedInput none;
  plat::input::InstallScript(&none);
  const uint64_t start = g_Fonts[1].m_nCellsDrawn;
  cModeStage* mode = EnterFreeStage(0);
  EXPECT_NE(mode, nullptr);
  for (int frame = 0; mode && frame < 400 && static_cast<int>(drawn.frames.size()) < kPlayFrames; ++frame) {
    const uint64_t before = g_Fonts[1].m_nCellsDrawn;
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    if (mode->m_nState != STAGE_PLAY) continue;
    if (drawn.frames.empty() && drawn.setUp == 0) {
      drawn.setUp = before - start;
      continue;
    }
    drawn.frames.push_back(g_Fonts[1].m_nCellsDrawn - before);
  }
  EXPECT_EQ(static_cast<int>(drawn.frames.size()), kPlayFrames);
  plat::input::InstallScript(nullptr);
  g_Game.DeleteModes();
  CloseDrawing();
  EXPECT_EQ(chdir(cwd), 0);
  return drawn;
}

TEST(MessageCost, EachCharacterOfAMessageIsDrawnAboutOnceWhenTheMessageIsMade) {
  const struct {
    const char* what;
    int chars, lines;
    int messages;   // made once before the stage (0: one at every step, for one frame)
  } cases[] = {
      {"1,000 characters in one line at every step", 1000, 1, 0},
      {"4,000 characters in 50 lines at every step", 4000, 50, 0},
      {"40 messages of 1,000 characters in 25 lines that stay", 1000, 25, 40},
  };
  SampleCopy game;
  for (const auto& k : cases) {
    cave_test::ChangeCave(game.path(), [&](cStageData&, cCharaData& hero) {
      if (k.messages == 0) {
        hero.m_Flows.push_back(FlowOf({Message(Text(k.chars, k.lines), true)}));
      } else {
        hero.m_Flows.push_back(
            FlowOf(std::vector<cFlowCmd>(k.messages, Message(Text(k.chars, k.lines), false)), TRIGGER_BEFORE_STAGE));
      }
    });
    for (bool d3d : {false, true}) {
      SCOPED_TRACE(testing::Message() << k.what << (d3d ? ", Direct3D" : ", DirectDraw"));
      const Drawn drawn = Play(game.path(), d3d);
      const uint64_t made = static_cast<uint64_t>(k.chars) * static_cast<uint64_t>(k.messages ? k.messages : 1);
      // The cave's own text (the status line's) is a few hundred cells a frame.
      const uint64_t own = 400;
      if (k.messages == 0) {
        for (uint64_t cells : drawn.frames) {
          EXPECT_GE(cells, made);
          EXPECT_LE(cells, 2 * made + own);
        }
      } else {
        EXPECT_GE(drawn.setUp, made);
        EXPECT_LE(drawn.setUp, 2 * made + own);
        for (uint64_t cells : drawn.frames) EXPECT_LE(cells, own);
      }
    }
    cave_test::ChangeCave(game.path(), [&](cStageData&, cCharaData& hero) { hero.m_Flows.pop_back(); });
  }
}

}  // namespace
