// The sample's three stages cleared by scripted input in the headless runner: the
// script of each (tests/fixtures/clears/<stage>.input) plays its stage from the start
// to the result screen without losing a life, and a second run prints the same lines.
// No clear hangs on one exact frame: the same scripts with every step moved up to 3
// frames earlier or later clear their stages as well.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "stage/mode/mode_stage.h"
#include "support/test_support.h"
#include "tools/headless_lines.h"

namespace {

struct Clear {
  const char* stage;
  int frames;  // enough for the clear and the result screen after it
};

const Clear kClears[] = {{"c01-1", 1150}, {"c02-1", 1150}, {"c03-1", 750}};

std::string ClearScript(const Clear& c) { return tool_test::FixturesDir() + "/clears/" + c.stage + ".input"; }

// The script with every step after the first moved by `by` frames (comments dropped).
std::string Shifted(const std::string& script, int by) {
  std::istringstream in(testing_support::ReadFileBytes(script));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    int frame;
    if (!(words >> frame)) continue;
    std::string keys;
    std::getline(words, keys);
    out += std::to_string(frame == 0 ? 0 : frame + by) + keys + "\n";
  }
  return out;
}

// The first frame of play, of a lost life (play goes back to the ready state) and of the
// result screen, -1 for those not met.
struct Outcome {
  int played = -1, lost = -1, cleared = -1;
};

Outcome PlayStage(const Clear& c, const std::string& game, const std::string& input, std::string* output = nullptr) {
  const auto run = tool_test::RunTool(
      "headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", std::to_string(c.frames), "--input", input, "--digest"});
  EXPECT_EQ(run.status, 0) << c.stage << ": " << run.errors;
  if (output) *output = run.output;
  const std::vector<tool_test::FrameLine> lines = tool_test::ParseFrameLines(run.output);
  // The frames a waiting message shows count towards --frames: a line each for the rest.
  EXPECT_LE(lines.size(), static_cast<size_t>(c.frames)) << c.stage;
  EXPECT_GT(lines.size(), static_cast<size_t>(c.frames) * 9 / 10) << c.stage;
  Outcome o;
  for (const tool_test::FrameLine& l : lines) {
    if (l.mode == STAGE_PLAY && o.played < 0) o.played = l.frame;
    if (o.played >= 0 && o.cleared < 0 && o.lost < 0 && l.mode == STAGE_READY) o.lost = l.frame;
    if (l.mode == STAGE_RESULT && o.cleared < 0) o.cleared = l.frame;
  }
  return o;
}

class SampleClear : public testing::TestWithParam<Clear> {};
class SampleClearShifted : public testing::TestWithParam<std::tuple<Clear, int>> {};

}  // namespace

TEST_P(SampleClear, TheStageIsClearedByItsScriptAndEveryRunIsTheSame) {
  const Clear& c = GetParam();
  tool_test::SampleStage game(c.stage);
  std::string a, b;
  const Outcome o = PlayStage(c, game.path(), ClearScript(c), &a);
  PlayStage(c, game.path(), ClearScript(c), &b);
  EXPECT_EQ(a, b) << c.stage;
  EXPECT_GE(o.played, 0) << c.stage;
  EXPECT_EQ(o.lost, -1) << c.stage << ": a life lost";
  EXPECT_GT(o.cleared, o.played) << c.stage << " is not cleared";
}

TEST_P(SampleClearShifted, TheStageIsClearedWithEveryStepMovedByAFewFrames) {
  const auto& [c, by] = GetParam();
  tool_test::SampleStage game(c.stage);
  const std::string input = game / "shifted.input";
  testing_support::WriteFileBytes(input, Shifted(ClearScript(c), by));
  const Outcome o = PlayStage(c, game.path(), input);
  EXPECT_EQ(o.lost, -1) << c.stage << " moved by " << by << ": a life lost";
  EXPECT_GT(o.cleared, o.played) << c.stage << " moved by " << by << " is not cleared";
}

INSTANTIATE_TEST_SUITE_P(Stages, SampleClear, testing::ValuesIn(kClears),
                         [](const testing::TestParamInfo<Clear>& info) { return std::string("Stage") + info.param.stage[2]; });

INSTANTIATE_TEST_SUITE_P(Stages, SampleClearShifted,
                         testing::Combine(testing::ValuesIn(kClears), testing::Values(-3, -2, -1, 1, 2, 3)),
                         [](const testing::TestParamInfo<std::tuple<Clear, int>>& info) {
                           const int by = std::get<1>(info.param);
                           return std::string("Stage") + std::get<0>(info.param).stage[2] +
                                  (by < 0 ? "Earlier" : "Later") + std::to_string(by < 0 ? -by : by);
                         });
