// viewer: shows a game folder before the player can play it: the title picture, and
// the block chips of one stage laid out as the stage places them.  Everything is read
// through the system's own records (settings, database, world map, common palette,
// stage) and drawn with the drawing layer (Direct3D, 32 bits, in a window), which
// presents into the window of the platform's presenter.
//
//   viewer [DIR] [--stage NAME] [--view title|stage] [--frames N] [--shot FILE]
//
// DIR is the game folder (default: the current folder).  NAME is a stage file as the
// data names it (default: the first stage the world map leads to).  Keys: Space or
// Enter switches between the title and the stage, the arrow keys scroll the stage,
// Escape or the window's close button ends.  --frames ends after N frames; without a
// display (and without --frames) the viewer shows both pictures, scrolling the stage,
// and ends by itself after four seconds.
// --shot writes the last frame shown, as a PNG file when FILE ends in .png and as a BMP
// file otherwise.  The stage is loaded with the player's own stage loader: one that is
// missing (when named with --stage) or that the player refuses ends the viewer with
// status 1 before anything is shown, with the player's words.  The viewer has the
// player's main window with the player's procedure: a close the player's loading asks
// for (a bad index met once the window is the game's, an error box that closes the
// player) ends the viewer there, before anything is shown, as it ends the player; a bad
// index met before (the records read ahead of the window) lets it show on and fail at
// the end, as the player plays on and fails.  Exit status: 0 fine, 1 failed (a file
// the player refuses, a close or an end that fails the player's), 2 usage.
#include "../cli_usage.h"
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "shell/startup/project_setup.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "draw/surface/bitmaps.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/backend/init.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette.h"
#include "draw/blit/scene.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "platform/fs/path.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/present/present.h"
#include "platform/text/sjis.h"
#include "platform/win/clock.h"
#include "foundation/bad_index.h"
#include "foundation/failed_end.h"
#include "platform/win/msgbox.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "png.h"

namespace {

constexpr int kW = plat::gfx::kClientWidth;
constexpr int kH = plat::gfx::kClientHeight;

struct Options {
  std::string dir = ".";
  std::string stage;
  bool startOnStage = false;
  int frames = -1;
  std::string shot;
};

const char kUsage[] =
    "usage: viewer [DIR] [--stage NAME] [--view title|stage] [--frames N] [--shot FILE]\n"
    "Shows the title picture of the game folder DIR (default: the current folder) and the\n"
    "blocks of one stage (NAME, as the data names it; default: the first stage of the world\n"
    "map).  --frames N ends after N frames; --shot FILE writes the last frame (PNG when\n"
    "FILE ends in .png, else BMP).  Space or Enter switches the view, the arrows scroll.\n";

// What the command line asks for: 0 to run, else the status to end with (after saying
// what is wrong, or the usage for --help).
int ParseArgs(int argc, char** argv, Options& o) {
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto bad = [&](const char* what) {
      std::fprintf(stderr, "viewer: %s %s\n%s", what, a.c_str(), kUsage);
      return 2;
    };
    std::string v;
    if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (a == "--stage") {
      if (!value(o.stage)) return bad("a value must follow");
    } else if (a == "--view") {
      if (!value(v) || (v != "title" && v != "stage")) return bad("title or stage must follow");
      o.startOnStage = v == "stage";
    } else if (a == "--frames") {
      if (!value(v)) return bad("a number must follow");
      char* end = nullptr;
      errno = 0;
      const long n = std::strtol(v.c_str(), &end, 10);
      if (end == v.c_str() || *end || errno == ERANGE || n <= 0 || n > INT_MAX) {
        std::fprintf(stderr, "viewer: --frames %s: a positive whole number must follow\n%s", v.c_str(), kUsage);
        return 2;
      }
      o.frames = static_cast<int>(n);
    } else if (a == "--shot") {
      if (!value(o.shot)) return bad("a file name must follow");
    } else if (!a.empty() && a[0] == '-') {
      return bad("unknown option");
    } else if (!haveDir) {
      o.dir = a;
      haveDir = true;
    } else {
      return bad("a second folder");
    }
  }
  return 0;
}

// The viewer's surface table: what each record holds.
enum eSurface { SD_PALETTE, SD_TITLE, SD_BLOCK, SD_BACKGROUND, SD_COUNT };

// What the viewer read from the game folder.
struct Game {
  std::string title;  // UTF-8
  DDSURFACEDATA surfaces[SD_COUNT];
  DDBMPDEF defs[SD_COUNT];
  bool haveBackground = false;
  int backColour = 16;                 // palette entry: 16, or the first layer's fill
  std::string stageName;               // UTF-8, for the window title
  int stageWidth = 20, stageHeight = 15;  // cells
};

