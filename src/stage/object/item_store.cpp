/*
 * Keeps the placed items of a stage as small records and turns them into full cItem objects in
 * g_Items only while they are near. Add collects the records and Seal then sorts them into a grid
 * of cells, which BringNear searches for waiting records that meet a rectangle. LetGoFar goes the
 * other way: it saves an item's changing state in its record and erases the object. A record's
 * index plus m_nFirstKey is the item's key, so the two forms find each other without a table.
 * Whatever moves a record into or out of the waiting state must also call NoteWaiting, as the
 * searches trust those counts.
 */
#include "stage/object/item_store.h"

#include <algorithm>
#include <cmath>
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

// v as half dots, when it is a whole number of them (-0 is not: it reads back as 0).
bool HalfDots(double v, int32_t& half) {
  const double h = v * 2;
  // The range is tested before the cast, since casting a double that does not fit an int32_t is
  // undefined; the negated form also turns away NaN. For example 100.5 gives 201, while 100.25
  // would be 200.5 and is refused.
  if (!(h > INT32_MIN && h <= INT32_MAX) || h != static_cast<double>(static_cast<int32_t>(h))) return false;
  if (h == 0 && std::signbit(h)) return false;
  half = static_cast<int32_t>(h);
  return true;
}

bool FitsShort(int v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Edges count: a box that just touches rect meets it.
bool Meets(const cItem& i, const cDRect& rect) {
  return i.m_dX <= rect.right && i.m_dRight >= rect.left && i.m_dY <= rect.bottom && i.m_dBottom >= rect.top;
}

// Values beyond either end fall into the end cells: with 3 cells, -40 gives 0, 700 gives 1 and
// 5000 gives 2. NaN gives 0. There must be at least one cell, or the result can be -1.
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
  // Swapping with an empty vector gives the memory back, which clear() would not do.
  std::vector<cItemRecord>().swap(m_Records);
  std::vector<std::pair<int, cBox>>().swap(m_ExactBoxes);
  std::vector<int>().swap(m_WithConds);
  std::vector<int>().swap(m_AreaList);
  m_bAreaAll = false;
  std::vector<int>().swap(m_CellStart);
  std::vector<int>().swap(m_CellRecords);
  std::vector<int>().swap(m_CellWaiting);
  m_nCellsX = m_nCellsY = 0;
  m_dMaxW = m_dMaxH = 0;
  m_nWaiting = 0;
  m_nFirstKey = 0;
  m_nPlacementsSerial = 0;
  m_bNearBox = false;
  m_nNearConds = 0;
  m_bAllShown = true;
  std::vector<cRun>().swap(m_Runs);
  std::vector<cRun>().swap(m_NextRuns);
  m_bRunsValid = false;
  m_bTested = false;
  // Counts up over the set-ups and is not reset with the rest.
  m_nSetUps += 1;
}

// Keeps the least and the greatest value of each edge over the boxes held, not just their union.
// Boxes spanning 0 to 31 and 100 to 131 give lo.left 0, lo.right 31, hi.left 100 and hi.right 131.
// The inner values are what lets one test tell whether all the boxes are on the screen.
void cItemStore::HoldNear(double left, double top, double right, double bottom) {
  if (!m_bNearBox) {
    m_NearLo = m_NearHi = cDRect(left, top, right, bottom);
    m_bNearBox = true;
    return;
  }
  m_NearLo = cDRect(std::min(m_NearLo.left, left), std::min(m_NearLo.top, top), std::min(m_NearLo.right, right),
                    std::min(m_NearLo.bottom, bottom));
  m_NearHi = cDRect(std::max(m_NearHi.left, left), std::max(m_NearHi.top, top), std::max(m_NearHi.right, right),
                    std::max(m_NearHi.bottom, bottom));
}

