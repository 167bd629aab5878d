// Loading a stage file for play: the numbered file, the trailer test, the loader
// thread and the caller's message pump, the refusals and the settings copy.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "data/defs_support.h"
#include "data/flow_bytes.h"
#include "data/flow/flow_size.h"
#include "data/project/common_palette.h"
#include "data/project/stage_load.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"
#include "data/versioned_writer.h"
#include "foundation/thread.h"
#include "platform/fs/path.h"
#include "platform/win/clock.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"
#include "support/test_support.h"

using flowtest::FakeRefs;
using testing_support::DumpOf;
using testing_support::ReadFileBytes;
using testing_support::RecordingMainWindow;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

namespace {

const char* U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class StageLoad : public defstest::DataGlobals {
 protected:
  void SetUp() override {
    DataGlobals::SetUp();
    std::filesystem::create_directories("stgz");
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
  }
  void TearDown() override {
    plat::ForceHeadless(-1);
    DataGlobals::TearDown();
  }
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> texts;
    for (const plat::MessageBoxRecord& b : plat::TakeMessageBoxLog()) texts.push_back(b.text);
    return texts;
  }
  ScopedTempDir dir;
  RecordingMainWindow mainWindow;
};

// A playable stage of the given width: one computer character and a hero after it.
cStageData HeroStage(int width) {
  cStageData s;
  s.m_nWidth = width;
  s.m_strName = "w" + std::to_string(width);
  s.m_Charas.resize(2);
  s.m_Charas[1].m_cSide = OBJKIND_PLAYER;
  s.m_Charas[1].m_sPicture = 1;
  s.m_Blocks.resize(1);
  s.m_Blocks[0].m_sChip = 3;
  return s;
}

void SaveStage(cStageData s, const char* path) { ASSERT_EQ(s.SaveFile(path), 1); }

TEST_F(StageLoad, TheHighestNumberedFileIsLoaded) {
  SaveStage(HeroStage(1), "stgz\\a.stgz_001");
  SaveStage(HeroStage(12), "stgz\\a.stgz_012");
  SaveStage(HeroStage(30), "stgz\\b.stgz_030");
  for (const char* name : {"stgz\\a.stgz", "stgz\\a.xyz", "stgz\\A.STGZ"}) {
    SCOPED_TRACE(name);
    g_PlayStage = cStageData();
    g_StageSettings = cStageData();
    ASSERT_EQ(LoadStageFile(name, 1, &g_StageSettings), 1);
    EXPECT_EQ(g_PlayStage.m_nWidth, 12);
    EXPECT_EQ(g_PlayStage.m_strPath, name[5] == 'A' ? "stgz\\A.stgz_012" : "stgz\\a.stgz_012");
    EXPECT_EQ(g_PlayStage.m_bRead, 1);
    EXPECT_EQ(g_PlayStage.m_Charas.size(), 2u);
    // The settings part goes to the copy, without palette and placements.
    EXPECT_EQ(g_StageSettings.m_nWidth, 12);
    EXPECT_EQ(g_StageSettings.m_strName, "w12");
    EXPECT_EQ(g_StageSettings.m_nSubSteps, 10);
    EXPECT_EQ(DumpOf(g_StageSettings.m_BackLayers[0]), DumpOf(g_PlayStage.m_BackLayers[0]));
    EXPECT_TRUE(g_StageSettings.m_BlockPalette.empty() && g_StageSettings.m_CharaPalette.empty() &&
                g_StageSettings.m_ItemPalette.empty());
    EXPECT_TRUE(g_StageSettings.m_Blocks.empty() && g_StageSettings.m_Charas.empty() &&
                g_StageSettings.m_Items.empty());
  }
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(mainWindow.CountCloses(), 0);
}

TEST_F(StageLoad, AnExactPathAndNoCopy) {
  SaveStage(HeroStage(1), "stgz\\a.stgz_001");
  SaveStage(HeroStage(12), "stgz\\a.stgz_012");
  const std::string abs = plat::fs::CurrentFolder() + "\\stgz\\a.stgz_001";
  ASSERT_EQ(LoadStageFile(abs.c_str(), 0, nullptr), 1);
  EXPECT_EQ(g_PlayStage.m_nWidth, 1);
  EXPECT_EQ(g_PlayStage.m_strPath, "stgz\\a.stgz_001");  // relative to the current folder
}

