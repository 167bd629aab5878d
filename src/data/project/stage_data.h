// A stage file, data\stgz\<name>.stgz_NNN: the stage's settings, five activity-area
// records, its ranking-genre switches, its own palette of definitions, the placed
// blocks, characters and items, the background layers and the stage variables' names.
// Replay files embed the same body.
//
// Body: the field block (98 entries, 416 bytes at 771), the stage name, then
//   ranking-genre switches   u32 n, n i32
//   activity-area records    five cStageSwitch bodies (no count)
//   palette                  blocks, characters, items: u32 n and n bodies each
//   placements               blocks, characters, items: u32 n, then per element an
//                            i32 (written 0, ignored when read) and its body
//   background layers        u32 n, n cBackData bodies
//   variable names           u32 n, n cNameData bodies
//   trailer                  u32 123456789 (files from 173)
//
// The palette and placement lists are changed only while a record is loaded, set to
// its defaults or normalised, which never happens while a stage runs: their elements
// keep their addresses during play, and the stage objects may point into them.
#pragma once
#include <cstdint>
#include <string>

#include "data/records/block_data.h"
#include "data/records/chara_data.h"
#include "data/records/item_data.h"
#include "foundation/record.h"

// The last word of a stage file.
constexpr uint32_t kStageTrailer = 123456789;
// Files from this version end with the trailer; from the next one it is tested before
// the file is loaded (a version-173 file with another last word loads).
constexpr int kStageTrailerVersion = 173;
constexpr int kStageTrailerTestVersion = 174;

// eScrollMode (fields m_nScrollModeX, m_nScrollModeY).
enum eScrollMode : int {
  SCROLL_FOLLOW_HERO = 0,  // "主人公の位置に合わせてスクロール"
  SCROLL_AUTO = 1          // "オートスクロール"
};

// eHitLevel: levels 1 to 10 run that many sub-steps per frame ("レベル1 (速度制限=60)"
// .. "レベル10 (速度制限=600)"), levels 11 to 19 run level - 10 sub-steps with the limit
// 600 ("レベル1 (速度制限=600)" .. "レベル9 (速度制限=600)").
constexpr int kMinHitLevel = 1;
constexpr int kMaxHitLevel = 19;

// eHitChecks: group-hit checks per frame; 0 "最大 (当たり判定レベルと同じ)", 1 "1 (対応速度=60)",
// 2 "2 (対応速度=最大120)", 3 "3 (対応速度=最大180)", 4 "4 (対応速度=最大240)",
// 5 "5 (対応速度=最大300)".

// eBoxAlign: vertical placement of a box in its 32-dot cell.
enum eBoxAlign : int {
  BOXALIGN_CENTRE = 0,  // "中央": top = (32 - height) / 2
  BOXALIGN_BOTTOM = 1   // "下": top = 32 - height
};

// eBoxDisplay: how a hero box is shown during play.
enum eBoxDisplay : int {
  BOXSHOW_NONE = 0,    // "表示しない"
  BOXSHOW_FILLED = 1,  // "表示する"
  BOXSHOW_FRAME = 2    // "枠のみ表示"
};

// eBoxColour: colour i cycles through the palette colours 208 + 4i to 211 + 4i.
// 0 "赤", 1 "緑", 2 "青", 3 "黄", 4 "赤紫", 5 "青紫", 6 "黒", 7 "虹".
constexpr int kBoxColourCount = 8;
constexpr int kBoxColourFirst = 208;

// One activity area: objects that lie beyond the screen edge by more than a side's
// margin (on an enabled side) are outside it.
class cStageSwitch : public cDataRecord {
 public:
  cStageSwitch() { Clear(); }
  void RegisterFields(int version) override;
  void Set(int left, int right, int top, int bottom, int marginLeft, int marginRight, int marginTop,
           int marginBottom);

  int32_t m_bLeft = 0;
  int32_t m_bRight = 0;   // files from 125
  int32_t m_bTop = 0;     // files from 125
  int32_t m_bBottom = 0;  // files from 125
  int32_t m_nMarginLeft = 0;  // cells
  int32_t m_nMarginRight = 0;
  int32_t m_nMarginTop = 0;
  int32_t m_nMarginBottom = 0;
};

