/*
 * Maps status, system value and variable numbers to references into the live fields, so that one
 * read and one write path serve fields of different width and sign. A caller first obtains a
 * cStatusRef from CharaStatusRef or SysValueRef and then reads or writes through it. The reference
 * does not clamp; the range tables hold the limits for callers to apply. Writing a field does not
 * refresh what depends on it, which is the work of ReapplyAutoScroll and ApplySight.
 */
#include "flow/status/status_fields.h"

#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "data/save/progress_data.h"
#include "flow/dispatch/arrange.h"
#include "flow/status/light_hook.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

// Indexed by status kind, so the rows must stay in the order of the kind numbers.
const cValueRange StatusOpRange[STATUS_KIND_COUNT] = {
    {-kStatusLimit, kStatusLimit},
    {0, kStatusLimit},
    {0, kStatusLimit},
    {0, kStatusLimit},
    {0, kStatusLimit},
    {0, 99},
    {0, 7},
    {0, 119},
    {0, 40},
    {-kStatusLimit, kStatusLimit},
    {-20, 20},
    {0, kStatusLimit},
    {0, 20},
    {0, 200},
    {-kStatusLimit, kStatusLimit},
};
const cValueRange SysValueRange[SYSVAL_KIND_COUNT] = {{0, 999}, {-480, 480}, {-480, 480}, {0, kStatusLimit}, {0, 99}};

namespace {

// The reference keeps the member's address, so it must not outlive the object or a resize of the
// variable list it points into.
template <class T>
cStatusRef RefTo(T& member) {
  cStatusRef ref;
  ref.pStorage = &member;
  ref.nBytes = static_cast<int>(sizeof(T));
  // Converting -1 gives the largest value of an unsigned type (255 for one byte) but stays
  // negative for a signed one.
  ref.bUnsigned = static_cast<T>(-1) > 0;
  return ref;
}

}  // namespace

int cStatusRef::Read() const {
  if (!pStorage) return 0;
  switch (nBytes) {
    // The sign matters when widening: the byte 0xF0 reads as 240 unsigned and as -16 signed.
    case 1: return bUnsigned ? *static_cast<uint8_t*>(pStorage) : *static_cast<int8_t*>(pStorage);
    case 2: return bUnsigned ? *static_cast<uint16_t*>(pStorage) : *static_cast<int16_t*>(pStorage);
    default: return *static_cast<int32_t*>(pStorage);
  }
}

void cStatusRef::Write(int v) const {
  if (!pStorage) return;
  // Narrow fields keep only the low bits, whatever their sign: 300 written to one byte stores 44.
  // Limits therefore have to be applied before the call.
  switch (nBytes) {
    case 1: *static_cast<uint8_t*>(pStorage) = static_cast<uint8_t>(v); break;
    case 2: *static_cast<uint16_t*>(pStorage) = static_cast<uint16_t>(v); break;
    default: *static_cast<int32_t*>(pStorage) = v; break;
  }
}

int32_t* CheckedVarSlot(cSafeVector<int32_t>& vars, int index) {
  if (index >= 0 && static_cast<size_t>(index) < vars.size()) return &vars[static_cast<size_t>(index)];
  ReportBadIndex('V', index, static_cast<int>(vars.size()), static_cast<int>(sizeof(int32_t)));
  static int32_t scratch = 0;
  scratch = vars.empty() ? 0 : vars.front();
  return &scratch;
}

int32_t* VariableSlot(int scope, int index) {
  cSafeVector<int32_t>* vars = nullptr;
  if (scope == VARSCOPE_COMMON) vars = g_pFlowCommonVars;
  if (scope == VARSCOPE_STAGE && g_pModeStage) vars = &g_pModeStage->m_StageVars;
  // Null means that the scope is unlisted or its list does not exist at the moment; a bad index
  // alone never gives null.
  return vars ? CheckedVarSlot(*vars, index) : nullptr;
}

int ReadVariable(int scope, int index) {
  const int32_t* slot = VariableSlot(scope, index);
  return slot ? *slot : 0;
}

