#include "stage/object/item_store.h"

#include <algorithm>
#include <iterator>
#include <list>

#include "data/project/stage_data.h"
#include "stage/activity/conditions.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/spawn_helpers.h"
#include "stage/object/item.h"

cItemStore g_ItemStore;

namespace {
constexpr double kCell = 512;  // dots

bool Meets(const cItemRecord& r, const cDRect& rect) {
  return r.dX <= rect.right && r.dRight >= rect.left && r.dY <= rect.bottom && r.dBottom >= rect.top;
}

bool Meets(const cItem& i, const cDRect& rect) {
  return i.m_dX <= rect.right && i.m_dRight >= rect.left && i.m_dY <= rect.bottom && i.m_dBottom >= rect.top;
}

int CellIndex(double v, int cells) {
  const double c = v / kCell;
  if (!(c >= 0)) return 0;
  return c >= cells - 1 ? cells - 1 : static_cast<int>(c);
}
}  // namespace

cDRect ScreenRect(double margin) {
  const double px = g_pModeStage->m_ScrollX.m_dPos;
  const double py = g_pModeStage->m_ScrollY.m_dPos;
  return cDRect(px - margin, py - margin, px + kViewWidth + margin, py + kViewHeight + margin);
}

cDRect Grown(const HITBOX& box, double margin) {
  return cDRect(box.dLeft - margin, box.dTop - margin, box.dRight + margin, box.dBottom + margin);
}

void cItemStore::Clear() {
  std::vector<cItemRecord>().swap(m_Records);
  std::vector<int>().swap(m_WithConds);
  std::vector<int>().swap(m_AreaList);
  std::vector<int>().swap(m_CellStart);
  std::vector<int>().swap(m_CellRecords);
  std::vector<int>().swap(m_CellWaiting);
  m_nCellsX = m_nCellsY = 0;
  m_dMaxW = m_dMaxH = 0;
  m_nWaiting = 0;
  m_bTested = false;
  m_nSetUps += 1;
}

void cItemStore::Add(const cItem& placed, int placement) {
  cItemRecord r;
  r.dX = placed.m_dX;
  r.dY = placed.m_dY;
  r.dRight = placed.m_dRight;
  r.dBottom = placed.m_dBottom;
  r.nKey = placed.m_nKey;
  r.nPlacement = placement;
  r.nSeq = static_cast<int8_t>(placed.m_Anime.m_nSeq);
  r.nStep = static_cast<int8_t>(placed.m_Anime.m_nStep);
  r.nTick = static_cast<int16_t>(placed.m_Anime.m_nTick);
  r.bAppeared = placed.m_bAppeared;
  r.bActive = static_cast<int8_t>(placed.m_bActive);
  const int index = static_cast<int>(m_Records.size());
  m_Records.push_back(r);
  if (!g_PlayStage.m_Items.At(placement).m_Conds.empty()) m_WithConds.push_back(index);
  m_AreaList.push_back(index);
  m_Records.back().bInAreaList = 1;
  m_dMaxW = std::max(m_dMaxW, r.dRight - r.dX);
  m_dMaxH = std::max(m_dMaxH, r.dBottom - r.dY);
  m_nWaiting += 1;
}

void cItemStore::Seal(int areaWidth, int areaHeight) {
  m_Records.shrink_to_fit();
  m_WithConds.shrink_to_fit();
  m_AreaList.shrink_to_fit();
  m_nCellsX = std::max(1, static_cast<int>(areaWidth / kCell) + 1);
  m_nCellsY = std::max(1, static_cast<int>(areaHeight / kCell) + 1);
  // Cells only where records are: a stage without placed items holds none.
  if (m_Records.empty()) {
    m_nCellsX = m_nCellsY = 0;
    return;
  }
  const size_t cells = static_cast<size_t>(m_nCellsX) * static_cast<size_t>(m_nCellsY);
  m_CellStart.assign(cells + 1, 0);
  const auto cellOf = [this](const cItemRecord& r) { return CellOf(r); };
  for (const cItemRecord& r : m_Records) m_CellStart[cellOf(r) + 1] += 1;
  for (size_t c = 0; c < cells; ++c) m_CellStart[c + 1] += m_CellStart[c];
  m_CellRecords.assign(m_Records.size(), 0);
  std::vector<int> fill(m_CellStart.begin(), m_CellStart.end() - 1);
  for (size_t i = 0; i < m_Records.size(); ++i) m_CellRecords[static_cast<size_t>(fill[cellOf(m_Records[i])]++)] = static_cast<int>(i);
  m_CellWaiting.assign(cells, 0);
  for (const cItemRecord& r : m_Records)
    if (r.nState == ITEMREC_WAITING) m_CellWaiting[cellOf(r)] += 1;
}

size_t cItemStore::CellOf(const cItemRecord& r) const {
  return static_cast<size_t>(CellIndex(r.dY, m_nCellsY)) * static_cast<size_t>(m_nCellsX) +
         static_cast<size_t>(CellIndex(r.dX, m_nCellsX));
}

void cItemStore::NoteWaiting(const cItemRecord& r, int change) {
  m_nWaiting = static_cast<size_t>(static_cast<int64_t>(m_nWaiting) + change);
  if (!m_CellWaiting.empty()) m_CellWaiting[CellOf(r)] += change;
}

