/*
 * Records and plays back two input channels, each run-length coded in its own value and run lists,
 * so a change of direction does not split a button run. Append grows the ends of the lists, while
 * ReadNext walks them with a separate index and position per channel. Saving and Assign leave
 * these cursors out, so playback from the first frame needs RewindCursors.
 */
#include "stage/replay/replay.h"

#include <climits>

#include "foundation/record_dump.h"
#include "stage/input/input.h"

cReplay g_Replay;
cReplay g_PrevReplay;
cProgressData g_ReplayProgress;
cProgressData g_PrevReplayProgress;

namespace {
// One channel's step of recording: the run of an unchanged word grows.
void AppendWord(cSafeVector<int16_t>& values, cSafeVector<int32_t>& runs, uint16_t word) {
  const int16_t v = static_cast<int16_t>(word);
  // The words 4, 4, 4, 0 become the values 4, 0 with the runs 3, 1.
  if (!values.empty() && !runs.empty() && values.back() == v) {
    // A full run stays at its maximum instead of overflowing to a negative length.
    if (runs.back() < INT32_MAX) ++runs.back();
    return;
  }
  values.push_back(v);
  runs.push_back(1);
}

// One channel's step of playback.
uint16_t NextWord(const cSafeVector<int16_t>& values, const cSafeVector<int32_t>& runs, int32_t& index,
                  int32_t& pos) {
  const uint16_t word = static_cast<uint16_t>(values.At(index));
  pos += 1;
  // The position is raised before the test: a run of 3 moves on at its third read, and a stored 0
  // passes at once after one frame.
  if (pos >= runs.At(index)) {
    pos = 0;
    index += 1;
  }
  return word;
}

int64_t Total(const cSafeVector<int32_t>& runs) {
  int64_t n = 0;
  // Counts a run of 0 or less as one frame, to match NextWord. The sum is 64 bits wide because two
  // long runs can exceed 32.
  for (int32_t r : runs) n += r > 0 ? r : 1;
  return n;
}
}  // namespace

void cReplay::RegisterFields(int) {
  AddInt(&m_nSeed, 1, "m_nSeed");
}

void cReplay::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // The lists carry no names in the file, so this order must match Save.
  LoadValueList(file, m_DirValues);
  LoadValueList(file, m_BtnValues);
  LoadValueList(file, m_DirRuns);
  LoadValueList(file, m_BtnRuns);
}

void cReplay::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveValueList(file, m_DirValues);
  SaveValueList(file, m_BtnValues);
  SaveValueList(file, m_DirRuns);
  SaveValueList(file, m_BtnRuns);
}

void cReplay::DumpLists(cRecordDumper& dumper) {
  dumper.ValueList("m_DirValues", m_DirValues);
  dumper.ValueList("m_BtnValues", m_BtnValues);
  dumper.ValueList("m_DirRuns", m_DirRuns);
  dumper.ValueList("m_BtnRuns", m_BtnRuns);
}

void cReplay::Assign(const cReplay& other) {
  m_DirValues = other.m_DirValues;
  m_BtnValues = other.m_BtnValues;
  m_DirRuns = other.m_DirRuns;
  m_BtnRuns = other.m_BtnRuns;
  m_nSeed = other.m_nSeed;
}

void cReplay::Append(const cInput& input) {
  AppendWord(m_DirValues, m_DirRuns, input.m_wDir);
  AppendWord(m_BtnValues, m_BtnRuns, input.m_wButtons);
}

int cReplay::ReadNext(cInput& input) {
  // Both channels are checked before either is read, so neither cursor moves at the end. Only the
  // value lists are measured, so each run list must be as long as its value list.
  if (m_nDirIndex < 0 || static_cast<size_t>(m_nDirIndex) >= m_DirValues.size() || m_nBtnIndex < 0 ||
      static_cast<size_t>(m_nBtnIndex) >= m_BtnValues.size())
    return 1;
  input.m_wDir = NextWord(m_DirValues, m_DirRuns, m_nDirIndex, m_nDirPos);
  input.m_wButtons = NextWord(m_BtnValues, m_BtnRuns, m_nBtnIndex, m_nBtnPos);
  return 0;
}

void cReplay::RewindCursors() { m_nDirIndex = m_nBtnIndex = m_nDirPos = m_nBtnPos = 0; }

int64_t cReplay::FrameCount() const {
  const int64_t dir = Total(m_DirRuns);
  const int64_t btn = Total(m_BtnRuns);
  return dir < btn ? dir : btn;
}

void ClearReplayLog(cReplay& log) {
  log.m_DirValues.clear();
  log.m_BtnValues.clear();
  log.m_DirRuns.clear();
  log.m_BtnRuns.clear();
  log.RewindCursors();
}
