// The world map's ranking panel of the real player, on a ranking file that holds more
// than a ranking's five tables of twenty entries: it shows what the same file cut to
// five by twenty shows, frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/whole_game.h"

namespace {
using namespace e2e;

// A ranking file: the version, no fields of its own, then the tables.  Table t holds
// `entries` used entries named by their table and place, the values falling.
std::string RankingBytes(int tables, int entries) {
  std::string s;
  auto u32 = [&s](uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  u32(771), u32(0), u32(0), u32(static_cast<uint32_t>(tables));
  for (int t = 0; t < tables; ++t) {
    u32(1), u32(t == 2 ? 0 : 1), u32(0), u32(static_cast<uint32_t>(entries));
    for (int i = 0; i < entries; ++i) {
      const std::string name = "t" + std::to_string(t) + "n" + std::to_string(i);
      u32(2), u32(1), u32(static_cast<uint32_t>(90000 - 100 * i)), u32(1), u32(static_cast<uint32_t>(name.size() + 1));
      s += name;
      s.push_back('\0');
    }
  }
  return s;
}

TEST(RankingPage, AFileOfMoreTablesAndEntriesShowsItsFirstFiveByTwenty) {
  tool_test::SampleCopy a, b;
  // The whole game leaves a save on the cave, whose ranking the continue script shows.
  ASSERT_EQ(RunHeadless(a.path(), Fixture("whole_game.input"), a / "shots").status, 0);
  ASSERT_TRUE(fs::exists(a / "user_data/story/c02.rkg"));
  fs::copy(a / "user_data", b / "user_data", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  testing_support::WriteFileBytes(a / "user_data/story/c02.rkg", RankingBytes(7, 25));
  testing_support::WriteFileBytes(b / "user_data/story/c02.rkg", RankingBytes(5, 20));

  const std::string resume = Fixture("continue.input");
  ASSERT_EQ(RunHeadless(a.path(), resume, a / "again").status, 0);
  ASSERT_EQ(RunHeadless(b.path(), resume, b / "again").status, 0);
  const int closed = ClosingFrame(resume);
  const std::vector<Frame> longer = UpTo(ReadDigest(a / "again/digest.txt"), closed);
  ASSERT_FALSE(longer.empty());
  EXPECT_EQ(FirstDifference(longer, UpTo(ReadDigest(b / "again/digest.txt"), closed)), "same");
}

}  // namespace