namespace {
// Boxes whose least and greatest edges are lo and hi: some may meet rect (edges included).
bool BoxesMayMeet(const cDRect& lo, const cDRect& hi, const cDRect& rect) {
  // This can be true without a hit: for boxes spanning 0 to 31 and 100 to 131, a rect from 50 to
  // 60 passes although it lies in the gap. A false result is certain.
  return lo.left <= rect.right && hi.right >= rect.left && lo.top <= rect.bottom && hi.bottom >= rect.top;
}

// As cStageObj::IsOnScreen, for every such box at once.
bool BoxesOnScreen(const cDRect& lo, const cDRect& hi) {
  const double px = g_pModeStage->m_ScrollX.m_dPos;
  const double py = g_pModeStage->m_ScrollY.m_dPos;
  // The box with the least right edge and the one with the greatest left edge are the hardest to
  // satisfy; if they pass, so do all the others. The same holds for the vertical edges.
  return lo.right >= px && px + kViewWidth > hi.left && lo.bottom >= py && py + kViewHeight > hi.top;
}

void GrowEdges(cDRect& lo, cDRect& hi, const cItem& item) {
  lo = cDRect(std::min(lo.left, item.m_dX), std::min(lo.top, item.m_dY), std::min(lo.right, item.m_dRight),
              std::min(lo.bottom, item.m_dBottom));
  hi = cDRect(std::max(hi.left, item.m_dX), std::max(hi.top, item.m_dY), std::max(hi.right, item.m_dRight),
              std::max(hi.bottom, item.m_dBottom));
}

// Shorter runs are walked item by item.
constexpr size_t kMinRun = 64;
}  // namespace

bool cItemStore::NearMayMeet(const cDRect& rect) const { return m_bNearBox && BoxesMayMeet(m_NearLo, m_NearHi, rect); }

// With no box held there is nothing off the screen, so the answer is true.
bool cItemStore::NearOnScreen() const { return !m_bNearBox || BoxesOnScreen(m_NearLo, m_NearHi); }

bool cItemStore::cRun::MayMeet(const cDRect& rect) const { return BoxesMayMeet(lo, hi, rect); }

bool cItemStore::cRun::OnScreen() const { return BoxesOnScreen(lo, hi); }

// Bring can put new items between those of a run, so the runs count as none until LetGoFar has
// found them again.
const std::vector<cItemStore::cRun>& cItemStore::Runs() const {
  static const std::vector<cRun> none;
  return m_bRunsValid ? m_Runs : none;
}

// Walks back from the end of g_Items to the first item after the last one with a record. This
// relies on key order with the summoned items behind the placed ones, and costs only as many steps
// as there are summoned items.
std::list<cItem>::iterator cItemStore::SummonedItems() const {
  auto it = g_Items.end();
  while (it != g_Items.begin()) {
    const auto before = std::prev(it);
    if (RecordOf(before->m_nKey) >= 0) break;
    it = before;
  }
  return it;
}

// The subtraction is done in 64 bits so that it cannot overflow. With a first key of 1000 and 10
// records, key 1005 gives 5 and key 1010 gives -1. The record's state plays no part.
int cItemStore::RecordOf(int key) const {
  const int64_t i = static_cast<int64_t>(key) - m_nFirstKey;
  return i >= 0 && static_cast<uint64_t>(i) < m_Records.size() ? static_cast<int>(i) : -1;
}

const cItemData* cItemStore::PlacementOf(int key) const {
  const int i = RecordOf(key);
  // The records hold indices into g_PlayStage.m_Items. A different serial means those indices no
  // longer belong to the present list, so none is followed.
  if (i < 0 || g_PlayStage.PlacementsSerial() != m_nPlacementsSerial) return nullptr;
  const size_t placement = static_cast<size_t>(m_Records[static_cast<size_t>(i)].nPlacement);
  return placement < g_PlayStage.m_Items.size() ? &g_PlayStage.m_Items[placement] : nullptr;
}

