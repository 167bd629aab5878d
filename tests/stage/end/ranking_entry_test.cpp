// The ranking entry after a stage: the name, the new entries and their file, and the
// ranking pages on their own thread.
#include "foundation/thread.h"
#include "platform/input/scripted.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "stage/end/end_support.h"

namespace endtest {
namespace {

struct Entry {
  int genre;
  std::string name;
  int value;
  bool operator==(const Entry&) const = default;
};
// The hooks capture nothing and report into these globals, which outlive a single test, so SetUp
// has to reset them.
std::vector<Entry> g_inserted;
int g_saves = 0;
int g_pages = 0;

// The table hooks are replaced by recorders, so the tests see which entries would be made and how
// often they are saved without a ranking file.
class RankingEntryTest : public EndTest {
 protected:
  void SetUp() override {
    EndTest::SetUp();
    g_inserted.clear();
    g_saves = g_pages = 0;
    cRankingHooks hooks;
    hooks.pInsert = [](int genre, const std::string& name, int value) { g_inserted.push_back({genre, name, value}); };
    hooks.pSave = [] { return ++g_saves; };
    hooks.pDrawTable = [](int, int, int, int) { ++g_pages; };
    SetRankingHooks(hooks);
    g_Game.m_bRanking = 1;
    cModeStage& m = Mode();
    m.m_bNewRankEntry = 1;
    m.m_bRankingEntered = 0;
    // Both lists go by genre, and -1 means no place. Only genres 0 and 3 have one, so only their
    // values 500 and 40 may be entered.
    m.m_RankPositions.assign({2, -1, -1, 0, -1});
    m.m_RankValues.assign({500, 1, 2, 40, 3});
    g_Options.m_strRankingName = "abc";
    g_Progress.m_strPlayerName = "zzz";
    // Button 1 is held: the ranking pages end in their first frame.
    m_script.AddStep(0, {'Z'});
    plat::input::InstallScript(&m_script);
  }
  void TearDown() override {
    // The script is a member of the fixture, so it is taken out before the fixture goes away.
    plat::input::InstallScript(nullptr);
    EndTest::TearDown();
  }
  plat::input::ScriptedInput m_script;
};

TEST_F(RankingEntryTest, AFixedNameIsEnteredWithoutTheNameDialog) {
  g_Options.m_nRankingMode = 3;
  EnterOnGameThread();
  EXPECT_EQ(g_inserted, (std::vector<Entry>{{0, "abc", 500}, {3, "abc", 40}}));
  EXPECT_EQ(g_saves, 1);
  EXPECT_EQ(g_pages, 0) << "the pages ended before their first drawing";
  EXPECT_EQ(Mode().m_bRankingEntered, 1);
  EXPECT_EQ(g_Progress.m_strPlayerName, "zzz") << "the player's own name stays";
  EXPECT_EQ(playtest::Sounds(), (std::vector<int>{16, 1}));
  // The entered flag is set by now, so this second call saves nothing.
  EnterOnGameThread();
  EXPECT_EQ(g_saves, 1) << "a result is entered once";
}

TEST_F(RankingEntryTest, NothingIsEnteredWhenTheProgramClosesDuringTheNameDialog) {
  g_Options.m_nRankingMode = 0;
  // Set before the entry starts, so the dialog ends without a name and the entered flag stays 0.
  Mode().m_bQuit = 1;
  EnterOnGameThread();
  EXPECT_TRUE(g_inserted.empty());
  EXPECT_EQ(g_saves, 0);
  EXPECT_EQ(Mode().m_bRankingEntered, 0);
}

// Both conditions are needed: first the ranking is on without a new place, then there is a new
// place with the ranking off.
TEST_F(RankingEntryTest, NothingIsEnteredWithoutANewPlace) {
  g_Options.m_nRankingMode = 3;
  Mode().m_bNewRankEntry = 0;
  EnterOnGameThread();
  EXPECT_EQ(g_saves, 0);
  g_Game.m_bRanking = 0;
  Mode().m_bNewRankEntry = 1;
  EnterOnGameThread();
  EXPECT_EQ(g_saves, 0);
}

}  // namespace
}  // namespace endtest
