/*
 * Holds the world map record: a grid of cells, the cell kinds those cells name, and events whose
 * links lead to stages. Loading and saving go through the same fixed order of lists, and both run
 * Normalize(), so the start cell and events never lie beyond the right or bottom edge afterwards.
 * Grid access goes through GridIndex() with the stored pitch shift, which SetSize() keeps in step
 * with the width and the cell list. FindEvent() yields the event of a cell and GetActiveLink()
 * then picks its link. FindDamage() is a separate test that Load() does not run.
 */
#include "data/project/world_map.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "foundation/record_dump.h"

cWorldMapData g_WorldMap;

// Indexed by eWorldLinkKind, so the captions must stay in the order of its values 0 to 2.
const char* const WorldLinkKindNames[4] = {"ワールド", "道", "壁", ""};
const char* const AfterClearNames[4] = {"しない", "2周目へ突入", "タイトルへ戻る", ""};

cWorldCellKind::cWorldCellKind() { Clear(); }

void cWorldCellKind::RegisterFields(int) {
  AddInt(&m_nKind, 1, "m_nKind");
  AddInt(&m_bBlocked, 1, "m_bBlocked");
  AddInt(&m_nChip, 1, "m_nChip");
  AddString(&m_strName, 1, "m_strName");
  AddString(&m_strCaption, 1, "m_strCaption");
}

cWorldStageLink::cWorldStageLink() {
  Clear();
  // Assigned after Clear(), so the default of 1 stands whatever Clear() leaves in the field.
  m_nKeyA = 1;
}

void cWorldStageLink::RegisterFields(int version) {
  AddInt(&m_nKind, 1, "m_nKind");
  AddInt(&m_nIconRow, 1, "m_nIconRow");
  AddInt(&m_nClearFlag, 1, "m_nClearFlag");
  AddInt(&m_bStop, 1, "m_bStop");
  AddInt(&m_bReplay, 1, "m_bReplay");
  AddInt(&m_nAfterClear, 1, "m_nAfterClear");
  AddInt(&m_nCondClearFlag, 1, "m_nCondClearFlag");
  AddInt(&m_nCondVar, 1, "m_nCondVar");
  AddInt(&m_nCondValue, 1, "m_nCondValue");
  AddInt(&m_nCondOp, 1, "m_nCondOp");
  if (version >= 209) AddInt(&m_nRequiredTotal, 1, "m_nRequiredTotal");
  // The key fields come 549 versions after the total: a record of version 300 has m_nRequiredTotal
  // but none of these three.
  if (version >= 758) {
    AddInt(&m_bKey, 1, "m_bKey");
    AddInt(&m_nKeyA, 1, "m_nKeyA");
    AddInt(&m_nKeyB, 1, "m_nKeyB");
  }
  AddString(&m_strCaption, 1, "m_strCaption");
  AddString(&m_strStage, 1, "m_strStage");
}

void cWorldStageLink::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // The counterpart of the version >= 209 test in RegisterFields(): older files hold no total.
  // With 0 the link passes the total test of GetActiveLink() for every results total that is not
  // negative.
  if (g_nReadVersion <= 208) m_nRequiredTotal = 0;
}

cWorldEvent::cWorldEvent() {
  Clear();
  // A new event starts with one default link, which has no conditions and a required total of 0.
  m_Links.resize(1);
}

void cWorldEvent::RegisterFields(int) {
  AddInt(&m_nX, 1, "m_nX");
  AddInt(&m_nY, 1, "m_nY");
  AddString(&m_strName, 1, "m_strName");
}

void cWorldEvent::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // The links follow the event's own fields; Save() must write them in this same order.
  LoadRecordList(file, m_Links);
}

void cWorldEvent::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveRecordList(file, m_Links);
}

void cWorldEvent::DumpLists(cRecordDumper& d) { d.RecordList("m_Links", m_Links); }

