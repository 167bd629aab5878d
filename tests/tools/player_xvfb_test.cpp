// The player in a real X window (a private Xvfb; skipped without Xvfb): started with
// the sample's first stage file on its command line, it writes the screenshot asked for
// under the folder it is given and closes in order when asked to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/xvfb_support.h"
#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;

// Shell functions of the scripts below, which start the player in the background as
// $pid: each wait ends the script when the player has ended, and says what it waits for.
//   running          ends the script ("the player ended early") once the player has ended
//   window           waits for the player's window and gives it the keyboard (there is no
//                    window manager to do it)
//   until_file F     waits for the file F
// With the digest (PLAYER_DIGEST=1) in $shots, waits counted in the player's frames:
//   frames           how many frames the player has shown
//   after N          waits until it has shown N frames more
//   until_shown P W  waits until the last frame shown matches P (grep) for at most 600
//                    frames; W names what it waits for
//   tap KEY          holds KEY down for 6 frames, then lets it go for 6
const char kShellWaits[] =
    "running() { kill -0 $pid 2>/dev/null || { echo 'the player ended early'; exit 1; }; }\n"
    "window() {\n"
    "  echo 'step: waiting for the window'; w=\n"
    "  while [ -z \"$w\" ]; do running; w=$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -n 1); "
    "[ -n \"$w\" ] || sleep 0.05; done\n"
    "  xdotool windowfocus --sync $w\n"
    "}\n"
    "until_file() { echo \"step: waiting for $1\"; while [ ! -f \"$1\" ]; do running; sleep 0.01; done; }\n"
    "frames() { if [ -f \"$shots/digest.txt\" ]; then wc -l < \"$shots/digest.txt\"; else echo 0; fi; }\n"
    "after() { t=$(( $(frames) + $1 )); while [ $(frames) -lt $t ]; do running; sleep 0.01; done; }\n"
    "until_shown() {\n"
    "  echo \"step: waiting until $2\"; t=$(( $(frames) + 600 ))\n"
    "  until [ $(frames) -gt 0 ] && sed -n \"$(frames)p\" \"$shots/digest.txt\" | grep -q \"$1\"; do\n"
    "    running; [ $(frames) -ge $t ] && { echo \"not in 600 frames: $2\"; return; }; sleep 0.01\n"
    "  done\n"
    "}\n"
    "tap() { xdotool keydown $1; after 6; xdotool keyup $1; after 6; }\n";

// Runs the player under Xvfb on the first stage until its frame `frame` is written to
// shots/shot_<frame>.bmp, then asks it to close (SIGTERM is its orderly close, the
// window's close request).  input: a scripted input for the test hook, or "".  key: an
// X key name held down in the player's window (through the window system, xdotool)
// from the moment the window shows until the picture is written, or "".
xvfb_support::ScriptRun RunInXvfb(tool_test::SampleCopy& game, const std::string& shots, int frame,
                                  const std::string& input, const std::string& key = "") {
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  const std::string shot = shots + "/shot_" + std::to_string(frame) + ".bmp";
  const std::string script =
      std::string(kShellWaits) + "cd '" + game.path() +
      "'\nenv -u PLAYER_HEADLESS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PLAYER_SHOT_DIR='" + shots +
      "' PLAYER_SHOT_FRAME=" + std::to_string(frame) + " PLAYER_LOCK_DIR='" + shots + "'" +
      (input.empty() ? std::string() : " PLAYER_INPUT='" + input + "'") + " '" + tool_test::ToolPath("player") +
      "' 'data\\stgz\\c01-1.stgz' 2>/dev/null & pid=$!\n" +
      (key.empty() ? std::string() : "window; xdotool keydown " + key + "\n") + "until_file '" + shot + "'\n" +
      (key.empty() ? std::string() : "xdotool keyup " + key + "\n") + "kill -TERM $pid; wait $pid; echo status=$?\n";
  // The window system's libraries, which SDL loads and unloads again, keep a few
  // buffers to the end that no suppression can name once they are unloaded; a
  // sanitizer build does not check for leaks in this run (the other player tests do).
  testing_support::WriteFileBytes(game / "run.sh", "export LSAN_OPTIONS=detect_leaks=0\n" + script);
  return xvfb_support::RunOnOwnXvfb(game / "run.sh", "1024x768x24");
}

bool HaveXvfb() { return !xvfb_support::FindProgram("Xvfb").empty(); }

