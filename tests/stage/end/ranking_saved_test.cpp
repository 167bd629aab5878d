// A cleared stage with the ranking tables installed: the places come from the stage's
// ranking file, the new entries go into it, and the file is saved under the game kind
// and stage.
#include <filesystem>

#include "data/project/project_paths.h"
#include "platform/input/keyboard.h"
#include "platform/input/scripted.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "platform/win/msgqueue.h"
#include "shell/ranking/install_ranking.h"
#include "shell/ranking/ranking.h"
#include "stage/end/end_support.h"
#include "support/test_support.h"

namespace endtest {
namespace {

class RankingSavedTest : public EndTest {
 protected:
  void SetUp() override {
    EndTest::SetUp();
    MakeStartupFolders();
    InstallRankingHooks();
    g_Game.m_bRanking = 1;
    g_Game.m_nGameKind = GAMEKIND_CHALLENGE;
    g_bFreeStageStart = 1;
    g_SystemData.m_Rankings.At(GAMEKIND_CHALLENGE).m_bUsed = 1;
    g_SystemData.m_Rankings.At(GAMEKIND_CHALLENGE).m_Genres.assign({1, 0, 1, 0, 0});
    g_PlayStage.m_RankGenres.assign({1, 1, 1, 1, 1});
    g_Progress.SetStageName("ch01-1.stgz", 0, 0, 0);
    g_Options.m_nRankingMode = 3;  // a fixed name, entered at once
    g_Options.m_strRankingName = "abc";
    m_script.AddStep(0, {'Z'});
    plat::input::InstallScript(&m_script);
  }
  void TearDown() override {
    plat::input::InstallScript(nullptr);
    g_RankingFile.Reset();
    EndTest::TearDown();
  }
  // One attempt from its start to the ranking entry, with these results.
  void Clear(int stageScore, int playTime) {
    Mode().ResetAttempt();
    g_Progress.m_nStageScore = stageScore;
    Mode().m_nPlayTime = playTime;
    Mode().EndStage();
    EnterOnGameThread();
    // Button 1 let go, so that the next ranking pages see it pressed anew.
    plat::input::ScriptedInput none;
    plat::input::InstallScript(&none);
    g_Game.ReadInput(g_Inputs);
    g_Inputs.At(0).LatchButtons(0);
    plat::input::InstallScript(&m_script);
  }

  testing_support::ScopedTempDir m_dir;
  plat::input::ScriptedInput m_script;
};

TEST_F(RankingSavedTest, AClearedStageEntersItsResultsAndSavesThem) {
  ASSERT_FALSE(std::filesystem::exists("user_data/challenge/ch01.rkg"));
  Clear(300, 4600);
  EXPECT_EQ(Mode().m_RankPositions, (std::vector<int>{0, -1, 0, -1, -1})) << "only the genres both switch on";
  ASSERT_TRUE(std::filesystem::exists("user_data/challenge/ch01.rkg"));

  Clear(500, 4500);
  EXPECT_EQ(Mode().m_RankPositions, (std::vector<int>{0, -1, 0, -1, -1}));
  Clear(100, 9000);
  EXPECT_EQ(Mode().m_RankPositions, (std::vector<int>{2, -1, 2, -1, -1}));

  cRankingFile saved;
  ASSERT_TRUE(LoadRanking(saved, GAMEKIND_CHALLENGE, "ch01.", 0, 0, 0));
  auto values = [&](int t) {
    std::vector<int> v;
    for (const cRankingEntry& e : saved.m_Tables[t].m_Entries)
      if (e.m_bUsed) v.push_back(e.m_nValue);
    return v;
  };
  EXPECT_EQ(values(kRankScore), (std::vector<int>{500, 300, 100}));
  EXPECT_EQ(values(kRankClearTime), (std::vector<int>{4500, 4600, 9000}));
  EXPECT_TRUE(values(kRankTimeLeft).empty());
  EXPECT_EQ(saved.m_Tables[kRankScore].m_Entries[0].m_strName, "abc");
}

TEST_F(RankingSavedTest, ARankingThatCannotBeWrittenIsReportedAndTheOldFileKept) {
  Clear(300, 4600);
  const std::string before = testing_support::ReadFileBytes("user_data/challenge/ch01.rkg");
  ASSERT_FALSE(before.empty());
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  plat::TakePostedMessages(g_hWndMain);
  {
    testing_support::ScopedFileSizeLimit full(16);  // a full disk
    Clear(500, 4500);
  }
  EXPECT_EQ(Mode().m_RankPositions, (std::vector<int>{0, -1, 0, -1, -1}));
  EXPECT_EQ(testing_support::ReadFileBytes("user_data/challenge/ch01.rkg"), before);
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, plat::SjisToUtf8("user_data\\challenge\\ch01.rkg の書き込みに失敗！"));
  // The game goes on: nothing asks the program to close, and the next entry is saved.
  for (const MSG& m : plat::TakePostedMessages(g_hWndMain)) EXPECT_NE(m.message, static_cast<UINT>(WM_CLOSE));
  Clear(100, 9000);
  EXPECT_NE(testing_support::ReadFileBytes("user_data/challenge/ch01.rkg"), before);
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
}

// The result screen of a cleared stage run frame by frame (on a thread of its own, so
// that the ranking pages can be served) until it ends; the button and F3 keys as given.
TEST_F(RankingSavedTest, TheResultEntersTheRankingAsTheOptionsSayWhetherItEndsByItselfOrByButtonOne) {
  struct Case {
    const char* name;
    int automatic, mode;
    bool f3, entered;
  } cases[] = {
      {"automatic result, automatic entry", 1, 3, false, true},
      {"automatic result, F3", 1, 1, true, true},
      {"automatic result, manual entry without F3: entered at its end", 1, 1, false, true},
      {"result ended by button 1, F3", 0, 1, true, true},
      {"result ended by button 1, no F3", 0, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("user_data/challenge/ch01.rkg");
    g_RankingFile.Reset();
    g_PlayStage.m_bAutoResult = c.automatic;
    g_PlayStage.m_bClearBanner = 0;
    g_Options.m_nRankingMode = c.mode;
    plat::input::ScriptedInput keys;
    keys.AddStep(0, c.f3 ? std::vector<int>{'Z', VK_F3} : std::vector<int>{'Z'});
    plat::input::InstallScript(&keys);
    Mode().ResetAttempt();
    g_Progress.m_nStageScore = 300;
    Mode().EndStage();
    ASSERT_EQ(Mode().m_bNewRankEntry, 1);
    Mode().m_nState = STAGE_RESULT;
    Mode().m_nSubState = 0;
    OnGameThread([](void* mode) -> unsigned {
      cModeStage& m = *static_cast<cModeStage*>(mode);
      // Button 1 is down from the third frame on (a new press once the result shows).
      g_Inputs.At(0).m_bLatched = 0;
      for (int frame = 0; frame < 10 && m.m_nState == STAGE_RESULT; ++frame) {
        g_Inputs.At(0).m_wButtons = frame >= 2 ? 1 : 0;
        m.Run();
      }
      return 1;
    });
    EXPECT_EQ(Mode().m_nState, STAGE_FADEOUT);
    EXPECT_EQ(std::filesystem::exists("user_data/challenge/ch01.rkg"), c.entered);
    EXPECT_EQ(Mode().m_bRankingEntered, c.entered ? 1 : 0);
  }
  plat::input::InstallScript(&m_script);
}

}  // namespace
}  // namespace endtest