namespace {
// Element i of a list of numbers; outside the list it is reported as a bad index and
// element 0 (or 0 for an empty list) is read.
int32_t CheckedValue(const std::vector<int32_t>& list, int i) {
  if (i >= 0 && static_cast<size_t>(i) < list.size()) return list[static_cast<size_t>(i)];
  ReportBadIndex('V', i, static_cast<int>(list.size()), static_cast<int>(sizeof(int32_t)));
  return list.empty() ? 0 : list[0];
}

// The comparison operators of conditions, the left side first.
bool Compare(int op, int32_t left, int32_t right) {
  // Widened to 64 bits so that llabs() of the lowest int32_t gives 2147483648 instead of
  // overflowing.
  const int64_t l = left;
  const int64_t r = right;
  switch (op) {
    case 0:
      return l == r;
    case 1:
      return l != r;
    case 2:
      return l >= r;
    case 3:
      return l <= r;
    case 4:
      return l > r;
    case 5:
      return l < r;
    case 6:
      // Operators 6 and 7 are "is a multiple of" and its exact opposite. The zero test comes first
      // to keep % from dividing by 0, and a right side of 0 counts as a multiple. For left -7 and
      // right 3, 7 % 3 is 1, so 6 is false and 7 is true.
      return r == 0 || std::llabs(l) % r == 0;
    case 7:
      return r != 0 && std::llabs(l) % r != 0;
    default:
      return false;
  }
}
}  // namespace

cWorldStageLink* cWorldEvent::GetActiveLink(const std::vector<int32_t>& clearFlags, const std::vector<int32_t>& vars,
                                            int resultsTotal) {
  // List order is priority: a link without conditions hides the links behind it. With required
  // totals 10 and then 0, a results total of 5 skips the first link and returns the second. The
  // pointer leads into m_Links, so it must not outlive a change of that list.
  for (cWorldStageLink& link : m_Links) {
    if (link.m_nCondClearFlag > 0 && !CheckedValue(clearFlags, link.m_nCondClearFlag)) continue;
    // A negative variable number is not "no condition": it reaches CheckedValue(), is reported,
    // and element 0 is compared.
    if (link.m_nCondVar != 0 && !Compare(link.m_nCondOp, CheckedValue(vars, link.m_nCondVar), link.m_nCondValue)) {
      continue;
    }
    if (link.m_nRequiredTotal <= resultsTotal) return &link;
  }
  return nullptr;
}

// Gives every new map, g_WorldMap included, a usable default grid before anything is loaded.
cWorldMapData::cWorldMapData() { SetDefault(); }

void cWorldMapData::RegisterFields(int) {
  AddInt(&m_nWidth, 1, "m_nWidth");
  AddInt(&m_nHeight, 1, "m_nHeight");
  AddInt(&m_nPitch, 1, "m_nPitch");
  AddInt(&m_nPitchShift, 1, "m_nPitchShift");
  AddInt(&m_nStartX, 1, "m_nStartX");
  AddInt(&m_nStartY, 1, "m_nStartY");
  AddInt(&m_nBackColor, 1, "m_nBackColor");
  AddInt(&m_bBackPicture, 1, "m_bBackPicture");
  AddString(&m_strName, 1, "m_strName");
  AddString(&m_strBackPicture, 1, "m_strBackPicture");
}

void cWorldMapData::SetDefault() {
  Clear();
  m_strName = "ワールド";
  m_nStartX = 9;
  m_nStartY = 7;
  m_nBackColor = 16;
  m_bBackPicture = 0;
  m_CellKinds.clear();
  m_CellKinds.resize(10);
  // Kinds 0 to 4 are blocked and 5 to 9 are free, each showing the chip of its own number. Cells
  // newly made by SetSize() are 0, so they start as the blocked kind 0.
  for (int i = 0; i < 10; ++i) {
    cWorldCellKind& kind = m_CellKinds.At(i);
    kind.m_nChip = i;
    kind.m_bBlocked = i < 5 ? 1 : 0;
    kind.m_strCaption = i < 5 ? "通行不可" : "通行可";
  }
  SetSize(20, 15);
  m_Events.clear();
  m_SpareEvents.clear();
  m_SpareEvents.resize(1);
  m_SpareEvents.At(0).m_strName = "デフォルト";
}

namespace {
// Index of column x, row y in a grid whose rows are 1 << shift cells apart; -1 (a bad
// index) when the shift or the result cannot address a cell.
int GridIndex(int x, int y, int shift) {
  if (shift < 0 || shift > 30) return -1;
  // Computed in 64 bits because row times pitch can exceed an int. Column 3 of row 2 with shift 5
  // gives 3 + 2 * 32 = 67. Multiplying instead of shifting keeps a negative row well defined.
  const int64_t i = static_cast<int64_t>(x) + static_cast<int64_t>(y) * (int64_t{1} << shift);
  return (i < 0 || i > INT32_MAX) ? -1 : static_cast<int>(i);
}
}  // namespace

