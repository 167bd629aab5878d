/*
 * Builds, copies, loads, upgrades, checks and saves one command together with its nested flows.
 * Load reads the registered fields, the sub-records, the flows and the parameters, then Upgrade
 * rewrites older contents step by step and Validate fits the result to the current tables. Save
 * validates again and writes the parts in the order Load reads them. Copies share sub-records, so
 * changes to a loaded one go through the Edit methods. Commands and flows call each other, so
 * loading and both validations recurse through nested flows.
 */
#include "data/flow/flow_cmd.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "data/tables/cmd_kinds.h"
#include "data/records/def_frame.h"
#include "data/flow/flow.h"
#include "data/flow/flow_refs.h"
#include "data/records/list_io.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

namespace {
// The holder's record for a change: a copy of its own first while another holder
// shares it (the copy starts without a registration, as the loaders leave records).
template <class R>
R* Own(boost::shared_ptr<R>& holder) {
  // The copy is built before reset lets go of the shared record. With two holders, the other is
  // then the sole one and can edit in place; an empty holder yields null.
  if (holder && holder.use_count() > 1) holder.reset(new R(*holder));
  return holder.get();
}

// An optional sub-record: a u32 flag, then the body when the flag is not 0.
template <class R>
void LoadOptional(cDataFile* file, boost::shared_ptr<R>& holder) {
  uint32_t present = 0;
  file->ReadU32(present);
  // Dropped before the flag is tested, so an absent record leaves the holder null, and a record
  // still shared elsewhere is not loaded over.
  holder.reset();
  if (!present) return;
  holder.reset(new R);
  holder->Load(file);
  holder->ReleaseRegistration();
}

template <class R>
void SaveOptional(cDataFile* file, const boost::shared_ptr<R>& holder) {
  file->WriteU32(holder ? 1 : 0);
  if (holder) holder->Save(file);
}

// A sword swing's display times added as 16-bit values, held at 9999 once reached.
int16_t SwordUseTime(const std::vector<int32_t>& times) {
  int16_t sum = 0;
  for (int32_t t : times) {
    // Checked after each addition: 3000 and 8000 make 11000, so the result is 9999 and later times
    // are not read. An empty list gives 0.
    sum = static_cast<int16_t>(sum + static_cast<int16_t>(t));
    if (sum >= 9999) return 9999;
  }
  return sum;
}
}  // namespace

cFlowCmd::cFlowCmd() { SetDefault(); }

// m_Instance is left out, so the copy gets a number of its own. Copying the pointers raises their
// use counts, and that is what makes a later edit on either side split the record.
cFlowCmd::cFlowCmd(const cFlowCmd& src)
    : cDataRecord(src),
      m_cGroup(src.m_cGroup),
      m_cKind(src.m_cKind),
      m_strText(src.m_strText),
      m_sUseTime(src.m_sUseTime),
      m_sUseTimeClone(src.m_sUseTimeClone),
      m_cNoWait(src.m_cNoWait),
      m_sSound(src.m_sSound),
      m_cSoundOnScreen(src.m_cSoundOnScreen),
      m_sLeadAnime(src.m_sLeadAnime),
      m_Params(src.m_Params),
      m_pMove(src.m_pMove),
      m_pShot(src.m_pShot),
      m_pCondList(src.m_pCondList),
      m_Flows(src.m_Flows) {}

cFlowCmd::cFlowCmd(cFlowCmd&& src) noexcept
    : cDataRecord(src),
      m_cGroup(src.m_cGroup),
      m_cKind(src.m_cKind),
      m_strText(std::move(src.m_strText)),
      m_sUseTime(src.m_sUseTime),
      m_sUseTimeClone(src.m_sUseTimeClone),
      m_cNoWait(src.m_cNoWait),
      m_sSound(src.m_sSound),
      m_cSoundOnScreen(src.m_cSoundOnScreen),
      m_sLeadAnime(src.m_sLeadAnime),
      m_Params(std::move(src.m_Params)),
      m_pMove(std::move(src.m_pMove)),
      m_pShot(std::move(src.m_pShot)),
      m_pCondList(std::move(src.m_pCondList)),
      m_Flows(std::move(src.m_Flows)) {}

cFlowCmd& cFlowCmd::operator=(const cFlowCmd& src) {
  if (this == &src) return *this;
  cDataRecord::operator=(src);
  // Copied aside first: src may lie inside this command's own nested flows.
  cFlowCmd copy(src);
  Take(copy);
  return *this;
}