// The five activity areas, in file order.
enum eStageArea : int {
  AREA_CHARAS = 0,       // characters that are not block characters
  AREA_BLOCK_CHARAS = 1, // block characters
  AREA_ITEMS = 2,
  AREA_HERO_SHOTS = 3,   // shots of the hero side
  AREA_OTHER_SHOTS = 4,  // shots of the other characters
  kStageAreaCount = 5
};

// One background layer.  Files before 62 lack some members (see RegisterFields).
class cBackData : public cDataRecord {
 public:
  cBackData();
  void RegisterFields(int version) override;
  // Cleared, shown 1, fill colour 16, both factors 0.1.
  void SetDefault();

  int32_t m_bShown = 0;     // drawn; the background-change command sets it
  int32_t m_bFill = 0;      // fills the screen with the fill colour (no picture)
  int32_t m_nFillColor = 0; // palette colour of the fill
  int32_t m_bFront = 0;     // 0 behind the blocks and objects, 1 in front
  double m_dFactorX = 0;    // scroll factor, or the self-scrolling speed with m_bAutoX
  double m_dFactorY = 0;
  int32_t m_bAutoX = 0;     // scrolls by itself horizontally
  int32_t m_bAutoY = 0;
  double m_dPosX = 0;       // offset of a self-scrolling layer
  double m_dPosY = 0;
  std::string m_strPicture; // picture file, repeated over the screen
  int32_t m_nDiscarded1 = 0;  // two integers of files before 62, not used
  int32_t m_nDiscarded2 = 0;
};

// The name of one stage variable (kept, not used by the player).
class cNameData : public cDataRecord {
 public:
  cNameData() { Clear(); }
  void RegisterFields(int version) override;
  std::string m_strName;
};

// The time limit of a stage in seconds as the play counts it: from 0 (the time is up
// at its first count) to 999 (the most the counter shows).
constexpr int kMaxTimeLimit = 999;
inline int ClampTimeLimit(int seconds) { return seconds < 0 ? 0 : seconds > kMaxTimeLimit ? kMaxTimeLimit : seconds; }

class cStageData : public cDataRecord {
 public:
  // The contents of a new stage (SetDefault).
  cStageData();
  void RegisterFields(int version) override;
  // Reads the rest of the body, upgrades older files and normalises.
  void Load(cDataFile* file) override;
  // Normalises, then writes the body, trailer included.
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The contents of a new stage: one entry per palette list, no placements, one
  // background layer with fill on, five ranking-genre switches of 1, no variable
  // names, the settings defaults and the activity-area defaults.
  void SetDefault();
  // The box sizes, box placements and item size of a new stage.
  void SetDefaultParams();
  // Camera limits clamped from above, the sub-step values derived from the hit-check
  // level, the music row within the music table, at least two entries per palette
  // list, then every palette entry and placement validated.  Returns 1.
  int Normalize();
  // Stores the hit-check level (brought into 1 to 19, with a log line) and derives
  // the sub-step values from it.
  void SetHitLevel(int level);
  // The first placed character with a picture other than 0 on the player side; -1.
  int FindHero() const;
  int HasHero() const { return FindHero() >= 0 ? 1 : 0; }
  // The first placed block whose cell stage play's grid (the stage with its margins, a
  // power-of-two row pitch) cannot hold, or -1.  A stage of a size set-up refuses by
  // itself has none.
  int FindBlockOutsideGrid() const;
  // Writes one stage body with the settings part (fields, name, ranking-genre
  // switches, activity areas, background layers, variable names) of settings and the
  // palette and placements of this record.
  void SaveInto(cDataFile* file, const cStageData& settings);
  // Takes the settings part of src (fields, name, ranking-genre switches, activity
  // areas, background layers, variable names); the palette and placements stay.
  void CopySettings(const cStageData& src);
  // Empties the palette and placement lists.
  void ClearDefinitions();
  // The readers of the last two lists: u32 n, then n bodies into new layers (names).
  void LoadBackLayers(cDataFile* file);
  void LoadNameList(cDataFile* file);

