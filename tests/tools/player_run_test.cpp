// The player run on copies of the sample without a display: its start-up and shut-down
// lines in the main log, the start-up failure paths, the stage named on the command
// line, and a second instance that asks and restarts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::SampleCopy;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// A safety timeout ends a player that would not end by itself.
tool_test::Run RunPlayer(const std::string& game, const std::string& env, const std::string& args = "",
                         const std::string& before = "") {
  return tool_test::RunPlayer(game, env, args, 300, before);
}

// What the last run in game wrote to stderr.
std::string Stderr(const std::string& game) { return testing_support::ReadFileBytes(game + "/.lock/stderr"); }

using tool_test::LogLines;

// The game's System.ini switched to DirectDraw, whose fonts are cached by default.
void UseDirectDraw(const std::string& game) {
  std::string ini = testing_support::ReadFileBytes(game + "/System.ini");
  const size_t at = ini.find("Direct3D=1");
  ASSERT_NE(at, std::string::npos);
  ini.replace(at, 10, "Direct3D=0");
  testing_support::WriteFileBytes(game + "/System.ini", ini);
}

// The index of the first line starting with prefix at or after from, or -1.
int Find(const std::vector<std::string>& lines, const std::string& prefix, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  return -1;
}

TEST(PlayerRun, StartsPlaysAndShutsDownInOrderOnTheSample) {
  SampleCopy game;
  const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=20");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = LogLines(game.path());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "App : ver 771");
  // The sample's Direct3D fonts are not cached: no atlas counts at the shut-down.
  EXPECT_EQ(Find(lines, "Font10 : "), -1);
  EXPECT_EQ(Find(lines, "Font16 : "), -1);
  for (const char* folder : {"user_data/story", "user_data/rplz", "data/stgz/old_ver", "bmp/hbt", "wave", "bgm"})
    EXPECT_TRUE(fs::is_directory(game / folder)) << folder;

  // DirectDraw caches them: both counts, last in the log.
  UseDirectDraw(game.path());
  fs::remove(game / "Report_Game.txt");
  EXPECT_EQ(RunPlayer(game.path(), "PLAYER_FRAMES=20").status, 0);
  const std::vector<std::string> dd = LogLines(game.path());
  ASSERT_GE(dd.size(), 2u);
  EXPECT_EQ(dd[dd.size() - 2].rfind("Font10 : ", 0), 0u) << dd[dd.size() - 2];
  EXPECT_EQ(dd.back().rfind("Font16 : ", 0), 0u) << dd.back();
}

