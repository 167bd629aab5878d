// System.ini, read with the player's own reader against the key table of the settings
// record, and the drawing mode its keys choose, settled as start-up settles it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "check.h"
#include "data/project/system_data.h"
#include "platform/fs/path.h"
#include "platform/gfx/hooks.h"
#include "platform/text/sjis.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/draw_mode.h"

namespace {

const char kIni[] = "System.ini";
const char kBom[] = "\xEF\xBB\xBF";

std::string Flat(const char* sjis) {
  std::string text = plat::SjisToUtf8(sjis);
  for (char& c : text) {
    if (c == '\n') c = ' ';
  }
  return text;
}

// The first key of the file as the reader takes it: up to an equals sign or a line
// feed, carriage returns, spaces and tabs left out.
std::string FirstKey(FILE* f) {
  std::string key;
  for (int c; (c = std::fgetc(f)) != EOF && c != '=' && c != '\n' && c != 0;) {
    if (c != '\r' && c != ' ' && c != '\t') key.push_back(static_cast<char>(c));
  }
  return key;
}

// The row of the key table that a key name is, or -1.
int KeyRow(const cIniKeyTable& keys, const std::string& name) {
  for (size_t r = 0; r < keys.size(); ++r) {
    if (keys[r].m_strName == name) return static_cast<int>(r);
  }
  return -1;
}

// What a key the reader does not take keeps: its default from the key table.
std::string KeptDefault(const cIniKeyTable& keys, int row) {
  return "keeps its default (" +
         (row == kIniRowFreeStage ? "\"" + plat::SjisToUtf8(keys[8].m_strValue) + "\""
                                  : std::to_string(keys[static_cast<size_t>(row)].m_nValue)) +
         (row == 0 && keys[0].m_nValue >= 2 ? ": the start-up dialog asks how to draw" : "") + ")";
}

// The keys of the file that differ from a key of the table only in the case of their
// letters: the reader matches names exactly, so it does not know them.
// A key also given in its own case is set by that line.
void WarnKeyCase(cProjectCheck& check, FILE* f, const cIniKeyTable& keys) {
  std::vector<std::string> names;
  std::string line;
  for (int c = 0; c != EOF;) {
    c = std::fgetc(f);
    if (c != '\n' && c != EOF && c != 0) {
      if (c != '\r' && c != ' ' && c != '\t') line.push_back(static_cast<char>(c));
      continue;
    }
    if (line == "Exit" || c == 0) break;
    const size_t eq = line.find('=');
    if (eq != std::string::npos && eq > 0) names.push_back(line.substr(0, eq));
    line.clear();
  }
  std::vector<std::string> seen;
  for (const std::string& key : names) {
    if (KeyRow(keys, key) >= 0) continue;
    for (size_t r = 0; r < keys.size() && r <= static_cast<size_t>(kIniRowFreeStage); ++r) {
      if (!plat::fs::EqualNoCase(keys[r].m_strName, key) || keys[r].m_strName.empty()) continue;
      const bool given = std::find(names.begin(), names.end(), keys[r].m_strName) != names.end();
      if (given || std::find(seen.begin(), seen.end(), key) != seen.end()) break;
      seen.push_back(key);
      check.Warn(kIni, "names the key \"" + plat::SjisToUtf8(key) + "\", which the player does not know (its key is \"" +
                           plat::SjisToUtf8(keys[r].m_strName) + "\": the letters' case counts), so \"" +
                           plat::SjisToUtf8(keys[r].m_strName) + "\" " + KeptDefault(keys, static_cast<int>(r)) +
                           "; write the key as \"" + plat::SjisToUtf8(keys[r].m_strName) + "\"");
      break;
    }
  }
}

std::string Keys(const SYSTEMINIDATA& ini, int d3d) {
  return "Direct3D=" + std::to_string(d3d) + ", WindowMode=" + std::to_string(ini.WindowMode) +
         ", Bpp=" + std::to_string(ini.Bpp);
}

}  // namespace