int cWorldMapData::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    DebugBoxF("SetSize()で 0 を指定しました！");
    return 0;
  }
  // A pitch must stay an int.
  if (width > (1 << 30)) return 0;
  cSafeVector<int32_t> old;
  // The old size and shift are taken before the members change, since the copy below must address
  // the old list by its old pitch.
  const int oldWidth = m_nWidth;
  const int oldHeight = m_nHeight;
  const int oldShift = m_nPitchShift;
  const bool keep = !m_Cells.empty();
  if (keep) {
    old = m_Cells;
    DebugBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", oldWidth, m_nPitch, oldShift);
  }
  int shift = 0;
  // Counts the halvings of width - 1 down to 0, which gives the smallest power of two not below
  // the width. Width 20 runs 19, 9, 4, 2, 1, 0: shift 5, pitch 32. Width 16 gives exactly 16, and
  // width 1 gives shift 0.
  for (int rest = width - 1; rest > 0; rest >>= 1) ++shift;
  m_nWidth = width;
  m_nHeight = height;
  m_nPitchShift = shift;
  m_nPitch = 1 << shift;
  m_Cells.assign(static_cast<size_t>(height) * static_cast<size_t>(m_nPitch), 0);
  if (keep) {
    // Only the overlap of both sizes is copied, cell by cell, as rows move when the pitch changes.
    // Going from 20 x 15 to 40 x 10, cell (3, 2) moves from index 67 to 3 + 2 * 64 = 131, and rows
    // 10 to 14 are dropped.
    for (int y = 0; y < height && y < oldHeight; ++y) {
      for (int x = 0; x < width && x < oldWidth; ++x) {
        m_Cells.At(GridIndex(x, y, shift)) = old.At(GridIndex(x, y, oldShift));
      }
    }
  }
  return 1;
}

int32_t& cWorldMapData::Cell(int x, int y) { return m_Cells.At(GridIndex(x, y, m_nPitchShift)); }

std::string cWorldMapData::FindShapeDamage() const {
  std::string out;
  // Each test relies on the one before: the shift must be in range before 1 << shift is formed,
  // and the cell count is worked out only from a sound size and pitch.
  if (m_nWidth <= 0 || m_nHeight <= 0) {
    FormatString(out, "マップの大きさ %d x %d にマスがありません", m_nWidth, m_nHeight);
  } else if (m_nPitchShift < 0 || m_nPitchShift > 30 || m_nPitch != (1 << m_nPitchShift) || m_nPitch < m_nWidth) {
    FormatString(out, "行の間隔 %d (シフト %d) が幅 %d に合いません", m_nPitch, m_nPitchShift, m_nWidth);
  } else {
    // The last row needs only its first width cells.
    const int64_t need = static_cast<int64_t>(m_nHeight - 1) * m_nPitch + m_nWidth;
    // For 20 x 15 with pitch 32 the need is 14 * 32 + 20 = 468 cells, although SetSize() makes
    // 480.
    if (static_cast<int64_t>(m_Cells.size()) < need) {
      FormatString(out, "マスの数 %lld が大きさ %d x %d に足りません", static_cast<long long>(m_Cells.size()), m_nWidth,
                   m_nHeight);
    }
  }
  return out;
}

