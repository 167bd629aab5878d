// Replay files, user_data\rplz\*.rplz_771:
//   u32 version     the data version (771 when written; the readers see the file's)
//   stage body      the settings part of the pristine stage record with the palette
//                   and placements of the play stage record (cStageData::SaveInto)
//   log             the attempt's cReplay
//   progress        the progress record at the attempt's start (files after 172)
//
// Replay files are passed between players: a file is read whole into temporaries,
// and only a complete, consistent file replaces what the records held.
#pragma once
#include "data/save/progress_data.h"
#include "data/project/stage_data.h"
#include "stage/replay/replay.h"

constexpr const char* kReplayExt = "rplz_771";
constexpr const char* kReplayFolder = "user_data\\rplz\\";
// Files of this version and older have no progress part.
constexpr int kReplayNoProgressVersion = 172;

// Replaces the file at path as a whole (SaveDataReplacing): false, with the file that
// was there kept and errno telling why, when the new file cannot be created or written.
bool WriteReplayFile(cReplay& log, const char* path, cStageData& playStage, const cStageData& pristineStage,
                     cProgressData& progress);
// Reads the stage into playStage, its settings part into pristineStage (whose palette
// and placement lists are emptied), the log into log (cursors untouched) and, for
// files after version 172, the progress part into progress.  False, with every record
// as it was, when the file cannot be opened or is cut short, holds a count that the
// rest of the file cannot hold, or holds value and run lists of different lengths.
bool ReadReplayFile(cReplay& log, const char* path, cStageData& playStage, cStageData& pristineStage,
                    cProgressData& progress);
