// Files of the project: the required project files and pictures, System.ini, and
// every picture, sound and music file the data names, each found the way the player
// finds files and read far enough to know the player can use it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "check.h"
#include "audio/midi/midi.h"
#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/option_data.h"
#include "draw/surface/picture_budget.h"
#include "platform/fs/path.h"
#include "platform/fs/replace.h"
#include "platform/gfx/bmp.h"
#include "platform/text/sjis.h"

namespace {

// The picture files of the program's fixed picture slots (optional ones may be
// missing).  The eight background slots take their files from the stages.
struct SlotFile {
  const char* file;
  bool optional;
};
const SlotFile kSlotFiles[] = {
    {"bmp\\plt\\Palette.bmp", false}, {"bmp\\Debug.bmp", false},        {"bmp\\Block.bmp", false},
    {"bmp\\Character1.bmp", false},   {"bmp\\Character2.bmp", true},    {"bmp\\Character3.bmp", true},
    {"bmp\\Character4.bmp", true},    {"bmp\\Character5.bmp", true},    {"bmp\\Character6.bmp", true},
    {"bmp\\Character7.bmp", true},    {"bmp\\Character8.bmp", true},    {"bmp\\Shot.bmp", false},
    {"bmp\\Item.bmp", false},         {"bmp\\Item_Mini.bmp", false},    {"bmp\\Mark.bmp", false},
    {"bmp\\Window.bmp", false},       {"bmp\\StatusWindow.bmp", false}, {"bmp\\Title.bmp", false},
    {"bmp\\GameMode.bmp", true},      {"bmp\\Accessory.bmp", false},    {"bmp\\Symbol.bmp", false},
    {"bmp\\Word.bmp", false},         {"bmp\\WorldMapChip.bmp", false}, {"bmp\\WorldEvent.bmp", false},
    {"bmp\\WorldBack.bmp", true},
};

// The project files of data\ (each with its twin under default\).
const int kProjectFiles[] = {kPathSystem, kPathWorldMap, kPathCommonPalette, kPathAnimeSet, kPathAnime,
                             kPathBmpCharaExc, kPathSwordType, kPathEffect, kPathCharaEffect, kPathScrEffect,
                             kPathPicture, kPathSound, kPathBgm};

bool ReadWhole(const std::string& path, std::string& out) {
  FILE* f = plat::fs::OpenFile(path, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) out.append(buf, n);
  std::fclose(f);
  return true;
}

uint32_t Le32(const std::string& s, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

// A file or folder name of the disk as UTF-8: code page 932 bytes are decoded, so that
// their second bytes (0x5C among them) are read as part of their characters.
std::string Readable(const std::string& osName) {
  return plat::IsUtf8(osName) ? osName : plat::SjisToUtf8(osName);
}

}  // namespace

void cProjectCheck::CheckRequiredFiles() {
  const bool haveDefault = plat::fs::IsDirectory("default");
  const bool haveData = plat::fs::IsDirectory("data");
  if (!haveData) {
    // One line for the folder, not one for each file in it.
    if (haveDefault)
      Warn("data\\", "is missing; the player offers to make it from default\\ (copy default\\ to data\\ to ship the game "
                      "as it is meant)");
    else
      Problem("data\\", "is missing, and there is no default\\ to make it from");
  }
  for (int index : kProjectFiles) {
    if (haveData) NeedFile(PathTable[index], "the player's start-up");
    if (haveDefault) NeedFile(PathTable[index + 1], "the default data that replaces a missing data\\");
  }
  for (const SlotFile& slot : kSlotFiles) {
    if (plat::fs::IsRegularFile(slot.file)) {
      CheckPicture(slot.file, "the player's picture slots");
    } else if (!slot.optional) {
      NeedFile(slot.file, "the player's picture slots");
    }
  }
  // The palette picture gives the palette and the transparent colour.
  plat::gfx::DibImage palette;
  if (plat::gfx::LoadBmpFile("bmp\\plt\\Palette.bmp", palette)) {
    if (palette.bitsPerPixel != 8) {
      Warn("bmp\\plt\\Palette.bmp", "is a " + std::to_string(palette.bitsPerPixel) +
                                         "-bit picture, not an 8-bit one whose colour table is the palette; the "
                                         "player plays, taking the colours from its dots where it can");
    } else if (palette.width < 16 || palette.height < 24) {
      Problem("bmp\\plt\\Palette.bmp", "must be at least 16 x 24 dots (rows 8 to 23 hold the palette)");
    } else {
      int mismatches = 0;
      for (int r = 0; r < 16; ++r) {
        for (int x = 0; x < 16; ++x) {
          const int want = 16 * r + x;
          const uint32_t table = want < static_cast<int>(palette.colors.size())
                                     ? (0xFF000000u | palette.colors[want].rgbRed << 16 |
                                        palette.colors[want].rgbGreen << 8 | palette.colors[want].rgbBlue)
                                     : 0xFF000000u;
          if (palette.ReadArgb(x, 8 + r) != table) ++mismatches;
        }
      }
      if (mismatches)
        Warn("bmp\\plt\\Palette.bmp", std::to_string(mismatches) +
                                             " dots of rows 8 to 23 differ from the colour table entry they stand for");
    }
  }
}

void cProjectCheck::CheckBackslashNames() {
  // An archive unpacked without its folders leaves "bmp\Title.bmp" as one file name in
  // the folder above; the player reads backslashes as folder separators and never
  // finds such a file.
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(".", fs::directory_options::skip_permission_denied, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // A name that is not UTF-8 holds code page 932 bytes, whose second bytes may be
    // 0x5C without being a backslash.
    const std::string name = Readable(it->path().filename().string());
    if (name.find('\\') == std::string::npos) continue;
    const std::string folder = Readable(it->path().parent_path().lexically_relative(".").generic_string());
    const bool top = folder == "." || folder.empty();
    std::string meant = top ? name : folder + "/" + name;
    for (char& c : meant) {
      if (c == '\\') c = '/';
    }
    Warn(plat::Utf8ToSjis(name), "a file of this very name (the backslash is part of the name) lies in " +
                      (top ? std::string("the game folder") : "the folder " + folder + "/") +
                      "; the player reads a backslash as a folder separator and looks for " + meant +
                      ", so it never finds this file (make the folders and move the file there)");
  }
}

void cProjectCheck::CheckPicture(const std::string& path, const std::string& role, bool stops) {
  if (!NeedFile(path, role, stops)) return;
  m_Pictures.push_back(path);
  plat::gfx::DibImage image;
  std::string error;
  if (!plat::gfx::LoadBmpFile(path, image, &error))
    Add(stops, path, "is not a BMP picture the player can read (" + error + ")");
}

void cProjectCheck::CheckBackPicture(const std::string& path, const std::string& role) {
  // One line for a picture, however many stages draw it.
  if (std::find(m_BackPictures.begin(), m_BackPictures.end(), path) != m_BackPictures.end()) return;
  m_BackPictures.push_back(path);
  if (!NeedFile(path, role, false)) return;
  m_Pictures.push_back(path);
  plat::gfx::DibImage image;
  std::string error;
  if (!plat::gfx::LoadBmpFile(path, image, &error))
    Warn(path, "is not a BMP picture the player can read (" + error + "; " + role +
                   "): the player logs \"LoadImage Err\" and plays with the layer black");
}

void cProjectCheck::CheckSound(const std::string& path, const std::string& role) {
  if (!NeedFile(path, role, false)) return;
  std::string s;
  ReadWhole(path, s);
  if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) {
    Warn(path, "is not a RIFF wave file");
    return;
  }
  bool pcm = false, data = false;
  for (size_t at = 12; at + 8 <= s.size();) {
    const std::string id = s.substr(at, 4);
    const uint32_t size = Le32(s, at + 4);
    if (id == "fmt " && at + 10 <= s.size()) pcm = (static_cast<uint8_t>(s[at + 8]) | static_cast<uint8_t>(s[at + 9]) << 8) == 1;
    if (id == "data") data = true;
    at += 8 + static_cast<size_t>(size) + (size & 1);
  }
  if (!pcm) Warn(path, "is not PCM (the player plays only uncompressed wave files)");
  else if (!data) Warn(path, "has no sample data");
}

