// Where a stage's ranking is kept, and reading and writing it there.
#include "data/project/project_paths.h"
#include "data/save/progress_data.h"
#include "foundation/datafile.h"
#include "foundation/path.h"
#include "shell/ranking/ranking.h"

bool MakeRankingPath(std::string& out, int gameKind, const std::string& stageFile, int suffix, int a, int b) {
  if (gameKind < 0 || gameKind > 2) return false;
  std::string name = stageFile;
  if (gameKind == 0) cProgressData::AppendPlaySuffix(name, suffix, a, b);
  // The name comes from the data: it must name a file of the kind's own folder.
  if (!ReduceToFileName(name)) return false;
  out = std::string(PathTable[kPathStoryRanking + gameKind]) + name + FileKindTable[kFileKindRanking];
  return true;
}

bool ReadRankingFile(cRankingFile& file, const char* path) {
  if (cDataFile* in = OpenDataRead(path)) {
    file.Load(in);
    // A file that holds less than its counts promise is damaged: none of it is kept.
    const bool whole = !in->Ended();
    CloseData(in);
    if (whole) return true;
  }
  file.Reset();
  return false;
}

bool LoadRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b) {
  std::string path;
  if (MakeRankingPath(path, gameKind, stageFile, suffix, a, b)) return ReadRankingFile(file, path.c_str());
  file.Reset();
  return false;
}

bool SaveRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b) {
  std::string path;
  if (!MakeRankingPath(path, gameKind, stageFile, suffix, a, b)) return false;
  return file.SaveFile(path.c_str()) != 0;
}
