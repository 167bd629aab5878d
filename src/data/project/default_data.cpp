#include "data/project/default_data.h"

#include <string>

#include "data/project/project_paths.h"
#include "foundation/path.h"
#include "platform/fs/copy.h"
#include "platform/fs/path.h"
#include "platform/win/msgbox.h"

int CreateDefaultData(HWND window) {
  if (plat::fs::IsDirectory(PathTable[kPathData])) return 1;
  if (!plat::fs::IsDirectory(PathTable[kPathDefault])) return 0;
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
  return plat::fs::CopyFolderTree(source, target) ? 1 : 0;
}
