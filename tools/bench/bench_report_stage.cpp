// Stage play for bench_report: every stage of the game folder played from its start with
// one drawing back end, the input of its clear script (else: right held, button 1 now and
// then for a waiting message), the same seed each run.  Frame k of every run is the same
// state, so the figure of frame k is its fastest run.  A play frame is split in two: the
// drawing is the stage picture drawn again over the same state with its counters held
// (as the pause loop redraws it), the simulation is the rest of the frame.  A screen effect
// that ended in the frame was drawn by it for the last time, and ending it copied the
// picture back to the screen: its redraw is the effect as the frame drew it, then that
// copy, and the effect is left ended as the frame left it.  Frames are
// timed by the game thread's CPU clock, so that other work on the core does not count;
// the set-up, which may load on other threads, by the wall clock.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench_report.h"
#include "draw/backend/init.h"
#include "draw/blit/scene.h"
#include "foundation/globals.h"
#include "platform/input/scripted.h"
#include "shell/game.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/input/input.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace bench_report {
namespace {

constexpr int kMaxFrames = 1300;
constexpr char kDefaultScript[] = "0 -\n175 RIGHT\n400 RIGHT Z\n420 RIGHT\n700 RIGHT Z\n720 RIGHT\n";
constexpr int kNoWait = -12345;


bool LoadScript(const Paths& paths, const std::string& stage, plat::input::ScriptedInput& script) {
  std::string error;
  const std::string clear = paths.clears + "/" + stage + ".input";
  if (std::filesystem::exists(clear)) return script.LoadFile(clear, error);
  return script.Parse(kDefaultScript, error);
}

// One run of a stage: per frame the whole frame and the redraw (-1 for frames not in play).
struct Run {
  std::vector<double> frame, draw;
  int ended = -1;
};

Run PlayOnce(plat::input::ScriptedInput& script) {
  Run run;
  plat::input::InstallScript(&script);
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) return run;
  bool played = false;
  for (int f = 0; f < kMaxFrames; ++f) {
    script.SetFrame(f);
    g_Game.ReadInput(g_Inputs);
    const bool inPlay = mode->m_nState == STAGE_PLAY;
    // A modal wait (a message, a game wait) runs its own frames inside this one: such a
    // frame is left out.
    const int count = mode->m_PauseWait.m_nCount;
    mode->m_PauseWait.m_nCount = kNoWait;
    const cScreenEffect effect = mode->m_ScreenEffect;
    const double t0 = ThreadCpuMs();
    mode->Run();
    const double t1 = ThreadCpuMs();
    const bool waited = mode->m_PauseWait.m_nCount != kNoWait;
    if (!waited) mode->m_PauseWait.m_nCount = count;
    double frame = -1, draw = -1;
    if (inPlay && mode->m_nState == STAGE_PLAY && !waited && !mode->IsFailed()) {
      const bool effectEnded = effect.m_nIndex != 0 && mode->m_ScreenEffect.m_nIndex == 0;
      const cScreenEffect after = mode->m_ScreenEffect;
      if (effectEnded) mode->m_ScreenEffect = effect;
      const double t2 = ThreadCpuMs();
      mode->DrawStage(1, 1, 0, 0);
      if (effectEnded) DDSetVirBackBuffer(0);
      draw = ThreadCpuMs() - t2;
      mode->m_ScreenEffect = after;
      frame = t1 - t0;
    }
    run.frame.push_back(frame);
    run.draw.push_back(draw);
    if (inPlay) played = true;
    if (played && mode->m_nState != STAGE_PLAY && mode->m_nState != STAGE_PAUSE) {
      run.ended = f;
      break;
    }
    if (mode->IsFailed()) break;
  }
  g_Game.DeleteModes();
  plat::input::InstallScript(nullptr);
  return run;
}

