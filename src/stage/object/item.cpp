#include "stage/object/item.h"

#include "data/project/stage_data.h"
#include "stage/chara/chara_flows.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"

namespace {
// The two frames of the item sheet, 15 drawn frames each, looping.
const int kItemSteps[] = {0, 15, 1, 1, 15, 1, -2, 0, 1};
const int* const kItemAnime[] = {kItemSteps, nullptr};
}  // namespace

// The copy of the definition is read member by member: it keeps no registration.
cItem::cItem() { m_ItemData.ReleaseRegistration(); }

void cItem::Setup(int key, cItemData& data, int carried) {
  if (data.m_cScale == 0) data.m_cScale = 1;
  m_ItemData = data;
  SetupShape(key, data, carried);
  ExpandLoopsInPlay(m_ItemData.m_Cmds);
}

void cItem::SetupShape(int key, const cItemData& data, int carried) {
  m_ItemData.m_cScale = data.m_cScale == 0 ? 1 : data.m_cScale;
  const int w = g_PlayStage.m_nItemW;
  const int h = g_PlayStage.m_nItemH;
  cStageObj::Setup(key, 0, 0, 0, data.m_sPicture, kItemAnime, 0, 16 - (w >> 1), 16 - (h >> 1), w, h, 32, 32, 0,
                   MOVETYPE_FLY_THROUGH, 0);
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

void cItem::Draw(DDSURFACEDATA* target, int still) {
  if (m_ItemData.m_cHidden != 0) return;
  const int frame = still ? m_Anime.GetFrame() : m_Anime.Update();
  DrawItemPicture(*this, target, frame);
}

void cItem::Assign(const cItem& other) {
  if (this == &other) return;
  CopyFrom(other);
  m_nPicSource = other.m_nPicSource;
  m_ItemData = other.m_ItemData;
  m_bCarried = other.m_bCarried;
  m_nRecord = other.m_nRecord;
}
