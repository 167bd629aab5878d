// On a virtual X server of its own, the demo opens the window, presents a palette gradient
// through the presenter, then changes the palette without drawing again; screenshots of
// the window show both.  A second test makes the window calls of the drawing code on the
// demo's window: a windowed present at the client rectangle in screen coordinates, a
// frameless top-most window, minimising and showing it again.  Skipped when Xvfb or
// ImageMagick's import (and for the second, xwininfo) is not installed.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "xvfb_support.h"

namespace {

using namespace xvfb_support;

class GfxXvfb : public XvfbDemoTest {};

TEST_F(GfxXvfb, DemoWindowShowsThePaletteGradientAndItsChangeWithoutARedraw) {

  // The demo, its input a pipe we write commands into.
  const std::string ready = dir.path() + "/ready";
  const std::string title = "gfxdemo-" + std::to_string(getpid());
  Child app;
  Fd commands;
  ASSERT_TRUE(StartDemo(demo, name, {"--window", "--title", title, "--ready", ready, "--seconds", "60"}, app, commands));

  auto expectBands = [](const Picture& shot, uint32_t (*colour)(int)) {
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    for (int band = 0; band < 16; ++band)
      for (int y : {5, 240, 475}) {
        const int index = band * 16 + 8;
        EXPECT_EQ(shot.At(band * 40 + 20, y), colour(index)) << "band " << band << " y " << y;
      }
  };

  ASSERT_TRUE(WaitForFile(ready + ".1", app, 30000)) << "the demo ended with " << app.exitCode;
  Picture first;
  ASSERT_TRUE(Screenshot(import, name, title, dir.path() + "/first.ppm", first));
  expectBands(first, [](int i) { return static_cast<uint32_t>(i << 16 | (255 - i)); });

  ASSERT_EQ(write(commands.fd, "next\n", 5), 5);
  ASSERT_TRUE(WaitForFile(ready + ".2", app, 30000)) << "the demo ended with " << app.exitCode;
  Picture second;
  ASSERT_TRUE(Screenshot(import, name, title, dir.path() + "/second.ppm", second));
  expectBands(second, [](int i) { return static_cast<uint32_t>(i << 8); });

  ASSERT_EQ(write(commands.fd, "quit\n", 5), 5);
  commands.Close();
  EXPECT_TRUE(app.Wait(120000));
  EXPECT_EQ(app.exitCode, 0);
  server.Stop();
}

TEST_F(GfxXvfb, WindowCallsMoveFrameAndShowStateOfTheDemoWindow) {
  const std::string xwininfo = FindProgram("xwininfo");
  if (xwininfo.empty()) GTEST_SKIP() << "xwininfo is not installed";
  const std::string ready = dir.path() + "/ready";
  const std::string title = "gfxwin-" + std::to_string(getpid());
  Child app;
  Fd commands;
  ASSERT_TRUE(StartDemo(demo, name, {"--window", "--title", title, "--ready", ready, "--seconds", "60"}, app, commands));
  ASSERT_TRUE(WaitForFile(ready + ".1", app, 30000)) << "the demo ended with " << app.exitCode;
  auto output = [&](const std::vector<std::string>& args) {
    const std::string path = dir.path() + "/out.txt";
    EXPECT_TRUE(RunToFile(args, path)) << args[0];
    return testing_support::ReadFileBytes(path);
  };
  auto bandsShown = [&](const std::string& file) {
    Picture shot;
    ASSERT_TRUE(Screenshot(import, name, title, dir.path() + "/" + file, shot));
    ASSERT_EQ(shot.width, 640);
    for (int band : {0, 7, 15}) EXPECT_EQ(shot.At(band * 40 + 20, 240), static_cast<uint32_t>((band * 16 + 8) << 16 | (255 - band * 16 - 8))) << file << " band " << band;
  };

  // The window is not at the screen's corner, and the picture fills its client area all
  // the same: the present at the client rectangle was moved back by the window position.
  const std::string info = output({xwininfo, "-display", name, "-name", title});
  EXPECT_EQ(info.find("Absolute upper-left X:  0\n"), std::string::npos) << info;
  bandsShown("placed.ppm");

  // Full screen's window: top-most and without a frame.
  ASSERT_EQ(write(commands.fd, "popup\n", 6), 6);
  ASSERT_TRUE(WaitForFile(ready + ".w1", app, 30000)) << "the demo ended with " << app.exitCode;
  // (Without a window manager the X server keeps no frame or stacking of its own to look at.)
  const std::string look = testing_support::ReadFileBytes(ready + ".w1");
  EXPECT_NE(look.find("borderless"), std::string::npos) << look;
  EXPECT_NE(look.find("on-top"), std::string::npos) << look;

  // Minimised without activation, then shown normally again with its picture.
  ASSERT_EQ(write(commands.fd, "minimize\n", 9), 9);
  ASSERT_TRUE(WaitForFile(ready + ".w2", app, 30000)) << "the demo ended with " << app.exitCode;
  ASSERT_EQ(write(commands.fd, "restore\n", 8), 8);
  ASSERT_TRUE(WaitForFile(ready + ".w3", app, 30000)) << "the demo ended with " << app.exitCode;
  EXPECT_EQ(testing_support::ReadFileBytes(ready + ".w3").find("hidden"), std::string::npos);
  EXPECT_NE(output({xwininfo, "-display", name, "-name", title}).find("IsViewable"), std::string::npos);
  bandsShown("restored.ppm");

  ASSERT_EQ(write(commands.fd, "quit\n", 5), 5);
  commands.Close();
  EXPECT_TRUE(app.Wait(120000));
  EXPECT_EQ(app.exitCode, 0);
  server.Stop();
}

}  // namespace
