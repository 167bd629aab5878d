// The proposed replay file name and the save dialog around it.
#include "stage/replay/replay_name.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Checks the file name proposed for a replay and the save dialog that is opened with it. The
// proposal depends on the stage path, the progress record and a function that says which paths are
// taken; ExistingOf answers from its own copy of a set, so the disk plays no part. The dialog test
// installs hooks that record into g_seen and g_modes, and takes them out again at its end.
std::function<bool(const std::string&)> ExistingOf(std::set<std::string> names) {
  return [names](const std::string& p) { return names.count(p) > 0; };
}

TEST(ReplayName, TheFirstFreeNumberIsProposed) {
  cProgressData progress;
  const auto none = ExistingOf({});
  EXPECT_EQ(ProposeReplayName("x.", progress, none), "x_00.rplz_771");
  // Paths are looked up with the folder in front, but the proposal comes back as a bare name: with
  // 00 and 01 taken, the answer is x_02.
  EXPECT_EQ(ProposeReplayName("x.", progress,
                              ExistingOf({"user_data\\rplz\\x_00.rplz_771", "user_data\\rplz\\x_01.rplz_771"})),
            "x_02.rplz_771");
  std::set<std::string> all;
  // Both digits run from 0 to 8, so 81 names are taken and none contains a 9. The proposal is then
  // x_88 although it exists, so a caller must not take a proposed name as free.
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) all.insert("user_data\\rplz\\x_" + std::to_string(i) + std::to_string(j) + ".rplz_771");
  EXPECT_EQ(ProposeReplayName("x.", progress, ExistingOf(all)), "x_88.rplz_771");
  all.erase("user_data\\rplz\\x_10.rplz_771");
  EXPECT_EQ(ProposeReplayName("x.", progress, ExistingOf(all)), "x_10.rplz_771");
}

TEST(ReplayName, OnlyTheLastComponentIsKept) {
  cProgressData progress;
  const auto none = ExistingOf({});
  struct Case {
    const char* stage;
    const char* proposal;
  };
  const Case cases[] = {
      {"", ""},
      {"data\\stgz\\stage1.", "stage1_00.rplz_771"},
      {"../../etc/passwd.", "passwd_00.rplz_771"},
      {"a\\b/c.stgz", "c_00.rplz_771"},
      {"..", ""},
      {".", ""},
      {"dir\\..", ""},
      {"dir/", ""},
      {"dir\\", ""},
      {"\x95\x5C.", "\x95\x5C_00.rplz_771"},        // a trail byte 0x5C is not a separator
      {"d\\\x95\x5C\\e.", "e_00.rplz_771"},
      {"noext", "noext_00.rplz_771"},
  };
  for (const Case& c : cases) EXPECT_EQ(ProposeReplayName(c.stage, progress, none), c.proposal) << c.stage;
}

TEST(ReplayName, ThePlaySuffixComesBeforeTheExtension) {
  cProgressData progress;
  // The 7 is padded to c007 and the 12 stands as it is; the free number still comes last.
  progress.m_bSuffix = 1;
  progress.m_nSuffixA = 7;
  progress.m_nSuffixB = 12;
  EXPECT_EQ(ProposeReplayName("s.", progress, ExistingOf({})), "s_c007_12_00.rplz_771");
}

REPLAYSAVEDIALOG g_seen;
std::vector<int> g_modes;
// The path arrives as the bare proposal and leaves with the folder added, so the caller's final
// path shows that both directions work.
bool FakeDialog(std::string& path, const REPLAYSAVEDIALOG& d) {
  g_seen = d;
  path = "user_data\\rplz\\" + path;
  return true;
}
void FakeMode(int on) { g_modes.push_back(on); }

TEST(ReplayName, TheSaveDialogIsOpenedWithTheProposalInDialogMode) {
  cProgressData progress;
  std::string path;
  SetReplayDialogHooks(nullptr, nullptr);
  EXPECT_FALSE(ChooseReplaySaveFile(path, "z.", progress, 1));  // no dialog: cancelled
  SetReplayDialogHooks(FakeDialog, FakeMode);
  ASSERT_TRUE(ChooseReplaySaveFile(path, "z.", progress, 1));
  EXPECT_EQ(path, "user_data\\rplz\\z_00.rplz_771");
  EXPECT_EQ(g_seen.strTitle, "Save replay file");
  EXPECT_EQ(g_seen.strFilterName, "ReplayFile ( *.rplz_771 )");
  EXPECT_EQ(g_seen.strFilterPattern, "*.rplz_771");
  EXPECT_EQ(g_seen.strDefExt, "rplz_771");
  EXPECT_EQ(g_seen.strFolder, "user_data\\rplz\\");
  // One switch on and one off: the cancelled call above ran without hooks and left no entry.
  EXPECT_EQ(g_modes, (std::vector<int>{1, 0}));
  // The last argument picks the title's language: 1 gave English, 0 gives Japanese.
  ASSERT_TRUE(ChooseReplaySaveFile(path, "z.", progress, 0));
  EXPECT_EQ(g_seen.strTitle, "リプレイファイルの保存");
  SetReplayDialogHooks(nullptr, nullptr);
}
}  // namespace
