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
#include <list>
#include <utility>
#include <vector>

#include "stage/object/stage_obj.h"

class cHero;
class cItem;
class cItemData;
class cStageSwitch;

enum eItemRecordState : int8_t {
  ITEMREC_WAITING = 0,  // a record, not in g_Items
  ITEMREC_LIVE = 1,     // handed to g_Items (which may have removed it since)
  ITEMREC_GONE = 2      // removed while a record
};

// A placed item's box lies on whole or half dots (its picture is centred on its cell),
// so a record keeps its left and top edges as half dots and its size in 16 bits; a box
// that does not fit them (kExactBox) is kept exactly beside the records.
constexpr int32_t kExactBox = INT32_MIN;

struct cItemRecord {
  int32_t nX2 = 0, nY2 = 0;  // the item's box: its left and top edges in half stage dots
  int16_t nW = 0, nH = 0;    // and its size (the right edge is left + nW - 1)
  int32_t nPlacement = 0;    // index in the play stage's placed items
  // The animation's place: the item animation has one sequence of two steps of 15 ticks.
  int16_t nTick = 0;
  int8_t nSeq = 0, nStep = 0;
  int8_t bAppeared = 0;
  int8_t bActive = 1;
  int8_t nState = ITEMREC_WAITING;
  int8_t bInAreaList = 0;
};
static_assert(sizeof(cItemRecord) <= 24, "a far item's record stays small");

// One item as the state digest of the tools sees it, record or item alike.
struct cItemView {
  int nKey;
  double dX, dY, dSpeedX, dSpeedY;
};

class cItemStore {
 public:
  void Clear();
  // Room for n records before they are added.
  void Reserve(size_t n) { m_Records.reserve(n); }
  // The placed item `placed` (set up and placed as SpawnItem places it) of placement
  // index `placement`, kept as a record.  Items are added in the order of their keys,
  // which follow each other (the record of key k is record k - the first key).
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

  // What the walks over g_Items may leave out.  Placed items do not move and live until
  // they are taken, go out of the area or go far; the summoned ones follow them in
  // g_Items (their keys come after the records').
  //
  // Whether some placed item of g_Items may meet rect (edges included): a box that
  // holds all their boxes (made anew by each LetGoFar that walks them, grown as items
  // come in) against rect.
  bool NearMayMeet(const cDRect& rect) const;
  // Every placed item of g_Items has no conditions and is active and on the screen as
  // the last activity pass left it (cleared when items come in outside the activity
  // pass, which says it again with NoteShown once it has tested those that came in).
  bool PlacedAllShown() const { return m_bAllShown; }
  void NoteShown(bool all) { m_bAllShown = all; }
  // The first summoned item of g_Items (its end when there is none).
  std::list<cItem>::iterator SummonedItems() const;

  // A run of placed items next to each other in g_Items that the activity pass left
  // settled (no conditions, active, on the screen): first to last, their keys, and the
  // least and greatest edges of their boxes.  A walk may step over a run whose items
  // can do nothing in it.
  struct cRun {
    std::list<cItem>::iterator first, last;
    int nFirstKey = 0, nLastKey = 0;
    cDRect lo, hi;
    // Some item of the run may meet rect (edges included).
    bool MayMeet(const cDRect& rect) const;
    // Every item of the run lies inside the screen at the scroll position.
    bool OnScreen() const;
  };
  // The runs the last activity pass found, in the order of g_Items: none once an item
  // has come in or a placed item has been taken off g_Items since (NoteRemoved).
  const std::vector<cRun>& Runs() const;
  // A walk took the item of key `key` off g_Items.
  void NoteRemoved(int key) {
    if (RecordOf(key) >= 0) m_bRunsValid = false;
  }

  size_t WaitingCount() const;
  // The record of the placed item of key `key`, or -1 (an item not placed).
  int RecordOf(int key) const;
  // The placement that the item of key `key` reads, or null when there is none or the
  // play stage's placed items were read anew or emptied since the records were made.
  const cItemData* PlacementOf(int key) const;
  // How many times the store was emptied (each set-up of an attempt empties it and
  // g_Items): a walk that holds items of g_Items asks whether they are still there.
  uint64_t SetUps() const { return m_nSetUps; }
  // Every item of the attempt in key order: the items of g_Items and the records.
  std::vector<cItemView> AllItems() const;

 private:
  // A record's box in stage dots.
  struct cBox {
    double dX = 0, dY = 0;
    int nW = 0, nH = 0;
    double Right() const { return dX + nW - 1.0; }
    double Bottom() const { return dY + nH - 1.0; }
    bool Meets(const cDRect& rect) const {
      return dX <= rect.right && Right() >= rect.left && dY <= rect.bottom && Bottom() >= rect.top;
    }
  };
  cBox BoxOf(const cItemRecord& r) const;
  void Bring(std::vector<int>& indices, std::vector<cItem*>* joined);
  size_t CellOf(const cItemRecord& r) const;
  // A waiting record out of the area is removed.
  void RemoveOut(cItemRecord& r, const cStageSwitch& area);
  // A record that starts (change 1) or stops (-1) waiting.
  void NoteWaiting(const cItemRecord& r, int change);
  // The near box grows by a placed item's box.
  void HoldNear(double left, double top, double right, double bottom);
  // Whether every placed item of g_Items lies inside the screen at the scroll position.
  bool NearOnScreen() const;

  std::vector<cItemRecord> m_Records;  // in key order
  // The boxes of the records marked kExactBox, by record, in record order.
  std::vector<std::pair<int, cBox>> m_ExactBoxes;
  std::vector<int> m_WithConds;        // records whose placement has conditions
  // The records the out-of-area pass looks at: every record while m_bAreaAll (from the
  // set-up to the first pass), else those listed.
  std::vector<int> m_AreaList;
  bool m_bAreaAll = false;
  // The records by the cell of their boxes' top-left corners (cells of kCell dots):
  // m_CellStart[c] .. m_CellStart[c + 1] in m_CellRecords.
  std::vector<int> m_CellStart;
  std::vector<int> m_CellRecords;
  std::vector<int> m_CellWaiting;  // the waiting records of each cell
  int m_nCellsX = 0, m_nCellsY = 0;
  double m_dMaxW = 0, m_dMaxH = 0;  // the largest box
  size_t m_nWaiting = 0;
  int m_nFirstKey = 0;              // the key of the first record
  // The least and the greatest left, top, right and bottom edges of the boxes of the
  // placed items of g_Items (or of more), while m_bNearBox.
  cDRect m_NearLo, m_NearHi;
  bool m_bNearBox = false;
  size_t m_nNearConds = 0;          // placed items of g_Items with conditions, or more
  bool m_bAllShown = true;          // PlacedAllShown
  std::vector<cRun> m_Runs, m_NextRuns;
  bool m_bRunsValid = false;
  uint64_t m_nPlacementsSerial = 0;  // the play stage's placed items the records index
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
