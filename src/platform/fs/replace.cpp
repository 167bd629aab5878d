#include "platform/fs/replace.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fs/path.h"

namespace plat::fs {

bool SyncFile(FILE* f) {
  if (!f) return false;
  if (std::fflush(f) != 0) return false;
  const int fd = fileno(f);
  if (fd < 0) return false;
  // Pipes and character devices cannot be synced; everything else must be.
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  if (!S_ISREG(st.st_mode)) return true;
  return fsync(fd) == 0;
}

bool ReplaceFile(std::string_view from, std::string_view to) {
  if (from.empty() || to.empty()) return false;
  // Nothing is renamed into a folder that a link leads to.
  if (!InsideGameFolderForWriting(to)) {
    errno = ELOOP;
    return false;
  }
  const std::string src = ToOsPath(from);
  const std::string dst = ToOsPath(to);
  return std::rename(src.c_str(), dst.c_str()) == 0;
}

long long FileSize(std::string_view projectPath) {
  if (projectPath.empty()) return -1;
  struct stat st;
  if (stat(ToOsPath(projectPath).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

}  // namespace plat::fs
