/*
 * Loads, saves and classifies the key steps of input sequences, and thins a sequence to the steps
 * a match has to visit. KeyStepKindOf judges one step from its key states and combine mode;
 * GatherKeySteps asks it about each step until one turns out never to match. The gathered pointers
 * lead into the caller's list, so they hold only while that list keeps its elements in place.
 */
#include "data/flow/key_cond.h"

#include <algorithm>

#include "data/records/list_io.h"
#include "foundation/record_dump.h"

int MirroredKeyPos(int pos) {
  switch (pos) {
    case KEYPOS_LEFT:
      return KEYPOS_RIGHT;
    case KEYPOS_RIGHT:
      return KEYPOS_LEFT;
    case KEYPOS_UP_LEFT:
      return KEYPOS_UP_RIGHT;
    case KEYPOS_UP_RIGHT:
      return KEYPOS_UP_LEFT;
    case KEYPOS_DOWN_LEFT:
      return KEYPOS_DOWN_RIGHT;
    case KEYPOS_DOWN_RIGHT:
      return KEYPOS_DOWN_LEFT;
    default:
      return pos;
  }
}

void cKeyCond::RegisterFields(int) {
  AddByte(&m_cFacingRel, 1, "m_cFacingRel");
  AddShort(&m_sMinPress, 1, "m_sMinPress");
  AddShort(&m_sMaxPress, 1, "m_sMaxPress");
  AddByte(&m_cAnyPress, 1, "m_cAnyPress");
  AddByte(&m_cCombine, 1, "m_cCombine");
}

void cKeyCond::SetKeyCount() {
  Clear();
  m_Keys.resize(KEYPOS_COUNT, 0);
}

void cKeyCond::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // The count is kept as stored.
  cListIo::LoadValueList(file, m_Keys);
}

void cKeyCond::Save(cDataFile* file) {
  cDataRecord::Save(file);
  cListIo::SaveValueList(file, m_Keys);
}

void cKeyCond::DumpLists(cRecordDumper& dumper) { dumper.ValueList("m_Keys", m_Keys); }

void cKeyCond::AssignVector(cSafeVector<cKeyCond>& dst, const cSafeVector<cKeyCond>& src) {
  if (&dst != &src) dst.assign(src.begin(), src.end());
}

void ReadKeyCondVector(cSafeVector<cKeyCond>& list, cDataFile* file) { cListIo::LoadReleasedList(file, list, 8); }

KeyStepKind KeyStepKindOf(const cKeyCond& step) {
  const size_t tested = std::min<size_t>(step.m_Keys.size(), KEYPOS_COUNT);
  bool failing = false;
  for (size_t k = 0; k < tested; ++k) {
    const uint8_t s = step.m_Keys[k];
    if (s == KEYSTATE_PRESSED || s == KEYSTATE_RELEASED) return KEYSTEP_TESTS_KEYS;
    // A value outside the three key states counts as a tested key that fails, so a step with such
    // a key and none asked as pressed or released gives KEYSTEP_NEVER.
    if (s != KEYSTATE_ANY) failing = true;
  }
  return step.m_cCombine == KEYCOMBINE_ALL && !failing ? KEYSTEP_ALWAYS : KEYSTEP_NEVER;
}

void GatherKeySteps(cSafeVector<cKeyCond>& steps, size_t keptRun, std::vector<cKeyCond*>& out) {
  out.clear();
  if (steps.empty()) return;
  std::vector<uint8_t> kinds(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    kinds[i] = static_cast<uint8_t>(KeyStepKindOf(steps[i]));
    if (kinds[i] != KEYSTEP_NEVER) continue;
    out.push_back(&steps[i]);
    // A never-matching step that is itself the last goes in once, not twice.
    if (i + 1 != steps.size()) out.push_back(&steps.back());
    return;
  }
  for (size_t i = 0; i < steps.size();) {
    size_t end = i + 1;
    if (kinds[i] == KEYSTEP_ALWAYS) {
      while (end < steps.size() && kinds[end] == KEYSTEP_ALWAYS) ++end;
      // Skips the older part of the run: with steps 2 to 6 matching anywhere, end is 7, and a
      // keptRun of 2 moves i to 5, so only steps 5 and 6 go out.
      i = end - std::min(end - i, keptRun);
    }
    for (; i < end; ++i) out.push_back(&steps[i]);
  }
}