void cItemStore::BringNear(const cDRect& rect, std::vector<cItem*>* joined) {
  if (m_nWaiting == 0) return;
  // A box meets rect only when its top-left corner lies at most the largest box's size
  // above and to the left of it.
  const int x0 = CellIndex(rect.left - m_dMaxW, m_nCellsX), x1 = CellIndex(rect.right, m_nCellsX);
  const int y0 = CellIndex(rect.top - m_dMaxH, m_nCellsY), y1 = CellIndex(rect.bottom, m_nCellsY);
  std::vector<int> near;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(y) * static_cast<size_t>(m_nCellsX) + static_cast<size_t>(x);
      // A cell whose records have all come in (a pile in view) is not walked again.
      if (m_CellWaiting[c] == 0) continue;
      for (int k = m_CellStart[c]; k < m_CellStart[c + 1]; ++k) {
        const int i = m_CellRecords[static_cast<size_t>(k)];
        const cItemRecord& r = m_Records[static_cast<size_t>(i)];
        if (r.nState == ITEMREC_WAITING && Meets(r, rect)) near.push_back(i);
      }
    }
  }
  if (!near.empty()) Bring(near, joined);
}

void cItemStore::Bring(std::vector<int>& indices, std::vector<cItem*>* joined) {
  std::sort(indices.begin(), indices.end());
  std::list<cItem> joining;
  for (int i : indices) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    joining.emplace_back();
    cItem& item = joining.back();
    PlaceItem(item, r.nKey, g_PlayStage.m_Items.At(r.nPlacement), ePlaceItem::kInPlace);
    item.m_nRecord = i;
    // An item without conditions is active from the first activity pass on.
    const bool conds = !g_PlayStage.m_Items.At(r.nPlacement).m_Conds.empty();
    item.m_bActive = conds ? r.bActive : (m_bTested ? 1 : 0);
    item.m_bOnScreen = 0;
    item.m_bAppeared = r.bAppeared;
    item.m_Anime.m_nSeq = r.nSeq;
    item.m_Anime.m_nStep = r.nStep;
    item.m_Anime.m_nTick = r.nTick;
    r.nState = ITEMREC_LIVE;
    NoteWaiting(r, -1);
    if (joined) joined->push_back(&item);
  }
  // Both lists are in key order; the merge moves the nodes, so that every position
  // held in g_Items stays valid.
  g_Items.merge(joining, [](const cItem& a, const cItem& b) { return a.m_nKey < b.m_nKey; });
}

void cItemStore::TestConditions() {
  m_bTested = true;
  cHero* hero = FirstHero();
  for (int i : m_WithConds) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    if (r.nState != ITEMREC_WAITING) continue;
    const cItemData& data = g_PlayStage.m_Items.At(r.nPlacement);
    r.bActive = CheckLatchedConditions(data.m_Conds, data.m_cCondCombine, data.m_cCondLatch, r.bAppeared, hero) ? 1 : 0;
  }
}

void cItemStore::LetGoFar(const cHero* hero, const std::function<void(cItem&)>& stay) {
  if (m_Records.empty()) {
    if (stay)
      for (cItem& item : g_Items) stay(item);
    return;
  }
  const cDRect screen = ScreenRect(kItemKeepMargin);
  const cDRect pick = hero ? Grown(hero->m_PickBox, kItemKeepMargin) : screen;
  for (auto it = g_Items.begin(); it != g_Items.end();) {
    cItem& item = *it;
    if (item.m_nRecord < 0 || Meets(item, screen) || Meets(item, pick) ||
        (hero && !hero->NotInContactList(item.m_nKey))) {
      if (stay) stay(item);
      ++it;
      continue;
    }
    cItemRecord& r = m_Records[static_cast<size_t>(item.m_nRecord)];
    r.nSeq = static_cast<int8_t>(item.m_Anime.m_nSeq);
    r.nStep = static_cast<int8_t>(item.m_Anime.m_nStep);
    r.nTick = static_cast<int16_t>(item.m_Anime.m_nTick);
    r.bAppeared = item.m_bAppeared;
    r.bActive = static_cast<int8_t>(item.m_bActive);
    r.nState = ITEMREC_WAITING;
    NoteWaiting(r, 1);
    if (!r.bInAreaList) {
      r.bInAreaList = 1;
      m_AreaList.push_back(item.m_nRecord);
    }
    it = g_Items.erase(it);
  }
}

void cItemStore::RemoveOutOfArea(const cStageSwitch& area) {
  size_t kept = 0;
  for (int i : m_AreaList) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    if (r.nState == ITEMREC_WAITING && IsBoxOutOfArea(r.dX, r.dY, r.dRight, r.dBottom, area)) {
      r.nState = ITEMREC_GONE;
      NoteWaiting(r, -1);
    }
    if (r.nState == ITEMREC_WAITING) {
      m_AreaList[kept++] = i;
    } else {
      r.bInAreaList = 0;
    }
  }
  m_AreaList.resize(kept);
}

size_t cItemStore::WaitingCount() const { return m_nWaiting; }

std::vector<cItemView> cItemStore::AllItems() const {
  std::vector<cItemView> all;
  for (const cItem& i : g_Items) all.push_back({i.m_nKey, i.m_dX, i.m_dY, i.m_dSpeedX, i.m_dSpeedY});
  for (const cItemRecord& r : m_Records)
    if (r.nState == ITEMREC_WAITING) all.push_back({r.nKey, r.dX, r.dY, 0, 0});
  std::stable_sort(all.begin(), all.end(), [](const cItemView& a, const cItemView& b) { return a.nKey < b.nKey; });
  return all;
}