void cProjectCheck::CheckSystemIni() {
  if (!plat::fs::IsRegularFile(kIni)) {
    Warn(kIni, std::string(plat::fs::IsSpecialFile(kIni) ? "is not a regular file" : "is missing") +
                   "; the player shows \"" + Flat("System.ini の読み込みに失敗しました！") +
                   "\", takes the defaults of data\\System.dat's key table and plays");
  }
  // Without the settings record the key names and defaults are unknown.
  if (!m_bHaveSystem) return;
  const cIniKeyTable& keys = g_SystemData.m_IniKeys;
  if (keys.size() < kIniRows) return;  // reported with the settings record
  SYSTEMINIDATA ini{};
  SetIniDefaults(ini, keys);
  FILE* f = plat::fs::IsRegularFile(kIni) ? plat::fs::OpenFile(kIni, "rb") : nullptr;
  if (f) {
    char head[3] = {};
    const bool bom = std::fread(head, 1, 3, f) == 3 && std::string(head, 3) == kBom;
    if (!bom) std::rewind(f);
    // A byte-order mark is part of the first key's name for the reader.
    const std::string first = bom ? FirstKey(f) : std::string();
    const int row = bom ? KeyRow(keys, first) : -1;
    if (bom)
      Warn(kIni, "starts with a UTF-8 byte-order mark, which the player reads as part of the first key" +
                     (row >= 0 ? std::string(": it does not know the key \"") + first + "\" and " +
                                     KeptDefault(keys, row)
                               : std::string()) +
                     "; save the file without the mark");
    std::rewind(f);
    WarnKeyCase(*this, f, keys);
    std::rewind(f);
    const int read = ReadSystemIni(f, ini, keys);
    std::fclose(f);
    if (!read) {
      Warn(kIni, "does not end with a line \"Exit\" ended by a line feed; the player shows \"" +
                     Flat("System.ini の読み込みに失敗しました！") +
                     "\", takes the defaults of data\\System.dat's key table for every key and plays");
      SetIniDefaults(ini, keys);
    }
  }
  // The drawing mode.  "Direct3D" of 2 or more lets the start-up dialog choose either
  // back end; the desktop is the player's (32 bits unless told otherwise).
  const cSystemData& s = g_SystemData;
  const bool ask = ini.Direct3D >= 2;
  std::vector<std::string> refused;
  for (int d3d : {1, 0}) {
    if (!ask && d3d != (ini.Direct3D ? 1 : 0)) continue;
    cDrawModeIn in;
    in.nD3D = d3d;
    in.nWindowMode = ini.WindowMode;
    in.nBpp = ini.Bpp;
    in.nVSync = ini.VSync;
    in.bFullColor = s.m_bFullColor;
    in.nD3DDepth = s.m_nD3DDepth;
    in.nDDDepth = s.m_nDDDepth;
    in.nDesktopBpp = plat::gfx::DesktopDepth();
    const cDrawModeOut mode = DecideDrawMode(in);
    if (!mode.pError) continue;
    refused.push_back(std::string(ask ? (d3d ? "with Direct3D chosen in the start-up dialog, " :
                                               "with DirectDraw chosen in the start-up dialog, ") : "") +
                      "the drawing keys (" + Keys(ini, d3d) + ") ask for " + (mode.nBpp == 8 ? "an " : "a ") + std::to_string(mode.nBpp) + "-bit " +
                      (d3d ? "Direct3D" : "DirectDraw") + (in.nWindowMode ? " window" : " full screen") +
                      ", which the player cannot open (16 or 32 bits, 8 only with DirectDraw without full colour; a "
                      "window takes the desktop's " + std::to_string(in.nDesktopBpp) + "): it shows \"" +
                      Flat(mode.pError) + "\" and does not start");
  }
  if (refused.empty()) return;
  if (!ask) Problem(kIni, refused[0]);
  else if (refused.size() == 2) Problem(kIni, refused[0] + "; and " + refused[1]);
  else Warn(kIni, refused[0]);
}