DDBMPDEF Def(const char* file, int bColorKey, int bOptional) {
  DDBMPDEF d;
  std::memset(&d, 0, sizeof(d));
  std::snprintf(d.szFile, sizeof(d.szFile), "%s", file);
  d.bColorKey = bColorKey;
  d.nD3DMem = DTMEMORYTYPE_VIDEO_RT;
  d.bOptional = bOptional;
  return d;
}

// The stage to show: the one asked for, else the first stage link of the world map,
// else the first challenge stage.
std::string ChooseStage(const Options& o) {
  if (!o.stage.empty()) return plat::Utf8ToSjis(o.stage);
  for (cWorldEvent& e : g_WorldMap.m_Events) {
    for (cWorldStageLink& l : e.m_Links) {
      if (l.m_nKind == kWorldLinkStage && !l.m_strStage.empty()) return l.m_strStage;
    }
  }
  char name[64];
  std::snprintf(name, sizeof(name), "%s%02d-1.%s", PathTable[kPathChallengeStage], 1, FileKindTable[kFileKindStage]);
  return name;
}

// What the player's boxes said while the stage loaded, or what the loader logged.
std::string RefusalWords() {
  std::string words;
  for (const plat::MessageBoxRecord& box : plat::TakeMessageBoxLog()) {
    std::string text = box.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    words += (words.empty() ? "\"" : ", \"") + text + "\"";
  }
  return words.empty() ? "the file cannot be read" : "it shows " + words;
}

// Reads the records: the database, the settings, the world map, the common palette and
// the stage, in the player's start-up order.  The pictures are named in the definitions.
bool LoadRecords(const Options& o, Game& g, HWND window) {
  // The project as the player's start-up loads it; the viewer only reads, so it makes
  // no folder.  The main window becomes the game's where the player's start-up makes its
  // own the game's, with its devices.
  cProjectStart start;
  start.bMakeFolders = false;
  start.openDevices = [window] {
    g_hMainWnd = window;
    return true;
  };
  if (!StartProject(start)) {
    std::fprintf(stderr, "viewer: the player would not start this project\n");
    return false;
  }
  g.title = plat::SjisToUtf8(g_SystemData.m_strTitle);
  g.defs[SD_PALETTE] = Def("bmp\\plt\\Palette.bmp", 0, 0);
  g.defs[SD_TITLE] = Def("bmp\\Title.bmp", 0, 0);
  g.defs[SD_BLOCK] = Def("bmp\\Block.bmp", 1, 0);
  g.defs[SD_BACKGROUND] = Def("E", 0, 1);

  const std::string stage = ChooseStage(o);
  const std::string file = FindNumberedFileStr(stage, FileKindTable[kFileKindStage]);
  plat::TakeMessageBoxLog();  // the boxes of the stage's loading are named, no others
  if (file.empty()) {
    // A stage asked for must be there; without the world map's one the title is still
    // shown, over an empty stage.
    if (!o.stage.empty()) {
      std::fprintf(stderr, "viewer: %s: no stage file of this name (_000 to _999) exists\n", o.stage.c_str());
      return false;
    }
    std::fprintf(stderr, "viewer: no stage file for %s\n", plat::SjisToUtf8(stage).c_str());
    g.stageName = plat::SjisToUtf8(stage);
  } else if (!LoadStageFile(file.c_str(), 0, &g_StageSettings)) {
    // The player's stage loader, with its boxes: a stage the player refuses (a damaged
    // file or trailer, placements outside the stage, no hero) is not shown either.
    std::fprintf(stderr, "viewer: %s: the player refuses this stage (%s)\n", plat::SjisToUtf8(file).c_str(),
                 RefusalWords().c_str());
    return false;
  } else {
    g.stageName = plat::SjisToUtf8(file);
  }
  g.stageWidth = std::max(1, static_cast<int>(g_PlayStage.m_nWidth));
  g.stageHeight = std::max(1, static_cast<int>(g_PlayStage.m_nHeight));
  // The first background layer: its fill colour or its picture.
  if (!g_PlayStage.m_BackLayers.empty()) {
    const cBackData& layer = g_PlayStage.m_BackLayers.front();
    if (layer.m_bFill) {
      g.backColour = static_cast<int>(layer.m_nFillColor);
    } else if (!layer.m_strPicture.empty()) {
      g.defs[SD_BACKGROUND] = Def(layer.m_strPicture.c_str(), 0, 1);
      g.haveBackground = true;
    }
  }
  return true;
}