TEST_F(StageLoad, NoNumberedFileGivesNothing) {
  g_PlayStage.m_nWidth = 77;
  EXPECT_EQ(LoadStageFile("stgz\\none.stgz", 1, &g_StageSettings), 0);
  EXPECT_EQ(g_PlayStage.m_nWidth, 77);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(mainWindow.CountCloses(), 0);
}

TEST_F(StageLoad, TrailerTest) {
  struct Case {
    int version;
    uint32_t last;
    int result;
  };
  const Case cases[] = {{173, 1, 1}, {174, 1, 0}, {174, kStageTrailer, 1}, {771, 0x075BCD14, 0}, {771, kStageTrailer, 1}};
  for (const Case& c : cases) {
    std::string bytes(reinterpret_cast<const char*>(&c.version), 4);
    bytes += std::string(40, '\x11');
    bytes.append(reinterpret_cast<const char*>(&c.last), 4);
    WriteFileBytes("stgz/t.stgz_000", bytes);
    EXPECT_EQ(CheckStageTrailer("stgz\\t.stgz_000"), c.result) << c.version << " " << c.last;
    const auto boxes = BoxTexts();
    EXPECT_EQ(boxes.size(), c.result ? 0u : 1u);
    if (!c.result && !boxes.empty()) {
      EXPECT_EQ(boxes[0], U8(u8"ステージファイル stgz\\t.stgz_000 が破損しています！"));
    }
    EXPECT_EQ(mainWindow.CountCloses(), c.result ? 0 : 1);
  }
  EXPECT_EQ(CheckStageTrailer("stgz\\missing.stgz_000"), 1);
}

TEST_F(StageLoad, DamagedFilesAreRefusedAndThePlayStageStays) {
  SaveStage(HeroStage(5), "stgz\\ok.stgz_000");
  ASSERT_EQ(LoadStageFile("stgz\\ok.stgz", 1, &g_StageSettings), 1);
  const std::string before = DumpOf(g_PlayStage);
  const std::string good = ReadFileBytes("stgz/ok.stgz_000");

  // A current file whose trailer is wrong: reported as damaged, the program closes.
  std::string bad = good;
  bad[bad.size() - 1] = 0;
  WriteFileBytes("stgz/bad.stgz_000", bad);
  EXPECT_EQ(LoadStageFile("stgz\\bad.stgz", 1, &g_StageSettings), 0);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{U8(u8"ステージファイル stgz\\bad.stgz_000 が破損しています！")});
  EXPECT_EQ(mainWindow.CountCloses(), 1);
  EXPECT_EQ(DumpOf(g_PlayStage), before);

  // A file of 173 is not tested for its trailer; cut short after its activity areas,
  // it cannot be read.
  cStageData cut = HeroStage(6);
  testing_support::VersionedWriter w(173);
  w.Body(cut);
  w.Values(cut.m_RankGenres);
  for (cStageSwitch& a : cut.m_Areas) w.Body(a);
  WriteFileBytes("stgz/short.stgz_000", w.bytes());
  EXPECT_EQ(LoadStageFile("stgz\\short.stgz_000", 0, &g_StageSettings), 0);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{U8(u8"ステージファイル stgz\\short.stgz_000 の読み込みに失敗しました！")});
  EXPECT_EQ(mainWindow.CountCloses(), 0);
  EXPECT_EQ(DumpOf(g_PlayStage), before);

  // A file that is not there passes the trailer test and fails to load.
  EXPECT_EQ(LoadStageFile("stgz\\gone.stgz_000", 0, &g_StageSettings), 0);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{U8(u8"ステージファイル stgz\\gone.stgz_000 の読み込みに失敗しました！")});
  EXPECT_EQ(mainWindow.CountCloses(), 0);
  EXPECT_EQ(DumpOf(g_PlayStage), before);
}

