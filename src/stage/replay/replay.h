// The input log of one stage attempt: the two input words of player 1 in every frame,
// run-length coded, and the attempt's random seed.  With the stage and the progress at
// the attempt's start it replays the attempt exactly.
//
// In a file (after the record's field block with the seed and its empty string list):
//   direction values  u32 n, n i16        button values  u32 n, n i16
//   direction runs    u32 n, n i32        button runs    u32 n, n i32
#pragma once
#include <cstdint>

#include "data/save/progress_data.h"
#include "foundation/record.h"

class cInput;

class cReplay : public cDataRecord {
 public:
  // The seed, one 4-byte field, whatever the version.
  void RegisterFields(int version) override;
  // The field block, then the four lists.  A list whose count the rest of the file
  // cannot hold ends the file (cDataFile::Ended) and stays as it was.
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The four lists and the seed of another log (the playback cursors stay).
  void Assign(const cReplay& other);
  // One recorded frame of the input object's two words.
  void Append(const cInput& input);
  // The next frame's two words into the input object's m_wDir and m_wButtons; 1 (the
  // input untouched) when either channel has run out, else 0.  A stored run of 0 or
  // less lasts one frame.
  int ReadNext(cInput& input);
  // Playback from the first frame again.
  void RewindCursors();
  // The frames the log plays (the shorter channel's total).
  int64_t FrameCount() const;

  cSafeVector<int16_t> m_DirValues;
  cSafeVector<int16_t> m_BtnValues;
  cSafeVector<int32_t> m_DirRuns;
  cSafeVector<int32_t> m_BtnRuns;
  int32_t m_nSeed = 0;
  int32_t m_nDirIndex = 0;
  int32_t m_nBtnIndex = 0;
  int32_t m_nDirPos = 0;
  int32_t m_nBtnPos = 0;
};

// Empties the four lists and the playback cursors of a log (the seed stays).
void ClearReplayLog(cReplay& log);

// The logs of the current and of the previous attempt.
extern cReplay g_Replay;
extern cReplay g_PrevReplay;
// The progress record at the start of the current and of the previous attempt, saved
// with the matching log.
extern cProgressData g_ReplayProgress;
extern cProgressData g_PrevReplayProgress;