  // The block grid of stage play: the stage plus a margin of 10 cells on every side;
  // a negative width or height counts as 0.
  int GridWidth() const;
  int GridHeight() const;

  // Field block, in file order (the version a member appears from in brackets).
  int32_t m_nWidth = 0;           // cells, margins not counted
  int32_t m_nUnused2 = 0;
  int32_t m_nUnused3 = 0;
  int32_t m_nHeight = 0;
  int32_t m_bLimitLeft = 0;       // the camera's limits are the cells below
  int32_t m_bLimitRight = 0;
  int32_t m_bLimitTop = 0;
  int32_t m_bLimitBottom = 0;
  int32_t m_nLimitLeft = 0;       // first visible column
  int32_t m_nLimitRight = 0;      // last visible column
  int32_t m_nLimitTop = 0;
  int32_t m_nLimitBottom = 0;
  int32_t m_nFps = 0;             // frames per second of stage play
  int32_t m_bTimeLimit = 0;
  int32_t m_nTimeLimit = 0;       // seconds
  int32_t m_nTimeWarning = 0;     // seconds left from which the warning sounds
  int32_t m_nScrollModeX = 0;     // eScrollMode
  int32_t m_nScrollModeY = 0;
  int32_t m_nAutoScrollX = 0;     // tenths of a dot per frame
  int32_t m_nAutoScrollY = 0;
  double m_dGravity = 0;          // dots per frame per frame
  int32_t m_nHitLevel = 0;        // eHitLevel
  int32_t m_nHitChecks = 0;       // eHitChecks
  int32_t m_nMusicRow = 0;        // music-table row; 0 none
  int32_t m_bMusicLoop = 0;       // [166]
  int32_t m_bKeepMusic = 0;       // [199] a fresh start keeps music of the same row playing
  int32_t m_bObjectLayers = 0;    // objects drawn in 8 passes by layer
  int32_t m_bTakeOver = 0;        // the hero starts with the carried status
  int32_t m_bCarryStatus = 0;     // the heroes' status is stored at the end of the stage
  int32_t m_bStatusDisplay = 0;   // [183] the gauges are drawn
  int32_t m_bAutoResult = 0;      // [184] the result screen goes on by itself
  int32_t m_bStageBanner = 0;
  int32_t m_bStartBanner = 0;     // [225]
  int32_t m_bClearBanner = 0;
  int32_t m_bGameOverBanner = 0;
  int32_t m_nHeroBlockW = 0;      // [200] hero's box against blocks, on the ground
  int32_t m_nHeroBlockH = 0;      // [200]
  int32_t m_nHeroBlockFlyW = 0;   // [200] flying
  int32_t m_nHeroBlockFlyH = 0;   // [200]
  int32_t m_nHeroCharaW = 0;      // hero's box against characters, on the ground
  int32_t m_nHeroCharaH = 0;
  int32_t m_nHeroCharaFlyW = 0;   // [155] flying
  int32_t m_nHeroCharaFlyH = 0;   // [155]
  int32_t m_nHeroShotW = 0;       // box in which shots hit the hero
  int32_t m_nHeroShotH = 0;
  int32_t m_nHeroPickW = 0;       // box that takes items
  int32_t m_nHeroPickH = 0;
  int32_t m_nHeroBlockAlign = 0;     // [200] eBoxAlign
  int32_t m_nHeroBlockFlyAlign = 0;  // [200]
  int32_t m_nHeroCharaAlign = 0;     // [155]
  int32_t m_nHeroCharaFlyAlign = 0;  // [155]
  int32_t m_nShowBlockBox = 0;    // [200] eBoxDisplay of the hero's boxes
  int32_t m_nShowCharaBox = 0;
  int32_t m_nShowShotBox = 0;
  int32_t m_nShowPickBox = 0;
  int32_t m_nBlockBoxColor = 0;   // [200] eBoxColour of the shown boxes
  int32_t m_nCharaBoxColor = 0;
  int32_t m_nShotBoxColor = 0;
  int32_t m_nPickBoxColor = 0;
  int32_t m_nOtherBlockW = 0;     // [200] the other characters' boxes
  int32_t m_nOtherBlockH = 0;     // [200]
  int32_t m_nOtherBlockFlyW = 0;  // [200]
  int32_t m_nOtherBlockFlyH = 0;  // [200]
  int32_t m_nOtherCharaW = 0;
  int32_t m_nOtherCharaH = 0;
  int32_t m_nOtherCharaFlyW = 0;  // [155]
  int32_t m_nOtherCharaFlyH = 0;  // [155]
  int32_t m_nOtherShotW = 0;
  int32_t m_nOtherShotH = 0;
  int32_t m_nOtherBlockAlign = 0;     // [200]
  int32_t m_nOtherBlockFlyAlign = 0;  // [200]
  int32_t m_nOtherCharaAlign = 0;     // [155]
  int32_t m_nOtherCharaFlyAlign = 0;  // [155]
  int32_t m_nItemW = 0;           // size of a placed or summoned item
  int32_t m_nItemH = 0;
  int32_t m_nHeroShotBoxW = 0;    // hit box of the hero side's shots
  int32_t m_nHeroShotBoxH = 0;
  int32_t m_nUnused78 = 0;
  int32_t m_nUnused79 = 0;
  int32_t m_nOtherShotBoxW = 0;   // hit box of the other characters' shots
  int32_t m_nOtherShotBoxH = 0;
  int32_t m_nUnused82 = 0;
  int32_t m_nUnused83 = 0;
  int32_t m_nUnused84 = 0;
  int32_t m_nWidthDots = 0;       // width x 32
  int32_t m_nHeightDots = 0;      // height x 32
  int32_t m_nSubSteps = 0;        // derived: sub-steps per frame N
  double m_dSubSteps = 0;         // derived: N
  double m_dSubStepsSq = 0;       // derived: N x N
  double m_dSpeedLimit = 0;       // derived: speed limit per frame, dots
  double m_dGravityStep = 0;      // derived: gravity per sub-step
  double m_dSpeedLimitStep = 0;   // derived: speed limit per sub-step
  int32_t m_nAirborneSteps = 0;   // derived: 8 x N
  int32_t m_bOnScreenHits = 0;    // group hits and searches consider on-screen objects only
  int32_t m_nHeroImmunity = 0;    // frames of immunity against the same attacker
  int32_t m_nHeroNoDamage = 0;    // frames without damage after a hit
  int32_t m_nOtherImmunity = 0;
  int32_t m_nOtherNoDamage = 0;
  std::string m_strName;          // not used by the player

