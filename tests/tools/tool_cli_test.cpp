// The command-line conventions every tool keeps: -h/--help prints the usage on stdout
// with status 0, an unknown option is named on stderr with status 2, a folder or file
// that cannot be opened is named with the system's reason and status 1; the viewer's
// and the headless runner's shots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::Quote;
using tool_test::RunTool;

using tool_test::TempDir;

// Each name serves three times: as the folder and the program in ToolPath, and as the word that
// must follow "usage: " in the help text.
const char* const kTools[] = {"make-sample", "projcheck", "recdump",  "viewer",     "headless",
                              "startprobe",  "gfxdemo",   "fontdemo", "effectdemo"};

// Runs a tool in an empty folder of its own without a display.
tool_test::Run RunIn(const std::string& dir, const std::string& tool, const std::string& args) {
  // The cd makes files with relative names land in dir, where a test can count them. A tool that
  // hangs is killed after 60 seconds; timeout then ends with 137, which RunCommand turns into
  // signal 9 and status -1. Only the paths built here are quoted: args goes to the shell as it
  // stands, so callers quote their own paths.
  return tool_test::RunCommand("cd " + Quote(dir) + " && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_HEADLESS=1 " +
                               "timeout -s KILL 60 " + Quote(tool_test::ToolPath(tool)) + " " + args +
                               " 2>" + Quote(dir + "/.stderr"));
}

// Holds the last run only, since the shell empties the file at the start of each RunIn in the same
// folder.
std::string Errors(const std::string& dir) { return testing_support::ReadFileBytes(dir + "/.stderr"); }

TEST(ToolCommandLine, EveryToolAnswersHelpAndNamesAnUnknownOption) {
  for (const char* tool : kTools) {
    SCOPED_TRACE(tool);
    for (const char* help : {"--help", "-h"}) {
      TempDir dir;
      const tool_test::Run run = RunIn(dir.path, tool, help);
      EXPECT_EQ(run.signal, 0);
      EXPECT_EQ(run.status, 0) << Errors(dir.path);
      // With position 0, rfind can match only at the very start, so text printed before the usage
      // line fails the check.
      EXPECT_EQ(run.output.rfind(std::string("usage: ") + tool, 0), 0u) << run.output;
      // Nothing written: no folder named --help, no log.
      size_t entries = 0;
      // The shell's redirection creates .stderr itself, so that one entry is not counted against
      // the tool.
      for (const auto& e : fs::directory_iterator(dir.path)) entries += e.path().filename() != ".stderr";
      EXPECT_EQ(entries, 0u);
    }
    TempDir dir;
    const tool_test::Run run = RunIn(dir.path, tool, "--no-such-option");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(Errors(dir.path).find("unknown option --no-such-option"), std::string::npos) << Errors(dir.path);
    EXPECT_EQ(run.output, "");
  }
}

TEST(ToolCommandLine, AFolderOrFileThatCannotBeOpenedIsNamedWithTheReasonAndFails) {
  const struct {
    const char* tool;
    const char* args;
  } cases[] = {
      {"projcheck", "/nonexistent/game"},
      {"viewer", "/nonexistent/game --frames 1"},
      {"headless", "/nonexistent/game --frames 1"},
      {"recdump", "/nonexistent/game/data/System.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    TempDir dir;
    const tool_test::Run run = RunIn(dir.path, c.tool, c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(Errors(dir.path).find("cannot be opened: No such file or directory"), std::string::npos)
        << Errors(dir.path);
  }
}

TEST(ToolCommandLine, ViewerWritesTheShotInTheFormatItsNameAsksFor) {
  tool_test::SampleCopy copy;
  for (const char* name : {"shot.png", "shot.PNG", "shot.bmp"}) {
    SCOPED_TRACE(name);
    const std::string shot = copy / name;
    const tool_test::Run run = RunIn(copy.path(), "viewer", Quote(copy.path()) + " --frames 2 --shot " + Quote(shot));
    ASSERT_EQ(run.status, 0) << Errors(copy.path());
    const std::string bytes = testing_support::ReadFileBytes(shot);
    // Only a lower-case .bmp counts as a bitmap here, so shot.PNG must come out as a PNG although
    // its ending is in capitals.
    const bool png = std::string(name).find(".bmp") == std::string::npos;
    const std::string magic = png ? "\x89PNG" : "BM";
    // A file shorter than the signature gives a shorter substring and fails the comparison; an
    // empty one does not throw.
    EXPECT_EQ(bytes.substr(0, magic.size()), magic);
  }
}

TEST(ToolCommandLine, ViewerFailsWithoutAShotWhenTheStageAskedForCannotBeLoaded) {
  tool_test::SampleCopy copy;
  const std::string shot = copy / "shot.bmp";
  // The single quotes keep the shell from eating the backslashes of the project path.
  const tool_test::Run run = RunIn(copy.path(), "viewer",
                                   Quote(copy.path()) + " --stage 'data\\stgz\\nothing.stgz' --frames 2 --shot " +
                                       Quote(shot));
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_NE(Errors(copy.path()).find("nothing.stgz"), std::string::npos) << Errors(copy.path());
}

TEST(ToolCommandLine, HeadlessRefusesAShotOfAFrameTheRunDoesNotReach) {
  tool_test::SampleCopy copy;
  const std::string shot = copy / "x.png";
  // Frames count from 0, so a run of 5 has frames 0 to 4 and a shot of frame 10 is refused as a
  // bad command line, with status 2.
  const tool_test::Run run =
      RunIn(copy.path(), "headless", Quote(copy.path()) + " --shot 10:" + Quote(shot) + " --frames 5");
  EXPECT_EQ(run.status, 2);
  // This must be checked before the second run, which writes to the same path.
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_NE(Errors(copy.path()).find("does not reach"), std::string::npos) << Errors(copy.path());
  // The last frame of the run is one it reaches.
  EXPECT_EQ(RunIn(copy.path(), "headless", Quote(copy.path()) + " --shot 4:" + Quote(shot) + " --frames 5").status, 0)
      << Errors(copy.path());
  EXPECT_TRUE(fs::exists(shot));
}

}  // namespace