TEST(PlayerXvfb, PlaysTheStageGivenOnTheCommandLineSteeredShotAndClose) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb";
  tool_test::SampleCopy game;
  // Frame 260: play has begun (after the fade and the banners).  Once standing still,
  // once steered right by the scripted input from frame 180 on, once by the key held
  // in the window: the pictures differ from the still one.
  const xvfb_support::ScriptRun still = RunInXvfb(game, game / "still", 260, "");
  EXPECT_NE(still.output.find("status=0"), std::string::npos) << still.output;
  testing_support::WriteFileBytes(game / "right.input", "0 -\n180 RIGHT\n");
  const xvfb_support::ScriptRun steered = RunInXvfb(game, game / "steered", 260, game / "right.input");
  EXPECT_NE(steered.output.find("status=0"), std::string::npos) << steered.output;
  const std::string a = testing_support::ReadFileBytes(game / "still/shot_260.bmp");
  const std::string b = testing_support::ReadFileBytes(game / "steered/shot_260.bmp");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  EXPECT_NE(a, b) << "the hero walked";
  // The same through the window system: the right arrow key held in the player's
  // window moves the hero as a player's key press does.
  if (access("/usr/bin/xdotool", X_OK) == 0) {
    const xvfb_support::ScriptRun held = RunInXvfb(game, game / "held", 260, "", "Right");
    EXPECT_NE(held.output.find("status=0"), std::string::npos) << held.output;
    const std::string c = testing_support::ReadFileBytes(game / "held/shot_260.bmp");
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(a, c) << "the hero walked";
  }
  const std::string log = testing_support::ReadFileBytes(game / "Report_Game.txt");
  EXPECT_EQ(log.find("の読み込みに失敗"), std::string::npos);
  // Closed in order: the window placement was saved (the sample plays in a window).
  EXPECT_TRUE(fs::exists(game / "user_data/Window.dat"));
}

// Full screen on an X server without a window manager, which does not honour the
// request: in every configuration (both back ends, every depth) the screen shows the
// player's whole frame, enlarged by two on the 1280 x 960 screen, dot for dot.
TEST(PlayerXvfb, FullScreenShowsTheWholeFrameOnEveryConfiguration) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb";
  if (access("/usr/bin/import", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/import";
  tool_test::SampleCopy game;
  const std::vector<std::string> configs = {"Direct3D=1\nBpp=16", "Direct3D=1\nBpp=32", "Direct3D=0\nBpp=8",
                                            "Direct3D=0\nBpp=16", "Direct3D=0\nBpp=32"};
  std::string script = "export LSAN_OPTIONS=detect_leaks=0\n" + std::string(kShellWaits) + "cd '" + game.path() + "'\n";
  for (size_t i = 0; i < configs.size(); ++i) {
    const std::string shots = game / ("shots" + std::to_string(i));
    fs::create_directories(shots);
    fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
    // The title's frame 200 (its fade-in is over), and the screen a moment later.
    script += "printf '" + configs[i] + "\\nWindowMode=0\\nExit\\n' > System.ini\n"
              "env -u PLAYER_HEADLESS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PLAYER_SHOT_DIR='" + shots +
              "' PLAYER_SHOT_FRAME=200 PLAYER_LOCK_DIR='" + shots + "' '" + tool_test::ToolPath("player") +
              "' 2>/dev/null & pid=$!\n"
              "until_file '" + shots + "/shot_200.bmp'\n"
              "sleep 1; import -window root -depth 8 ppm:'" + shots + "/screen.ppm'\n"
              "kill -TERM $pid; wait $pid; echo status" + std::to_string(i) + "=$?\n";
  }
  testing_support::WriteFileBytes(game / "run.sh", script);
  const xvfb_support::ScriptRun run = xvfb_support::RunOnOwnXvfb(game / "run.sh", "1280x960x24");
  for (size_t i = 0; i < configs.size(); ++i) {
    EXPECT_NE(run.output.find("status" + std::to_string(i) + "=0"), std::string::npos) << run.output;
    const std::string shots = game / ("shots" + std::to_string(i));
    plat::gfx::DibImage frame;
    ASSERT_TRUE(plat::gfx::LoadBmpFile(shots + "/shot_200.bmp", frame)) << configs[i];
    ASSERT_EQ(frame.width, 640);
    const std::string ppm = testing_support::ReadFileBytes(shots + "/screen.ppm");
    const std::string header = "P6\n1280 960\n255\n";
    ASSERT_EQ(ppm.compare(0, header.size(), header), 0) << configs[i];
    ASSERT_EQ(ppm.size(), header.size() + 1280u * 960u * 3u) << configs[i];
    const unsigned char* dots = reinterpret_cast<const unsigned char*>(ppm.data() + header.size());
    int differing = 0;
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 1280; ++x) {
        const unsigned char* p = dots + (static_cast<size_t>(y) * 1280 + x) * 3;
        const uint32_t screen = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        differing += screen != (frame.ReadArgb(x / 2, y / 2) & 0xFFFFFFu);
      }
    // (the menu's cursor may have moved on a step of its animation meanwhile)
    EXPECT_LT(differing, 1280 * 960 / 100) << configs[i];
  }
}

