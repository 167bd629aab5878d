// The message box in a real X window (a private Xvfb; skipped without Xvfb, xdotool
// or ImageMagick's import): asked before any game window exists, as at start-up, it
// shows its Japanese text in the dialog font, and the keys of the X server answer it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"
#include "xvfb_support.h"

namespace {

// Runs in the X server of the test below: two boxes, their answers on standard output.
TEST(MessageBoxXvfbInner, BoxesShowAndTakeKeys) {
  if (!std::getenv("PLAYER_MSGBOX_XVFB")) GTEST_SKIP() << "run by MessageBoxXvfb";
  // (this file is UTF-8; boxes take code page 932)
  const int restart = MessageBox(nullptr, plat::Utf8ToSjis("既に起動しています。\n実行中のプログラムを閉じて再起動しますか？").c_str(),
                                 plat::Utf8ToSjis("二重起動").c_str(), MB_YESNO | MB_DEFBUTTON2);
  std::printf("answer1=%d\n", restart);
  std::fflush(stdout);
  const int damaged =
      MessageBox(nullptr, plat::Utf8ToSjis("セーブファイル user_data\\story\\Story01.dat が壊れているため読み込めません！").c_str(),
                 plat::Utf8ToSjis("エラー").c_str(), MB_OK);
  std::printf("answer2=%d\n", damaged);
  std::fflush(stdout);
}

// Dots of the box (its face colour) and the text's ink inside the box's bounds.
struct BoxDots {
  int face = 0, ink = 0, width = 0;
};
BoxDots Measure(const xvfb_support::Picture& shot) {
  int x0 = shot.width, y0 = shot.height, x1 = -1, y1 = -1;
  BoxDots d;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == 0xD4D0C8) {
        ++d.face;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) d.ink += shot.At(x, y) == 0x000000;
  d.width = x1 - x0 + 1;
  return d;
}

TEST(MessageBoxXvfb, TheBoxShowsItsTextAndItsButtonsAnswerTheKeys) {
  if (xvfb_support::FindProgram("Xvfb").empty()) GTEST_SKIP() << "no Xvfb";
  for (const char* tool : {"/usr/bin/xdotool", "/usr/bin/import"})
    if (access(tool, X_OK) != 0) GTEST_SKIP() << "no " << tool;
  testing_support::ScopedTempDir dir;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(n, 0);
  const std::string d = dir.path();
  // Each box: wait for its window (found by its caption: the second box may reuse the
  // first one's window id) and give it the keyboard (there is no window manager to do it,
  // and a busy machine maps it late), a screenshot, then keys: Left takes the first box's
  // focus from "No" (its default) to "Yes", Return presses it; Return closes the second.
  // A wait ends as well when the boxes' program ends, or answers the box it waits for
  // without showing it (a box that cannot open its window takes its default answer).
  const std::string script =
      "export LSAN_OPTIONS=detect_leaks=0\n"
      "env -u PLAYER_HEADLESS -u PLAYER_MSGBOX_ANSWER -u GTEST_SHARD_INDEX -u GTEST_TOTAL_SHARDS "
      "-u GTEST_SHARD_STATUS_FILE SDL_VIDEODRIVER=x11 PLAYER_MSGBOX_XVFB=1 '" + std::string(self, n) +
      "' --gtest_filter=MessageBoxXvfbInner.* >'" + d + "/inner.txt' 2>&1 & pid=$!\n"
      "running() { kill -0 $pid 2>/dev/null || { echo 'the boxes ended early'; exit 1; }; }\n"
      "box() {\n"
      "  echo \"step: waiting for the box $1\"; w=\n"
      "  while [ -z \"$w\" ]; do\n"
      "    running; sleep 0.05\n"
      "    grep -q \"^$3=\" '" + d + "/inner.txt' && { echo \"the box $1 did not show\"; exit 1; }\n"
      "    for v in $(xdotool search --onlyvisible --pid $pid 2>/dev/null); do\n"
      "      [ \"$(xdotool getwindowname $v 2>/dev/null)\" = \"$1\" ] && w=$v\n"
      "    done\n"
      "  done\n"
      "  xdotool windowfocus --sync $w; sleep 1; import -window root -depth 8 ppm:'" + d + "/'$2\n"
      "}\n"
      "box 二重起動 box1.ppm answer1\n"
      "xdotool key Left Return\n"
      "box エラー box2.ppm answer2\n"
      "xdotool key Return\n"
      "echo 'step: waiting for the boxes to end'; wait $pid; echo status=$?\n";
  testing_support::WriteFileBytes(d + "/run.sh", script);
  const xvfb_support::ScriptRun run = xvfb_support::RunOnOwnXvfb(d + "/run.sh", "800x600x24");
  const std::string inner = testing_support::ReadFileBytes(d + "/inner.txt");
  ASSERT_EQ(run.status, 0) << run.output << inner;
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output << inner;
  EXPECT_NE(inner.find("answer1=6\n"), std::string::npos) << inner;  // IDYES
  EXPECT_NE(inner.find("answer2=1\n"), std::string::npos) << inner;  // IDOK
  for (const char* shot : {"/box1.ppm", "/box2.ppm"}) {
    xvfb_support::Picture picture;
    ASSERT_TRUE(xvfb_support::ReadPpm(d + shot, picture)) << shot;
    const BoxDots box = Measure(picture);
    // A box shows, and its text has ink: a few hundred dots for its Japanese lines.
    EXPECT_GT(box.face, 20000) << shot;
    EXPECT_GT(box.ink, 400) << shot;
    EXPECT_LT(box.width, 800) << shot;
  }
}

}  // namespace