TEST(PlayerRun, EachStartUpFailureEndsWithItsMessageAndAFailingExit) {
  struct Case {
    const char* name;
    std::function<void(const SampleCopy&)> damage;
    const char* line;  // the log line (code page 932), or null for none to look for
  } cases[] = {
      {"no System.dat", [](const SampleCopy& g) { fs::remove(g / "data/System.dat"); },
       "data\\System.dat の読み込みに失敗…"},
      {"no world map", [](const SampleCopy& g) { fs::remove(g / "data/WorldMap.dat"); },
       "data\\WorldMap.dat のロードに失敗！"},
      {"no data nor default",
       [](const SampleCopy& g) {
         fs::remove_all(g / "data");
         fs::remove_all(g / "default");
       },
       "「data」フォルダの作成に失敗…"},
      {"bad palette", [](const SampleCopy& g) { testing_support::WriteFileBytes(g / "bmp/plt/Palette.bmp", "BM"); },
       nullptr},
      // The log cannot be made (as in a read-only folder; the tests may run as root).
      {"a folder in place of the log",
       [](const SampleCopy& g) {
         fs::remove(g / "Report_Game.txt");
         fs::create_directories(g / "Report_Game.txt/x");
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleCopy game;
    fs::create_directories(game / ".lock");
    c.damage(game);
    const tool_test::Run run = RunPlayer(game.path(), "");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    // One line on stderr says that the player did not start (boxes nobody can see are
    // also written there).
    const std::string err = Stderr(game.path());
    size_t starts = 0;
    for (size_t at = err.find("player: "); at != std::string::npos; at = err.find("player: ", at + 1)) ++starts;
    EXPECT_EQ(starts, 1u) << err;
    const std::vector<std::string> lines = LogLines(game.path());
    if (c.line) {
      EXPECT_GE(Find(lines, c.line), 0);
    }
  }
}

// A value of the environment the player cannot take (an input script that cannot be
// used, a frame count, a show state or a way of group hits that is none) stops the player at start, with a
// line on stderr, instead of letting it play on without input or for ever.
TEST(PlayerRun, AnEnvironmentValueThePlayerCannotTakeStopsItAtStart) {
  SampleCopy game;
  testing_support::WriteFileBytes(game / "unknown.input", "0 NoSuchKey\n");
  ASSERT_EQ(mkfifo((game / "fifo.input").c_str(), 0600), 0);
  const auto input = [&](const std::string& path) { return "PLAYER_INPUT=" + Quote(path); };
  const struct {
    const char* name;
    std::string env;
    std::string said;
  } cases[] = {
      {"no file", input(game / "none.input"), "player: PLAYER_INPUT: " + game / "none.input" +
                                                  " cannot be opened: No such file or directory"},
      {"unknown key", input(game / "unknown.input"), "unknown key \"NoSuchKey\""},
      {"a folder", input(game.path()), "player: PLAYER_INPUT: " + game.path() + " cannot be opened: it is not a regular file"},
      {"a FIFO", input(game / "fifo.input"), "fifo.input cannot be opened: it is not a regular file"},
      {"a device", input("/dev/zero"), "/dev/zero cannot be opened: it is not a regular file"},
      {"no frames", "PLAYER_FRAMES=", "player: PLAYER_FRAMES '' is not a number of frames"},
      {"frames abc", "PLAYER_FRAMES=abc", "player: PLAYER_FRAMES 'abc' is not"},
      {"frames 1e3", "PLAYER_FRAMES=1e3", "player: PLAYER_FRAMES '1e3' is not"},
      {"frames past int", "PLAYER_FRAMES=2147483648", "player: PLAYER_FRAMES '2147483648' is not"},
      {"frames -1", "PLAYER_FRAMES=-1", "player: PLAYER_FRAMES '-1' is not"},
      {"show 0", "PLAYER_SHOW=0", "player: PLAYER_SHOW '0' is not a show state from 1 to 10"},
      {"show -1", "PLAYER_SHOW=-1", "player: PLAYER_SHOW '-1' is not"},
      {"show 99999", "PLAYER_SHOW=99999", "player: PLAYER_SHOW '99999' is not"},
      {"show abc", "PLAYER_SHOW=abc", "player: PLAYER_SHOW 'abc' is not"},
      {"group hits", "PLAYER_GROUP_HITS=all", "player: PLAYER_GROUP_HITS 'all' is neither walk nor grid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=30 " + c.env);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    const std::string err = Stderr(game.path());
    EXPECT_NE(err.find(c.said), std::string::npos) << err;
  }
}

// Without a display and without PLAYER_FRAMES the player shows its 600 frames and ends.
TEST(PlayerRun, WithoutADisplayThePlayerEndsAfter600FramesByDefault) {
  SampleCopy game;
  const tool_test::Run run = tool_test::RunPlayer(
      game.path(), "PLAYER_UNPACED=1 PLAYER_DIGEST=1 PLAYER_SHOT_DIR=" + Quote(game / ".lock"), "", 120);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0) << Stderr(game.path());
  const std::string digest = testing_support::ReadFileBytes(game / ".lock/digest.txt");
  EXPECT_NE(digest.find("\nframe 599 "), std::string::npos);
  EXPECT_EQ(digest.find("\nframe 700 "), std::string::npos);
}

// A bad index met during play ends the player as its other failures do: status 1.
TEST(PlayerRun, AnEndAfterABadIndexFails) {
  SampleCopy game;
  // The host of the command stage runs a code statement whose operator has no right side.
  std::string bytes = testing_support::ReadFileBytes(game / "data/stgz/c04-1.stgz_000");
  const std::string code = "S1 = S1 + 30";
  const size_t at = bytes.find(code);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, code.size(), "S1 = S1 +   ");
  testing_support::WriteFileBytes(game / "data/stgz/c04-1.stgz_000", bytes);
  const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=900", "'data\\stgz\\c04-1.stgz'");
  EXPECT_EQ(run.signal, 0);
  const std::vector<std::string> lines = LogLines(game.path());
  ASSERT_GE(Find(lines, "err V["), 0) << "the statement did not run";
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(Stderr(game.path()).find("bad index"), std::string::npos) << Stderr(game.path());
}

