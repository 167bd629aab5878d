// Small stages built in code for the stage-object tests and the stage benchmark: a
// stage record of W x H blocks with its grid and scroll axes, blocks put into cells,
// and a plain character that moves and collides as the other characters of a stage do.
#pragma once
#include <list>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_stage.h"
#include "stage/solid/solid_list.h"

namespace stagetest {

struct StageSpec {
  int width = 10;
  int height = 8;
  int hitLevel = 11;  // N = 1, speed limit 60 dots per sub-step
  double gravity = 1;
  int autoScrollX = 0, autoScrollY = 0;  // tenths of a dot per frame, 0 off
};

// Owns the live mode and the play stage while a test or benchmark runs.
class StageWorld {
 public:
  explicit StageWorld(const StageSpec& spec = {}) {
    m_savedSystem = g_SystemData;
    if (g_Database.m_AnimeSet.empty()) {
      g_Database.m_AnimeSet.emplace_back();
      g_Database.m_AnimeSet.back().SetDefault();
    }
    cStageData& s = g_PlayStage;
    s.m_nWidth = spec.width;
    s.m_nHeight = spec.height;
    s.m_nWidthDots = spec.width * 32;
    s.m_nHeightDots = spec.height * 32;
    s.m_nHitLevel = spec.hitLevel;
    s.m_dGravity = spec.gravity;
    s.m_nScrollModeX = spec.autoScrollX ? SCROLL_AUTO : SCROLL_FOLLOW_HERO;
    s.m_nAutoScrollX = spec.autoScrollX;
    s.m_nScrollModeY = spec.autoScrollY ? SCROLL_AUTO : SCROLL_FOLLOW_HERO;
    s.m_nAutoScrollY = spec.autoScrollY;
    s.m_bLimitLeft = s.m_bLimitRight = s.m_bLimitTop = s.m_bLimitBottom = 0;
    s.m_nItemW = 16;
    s.m_nItemH = 16;
    s.m_Blocks.clear();
    g_pModeStage = &m_mode;
    m_ok = m_mode.SetupGrid();
    // The view at the stage's top-left corner.
    m_mode.m_ScrollX.m_dPos = m_mode.m_ScrollX.m_nMin;
    m_mode.m_ScrollY.m_dPos = m_mode.m_ScrollY.m_nMin;
  }
  ~StageWorld() {
    g_pModeStage = nullptr;
    g_Heroes.clear();
    g_Charas.clear();
    solid::NoteCharasCleared();
    g_SystemData = m_savedSystem;
  }
  StageWorld(const StageWorld&) = delete;
  StageWorld& operator=(const StageWorld&) = delete;

  // Puts a block into stage cell (x, y) (margins not counted).
  cBlockData& Put(int x, int y, int hit = BLOCKHIT_SOLID, int passKind = -1) {
    cBlockData& b = GridBlock(GridIndex(x + kStageMargin, y + kStageMargin));
    b = cBlockData();
    b.m_sChip = 1;
    b.m_cHit = static_cast<uint8_t>(hit);
    b.m_cPassKind = static_cast<int8_t>(passKind);
    return b;
  }
  void Row(int x0, int x1, int y, int hit = BLOCKHIT_SOLID) {
    for (int x = x0; x <= x1; ++x) Put(x, y, hit);
  }
  void Column(int x, int y0, int y1, int hit = BLOCKHIT_SOLID) {
    for (int y = y0; y <= y1; ++y) Put(x, y, hit);
  }

  cModeStage m_mode;
  int m_ok = 0;

 private:
  cSystemData m_savedSystem;
};

// The stage dot of a stage block's left or top edge.
inline double Dot(int block) { return (block + kStageMargin) * 32.0; }

struct CharaSpec {
  int side = OBJKIND_COMPUTER;
  int moveType = MOVETYPE_WALK;
  int group = 1;
  int width = 32, height = 32;
  int scale = 1;
  int impactResist = 0;
};

// A character of the stage's other kind, reduced to its movement: it keeps inside the
// whole area, and each sub-step runs MoveX, the block test of x, gravity, MoveY and the
// block test of y, then lets its forced speeds decay, as the play step does.
class PlainChara : public cCharaBase {
 public:
  explicit PlainChara(const CharaSpec& spec = {}, int key = 1) {
    cCharaData data;
    data.Register(kDataVersion);
    data.SetDefault();
    data.m_cSide = static_cast<uint8_t>(spec.side);
    data.m_cGroup = static_cast<uint8_t>(spec.group);
    data.m_cScale = static_cast<int8_t>(spec.scale);
    data.m_cImpactResist = static_cast<int8_t>(spec.impactResist);
    data.m_sStop = 0;
    InitState(&data, 0, 0, 0);
    Setup(key, spec.side, 0, spec.group, 1, nullptr, 0, 0, 0, spec.width, spec.height, spec.width, spec.height, 0,
          spec.moveType, 0);
  }
  int AdjustX() override { return ClampX(2); }
  int AdjustY() override { return ClampY(2); }
  int MoveX() override {
    if (m_dForcedX != 0) {
      m_dSpeedX = m_dForcedX;
    } else if (m_dAccelX != 0) {
      Decelerate(m_dAccelX, m_bDecelX);
      m_dSpeedX += m_dAccelX;
    }
    const int c = StepX(2);
    AdjustX();
    return c == 3 ? 4 : c;
  }
  int MoveY() override {
    ApplyForcedSpeedY();
    if (m_dForcedY == 0 && m_bFlying && m_dAccelY != 0) {
      Decelerate(m_dAccelY, m_bDecelY);
      m_dSpeedY += m_dAccelY;
    }
    const int c = StepY(2);
    AdjustY();
    if (m_bFlying) return c == 3 || c == 6 ? 8 : c;
    return c == 5 || c == 6 ? 7 : c;
  }
  // Top-left corner of the box.
  void Place(double x, double y) {
    m_dX = x;
    m_dY = y;
    ClampX(2);
    ClampY(2);
  }
  // One sub-step; 2 when a block killed it.
  int SubStep(cModeStage& mode) {
    ClearBlockContacts();
    MoveX();
    if (mode.HitBlocksX(*this) == 2) return 2;
    Fall();
    MoveY();
    if (mode.HitBlocksY(*this) == 2) return 2;
    DecayForcedSpeedX();
    DecayForcedSpeedY();
    return 0;
  }
};

}  // namespace stagetest
