#include "stage/replay/replay_file.h"

#include "foundation/globals.h"
#include "foundation/log.h"

bool WriteReplayFile(cReplay& log, const char* path, cStageData& playStage, const cStageData& pristineStage,
                     cProgressData& progress) {
  cDataFile* file = OpenDataWrite(path);
  if (!file) return false;
  playStage.SaveInto(file, pristineStage);
  log.Save(file);
  progress.Save(file);
  return CloseData(file);
}

bool ReadReplayFile(cReplay& log, const char* path, cStageData& playStage, cStageData& pristineStage,
                    cProgressData& progress) {
  cDataFile* file = OpenDataRead(path);
  if (!file) return false;
  const int version = g_nReadVersion;
  // Members a file of an older version lacks keep the values the records hold, as
  // when reading straight into them.
  cStageData stage = playStage;
  stage.Load(file);
  cReplay read;
  read.Load(file);
  cProgressData readProgress;
  const bool hasProgress = version > kReplayNoProgressVersion;
  if (hasProgress && !file->Ended()) {
    readProgress = progress;
    readProgress.Load(file);
  }
  // A log without a frame would end at once and restart the attempt for ever.
  const bool whole = !file->Ended() && read.m_DirValues.size() == read.m_DirRuns.size() &&
                     read.m_BtnValues.size() == read.m_BtnRuns.size() && !read.m_DirValues.empty() &&
                     !read.m_BtnValues.empty();
  CloseData(file);
  g_nReadVersion = version;
  if (!whole) {
    WriteLog("Replay file is damaged : %s", path ? path : "");
    return false;
  }
  cStageData settings = pristineStage;
  settings.CopySettings(stage);
  settings.ClearDefinitions();
  stage.m_strPath = playStage.m_strPath;
  stage.m_bRead = playStage.m_bRead;
  playStage = stage;
  pristineStage = settings;
  log.Assign(read);
  if (hasProgress) progress = readProgress;
  return true;
}
