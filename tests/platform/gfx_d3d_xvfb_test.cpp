// On a virtual X server of its own, the demo draws a textured quad turned 30 degrees
// through the Direct3D stand-in; a screenshot of the window shows the four quarters of the
// texture where the turn puts them and the grey background around.  Skipped when Xvfb or
// ImageMagick's import is not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/test_support.h"
#include "xvfb_support.h"

namespace {

using namespace xvfb_support;

class GfxD3DXvfb : public XvfbDemoTest {};

TEST_F(GfxD3DXvfb, DemoWindowShowsATurnedTexturedQuad) {
  const std::string ready = dir.path() + "/ready";
  const std::string title = "d3ddemo-" + std::to_string(getpid());
  Child app;
  Fd commands;
  ASSERT_TRUE(StartDemo(demo, name, {"--d3d", "--title", title, "--ready", ready, "--seconds", "60"}, app, commands));
  ASSERT_TRUE(WaitForFile(ready + ".1", app, 30000)) << "the demo ended with " << app.exitCode;
  Picture shot;
  ASSERT_TRUE(Screenshot(import, name, title, dir.path() + "/quad.ppm", shot));
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 480);

  // A point (u, v) of the quad relative to its centre lands at the centre plus the turn.
  const double s = std::sin(30 * M_PI / 180), c = std::cos(30 * M_PI / 180);
  auto at = [&](double u, double v) {
    return shot.At(static_cast<int>(std::lround(320 + c * u - s * v)), static_cast<int>(std::lround(240 + s * u + c * v)));
  };
  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, yellow = 0xFFFF00, grey = 0x404040;
  for (double d : {20.0, 50.0, 90.0}) {
    EXPECT_EQ(at(-d, -d), red) << d;
    EXPECT_EQ(at(d, -d), green) << d;
    EXPECT_EQ(at(-d, d), blue) << d;
    EXPECT_EQ(at(d, d), yellow) << d;
  }
  EXPECT_EQ(at(95, -95), green) << "a corner that the turn moves outside the upright square";
  EXPECT_EQ(shot.At(320 + 95, 240 + 95), grey) << "a corner of the upright square left empty by the turn";
  EXPECT_EQ(shot.At(5, 5), grey);
  EXPECT_EQ(shot.At(635, 475), grey);
  EXPECT_EQ(at(0, -115), grey) << "just above the turned top edge";

  ASSERT_EQ(write(commands.fd, "quit\n", 5), 5);
  commands.Close();
  EXPECT_TRUE(app.Wait(120000));
  EXPECT_EQ(app.exitCode, 0);
  server.Stop();
}

}  // namespace
