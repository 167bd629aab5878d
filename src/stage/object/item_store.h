// The placed items of an attempt that are far from the screen and from the hero: small
// records of where their boxes lie, made into items of g_Items when the screen or the
// hero's pick-up box comes near them, and made records again once both are far away.
//
// A record keeps all that a placed item out of sight can change: the latch and the last
// result of its conditions (tested in every activity pass, as an item's are) and where
// its animation stands (it only advances while the item is drawn).  Items join g_Items
// in the order of their keys, the order they were placed in, so that drawing and taking
// go as if every item had been there from the start.  The out-of-area pass removes
// records as it removes items.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "stage/object/stage_obj.h"

class cHero;
class cItem;
class cStageSwitch;

enum eItemRecordState : int8_t {
  ITEMREC_WAITING = 0,  // a record, not in g_Items
  ITEMREC_LIVE = 1,     // handed to g_Items (which may have removed it since)
  ITEMREC_GONE = 2      // removed while a record
};

struct cItemRecord {
  double dX = 0, dY = 0, dRight = 0, dBottom = 0;  // the item's box in stage dots
  int nKey = 0;
  int nPlacement = 0;  // index in the play stage's placed items
  // The animation's place: the item animation has one sequence of two steps of 15 ticks.
  int16_t nTick = 0;
  int8_t nSeq = 0, nStep = 0;
  int8_t bAppeared = 0;
  int8_t bActive = 1;
  int8_t nState = ITEMREC_WAITING;
  int8_t bInAreaList = 0;
};
static_assert(sizeof(cItemRecord) <= 48, "a far item's record stays small");

// One item as the state digest of the tools sees it, record or item alike.
struct cItemView {
  int nKey;
  double dX, dY, dSpeedX, dSpeedY;
};

class cItemStore {
 public:
  void Clear();
  // The placed item `placed` (set up and placed as SpawnItem places it) of placement
  // index `placement`, kept as a record.  Items are added in the order of their keys.
  void Add(const cItem& placed, int placement);
  // After the last Add: sorts the records into cells of the whole area.
  void Seal(int areaWidth, int areaHeight);

  // The records whose boxes meet rect (edges included) join g_Items as items, each
  // where its key puts it.  Items that join this way keep the result of the last
  // activity pass and are off the screen until the next one tests them.  joined (when
  // given) gets the items that came in.
  void BringNear(const cDRect& rect, std::vector<cItem*>* joined = nullptr);
  // The activity pass of the records: conditions tested on the first hero, as an
  // item's are.
  void TestConditions();
  // Placed items of g_Items whose boxes meet neither the screen nor the hero's pick-up
  // box grown by kItemKeepMargin, and which the hero does not hold in its contact list,
  // become records again.  Only where no walk over g_Items is under way.  stay (when
  // given) is called for every item that stays, in the same walk.
  void LetGoFar(const cHero* hero, const std::function<void(cItem&)>& stay = nullptr);
  // The out-of-area pass of the records.
  void RemoveOutOfArea(const cStageSwitch& area);

  size_t WaitingCount() const;
  // How many times the store was emptied (each set-up of an attempt empties it and
  // g_Items): a walk that holds items of g_Items asks whether they are still there.
  uint64_t SetUps() const { return m_nSetUps; }
  // Every item of the attempt in key order: the items of g_Items and the records.
  std::vector<cItemView> AllItems() const;

 private:
  void Bring(std::vector<int>& indices, std::vector<cItem*>* joined);
  size_t CellOf(const cItemRecord& r) const;
  // A record that starts (change 1) or stops (-1) waiting.
  void NoteWaiting(const cItemRecord& r, int change);

  std::vector<cItemRecord> m_Records;  // in key order
  std::vector<int> m_WithConds;        // records whose placement has conditions
  std::vector<int> m_AreaList;         // records the out-of-area pass looks at
  // The records by the cell of their boxes' top-left corners (cells of kCell dots):
  // m_CellStart[c] .. m_CellStart[c + 1] in m_CellRecords.
  std::vector<int> m_CellStart;
  std::vector<int> m_CellRecords;
  std::vector<int> m_CellWaiting;  // the waiting records of each cell
  int m_nCellsX = 0, m_nCellsY = 0;
  double m_dMaxW = 0, m_dMaxH = 0;  // the largest box
  size_t m_nWaiting = 0;
  bool m_bTested = false;  // an activity pass has run since the set-up
  uint64_t m_nSetUps = 0;
};

extern cItemStore g_ItemStore;

// Placed items come in when their boxes meet the screen or the hero's pick-up box grown
// by kItemNearMargin dots, and go back once they meet neither grown by kItemKeepMargin.
constexpr double kItemNearMargin = 64;
constexpr double kItemKeepMargin = 256;

// The rectangle of the screen at the scroll position, grown by margin dots on every
// side.
cDRect ScreenRect(double margin);
// A hit box grown by margin dots on every side.
cDRect Grown(const HITBOX& box, double margin);