TEST_F(StageLoad, AStageWithoutAHeroIsRefused) {
  SaveStage(HeroStage(5), "stgz\\ok.stgz_000");
  ASSERT_EQ(LoadStageFile("stgz\\ok.stgz", 1, &g_StageSettings), 1);
  const std::string before = DumpOf(g_PlayStage);
  const std::string settings = DumpOf(g_StageSettings);
  for (int variant = 0; variant < 2; ++variant) {
    cStageData s = HeroStage(6);
    if (variant == 0) s.m_Charas[1].m_cSide = OBJKIND_COMPUTER;  // every character on the computer side
    if (variant == 1) s.m_Charas[1].m_sPicture = 0;              // the player-side one has no picture
    SaveStage(s, "stgz\\nohero.stgz_000");
    EXPECT_EQ(LoadStageFile("stgz\\nohero.stgz", 1, &g_StageSettings), 0) << variant;
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{U8(u8"主人公が配置されていないのでプレイできません！")});
    EXPECT_EQ(mainWindow.CountCloses(), 1);
    EXPECT_EQ(DumpOf(g_PlayStage), before);
    EXPECT_EQ(DumpOf(g_StageSettings), settings);
  }
}

// A placed block the play grid cannot hold (it would end set-up with a bad index) is
// refused with a box naming the file; blocks that the grid holds, margins and row
// padding included, load.
TEST_F(StageLoad, APlacedBlockOutsideTheGridIsRefusedNamingTheFile) {
  SaveStage(HeroStage(5), "stgz\\ok.stgz_000");
  ASSERT_EQ(LoadStageFile("stgz\\ok.stgz", 1, &g_StageSettings), 1);
  const std::string before = DumpOf(g_PlayStage);
  // Width 5: rows of 32 cells (5 + 20 margin cells, to a power of two), 15 + 20 rows; a
  // block past the end of its row lands in the next one, as stage play places it.
  struct Case {
    uint16_t x, y;
    bool outside;
  } cases[] = {{0, 0, false}, {22, 0, false}, {21, 24, false}, {22, 24, true}, {65309, 0, true}, {0, 25, true}, {0, 65535, true}};
  for (const Case& c : cases) {
    cStageData s = HeroStage(5);
    s.m_nHeight = 15;
    s.m_Blocks[0].m_wX = c.x;
    s.m_Blocks[0].m_wY = c.y;
    SaveStage(s, "stgz\\b.stgz_000");
    EXPECT_EQ(LoadStageFile("stgz\\b.stgz", 1, &g_StageSettings), c.outside ? 0 : 1) << c.x << "," << c.y;
    if (!c.outside) {
      EXPECT_TRUE(BoxTexts().empty());
      continue;
    }
    const std::string want = "ステージファイル stgz\\b.stgz_000 が破損しています！\n配置ブロック 0 の位置 (" +
                             std::to_string(c.x) + ", " + std::to_string(c.y) + ") がステージの外です";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{plat::SjisToUtf8(want)});
    EXPECT_EQ(mainWindow.CountCloses(), 1);
  }
  SaveStage(HeroStage(5), "stgz\\ok.stgz_000");
  ASSERT_EQ(LoadStageFile("stgz\\ok.stgz", 1, &g_StageSettings), 1);
  EXPECT_EQ(DumpOf(g_PlayStage), before);
}

// Outside tables whose first look-up from another thread than the test's waits until
// the test's window has been served (or, with waitForQuit, until the loader thread is
// asked to stop).
std::atomic<int> s_served{0};
std::atomic<DWORD> s_servedOn{0};

LRESULT ServeProc(HWND, UINT message, WPARAM, LPARAM) {
  if (message == WM_USER + 50) {
    s_servedOn = GetCurrentThreadId();
    s_served = 1;
  }
  return 0;
}