  cSafeVector<int32_t> m_RankGenres;  // per ranking genre: the stage takes part
  cStageSwitch m_Areas[kStageAreaCount];
  cSafeVector<cBlockData> m_BlockPalette;
  cSafeVector<cCharaData> m_CharaPalette;
  cSafeVector<cItemData> m_ItemPalette;
  cSafeVector<cBlockData> m_Blocks;
  cSafeVector<cCharaData> m_Charas;
  cSafeVector<cItemData> m_Items;
  // Changes whenever the placed items are read anew or emptied (Load, SetDefault,
  // ClearDefinitions): what keeps an index into m_Items across play keeps this beside it.
  uint64_t PlacementsSerial() const { return m_nPlacementsSerial; }
  cSafeVector<cBackData> m_BackLayers;
  cSafeVector<cNameData> m_VarNames;

  // Not in the file.
  std::string m_strPath;    // the stage file last loaded into the record
  int32_t m_bRead = 0;      // set by the loader thread once the file was read
  int32_t m_nSubSteps6 = 0; // derived: 6 x N

 private:
  // A serial no other record holds (PlacementsSerial).
  void NewPlacements();
  uint64_t m_nPlacementsSerial = 0;

  void Upgrade(int version);
  void SetDefaultAreas();
  void WriteDefinitions(cDataFile* file);
};

// The stage being played: loaded by the stage-file loader and by the replay reader,
// read by stage set-up and the simulation.
extern cStageData g_PlayStage;
// The settings part of the stage last loaded (its palette and placements empty).
extern cStageData g_StageSettings;
// The stage whose palette the definitions being checked name: the stage record being
// read or normalised on this thread (a replay's stage read into a record of its own
// resolves against itself), else the play stage.
cStageData& PaletteStage();
