// The whole sample played through the real player without a display, from a recorded
// input: the title, a new game, the world map, each of its three stages cleared in turn
// with a save on the way, the castle's clear back to the title (the sample's ending) and
// the title's quit; then a second start that continues from the save and shows the
// ranking kept for a stage.  Every run of the same input shows the same frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/whole_game.h"

namespace {
using namespace e2e;

enum { kTitle = 0, kWorldMap = 1, kSaveMenu = 2, kStage = 4 };
enum { kStageReady = 1, kStagePlay = 2, kStageResult = 4, kStageRetry = 5, kStageGameOver = 6 };

std::string Dump(const std::string& file, const std::string& kind) {
  const tool_test::Run run = tool_test::RunTool("recdump", {file, "--kind", kind});
  EXPECT_EQ(run.status, 0) << file << ": " << run.errors;
  return run.output;
}

// The ranking files the run left, by name.
std::vector<std::string> RankingFiles(const std::string& game) {
  std::vector<std::string> files;
  for (const std::string& name : FilesIn(game + "/user_data/story"))
    if (name.find("rkg") != std::string::npos) files.push_back(name);
  return files;
}

TEST(WholeGame, PlaysEveryStageToTheEndingSavesAndContinuesTheSameOnEveryRun) {
  tool_test::SampleCopy a, b;
  const std::string play = Fixture("whole_game.input");

  // The first start: the whole game, the save and the quit.
  const tool_test::Run runA = RunHeadless(a.path(), play, a / "shots");
  ASSERT_EQ(runA.signal, 0);
  ASSERT_EQ(runA.status, 0);
  const int closed = ClosingFrame(play);
  const std::vector<Frame> frames = UpTo(ReadDigest(a / "shots/digest.txt"), closed);
  ASSERT_FALSE(frames.empty());
  const std::vector<int> visits{kTitle,    kWorldMap, kStage, kWorldMap, kSaveMenu,
                                kWorldMap, kStage,    kWorldMap, kStage, kTitle};
  EXPECT_EQ(ModeVisits(frames), visits);
  EXPECT_EQ(StageStateEntries(frames, kStageResult), 3) << "three stages cleared";
  EXPECT_EQ(StageStateEntries(frames, kStageReady), 3) << "no life lost";
  EXPECT_EQ(StageStateEntries(frames, kStageRetry) + StageStateEntries(frames, kStageGameOver), 0);
  // The orderly close asked for by the title's last entry.
  const std::vector<std::string> log = LogLines(a.path());
  ASSERT_GE(log.size(), 2u);
  // The sample's Direct3D fonts are not cached, so the close writes no atlas counts; it
  // saved the window placement (the sample plays in a window).
  for (const std::string& line : log) EXPECT_NE(line.rfind("Font1", 0), 0u) << line;
  EXPECT_TRUE(std::filesystem::exists(a / "user_data/Window.dat"));
  EXPECT_TRUE(NoLockHeld(a / "shots"));

  // The save of slot 1, made in the save menu after the meadow and again by the automatic
  // save on the return from the cave: both cleared, the castle not, the walker on the cave.
  const std::string slot = Dump(a / "user_data/story/Story01.dat", "progress");
  for (const char* field : {"\"m_nMapX\":9,", "\"m_nMapY\":7,", "\"m_bAutoSave\":1,", "\"m_nAutoSaveSlot\":0,",
                            "\"m_MapSwitches\":[1,1,1,0,"})
    EXPECT_NE(slot.find(field), std::string::npos) << field;
  // A ranking for each stage, entered under the name the name dialog starts with; its
  // score table holds the game's total score after that stage.
  EXPECT_EQ(RankingFiles(a.path()), (std::vector<std::string>{"c01.rkg", "c02.rkg", "c03.rkg"}));
  const struct {
    const char* file;
    int total;
  } rankings[] = {{"c01.rkg", 0}, {"c02.rkg", 500}, {"c03.rkg", 5000}};
  for (const auto& r : rankings) {
    const std::string dump = Dump(a / "user_data/story/" + r.file, "ranking");
    const std::string first = "\"m_Entries\":[{\"m_bUsed\":1,\"m_nValue\":" + std::to_string(r.total) +
                              ",\"m_strName\":\"aaa\"}";
    EXPECT_NE(dump.find(first), std::string::npos) << r.file << ": " << dump.substr(0, 200);
  }

  // The same input on another copy: the same frames, save and rankings.
  const tool_test::Run runB = RunHeadless(b.path(), play, b / "shots");
  ASSERT_EQ(runB.status, 0);
  EXPECT_EQ(FirstDifference(UpTo(ReadDigest(b / "shots/digest.txt"), closed), frames), "same");
  EXPECT_EQ(FilesIn(b / "user_data/story"), FilesIn(a / "user_data/story"));
  for (const std::string& name : FilesIn(a / "user_data/story"))
    EXPECT_EQ(testing_support::ReadFileBytes(b / ("user_data/story/" + name)),
              testing_support::ReadFileBytes(a / ("user_data/story/" + name)))
        << name;

  // The second start continues from the save and shows stage 2's ranking (button 3);
  // the copy whose rankings are gone shows the same frames up to the panel and then an
  // empty one.
  const std::string resume = Fixture("continue.input");
  for (const std::string& name : RankingFiles(b.path())) fs::remove(b / ("user_data/story/" + name));
  const tool_test::Run again = RunHeadless(a.path(), resume, a / "again");
  ASSERT_EQ(again.status, 0);
  const tool_test::Run bare = RunHeadless(b.path(), resume, b / "again");
  ASSERT_EQ(bare.status, 0);
  const int closedAgain = ClosingFrame(resume);
  const std::vector<Frame> kept = UpTo(ReadDigest(a / "again/digest.txt"), closedAgain),
                           lost = UpTo(ReadDigest(b / "again/digest.txt"), closedAgain);
  EXPECT_EQ(ModeVisits(kept), (std::vector<int>{kTitle, kWorldMap, kSaveMenu, kTitle}));
  ASSERT_EQ(kept.size(), lost.size());
  size_t firstDiff = 0;
  while (firstDiff < kept.size() && kept[firstDiff].screen == lost[firstDiff].screen) ++firstDiff;
  ASSERT_LT(firstDiff, kept.size()) << "the ranking panel shows the entries kept";
  EXPECT_EQ(kept[firstDiff].mode, kWorldMap);
}

}  // namespace