// The stage's graphics as entering stage play loads them (the stage set's pictures with
// their backgrounds, the cell sheets and picture groups), then the attempt's set-up.
void MeasureSetUp(int runs, StageFigures& out) {
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) return;
  out.graphicsMs = out.setUpMs = 1e30;
  for (int r = 0; r < runs; ++r) {
    const double t0 = NowMs();
    SetBackSlotFiles();
    LoadStageSurfaces(0);
    LoadStageGraphics();
    const double t1 = NowMs();
    mode->SetStage(1, 0);
    const double t2 = NowMs();
    out.graphicsMs = std::min(out.graphicsMs, t1 - t0);
    out.setUpMs = std::min(out.setUpMs, t2 - t1);
  }
  g_Game.DeleteModes();
}

bool MeasureStage(const Paths& paths, const std::string& stage, int runs, StageFigures& out) {
  out.stage = stage;
  if (!LoadStageFile("data\\stgz\\" + stage + ".stgz")) return false;
  plat::input::ScriptedInput script;
  if (!LoadScript(paths, stage, script)) return false;
  std::vector<double> frame, draw;
  for (int r = 0; r < runs; ++r) {
    Run run = PlayOnce(script);
    if (r == 0) out.ended = run.ended;
    if (frame.size() < run.frame.size()) {
      frame.resize(run.frame.size(), -1);
      draw.resize(run.draw.size(), -1);
    }
    for (size_t f = 0; f < run.frame.size(); ++f) {
      if (run.frame[f] < 0) continue;
      if (frame[f] < 0 || run.frame[f] < frame[f]) frame[f] = run.frame[f];
      if (draw[f] < 0 || run.draw[f] < draw[f]) draw[f] = run.draw[f];
    }
  }
  double sum = 0, heaviest = -1;
  for (size_t f = 0; f < frame.size(); ++f) {
    if (frame[f] < 0) continue;
    ++out.frames;
    sum += frame[f];
    if (frame[f] > heaviest) {
      heaviest = frame[f];
      out.heavyFrame = static_cast<int>(f);
      out.drawMs = std::min(draw[f], frame[f]);
      out.simMs = frame[f] - out.drawMs;
    }
  }
  if (out.frames) out.meanMs = sum / out.frames;
  MeasureSetUp(runs, out);
  return out.frames > 0;
}

}  // namespace

std::vector<std::string> StageNames(const std::string& game) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(game + "/data/stgz", ec)) {
    const std::string file = e.path().filename().string();
    const size_t at = file.find(".stgz_");
    if (at != std::string::npos) names.push_back(file.substr(0, at));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string FormatStageLine(const StageFigures& f) {
  char line[256];
  std::snprintf(line, sizeof(line), "stage %s frames %d ended %d heavy %d sim %.4f draw %.4f mean %.4f gfx %.4f setup %.4f",
                f.stage.c_str(), f.frames, f.ended, f.heavyFrame, f.simMs, f.drawMs, f.meanMs, f.graphicsMs,
                f.setUpMs);
  return line;
}

bool ParseStageLine(const std::string& line, StageFigures& f) {
  std::istringstream in(line);
  std::string k[9];
  in >> k[0] >> f.stage >> k[1] >> f.frames >> k[2] >> f.ended >> k[3] >> f.heavyFrame >> k[4] >> f.simMs >> k[5] >>
      f.drawMs >> k[6] >> f.meanMs >> k[7] >> f.graphicsMs >> k[8] >> f.setUpMs;
  return !in.fail() && k[0] == "stage" && k[8] == "setup";
}

int StageChild(const Paths& paths, bool d3d, int runs) {
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  if (chdir(paths.game.c_str()) != 0) {
    std::fprintf(stderr, "bench_report: cannot enter %s\n", paths.game.c_str());
    return 1;
  }
  if (!LoadProject() || !OpenDrawing(d3d, 32)) return 1;
  int status = 0;
  for (const std::string& stage : StageNames(paths.game)) {
    StageFigures f;
    if (!MeasureStage(paths, stage, runs, f)) {
      std::fprintf(stderr, "bench_report: stage %s could not be played\n", stage.c_str());
      status = 1;
      continue;
    }
    std::printf("%s\n", FormatStageLine(f).c_str());
    std::fflush(stdout);
  }
  DDUnInit();
  return status;
}

}  // namespace bench_report
