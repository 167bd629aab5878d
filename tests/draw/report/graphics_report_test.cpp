// The graphics report: the lines each back end appends to the main log, in order, as
// they are on disk (code page 932, CR LF), and the video memory in megabytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/backend/graphics_report.h"
#include "draw/draw_support.h"
#include "foundation/log.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/diag.h"
#include "platform/gfx/hooks.h"

namespace {

using draw_test::Config;
using draw_test::DrawTest;

// Keeps the configurations whose bUseD3D equals the argument, in the order AllConfigs gives them,
// so the argument must be exactly the value stored there: 0 for DirectDraw, 1 for Direct3D.
std::vector<Config> Configs(int bUseD3D) {
  std::vector<Config> out;
  for (const Config& c : draw_test::AllConfigs())
    if (c.bUseD3D == bUseD3D) out.push_back(c);
  return out;
}

// Code page 932 bytes of the report's Japanese texts.
const std::string kDevice = "---\x83\x66\x83\x6f\x83\x43\x83\x58";  // "---デバイス"
const std::string kYes = "\x81\x9b";                                // "○"
const std::string kNo = "\x81\x7e";                                 // "×"

// Each test opens the display with a log, builds the expected bytes from the configuration and the
// current video memory, and compares them with what one report call adds to the file.
class GraphicsReportTest : public DrawTest {
 protected:
  // Opens the log before the display, so anything logged while the display opens is already in the
  // file when Report takes its mark.
  void OpenWithLog() {
    Write("Report_Game.txt", "");
    ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
    Open({draw_test::Def("bmp\\plt\\Palette.bmp", 0, 1)});
  }
  std::string Log() { return testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }
  // What ReportDisplay appends to the log.
  std::string Report(int bDetail) {
    // The size before the call marks where the report starts; cutting there keeps earlier log
    // lines out of the comparison.
    const size_t before = Log().size();
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void.
    EXPECT_EQ(ReportDisplay(bDetail), 1);
    return Log().substr(before);
  }
  static std::string Head(const Config& c) {
    std::string s = c.nWindowMode ? "Mode : Window\r\n" : "Mode : Fullscreen\r\n";
    AppendFormat(s, "Bpp : %d\r\n", c.nBpp);
    return s;
  }
  // Call this only once the display is open, since memory in use is taken off the budget. The
  // shift by 20 drops the fraction: 95.9 MB gives 95.
  static int FreeMegabytes() {
    return static_cast<int>((plat::gfx::VideoMemoryBudget() - plat::gfx::VideoMemoryUsed()) >> 20);
  }
  // The report of the software display up to its device's limits.
  static std::string SoftwareDeviceOpening(const Config& c) {
    std::string s = Head(c) + "DirectX 9.0c (software display)\r\n";
    AppendFormat(s, "TextureMem : %dMB\r\n", FreeMegabytes());
    // The device's index follows the dashes directly, without a space; the first device is 0.
    return s + kDevice + "0\r\n" +
           "Destination : Software rasteriser\r\n"
           "VRAM : 256 MB\r\n"
           "Driver : plat_swd3d9 1.00.0000.0001\r\n"
           "DDI : 9\r\n"
           "TextureMaxSize : (4096,4096)\r\n"
           "TextureMaxBlend : (1,1)\r\n";
  }
};

using DDReportTest = GraphicsReportTest;
using D3DReportTest = GraphicsReportTest;

TEST_P(DDReportTest, EndsAfterTheRefreshRate) {
  // 100000000 / 1048576 is 95.367..., which the report prints with three decimals and
  // GetVideoMemory cuts to 95. A budget that is not a whole number of megabytes lets the test tell
  // the two apart.
  plat::gfx::SetVideoMemoryBudget(100000000);
  OpenWithLog();
  // Read after opening, so that whatever the display has taken from the budget is counted.
  const uint64_t avail = plat::gfx::VideoMemoryBudget() - plat::gfx::VideoMemoryUsed();
  std::string expected = Head(GetParam()) + "VRAM Total : 95.367MB\r\n";
  AppendFormat(expected, "VRAM Free : %.3fMB\r\nRR : 60\r\n", static_cast<double>(avail) / 1048576.0);
  // Detail is asked for, yet the DirectDraw report still stops at the refresh rate.
  EXPECT_EQ(Report(1), expected);

  int total = -1, free = -1;
  GetVideoMemory(&total, &free);
  EXPECT_EQ(total, 95);
  EXPECT_EQ(free, static_cast<int>(avail / 1048576));
  // The marker text shows that a refused call leaves the caller's string alone.
  std::string text = "unchanged";
  EXPECT_EQ(ReportDxDiag(&text, 1), 0);
  EXPECT_EQ(text, "unchanged");
}

TEST_P(D3DReportTest, DescribesTheDisplayDevice) {
  OpenWithLog();
  std::string expected = SoftwareDeviceOpening(GetParam());
  expected += "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\r\n"
             "D3DCAPS2_DYNAMICTEXTURES\r\n"
             "DirectDraw : " + kYes + "\r\n" +
             "Direct3D : " + kYes + "\r\n" +
             "AGP : " + kNo + "\r\n";
  EXPECT_EQ(Report(0), expected);

  // Starting from -1 proves that the zeros below are written by the call and not left over.
  int total = -1, free = -1;
  GetVideoMemory(&total, &free);
  EXPECT_EQ(total, 0) << "no DirectDraw object";
  EXPECT_EQ(free, 0);
}

TEST_P(D3DReportTest, GivesEachDisplayDeviceItsBlock) {
  plat::gfx::DeviceCapsSettings caps;
  caps.maxTextureWidth = 2048;
  caps.maxTextureHeight = 1024;
  // Each flag governs one line: the two set here add the POW2 and SQUAREONLY lines, and the two
  // cleared below remove the D3DCAPS3 and D3DCAPS2 lines seen in the default report.
  caps.pow2 = caps.squareOnly = true;
  caps.dynamicTextures = caps.fullScreenDiscard = false;
  plat::gfx::SetD3DCapsSettings(caps);
  plat::gfx::DiagReport diag;
  diag.directXVersion = "";  // an empty version writes no line
  // The fields are name, memory, DDI version, then the DirectDraw, Direct3D and AGP answers. The
  // empty memory text leaves out the VRAM line, as the empty version of the second device leaves
  // out its DDI line. The name goes in as UTF-8 and must come out in code page 932.
  diag.displayDevices.push_back({"\xe3\x82\xbd\xe3\x83\x95\xe3\x83\x88", "", "10", false, true, true});  // UTF-8 "ソフト"
  diag.displayDevices.push_back({"Second", "64 MB", "", true, false, false});
  plat::gfx::SetDiagnostics(diag);
  OpenWithLog();
  std::string expected = Head(GetParam());
  AppendFormat(expected, "TextureMem : %dMB\r\n", FreeMegabytes());
  expected += kDevice + "0\r\n" +
              "Destination : \x83\x5c\x83\x74\x83\x67\r\n"  // "ソフト"
              "Driver : plat_swd3d9 1.00.0000.0001\r\n"
              "DDI : 10\r\n"
              "TextureMaxSize : (2048,1024)\r\n"
              "TextureMaxBlend : (1,1)\r\n"
              "D3DPTEXTURECAPS_POW2\r\n"
              "D3DPTEXTURECAPS_SQUAREONLY\r\n"
              "DirectDraw : " + kNo + "\r\n" +
              "Direct3D : " + kYes + "\r\n" +
              "AGP : " + kYes + "\r\n" +
              // The second device has no Direct3D adapter of its own: no driver, no caps.
              kDevice + "1\r\n" +
              "Destination : Second\r\n"
              "VRAM : 64 MB\r\n"
              "DirectDraw : " + kYes + "\r\n" +
              "Direct3D : " + kNo + "\r\n" +
              "AGP : " + kNo + "\r\n";
  EXPECT_EQ(Report(0), expected);
}

// Signs of the format table: supported, not available, invalid call, other failure.
const std::string kOk = "\x81\x9b ", kNotAvailable = "\x81\x7e ", kInvalid = "\x81\x48 ", kFailed = "\x81\x7c ";

TEST_P(D3DReportTest, DetailDumpsTheCapsAndTheFormatTable) {
  OpenWithLog();
  // Only one call fails: AU-SU gets the failure sign, while AU-TE after it is answered normally.
  plat::gfx::FailNext("CheckDeviceFormat", E_FAIL);  // the first test fails outright
  // Detail adds two parts to the plain report: the caps dump before the D3DCAPS lines, and the
  // format table between them and the yes/no lines.
  std::string expected = SoftwareDeviceOpening(GetParam());
  // The dump and the readable lines must agree: 00001000 twice at the end of the third row is the
  // 4096 by 4096 texture size, and 20000000 and 00000020 in the first row are the bits behind the
  // D3DCAPS2 and D3DCAPS3 lines.
  expected += // Every caps member but the pixel shaders' instruction slots, in order.
             "00000001 00000000 00000000 20000000 00000020 80000001 00000000 00000400\r\n"
             "\t00000010 00000000 00000000 00000033 00000033 00000000 00000000 00000000\r\n"
             "\t01000100 00000000 00000000 00000001 00000000 00000000 00001000 00001000\r\n"
             "\t00000000 00008000 00004000 00000001 10000000000.000000 -1048575.000000 -1048575.000000 "
             "1048575.000000\r\n"
             "\t1048575.000000 0.000000 00000000 00000001 0000224f 00000001 00000001 00000000\r\n"
             "\t00000000 00000000 00000000 00000000 1.000000 000fffff 0000ffff 00000001\r\n"
             "\t0000001c fffe0000 00000000 ffff0000 0.000000 00000000 0.000000 00000000\r\n"
             "\t0 0 1 00000000 00000001 00000000 00000000 0\r\n"
             "\t0 0 00000000 0 0 0 00000000 00000000\r\n"
             "\t00000000 00000000 00000000\r\n"
             "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\r\n"
             "D3DCAPS2_DYNAMICTEXTURES\r\n"
             "AU-SU" + kFailed + "AU-TE" + kNotAvailable + "\r\n" +
             "DE-SU" + kNotAvailable + "DE-TE" + kNotAvailable + "\r\n" +
             "DM-SU" + kNotAvailable + "DM-TE" + kNotAvailable + "\r\n" +
             "DO-SU" + kInvalid + "DO-TE" + kInvalid + "\r\n" +
             "DY-SU" + kInvalid + "DY-TE" + kNotAvailable + "\r\n" +
             "NP-SU" + kInvalid + "NP-TE" + kInvalid + "\r\n" +
             "PO-SU" + kInvalid + "PO-TE" + kInvalid + "\r\n" +
             "RT-SU" + kInvalid + "RT-TE" + kInvalid + "\r\n" +
             "RE-SU" + kOk + "RE-TE" + kNotAvailable + "\r\n" +
             "SO-SU" + kInvalid + "SO-TE" + kInvalid + "\r\n" +
             "WR-SU" + kInvalid + "WR-TE" + kInvalid + "\r\n" +
             "DirectDraw : " + kYes + "\r\n" +
             "Direct3D : " + kYes + "\r\n" +
             "AGP : " + kNo + "\r\n";
  EXPECT_EQ(Report(1), expected);
}

TEST_P(D3DReportTest, WithoutTheDiagnosticProviderEndsAfterTheDepth) {
  OpenWithLog();
  // Without diagnostics even the TextureMem line is left out, although its number comes from the
  // video memory counters.
  plat::gfx::FailNext("DxDiag", E_FAIL);
  EXPECT_EQ(Report(1), Head(GetParam()));
}

TEST_P(D3DReportTest, CannotBeWrittenWithoutTheLog) {
  OpenWithLog();
  // The file is deleted after the log was opened, so the report has to notice it at writing time.
  ASSERT_EQ(std::remove((m_dir.path() + "/Report_Game.txt").c_str()), 0);
  // Called directly, because Report expects a result of 1.
  EXPECT_EQ(ReportDisplay(1), 0);
}

// Both suite names are aliases of one fixture, so only these lists keep each back end's
// expectations to its own configurations.
INSTANTIATE_TEST_SUITE_P(DD, DDReportTest, ::testing::ValuesIn(Configs(0)), draw_test::ConfigName);
INSTANTIATE_TEST_SUITE_P(D3D, D3DReportTest, ::testing::ValuesIn(Configs(1)), draw_test::ConfigName);

}  // namespace