cFlowCmd& cFlowCmd::operator=(cFlowCmd&& src) noexcept {
  if (this == &src) return *this;
  // Moved aside first, for the same reason.
  cFlowCmd moved(std::move(src));
  Take(moved);
  return *this;
}

// Swaps rather than assigns, so the old contents pass to the caller's temporary and are freed only
// when the assignment returns. Old nested flows, which may contain the source, thus outlive the
// exchange. The temporary's instance number is fresh because neither constructor copies one.
void cFlowCmd::Take(cFlowCmd& other) noexcept {
  m_cGroup = other.m_cGroup;
  m_cKind = other.m_cKind;
  m_strText.swap(other.m_strText);
  m_sUseTime = other.m_sUseTime;
  m_sUseTimeClone = other.m_sUseTimeClone;
  m_cNoWait = other.m_cNoWait;
  m_sSound = other.m_sSound;
  m_cSoundOnScreen = other.m_cSoundOnScreen;
  m_sLeadAnime = other.m_sLeadAnime;
  m_Params.swap(other.m_Params);
  m_pMove.swap(other.m_pMove);
  m_pShot.swap(other.m_pShot);
  m_pCondList.swap(other.m_pCondList);
  m_Flows.swap(other.m_Flows);
  m_Instance = other.m_Instance;  // (a number of its own: the contents changed)
}

cFlowCmd::~cFlowCmd() = default;

// Sub-records, parameters and nested flows are not registered, so SetDefault, Load, Save and
// DumpLists each handle them by hand; a new member of that sort needs a line in all four, in both
// constructors and in Take.
void cFlowCmd::RegisterFields(int) {
  AddByte(&m_cGroup, 1, "m_cGroup");
  AddByte(&m_cKind, 1, "m_cKind");
  AddString(&m_strText, 1, "m_strText");
  AddShort(&m_sUseTime, 1, "m_sUseTime");
  AddShort(&m_sUseTimeClone, 1, "m_sUseTimeClone");
  AddByte(&m_cNoWait, 1, "m_cNoWait");
  AddShort(&m_sSound, 1, "m_sSound");
  AddByte(&m_cSoundOnScreen, 1, "m_cSoundOnScreen");
  AddShort(&m_sLeadAnime, 1, "m_sLeadAnime");
}

void cFlowCmd::SetDefault() {
  Clear();
  m_pMove.reset();
  m_pShot.reset();
  m_pCondList.reset();
  m_Params.clear();
  m_Flows.clear();
  m_cSoundOnScreen = 1;
}

int cFlowCmd::FlowKind() const {
  if (m_cGroup != CMDGROUP_ITEM) return m_cKind;
  // With the offset of 15, item kind 2 gives 17, while 0 and 1 give -1 and so match no flow kind.
  return m_cKind >= 2 ? m_cKind + kItemCmdKindOffset : -1;
}

cEdMove* cFlowCmd::EditMove() { return Own(m_pMove); }
cEdShot* cFlowCmd::EditShot() { return Own(m_pShot); }
cCondList* cFlowCmd::EditCondList() { return Own(m_pCondList); }

void cFlowCmd::Load(cDataFile* file) {
  cDataRecord::Load(file);
  const int v = g_nReadVersion;
  LoadOptional(file, m_pMove);
  LoadOptional(file, m_pShot);
  // Files before 764 hold no mark for this record, so reading one would take the next bytes, the
  // flow count, for it.
  if (v >= 764) LoadOptional(file, m_pCondList);
  ReadFlowVector(m_Flows, file);
  cListIo::LoadValueList(file, m_Params);
  // Must come before Validate, which sizes the parameters by m_cKind: in files before 734 a stored
  // kind of 24 or more is still one short of its row in the table.
  if (v < kDataVersion) Upgrade(v);
  if (EraseTestFlowsOnLoad()) EraseTestPlayFlows(m_Flows);
  Validate();
}

