#include "data/project/default_data.h"

#include <string>

#include "data/project/project_paths.h"
#include "foundation/path.h"
#include "platform/fs/copy.h"
#include "platform/fs/path.h"
#include "platform/win/msgbox.h"

namespace {
// The copy is made under this name beside data\ and renamed to data\ once it is
// whole, so that a copy cut short is never taken for the project.
constexpr const char* kStagingSuffix = ".copying";
}  // namespace

int CreateDefaultData(HWND window) {
  if (plat::fs::IsDirectory(PathTable[kPathData])) return 1;
  if (!plat::fs::IsDirectory(PathTable[kPathDefault])) return 0;
  // A default\ that is a link out of the game folder is no default data of this game.
  if (plat::fs::LinksOutOfGameFolder(PathTable[kPathDefault])) {
    plat::fs::ReportOutsidePath(PathTable[kPathDefault]);
    return 0;
  }
  if (MessageBox(window, "データが存在しません！デフォルトデータを作成しますか？\n", "デフォルトデータ作成の確認",
                 MB_YESNO) != IDYES) {
    return 0;
  }
  // Both folders made full; the copy gives the target the contents of the source.
  std::string source = PathTable[kPathDefault];
  std::string target = PathTable[kPathData];
  MakeFullPath(source);
  MakeFullPath(target);
  if (source.size() > 1 && source.back() == '\\') source.pop_back();
  if (target.size() > 1 && target.back() == '\\') target.pop_back();
  const std::string staging = target + kStagingSuffix;
  // What a copy cut short left behind is copied again from the start.
  if (!plat::fs::RemoveFolderTree(staging)) return 0;
  if (!plat::fs::CopyFolderTree(source, staging)) return 0;  // the copy removes itself
  if (plat::fs::MoveFolder(staging, target)) return 1;
  plat::fs::RemoveFolderTree(staging);
  return 0;
}
