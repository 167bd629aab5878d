// "stage": a stage file, data\stgz\<name>.stgz_NNN.  It is read the way the player
// reads it: into the play stage record, after the project's common palette when the
// stage lies in a folder next to it (so that inherited groups resolve as in play).
// A file of a version whose trailer word the player tests (174 and later) must end with
// it; a version-173 file carries one that the player reads and ignores.  --default
// writes a new stage.
//
// "commonpalette": data\CommonPalette.cpltz.  --default writes what the palette's own
// writer writes for a new palette.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "kinds.h"
#include "nesting.h"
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

// The deepest nesting of the flows of the characters and the commands of the items.
int PaletteNesting(const cSafeVector<cCharaData>& charas, const cSafeVector<cItemData>& items) {
  int deepest = 0;
  for (const cCharaData& c : charas) deepest = std::max(deepest, FlowNesting(c.m_Flows));
  for (const cItemData& i : items) deepest = std::max(deepest, CmdNesting(i.m_Cmds));
  return deepest;
}

bool DumpStage(const char* path, cRecordDumper& out) {
  LoadProjectPalette(path);
  cStageData& s = g_PlayStage;
  bool trailerOk = true;
  const bool read = RecdumpReadFile(path, [&](cDataFile* file) {
    const int version = g_nReadVersion;
    s.Load(file);
    if (version < kStageTrailerTestVersion || file->Ended()) return;
    uint32_t last = 0;
    FILE* f = file->Handle();
    trailerOk = std::fseek(f, -4, SEEK_END) == 0 && std::fread(&last, sizeof last, 1, f) == 1 && last == kStageTrailer;
  });
  if (!read) return false;
  if (!trailerOk) {
    RecdumpProblem(path, "does not end with the stage trailer " + std::to_string(kStageTrailer) + " (damaged)");
    return false;
  }
  const int nesting =
      std::max(PaletteNesting(s.m_CharaPalette, s.m_ItemPalette), PaletteNesting(s.m_Charas, s.m_Items));
  if (!RecdumpNestingFits(path, nesting)) return false;
  out.Record(s, "version", RecdumpReadVersion());
  return true;
}

// Entries inherit from entries of the palette being read, as at start-up.
bool DumpPalette(const char* path, cRecordDumper& out) {
  if (!RecdumpRead(path, g_CommonPalette)) return false;
  if (!RecdumpNestingFits(path, PaletteNesting(g_CommonPalette.m_Charas, g_CommonPalette.m_Items))) return false;
  out.Record(g_CommonPalette, "version", RecdumpReadVersion());
  return true;
}

const RecdumpKindRegistrar regStage({"stage", IsStageName, DumpStage, RecdumpWriteRoot<cStageData>});
const RecdumpKindRegistrar regPalette({"commonpalette",
                                       [](const std::string& n) { return RecdumpNameIs(n, "CommonPalette.cpltz"); },
                                       DumpPalette, RecdumpWriteRoot<cCommonPalette>});
}  // namespace