// Older files, step by step.  Kinds are tested as stored at each step: the kinds from
// 24 on moved up by one at 734 ("消滅" came in), so earlier steps use the old numbers.
// Item-list commands take the same steps through their flow kind (item kind + 15).
void cFlowCmd::Upgrade(int v) {
  auto p = [this](int i) -> int32_t& { return m_Params.At(i); };
  auto resize = [this](int n) { m_Params.resize(static_cast<size_t>(n), 0); };
  // Resize to n, move entries i .. n-2 up one place (the last is lost), put value at i.
  auto insert = [&](int32_t value, int i, int n) {
    resize(n);
    for (int k = n - 1; k > i; --k) m_Params[k] = m_Params[k - 1];
    m_Params[i] = value;
  };
  // Statuses inserted at `limit`; object 2 was the system then.
  auto shiftStatus = [&](int limit) {
    if (p(0) == 0 && p(3) != 2 && p(4) >= limit) p(4) += 1;
    if (p(6) == 2 && p(12) != 2 && p(13) >= limit) p(13) += 1;
  };
  int kind = FlowKind();

  if (v < 145 && kind == 17) resize(9);
  if (v < 166 && kind == 35) {
    resize(2);
    p(1) = 1;
  }
  // Kind 22 can shift twice: from version 160, status 10 becomes 11 here and 12 in the step for
  // 203, while 9 moves once to 10 and 4 stays.
  if (v < 168 && kind == 22) shiftStatus(10);
  if (v < 189 && kind == 21) insert(0, 2, 16);
  if (v < 194 && kind == 31) insert(1, 6, 15);
  if (v < 195 && (kind == 29 || kind == 30)) insert(0, 1, 3);
  if (v < 203) {
    if (kind == 14 || kind == 15) {
      m_Params.clear();
    } else if (kind == 16) {
      resize(4);
    } else if (kind == 22) {
      shiftStatus(5);
    }
  }
  if (v < 210 && kind == 23 && p(0) != 2 && p(1) >= 6) p(1) += 1;
  if (v < 219 && kind == 25 && p(0) == 3) p(1) = std::min<int32_t>(p(1) + 1, 119);
  if (v < 220 && kind == 11 && m_pShot) {
    cEdShot& shot = *EditShot();
    shot.m_sGraphic = static_cast<int16_t>(std::min(shot.m_sGraphic + 1, 119));
  }
  if (v < 514 && kind == 5 && m_pMove) {
    cEdMove& move = *EditMove();
    move.m_sAngle = 0;
    move.m_sAngleClone = 0;
    move.m_cMirrorAngle = 1;
  }
  // Each step sizes the list itself, because a file from a version in between enters at a later
  // step. For version 540, kind 19 and p(0) of 3, the steps leave p(10) to p(17) as 0, 0, 0, 0, 1,
  // 0, 1, 0.
  if (v < 545) {
    if (kind == 19) {
      resize(18);
      p(10) = 1;
    } else if (kind == 31) {
      resize(15);
      p(11) = 0;
    }
  }
  // Replaces the 1 stored by the step above too, since a version before 545 is also before 546.
  if (v < 546 && kind == 19) p(10) = (p(0) == 0 || p(0) == 7) ? 1 : 0;
  if (v < 547) {
    if (kind == 19) {
      resize(18);
      p(11) = p(12) = p(13) = 0;
      p(14) = 1;
      p(15) = 0;
    } else if (kind == 31) {
      resize(15);
      p(12) = p(13) = 0;
    }
  }
  if (v < 556 && kind == 19) {
    resize(18);
    p(16) = 1;
  }
  if (v < 722 && kind == 17 && p(0) >= 2) p(0) += 1;
  if (v < 723) {
    if (kind == 19) {
      resize(18);
      p(17) = 0;
    } else if (kind == 31) {
      resize(15);
      p(14) = 0;
    }
  }
  if (v < 726 && kind == 37) {
    resize(5);
    p(0) = 11;
  }
  if (v < 727 && kind == 37 && p(0) == 11) {
    // The list runs upwards and each test sees the raised number, so the results skip 2 to 4 and
    // 14 to 17: 1 stays, 2 becomes 5, 10 becomes 13 and 11 becomes 18. Files before 726 arrive
    // here as well, with the 11 just set.
    for (int t : {2, 3, 4, 14, 15, 16, 17}) {
      if (p(1) >= t) p(1) += 1;
    }
  }
  if (v < 734) {
    if (kind >= 24) {
      m_cKind += 1;
      // Read again, since the tests below use the current CMD_ numbers. An item kind of 9 counts
      // as flow kind 24 and moves to 10.
      kind = FlowKind();
    }
    // An arrangement names a command kind: it moves with the renumbering.
    if (kind == CMD_ARRANGE && p(0) >= 24) p(0) += 1;
  }
  if (v < 747 && kind == CMD_SET_TARGET) {
    resize(16);
    // For these files the step for 767 then moves the entries up one place, so the three values
    // end at 11, 12 and 15.
    p(10) = 0;
    p(11) = 1;
    p(14) = 0;
  }
  if (v < 760 && kind == CMD_FLOW_OP) {
    resize(4);
    p(3) = 0;
  }
  if (v < 764 && kind == CMD_FLOW_OP) {
    // Load read no condition list for these versions and EditCondList returns null without one, so
    // a record has to be made first.
    CreateCondList(m_pCondList);
    EditCondList()->m_cUse = 0;
  }
  if (v < 767) {
    if (kind == CMD_TURN) {
      if (p(0) >= 4) p(0) += 6;
    } else if (kind == CMD_WARP) {
      if (m_pMove && m_pMove->m_cMode >= 2) EditMove()->m_cMode += 3;
    } else if (kind == CMD_SET_TARGET) {
      insert(0, 0, 16);
    } else if (kind == CMD_STATUS_OP) {
      // The object that the status shifts above test as 2 becomes 5 here, so this step has to stay
      // behind them.
      if (p(0) == 0 && p(3) >= 2) p(3) += 3;
      if (p(6) == 2 && p(12) >= 2) p(12) += 3;
    } else if (kind == CMD_STATUS_OP2) {
      if (p(0) >= 2) p(0) += 3;
    }
  }
}