// A box the player shows over its window (a damaged save slot chosen on the title), on
// an X server without a window manager: once the box is answered from the keyboard the
// game takes the keys again: button 2 closes the slot list, and Escape ends it.  Each
// step waits for what the player shows (its frames' digest, its windows), so that a
// slow machine only makes it slower.
TEST(PlayerXvfb, AfterItsBoxIsAnsweredTheGameTakesTheKeysAgain) {
  if (!HaveXvfb()) GTEST_SKIP() << "no Xvfb";
  for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/import"})
    if (access(tool, X_OK) != 0) GTEST_SKIP() << "no " << tool;
  tool_test::SampleCopy game;
  fs::create_directories(game / "user_data/story");
  testing_support::WriteFileBytes(game / "user_data/story/Story01.dat", std::string(300, '\x5a'));
  const std::string shots = game / "shots";
  fs::create_directories(shots);
  fs::permissions(shots, fs::perms::owner_all, fs::perm_options::replace);
  // From frame 200 (the title's fade-in is over): Down, button 1: the slot list (the
  // title's state 2); button 1 held on the damaged slot until the box shows (a second
  // window; the game shows no frame meanwhile); Return answers it; button 2 takes the
  // title back to its menu (state 1).
  const std::string script =
      "export LSAN_OPTIONS=detect_leaks=0\nshots='" + shots + "'\n" + kShellWaits + "cd '" + game.path() +
      "'\nenv -u PLAYER_HEADLESS SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy PLAYER_SHOT_DIR=\"$shots\" PLAYER_DIGEST=1 "
      "PLAYER_LOCK_DIR=\"$shots\" '" + tool_test::ToolPath("player") + "' >\"$shots/err.txt\" 2>&1 & pid=$!\n"
      "window\n"
      "echo 'step: waiting for frame 200'; while [ $(frames) -lt 200 ]; do running; sleep 0.01; done\n"
      "boxes() { xdotool search --onlyvisible --pid $pid 2>/dev/null | wc -l; }\n"
      "tap Down; tap z; until_shown 'mode 0 state 2 ' 'the slot list shows'\n"
      "echo 'step: waiting for the box'; xdotool keydown z; t=$(( $(frames) + 600 ))\n"
      "while [ $(boxes) -lt 2 ]; do running; [ $(frames) -ge $t ] && { echo 'no box in 600 frames'; break; }; "
      "sleep 0.01; done\n"
      "xdotool keyup z; sleep 1; import -window root -depth 8 ppm:\"$shots/box.ppm\"\n"
      "echo 'step: waiting for the box to close'; xdotool key Return\n"
      "while [ $(boxes) -ge 2 ]; do running; sleep 0.01; done\n"
      "after 6; import -window root -depth 8 ppm:\"$shots/answered.ppm\"\n"
      "tap x; until_shown 'mode 0 state 1 ' 'button 2 closes the slot list'\n"
      "import -window root -depth 8 ppm:\"$shots/cancelled.ppm\"\n"
      "echo 'step: waiting for Escape to end the player'; xdotool keydown Escape; t=$(( $(frames) + 600 ))\n"
      "while kill -0 $pid 2>/dev/null; do [ $(frames) -ge $t ] && { echo hung; kill -TERM $pid; break; }; "
      "sleep 0.01; done\n"
      "xdotool keyup Escape; wait $pid; echo status=$?\n";
  testing_support::WriteFileBytes(game / "run.sh", script);
  const xvfb_support::ScriptRun run = xvfb_support::RunOnOwnXvfb(game / "run.sh", "640x480x24");
  const std::string err = testing_support::ReadFileBytes(shots + "/err.txt");
  EXPECT_NE(err.find("Story01.dat"), std::string::npos) << err;  // the box was shown and answered
  EXPECT_EQ(run.output.find("not in 600 frames"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("no box"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("hung"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  const std::string box = testing_support::ReadFileBytes(shots + "/box.ppm");
  const std::string answered = testing_support::ReadFileBytes(shots + "/answered.ppm");
  const std::string cancelled = testing_support::ReadFileBytes(shots + "/cancelled.ppm");
  ASSERT_FALSE(answered.empty());
  EXPECT_TRUE(box != answered) << "the box is gone";
  EXPECT_TRUE(answered != cancelled) << "button 2 closed the slot list";
}

}  // namespace
