// The real player on the first stage made to end its result by itself: in the manual
// registration mode 0 too, the clear enters the ranking at the result's end, under the
// name typed in the name box (mode 1, the option's name, is a case of the stage-end
// tests).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/save/option_data.h"
#include "shell/ranking/ranking.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "tools/headless_lines.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::SampleCopy;

TEST(AutoResultRanking, AResultThatEndsByItselfEntersTheRankingUnderTheNameBoxsName) {
  SampleCopy game;
  tool_test::ChangeStage(game.path(), "data\\stgz\\c01-1.stgz_000", [](cStageData& s) { s.m_bAutoResult = 1; });
  // Registration mode 0: by F3 while a result shows, the name asked in the name box.
  fs::create_directories(game / "user_data");
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
    cOptionData o;
    o.m_nRankingMode = 0;
    ASSERT_TRUE(o.SaveFile("user_data\\Option.dat"));
  }));
  // The clear (the result from frame 552), then nothing pressed: the result ends on its
  // own.
  const tool_test::Run run = tool_test::RunPlayer(
      game.path(),
      "PLAYER_UNPACED=1 PLAYER_FRAMES=700 PLAYER_INPUT=" +
          tool_test::Quote(fs::absolute(tool_test::FixturesDir() + "/clears/c01-1.input").string()) +
          " PLAYER_DIALOG_INPUT='text:bob RETURN'",
      "'data\\stgz\\c01-1.stgz'");
  EXPECT_EQ(run.status, 0) << tool_test::PlayerErrors(game.path());
  ASSERT_TRUE(fs::exists(game / "user_data/free/c01.rkg"));
  cRankingFile saved;
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
    ASSERT_TRUE(ReadRankingFile(saved, "user_data\\free\\c01.rkg"));
  }));
  const cRankingEntry& first = saved.m_Tables[0].m_Entries[0];
  EXPECT_EQ(first.m_bUsed, 1);
  EXPECT_EQ(first.m_strName, "bob");
}

}  // namespace
