// Placeholder: replaced by the System.ini reader, the boot and window records and the
// built-in font tables.
#include "shell/pending_h.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/project/system_data.h"

SYSTEMINIDATA g_SystemIni;
FONTDATA g_FontDefs[3] = {
    {"ＭＳ ゴシック", 0, 9, 10, 10, 241, 45, 1, 240, 50, 2},
    {"ＭＳ ゴシック", 0, 16, 16, 16, 241, 45, 1, 240, 50, 2},
    {"ＭＳ ゴシック", 0, 30, 32, 32, 241, 45, 1, 240, 50, 0},
};
cFont g_Fonts[3];

void SetIniDefaults() {
  int* nums[] = {&g_SystemIni.Direct3D, &g_SystemIni.WindowMode, &g_SystemIni.Bpp, &g_SystemIni.VSync,
                 &g_SystemIni.D3D_FontCache, &g_SystemIni.DD_FontCache, &g_SystemIni.DD_VideoStretch,
                 &g_SystemIni.ShowFps};
  const int defaults[] = {2, 0, 0, 2, 0, 1, 0, 1};
  // The pointers, the defaults and the key table's rows share one order. A short table supplies
  // what it has: with 3 rows, Direct3D, WindowMode and Bpp come from it, and VSync onwards from
  // defaults.
  for (int i = 0; i < 8; ++i) {
    *nums[i] = i < static_cast<int>(g_SystemData.m_IniKeys.size()) ? g_SystemData.m_IniKeys.At(i).m_nValue : defaults[i];
  }
  g_SystemIni.English = 0;
  g_SystemIni.FreeStage[0] = 0;
}

int ReadSystemIni(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return 0;
  const char* names[] = {"Direct3D", "WindowMode", "Bpp", "VSync", "D3D_FontCache", "DD_FontCache",
                         "DD_VideoStretch", "ShowFps"};
  int* nums[] = {&g_SystemIni.Direct3D, &g_SystemIni.WindowMode, &g_SystemIni.Bpp, &g_SystemIni.VSync,
                 &g_SystemIni.D3D_FontCache, &g_SystemIni.DD_FontCache, &g_SystemIni.DD_VideoStretch,
                 &g_SystemIni.ShowFps};
  char line[2048];
  // Stays 0 unless an "Exit" line is met, so a file that just ends returns 0 although its values
  // have been stored.
  int ok = 0;
  while (std::fgets(line, sizeof(line), f)) {
    // The file is opened in binary mode, so a CR LF ending arrives whole; with the CR left on,
    // "Exit" would not match.
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s == "Exit") {
      ok = 1;
      break;
    }
    // Splits at the first '=', so "FreeStage=a=b" keeps "a=b" as its value. Nothing is trimmed:
    // "Bpp =16" has the key "Bpp " and is ignored.
    const size_t eq = s.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = s.substr(0, eq), value = s.substr(eq + 1);
    // names[i] and nums[i] must stay paired. atoi turns text without a leading number into 0, so
    // "VSync=on" stores 0.
    for (int i = 0; i < 8; ++i)
      if (key == names[i]) *nums[i] = std::atoi(value.c_str());
    if (key == "English") g_SystemIni.English = std::atoi(value.c_str());
    // Accepts 2 to 259 characters, which leaves room for the closing NUL; any other length keeps
    // the earlier value.
    if (key == "FreeStage" && value.size() >= 2 && value.size() < sizeof(g_SystemIni.FreeStage))
      std::snprintf(g_SystemIni.FreeStage, sizeof(g_SystemIni.FreeStage), "%s", value.c_str());
  }
  std::fclose(f);
  return ok;
}

int ChooseBootDrawMode(int* mode) {
  *mode = 1;
  return 1;
}

#include "data/save/progress_data.h"
static cProgressData s_liveProgress;
cProgressData& g_LiveProgress = s_liveProgress;
void SaveWindowPlacement(int, int, int, int, int) {}

#include "data/save/option_data.h"
static cOptionData s_options;
cOptionData& g_Options = s_options;
DDSURFACEDATA g_TextSurfaces[3];
DDBMPDEF g_TextSurfaceDefs[3];
