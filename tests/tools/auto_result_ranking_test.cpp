// The real player on the first stage made to end its result by itself: the clear enters
// the ranking at the result's end also in the manual registration modes, under the name
// the mode gives (the name box's, the option's).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/save/option_data.h"
#include "support/test_support.h"
#include "tools/changed_copy.h"
#include "shell/ranking/ranking.h"
#include "tools/headless_lines.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::SampleCopy;

constexpr const char* kRanking = "user_data/free/c01.rkg";

void WriteOptions(const SampleCopy& game, int mode) {
  fs::create_directories(game / "user_data");
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [mode] {
    cOptionData o;
    o.m_nRankingMode = mode;
    o.m_strRankingName = "opt";
    ASSERT_TRUE(o.SaveFile("user_data\\Option.dat"));
  }));
}

TEST(AutoResultRanking, AResultThatEndsByItselfEntersTheRankingInTheManualModes) {
  const struct Case {
    const char* what;
    int mode;
    const char* name;  // the name of the entry
  } cases[] = {
      {"mode 0: the name box", 0, "bob"},
      {"mode 1: the option's name", 1, "opt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SampleCopy game;
    tool_test::ChangeStage(game.path(), "data\\stgz\\c01-1.stgz_000",
                           [&](cStageData& s) { s.m_bAutoResult = 1; });
    WriteOptions(game, c.mode);
    // The clear (the result from frame 552), then nothing pressed: the automatic result
    // ends on its own.
    const tool_test::Run run = tool_test::RunPlayer(
        game.path(),
        "PLAYER_UNPACED=1 PLAYER_FRAMES=700 PLAYER_INPUT=" +
            tool_test::Quote(fs::absolute(tool_test::FixturesDir() + "/clears/c01-1.input").string()) +
            " PLAYER_DIALOG_INPUT='text:bob RETURN'",
        "'data\\stgz\\c01-1.stgz'");
    EXPECT_EQ(run.status, 0) << tool_test::PlayerErrors(game.path());
    ASSERT_TRUE(fs::exists(game / kRanking));
    cRankingFile saved;
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      ASSERT_TRUE(ReadRankingFile(saved, "user_data\\free\\c01.rkg"));
    }));
    const cRankingEntry& first = saved.m_Tables[0].m_Entries[0];
    EXPECT_EQ(first.m_bUsed, 1);
    EXPECT_EQ(first.m_strName, c.name);
  }
}

}  // namespace
