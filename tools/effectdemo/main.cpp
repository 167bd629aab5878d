// effectdemo OUTDIR: draws every effect strip over one character picture on each of the
// five drawing configurations (DirectDraw 8 and 16-bit full screen and 32-bit window,
// Direct3D 16-bit full screen and 32-bit window) without a window, and writes one PNG per
// configuration into OUTDIR (created when missing): a row per strip, kStripSteps cells
// to a row, the rows in the order printed on standard output.
#include "../cli_usage.h"
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/blit/present_capture.h"
#include "draw/blit/scene.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "../headless/png.h"
#include "strip.h"

namespace {

// szName becomes the PNG's file name. nBpp is the depth passed to DDInit and, when nWindowMode is
// set, also the depth of the simulated desktop.
struct Config {
  const char* szName;
  int bUseD3D, nBpp, nWindowMode;
};
const Config kConfigs[] = {{"DD8Full", 0, 8, 0},
                           {"DD16Full", 0, 16, 0},
                           {"DD32Window", 0, 32, 1},
                           {"D3D16Full", 1, 16, 0},
                           {"D3D32Window", 1, 32, 1}};

constexpr int kScreenW = 640, kScreenH = 480;
constexpr int kCharaW = 48, kCharaH = 48;
// Integer division: a 640 by 480 frame takes 480 / 96 = 5 rows of cells, so more strips than that
// need several frames.
constexpr int kCellW = kScreenW / kStripSteps, kCellH = 96;
constexpr int kRowsPerFrame = kScreenH / kCellH;

// Palette entries of the picture and the cells.
enum { kKey = 0, kSkin, kHair, kShirt, kTrousers, kEye, kWhite, kBoots, kCellA, kCellB };

// Filled by MakePalette, which must run before WritePicture since every bitmap saves these
// colours.
PALETTEENTRY g_DemoPalette[256];

// Entry k of the named list is the colour of enumerator k above, so the two must stay in the same
// order.
void MakePalette() {
  const PALETTEENTRY named[] = {{255, 0, 255, 0},   {250, 200, 150, 0}, {90, 50, 20, 0},    {40, 120, 220, 0},
                                {30, 30, 90, 0},    {0, 0, 0, 0},       {255, 255, 255, 0}, {120, 60, 20, 0},
                                {210, 210, 200, 0}, {170, 175, 185, 0}};
  // A ramp over all 256 entries first, so that the named colours can then overwrite the lowest
  // ten. Entry 100, for example, becomes (100, 244, 155), as 500 & 0xFF is 244.
  for (int i = 0; i < 256; ++i)
    g_DemoPalette[i] = {static_cast<BYTE>(i), static_cast<BYTE>((i * 5) & 0xFF), static_cast<BYTE>(255 - i), 0};
  for (size_t i = 0; i < sizeof(named) / sizeof(named[0]); ++i) g_DemoPalette[i] = named[i];
}

// A small figure on the transparent colour: hair, face with eyes, striped shirt with
// arms, trousers and boots.
int CharaIndex(int x, int y) {
  const int hx = x - 24, hy = y - 12;
  // The head is a disc of radius 9 around (24, 12), rows 3 to 21. Hair is tested before the eyes
  // and skin, so it takes rows 3 to 6.
  if (hx * hx + hy * hy <= 81) {
    if (y < 7) return kHair;
    if ((x == 20 || x == 28) && y == 12) return kEye;
    return kSkin;
  }
  // Stripes three rows high: y 24 to 26 gives 8, even, so white; y 27 to 29 gives 9, odd, so shirt
  // colour.
  if (y >= 22 && y < 36 && x >= 14 && x < 34) return (y / 3) % 2 ? kShirt : kWhite;
  // The last three rows of each arm, 31 to 33, are the hands.
  if (y >= 22 && y < 34 && ((x >= 8 && x < 14) || (x >= 34 && x < 40))) return y >= 31 ? kSkin : kShirt;
  if (y >= 36 && y < 44 && ((x >= 16 && x < 23) || (x >= 25 && x < 32))) return kTrousers;
  if (y >= 44 && ((x >= 15 && x < 23) || (x >= 25 && x < 33))) return kBoots;
  return kKey;
}

// Asks index(x, y) for the palette index of each pixel and saves the result as an 8-bit bitmap.
bool WritePicture(const std::string& path, int w, int h, int (*index)(int, int)) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  return plat::gfx::SaveBmpFile(path, buf.view(), g_DemoPalette);
}

DDBMPDEF Def(const char* file, int bColorKey) {
  DDBMPDEF d;
  std::memset(&d, 0, sizeof(d));
  // The copy stops one byte short of the field, so the zeros set above always leave a terminator;
  // a longer name is cut.
  std::strncpy(d.szFile, file, sizeof(d.szFile) - 1);
  d.bColorKey = bColorKey;
  return d;
}