// Every file under a folder with its bytes.
std::vector<std::string> Files(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) out.push_back(e.path().string() + ": " + testing_support::ReadFileBytes(e.path()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A folder the player writes into that is a symbolic link to a folder elsewhere is
// refused at the start with a message that names it, and nothing outside the game
// folder changes.
TEST(PlayerRun, AFolderItWritesIntoThatIsALinkIsRefusedAndNamed) {
  const struct {
    const char* link;  // OS path in the game folder
    const char* line;  // the log line (code page 932)
  } cases[] = {
      {"user_data", "user_data はシンボリックリンクです。"},
      {"user_data/story", "user_data\\story はシンボリックリンクです。"},
      {"user_data/rplz", "user_data\\rplz はシンボリックリンクです。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    testing_support::ScopedTempDir outside;
    testing_support::WriteFileBytes(outside.path() + "/Window.dat", "keep me");
    const std::vector<std::string> before = Files(outside.path());
    SampleCopy game;
    fs::create_directories(game / ".lock");
    fs::create_directories(game / "user_data");
    fs::remove_all(game / c.link);
    fs::create_directory_symlink(outside.path(), game / c.link);
    const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=20");
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_GE(Find(LogLines(game.path()), c.line), 0) << testing_support::ReadFileBytes(game / "Report_Game.txt");
    EXPECT_EQ(Files(outside.path()), before);
  }
}

// Under a file-size limit a write past it fails like a write to a full disk: the
// player is not ended by the signal, plays its frames and ends in order, and the file
// it could not replace keeps its old bytes with no temporary file left beside it.
TEST(PlayerRun, UnderAFileSizeLimitAWriteFailsAndPlayGoesOn) {
  SampleCopy game;
  ASSERT_EQ(RunPlayer(game.path(), "PLAYER_FRAMES=5").status, 0);
  const std::string window = testing_support::ReadFileBytes(game / "user_data/Window.dat");
  ASSERT_FALSE(window.empty());
  const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=30", "", "ulimit -f 0 &&");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(testing_support::ReadFileBytes(game / "user_data/Window.dat"), window);
  for (const auto& e : fs::recursive_directory_iterator(game / "user_data"))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

TEST(PlayerRun, ACommandLineNamingNoFileOrTooLongStartsAtTheTitle) {
  SampleCopy game;
  const std::string longName(270, 'a');
  for (const std::string& name : {std::string("nothing_here"), longName}) {
    const tool_test::Run run = RunPlayer(game.path(), "PLAYER_FRAMES=5", name);
    EXPECT_EQ(run.status, 0);
    const std::string expected = "「" + name + "」の読み込みに失敗しました！";
    EXPECT_GE(Find(LogLines(game.path()), expected), 0) << name.size();
  }
}

// A player started in the background (no frame limit it would reach), ended by the test.
class BackgroundPlayer {
 public:
  BackgroundPlayer(const std::string& game, const std::string& lockDir) {
    m_pid = fork();
    if (m_pid == 0) {
      if (chdir(game.c_str()) != 0) _exit(127);
      setenv("PLAYER_HEADLESS", "1", 1);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("PLAYER_LOCK_DIR", lockDir.c_str(), 1);
      setenv("PLAYER_FRAMES", "2147483647", 1);
      const std::string path = tool_test::ToolPath("player");
      execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BackgroundPlayer() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // The exit status once it has ended, or -1 for a signal.
  int Wait() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
  pid_t m_pid = -1;
};

// Waits until the lock file of the first player exists and is locked (its log then has
// its version line), for two minutes at most (against a hang only).
void WaitForStart(const std::string& game) {
  for (int i = 0; i < 12000 && LogLines(game).size() < 2; ++i) usleep(10000);
}

TEST(PlayerRun, ASecondInstanceAsksAndNoOrNobodyLeavesTheFirstYesEndsItInOrder) {
  char tmpl[] = "/tmp/player-lockdir-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string lockDir = tmpl;
  SampleCopy first, second;
  // DirectDraw, so that a player that started and ended in order leaves the font counts.
  UseDirectDraw(first.path());
  UseDirectDraw(second.path());
  BackgroundPlayer running(first.path(), lockDir);
  WaitForStart(first.path());
  usleep(300000);

  // Without a display and without a scripted answer nobody can be asked: the new start
  // ends and the running player stays.
  tool_test::Run run = RunPlayer(second.path(), "PLAYER_LOCK_DIR=" + lockDir + " PLAYER_FRAMES=5");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Find(LogLines(second.path()), "Font10 : "), -1);  // it never started
  EXPECT_TRUE(running.Running());
  // A second start in the running player's own folder leaves its log as it was.
  const std::vector<std::string> before = LogLines(first.path());
  run = RunPlayer(first.path(), "PLAYER_LOCK_DIR=" + lockDir + " PLAYER_MSGBOX_ANSWER=no");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> after = LogLines(first.path());
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
  EXPECT_TRUE(running.Running());
  // The game folder has its own lock: a start there with a lock folder of its own asks
  // the same, and nobody answering leaves the running player and its log as they were.
  char otherTmpl[] = "/tmp/player-lockdir-XXXXXX";
  ASSERT_NE(mkdtemp(otherTmpl), nullptr);
  run = RunPlayer(first.path(), std::string("PLAYER_LOCK_DIR=") + otherTmpl + " PLAYER_FRAMES=5");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(Stderr(first.path()).find("Running this program now. Restart?"), std::string::npos) << Stderr(first.path());
  const std::vector<std::string> afterOther = LogLines(first.path());
  ASSERT_GE(afterOther.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), afterOther.begin()));
  EXPECT_TRUE(running.Running());
  fs::remove_all(otherTmpl);

  run = RunPlayer(second.path(), "PLAYER_LOCK_DIR=" + lockDir + " PLAYER_MSGBOX_ANSWER=no");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Find(LogLines(second.path()), "Font10 : "), -1);
  EXPECT_TRUE(running.Running());

  run = RunPlayer(second.path(), "PLAYER_LOCK_DIR=" + lockDir + " PLAYER_MSGBOX_ANSWER=yes PLAYER_FRAMES=5");
  EXPECT_EQ(run.status, 0);
  EXPECT_GE(Find(LogLines(second.path()), "Font10 : "), 0);
  EXPECT_EQ(running.Wait(), 0);  // SIGTERM closed it in order
  EXPECT_GE(Find(LogLines(first.path()), "Font16 : "), 0);
  fs::remove_all(lockDir);
}

}  // namespace

namespace {

// A lock that cannot be taken safely is never silently off: a lock folder the user named
// that others can enter refuses the start before the log is touched; without a private
// runtime folder the player starts and says in its log that the lock is off.
TEST(PlayerRun, ALockFolderThatIsNotPrivateIsRefusedOrReported) {
  SampleCopy game;
  const std::string open = game.path() + "/open-lock";
  fs::create_directories(open);
  fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::replace);
  tool_test::Run run = RunPlayer(game.path(), "PLAYER_LOCK_DIR=" + Quote(open) + " PLAYER_FRAMES=5");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(Stderr(game.path()).find("PLAYER_LOCK_DIR"), std::string::npos) << Stderr(game.path());
  EXPECT_FALSE(fs::exists(game.path() + "/Report_Game.txt"));
  EXPECT_TRUE(fs::is_empty(open));

  // No runtime folder, and the cache's folder for one is open to others.
  const std::string home = game.path() + "/.lock/home";
  const std::string cacheRun = home + "/.cache/player-run-" + std::to_string(getuid());
  fs::create_directories(cacheRun);
  fs::permissions(cacheRun, fs::perms::owner_all | fs::perms::others_exec, fs::perm_options::replace);
  run = tool_test::RunCommand("cd " + Quote(game.path()) +
                              " && env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME -u PLAYER_LOCK_DIR HOME=" + Quote(home) +
                              " PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_FRAMES=5 "
                              "timeout -s KILL 60 " + Quote(tool_test::ToolPath("player")) + " 2>/dev/null");
  EXPECT_EQ(run.status, 0);
  const std::vector<std::string> lines = LogLines(game.path());
  EXPECT_GE(Find(lines, "WinMain : the single-player lock is off"), 0);
}

}  // namespace

