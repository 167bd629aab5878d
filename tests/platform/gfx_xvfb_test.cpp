// On a virtual X server of its own, the demo opens the window, presents a palette gradient
// through the presenter, then changes the palette without drawing again; screenshots of
// the window show both.  Skipped when Xvfb or ImageMagick's import is not installed.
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
  EXPECT_TRUE(app.Wait(20000));
  EXPECT_EQ(app.exitCode, 0);
  server.Stop();
}

}  // namespace