class BlockingRefs : public FakeRefs {
 public:
  explicit BlockingRefs(bool waitForQuit) : m_caller(GetCurrentThreadId()), m_waitForQuit(waitForQuit) {
    rows = {{REFTABLE_BGM, 5}, {REFTABLE_ANIMESET, 5}, {REFTABLE_CHARAEFFECT, 5}, {REFTABLE_EFFECT, 5},
            {REFTABLE_SOUND, 5}, {REFTABLE_BMPCHARAEXC, 5}, {REFTABLE_ANIME, 5}};
  }
  int TableRows(eRefTable table) override {
    const DWORD self = GetCurrentThreadId();
    if (self != m_caller && !m_blocked.exchange(true)) {
      loader = self;
      // Bounded so that a broken loader fails the test instead of hanging it.
      for (int i = 0; i < 10000; ++i) {
        if (!m_waitForQuit && s_served) break;
        if (m_waitForQuit) {
          MSG msg;
          if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT) {
            stopped = true;
            break;
          }
        }
        Sleep(1);
      }
    }
    return FakeRefs::TableRows(table);
  }
  std::atomic<DWORD> loader{0};
  std::atomic<bool> stopped{false};

 private:
  DWORD m_caller;
  bool m_waitForQuit;
  std::atomic<bool> m_blocked{false};
};

TEST_F(StageLoad, TheLoaderThreadReadsWhileTheCallerPumps) {
  SaveStage(HeroStage(9), "stgz\\a.stgz_000");
  s_served = 0;
  s_servedOn = 0;
  HWND window = CreateHubWindow(ServeProc);
  ASSERT_TRUE(PostMessage(window, WM_USER + 50, 0, 0));
  BlockingRefs refs(false);
  flowtest::ScopedRefs scoped(&refs);
  EXPECT_EQ(LoadStageFile("stgz\\a.stgz", 1, &g_StageSettings), 1);
  EXPECT_EQ(s_served, 1);
  EXPECT_EQ(s_servedOn, GetCurrentThreadId());  // served by the caller during the load
  EXPECT_NE(refs.loader, 0u);
  EXPECT_NE(refs.loader, GetCurrentThreadId());
  EXPECT_EQ(g_PlayStage.m_nWidth, 9);
  DestroyWindow(window);
}

// The quit test runs on a thread of its own: a thread that took a quit request stays
// in shut-down for the rest of its life.
struct QuitRun {
  int result = -1;
  UINT after = 0;
  WPARAM code = 0;
  std::string path;
};

unsigned QuitThread(void* arg) {
  QuitRun& run = *static_cast<QuitRun*>(arg);
  PostQuitMessage(7);
  run.result = LoadStageFile(run.path.c_str(), 1, &g_StageSettings);
  MSG msg;
  if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    run.after = msg.message;
    run.code = msg.wParam;
  }
  return 0;
}

TEST_F(StageLoad, AQuitDuringTheLoadStopsItAndIsPostedAgain) {
  SaveStage(HeroStage(5), "stgz\\ok.stgz_000");
  ASSERT_EQ(LoadStageFile("stgz\\ok.stgz", 1, &g_StageSettings), 1);
  const std::string before = DumpOf(g_PlayStage);
  SaveStage(HeroStage(8), "stgz\\q.stgz_000");
  BlockingRefs refs(true);
  flowtest::ScopedRefs scoped(&refs);
  QuitRun run;
  run.path = "stgz\\q.stgz";
  DWORD id = 0;
  HANDLE h = BeginThread(QuitThread, &run, &id);
  ASSERT_TRUE(h);
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) Sleep(1);
  CloseHandle(h);
  EXPECT_EQ(run.result, 0);
  EXPECT_TRUE(refs.stopped);  // the loader was asked to stop
  EXPECT_EQ(run.after, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(run.code, 7u);
  EXPECT_EQ(DumpOf(g_PlayStage), before);
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(mainWindow.CountCloses(), 0);
}

}  // namespace

namespace {
cFlowCmd LoopCmd(int repeat, int enclosed) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = CMD_LOOP;
  c.m_Params.assign({repeat, enclosed});
  return c;
}

// A flow of a loop of `repeat` over one wait.
cFlow LoopFlow(int repeat) {
  cFlow f;
  f.m_Cmds.push_back(LoopCmd(repeat, 1));
  cFlowCmd wait;
  wait.m_cKind = CMD_WAIT;
  f.m_Cmds.push_back(wait);
  return f;
}
}  // namespace