// Items must be added in the order of their keys and without gaps, because only the first key is
// stored and the others follow from the index. All additions come before Seal, which sizes the
// cell tables.
void cItemStore::Add(const cItem& placed, int placement) {
  if (m_Records.empty()) {
    m_nFirstKey = placed.m_nKey;
    m_nPlacementsSerial = g_PlayStage.PlacementsSerial();
  }
  const int index = static_cast<int>(m_Records.size());
  cItemRecord r;
  const cBox box{placed.m_dX, placed.m_dY, placed.m_nWidth, placed.m_nHeight};
  // Most positions fit the short form because PlaceAtCell adds half a dot to x. A box that does
  // not fit goes whole into m_ExactBoxes; indices are appended in rising order, which the binary
  // search in BoxOf needs.
  if (HalfDots(box.dX, r.nX2) && HalfDots(box.dY, r.nY2) && FitsShort(box.nW) && FitsShort(box.nH)) {
    r.nW = static_cast<int16_t>(box.nW);
    r.nH = static_cast<int16_t>(box.nH);
  } else {
    r.nX2 = kExactBox;
    m_ExactBoxes.emplace_back(index, box);
  }
  r.nPlacement = placement;
  r.nSeq = static_cast<int8_t>(placed.m_Anime.m_nSeq);
  r.nStep = static_cast<int8_t>(placed.m_Anime.m_nStep);
  r.nTick = static_cast<int16_t>(placed.m_Anime.m_nTick);
  r.bAppeared = placed.m_bAppeared;
  r.bActive = static_cast<int8_t>(placed.m_bActive);
  m_Records.push_back(r);
  if (!g_PlayStage.m_Items.At(placement).m_Conds.empty()) m_WithConds.push_back(index);
  // The mark is set although m_AreaList is still empty: until the first area pass m_bAreaAll
  // stands for the whole list, and the mark keeps LetGoFar from adding records to it before then.
  m_Records.back().bInAreaList = 1;
  // BringNear widens its search by these greatest extents.
  m_dMaxW = std::max(m_dMaxW, box.Right() - box.dX);
  m_dMaxH = std::max(m_dMaxH, box.Bottom() - box.dY);
  m_nWaiting += 1;
}

void cItemStore::Seal(int areaWidth, int areaHeight) {
  m_Records.shrink_to_fit();
  m_ExactBoxes.shrink_to_fit();
  m_WithConds.shrink_to_fit();
  m_bAreaAll = true;
  // The cell count is rounded down and one is added, so the far edge has a cell too: a width of
  // 1000 gives 2 cells, 1024 gives 3.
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
  // A counting sort. Counts are stored one place further on, so that the running sum turns them
  // into start positions: cells with 2, 0 and 3 records give 0, 2, 2, 5. Cell c then owns the
  // entries from m_CellStart[c] up to, but not including, m_CellStart[c + 1].
  for (const cItemRecord& r : m_Records) m_CellStart[cellOf(r) + 1] += 1;
  for (size_t c = 0; c < cells; ++c) m_CellStart[c + 1] += m_CellStart[c];
  m_CellRecords.assign(m_Records.size(), 0);
  // The next free entry of each cell; m_CellStart itself must stay unchanged for the searches.
  std::vector<int> fill(m_CellStart.begin(), m_CellStart.end() - 1);
  for (size_t i = 0; i < m_Records.size(); ++i) m_CellRecords[static_cast<size_t>(fill[cellOf(m_Records[i])]++)] = static_cast<int>(i);
  m_CellWaiting.assign(cells, 0);
  for (const cItemRecord& r : m_Records)
    if (r.nState == ITEMREC_WAITING) m_CellWaiting[cellOf(r)] += 1;
}

cItemStore::cBox cItemStore::BoxOf(const cItemRecord& r) const {
  if (r.nX2 != kExactBox) return cBox{r.nX2 * 0.5, r.nY2 * 0.5, r.nW, r.nH};
  // The index comes from the address, so r must be the element inside m_Records and not a copy of
  // it.
  const int index = static_cast<int>(&r - m_Records.data());
  const auto at = std::lower_bound(m_ExactBoxes.begin(), m_ExactBoxes.end(), index,
                                   [](const std::pair<int, cBox>& e, int i) { return e.first < i; });
  return at != m_ExactBoxes.end() && at->first == index ? at->second : cBox{};
}

// A record is listed under the cell of its top-left corner alone, even when its box reaches into
// the next cell.
size_t cItemStore::CellOf(const cItemRecord& r) const {
  const cBox box = BoxOf(r);
  return static_cast<size_t>(CellIndex(box.dY, m_nCellsY)) * static_cast<size_t>(m_nCellsX) +
         static_cast<size_t>(CellIndex(box.dX, m_nCellsX));
}

