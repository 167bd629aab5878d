// The world map, data\WorldMap.dat: a grid of cells on which the player moves a cursor,
// and events on some cells whose first link that holds leads into a stage.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"

// eWorldLinkKind: what a stage link makes its event.
enum eWorldLinkKind { kWorldLinkStage = 0, kWorldLinkPath = 1, kWorldLinkWall = 2 };
extern const char* const WorldLinkKindNames[4];  // ended by an empty caption
// eAfterClear: what happens after a link's stage is cleared.
enum eAfterClear { kAfterClearNone = 0, kAfterClearNextRound = 1, kAfterClearTitle = 2 };
extern const char* const AfterClearNames[4];

// A kind of cell.
class cWorldCellKind : public cDataRecord {
 public:
  cWorldCellKind();
  void RegisterFields(int version) override;

  int32_t m_nKind = 0;     // not used by the player
  int32_t m_bBlocked = 0;  // the cursor cannot enter unless an event stands there
  int32_t m_nChip = 0;     // map chip at column chip % 5, row chip / 5
  std::string m_strName;
  std::string m_strCaption;
};

// One stage link of an event.
class cWorldStageLink : public cDataRecord {
 public:
  cWorldStageLink();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  int32_t m_nKind = 0;            // eWorldLinkKind
  int32_t m_nIconRow = 0;         // row of the event icon picture
  int32_t m_nClearFlag = 0;       // index into the progress record's clear flags
  int32_t m_bStop = 0;            // entered only by button 1
  int32_t m_bReplay = 0;          // a cleared stage may be entered again
  int32_t m_nAfterClear = 0;      // eAfterClear
  int32_t m_nCondClearFlag = 0;   // above 0: active only while that clear flag is set
  int32_t m_nCondVar = 0;         // not 0: active only when that common variable compares true
  int32_t m_nCondValue = 0;
  int32_t m_nCondOp = 0;          // CompareOp, the variable on the left
  int32_t m_nRequiredTotal = 0;   // active only when the results total is at least this
  int32_t m_bKey = 0;             // rankings and replays filed under the key numbers
  int32_t m_nKeyA = 1;
  int32_t m_nKeyB = 0;
  std::string m_strCaption;
  std::string m_strStage;  // stage file name, resolved to its newest numbered file on entry
};

// An event on the map.
class cWorldEvent : public cDataRecord {
 public:
  cWorldEvent();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The first link whose conditions hold: a positive condition clear flag must be set
  // in clearFlags, a condition variable other than 0 must compare true (vars is indexed
  // by the variable's number), and the required total must not be above resultsTotal.
  // Null when none holds (the event then behaves as no event).  Indices outside the
  // lists are reported as bad indices and read as element 0.
  cWorldStageLink* GetActiveLink(const std::vector<int32_t>& clearFlags, const std::vector<int32_t>& vars,
                                 int resultsTotal);

  int32_t m_nX = 0;  // column
  int32_t m_nY = 0;  // row
  std::string m_strName;
  cSafeVector<cWorldStageLink> m_Links;
};

class cWorldMapData : public cDataRecord {
 public:
  cWorldMapData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // Ten cell kinds, a 20 x 15 grid of 0, no events, one spare event "デフォルト".
  void SetDefault();
  // Resizes the grid keeping the cells that stay inside it; 0 (nothing changed) for a
  // width or height that is not above 0.
  int SetSize(int width, int height);
  // Start cell and events brought inside the grid (from above only).
  void Normalize();
  cWorldEvent* FindEvent(int x, int y);
  template <class P>
  cWorldEvent* FindEventAt(const P& point) {
    return FindEvent(point.x, point.y);
  }
  // Whether a stage entrance of the map leads to the stage with this key name: the
  // link's stage name without extension, its last "-1" made "." and cut after it (or
  // "." appended), equal to keyName.  keyed 0 counts only links without the key flag;
  // keyed non-zero only keyed links with the key numbers a and b.
  int IsStageLinked(const std::string& keyName, int keyed, int a, int b);
  // The cell of column x and row y (stored pitch shift as read); a cell outside the
  // grid is reported as a bad index.
  int32_t& Cell(int x, int y);
  // The first value that names something the map or the progress record does not
  // have, described for the user (code page 932), or "" for none: a cell of the grid
  // whose kind is not one of the cell kinds, or a stage link whose clear flag or
  // condition names no clear flag (of clearFlags) or no variable (of variables).
  // Checked first: the size, the row pitch and shift, and a grid that holds every cell
  // of the size.
  std::string FindDamage(size_t clearFlags, size_t variables) const;
  // The first fault of the grid's shape alone, as FindDamage describes it, or "": no
  // cell, a pitch that is not 1 << shift (shift 0 .. 30) or is below the width, or a
  // grid with fewer cells than (height - 1) x pitch + width.
  std::string FindShapeDamage() const;
  // The last column and row (width - 1, height - 1); a damaged size of INT_MIN gives
  // INT_MIN rather than wrapping round.
  int LastColumn() const { return m_nWidth == INT32_MIN ? INT32_MIN : m_nWidth - 1; }
  int LastRow() const { return m_nHeight == INT32_MIN ? INT32_MIN : m_nHeight - 1; }

  int32_t m_nWidth = 20;
  int32_t m_nHeight = 15;
  int32_t m_nPitch = 32;      // smallest power of two not below the width
  int32_t m_nPitchShift = 5;  // log2 of the pitch
  int32_t m_nStartX = 9;
  int32_t m_nStartY = 7;
  int32_t m_nBackColor = 16;   // palette colour behind the map
  int32_t m_bBackPicture = 0;  // draw m_strBackPicture over the fill
  std::string m_strName;
  std::string m_strBackPicture;
  cSafeVector<cWorldCellKind> m_CellKinds;
  cSafeVector<int32_t> m_Cells;  // row by row, m_nPitch cells to a row
  cSafeVector<cWorldEvent> m_Events;
  cSafeVector<cWorldEvent> m_SpareEvents;  // kept and written back, not used
};

extern cWorldMapData g_WorldMap;