// Draws every strip on one configuration; the picture holds a row of cells per strip.
bool DrawConfig(const Config& c, const std::vector<EffectStrip>& strips, std::vector<uint32_t>& picture) {
  // Each configuration starts from fresh platform state, so nothing carries over from the one
  // before.
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  // A windowed configuration draws at the desktop's depth, so the desktop is given that depth
  // first.
  plat::gfx::SetDesktopDepth(c.nWindowMode ? c.nBpp : 32);
  // Both tables need as many entries as the count passed to DDInit. Only slot 1, the figure, is
  // loaded and drawn.
  std::vector<DDSURFACEDATA> table(71);
  std::vector<DDBMPDEF> defs(71, Def("E", 0));
  defs[0] = Def("pal.bmp", 0);
  defs[1] = Def("chara.bmp", 1);
  bool ok = DDInit(c.bUseD3D, nullptr, kScreenW, kScreenH, c.nBpp, 0, c.nWindowMode, 1, 60, 0, table.data(),
                   defs.data(), 71);
  if (ok) ok = DDLoadPaletteFromFile(g_Palette, "pal.bmp") && DDSetTransmit("pal.bmp");
  const int load[] = {1};
  if (ok) ok = DDLoadBitmaps(table.data(), load, 1);
  if (ok) {
    std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
    const int rows = static_cast<int>(strips.size());
    picture.assign(static_cast<size_t>(kScreenW) * kCellH * rows, 0xFF000000u);
    // With 12 strips the frames start at rows 0, 5 and 10, and the last one contributes only two
    // rows.
    for (int first = 0; first < rows; first += kRowsPerFrame) {
      DDBeginScene();
      DDFillPal(&BackBuffer, kCellB);
      for (int r = first; r < rows && r < first + kRowsPerFrame; ++r)
        for (int n = 0; n < kStripSteps; ++n) {
          const int x = n * kCellW, y = (r - first) * kCellH;
          // The two-pixel inset leaves a border of the background colour. r counts over all
          // strips, not within the frame, so the chequer pattern continues across frame
          // boundaries.
          DDFillRectPal(&BackBuffer, x + 2, y + 2, kCellW - 4, kCellH - 4, (r + n) % 2 ? kCellA : kCellB);
          strips[r].draw(&BackBuffer, x + (kCellW - kCharaW) / 2, y + (kCellH - kCharaH) / 2, &table[1], kCharaW,
                         kCharaH, n);
        }
      std::vector<uint32_t> frame;
      DDCaptureFrame(frame);
      const int shown = std::min(kRowsPerFrame, rows - first) * kCellH;
      // Copies only the used top of the frame, to the place of row `first` in the tall picture;
      // unused cells below are dropped.
      std::memcpy(&picture[static_cast<size_t>(first) * kCellH * kScreenW], frame.data(),
                  static_cast<size_t>(shown) * kScreenW * sizeof(uint32_t));
    }
  }
  // Also reached after a failed step, so the next configuration can still be tried.
  DDUnInit();
  DDResetGlobals();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  static const char kUsage[] =
      "usage: effectdemo OUTDIR\n"
      "Writes the drawing effects' demonstration strips as pictures into the folder OUTDIR.\n";
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  if (argc == 2 && tool_cli::IsOption(argv[1])) return tool_cli::Unknown("effectdemo", argv[1], kUsage);
  if (argc != 2) return tool_cli::Usage(kUsage);
  std::error_code ec;
  // Made absolute before the chdir below, or a relative OUTDIR would end up in the scratch folder.
  const std::filesystem::path out = std::filesystem::absolute(argv[1], ec);
  std::filesystem::create_directories(out, ec);
  // This test decides, not ec: ec can be clear while the path is no folder, hence the fallback
  // message.
  if (!std::filesystem::is_directory(out)) {
    std::fprintf(stderr, "effectdemo: the folder %s cannot be made: %s\n", argv[1],
                 (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message().c_str());
    return 1;
  }
  char work[] = "/tmp/effectdemo_XXXXXX";
  // The bitmaps are written and loaded by bare name, so the scratch folder must be the current
  // one.
  if (!mkdtemp(work) || chdir(work) != 0) {
    std::fprintf(stderr, "effectdemo: no scratch folder\n");
    return 1;
  }
  MakePalette();
  // Below eight rows of index 0, a 16 by 16 block holds each index once: y 23, x 15 gives 16 * 15
  // + 15 = 255.
  const bool pictures = WritePicture("pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; }) &&
                        WritePicture("chara.bmp", kCharaW, kCharaH, CharaIndex);
  std::vector<EffectStrip> strips;
  AddBlitEffectStrips(strips);
  AddPixelEffectStrips(strips);
  AddColourEffectStrips(strips);
  // Has to precede the first DDInit, which DrawConfig calls.
  plat::ForceHeadless(1);
  int failures = pictures ? 0 : 1;
  for (size_t r = 0; r < strips.size(); ++r) std::printf("row %zu: %s\n", r + 1, strips[r].szName);
  for (const Config& c : kConfigs) {
    if (!pictures || strips.empty()) break;
    std::vector<uint32_t> picture;
    std::string error;
    const std::string path = (out / (std::string(c.szName) + ".png")).string();
    // A configuration that fails is counted and the rest still run; one failure is enough for
    // status 1.
    if (!DrawConfig(c, strips, picture)) {
      std::fprintf(stderr, "effectdemo: %s: the drawing layer did not open\n", c.szName);
      ++failures;
    } else if (!WritePng(path, picture, kScreenW, kCellH * static_cast<int>(strips.size()), error)) {
      std::fprintf(stderr, "effectdemo: %s: %s\n", path.c_str(), error.c_str());
      ++failures;
    } else {
      std::printf("%s\n", path.c_str());
    }
  }
  // The error code overload keeps a failed cleanup from throwing or changing the exit status.
  std::filesystem::remove_all(work, ec);
  return failures ? 1 : 0;
}