// Opens the drawing layer (Direct3D, 32 bits, in a window) and loads the pictures, with
// the palette and the transparent colour of the palette picture.
bool OpenDrawing(Game& g) {
  if (!DDInit(1, nullptr, kW, kH, 32, 1, 1, 1, 60, 0, g.surfaces, g.defs, SD_COUNT)) {
    std::fprintf(stderr, "viewer: cannot open the drawing layer\n");
    return false;
  }
  const int required[] = {SD_PALETTE, SD_TITLE, SD_BLOCK};
  const int background[] = {SD_BACKGROUND};
  // The transparent colour first: a keyed picture takes its key when it is loaded.
  if (!DDLoadPaletteFromFile(g_Palette, g.defs[SD_PALETTE].szFile) || !DDSetTransmit(g.defs[SD_PALETTE].szFile) ||
      !DDLoadBitmaps(g.surfaces, required, 3)) {
    std::fprintf(stderr, "viewer: cannot read the pictures\n");
    return false;
  }
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  if (g.haveBackground) {
    g.haveBackground = DDLoadBitmaps(g.surfaces, background, 1) && g.surfaces[SD_BACKGROUND].nWidth > 0 &&
                       g.surfaces[SD_BACKGROUND].nHeight > 0;
    if (!g.haveBackground)
      std::fprintf(stderr, "viewer: %s: cannot be read\n", plat::SjisToUtf8(g.defs[SD_BACKGROUND].szFile).c_str());
  }
  return true;
}

void DrawTitle(Game& g) {
  DDFillRGB(&BackBuffer, 0xFF000000u);
  DDSURFACEDATA* title = &g.surfaces[SD_TITLE];
  DDBlt(&BackBuffer, 0, 0, std::min(kW, title->nWidth), std::min(kH, title->nHeight), title, 0, 0, DDBLT_OPAQUE);
}

void DrawStage(Game& g, int scrollX, int scrollY) {
  DDFillPal(&BackBuffer, static_cast<DWORD>(g.backColour));
  if (g.haveBackground) {
    DDSURFACEDATA* back = &g.surfaces[SD_BACKGROUND];
    const int w = back->nWidth, h = back->nHeight;
    const int ox = (scrollX / 4) % w, oy = (scrollY / 4) % h;
    for (int y = -oy; y < kH; y += h) {
      for (int x = -ox; x < kW; x += w) DDBlt(&BackBuffer, x, y, w, h, back, 0, 0, DDBLT_OPAQUE);
    }
  }
  // Placed blocks of the block-chip picture: chip n at column n / 15, row n % 15.
  for (const cBlockData& b : g_PlayStage.m_Blocks) {
    if (b.m_sChip <= 0 || b.m_cGraphic != GRAPHIC_BLOCK || b.m_cHidden) continue;
    const int x = b.m_wX * 32 - scrollX, y = b.m_wY * 32 - scrollY;
    if (x <= -32 || y <= -32 || x >= kW || y >= kH) continue;
    DDBlt(&BackBuffer, x, y, 32, 32, &g.surfaces[SD_BLOCK], (b.m_sChip / 15) * 32, (b.m_sChip % 15) * 32,
          DDBLT_TRANSPARENT);
  }
}

bool EndsWithPng(const std::string& path) {
  return path.size() >= 4 && plat::fs::EqualNoCase(path.substr(path.size() - 4), ".png");
}

// Writes what BackBuffer holds as a PNG or BMP file, as the name asks.
bool SaveShot(const std::string& path) {
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer) || lock.m_nBytes != 4) return false;
  if (EndsWithPng(path)) {
    std::vector<uint32_t> argb(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; ++y) {
      const uint32_t* row = static_cast<const uint32_t*>(lock.m_lpBits) + static_cast<size_t>(y) * lock.m_nPitch;
      for (int x = 0; x < kW; ++x) argb[static_cast<size_t>(y) * kW + x] = row[x] | 0xFF000000u;
    }
    std::string error;
    if (WritePng(path, argb, kW, kH, error)) return true;
    std::fprintf(stderr, "viewer: %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  plat::gfx::PixelView view;
  view.bits = static_cast<uint8_t*>(lock.m_lpBits);
  view.width = kW;
  view.height = kH;
  view.pitch = lock.m_nPitch * 4;
  view.format = plat::gfx::PixelFormat::X8R8G8B8;
  return plat::gfx::SaveBmpFile(path, view);
}

// The player's main thread's part: the window's posted messages go to its procedure.
// False once the window has closed (WM_QUIT), as the player's message loop ends.
bool ServeWindow() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    DispatchMessage(&msg);
  }
  return true;
}

