#include "stage/object/item.h"

#include "data/project/stage_data.h"
#include "stage/chara/chara_flows.h"
#include "stage/object/item_store.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"

namespace {
// The item animation: the two frames of the item sheet, 15 drawn frames each, looping
// (one sequence; its step is the frame shown).  Every item runs the same one, so an
// item keeps only its place in it, not a copy of the steps.
constexpr int kItemFrameTicks = 15;

const cItemData& NoDefinition() {
  static const cItemData none;
  return none;
}

// A copy of a definition is read member by member: it keeps no registration.
std::unique_ptr<cItemData> CopyOf(const cItemData& data) {
  auto copy = std::make_unique<cItemData>(data);
  copy->ReleaseRegistration();
  return copy;
}
}  // namespace

cItem::cItem() = default;

const cItemData& cItem::PlacedData() const {
  if (!m_bPlaced) return NoDefinition();
  const cItemData* placement = g_ItemStore.PlacementOf(m_nKey);
  return placement ? *placement : NoDefinition();
}

int cItem::Record() const { return g_ItemStore.RecordOf(m_nKey); }

cItemData& cItem::OwnData() {
  if (!m_pOwn) {
    m_pOwn = CopyOf(PlacedData());
    m_bPlaced = 0;
  }
  return *m_pOwn;
}

cSafeVector<cFlowCmd>& cItem::Cmds() {
  // An item that reads its placement in place has no commands to run.
  static cSafeVector<cFlowCmd> none;
  if (!m_pOwn) {
    none.clear();
    return none;
  }
  return m_pOwn->m_Cmds;
}

void cItem::Setup(int key, cItemData& data, int carried) {
  if (data.m_cScale == 0) data.m_cScale = 1;
  m_pOwn = CopyOf(data);
  m_bPlaced = 0;
  // Which groups came from a base matters only while a definition is read.
  cSafeVector<uint8_t>().swap(m_pOwn->m_InheritFlags);
  SetupFromData(key, *m_pOwn, carried);
  ExpandLoopsInPlay(m_pOwn->m_Cmds);
}

void cItem::SetupPlaced(int key, const cItemData& placement) {
  if (placement.m_cScale == 0 || !placement.m_Cmds.empty()) {
    cItemData copy = placement;
    Setup(key, copy, 0);
    return;
  }
  SetupShape(key, placement, 0);
}

void cItem::SetupShape(int key, const cItemData& data, int carried) {
  m_pOwn.reset();
  m_bPlaced = 1;
  SetupFromData(key, data, carried);
}

void cItem::SetupFromData(int key, const cItemData& data, int carried) {
  const int w = g_PlayStage.m_nItemW;
  const int h = g_PlayStage.m_nItemH;
  cStageObj::Setup(key, 0, 0, 0, data.m_sPicture, nullptr, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32, 0,
                   MOVETYPE_FLY_THROUGH, 0);
  cSafeVector<AnimeStepList>().swap(m_Anime.m_Seqs);
  m_Anime.m_nSeq = m_Anime.m_nStep = m_Anime.m_nTick = 0;
  m_bScrollSync = 0;
  m_bCarried = static_cast<int8_t>(carried ? 1 : 0);
  if (carried) {
    m_bActive = 1;
  } else {
    SetScale(ScaleOf(data), 1);
  }
}

void cItem::PlaceAtCell(int column, int row, int scale) {
  m_dX = (column + g_pModeStage->m_ScrollX.m_nMargin) * 32.0 + m_nBasePicOffX + 0.5;
  m_dY = (row + g_pModeStage->m_ScrollY.m_nMargin) * 32.0 + m_nBasePicOffY;
  ShiftForScale(scale, 1);
  ClampX(2);
  ClampY(2);
}

void cItem::OnScaleY(int nNew, int nOld) {
  if (nNew == nOld) return;
  m_dY -= static_cast<double>(nNew - nOld) * (static_cast<double>(m_nBaseHeight) + m_nBasePicOffY);
  ClampY(2);
}

int cItem::NextFrame(int still) {
  if (!still && ++m_Anime.m_nTick >= kItemFrameTicks) {
    m_Anime.m_nTick = 0;
    m_Anime.m_nStep = m_Anime.m_nStep == 0 ? 1 : 0;
  }
  return m_Anime.m_nStep;
}

void cItem::Draw(DDSURFACEDATA* target, int still) {
  if (Data().m_cHidden != 0) return;
  DrawItemPicture(*this, target, NextFrame(still));
}

void cItem::Assign(const cItem& other) {
  if (this == &other) return;
  CopyFrom(other);
  m_nPicSource = other.m_nPicSource;
  if (other.m_pOwn) {
    m_pOwn = CopyOf(*other.m_pOwn);
  } else {
    m_pOwn.reset();
  }
  m_bPlaced = other.m_bPlaced;
  m_bCarried = other.m_bCarried;
}

static_assert(sizeof(cItem) <= sizeof(cStageObj) + sizeof(void*), "a near item adds one pointer to its base object");