// Call this once for each change into (1) or out of (-1) the waiting state. A missed call would
// make BringNear pass over a cell that still has waiting records, or walk one that has none.
void cItemStore::NoteWaiting(const cItemRecord& r, int change) {
  m_nWaiting = static_cast<size_t>(static_cast<int64_t>(m_nWaiting) + change);
  if (!m_CellWaiting.empty()) m_CellWaiting[CellOf(r)] += change;
}

void cItemStore::BringNear(const cDRect& rect, std::vector<cItem*>* joined) {
  // This also covers a stage without records, where there are no cells to look up.
  if (m_nWaiting == 0) return;
  // A box meets rect only when its top-left corner lies at most the largest box's size
  // above and to the left of it.
  const int x0 = CellIndex(rect.left - m_dMaxW, m_nCellsX), x1 = CellIndex(rect.right, m_nCellsX);
  // With a greatest height of 31 and rect.top at 520 the search starts from 489, in row 0. A box
  // from 500 to 531 is listed in that row and would be missed if the search started from 520.
  const int y0 = CellIndex(rect.top - m_dMaxH, m_nCellsY), y1 = CellIndex(rect.bottom, m_nCellsY);
  // Room for every waiting record of the cells at once: a pile in view comes in whole.
  size_t waiting = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      waiting += static_cast<size_t>(m_CellWaiting[static_cast<size_t>(y) * static_cast<size_t>(m_nCellsX) +
                                                   static_cast<size_t>(x)]);
  // Indices are gathered first and brought in afterwards, because Bring changes the states and
  // counts this walk reads.
  std::vector<int> near;
  near.reserve(waiting);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const size_t c = static_cast<size_t>(y) * static_cast<size_t>(m_nCellsX) + static_cast<size_t>(x);
      // A cell whose records have all come in (a pile in view) is not walked again.
      if (m_CellWaiting[c] == 0) continue;
      for (int k = m_CellStart[c]; k < m_CellStart[c + 1]; ++k) {
        const int i = m_CellRecords[static_cast<size_t>(k)];
        const cItemRecord& r = m_Records[static_cast<size_t>(i)];
        if (r.nState == ITEMREC_WAITING && BoxOf(r).Meets(rect)) near.push_back(i);
      }
    }
  }
  if (!near.empty()) Bring(near, joined);
}

void cItemStore::Bring(std::vector<int>& indices, std::vector<cItem*>* joined) {
  // The search yields cell order, but the merge at the end needs the new items in key order.
  std::sort(indices.begin(), indices.end());
  std::list<cItem> joining;
  if (joined) joined->reserve(joined->size() + indices.size());
  for (int i : indices) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    joining.emplace_back();
    cItem& item = joining.back();
    // The set-up starts the animation from zero, so the state saved in the record has to be put in
    // after this call.
    PlaceItem(item, m_nFirstKey + i, g_PlayStage.m_Items.At(r.nPlacement), ePlaceItem::kInPlace);
    // An item without conditions is active from the first activity pass on.
    const bool conds = !g_PlayStage.m_Items.At(r.nPlacement).m_Conds.empty();
    // For an item with conditions the record holds the latest result, kept up by TestConditions
    // while it waited.
    item.m_bActive = conds ? r.bActive : (m_bTested ? 1 : 0);
    item.m_bOnScreen = 0;
    item.m_bAppeared = r.bAppeared;
    item.m_Anime.m_nSeq = r.nSeq;
    item.m_Anime.m_nStep = r.nStep;
    item.m_Anime.m_nTick = r.nTick;
    r.nState = ITEMREC_LIVE;
    NoteWaiting(r, -1);
    HoldNear(item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom);
    if (!item.Data().m_Conds.empty()) m_nNearConds += 1;
    // The pointer stays valid after the merge, which moves the list nodes and not the items.
    if (joined) joined->push_back(&item);
  }
  // Until the activity pass has tested them; they may lie inside a run.
  m_bAllShown = false;
  m_bRunsValid = false;
  // Both lists are in key order; the merge moves the nodes, so that every position
  // held in g_Items stays valid.
  g_Items.merge(joining, [](const cItem& a, const cItem& b) { return a.m_nKey < b.m_nKey; });
}

