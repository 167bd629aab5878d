#include "game_folder.h"

#include <cstdio>

#include "data/project/database.h"
#include "data/flow/flow_refs.h"
#include "data/records/game_refs.h"
#include "shell/startup/project_setup.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "platform/fs/path.h"

namespace {
// The folder part of a project path ("" for none).
std::string Parent(const std::string& path) {
  const size_t sep = path.find_last_of('\\');
  return sep == std::string::npos ? std::string() : path.substr(0, sep);
}

std::string LastName(const std::string& path) {
  const size_t sep = path.find_last_of('\\');
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The game folder holding a file: the nearest folder above it (three levels at most,
// as in data\stgz\<file> or user_data\story\<file>) that holds data\database\.  Sets
// fromDefault when the file lies in that folder's default\ (the tables of which
// replace data\ as a whole).
bool FindGameFolder(const std::string& file, std::string& root, bool& fromDefault) {
  std::string folder = Parent(file);
  std::string below;  // the name of the folder just under `folder` on the way up
  for (int level = 0; level < 4 && !folder.empty(); ++level) {
    if (plat::fs::IsDirectory(folder + "\\data\\database")) {
      root = folder;
      fromDefault = level > 0 && plat::fs::EqualNoCase(below, "default");
      return true;
    }
    below = LastName(folder);
    folder = Parent(folder);
  }
  return false;
}

template <class T>
bool LoadTable(cSafeVector<T>& table, const std::string& root, int pathIndex) {
  return LoadTableFile(table, (root + "\\" + PathTable[pathIndex]).c_str()) != 0;
}

void NoTables(const char* why) {
  SetFlowRefs(nullptr);
  SetBgmRowCountSource(nullptr);
  std::fprintf(stderr, "recdump: note: %s; references to the database tables are not checked\n", why);
}
}  // namespace

void RecdumpUseTablesFor(const std::string& path) {
  std::string file = path;
  if (!plat::fs::IsAbsolute(file)) file = plat::fs::CurrentFolder() + "\\" + file;
  std::string root;
  bool fromDefault = false;
  if (!FindGameFolder(file, root, fromDefault)) {
    NoTables("the file lies in no game folder");
    return;
  }
  // The default tables sit one path index after the data tables.
  const int d = fromDefault ? 1 : 0;
  cDatabase& db = g_Database;
  db.SetDefault();
  const bool all = LoadTable(db.m_AnimeSet, root, kPathAnimeSet + d) && LoadTable(db.m_Anime, root, kPathAnime + d) &&
                   LoadTable(db.m_BmpCharaExc, root, kPathBmpCharaExc + d) &&
                   LoadTable(db.m_SwordType, root, kPathSwordType + d) && LoadTable(db.m_Effect, root, kPathEffect + d) &&
                   LoadTable(db.m_CharaEffect, root, kPathCharaEffect + d) &&
                   LoadTable(db.m_ScrEffect, root, kPathScrEffect + d) &&
                   LoadTable(db.m_Picture, root, kPathPicture + d) && LoadTable(db.m_Sound, root, kPathSound + d) &&
                   LoadTable(db.m_Bgm, root, kPathBgm + d);
  if (!all) {
    db.SetDefault();
    NoTables("the game folder's database tables cannot all be read");
    return;
  }
  InstallLoadChecks();
}