namespace {

// The number recdump prints for a member of a record file (-1 when it is not there).
int RecordInt(const std::string& file, const std::string& member) {
  const tool_test::Run run = tool_test::RunCommand(Quote(tool_test::ToolPath("recdump")) + " " + Quote(file));
  const size_t at = run.output.find("\"" + member + "\"");
  if (at == std::string::npos) return -1;
  const size_t digit = run.output.find_first_of("-0123456789", at + member.size() + 2);
  return digit == std::string::npos ? -1 : std::atoi(run.output.c_str() + digit);
}

// The program closed while the options screen shows keeps the changes made there (the
// palette had already changed): the close saves the option record as leaving does.
TEST(PlayerRun, AClosedOptionsScreenKeepsItsChanges) {
  SampleCopy game;
  // The title's sixth entry (the options), the first row (the palette scheme) up by one,
  // decided; the player is closed (its frame count) while the screen still shows.
  testing_support::WriteFileBytes(game.path() + "/options.input",
                                  "0 -\n100 DOWN\n102 -\n120 DOWN\n122 -\n140 DOWN\n142 -\n160 DOWN\n162 -\n"
                                  "180 DOWN\n182 -\n200 Z\n202 -\n300 Z\n302 -\n330 UP\n332 -\n350 Z\n352 -\n");
  const tool_test::Run run =
      RunPlayer(game.path(), "PLAYER_UNPACED=1 PLAYER_FRAMES=420 PLAYER_INPUT=" + Quote(game.path() + "/options.input"));
  EXPECT_EQ(run.status, 0) << Stderr(game.path());
  const std::string file = game.path() + "/user_data/Option.dat";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(RecordInt(file, "m_nPaletteScheme"), 1);
}

}  // namespace