bool CharaStatusRef(cCharaBase& chara, int kind, int index, cStatusRef& ref) {
  cCharaData& d = chara.m_Data;
  switch (kind) {
    // A bad variable index still counts as success here, because CheckedVarSlot always returns a
    // usable cell.
    case STATUS_CHARA_VAR: ref = RefTo(*CheckedVarSlot(chara.m_Vars, index)); break;
    case STATUS_HP: ref = RefTo(chara.m_nHP); break;
    case STATUS_SP: ref = RefTo(chara.m_nSP); break;
    case STATUS_MAX_HP: ref = RefTo(d.m_nMaxHP); break;
    case STATUS_MAX_SP: ref = RefTo(d.m_nMaxSP); break;
    case STATUS_CHARA_ID: ref = RefTo(d.m_cId); break;
    case STATUS_Z: ref = RefTo(d.m_cZ); break;
    case STATUS_MARK: ref = RefTo(d.m_sMark); break;
    case STATUS_SIGHT: ref = RefTo(d.m_cSight); break;
    case STATUS_POWER: ref = RefTo(d.m_nPower); break;
    case STATUS_IMPACT: ref = RefTo(d.m_cImpact); break;
    case STATUS_DEFENCE: ref = RefTo(d.m_nDefence); break;
    case STATUS_IMPACT_RESIST: ref = RefTo(d.m_cImpactResist); break;
    case STATUS_STOP: ref = RefTo(d.m_sStop); break;
    case STATUS_SCORE: ref = RefTo(d.m_nScore); break;
    default: return false;
  }
  return true;
}

bool SysValueRef(int value, cStatusRef& ref) {
  switch (value) {
    case SYSVAL_TIME:
      // The time is a field of the running stage mode, while the other system values sit in
      // globals and need no stage.
      if (!g_pModeStage) return false;
      ref = RefTo(g_pModeStage->m_nTimeLimit);
      break;
    case SYSVAL_SCROLL_X: ref = RefTo(g_PlayStage.m_nAutoScrollX); break;
    case SYSVAL_SCROLL_Y: ref = RefTo(g_PlayStage.m_nAutoScrollY); break;
    case SYSVAL_SCORE: ref = RefTo(g_Progress.m_nStageScore); break;
    case SYSVAL_LIVES: ref = RefTo(g_Progress.m_nLives); break;
    default: return false;
  }
  return true;
}

bool LivesUnlimited() { return g_Progress.m_nLives == kUnlimitedLives; }
bool NoTimeLimit() { return g_PlayStage.m_bTimeLimit == 0; }

// Hands the scroll object of one axis its mode flag and speed again; axis 0 is X and any other
// value is Y.
void ReapplyAutoScroll(int axis) {
  if (!g_pModeStage) return;
  const cStageData& s = g_PlayStage;
  if (axis == 0) {
    g_pModeStage->m_ScrollX.SetAutoScroll(s.m_nScrollModeX == SCROLL_AUTO, s.m_nAutoScrollX);
  } else {
    g_pModeStage->m_ScrollY.SetAutoScroll(s.m_nScrollModeY == SCROLL_AUTO, s.m_nAutoScrollY);
  }
}

void ApplySight(cCharaBase& chara) {
  if (chara.m_nObjKind != OBJKIND_PLAYER) return;
  // The pixel size is derived from the sight status, so it is brought up to date before the
  // surfaces are rebuilt.
  chara.m_nSightPx = HblToPixels(chara.m_Data.m_cSight);
  RebuildLightSurfaces();
}

cCharaBase* StatusObjectChara(cCharaBase& actor, int object) {
  // Target objects count from CMDOBJ_TARGET1, so the third one reads slot 2. The slot may be
  // empty, so callers must check for null. Any other object falls through to the actor, even
  // CMDOBJ_SYSTEM, which callers therefore have to handle first.
  if (object >= CMDOBJ_TARGET1 && object <= CMDOBJ_TARGET4) return actor.m_Targets.At(object - CMDOBJ_TARGET1);
  return &actor;
}