void cProjectCheck::CheckMusic(const std::string& path, const std::string& role) {
  const size_t dot = path.find_last_of('.');
  const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  const bool midi = plat::fs::EqualNoCase(ext, "mid"), ogg = plat::fs::EqualNoCase(ext, "ogg");
  if (!midi && !ogg) {
    Warn(path, "music must be a .mid or .ogg file (" + role + ")");
    return;
  }
  // The MIDI player opens the name with the extension "mid" in small letters.
  const std::string file = midi ? path.substr(0, dot + 1) + "mid" : path;
  if (!NeedFile(file, role, false)) return;
  if (midi && plat::fs::FileSize(file) > static_cast<long long>(cMidi::kMaxMidiFile)) {
    Warn(file, "is larger than the " + std::to_string(cMidi::kMaxMidiFile >> 20) +
                      " MB the player reads of a MIDI file (" + role + "; no music plays there)");
    return;
  }
  CheckTune(file, midi, role);
}

void cProjectCheck::CheckNamedFiles() {
  const int systemSounds = m_bHaveSystem ? static_cast<int>(g_SystemData.m_SystemSounds.size()) : 0;
  for (int i = 0; i < systemSounds; ++i) {
    const std::string& f = g_SystemData.m_SystemSounds[static_cast<size_t>(i)];
    if (!f.empty()) CheckSound(f, "system sound " + std::to_string(i) + " of data\\System.dat");
  }
  const cDatabase& db = g_Database;
  auto row = [](const char* table, size_t r) { return std::string(table) + " row " + std::to_string(r); };
  for (size_t r = 1; r < db.m_Sound.size(); ++r) {
    if (!db.m_Sound[r].m_strFile.empty()) CheckSound(db.m_Sound[r].m_strFile, row("Sound.dat", r));
  }
  for (size_t r = 1; r < db.m_Bgm.size(); ++r) {
    if (!db.m_Bgm[r].m_strFile.empty()) CheckMusic(db.m_Bgm[r].m_strFile, row("Bgm.dat", r));
  }
  // A picture command whose picture cannot be made shows a box naming the file and
  // closes the player.
  for (size_t r = 1; r < db.m_Picture.size(); ++r) {
    const std::string& file = db.m_Picture[r].m_strFile;
    if (!file.empty())
      CheckPicture(file, row("Picture.dat", r) + "; a picture command that shows it makes the player show \"" +
                             plat::SjisToUtf8(file + " 読み込み失敗！") + "\" and close");
  }
  // The stage's picture groups: a picture that cannot be made is logged and left out.
  const std::string left = "; the player logs it and plays without the picture";
  for (size_t r = 1; r < db.m_BmpCharaExc.size(); ++r) {
    if (!db.m_BmpCharaExc[r].m_strFile.empty())
      CheckPicture(db.m_BmpCharaExc[r].m_strFile, row("Bmp_CharaExc.dat", r) + left, false);
  }
  for (size_t r = 0; r < db.m_SwordType.size(); ++r) {
    if (!db.m_SwordType[r].m_strFileA.empty())
      CheckPicture(db.m_SwordType[r].m_strFileA, row("SwordType.dat", r) + left, false);
    if (!db.m_SwordType[r].m_strFileB.empty())
      CheckPicture(db.m_SwordType[r].m_strFileB, row("SwordType.dat", r) + left, false);
  }
  for (size_t r = 1; r < db.m_Effect.size(); ++r) {
    if (!db.m_Effect[r].m_strFile.empty()) CheckPicture(db.m_Effect[r].m_strFile, row("Effect.dat", r) + left, false);
  }
  if (g_WorldMap.m_bBackPicture)
    CheckPicture(g_WorldMap.m_strBackPicture,
                 "the background picture of data\\WorldMap.dat; the player logs it and shows the map without it", false);
  // The title music is optional; one that is there must be playable.
  for (const char* title : {"bgm\\Title.ogg", "bgm\\Title.mid"}) {
    if (plat::fs::IsRegularFile(title)) CheckMusic(title, "the title music");
  }
}

