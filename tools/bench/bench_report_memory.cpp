// Memory of stage play for bench_report, on each of the five drawing configurations.
// The real player plays every stage of a copy of the game folder, named on its command
// line with System.ini set to the configuration, and its peak resident set is taken
// (getrusage of the child).  Then a child of this program loads the project, opens the
// drawing layer in the same configuration and plays the stage that peaked highest, and
// tells what its memory holds at the end of the play:
//   decoded pictures   the pictures of the stage's set decoded (held while it is made)
//   surfaces           the dots of every surface and texture the drawing layer holds
//   fonts              what making the three fonts and their digit strips took
//   sound font         what loading the General MIDI synthesiser's sound font took
//   rest of the heap   the heap in use, less the surfaces, fonts and sound font
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "draw/backend/init.h"
#include "draw/palette/palette.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/input/scripted.h"
#include "platform/snd/midi/gm_synth.h"
#include "platform/win/msgbox.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/startup/game_settings.h"
#include "shell/startup/project_setup.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace bench_report {
namespace {

struct Config {
  const char* name;  // as the report names it, and as --memory-child takes it (blanks as '-')
  int d3d, windowMode, bpp;
};
// Direct3D and DirectDraw at 32 bits in a window (the desktop's depth), and the full-screen
// depths: 16 bits with either back end, 8 with DirectDraw.
const Config kConfigs[] = {
    {"Direct3D-32", 1, 1, 0}, {"Direct3D-16", 1, 0, 16}, {"DirectDraw-32", 0, 1, 0},
    {"DirectDraw-16", 0, 0, 16}, {"DirectDraw-8", 0, 0, 8},
};

constexpr int kFrames = 1300;

// Right held from the start of play, button 1 pressed every half second: it jumps, and
// a message waiting for the button goes on.
std::string Script() {
  std::string s = "0 -\n";
  for (int f = 100; f < kFrames; f += 30) s += std::to_string(f) + " RIGHT Z\n" + std::to_string(f + 2) + " RIGHT\n";
  return s;
}

std::string Name(const Config& c) {
  std::string n = c.name;
  std::replace(n.begin(), n.end(), '-', ' ');
  return n;
}

std::string Mb(double bytes) {
  char b[32];
  std::snprintf(b, sizeof(b), "%6.1f MB", bytes / (1024.0 * 1024.0));
  return b;
}

size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

bool WriteIni(const std::string& game, const Config& c) {
  std::ofstream out(game + "/System.ini", std::ios::binary | std::ios::trunc);
  out << "Direct3D=" << c.d3d << "\nWindowMode=" << c.windowMode << "\nBpp=" << c.bpp
      << "\nVSync=0\nD3D_FontCache=0\nDD_FontCache=1\nDD_VideoStretch=0\nShowFps=0\nEnglish=0\nExit\n";
  return static_cast<bool>(out.flush());
}

// The bytes of one surface's own dots (a surface that shares another's holds none).
size_t SurfaceBytes(const DDSURFACEDATA& sd, int bytesPerDot) {
  if (sd.lpShare || (!sd.lpDT && !sd.lpDDPart) || sd.nWidth <= 0 || sd.nHeight <= 0) return 0;
  const size_t w = static_cast<size_t>(sd.lpDT && sd.nTexWidth > 0 ? sd.nTexWidth : sd.nWidth);
  const size_t h = static_cast<size_t>(sd.lpDT && sd.nTexHeight > 0 ? sd.nTexHeight : sd.nHeight);
  return w * h * static_cast<size_t>(bytesPerDot);
}

size_t AllSurfaceBytes(int bytesPerDot) {
  size_t total = 0;
  for (const DDSURFACEDATA& sd : g_SurfaceTable) total += SurfaceBytes(sd, bytesPerDot);
  for (const std::vector<DDSURFACEDATA>* group : {&g_CharaSurfaces, &g_SwordSurfaces, &g_EffectSurfaces, &g_MenuSurfaces})
    for (const DDSURFACEDATA& sd : *group) total += SurfaceBytes(sd, bytesPerDot);
  for (const DDSURFACEDATA& sd : g_PictureSurfaces) total += SurfaceBytes(sd, bytesPerDot);
  for (const DDSURFACEDATA& sd : Off_Msg) total += SurfaceBytes(sd, bytesPerDot);
  for (const DDSURFACEDATA& sd : g_TextSurfaces) total += SurfaceBytes(sd, bytesPerDot);
  for (const DDSURFACEDATA* sd : {&BackBuffer, &VirBackBuffer, &WorkSD, &PrimarySD, &ScreenCopySD})
    total += SurfaceBytes(*sd, bytesPerDot);
  return total;
}

// The decoded size of every picture file the surfaces of the stage's set are made from.
size_t DecodedPictureBytes() {
  std::set<std::string> files;
  for (const DDBMPDEF& d : g_BmpDefs) files.insert(d.szFile);
  for (const std::vector<DDBMPDEF>* defs : {&g_CharaBmpDefs, &g_SwordBmpDefs, &g_EffectBmpDefs})
    for (const DDBMPDEF& d : *defs) files.insert(d.szFile);
  size_t total = 0;
  for (const std::string& f : files) {
    plat::gfx::DibImage image;
    if (f.size() > 1 && plat::gfx::LoadBmpFile(f, image)) total += image.bits.size() + image.colors.size() * 4;
  }
  return total;
}

bool OpenConfig(const Config& c) {
  plat::ForceHeadless(1);
  const int bpp = c.bpp ? c.bpp : 32;
  plat::gfx::SetDesktopDepth(c.windowMode ? bpp : 32);
  if (!DDInit(c.d3d, nullptr, kScreenW, kScreenH, bpp, 0, c.windowMode ? 1 : 0, 1, 60, 0, g_SurfaceTable, g_BmpDefs,
              kSurfaceSlots)) {
    std::fprintf(stderr, "bench_report: the drawing layer did not start as %s\n", c.name);
    return false;
  }
  if (c.d3d) SetSharedSlots();
  if (!DDLoadPaletteFromFile(g_Palette, g_BmpDefs[0].szFile)) return false;
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  if (!OpenPaletteAndTransmit(c.d3d)) return false;
  return bpp != 8 || LoadPaletteScheme(0);
}

}  // namespace

