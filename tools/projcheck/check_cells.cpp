// The cells a stage's blocks, characters and items are drawn from, against the size of
// the picture each is cut from: a cell whose corner lies outside its picture cannot be
// cut, and the player draws nothing there (a block, an item) or the first sheet's first
// cell (a character); a cell the picture's edge cuts through is drawn in part.  Then the
// fixed pictures the status bar, the time limit and the world map are cut from.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "check.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "platform/fs/path.h"
#include "platform/gfx/bmp.h"
#include "platform/text/sjis.h"

namespace {

constexpr int kCell = 32;
constexpr int kCharaSheets = 8;  // bmp\Character1.bmp to Character8.bmp
constexpr uint8_t kItemSheetGraphic = 2;  // drawn from bmp\Item.bmp

struct Size {
  int width = 0, height = 0;
  bool read = false;
};

// The sizes of the pictures read so far, by path.
std::map<std::string, Size> s_sizes;
// The pictures already reported: one line for each.
std::set<std::string> s_reported;
// Whether a stage checked shows the status bar, and a time limit.
bool s_statusShown = false, s_timeShown = false;

const Size& PictureSize(const std::string& path) {
  auto found = s_sizes.find(path);
  if (found != s_sizes.end()) return found->second;
  Size size;
  plat::gfx::DibImage image;
  if (plat::fs::IsRegularFile(path) && plat::gfx::LoadBmpFile(path, image)) {
    size.width = image.width;
    size.height = image.height;
    size.read = true;
  }
  return s_sizes.emplace(path, size).first->second;
}

// The cells of one picture that lie outside it: the first, with what asks for it, and
// how many there are.
struct Uncut {
  std::string first;
  std::set<std::pair<int, int>> cells;
};

void Note(std::map<std::string, Uncut>& out, const std::string& path, int x, int y, const std::string& who) {
  const Size& size = PictureSize(path);
  if (!size.read || (x >= 0 && y >= 0 && x < size.width && y < size.height)) return;
  Uncut& u = out[path];
  if (!u.cells.insert({x, y}).second) return;
  if (u.cells.size() == 1)
    u.first = "the cell at (" + std::to_string(x) + ", " + std::to_string(y) + ") that " + who + " is drawn from";
}

std::string SheetName(int sheet) {
  char name[32];
  std::snprintf(name, sizeof(name), "bmp\\Character%d.bmp", sheet + 1);
  return name;
}

}  // namespace

void cProjectCheck::CheckCells(const std::string& file, const cStageData& stage) {
  s_statusShown = s_statusShown || stage.m_bStatusDisplay;
  s_timeShown = s_timeShown || stage.m_bTimeLimit;
  std::map<std::string, Uncut> blocks, charas;
  const std::string in = " of " + plat::SjisToUtf8(file);
  for (size_t i = 0; i < stage.m_Blocks.size(); ++i) {
    const cBlockData& b = stage.m_Blocks[i];
    if (b.m_cGraphic != 0 || b.m_sChip <= 0) continue;
    Note(blocks, "bmp\\Block.bmp", (b.m_sChip / 15) * kCell, (b.m_sChip % 15) * kCell,
         "placed block " + std::to_string(i) + " (chip " + std::to_string(b.m_sChip) + ")" + in);
  }
  for (size_t i = 0; i < stage.m_Charas.size(); ++i) {
    const cCharaData& c = stage.m_Charas[i];
    if (c.m_cGraphic != 1 || c.m_sPicture < 0 || c.m_sPicture / 15 >= kCharaSheets) continue;
    const std::string sheet = SheetName(c.m_sPicture / 15);
    const int y = (c.m_sPicture % 15) * kCell;
    const std::string who = "placed character " + std::to_string(i) + " at (" + std::to_string(c.m_wX) + ", " +
                            std::to_string(c.m_wY) + ")" + in;
    // Its first column, and the columns of the frames of its standing animation.
    Note(charas, sheet, c.m_sPictureRow * kCell, y, who);
    const cSafeVector<cAnimeSetData>& sets = g_Database.m_AnimeSet;
    if (c.m_sAnimeSet < 0 || static_cast<size_t>(c.m_sAnimeSet) >= sets.size()) continue;
    const cAnimeSetData& set = sets[static_cast<size_t>(c.m_sAnimeSet)];
    if (set.m_Anime.empty()) continue;
    for (const cAnimeFrame& f : set.m_Anime[0].m_Frames) Note(charas, sheet, (c.m_sPictureRow + f.m_nPicture) * kCell, y, who);
  }
  // Items drawn from bmp\Item.bmp: two columns of cells for each fifteen pictures.
  std::map<std::string, Uncut> items;
  for (size_t i = 0; i < stage.m_Items.size(); ++i) {
    const cItemData& item = stage.m_Items[i];
    if (item.m_cGraphic != kItemSheetGraphic || item.m_sPicture < 0) continue;
    Note(items, "bmp\\Item.bmp", (item.m_sPicture / 15) * 2 * kCell, (item.m_sPicture % 15) * kCell,
         "placed item " + std::to_string(i) + " (picture " + std::to_string(item.m_sPicture) + ")" + in);
  }
  auto report = [&](const std::map<std::string, Uncut>& found, const char* drawn, bool logged) {
    for (const auto& [path, u] : found) {
      if (!s_reported.insert(path).second) continue;
      const Size& size = PictureSize(path);
      Warn(path, "is " + std::to_string(size.width) + " x " + std::to_string(size.height) + " dots, too small for " +
                     u.first + (u.cells.size() > 1 ? " and " + std::to_string(u.cells.size() - 1) + " more cells of the stage" : "") +
                     ": the player cannot cut " + (u.cells.size() > 1 ? "them" : "it") + " from the picture and " + drawn +
                     (logged ? " (it logs \"Cell Err\" for the first)" : "") +
                     "; make the picture large enough or change the cells");
    }
  };
  report(blocks, "draws nothing there", true);
  report(items, "draws nothing there", false);
  report(charas, "draws the top-left cell of bmp\\Character1.bmp in its place", true);
}

