// What the command records are checked against outside themselves: the row counts of
// the database tables, the swing steps of the sword types, the definition counts of
// the palettes and the settings switch that keeps test-play flows.
//
// The records do not own these tables; the program installs one source (built over the
// database, the palettes and the settings record) before any record that holds
// commands is loaded.  Without a source the checks that need an outside table are not
// made (stored references stay as they are), and test-play flows are erased unless the
// editing tool started the player.
#pragma once
#include <cstdint>
#include <vector>

#include "data/tables/cmd_kinds.h"

// The database tables that commands, shot records and definitions refer to by row.
enum eRefTable {
  REFTABLE_ANIMESET,
  REFTABLE_ANIME,
  REFTABLE_EFFECT,
  REFTABLE_CHARAEFFECT,
  REFTABLE_SCREFFECT,
  REFTABLE_PICTURE,
  REFTABLE_SOUND,
  REFTABLE_BGM,
  REFTABLE_SWORDTYPE,
  REFTABLE_BMPCHARAEXC,
};

// The three lists of definitions of a palette.
enum eRefDefKind { REFDEF_BLOCK, REFDEF_CHARA, REFDEF_ITEM };

class cFlowRefs {
 public:
  virtual ~cFlowRefs() = default;
  // Number of rows of a database table.
  virtual int TableRows(eRefTable table) = 0;
  // The display times of the swing steps of a sword-type row (row is within the table).
  virtual void SwordStepTimes(int row, std::vector<int32_t>& times) = 0;
  // Number of definitions of one kind in a palette (named as commands name it).
  virtual int PaletteCount(eCmdPalette palette, eRefDefKind kind) = 0;
  // The settings switch that keeps test-play flows in normal play.
  virtual bool KeepTestFlows() = 0;
};

// Installs the source the records check against (null: none).  Returns the previous one.
cFlowRefs* SetFlowRefs(cFlowRefs* refs);
// The installed source, or null.
cFlowRefs* FlowRefs();

// True when a row index lies within a table of `rows` rows (negative indexes never do).
inline bool RowInTable(int64_t index, int rows) { return index >= 0 && index < rows; }

// The loaders' test of a stored row: true when the table holds it; otherwise tells the
// correction hook that it becomes `now` (the caller stores that) and returns false.
bool RowKept(cFlowRefs& refs, eRefTable table, int64_t stored, int64_t now, const char* member);

// Told when a loader replaces a stored row its table lacks (`member`: the record's
// member that held it; `rows`: the table's row count).  The player goes on without a
// word; the checking tools report it.  Called on whichever thread loads.
using RowCorrectionHook = void (*)(eRefTable table, int64_t stored, int64_t now, int rows, const char* member);
// Installs the hook (null: none).  Returns the previous one.
RowCorrectionHook SetRowCorrectionHook(RowCorrectionHook hook);

// Told when a character definition's base names a palette entry that is gone
// (palette: 1 common, 2 stage; `count`: the entries that palette holds); the loader
// drops the base.  Null: none.  Returns the previous hook.
using BaseCorrectionHook = void (*)(int palette, int index, int count);
BaseCorrectionHook SetBaseCorrectionHook(BaseCorrectionHook hook);
// Tells the installed hook, if any.
void ReportBaseCorrection(int palette, int index, int count);

// True when test-play-only flows are to be erased after loading: the editing tool did
// not start the player and the settings do not keep them.
bool EraseTestFlowsOnLoad();