void cFlowCmd::Save(cDataFile* file) {
  Validate();
  cDataRecord::Save(file);
  SaveOptional(file, m_pMove);
  SaveOptional(file, m_pShot);
  SaveOptional(file, m_pCondList);
  WriteFlowVector(m_Flows, file);
  cListIo::SaveValueList(file, m_Params);
}

void cFlowCmd::Validate() {
  cFlowRefs* refs = FlowRefs();
  if (refs) {
    if (!RowKept(*refs, REFTABLE_ANIME, m_sLeadAnime, 0, "m_sLeadAnime")) m_sLeadAnime = 0;
    if (!RowKept(*refs, REFTABLE_SOUND, m_sSound, 0, "m_sSound")) m_sSound = 0;
  }
  const cSafeVector<cCmdInfo>& kinds = (m_cGroup == CMDGROUP_ITEM) ? ItemCmdKindTable : CmdKindTable;
  // With 5 parameters for the kind, 7 stored ones lose the last two and 3 stored ones gain two
  // zeros. This precedes the rules below, which read entry 0.
  m_Params.resize(static_cast<size_t>(std::max(0, kinds.At(m_cKind).m_nParams)), 0);

  const int kind = FlowKind();
  if (refs) {
    struct Rule {
      int kind;
      eRefTable table;
      int32_t fallback;
    };
    static const Rule kRules[] = {
        {CMD_CHANGE_ANIME_SET, REFTABLE_ANIMESET, 0}, {CMD_RUN_ANIME, REFTABLE_ANIME, 1},
        {CMD_RUN_EFFECT, REFTABLE_EFFECT, 1},         {CMD_RUN_CHARA_EFFECT, REFTABLE_CHARAEFFECT, 1},
        {CMD_RUN_SCR_EFFECT, REFTABLE_SCREFFECT, 1},  {CMD_SHOW_PICTURE, REFTABLE_PICTURE, 1},
        {CMD_PLAY_SOUND, REFTABLE_SOUND, 1},          {CMD_PLAY_BGM, REFTABLE_BGM, 1},
    };
    for (const Rule& rule : kRules) {
      if (kind == rule.kind && !RowKept(*refs, rule.table, m_Params.At(0), rule.fallback, "m_Params[0]"))
        m_Params.At(0) = rule.fallback;
    }
    // A sword command lasts as long as its swing.  Without a shot record there is no
    // sword type and the use time stays as stored.
    if (m_cGroup != CMDGROUP_ITEM && kind == CMD_SWORD && m_pShot) {
      const int rows = refs->TableRows(REFTABLE_SWORDTYPE);
      if (!RowKept(*refs, REFTABLE_SWORDTYPE, m_pShot->m_cMovement, 0, "m_pShot.m_cMovement"))
        EditShot()->m_cMovement = 0;
      // Tested again because the fallback 0 is itself out of range when the table is empty; the
      // stored use time then stays.
      if (RowInTable(m_pShot->m_cMovement, rows)) {
        std::vector<int32_t> times;
        refs->SwordStepTimes(m_pShot->m_cMovement, times);
        m_sUseTime = SwordUseTime(times);
      }
    }
  }
  for (cFlow& flow : m_Flows) flow.Validate();
}

