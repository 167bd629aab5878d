// The save menu: its paths and sounds, saving into a slot and reading it back after a
// restart, the slot list's opening row, the automatic-save question, and a slot that
// cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/save/progress_data.h"
#include "platform/win/msgbox.h"
#include "shell/front/front_fixture.h"
#include "shell/front/savemenu/mode_savemenu.h"
#include "shell/game.h"
#include "stage/input/input.h"
#include "stage/mode/mode_progress.h"
#include "stage/pause/menu.h"

namespace {

using namespace fronttest;
using Mode = cModeSaveMenu;
using SoundList = std::vector<int>;

class SaveMenuTest : public MenuTest {
 protected:
  // From the menu: the slot list, down to `slot` from where it opened, then the
  // question answered with row 0 (save).
  void SaveInto(Mode& mode, int downs) {
    Choose(mode, 0);
    for (int i = 0; i < downs; ++i) Press(mode, kDown);
    Press(mode, 0, kDecide);
    Press(mode, kUp);
    Press(mode, 0, kDecide);
  }
  static std::string SlotFile(int n) { return "user_data/story/Story0" + std::to_string(n + 1) + ".dat"; }
};

TEST_F(SaveMenuTest, EveryPathLeavesWithItsSounds) {
  struct Case {
    const char* name;
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    int nextMode;
    SoundList sounds;
  } cases[] = {
      {"cancel", {{0, kCancel}}, GAMEMODE_WORLDMAP, {2}},
      {"back", {{kDown, 0}, {kDown, 0}, {0, kDecide}}, GAMEMODE_WORLDMAP, {1}},
      {"title, refused, then taken",
       {{kUp, 0}, {0, kDecide}, {0, kDecide}, {0, kDecide}, {kUp, 0}, {0, kDecide}},
       GAMEMODE_TITLE,
       {1, 1, 1, 1}},
      {"title question cancelled, then the map", {{kUp, 0}, {0, kDecide}, {0, kCancel}, {0, kCancel}},
       GAMEMODE_WORLDMAP, {1, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mode mode;
    Open(mode);
    for (auto [dir, buttons] : c.keys) Press(mode, dir, buttons);
    ASSERT_TRUE(RunUntilLeft(mode, GAMEMODE_SAVEMENU));
    EXPECT_EQ(g_Game.m_nMode, c.nextMode);
    EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_SAVEMENU);
    EXPECT_EQ(TakeSounds(), c.sounds);
  }
}

TEST_F(SaveMenuTest, TheMapsMusicGoesOnUnlessItsValueIsZero) {
  const struct {
    int value, playing;
    std::vector<int> sent;
  } cases[] = {{5, 5, {}}, {5, 3, {1}}, {0, 0, {1}}};
  for (const auto& c : cases) {
    g_SystemData.m_BgmRows.At(1) = c.value;
    g_Game.m_nCurMusic = c.playing;
    Mode mode;
    Open(mode);
    EXPECT_EQ(TakeMusic(), c.sent) << c.value << " " << c.playing;
  }
}

TEST_F(SaveMenuTest, TheQuitQuestionOpensOnItsSecondRow) {
  Mode mode;
  Open(mode);
  Choose(mode, 3);
  EXPECT_EQ(mode.m_nState, Mode::kConfirmQuit);
  EXPECT_EQ(g_Cursor.Current().nRow, 1);
  EXPECT_EQ(g_Cursor.Depth(), 2);
}

TEST_F(SaveMenuTest, ASavedSlotReadsBackAfterARestart) {
  g_Progress.m_nGameScore = 4321;
  g_Progress.m_nLives = 7;
  {
    Mode mode;
    Open(mode);
    SaveInto(mode, 3);
    EXPECT_EQ(TakeSounds(), (SoundList{1, 1, 5}));
    EXPECT_EQ(mode.m_nState, Mode::kSlotList);
  }
  EXPECT_EQ(g_Progress.m_nAutoSaveSlot, 3);
  EXPECT_EQ(g_SaveSlots.At(3).m_bPresent, 1);
  EXPECT_TRUE(access(SlotFile(3).c_str(), F_OK) == 0);

  // A new run: nothing in memory, the summaries read from the folder.
  g_Progress.Reset();
  for (cSaveSlotInfo& s : g_SaveSlots) s.Clear();
  ScanSaveSlots(g_SaveSlots);
  for (int n = 0; n < kSaveSlotCount; ++n) EXPECT_EQ(g_SaveSlots.At(n).m_bPresent, n == 3 ? 1 : 0) << n;
  ASSERT_EQ(g_Progress.LoadSlot(3), 1);
  EXPECT_EQ(g_Progress.m_nGameScore, 4321);
  EXPECT_EQ(g_Progress.m_nAutoSaveSlot, 3);
  EXPECT_EQ(g_Progress.m_SaveTime.wYear, g_SaveSlots.At(3).m_SaveTime.wYear);

  // The slot list now opens on that slot.
  Mode again;
  Open(again);
  Choose(again, 0);
  EXPECT_EQ(g_Cursor.Current().nRow, 3);
  EXPECT_EQ(again.m_nListTop, 3);
}

TEST_F(SaveMenuTest, TheSlotListOpensOnTheCurrentSlotAsFarUpAsItCan) {
  const struct {
    int slot, row, top;
  } cases[] = {{-1, 0, 0}, {0, 0, 0}, {3, 3, 3}, {89, 89, 89}, {95, 95, 89}, {98, 98, 89}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slot);
    g_Progress.m_nAutoSaveSlot = c.slot;
    Mode mode;
    Open(mode);
    Choose(mode, 0);
    ASSERT_EQ(mode.m_nState, Mode::kSlotList);
    EXPECT_EQ(mode.m_nListRows, 10);
    EXPECT_EQ(g_Cursor.Current().nRow, c.row);
    EXPECT_EQ(mode.m_nListTop, c.top);
    EXPECT_EQ(g_Cursor.Current().nX, 152);
    EXPECT_EQ(g_Cursor.Current().nY, 160 + 16 * (c.row - c.top));
  }
}

TEST_F(SaveMenuTest, TheAutomaticSaveQuestion) {
  const struct {
    int slot, on;
    int openRow;         // -1: the notice, no question
    uint16_t move;       // before deciding
    int onAfter;
    bool written;
  } cases[] = {
      {-1, 0, -1, 0, 0, false},     // no slot yet: the notice changes nothing
      {2, 0, 1, kUp, 1, true},      // row 0 saves at once and switches on
      {2, 1, 0, kDown, 0, false},   // row 1 only switches off
      {2, 1, 0, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.slot << " " << c.on << " " << c.move);
    unlink(SlotFile(2).c_str());
    g_Progress.m_nAutoSaveSlot = c.slot;
    g_Progress.m_bAutoSave = c.on;
    Mode mode;
    Open(mode);
    Choose(mode, 1);
    ASSERT_EQ(mode.m_nState, Mode::kAutoSaveSwitch);
    EXPECT_EQ(mode.m_nSubState, c.openRow < 0 ? 2 : 1);
    if (c.openRow >= 0) {
      EXPECT_EQ(g_Cursor.Current().nRow, c.openRow);
    }
    if (c.move) Press(mode, c.move);
    Press(mode, 0, kDecide);
    EXPECT_EQ(mode.m_nState, Mode::kMenu);
    EXPECT_EQ(g_Cursor.Depth(), 1);
    EXPECT_EQ(g_Cursor.Current().nRow, 1);  // back on the entry
    EXPECT_EQ(g_Progress.m_bAutoSave, c.onAfter);
    EXPECT_EQ(access(SlotFile(2).c_str(), F_OK) == 0, c.written);
    if (c.written) {
      // The file says the automatic saves are on, as the game does.
      cProgressData written;
      ASSERT_EQ(written.LoadSlot(2), 1);
      EXPECT_EQ(written.m_bAutoSave, 1);
    }
    EXPECT_EQ(TakeSounds(), (SoundList{1, 1}));
  }
}

// A save copied into another slot goes on in the slot it was read from: its automatic
// saves write that slot, never the one the file was first saved in.
TEST_F(SaveMenuTest, ASaveCopiedToAnotherSlotGoesOnInThatSlot) {
  // Saved into slot 1 (as the menu saves it: the file names slot 1 as its own).
  g_Progress.m_nGameScore = 11;
  g_Progress.m_nAutoSaveSlot = 0;
  ASSERT_EQ(g_Progress.SaveSlot(0), 1);
  const std::string first = testing_support::ReadFileBytes(SlotFile(0));
  testing_support::WriteFileBytes(SlotFile(7), first);
  g_Progress.Reset();
  ASSERT_EQ(g_Progress.LoadSlot(7), 1);
  EXPECT_EQ(g_Progress.m_nAutoSaveSlot, 7);

  // Switching the automatic saves on saves into slot 8 at once.
  g_Progress.m_nGameScore = 22;
  Mode mode;
  Open(mode);
  Choose(mode, 1);
  Press(mode, kUp);
  Press(mode, 0, kDecide);
  EXPECT_EQ(g_Progress.m_bAutoSave, 1);
  EXPECT_TRUE(testing_support::ReadFileBytes(SlotFile(0)) == first) << "slot 1 was overwritten";
  cProgressData eight;
  ASSERT_EQ(eight.LoadSlot(7), 1);
  EXPECT_EQ(eight.m_nGameScore, 22);
  EXPECT_EQ(eight.m_bAutoSave, 1);
}

TEST_F(SaveMenuTest, AHeldDecideSavesOnceAndHeldButtonsThreeAndFourStayOn) {
  Mode mode;
  Open(mode);
  Choose(mode, 0);
  Press(mode, 0, kDecide);
  Press(mode, kUp);
  for (int i = 0; i < 6; ++i) {
    Frame(mode, 0, kDecide | 4 | 8);
    EXPECT_EQ(g_Inputs.At(0).m_wButtons & 12, 12) << i;
  }
  EXPECT_EQ(TakeSounds(), (SoundList{1, 1, 5}));
  EXPECT_EQ(mode.m_nSubState, 1);
}

// How a slot file comes to be unwritable: a folder without write permission (root
// writes there all the same, so that case is skipped as root), or the temporary file's
// names taken by folders that cannot be removed.
struct Blocker {
  const char* name;
  bool (*block)();
  void (*unblock)();
};
const Blocker kBlockers[] = {
    {"read-only folder", [] { return geteuid() != 0 && chmod("user_data/story", 0555) == 0; },
     [] { chmod("user_data/story", 0755); }},
    {"temporary names taken",
     [] {
       for (const char* d : {"user_data/story/Story01.dat.tmp", "user_data/story/Story02.dat.tmp"}) {
         mkdir(d, 0755);
         const std::string inner = std::string(d) + "/keep";
         mkdir(inner.c_str(), 0755);
       }
       return true;
     },
     [] {
       for (const char* d : {"user_data/story/Story01.dat.tmp", "user_data/story/Story02.dat.tmp"}) {
         rmdir((std::string(d) + "/keep").c_str());
         rmdir(d);
       }
     }},
};

TEST_F(SaveMenuTest, ASlotThatCannotBeWrittenIsRefusedAndNothingIsLost) {
  for (const Blocker& b : kBlockers) {
    SCOPED_TRACE(b.name);
    unlink(SlotFile(0).c_str());
    g_Progress.Reset();
    g_Progress.m_nGameScore = 1;
    Mode mode;
    Open(mode);
    SaveInto(mode, 0);
    ASSERT_EQ(TakeSounds(), (SoundList{1, 1, 5}));
    const std::string before = testing_support::ReadFileBytes(SlotFile(0));
    ASSERT_FALSE(before.empty());
    plat::TakeMessageBoxLog();
    if (!b.block()) {
      std::printf("skipped: %s (running as root)\n", b.name);
      continue;
    }
    g_Progress.m_nGameScore = 2;
    Press(mode, 0, kDecide);  // the question on slot 0 again
    Press(mode, kUp);
    Press(mode, 0, kDecide);
    EXPECT_EQ(TakeSounds(), (SoundList{1, 3}));
    // Into a slot never written: its summary stays empty.
    Press(mode, kDown);
    Press(mode, 0, kDecide);
    Press(mode, kUp);
    Press(mode, 0, kDecide);
    EXPECT_EQ(TakeSounds(), (SoundList{1, 3}));
    // The automatic save into the current slot fails the same way.
    Press(mode, 0, kCancel);
    Choose(mode, 1);
    Press(mode, kUp);
    Press(mode, 0, kDecide);
    b.unblock();

    EXPECT_EQ(testing_support::ReadFileBytes(SlotFile(0)), before);
    EXPECT_NE(access(SlotFile(1).c_str(), F_OK), 0);
    EXPECT_EQ(g_SaveSlots.At(0).m_bPresent, 1);
    EXPECT_EQ(g_SaveSlots.At(1).m_bPresent, 0);
    EXPECT_EQ(g_Progress.m_nAutoSaveSlot, 1);  // later automatic saves try again
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_NE(boxes[0].text.find("user_data\\story\\Story01.dat"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[1].text.find("Story02.dat"), std::string::npos) << boxes[1].text;
    EXPECT_NE(boxes[2].text.find("Story02.dat"), std::string::npos) << boxes[2].text;
    EXPECT_NE(Log().find("user_data\\story\\Story01.dat"), std::string::npos);
  }
}

}  // namespace
