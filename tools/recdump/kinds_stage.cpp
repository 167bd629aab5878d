// "stage": a stage file, data\stgz\<name>.stgz_NNN.  It is read the way the player
// reads it: into the play stage record, after the project's common palette when the
// stage lies in a folder next to it (so that inherited groups resolve as in play).
// --default writes a new stage.
//
// "commonpalette": data\CommonPalette.cpltz.  --default writes an empty palette (no
// definitions in any list), which loads as two default entries per list.
#include <cctype>

#include "data/common_palette.h"
#include "data/stage_data.h"
#include "kinds.h"
#include "platform/fs/path.h"

namespace {
bool IsStageName(const std::string& n) {
  // <name>.stgz_ddd
  if (n.size() < 9) return false;
  const std::string tail = n.substr(n.size() - 9);
  if (!RecdumpNameIs(tail.substr(0, 6), ".stgz_")) return false;
  for (size_t i = 6; i < 9; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(tail[i]))) return false;
  }
  return true;
}

// The common palette of the project a stage file belongs to: CommonPalette.cpltz in
// the folder above the stage's folder.
void LoadProjectPalette(const std::string& stagePath) {
  const size_t sep = stagePath.find_last_of("\\/");
  if (sep == std::string::npos) return;
  const std::string folder = stagePath.substr(0, sep);
  const size_t up = folder.find_last_of("\\/");
  const std::string palette =
      (up == std::string::npos ? std::string() : folder.substr(0, up + 1)) + "CommonPalette.cpltz";
  if (plat::fs::IsRegularFile(palette)) g_CommonPalette.LoadFile(palette.c_str());
}

bool DumpStage(const char* path, cRecordDumper& out) {
  LoadProjectPalette(path);
  if (!g_PlayStage.LoadFile(path)) return false;
  out.Record(g_PlayStage);
  return true;
}

// Entries inherit from entries of the palette being read, as at start-up.
bool DumpPalette(const char* path, cRecordDumper& out) {
  if (!g_CommonPalette.LoadFile(path)) return false;
  out.Record(g_CommonPalette);
  return true;
}

bool WriteEmptyPalette(const char* path) {
  cDataFile* file = OpenDataWrite(path);
  if (!file) return false;
  for (int i = 0; i < 5; ++i) file->WriteU32(0);  // no fields, no strings, three empty lists
  return CloseData(file);
}

const RecdumpKindRegistrar regStage({"stage", IsStageName, DumpStage, RecdumpWriteRoot<cStageData>});
const RecdumpKindRegistrar regPalette({"commonpalette",
                                       [](const std::string& n) { return RecdumpNameIs(n, "CommonPalette.cpltz"); },
                                       DumpPalette, WriteEmptyPalette});
}  // namespace