void cItemStore::TestConditions() {
  m_bTested = true;
  cHero* hero = FirstHero();
  for (int i : m_WithConds) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    // An item that is in g_Items carries its own state, which LetGoFar writes back when the item
    // leaves.
    if (r.nState != ITEMREC_WAITING) continue;
    const cItemData& data = g_PlayStage.m_Items.At(r.nPlacement);
    r.bActive = CheckLatchedConditions(data.m_Conds, data.m_cCondCombine, data.m_cCondLatch, r.bAppeared, hero) ? 1 : 0;
  }
}

// Goes once through g_Items. Summoned items always stay; a placed one stays while it is near the
// screen or the hero's pick box, or is in the hero's contact list. The callback may be empty, and
// it is not called for placed items known to come out unchanged.
void cItemStore::LetGoFar(const cHero* hero, const std::function<void(cItem&)>& stay) {
  // Without records there are only summoned items, and none of them can be let go of.
  if (m_Records.empty()) {
    if (stay)
      for (cItem& item : g_Items) stay(item);
    return;
  }
  // Placed items that all lie on the screen all stay, and the last pass left each of
  // them as a test leaves it again: only the summoned ones are tested.
  if (m_bAllShown && m_nNearConds == 0 && NearOnScreen()) {
    if (stay)
      for (auto it = SummonedItems(); it != g_Items.end(); ++it) stay(*it);
    return;
  }
  const cDRect screen = ScreenRect(kItemKeepMargin);
  const cDRect pick = hero ? Grown(hero->m_PickBox, kItemKeepMargin) : screen;
  // The near box and the count of items with conditions are built anew from the items that stay;
  // otherwise they could only grow.
  m_bNearBox = false;
  m_nNearConds = 0;
  bool shown = true;
  // The runs of the last pass that still lie on the screen stay whole (a test leaves
  // each of their items as it is); the others are walked and the runs found anew.
  const std::vector<cRun>& last = Runs();
  // The runs lie in list order, so one index moving along with the walk is enough to find the
  // next.
  size_t nextRun = 0;
  // The new runs are built in a second vector because last still refers to m_Runs.
  m_NextRuns.clear();
  cRun open;
  size_t openCount = 0;
  const auto close = [&] {
    // A run that is too short is dropped, and its items are simply walked again next time.
    if (openCount >= kMinRun) m_NextRuns.push_back(open);
    openCount = 0;
  };
  for (auto it = g_Items.begin(); it != g_Items.end();) {
    if (nextRun < last.size() && it == last[nextRun].first) {
      const cRun& run = last[nextRun++];
      // A run that is no longer wholly on the screen is not skipped: its items are tested one by
      // one below and may form new runs.
      if (run.OnScreen()) {
        close();
        m_NextRuns.push_back(run);
        // Holding the least and then the greatest edges has the same effect as holding every box
        // of the run.
        HoldNear(run.lo.left, run.lo.top, run.lo.right, run.lo.bottom);
        HoldNear(run.hi.left, run.hi.top, run.hi.right, run.hi.bottom);
        it = std::next(run.last);
        continue;
      }
    }
    cItem& item = *it;
    const int record = RecordOf(item.m_nKey);
    if (record < 0 || Meets(item, screen) || Meets(item, pick) || (hero && !hero->NotInContactList(item.m_nKey))) {
      // The callback goes first because it may change the active and on-screen flags that decide
      // whether the item is settled.
      if (stay) stay(item);
      bool settled = false;
      if (record >= 0) {
        HoldNear(item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom);
        const bool conds = !item.Data().m_Conds.empty();
        if (conds) m_nNearConds += 1;
        settled = !conds && item.m_bActive && item.m_bOnScreen;
        if (!settled) shown = false;
      }
      // An item that is not settled ends the open run, so that a run covers neighbouring list
      // items without exception and can be skipped whole.
      if (!settled) {
        close();
      } else if (openCount++ == 0) {
        open.first = open.last = it;
        open.nFirstKey = open.nLastKey = item.m_nKey;
        open.lo = open.hi = cDRect(item.m_dX, item.m_dY, item.m_dRight, item.m_dBottom);
      } else {
        open.last = it;
        open.nLastKey = item.m_nKey;
        GrowEdges(open.lo, open.hi, item);
      }
      ++it;
      continue;
    }
    close();
    cItemRecord& r = m_Records[static_cast<size_t>(record)];
    // Only what the record cannot get from the placement is saved. The position is not written
    // back: Bring places the item from its placement again.
    r.nSeq = static_cast<int8_t>(item.m_Anime.m_nSeq);
    r.nStep = static_cast<int8_t>(item.m_Anime.m_nStep);
    r.nTick = static_cast<int16_t>(item.m_Anime.m_nTick);
    r.bAppeared = item.m_bAppeared;
    r.bActive = static_cast<int8_t>(item.m_bActive);
    r.nState = ITEMREC_WAITING;
    NoteWaiting(r, 1);
    // The mark prevents a second entry for a record that left and came back between two area
    // passes.
    if (!r.bInAreaList) {
      r.bInAreaList = 1;
      m_AreaList.push_back(record);
    }
    // This destroys the object, so pointers to it, such as those BringNear handed out, end here.
    it = g_Items.erase(it);
  }
  close();
  // The swap keeps the old vector's memory for the next pass.
  m_Runs.swap(m_NextRuns);
  m_bRunsValid = true;
  m_bAllShown = shown;
}