void cProjectCheck::CheckFixedCells() {
  // The fixed pictures the player cuts at fixed places, where the stages checked show
  // them: the status bar (its frame, the symbols and gauges of the settings record) and
  // the time limit's digits.
  struct Fixed {
    const char* path;
    int width, height;
    std::string what;
  };
  std::vector<Fixed> fixed;
  if (s_statusShown) {
    fixed.push_back({"bmp\\StatusWindow.bmp", 640, 20, "the status bar's frame, which the player draws from its top-left 640 x 20"});
    int width = 0, height = 0;
    std::string what;
    const size_t items = std::min<size_t>(g_SystemData.m_Gauges.size(), 5);
    for (size_t i = 0; m_bHaveSystem && i < items; ++i) {
      const cSystemGauge& g = g_SystemData.m_Gauges[i];
      if (!g.m_bShown) continue;
      if (g.m_bIcon) {
        width = std::max(width, 16 * static_cast<int>(i + 1));
        height = std::max(height, 48);
      }
      if (i == 2 || i == 3) {  // the hit and skill point gauges
        width = std::max(width, i == 2 ? 50 : 114);
        height = std::max(height, 176);
      }
    }
    if (width)
      fixed.push_back({"bmp\\Accessory.bmp", width, height,
                       "the status bar's symbols and gauges that data\\System.dat shows, which the player cuts from its "
                       "top-left " + std::to_string(width) + " x " + std::to_string(height)});
  }
  if (s_timeShown)
    fixed.push_back({"bmp\\Word.bmp", 320, 192, "the time limit's digits, which the player cuts from its top-left 320 x 192"});
  CheckMapCells();
  for (const Fixed& f : fixed) {
    const Size& size = PictureSize(f.path);
    if (!size.read || (size.width >= f.width && size.height >= f.height)) continue;
    Warn(f.path, "is " + std::to_string(size.width) + " x " + std::to_string(size.height) + " dots, too small for " +
                     f.what + " dots: the player draws only the part the picture holds; make the picture large enough");
  }
}

void cProjectCheck::CheckMapCells() {
  // The world map's cells, from bmp\WorldMapChip.bmp (five chips to a row), and its
  // stage entrances' icons, from bmp\WorldEvent.bmp (the cleared one beside the other).
  const cWorldMapData& map = g_WorldMap;
  std::map<std::string, Uncut> found;
  std::set<int32_t> kinds(map.m_Cells.begin(), map.m_Cells.end());
  for (int32_t k : kinds) {
    if (k < 0 || static_cast<size_t>(k) >= map.m_CellKinds.size()) continue;  // reported with the map
    const int chip = map.m_CellKinds[static_cast<size_t>(k)].m_nChip;
    if (chip < 0) continue;
    Note(found, "bmp\\WorldMapChip.bmp", (chip % 5) * kCell, (chip / 5) * kCell,
         "cell kind " + std::to_string(k) + " of data\\WorldMap.dat (chip " + std::to_string(chip) + ")");
  }
  for (const cWorldEvent& e : map.m_Events) {
    for (size_t l = 0; l < e.m_Links.size(); ++l) {
      const int row = e.m_Links[l].m_nIconRow;
      if (row < 0) continue;
      const std::string who = "link " + std::to_string(l) + " of the world-map event at (" + std::to_string(e.m_nX) +
                              ", " + std::to_string(e.m_nY) + ") (icon row " + std::to_string(row) + ")";
      for (int column : {0, kCell}) Note(found, "bmp\\WorldEvent.bmp", column, row * kCell, who);
    }
  }
  for (const auto& [path, u] : found) {
    if (!s_reported.insert(path).second) continue;
    const Size& size = PictureSize(path);
    Warn(path, "is " + std::to_string(size.width) + " x " + std::to_string(size.height) + " dots, too small for " +
                   u.first + (u.cells.size() > 1 ? " and " + std::to_string(u.cells.size() - 1) + " more cells of the map" : "") +
                   ": the player draws nothing there on the world map; make the picture large enough or change the cells");
  }
}
