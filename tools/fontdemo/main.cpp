// fontdemo: a window box with Japanese text in the 16-dot font, shown for a moment and
// then faded out to black, drawn with the drawing layer (Direct3D, or DirectDraw with
// --dd; 32 bits in a window) in the presenter's window.
//
//   fontdemo [--dd] [--frames N] [--shot FRAME:OUT.png]...
//
// The fade starts at frame 10 and runs at 10 degrees a frame; once it has finished the
// screen is left as the fade left it.  --frames ends after N frames (default 60, or
// until Escape or the window's close button with a display).  --shot writes the frame
// shown at FRAME as a PNG file (several may be asked for).
//
// With a display (an X server, e.g. `xvfb-run -s "-screen 0 800x600x24" fontdemo
// --frames 40 --shot 5:start.png --shot 35:end.png`) the window shows it; without one
// (SDL_VIDEODRIVER=dummy or PLAYER_HEADLESS=1) it runs the same frames unseen.
#include "../cli_usage.h"
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/fade/fade.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "../headless/png.h"

namespace {

constexpr int kFadeStart = 10;
constexpr double kFadeStep = 10.0;
constexpr int kBlack = 16, kWindowColour = 20, kFrameColour = 240, kTextColour = 241;
const char kText[] = "フォントの表示テスト\n漢字も一度だけ登録します\nＡＢＣ abc 123";

struct Shot {
  int frame;
  std::string path;
};

struct Options {
  bool dd = false;
  int frames = -1;
  std::vector<Shot> shots;
};

bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--dd") {
      o.dd = true;
    } else if (a == "--frames" && i + 1 < argc) {
      o.frames = std::atoi(argv[++i]);
      if (o.frames <= 0) return false;
    } else if (a == "--shot" && i + 1 < argc) {
      const std::string v = argv[++i];
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == v.size()) return false;
      o.shots.push_back({std::atoi(v.substr(0, colon).c_str()), v.substr(colon + 1)});
    } else {
      return false;
    }
  }
  return true;
}

// Shows through another presenter and keeps the last frame shown.
class KeepingPresenter : public plat::gfx::Presenter {
 public:
  explicit KeepingPresenter(std::unique_ptr<plat::gfx::Presenter> inner) : m_inner(std::move(inner)) {}
  void Show(const uint32_t* argb, int width, int height) override {
    m_frame.assign(argb, argb + static_cast<size_t>(width) * height);
    m_width = width;
    m_height = height;
    m_inner->Show(argb, width, height);
  }
  void Apply(const plat::gfx::DisplayState& state) override { m_inner->Apply(state); }
  void Track() override { m_inner->Track(); }
  bool window() const { return dynamic_cast<plat::gfx::NullPresenter*>(m_inner.get()) == nullptr; }
  std::vector<uint32_t> m_frame;
  int m_width = 0, m_height = 0;

 private:
  std::unique_ptr<plat::gfx::Presenter> m_inner;
};

void WritePicture(const std::string& path, int w, int h, const PALETTEENTRY* pal, int (*index)(int, int)) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  plat::gfx::SaveBmpFile(path, buf.view(), pal);
}

// The pictures in a folder of their own: the palette picture and a 640 x 480 window
// picture (so that the coordinate 10000 centres boxes on the screen).
bool WritePictures(std::string& folder) {
  char tmpl[] = "/tmp/fontdemo_XXXXXX";
  if (!mkdtemp(tmpl)) return false;
  folder = tmpl;
  if (chdir(tmpl) != 0) return false;
  static PALETTEENTRY pal[256];
  for (int i = 0; i < 256; ++i) pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
  pal[0] = {255, 0, 255, 0};
  pal[kBlack] = {0, 0, 0, 0};
  pal[kWindowColour] = {16, 32, 120, 0};
  pal[kFrameColour] = {200, 200, 220, 0};
  pal[kTextColour] = {255, 255, 255, 0};
  WritePicture("pal.bmp", 16, 24, pal, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  WritePicture("window.bmp", 640, 480, pal, [](int, int) { return kWindowColour; });
  return true;
}

DDBMPDEF Def(const char* file) {
  DDBMPDEF d;
  std::memset(&d, 0, sizeof(d));
  std::snprintf(d.szFile, sizeof(d.szFile), "%s", file);
  return d;
}

void Present(bool dd) {
  if (!dd) {
    DDFlip(60);
    return;
  }
  plat::gfx::WaitForVBlank();
  PrimarySD.lpDDPart->lpDDS->Blt(&g_rcClient, BackBuffer.lpDDPart->lpDDS, nullptr, DDBLT_WAIT, nullptr);
}

}  // namespace

