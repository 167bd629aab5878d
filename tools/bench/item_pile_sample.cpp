// item_pile_sample: changes a copy of the sample game so that its meadow (c01-1) holds N
// more placed items: "pile" puts them all on one cell three columns left of the hero,
// each in the smallest body an item can have (no fields, so a new item's values; no name,
// flags, conditions or commands: 28 bytes), "spread" over the whole stage, each a new
// item as the editing tool writes it.  The
// player's frames and peak memory on such a copy, beside the unchanged sample's, are the
// figures of items in view:
//   cp -r build/rel/sample /tmp/pile && build/rel/tools/bench/item_pile_sample /tmp/pile pile 400000
//   cd /tmp/pile && PLAYER_FRAMES=600 ... /usr/bin/time -v player 'data\stgz\c01-1.stgz'
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../cli_usage.h"
#include "game_copy.h"
#include "data/project/stage_data.h"
#include "foundation/datafile.h"
#include "platform/fs/path.h"

namespace {

const char kUsage[] =
    "usage: item_pile_sample GAME pile|spread N\n"
    "Adds N new placed items to GAME's stage c01-1: all on one cell near the hero's start\n"
    "(pile) or spread over the stage (spread).\n"
    "Exit status: 0 fine, 1 the stage cannot be read, changed or written, 2 usage.\n";

constexpr const char* kStage = "data\\stgz\\c01-1.stgz_000";

std::vector<char> ReadAll(const char* path) {
  std::vector<char> bytes;
  if (FILE* f = plat::fs::OpenFile(path, "rb")) {
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

// The n placed items `item` that end the stage file's item list become the smallest body
// at the same cell: the list's count stays, each body shrinks.
bool Minimise(const cItemData& item, long n) {
  const std::string one = std::string(kStage) + ".one";
  {
    cDataFile out(plat::fs::OpenFile(one, "wb"), true);
    const uint32_t zero = 0;
    out.Write(&zero, 4);
    const_cast<cItemData&>(item).Save(&out);
  }
  const std::vector<char> body = ReadAll(one.c_str());
  plat::fs::RemoveFile(one);
  std::vector<char> file = ReadAll(kStage);
  if (body.empty() || file.empty()) return false;
  const size_t size = body.size(), run = size * static_cast<size_t>(n);
  size_t at = 0;
  for (; at + run <= file.size(); ++at)
    if (std::memcmp(&file[at], body.data(), size) == 0) break;
  if (at + run > file.size()) return false;
  for (size_t k = 0; k < run; k += size)
    if (std::memcmp(&file[at + k], body.data(), size) != 0) return false;
  std::vector<char> small(28, 0);
  std::memcpy(&small[12], &item.m_wX, 2);
  std::memcpy(&small[14], &item.m_wY, 2);
  std::vector<char> out(file.begin(), file.begin() + static_cast<long>(at));
  for (long i = 0; i < n; ++i) out.insert(out.end(), small.begin(), small.end());
  out.insert(out.end(), file.begin() + static_cast<long>(at + run), file.end());
  FILE* f = plat::fs::OpenFile(kStage, "wb");
  if (!f) return false;
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("item_pile_sample", argv[i], kUsage);
  if (argc != 4) return tool_cli::Usage(kUsage);
  const bool pile = std::strcmp(argv[2], "pile") == 0;
  if (!pile && std::strcmp(argv[2], "spread") != 0) return tool_cli::Usage(kUsage);
  const long n = std::strtol(argv[3], nullptr, 10);
  if (n < 1 || n > 10000000) return tool_cli::Usage(kUsage);
  if (!EnterGameCopy(argv[1])) return 1;
  cStageData stage;
  if (stage.LoadFile(kStage) != 1 || !stage.HasHero() || stage.m_nWidth < 4 || stage.m_nHeight < 3) {
    std::fprintf(stderr, "item_pile_sample: cannot read %s\n", kStage);
    return 1;
  }
  const cCharaData& hero = stage.m_Charas.At(stage.FindHero());
  const int heroX = hero.m_wX, heroY = hero.m_wY;
  const cItemData item;
  stage.m_Items.reserve(stage.m_Items.size() + static_cast<size_t>(n));
  for (long i = 0; i < n; ++i) {
    stage.m_Items.push_back(item);
    cItemData& placed = stage.m_Items.back();
    placed.m_wX = static_cast<uint16_t>(pile ? (heroX >= 3 ? heroX - 3 : heroX + 3) : (i * 7) % stage.m_nWidth);
    placed.m_wY = static_cast<uint16_t>(pile ? heroY : 1 + (i * 3) % (stage.m_nHeight - 2));
  }
  if (stage.SaveFile(kStage) != 1 || (pile && !Minimise(stage.m_Items.back(), n))) {
    std::fprintf(stderr, "item_pile_sample: cannot write %s\n", kStage);
    return 1;
  }
  std::printf("%s: %ld more items (%s)\n", kStage, n, pile ? "one cell" : "spread");
  return 0;
}