// Touches waiting records only. A record marked as gone does not come back, since BringNear takes
// up only waiting ones.
void cItemStore::RemoveOut(cItemRecord& r, const cStageSwitch& area) {
  if (r.nState != ITEMREC_WAITING) return;
  const cBox box = BoxOf(r);
  if (IsBoxOutOfArea(box.dX, box.dY, box.Right(), box.Bottom(), area)) {
    r.nState = ITEMREC_GONE;
    NoteWaiting(r, -1);
  }
}

void cItemStore::RemoveOutOfArea(const cStageSwitch& area) {
  if (m_bAreaAll) {
    // The first pass after the set-up looks at every record, in the order of the keys,
    // and lists those that still wait: a pile that came in at once is not listed.
    m_bAreaAll = false;
    // Counted beforehand so that the list reserves exactly what it needs.
    size_t waiting = 0;
    for (cItemRecord& r : m_Records) {
      RemoveOut(r, area);
      if (r.nState == ITEMREC_WAITING) waiting += 1;
    }
    m_AreaList.clear();
    m_AreaList.reserve(waiting);
    for (size_t i = 0; i < m_Records.size(); ++i) {
      cItemRecord& r = m_Records[i];
      if (r.nState == ITEMREC_WAITING)
        m_AreaList.push_back(static_cast<int>(i));
      else
        r.bInAreaList = 0;
    }
    return;
  }
  // Compacts the list in place: kept never runs ahead of the entry being read. From 3, 7, 9 with 7
  // no longer waiting, 3 and 9 remain.
  size_t kept = 0;
  for (int i : m_AreaList) {
    cItemRecord& r = m_Records[static_cast<size_t>(i)];
    RemoveOut(r, area);
    if (r.nState == ITEMREC_WAITING) {
      m_AreaList[kept++] = i;
    } else {
      // Records that are gone and those now in g_Items both drop out of the list; clearing the
      // mark lets LetGoFar add the latter again when they return to waiting.
      r.bInAreaList = 0;
    }
  }
  m_AreaList.resize(kept);
}

size_t cItemStore::WaitingCount() const { return m_nWaiting; }

// A snapshot of the items in g_Items and the waiting records, in key order. Waiting ones are
// reported with no speed, and records that are gone are left out.
std::vector<cItemView> cItemStore::AllItems() const {
  std::vector<cItemView> all;
  for (const cItem& i : g_Items) all.push_back({i.m_nKey, i.m_dX, i.m_dY, i.m_dSpeedX, i.m_dSpeedY});
  for (size_t i = 0; i < m_Records.size(); ++i)
    if (m_Records[i].nState == ITEMREC_WAITING) {
      const cBox box = BoxOf(m_Records[i]);
      all.push_back({m_nFirstKey + static_cast<int>(i), box.dX, box.dY, 0, 0});
    }
  std::stable_sort(all.begin(), all.end(), [](const cItemView& a, const cItemView& b) { return a.nKey < b.nKey; });
  return all;
}