void cProjectCheck::CheckBlendTables() {
  // The 8-bit DirectDraw mode the start-up dialog offers reads the blend table of the
  // palette scheme, and refuses one of any size but 65536 bytes: at start-up (the
  // scheme of the player's options, 0 at first) it then ends; a scheme chosen later in
  // the options shows the box and keeps the colours it had.
  int startScheme = 0;
  if (plat::fs::IsRegularFile(PathTable[kPathOption])) {
    cOptionData options;
    if (options.LoadFile(PathTable[kPathOption])) startScheme = options.m_nPaletteScheme;
    DiscardSideEffects();
  }
  for (int n = 0; n < 24; ++n) {
    char path[64];
    std::snprintf(path, sizeof(path), "bmp\\hbt\\hbt%02d.dat", n);
    const std::string box = plat::SjisToUtf8(std::string(path) + " の読み込みに失敗！");
    const bool start = n == startScheme;
    const std::string effect =
        start ? "in the 8-bit DirectDraw mode the player shows \"" + box + "\" and ends"
              : "when palette scheme " + std::to_string(n) + " is chosen in the options of the 8-bit DirectDraw "
                "mode, the player shows \"" + box + "\" and keeps the colours it had";
    if (!plat::fs::IsRegularFile(path)) {
      Add(start, path, "is missing; " + effect + " (a blend table is a file of 65536 bytes)");
      continue;
    }
    const long long size = plat::fs::FileSize(path);
    if (size != 65536) Add(start, path, "is " + std::to_string(size) + " bytes, not the 65536 of a blend table; " + effect);
  }
}

void cProjectCheck::CheckPictureTotal() {
  // The player holds its pictures together and refuses the one that takes what they
  // hold past the limit, as a picture it cannot read.
  const int over = picture_budget::FindFirstOverLimit(m_Pictures);
  if (over < 0) return;
  Problem(m_Pictures[static_cast<size_t>(over)],
          "the pictures named before it and this one declare more than " +
              std::to_string(picture_budget::Limit() >> 20) +
              " M dots together; the player refuses this picture as one it cannot read (make the large "
              "pictures smaller)");
}

void cProjectCheck::CheckWrittenFolders() {
  // The player writes only inside the game folder and refuses to start when a folder
  // it writes into is a symbolic link.
  for (const char* folder : {"user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rplz"}) {
    const std::string link = plat::fs::LinkedFolder(folder);
    if (link.empty()) continue;
    Problem(link, "is a symbolic link; the player writes only inside the game folder and does not start (make it "
                  "a real folder)");
    return;
  }
}
