// The sample's common palette and its three stages, written with the system's own
// writers.  The palette holds the blocks, characters (with their flows) and items the
// stages place; a placed object names its palette entry as its base and takes every
// property group from it except its own facing.
//
//   c01-1 "はじめの草原"     walking and jumping: platforms, a gap, a bridge, coins
//   c02-1 "こうもりの洞くつ" enemies that walk, fly and shoot; spikes, a heart, shots
//   c03-1 "ボスのお城"       a guide who speaks on the way, a boss, and the ending the
//                            guide speaks once the boss has fallen
//   c04-1 "しかけの広場"     a host who runs the stage's devices, a bee (stage_commands.cpp)
//
// Each is stage 1 of its chain ("-1"); the world map leads to the first three in turn and
// all four are the challenge stages as well.  The hero walks 3 dots a frame and a
// running jump carries it about 138 dots, 107 high: the gaps of two blocks and the
// spike (three blocks clear of the cave's pit) leave a person 21 to 31 frames to take
// off in, and every row of bricks or stones with coins on it stands three blocks up,
// within a jump.
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "flows.h"
#include "sample.h"

namespace sample {
namespace {

// --- The common palette -------------------------------------------------------------------

enum BlockEntry {
  kBlockGrass = 1, kBlockDirt, kBlockBrick, kBlockStone, kBlockBonus, kBlockSpikes, kBlockBridge, kBlockPole,
  kBlockFlag, kBlockCloud, kBlockBush, kBlockCastle, kBlockSpring, kBlockEntries
};
enum CharaEntry { kHero = 1, kWalker, kFlyer, kShooter, kGuide, kBoss, kCharaEntries };
enum ItemEntry { kCoin = 1, kHeart, kGoal, kItemEntries };

cBlockData Block(const char* name, int chip, int hit) {
  cBlockData b;
  b.m_strName = name;
  b.m_sChip = static_cast<int16_t>(chip);
  b.m_cGraphic = GRAPHIC_BLOCK;
  b.m_cHit = static_cast<uint8_t>(hit);
  return b;
}

cCharaData Chara(const char* name, int picture, int animeSet, int hp, int power, int score) {
  cCharaData c;
  c.m_strName = name;
  c.m_cGraphic = GRAPHIC_CHARA;
  c.m_sPicture = static_cast<int16_t>(picture);
  c.m_sAnimeSet = static_cast<int16_t>(animeSet);
  c.m_nMaxHP = hp;
  c.m_nPower = power;
  c.m_cImpact = power ? 4 : 0;
  c.m_nScore = score;
  c.m_cFacingSwitch = 0;  // turns with its movement
  c.m_sDeathEffect = 3;   // the burst character effect
  c.m_sHitEffect = static_cast<int16_t>(power ? 1 : 0);  // the burst effect where its body hits
  c.m_nCarriedItem = -1;  // carries no placed item (a new record holds 0, the first one)
  return c;
}

void BuildPalette(cCommonPalette& p) {
  p.m_Blocks.assign(1, cBlockData());
  p.m_Blocks.push_back(Block("草地", kChipGrass, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("土", kChipDirt, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("レンガ", kChipBrick, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("石", kChipStone, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("？ブロック", kChipBonus, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("トゲ", kChipSpikes, BLOCKHIT_DEADLY));
  p.m_Blocks.push_back(Block("橋", kChipBridge, BLOCKHIT_SOLID));
  p.m_Blocks.push_back(Block("ポール", kChipPole, BLOCKHIT_NONE));
  p.m_Blocks.push_back(Block("旗", kChipFlag, BLOCKHIT_NONE));
  p.m_Blocks.push_back(Block("雲", kChipCloud, BLOCKHIT_NONE));
  p.m_Blocks.push_back(Block("草むら", kChipBush, BLOCKHIT_NONE));
  p.m_Blocks.push_back(Block("城壁", kChipCastle, BLOCKHIT_SOLID));
  cBlockData spring = Block("バネ", kChipSpring, BLOCKHIT_SOLID);
  spring.m_cEffect = BLOCKEFFECT_JUMP;
  spring.m_nEffectValue = 10;
  p.m_Blocks.push_back(spring);

  p.m_Charas.assign(1, cCharaData());
  cCharaData hero = Chara("主人公", kCharaHero, 0, 3, 0, 0);
  hero.m_cSide = OBJKIND_PLAYER;
  hero.m_cGroup = 0;
  hero.m_cFacing = 1;
  hero.m_cZ = 5;
  hero.m_sDeathEffect = 3;  // bursts, then the stage waits a second before it goes on
  hero.m_Flows = HeroFlows();
  p.m_Charas.push_back(hero);
  cCharaData walker = Chara("カブトムシ", kCharaWalker, 1, 1, 1, 100);
  walker.m_Flows = WalkerFlows();
  p.m_Charas.push_back(walker);
  cCharaData flyer = Chara("こうもり", kCharaFlyer, 1, 1, 1, 200);
  flyer.m_cFlying = MOVETYPE_FLY_THROUGH;
  flyer.m_Flows = FlyerFlows();
  p.m_Charas.push_back(flyer);
  cCharaData shooter = Chara("大砲", kCharaShooter, 1, 2, 1, 300);
  shooter.m_cFacingSwitch = 1;  // keeps facing left
  shooter.m_Flows = ShooterFlows();
  p.m_Charas.push_back(shooter);
  cCharaData guide = Chara("案内人", kCharaGuide, 1, 1, 0, 0);
  guide.m_cGroup = 0;        // the hero's side: they never hit each other
  guide.m_cInvincible = 2;   // the boss's fireballs pass through it
  guide.m_Flows = GuideFlows();
  p.m_Charas.push_back(guide);
  // The boss is drawn from its own bitmap of 64 x 64 cells, at scale 2.
  cCharaData boss = Chara("ボス", 1, 2, 8, 1, 5000);
  boss.m_cGraphic = GRAPHIC_BITMAP;
  boss.m_cScale = 2;
  boss.m_cImpactResist = 10;
  boss.m_cImpact = 10;  // a hero who walks into it is thrown clear of its walk
  boss.m_Flows = BossFlows();
  p.m_Charas.push_back(boss);

  p.m_Items.assign(1, cItemData());
  cItemData coin;
  coin.m_strName = "コイン";
  coin.m_sPicture = kItemCoin;
  coin.m_sSound = kSoundCoin;
  coin.m_cPopup = 0;
  coin.m_Cmds = CoinCmds();
  p.m_Items.push_back(coin);
  cItemData heart;
  heart.m_strName = "ハート";
  heart.m_sPicture = kItemHeart;
  heart.m_sSound = kSoundCoin;
  heart.m_Cmds = HeartCmds();
  p.m_Items.push_back(heart);
  cItemData goal;
  goal.m_strName = "ゴールの宝石";
  goal.m_sPicture = kItemGem;
  goal.m_Cmds = GoalCmds();
  p.m_Items.push_back(goal);
}

// --- Stages -----------------------------------------------------------------------------

// A stage holds one (here empty) name per stage variable.
constexpr size_t kStageVariables = 1000;

struct StagePlan {
  const char* file;
  const char* name;
  const char* opening;  // the message shown as play begins: the stage's number and name
  int music;
  int timeLimit;  // seconds, 0 none
  std::vector<std::pair<const char*, std::pair<double, double>>> layers;  // picture, scroll factors
  std::vector<const char*> rows;
};

// Map letters: blocks, then characters and items.
int BlockFor(char c) {
  switch (c) {
    case '#': return kBlockGrass;
    case '=': return kBlockDirt;
    case 'B': return kBlockBrick;
    case 'S': return kBlockStone;
    case '?': return kBlockBonus;
    case '^': return kBlockSpikes;
    case '-': return kBlockBridge;
    case 'P': return kBlockPole;
    case 'F': return kBlockFlag;
    case 'c': return kBlockCloud;
    case 'b': return kBlockBush;
    case 'C': return kBlockCastle;
    case 'T': return kBlockSpring;
    default: return 0;
  }
}
int CharaFor(char c) {
  switch (c) {
    case '@': return kHero;
    case 'w': return kWalker;
    case 'v': return kFlyer;
    case 's': return kShooter;
    case 'g': return kGuide;
    case 'K': return kBoss;
    default: return 0;
  }
}
int ItemFor(char c) {
  switch (c) {
    case 'o': return kCoin;
    case 'h': return kHeart;
    case 'G': return kGoal;
    default: return 0;
  }
}

// Property groups of a placed character that stay the placement's own.
constexpr int kCharaFacingGroup = 5;
constexpr int kCharaFlowsGroup = 36;

template <class T>
T Placed(const cSafeVector<T>& palette, int entry, int x, int y, std::initializer_list<int> keepGroups) {
  T def = palette[static_cast<size_t>(entry)];
  def.m_cBaseSource = PALETTE_COMMON;
  def.m_sBaseIndex = static_cast<int16_t>(entry);
  for (size_t g = 0; g < def.m_InheritFlags.size(); ++g) {
    bool keep = false;
    for (int k : keepGroups) keep = keep || static_cast<int>(g) == k;
    def.m_InheritFlags[g] = keep ? 0 : 1;
  }
  def.m_wX = static_cast<uint16_t>(x);
  def.m_wY = static_cast<uint16_t>(y);
  return def;
}

bool BuildStage(const StagePlan& plan, const cCommonPalette& palette, cStageData& s) {
  s.SetDefault();
  const int height = static_cast<int>(plan.rows.size());
  const int width = static_cast<int>(std::string(plan.rows.front()).size());
  s.m_strName = plan.name;
  s.m_nWidth = width;
  s.m_nHeight = height;
  s.m_nWidthDots = width * 32;
  s.m_nHeightDots = height * 32;
  s.m_nHitLevel = 2;
  s.m_nMusicRow = plan.music;
  s.m_bMusicLoop = 1;
  // Play from the world map always starts a stage as number 1 of its chain, so the
  // number banner is off: the opening message names the stage, above the start banner.
  s.m_bStageBanner = 0;
  s.m_bStartBanner = 1;
  s.m_bTimeLimit = plan.timeLimit ? 1 : 0;
  s.m_nTimeLimit = plan.timeLimit ? plan.timeLimit : s.m_nTimeLimit;
  s.m_nHeroNoDamage = 60;
  s.m_VarNames.assign(kStageVariables, cNameData());
  s.m_BackLayers.clear();
  for (const auto& [picture, factors] : plan.layers) {
    cBackData layer;
    layer.m_bShown = 1;
    layer.m_bFill = 0;
    layer.m_strPicture = picture;
    layer.m_dFactorX = factors.first;
    layer.m_dFactorY = factors.second;
    s.m_BackLayers.push_back(layer);
  }
  for (int y = 0; y < height; ++y) {
    const std::string row = plan.rows[static_cast<size_t>(y)];
    if (static_cast<int>(row.size()) != width) {
      std::fprintf(stderr, "make-sample: row %d of %s is %zu cells wide, not %d\n", y, plan.file, row.size(), width);
      return false;
    }
    for (int x = 0; x < width; ++x) {
      const char c = row[static_cast<size_t>(x)];
      if (const int b = BlockFor(c)) s.m_Blocks.push_back(Placed(palette.m_Blocks, b, x, y, {}));
      if (const int ch = CharaFor(c)) {
        cCharaData chara;
        if (ch == kHero) {
          // The hero keeps its own flows: the palette's and the stage's opening message.
          chara = Placed(palette.m_Charas, ch, x, y, {kCharaFacingGroup, kCharaFlowsGroup});
          chara.m_Flows.push_back(OpeningFlow(plan.opening));
        } else {
          chara = Placed(palette.m_Charas, ch, x, y, {kCharaFacingGroup});
        }
        chara.m_cFacing = ch == kHero ? 1 : 0;
        s.m_Charas.push_back(chara);
      }
      if (const int it = ItemFor(c)) s.m_Items.push_back(Placed(palette.m_Items, it, x, y, {}));
    }
  }
  if (!s.HasHero()) {
    std::fprintf(stderr, "make-sample: %s has no hero\n", plan.file);
    return false;
  }
  return true;
}

const StagePlan kStages[] = {
    {"data\\stgz\\c01-1.stgz_000",
     "はじめの草原",
     "ステージ１　はじめの草原",
     kBgmTitleMidi,
     0,
     {{kBackSky, {0.1, 0.1}}, {kBackHills, {0.4, 0.2}}},
     {
         "................................................",
         "................................................",
         "...c...............c....................c.......",
         "...........................c....................",
         "................................................",
         "................................................",
         "................................................",
         ".............................................F..",
         "...........o.o.......ooo.....................P..",
         "..........SSSSS.....BB?BB...........ooo......P..",
         "....................................SSS......P..",
         "..@......b.......................b...........PG.",
         "################..###########----###############",
         "================..===========....===============",
         "================..===========....===============",
     }},
    {"data\\stgz\\c02-1.stgz_000",
     "こうもりの洞くつ",
     "ステージ２　こうもりの洞くつ",
     kBgmTitleMidi,
     300,
     {{kBackCave, {0.3, 0.3}}},
     {
         "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS",
         "S..............................................S",
         "S..............................................S",
         "S.........v.................v..................S",
         "S..............................................S",
         "S..............................................S",
         "S..............................................S",
         "S..............................................S",
         "S...............ooo....................h.......S",
         "S......o.o.o...BBBBB............SSSS..SSS......S",
         "S.....SSSSSSS..............................ooo.S",
         "S.@..............w...........^......w...s.....GS",
         "SSSSSSSSSSSSSSSSSSSSSS..SSSSSSSSSSSSSSSSSSSSSSSS",
         "SSSSSSSSSSSSSSSSSSSSSS..SSSSSSSSSSSSSSSSSSSSSSSS",
         "SSSSSSSSSSSSSSSSSSSSSS..SSSSSSSSSSSSSSSSSSSSSSSS",
     }},
    {"data\\stgz\\c03-1.stgz_000",
     "ボスのお城",
     "ステージ３　ボスのお城\nボスのお城にやってきた。",
     kBgmTitleOgg,
     0,
     {{kBackCastle, {0.2, 0.2}}},
     {
         "CCCCCCCCCCCCCCCCCCCC",
         "C..................C",
         "C..................C",
         "C..................C",
         "C..................C",
         "C..................C",
         "C..................C",
         "C..................C",
         "C.........h........C",
         "C........CCC.......C",
         "C..............K...C",
         "C.@...g............C",
         "CCCCCCCCCCCCCCCCCCCC",
         "CCCCCCCCCCCCCCCCCCCC",
         "CCCCCCCCCCCCCCCCCCCC",
     }},
    {"data\\stgz\\c04-1.stgz_000",
     "しかけの広場",
     "ステージ４　しかけの広場",
     kBgmTitleMidi,
     0,
     {{kBackSky, {0.1, 0.1}}, {kBackHills, {0.4, 0.2}}},
     {
         "........................................",
         "........................................",
         "...c.................c..................",
         "..............................c.........",
         "........................................",
         "........................................",
         "........................................",
         "........................................",
         "..................ooo...................",
         ".................BB?BB..................",
         "....................................F...",
         "..@.......b.........................P.G.",
         "########################################",
         "========================================",
         "========================================",
     }},
};

}  // namespace

bool WriteStages() {
  // The palette is built in the global the stages inherit from, as at start-up.
  BuildPalette(g_CommonPalette);
  if (!g_CommonPalette.SaveFile("data\\CommonPalette.cpltz")) {
    std::fprintf(stderr, "make-sample: cannot write the common palette\n");
    return false;
  }
  // Stages are normalised in the play stage record when they are saved.
  for (const StagePlan& plan : kStages) {
    if (!BuildStage(plan, g_CommonPalette, g_PlayStage)) return false;
    if (!g_PlayStage.SaveFile(plan.file)) {
      std::fprintf(stderr, "make-sample: cannot write %s\n", plan.file);
      return false;
    }
  }
  return AddCommandStageCast("data\\stgz\\c04-1.stgz_000");
}

}  // namespace sample