// The scratch folder of the pictures, removed when the demo ends.
struct ScratchFolder {
  std::string path;
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

int main(int argc, char** argv) {
  static const char kUsage[] =
      "usage: fontdemo [--dd] [--frames N] [--shot FRAME:OUT.png]...\n"
      "Shows the text layer's demonstration (Direct3D, or DirectDraw with --dd).\n";
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    for (int i = 1; i < argc; ++i) {
      const std::string a = argv[i];
      if (a == "--frames" || a == "--shot") {
        ++i;
      } else if (a != "--dd" && tool_cli::IsOption(argv[i])) {
        return tool_cli::Unknown("fontdemo", argv[i], kUsage);
      }
    }
    return tool_cli::Usage(kUsage);
  }
  char cwd[4096];
  const std::string here = getcwd(cwd, sizeof(cwd)) ? cwd : ".";
  for (Shot& s : o.shots)
    if (s.path[0] != '/') s.path = here + "/" + s.path;
  ScratchFolder scratch;
  if (!WritePictures(scratch.path)) {
    std::fprintf(stderr, "fontdemo: cannot write the pictures\n");
    return 1;
  }
  DDSURFACEDATA table[2];
  DDBMPDEF defs[2] = {Def("pal.bmp"), Def("window.bmp")};
  const int load[] = {1};
  if (!DDInit(o.dd ? 0 : 1, nullptr, 640, 480, 32, 1, 1, 1, 60, 0, table, defs, 2) ||
      !DDLoadPaletteFromFile(g_Palette, "pal.bmp") || !DDSetTransmit("pal.bmp") || !DDLoadBitmaps(table, load, 1)) {
    std::fprintf(stderr, "fontdemo: cannot open the drawing layer\n");
    DDUnInit();
    return 1;
  }
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));

  // The 16-dot font of the standard definitions, cached.
  FONTDATA def{};
  std::snprintf(def.szFace, sizeof(def.szFace), "%s", "ＭＳ ゴシック");
  def.nHeight = 16;
  def.nCellW = def.nCellH = 16;
  def.nColor = kTextColour;
  def.nWindow = 1;
  def.nBorder = 1;
  def.nFill = kFrameColour;
  def.nSymbol = -1;
  def.nCacheMode = 1;
  cFont font;
  DDCreateFonts(&font, &def, 1);

  std::string why;
  auto shown = plat::gfx::CreateDefaultPresenter(&why);
  if (!shown) {
    std::fprintf(stderr, "fontdemo: the window cannot be shown: %s\n", why.c_str());
    DDUnInit();
    return 1;
  }
  KeepingPresenter presenter(std::move(shown));
  int frames = o.frames;
  if (frames < 0 && !presenter.window()) frames = 60;
  bool faded = false, quit = false, failed = false;
  for (int n = 0; !quit && (frames < 0 || n < frames); ++n) {
    if (presenter.window()) {
      SDL_Event e;
      while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) quit = true;
    }
    if (!faded) {
      DDFillPal(&BackBuffer, kBlack);
      font.DrawTextWindow(&BackBuffer, 10000, 10000, 0, 0, kText, 8);
      if (n >= kFadeStart) {
        faded = DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, kFadeStep, g_Palette, 0);
        if (faded) std::printf("fontdemo: the fade finished at frame %d\n", n);
      }
    }
    Present(o.dd);
    plat::gfx::PumpPresenter(presenter);
    for (const Shot& s : o.shots) {
      if (s.frame != n) continue;
      std::string error;
      if (!WritePng(s.path, presenter.m_frame, presenter.m_width, presenter.m_height, error)) {
        std::fprintf(stderr, "fontdemo: %s: %s\n", s.path.c_str(), error.c_str());
        failed = true;
      }
    }
  }
  font.Release();
  DDUnInit();
  return failed ? 1 : 0;
}
