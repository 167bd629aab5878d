// heavy_sample: adds a heavy copy of the cave stage to a copy of the sample game, for the
// frame figures of a crowded stage: c02-1 with 160 more bats (scales 1 to 4, every other
// one drawn half transparent by a repeating start effect) and eight background layers,
// written as c02-9.  The character-effect table gains the half-transparent row it needs.
//   cp -r build/rel/sample /tmp/heavy && build/rel/tools/bench/heavy_sample /tmp/heavy
//   cd /tmp/heavy && PLAYER_FRAMES=300 ... player 'data\stgz\c02-9.stgz_000'
#include <cstdio>
#include <string>
#include <vector>

#include "../cli_usage.h"
#include "game_copy.h"
#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/tables/chara_effect_table.h"

namespace {

const char kUsage[] =
    "usage: heavy_sample GAME\n"
    "Writes GAME's stage c02-9: a copy of c02-1 with 160 more bats of scales 1 to 4, half of\n"
    "them half transparent, and eight background layers.\n"
    "Exit status: 0 fine, 1 the game cannot be read, changed or written, 2 usage.\n";

constexpr const char* kCave = "data\\stgz\\c02-1.stgz_000";
constexpr const char* kMeadow = "data\\stgz\\c01-1.stgz_000";
constexpr const char* kCastle = "data\\stgz\\c03-1.stgz_000";
constexpr const char* kHeavy = "data\\stgz\\c02-9.stgz_000";
constexpr int kBats = 160;
constexpr int kLayers = 8;

int Fail(const char* what) {
  std::fprintf(stderr, "heavy_sample: cannot %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("heavy_sample", argv[i], kUsage);
  if (argc != 2) return tool_cli::Usage(kUsage);
  if (!EnterGameCopy(argv[1])) return 1;
  cCommonPalette common;
  cStageData stage, meadow, castle;
  if (common.LoadFile("data\\CommonPalette.cpltz") != 1 || stage.LoadFile(kCave) != 1 ||
      meadow.LoadFile(kMeadow) != 1 || castle.LoadFile(kCastle) != 1)
    return Fail("read the common palette and the stages");

  // The half-transparent start effect, repeated for as long as the bat lives.
  cSafeVector<cCharaEffectData> effects;
  if (LoadTableFile(effects, PathTable[kPathCharaEffect]) != 1) return Fail("read the character-effect table");
  cCharaEffectData half;
  half.m_strName = "half";
  half.m_nKind = kCharaEffectAlpha;
  for (int p = 0; p < kEffectParamCount; ++p) half.m_nParam[p] = CharaEffectParamTable[kCharaEffectAlpha][p].m_sDefault;
  const int halfRow = static_cast<int>(effects.size());
  effects.push_back(half);
  if (SaveTableFile(effects, PathTable[kPathCharaEffect]) != 1) return Fail("write the character-effect table");

  int flyer = -1;
  for (size_t i = 0; i < common.m_Charas.size() && flyer < 0; ++i)
    if (common.m_Charas[i].m_cFlying == MOVETYPE_FLY_THROUGH && common.m_Charas[i].m_sPicture)
      flyer = static_cast<int>(i);
  if (flyer < 0) return Fail("find the bat in the common palette");
  // The bats keep clear of the walls, spread over the cave's rows, harmless to the hero.
  const int columns = stage.m_nWidthDots / 32 - 4, rows = stage.m_nHeightDots / 32 - 5;
  if (columns < 1 || rows < 1) return Fail("place the bats in a cave this small");
  for (int k = 0; k < kBats; ++k) {
    cCharaData bat = common.m_Charas.At(flyer);
    bat.m_cBaseSource = 0;
    bat.m_sBaseIndex = 0;
    bat.m_InheritFlags.Fill(0);
    bat.m_nPower = 0;
    bat.m_cImpact = 0;
    bat.m_cScale = static_cast<int8_t>(1 + k % 4);
    if (k % 2) {
      bat.m_sStartEffect = static_cast<int16_t>(halfRow);
      bat.m_cStartEffectRepeat = 1;
    }
    bat.m_wX = static_cast<uint16_t>(2 + (k * 7) % columns);
    bat.m_wY = static_cast<uint16_t>(1 + (k * 3 + k / columns) % rows);
    stage.m_Charas.push_back(bat);
  }

  // The cave wall, then the meadow's and the castle's layers in turn, each scrolling at
  // its own rate.
  std::vector<cBackData> pool;
  for (const cStageData* s : {&stage, &meadow, &castle})
    for (const cBackData& b : s->m_BackLayers)
      if (!b.m_strPicture.empty()) pool.push_back(b);
  if (pool.empty()) return Fail("find the background pictures");
  stage.m_BackLayers.clear();
  for (int k = 0; k < kLayers; ++k) {
    cBackData layer = pool[static_cast<size_t>(k) % pool.size()];
    layer.m_bShown = 1;
    layer.m_bFill = 0;
    layer.m_bFront = 0;
    layer.m_dFactorX = 0.1 * (k + 1);
    layer.m_dFactorY = 0.05 * (k + 1);
    stage.m_BackLayers.push_back(layer);
  }
  if (stage.SaveFile(kHeavy) != 1) return Fail("write the heavy stage");
  std::printf("%s: %zu characters, %zu background layers\n", kHeavy, stage.m_Charas.size(),
              stage.m_BackLayers.size());
  return 0;
}