std::string cWorldMapData::FindDamage(size_t clearFlags, size_t variables) const {
  // The grid's shape first: the cells are walked only once the grid holds every cell
  // its size declares, so a size the file does not back costs nothing.
  std::string out = FindShapeDamage();
  if (!out.empty()) return out;
  const int kinds = static_cast<int>(m_CellKinds.size());
  for (int y = 0; y < m_nHeight; ++y) {
    for (int x = 0; x < m_nWidth; ++x) {
      const int32_t kind = m_Cells[static_cast<size_t>(GridIndex(x, y, m_nPitchShift))];
      if (kind < 0 || kind >= kinds) {
        FormatString(out, "マス (%d, %d) の種類 %d がありません", x, y, kind);
        return out;
      }
    }
  }
  auto outside = [](int64_t i, size_t n) { return i < 0 || static_cast<uint64_t>(i) >= n; };
  for (size_t e = 0; e < m_Events.size(); ++e) {
    const cWorldEvent& event = m_Events[e];
    for (size_t l = 0; l < event.m_Links.size(); ++l) {
      const cWorldStageLink& link = event.m_Links[l];
      // Only a starting value, not a marker, since -1 may itself be the bad number; the final else
      // decides that a link is in order. The clear flag is tested for every link, the two
      // conditions only where GetActiveLink() would use them.
      int64_t bad = -1;
      if (outside(link.m_nClearFlag, clearFlags)) bad = link.m_nClearFlag;
      else if (link.m_nCondClearFlag > 0 && outside(link.m_nCondClearFlag, clearFlags)) bad = link.m_nCondClearFlag;
      else if (link.m_nCondVar != 0 && outside(link.m_nCondVar, variables)) bad = link.m_nCondVar;
      else continue;
      FormatString(out, "(%d, %d) のイベントのリンク %d の番号 %lld が範囲外です", event.m_nX, event.m_nY,
                   static_cast<int>(l), static_cast<long long>(bad));
      return out;
    }
  }
  return out;
}

void cWorldMapData::Normalize() {
  // A start column of 25 on a map 20 wide becomes 19.
  if (m_nStartX >= m_nWidth) m_nStartX = LastColumn();
  if (m_nStartY >= m_nHeight) m_nStartY = LastRow();
  // One pass over the events, however many lie outside the map.
  const auto outside = [this](const cWorldEvent& e) { return e.m_nX >= m_nWidth || e.m_nY >= m_nHeight; };
  // The remaining events keep their order, on which FindEvent() depends when two share a cell.
  m_Events.erase(std::remove_if(m_Events.begin(), m_Events.end(), outside), m_Events.end());
}

void cWorldMapData::Load(cDataFile* file) {
  cDataRecord::Load(file);
  LoadRecordList(file, m_CellKinds);
  LoadValueList(file, m_Cells);
  LoadRecordList(file, m_Events);
  LoadRecordList(file, m_SpareEvents);
  // Must come after the lists, because it filters the events just read.
  Normalize();
}

void cWorldMapData::Save(cDataFile* file) {
  // Runs before the fields are written, so the file receives the corrected start cell too.
  Normalize();
  cDataRecord::Save(file);
  SaveRecordList(file, m_CellKinds);
  SaveValueList(file, m_Cells);
  SaveRecordList(file, m_Events);
  SaveRecordList(file, m_SpareEvents);
}

void cWorldMapData::DumpLists(cRecordDumper& d) {
  d.RecordList("m_CellKinds", m_CellKinds);
  d.ValueList("m_Cells", m_Cells);
  d.RecordList("m_Events", m_Events);
  d.RecordList("m_SpareEvents", m_SpareEvents);
}

cWorldEvent* cWorldMapData::FindEvent(int x, int y) {
  // When several events share a cell, the first in the list wins.
  for (cWorldEvent& e : m_Events) {
    if (e.m_nX == x && e.m_nY == y) return &e;
  }
  return nullptr;
}

int cWorldMapData::IsStageLinked(const std::string& keyName, int keyed, int a, int b) {
  // Looks at every stage link, whether or not its conditions hold at present.
  for (cWorldEvent& e : m_Events) {
    for (cWorldStageLink& link : e.m_Links) {
      if (link.m_nKind != kWorldLinkStage) continue;
      std::string key = link.m_strStage;
      RemoveExt(key);
      const size_t pos = key.rfind("-1");
      if (pos != std::string::npos) {
        // Cuts at the last "-1" wherever it stands: "cave-1" is shortened to "cave-" and becomes
        // "cave.", and so does "cave-12". A name without "-1", such as "cave", also ends as
        // "cave.".
        key.resize(pos + 1);
        key[pos] = '.';
      } else {
        key += '.';
      }
      if (key != keyName) continue;
      if (keyed == 0) {
        if (link.m_bKey == 0) return 1;
      } else if (link.m_bKey != 0 && link.m_nKeyA == a && link.m_nKeyB == b) {
        return 1;
      }
    }
  }
  return 0;
}