void cFlowCmd::ValidateRefs() {
  if (cFlowRefs* refs = FlowRefs()) {
    const int kind = FlowKind();
    const bool flowGroup = m_cGroup != CMDGROUP_ITEM;
    if (flowGroup && m_pShot && (kind == CMD_SHOT || kind == CMD_SWORD)) {
      // Item given on a hit: 1 common palette, 2 stage palette; other values are not tested.
      const int palette = m_pShot->m_cItemPalette;
      if (palette == PALETTE_COMMON || palette == PALETTE_STAGE) {
        // The item palette uses the PALETTE_ numbering, while PaletteCount expects the CMDPALETTE_
        // one, so the value is translated rather than cast as it is for summons.
        const eCmdPalette which = palette == PALETTE_COMMON ? CMDPALETTE_COMMON : CMDPALETTE_STAGE;
        if (!RowInTable(m_pShot->m_sItemNo, refs->PaletteCount(which, REFDEF_ITEM))) {
          cEdShot& shot = *EditShot();
          // Both numbers go to 0 here, whereas a missing summon or gained item below falls back to
          // number 1 and keeps its palette.
          shot.m_cItemPalette = 0;
          shot.m_sItemNo = 0;
        }
      }
    }
    if (flowGroup && m_pShot && (kind == CMD_SUMMON_BLOCK || kind == CMD_SUMMON_CHARA || kind == CMD_SUMMON_ITEM)) {
      const int palette = m_pShot->m_cSummonPalette;
      if (palette == CMDPALETTE_COMMON || palette == CMDPALETTE_STAGE) {
        const eRefDefKind def = kind == CMD_SUMMON_BLOCK   ? REFDEF_BLOCK
                                : kind == CMD_SUMMON_CHARA ? REFDEF_CHARA
                                                           : REFDEF_ITEM;
        if (!RowInTable(m_pShot->m_sSummonNo, refs->PaletteCount(static_cast<eCmdPalette>(palette), def))) {
          EditShot()->m_sSummonNo = 1;
        }
      }
    }
    if (kind == CMD_GET_ITEM) {
      const int32_t palette = m_Params.At(0);
      if (palette == CMDPALETTE_COMMON || palette == CMDPALETTE_STAGE) {
        if (!RowInTable(m_Params.At(1), refs->PaletteCount(static_cast<eCmdPalette>(palette), REFDEF_ITEM))) {
          m_Params.At(1) = 1;
        }
      }
    }
  }
  for (cFlow& flow : m_Flows) flow.ValidateCmdRefs();
}

void cFlowCmd::DumpLists(cRecordDumper& dumper) {
  // The kind's name beside its number, for reading.
  const cSafeVector<cCmdInfo>& kinds = (m_cGroup == CMDGROUP_ITEM) ? ItemCmdKindTable : CmdKindTable;
  if (m_cKind >= 0 && static_cast<size_t>(m_cKind) < kinds.size())
    dumper.Text("kind_name", kinds[static_cast<size_t>(m_cKind)].m_strName);
  dumper.Optional("m_pMove", m_pMove.get());
  dumper.Optional("m_pShot", m_pShot.get());
  dumper.Optional("m_pCondList", m_pCondList.get());
  dumper.RecordList("m_Flows", m_Flows);
  dumper.ValueList("m_Params", m_Params);
}

// Gives the holder a new record; any other holder of the old one keeps it.
void CreateCondList(boost::shared_ptr<cCondList>& holder) { holder.reset(new cCondList); }

// The fewest bytes a command takes in a file: the field and string counts, two
// optional-record marks (three from version 764), the nested flows' and the
// parameters' counts.
constexpr uint64_t kFlowCmdBytes = 8 + 8 + 8;

void ReadFlowCmdVector(cSafeVector<cFlowCmd>& list, cDataFile* file) { cListIo::LoadReleasedList(file, list, kFlowCmdBytes); }

void WriteFlowCmdVector(cSafeVector<cFlowCmd>& list, cDataFile* file) { cListIo::SaveRecordList(file, list); }

void AssignFlowCmdVector(cSafeVector<cFlowCmd>& dst, const cSafeVector<cFlowCmd>& src) {
  if (&dst != &src) dst.assign(src.begin(), src.end());
}
