// viewer: shows a game folder before the player can play it: the title picture, and
// the block chips of one stage laid out as the stage places them.  Everything is read
// through the system's own records (settings, database, world map, common palette,
// stage) and the BMP reader, and shown in the window of the platform's presenter.
//
//   viewer [DIR] [--stage NAME] [--view title|stage] [--frames N] [--shot FILE]
//
// DIR is the game folder (default: the current folder).  NAME is a stage file as the
// data names it (default: the first stage the world map leads to).  Keys: Space or
// Enter switches between the title and the stage, the arrow keys scroll the stage,
// Escape or the window's close button ends.  --frames ends after N frames; without a
// display (and without --frames) the viewer shows both pictures, scrolling the stage,
// and ends by itself after four seconds.
// --shot writes the last frame shown as a BMP file.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/common_palette.h"
#include "data/database.h"
#include "data/game_refs.h"
#include "data/project_paths.h"
#include "data/stage_data.h"
#include "data/system_data.h"
#include "data/world_map.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "platform/fs/path.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/present.h"
#include "platform/text/sjis.h"
#include "platform/win/clock.h"
#include "platform/win/msgbox.h"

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

bool ParseArgs(int argc, char** argv, Options& o) {
  bool haveDir = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--stage") {
      if (!value(o.stage)) return false;
    } else if (a == "--view") {
      if (!value(v) || (v != "title" && v != "stage")) return false;
      o.startOnStage = v == "stage";
    } else if (a == "--frames") {
      if (!value(v)) return false;
      o.frames = std::atoi(v.c_str());
      if (o.frames <= 0) return false;
    } else if (a == "--shot") {
      if (!value(o.shot)) return false;
    } else if (!haveDir && !a.empty() && a[0] != '-') {
      o.dir = a;
      haveDir = true;
    } else {
      return false;
    }
  }
  return true;
}

// A 640 x 480 frame of 0xAARRGGBB pixels.
struct Frame {
  std::vector<uint32_t> px = std::vector<uint32_t>(static_cast<size_t>(kW) * kH, 0xFF000000u);
  void Fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }
  void Put(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < kW && y < kH) px[static_cast<size_t>(y) * kW + x] = c;
  }
  // Copies a w x h part of a picture to (dx, dy); with a key, pixels of that colour
  // are skipped.
  void Blit(const plat::gfx::DibImage& src, int sx, int sy, int w, int h, int dx, int dy, const uint32_t* key) {
    for (int j = 0; j < h; ++j) {
      const int y = sy + j;
      if (y < 0 || y >= src.height || dy + j < 0 || dy + j >= kH) continue;
      for (int i = 0; i < w; ++i) {
        const int x = sx + i;
        if (x < 0 || x >= src.width) continue;
        const uint32_t c = src.ReadArgb(x, y);
        if (key && c == *key) continue;
        Put(dx + i, dy + j, c);
      }
    }
  }
};

// What the viewer read from the game folder.
struct Game {
  std::string title;  // UTF-8
  plat::gfx::DibImage titlePicture, blocks, palette, background;
  bool haveBackground = false;
  uint32_t transparent = 0xFFFF00FFu;  // the palette picture's top-left pixel
  uint32_t backColour = 0xFF000000u;   // palette colour 16, or the first layer's fill
  std::string stageName;               // UTF-8, for the window title
  int stageWidth = 20, stageHeight = 15;  // cells
};

bool LoadPicture(const char* path, plat::gfx::DibImage& out) {
  std::string error;
  if (plat::gfx::LoadBmpFile(path, out, &error)) return true;
  std::fprintf(stderr, "viewer: %s: %s\n", plat::SjisToUtf8(path).c_str(), error.c_str());
  return false;
}