// Flows whose loops would unroll past what play holds, counted over the whole stage,
// are refused as a damaged file before anything of them is unrolled.
TEST_F(StageLoad, FlowsUnrollingPastTheStageBoundAreRefusedAsDamaged) {
  const int bound = static_cast<int>(kMaxStageFlowCmds);
  const struct {
    const char* what;
    int flows, repeat, copies, items;
    bool refused;
  } cases[] = {
      {"a hero flow looping a million times", 1, 1000000, 0, 0, true},
      {"twelve flows each within the bound", 12, bound / 8, 0, 0, true},
      {"a character placed with copies", 1, bound / 8, 9, 0, true},
      {"item lists", 0, bound / 8, 0, 12, true},
      {"flows at the bound", 2, bound / 2 - 2, 0, 0, false},
      {"a short loop", 3, 1000, 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cStageData s = HeroStage(5);
    for (int f = 0; f < c.flows; ++f) s.m_Charas[1].m_Flows.push_back(LoopFlow(c.repeat));
    s.m_Charas[0].m_cCopies = static_cast<uint8_t>(c.copies);
    if (c.copies) s.m_Charas[0].m_Flows.push_back(LoopFlow(c.repeat));
    s.m_Items.resize(static_cast<size_t>(c.items));
    for (cItemData& item : s.m_Items) {
      cFlowCmd loop = LoopCmd(c.repeat, 1);
      loop.m_cGroup = CMDGROUP_ITEM;
      loop.m_cKind = ITEMCMD_LOOP;
      item.m_Cmds.assign({loop, cFlowCmd()});
      item.m_Cmds[1].m_cGroup = CMDGROUP_ITEM;
    }
    SaveStage(s, "stgz\\loop.stgz_000");
    EXPECT_EQ(LoadStageFile("stgz\\loop.stgz", 1, &g_StageSettings), c.refused ? 0 : 1);
    if (!c.refused) {
      EXPECT_TRUE(BoxTexts().empty());
      continue;
    }
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{plat::SjisToUtf8("ステージファイル stgz\\loop.stgz_000 が破損しています！")});
    EXPECT_EQ(mainWindow.CountCloses(), 1);
  }
}

// The count follows loops as unrolling does, stops at its limit, and takes in the common-
// palette rows the stage summons (each once), not the others.
TEST_F(StageLoad, TheStageCountFollowsLoopsAndSummonedCommonRows) {
  // L3,2 L5,1 W: the outer loop copies the inner one with the wait, each copy then
  // repeats its wait five times.
  cSafeVector<cFlowCmd> cmds = LoopFlow(5).m_Cmds;
  cmds.insert(cmds.begin(), LoopCmd(3, 2));
  const size_t expected = 15;
  EXPECT_EQ(UnrolledCmdCount(cmds, 1000), expected);
  EXPECT_EQ(UnrolledCmdCount(cmds, 14), 15u) << "limit + 1 past the limit";
  cSafeVector<cFlowCmd> endless = LoopFlow(2).m_Cmds;
  endless.insert(endless.begin() + 1, LoopCmd(3, 5));
  endless.insert(endless.begin(), cFlowCmd());
  EXPECT_EQ(UnrolledCmdCount(endless, 100000), 100001u);

  cStageData s = HeroStage(5);
  cCommonPalette common;
  common.m_Charas.resize(3);
  common.m_Charas[2].m_Flows.push_back(LoopFlow(40000));
  common.m_Charas[1].m_Flows.push_back(LoopFlow(1000000));  // never summoned
  EXPECT_EQ(StageUnrolledCmdCount(s, common, kMaxStageFlowCmds), 0u);
  cFlowCmd summon;
  summon.m_cKind = CMD_SUMMON_CHARA;
  summon.m_pShot.reset(new cEdShot);
  summon.m_pShot->m_cSummonPalette = 0;
  summon.m_pShot->m_sSummonNo = 2;
  cFlow f;
  f.m_Cmds.assign({summon, summon});
  s.m_Charas[1].m_Flows.push_back(f);
  EXPECT_EQ(StageUnrolledCmdCount(s, common, kMaxStageFlowCmds), 40002u);
  s.m_Charas[0].m_Flows.push_back(f);
  EXPECT_EQ(StageUnrolledCmdCount(s, common, kMaxStageFlowCmds), 40004u) << "a row is counted once";
  common.m_Charas[2].m_Flows.push_back(LoopFlow(40000));
  EXPECT_GT(StageUnrolledCmdCount(s, common, kMaxStageFlowCmds), kMaxStageFlowCmds);
}