int MemoryChild(const Paths& paths, const std::string& config, const std::string& stage) {
  const Config* c = nullptr;
  for (const Config& k : kConfigs) c = config == k.name ? &k : c;
  if (!c || chdir(paths.game.c_str()) != 0) return 2;
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  const size_t start = HeapInUse();
  if (!LoadProject() || !OpenConfig(*c)) return 1;
  const size_t beforeFonts = HeapInUse();
  if (!OpenText(c->d3d != 0)) return 1;
  const size_t fonts = HeapInUse() - beforeFonts;
  size_t soundFont = 0;
  const size_t beforeSynth = HeapInUse();
  plat::snd::PreloadGmSynth();
  if (plat::snd::WaitGmSynthLoaded()) soundFont = HeapInUse() - std::min(beforeSynth, HeapInUse());
  if (!LoadStageFile("data\\stgz\\" + stage + ".stgz")) return 1;
  plat::input::ScriptedInput script;
  std::string error;
  if (!script.Parse(Script(), error)) return 1;
  plat::input::InstallScript(&script);
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) return 1;
  for (int f = 0; f < kFrames && !mode->IsFailed(); ++f) {
    script.SetFrame(f);
    g_Game.ReadInput(g_Inputs);
    mode->Run();
  }
  const int bytesPerDot = (c->bpp ? c->bpp : 32) / 8;
  const size_t surfaces = AllSurfaceBytes(bytesPerDot);
  const size_t heap = HeapInUse() - std::min(start, HeapInUse());
  const size_t decoded = DecodedPictureBytes();
  std::printf("memory %s %s peak %ld decoded %zu surfaces %zu fonts %zu soundfont %zu heap %zu\n", c->name,
              stage.c_str(), PeakKb(), decoded, surfaces, fonts, soundFont, heap);
  std::fflush(stdout);
  // Ends here: the figures are out, and tearing the drawing layer down measures nothing.
  _exit(0);
}

