// The headless runner on the sample game: one line per frame, the same lines on every
// run, the same lines when a recorded attempt is played back, refusals of damaged
// replays, and screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
using tool_test::PristineSample;
using tool_test::RunTool;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("headless-test-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    WriteFileBytes(Path("walk.input"), "0 -\n5 RIGHT\n12 RIGHT Z\n14 UP X\n20 -\n");
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string Path(const char* name) const { return (m_dir / name).string(); }
  fs::path m_dir;
};

TEST_F(HeadlessTest, PrintsOneLinePerFrameAndTheSameLinesOnEveryRun) {
  const auto a = RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "30", "--input", Path("walk.input"), "--digest"});
  ASSERT_EQ(a.status, 0);
  const auto lines = Lines(a.output);
  ASSERT_EQ(lines.size(), 31u);
  EXPECT_EQ(lines[0].rfind("frame 0 state ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[30].rfind("digest ", 0), 0u) << lines[30];
  const auto b = RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "30", "--input", Path("walk.input"), "--digest"});
  EXPECT_EQ(b.output, a.output);
  // Another input gives another digest from the frame it differs on.
  WriteFileBytes(Path("other.input"), "0 -\n5 RIGHT\n13 RIGHT Z\n");
  const auto c = RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "30", "--input", Path("other.input")});
  const auto other = Lines(c.output);
  ASSERT_EQ(other.size(), 30u);
  EXPECT_EQ(other[11], lines[11]);
  EXPECT_NE(other[12], lines[12]);
  EXPECT_NE(other[29], lines[29]);
}

// The lines of the frames in play (state 2), without their frame numbers: a replay
// shows its own banner before play, so it reaches the same states in other frames.
std::vector<std::string> PlayStates(const std::string& output) {
  std::vector<std::string> states;
  for (const std::string& line : Lines(output)) {
    if (line.find(" mode 2 ") == std::string::npos) continue;
    states.push_back(line.substr(line.find(" state ")));
  }
  return states;
}

TEST_F(HeadlessTest, ARecordedAttemptPlaysBackToTheSameDigests) {
  // Play starts after the fade and the start banners; the run walks, jumps and stops.
  WriteFileBytes(Path("play.input"), "0 -\n180 RIGHT\n190 RIGHT Z\n200 -\n");
  const auto live = RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "230", "--input", Path("play.input"), "--seed",
                                         "12345", "--record", Path("walk.rplz_771")});
  ASSERT_EQ(live.status, 0);
  const std::vector<std::string> played = PlayStates(live.output);
  ASSERT_GT(played.size(), 30u);
  // The playback shows its own banner before play: 300 frames reach past the log's end
  // into the banner of the next round.
  const auto back = RunTool("headless", {PristineSample(), "--replay", Path("walk.rplz_771"), "--frames", "300"});
  ASSERT_EQ(back.status, 0);
  const std::vector<std::string> replayed = PlayStates(back.output);
  ASSERT_GE(replayed.size(), played.size());
  EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + played.size()), played);
  // recdump reads the file the runner wrote: the seed and one entry per play step (the
  // frame that enters play only draws).
  const auto dump = RunTool("recdump", {Path("walk.rplz_771")});
  ASSERT_EQ(dump.status, 0);
  EXPECT_NE(dump.output.find("\"m_nSeed\":12345"), std::string::npos) << dump.output.substr(0, 200);
  EXPECT_NE(dump.output.find("\"frames\":" + std::to_string(played.size() - 1)), std::string::npos);
  // Past its end the replay starts again from its banner.
  const std::vector<std::string> lines = Lines(back.output);
  size_t lastPlay = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(" mode 2 ") != std::string::npos) lastPlay = i;
  ASSERT_LT(lastPlay + 1, lines.size());
  EXPECT_NE(lines[lastPlay + 1].find(" mode 1 "), std::string::npos) << lines[lastPlay + 1];
}

TEST_F(HeadlessTest, DamagedReplaysAndBadArgumentsAreRefused) {
  ASSERT_EQ(RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "10", "--record", Path("r.rplz_771")}).status, 0);
  const std::string bytes = ReadFileBytes(Path("r.rplz_771"));
  WriteFileBytes(Path("cut.rplz_771"), bytes.substr(0, bytes.size() - 5));
  EXPECT_EQ(RunTool("headless", {PristineSample(), "--replay", Path("cut.rplz_771")}).status, 1);
  EXPECT_EQ(RunTool("headless", {PristineSample(), "--replay", Path("missing.rplz_771")}).status, 1);
  WriteFileBytes(Path("bad.input"), "0 LEFT\n0 RIGHT\n");
  EXPECT_EQ(RunTool("headless", {PristineSample(), "--input", Path("bad.input")}).status, 1);
  EXPECT_EQ(RunTool("headless", {}).status, 2);
  EXPECT_EQ(RunTool("headless", {PristineSample(), "--input", "a", "--replay", "b"}).status, 2);
  EXPECT_EQ(RunTool("headless", {PristineSample(), "--shot", "x.png"}).status, 2);
  EXPECT_EQ(RunTool("headless", {Path("no-such-game")}).status, 1);
}

TEST_F(HeadlessTest, ShotsAreWrittenAsPngPicturesOfTheScreen) {
  const auto run = RunTool("headless", {PristineSample(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "5", "--shot", "2:" + Path("two.png"), "--shot",
                                        "4:" + Path("four.png")});
  ASSERT_EQ(run.status, 0);
  for (const char* name : {"two.png", "four.png"}) {
    const std::string png = ReadFileBytes(Path(name));
    ASSERT_GT(png.size(), 24u) << name;
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // IHDR: width and height, big-endian.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xE0", 8));
  }
}
}  // namespace
