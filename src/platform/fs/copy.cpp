#include "platform/fs/copy.h"

#include <fcntl.h>
#include <stdio.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/fs/path.h"

namespace plat::fs {
namespace {
namespace sfs = std::filesystem;

std::atomic<int> g_failBefore{-1};

class TreeCopy {
 public:
  bool Run(const sfs::path& src, const sfs::path& dst) {
    if (!MakeFolder(dst)) return false;
    return CopyContents(src, dst);
  }

  // Removes what this copy created, newest first (a folder is empty by then unless
  // someone else put something into it, and then it stays).
  void Undo() {
    for (auto it = m_created.rbegin(); it != m_created.rend(); ++it) {
      std::error_code ec;
      sfs::remove(*it, ec);
    }
    m_created.clear();
  }

 private:
  bool MayCreate() {
    const int failBefore = g_failBefore.load();
    return failBefore < 0 || static_cast<int>(m_created.size()) < failBefore;
  }

  bool MakeFolder(const sfs::path& p) {
    if (!MayCreate()) return false;
    std::error_code ec;
    // false when the name exists already: the copy never merges into anything.
    if (!sfs::create_directory(p, ec) || ec) return false;
    m_created.push_back(p);
    return true;
  }

  bool CopyFile(const sfs::path& from, const sfs::path& to) {
    if (!MayCreate()) return false;
    std::error_code ec;
    // Never over anything that exists; a partly written target is removed as well.
    if (sfs::exists(sfs::symlink_status(to, ec))) return false;
    const bool ok = sfs::copy_file(from, to, sfs::copy_options::none, ec) && !ec;
    if (ok || sfs::exists(sfs::symlink_status(to, ec))) m_created.push_back(to);
    return ok;
  }

  bool CopyContents(const sfs::path& src, const sfs::path& dst) {
    std::error_code ec;
    sfs::directory_iterator it(src, ec);
    if (ec) return false;
    for (; it != sfs::directory_iterator(); it.increment(ec)) {
      if (ec) return false;
      const sfs::path from = it->path();
      const sfs::path to = dst / from.filename();
      const sfs::file_status st = sfs::symlink_status(from, ec);
      if (ec) return false;
      if (sfs::is_directory(st)) {
        if (!MakeFolder(to) || !CopyContents(from, to)) return false;
      } else if (sfs::is_regular_file(st)) {
        if (!CopyFile(from, to)) return false;
      }
      // Symbolic links and special files are passed over.
    }
    return !ec;
  }

  std::vector<sfs::path> m_created;
};
}  // namespace

bool CopyFolderTree(std::string_view srcProjectPath, std::string_view dstProjectPath) {
  if (srcProjectPath.empty() || dstProjectPath.empty()) return false;
  const sfs::path src = ToOsPath(srcProjectPath);
  const sfs::path dst = ToOsPath(dstProjectPath);
  std::error_code ec;
  if (!sfs::is_directory(src, ec)) return false;
  TreeCopy copy;
  if (copy.Run(src, dst)) return true;
  copy.Undo();
  return false;
}

bool RemoveFolderTree(std::string_view projectPath) {
  if (projectPath.empty()) return false;
  const sfs::path p = ToOsPath(projectPath);
  if (p.empty()) return false;
  std::error_code ec;
  // remove_all takes a link itself away, never what it leads to.
  sfs::remove_all(p, ec);
  return !ec && !sfs::exists(sfs::symlink_status(p, ec));
}

bool MoveFolder(std::string_view fromProjectPath, std::string_view toProjectPath) {
  if (fromProjectPath.empty() || toProjectPath.empty()) return false;
  const std::string from = ToOsPath(fromProjectPath);
  const std::string to = ToOsPath(toProjectPath);
  if (from.empty() || to.empty()) return false;
  // Never over anything of that name, an empty folder included.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != ENOSYS && errno != EINVAL) return false;
  std::error_code ec;
  if (sfs::exists(sfs::symlink_status(to, ec))) return false;
  return std::rename(from.c_str(), to.c_str()) == 0;
}

void SetCopyFailureForTests(int n) { g_failBefore.store(n); }
}  // namespace plat::fs