void ReportMemory(const Paths& paths, const std::string& lockDir, long titleKb, long floorKb) {
  std::printf("Memory: stage play, peak resident set of the player (getrusage), each stage of the game named on its "
              "command line, %d frames unpaced, right held and button 1 every half second\n", kFrames);
  const std::string game = ScratchFolder("memory");
  std::error_code ec;
  std::filesystem::copy(paths.game, game, std::filesystem::copy_options::recursive, ec);
  std::filesystem::remove_all(game + "/user_data", ec);
  const std::string script = game + "/play.input";
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fputs(Script().c_str(), f);
    std::fclose(f);
  }
  char cwd[4096];
  const bool back = getcwd(cwd, sizeof(cwd)) != nullptr;
  const std::vector<std::string> stages = StageNames(game);
  std::printf("  %-14s %-8s %-11s %-11s %-11s %-11s %-11s %-11s\n", "configuration", "stage", "player peak",
              "pictures", "surfaces", "fonts", "sound font", "rest of heap");
  for (const Config& c : kConfigs) {
    long peak = 0;
    std::string peakStage;
    bool failed = ec || !WriteIni(game, c) || chdir(game.c_str()) != 0;
    for (const std::string& stage : failed ? std::vector<std::string>{} : stages) {
      const SpawnFigures run =
          Spawn(paths.player, {"data\\stgz\\" + stage + ".stgz"},
                {"PLAYER_HEADLESS=1", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "PLAYER_UNPACED=1",
                 "PLAYER_FRAMES=" + std::to_string(kFrames), "PLAYER_INPUT=" + script, "PLAYER_LOCK_DIR=" + lockDir},
                "", 120000);
      failed = failed || !run.ok;
      if (run.peakKb > peak) {
        peak = run.peakKb;
        peakStage = stage;
      }
    }
    // The breakdown, in-process, of the stage that peaked highest.
    std::string line;
    if (!peakStage.empty()) {
      const std::string cmd =
          "PLAYER_BENCH_GAME='" + game + "' '" + paths.self + "' --memory-child " + c.name + " " + peakStage;
      if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof(buf), p)) {
          if (!std::strncmp(buf, "memory ", 7)) line = buf;
        }
        pclose(p);
      }
    }
    std::istringstream in(line);
    std::string k[9], name, stage;
    long childPeak = 0;
    size_t decoded = 0, surfaces = 0, fonts = 0, soundFont = 0, heap = 0;
    in >> k[0] >> name >> stage >> k[1] >> childPeak >> k[2] >> decoded >> k[3] >> surfaces >> k[4] >> fonts >> k[5] >>
        soundFont >> k[6] >> heap;
    const bool parts = !in.fail();
    const size_t rest = heap > surfaces + fonts + soundFont ? heap - surfaces - fonts - soundFont : 0;
    std::printf("  %-14s %-8s %-11s %-11s %-11s %-11s %-11s %-11s%s\n", Name(c).c_str(), peakStage.c_str(),
                Mb(peak * 1024.0).c_str(), parts ? Mb(decoded).c_str() : "-", parts ? Mb(surfaces).c_str() : "-",
                parts ? Mb(fonts).c_str() : "-", parts ? Mb(soundFont).c_str() : "-", parts ? Mb(rest).c_str() : "-",
                failed ? "  (a run failed)" : "");
  }
  std::printf("  (pictures: the stage set's pictures decoded, held while it is made; surfaces: the dots of every "
              "surface and texture; the rest of the heap: the heap in use less surfaces, fonts and sound font)\n");
  std::printf("  player, its first title frame  %s\n", Mb(titleKb * 1024.0).c_str());
  std::printf("  beside: the SDL2 program above %s;  one 640 x 480 x 32 picture 1.2 MB\n\n", Mb(floorKb * 1024.0).c_str());
  if (back && chdir(cwd) != 0) std::fprintf(stderr, "bench_report: cannot go back to %s\n", cwd);
  std::filesystem::remove_all(game, ec);
}

}  // namespace bench_report
