#include "platform/fs/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/text/sjis.h"

namespace plat::fs {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

namespace {

bool OsExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// Looks for an entry of folder `dir` ("" = current folder) equal to name in any case.
// An exact match always wins; among case-only matches the first in name order is taken.
bool FindNoCase(const std::string& dir, const std::string& name, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  std::string best;
  while (dirent* e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (EqualNoCase(entry, name) && (!ok || entry < best)) {
      best = entry;
      ok = true;
    }
  }
  closedir(d);
  if (ok) found = best;
  return ok;
}

}  // namespace

std::string ToOsPath(std::string_view projectPath) {
  std::string p = SjisToUtf8(projectPath);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (p.empty() || OsExists(p)) return p;

  // Walk the components, repairing letter case where the exact name is missing.
  std::string base;
  size_t pos = 0;
  if (p[0] == '/') {
    base = "/";
    pos = 1;
  }
  while (pos <= p.size()) {
    size_t end = p.find('/', pos);
    if (end == std::string::npos) end = p.size();
    std::string comp = p.substr(pos, end - pos);
    const bool last = end >= p.size();
    if (!comp.empty()) {
      std::string cand = base + comp;
      if (!OsExists(cand) && comp != "." && comp != "..") {
        std::string found;
        if (FindNoCase(base, comp, found)) {
          cand = base + found;
        } else {
          // Missing: keep the rest as written.
          return base + p.substr(pos);
        }
      }
      base = cand;
      if (!last) base += "/";
    } else if (!last && !base.empty() && base.back() != '/') {
      base += "/";
    }
    if (last) break;
    pos = end + 1;
  }
  return base;
}

std::string FromOsPath(std::string_view osPath) {
  std::string s = Utf8ToSjis(osPath);
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
  return s;
}

bool IsAbsolute(std::string_view p) {
  if (p.empty()) return false;
  if (p[0] == '\\' || p[0] == '/') return true;
  return p.size() >= 2 && p[1] == ':' &&
         ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

std::string CurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
  std::string s = FromOsPath(buf.data());
  while (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

bool Exists(std::string_view projectPath) {
  if (projectPath.empty()) return false;
  return OsExists(ToOsPath(projectPath));
}

bool IsDirectory(std::string_view projectPath) {
  struct stat st;
  return !projectPath.empty() && stat(ToOsPath(projectPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view projectPath) {
  struct stat st;
  return !projectPath.empty() && stat(ToOsPath(projectPath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool CreateFolder(std::string_view projectPath) {
  const std::string os = ToOsPath(projectPath);
  if (mkdir(os.c_str(), 0755) == 0) return true;
  struct stat st;
  return stat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(std::string_view projectPath) { return unlink(ToOsPath(projectPath).c_str()) == 0; }

std::vector<std::string> ListFolder(std::string_view projectPath) {
  std::vector<std::string> names;
  const std::string os = projectPath.empty() ? std::string(".") : ToOsPath(projectPath);
  DIR* d = opendir(os.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    names.push_back(Utf8ToSjis(entry));
  }
  closedir(d);
  return names;
}

FILE* OpenFile(std::string_view projectPath, const char* mode) {
  if (projectPath.empty()) return nullptr;
  return std::fopen(ToOsPath(projectPath).c_str(), mode);
}

}  // namespace plat::fs