// What the player says of its failing end.
void SayFailedEnd() {
  if (BadIndexReported())
    std::fprintf(stderr, "viewer: a bad index was met; the player logs \"err ...\" and ends with status 1\n");
  else if (FailedEndAsked())
    std::fprintf(stderr, "viewer: the player shows an error and ends with status 1\n");
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (const int status = ParseArgs(argc, argv, o)) return status < 0 ? 0 : status;
  // The shot is written relative to where the viewer was started.
  if (!o.shot.empty() && o.shot[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd))) o.shot = std::string(cwd) + "/" + o.shot;
  }
  if (chdir(o.dir.c_str()) != 0) {
    std::fprintf(stderr, "viewer: the folder %s cannot be opened: %s\n", o.dir.c_str(), std::strerror(errno));
    return 1;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  // The player's main window, with the player's procedure.
  HWND mainWindow = CreateMainWindow();
  struct Release {
    HWND window;
    ~Release() {
      if (IsWindow(window)) DestroyWindow(window);
    }
  } release{mainWindow};
  Game game;
  if (!LoadRecords(o, game, mainWindow)) return 1;
  if (!OpenDrawing(game)) {
    DDUnInit();
    return 1;
  }
  // A close asked for while the project and the stage loaded: the player's window
  // closes before its first frame.
  if (!ServeWindow()) {
    SayFailedEnd();
    DDUnInit();
    return 1;
  }

  std::string why;
  auto presenter = plat::gfx::CreateDefaultPresenter(&why);
  if (!presenter) {
    std::fprintf(stderr, "viewer: the window cannot be shown: %s\n", why.c_str());
    DDUnInit();
    return 1;
  }
  const bool window = !plat::IsHeadless() && dynamic_cast<plat::gfx::NullPresenter*>(presenter.get()) == nullptr;
  // Without a window nobody can close the viewer: it shows both pictures and ends.
  int frames = o.frames;
  if (frames < 0 && !window) frames = 240;
  // When the viewer ends by itself it also scrolls the stage by itself.
  const bool demo = !window && o.frames < 0;
  const int switchAt = demo ? frames / 2 : -1;

  bool onStage = o.startOnStage;
  int scrollX = 0, scrollY = 0;
  int heldX = 0, heldY = 0;
  const int maxX = std::max(0, game.stageWidth * 32 - kW), maxY = std::max(0, game.stageHeight * 32 - kH);
  scrollY = maxY;  // the ground is at the bottom of most stages
  bool quit = false;
  bool closed = false;  // the player's window has closed
  for (int n = 0; !quit && (frames < 0 || n < frames); ++n) {
    if (!ServeWindow()) {
      closed = true;
      break;
    }
    if (window) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit = true;
        if (e.type == SDL_KEYDOWN) {
          switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
              quit = true;
              break;
            case SDLK_SPACE:
            case SDLK_RETURN:
              if (!e.key.repeat) onStage = !onStage;
              break;
            default:
              break;
          }
        }
      }
      const Uint8* keys = SDL_GetKeyboardState(nullptr);
      heldX = (keys[SDL_SCANCODE_RIGHT] ? 8 : 0) - (keys[SDL_SCANCODE_LEFT] ? 8 : 0);
      heldY = (keys[SDL_SCANCODE_DOWN] ? 8 : 0) - (keys[SDL_SCANCODE_UP] ? 8 : 0);
    } else if (demo && onStage) {
      heldX = 8;
    }
    if (n == switchAt) onStage = !onStage;
    scrollX = std::clamp(scrollX + heldX, 0, maxX);
    scrollY = std::clamp(scrollY + heldY, 0, maxY);
    if (onStage) {
      DrawStage(game, scrollX, scrollY);
      plat::gfx::PostTitle(game.title + " - " + game.stageName);
    } else {
      DrawTitle(game);
      plat::gfx::PostTitle(game.title);
    }
    // The present waits for the vertical blank.
    DDFlip(60);
    plat::gfx::PumpPresenter(*presenter);
  }
  const bool shotFailed = !closed && !o.shot.empty() && !SaveShot(o.shot);
  if (shotFailed) std::fprintf(stderr, "viewer: cannot write %s\n", o.shot.c_str());
  DDUnInit();
  presenter.reset();
  // The player's status: 1 after a bad index or an error it closed on.
  const bool failedEnd = BadIndexReported() || FailedEndAsked();
  SayFailedEnd();
  return shotFailed || failedEnd ? 1 : 0;
}