uint32_t PaletteColour(const plat::gfx::DibImage& palette, int n) {
  if (n < 0 || n >= static_cast<int>(palette.colors.size())) return 0xFF000000u;
  const RGBQUAD& q = palette.colors[static_cast<size_t>(n)];
  return 0xFF000000u | static_cast<uint32_t>(q.rgbRed) << 16 | static_cast<uint32_t>(q.rgbGreen) << 8 | q.rgbBlue;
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

bool LoadGame(const Options& o, Game& g) {
  // Start-up order: the database, the settings, the world map, the common palette.
  SetFlowRefs(&g_GameRefs);
  if (!g_Database.LoadAll()) return false;
  g_Database.ResetNoneEffects();
  if (!g_SystemData.LoadFile(PathTable[kPathSystem])) {
    std::fprintf(stderr, "viewer: cannot read %s\n", PathTable[kPathSystem]);
    return false;
  }
  g.title = plat::SjisToUtf8(g_SystemData.m_strTitle);
  g_WorldMap.LoadFile(PathTable[kPathWorldMap]);
  g_CommonPalette.LoadFile(PathTable[kPathCommonPalette]);
  if (!LoadPicture("bmp\\plt\\Palette.bmp", g.palette) || !LoadPicture("bmp\\Title.bmp", g.titlePicture) ||
      !LoadPicture("bmp\\Block.bmp", g.blocks))
    return false;
  g.transparent = g.palette.ReadArgb(0, 0);
  g.backColour = PaletteColour(g.palette, 16);

  const std::string stage = ChooseStage(o);
  const std::string file = FindNumberedFileStr(stage, FileKindTable[kFileKindStage]);
  if (file.empty() || !g_PlayStage.LoadFile(file.c_str())) {
    // Without a stage file the title is still shown, over an empty stage.
    std::fprintf(stderr, "viewer: no stage file for %s\n", plat::SjisToUtf8(stage).c_str());
    g.stageName = plat::SjisToUtf8(stage);
  } else {
    g.stageName = plat::SjisToUtf8(file);
  }
  g.stageWidth = std::max(1, static_cast<int>(g_PlayStage.m_nWidth));
  g.stageHeight = std::max(1, static_cast<int>(g_PlayStage.m_nHeight));
  // The first background layer: its fill colour or its picture.
  if (!g_PlayStage.m_BackLayers.empty()) {
    const cBackData& layer = g_PlayStage.m_BackLayers.front();
    if (layer.m_bFill) {
      g.backColour = PaletteColour(g.palette, layer.m_nFillColor);
    } else if (!layer.m_strPicture.empty()) {
      g.haveBackground = LoadPicture(layer.m_strPicture.c_str(), g.background);
    }
  }
  return true;
}

void DrawTitle(const Game& g, Frame& f) {
  f.Fill(0xFF000000u);
  f.Blit(g.titlePicture, 0, 0, kW, kH, 0, 0, nullptr);
}

void DrawStage(const Game& g, int scrollX, int scrollY, Frame& f) {
  f.Fill(g.backColour);
  if (g.haveBackground && g.background.width > 0 && g.background.height > 0) {
    const int w = g.background.width, h = g.background.height;
    const int ox = (scrollX / 4) % w, oy = (scrollY / 4) % h;
    for (int y = -oy; y < kH; y += h) {
      for (int x = -ox; x < kW; x += w) f.Blit(g.background, 0, 0, w, h, x, y, nullptr);
    }
  }
  // Placed blocks of the block-chip picture: chip n at column n / 15, row n % 15.
  for (const cBlockData& b : g_PlayStage.m_Blocks) {
    if (b.m_sChip <= 0 || b.m_cGraphic != GRAPHIC_BLOCK || b.m_cHidden) continue;
    const int x = b.m_wX * 32 - scrollX, y = b.m_wY * 32 - scrollY;
    if (x <= -32 || y <= -32 || x >= kW || y >= kH) continue;
    f.Blit(g.blocks, (b.m_sChip / 15) * 32, (b.m_sChip % 15) * 32, 32, 32, x, y, &g.transparent);
  }
}

void Present(const Frame& f) {
  plat::gfx::PixelView view;
  view.bits = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(f.px.data()));
  view.width = kW;
  view.height = kH;
  view.pitch = kW * 4;
  view.format = plat::gfx::PixelFormat::X8R8G8B8;
  plat::gfx::PostFrame(view, nullptr);
}

bool SaveShot(const std::string& path, const Frame& f) {
  plat::gfx::PixelView view;
  view.bits = reinterpret_cast<uint8_t*>(const_cast<uint32_t*>(f.px.data()));
  view.width = kW;
  view.height = kH;
  view.pitch = kW * 4;
  view.format = plat::gfx::PixelFormat::X8R8G8B8;
  return plat::gfx::SaveBmpFile(path, view);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseArgs(argc, argv, o)) {
    std::fprintf(stderr, "usage: viewer [DIR] [--stage NAME] [--view title|stage] [--frames N] [--shot FILE]\n");
    return 2;
  }
  // The shot is written relative to where the viewer was started.
  if (!o.shot.empty() && o.shot[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof(cwd))) o.shot = std::string(cwd) + "/" + o.shot;
  }
  if (chdir(o.dir.c_str()) != 0) {
    std::fprintf(stderr, "viewer: cannot open the folder %s\n", o.dir.c_str());
    return 1;
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  Game game;
  if (!LoadGame(o, game)) return 1;

  auto presenter = plat::gfx::CreateDefaultPresenter();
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
  Frame frame;
  bool quit = false;
  for (int n = 0; !quit && (frames < 0 || n < frames); ++n) {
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
      DrawStage(game, scrollX, scrollY, frame);
      plat::gfx::PostTitle(game.title + " - " + game.stageName);
    } else {
      DrawTitle(game, frame);
      plat::gfx::PostTitle(game.title);
    }
    Present(frame);
    plat::gfx::PumpPresenter(*presenter);
    plat::gfx::WaitForVBlank();
  }
  if (!o.shot.empty() && !SaveShot(o.shot, frame)) {
    std::fprintf(stderr, "viewer: cannot write %s\n", o.shot.c_str());
    return 1;
  }
  presenter.reset();
  return 0;
}
