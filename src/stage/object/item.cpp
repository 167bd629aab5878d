#include "stage/object/item.h"

#include "data/project/stage_data.h"
#include "stage/chara/chara_flows.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"

namespace {
// The item animation: the two frames of the item sheet, 15 drawn frames each, looping
// (one sequence; its step is the frame shown).  Every item runs the same one, so an
// item keeps only its place in it, not a copy of the steps.
constexpr int kItemFrameTicks = 15;
}  // namespace

// The copy of the definition is read member by member: it keeps no registration.
cItem::cItem() { m_ItemData.ReleaseRegistration(); }

void cItem::Setup(int key, cItemData& data, int carried) {
  if (data.m_cScale == 0) data.m_cScale = 1;
  m_ItemData = data;
  // Which groups came from a base matters only while a definition is read.
  cSafeVector<uint8_t>().swap(m_ItemData.m_InheritFlags);
  SetupShape(key, data, carried);
  ExpandLoopsInPlay(m_ItemData.m_Cmds);
}

void cItem::SetupShape(int key, const cItemData& data, int carried) {
  m_ItemData.m_cScale = data.m_cScale == 0 ? 1 : data.m_cScale;
  const int w = g_PlayStage.m_nItemW;
  const int h = g_PlayStage.m_nItemH;
  cStageObj::Setup(key, 0, 0, 0, data.m_sPicture, nullptr, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32, 0,
                   MOVETYPE_FLY_THROUGH, 0);
  cSafeVector<AnimeStepList>().swap(m_Anime.m_Seqs);
  m_Anime.m_nSeq = m_Anime.m_nStep = m_Anime.m_nTick = 0;
  m_bScrollSync = 0;
  m_bCarried = carried;
  if (carried) {
    m_bActive = 1;
  } else {
    SetScale(m_ItemData.m_cScale, 1);
  }
}

void cItem::PlaceAtCell(int column, int row) {
  m_dX = (column + g_pModeStage->m_ScrollX.m_nMargin) * 32.0 + m_nBasePicOffX + 0.5;
  m_dY = (row + g_pModeStage->m_ScrollY.m_nMargin) * 32.0 + m_nBasePicOffY;
  ShiftForScale(m_ItemData.m_cScale, 1);
  ClampX(2);
  ClampY(2);
}

void cItem::OnScaleY(int nNew, int nOld) {
  if (nNew == nOld) return;
  m_dY -= (nNew - nOld) * (m_nBaseHeight + m_nBasePicOffY);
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
  if (m_ItemData.m_cHidden != 0) return;
  DrawItemPicture(*this, target, NextFrame(still));
}

void cItem::Assign(const cItem& other) {
  if (this == &other) return;
  CopyFrom(other);
  m_nPicSource = other.m_nPicSource;
  m_ItemData = other.m_ItemData;
  m_bCarried = other.m_bCarried;
  m_nRecord = other.m_nRecord;
}
