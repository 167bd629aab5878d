#include "platform/fs/path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/text/sjis.h"

namespace plat::fs {

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size();) {
    const int n = SjisCharBytes(a.substr(i));
    if (n == 2) {
      // A double-byte character: both bytes exactly ("ス" 83 58 is not "ベ" 83 78).
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      i += 2;
      continue;
    }
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
    ++i;
  }
  return true;
}

namespace {

bool OsExists(const std::string& p) {
  struct stat st;
  return lstat(p.c_str(), &st) == 0;
}

// UTF-8 names compare apart from ASCII letter case (no byte of a multi-byte UTF-8
// character lies in the ASCII range).
bool EqualNoCaseUtf8(std::string_view a, std::string_view b) {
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

// The current folder as the system gives it ("" on failure).
std::string OsCurrentFolder() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
  std::string s = buf.data();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Length of the game folder's prefix of path, or 0 when path does not start with the
// folder (in its project form or its own form) followed by a separator or the end.
size_t GameFolderPrefix(std::string_view path, const std::string& osFolder) {
  if (osFolder.size() <= 1) return 0;  // the root: nothing to keep
  std::string project = osFolder;
  for (char& c : project) {
    if (c == '/') c = '\\';
  }
  const std::string* forms[] = {&project, &osFolder};
  for (const std::string* form : forms) {
    if (path.size() < form->size() || path.compare(0, form->size(), *form) != 0) continue;
    if (path.size() == form->size() || IsSeparator(path[form->size()])) return form->size();
  }
  return 0;
}

// Splits code page 932 text on backslashes and slashes that are not the second byte
// of a double-byte character; empty components are dropped.
std::vector<std::string> SplitSjis(std::string_view text) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < text.size();) {
    const int n = SjisCharBytes(text.substr(i));
    if (n == 1 && IsSeparator(text[i])) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.append(text.substr(i, static_cast<size_t>(n)));
    }
    i += static_cast<size_t>(n);
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

// Looks for an entry of folder `dir` ("" = current folder) named utf8 or sjis in any
// letter case.  The entry with the code page 932 bytes exactly wins; otherwise the first
// in name order is taken.
bool FindEntry(const std::string& dir, const std::string& utf8, const std::string& sjis, std::string& found) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool ok = false;
  bool exact = false;
  std::string best;
  while (dirent* e = readdir(d)) {
    const std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (entry == sjis) {
      best = entry;
      ok = exact = true;
      continue;
    }
    if (exact) continue;
    if ((EqualNoCaseUtf8(entry, utf8) || EqualNoCase(entry, sjis)) && (!ok || entry < best)) {
      best = entry;
      ok = true;
    }
  }
  closedir(d);
  if (ok) found = best;
  return ok;
}

// The first component of an OS path below the game folder (the path's own last
// component included) that is a symbolic link, relative to the game folder; "" when
// there is none, when a component is missing (nothing below it exists) and for a path
// outside the game folder.
std::string OsLinkedFolder(const std::string& os) {
  std::string rel = os;
  if (!rel.empty() && rel[0] == '/') {
    const std::string cwd = OsCurrentFolder();
    if (cwd.size() <= 1 || rel.compare(0, cwd.size(), cwd) != 0) return std::string();
    if (rel.size() > cwd.size() && rel[cwd.size()] != '/') return std::string();
    rel.erase(0, std::min(rel.size(), cwd.size() + 1));
  }
  std::string prefix;
  size_t pos = 0;
  while (pos < rel.size()) {
    size_t end = rel.find('/', pos);
    if (end == std::string::npos) end = rel.size();
    const std::string comp = rel.substr(pos, end - pos);
    pos = end + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") return std::string();
    prefix = prefix.empty() ? comp : prefix + "/" + comp;
    struct stat st;
    if (lstat(prefix.c_str(), &st) != 0) return std::string();
    if (S_ISLNK(st.st_mode)) return prefix;
  }
  return std::string();
}

// Folds "." and ".." parts away; false when a ".." climbs above the first part.
bool FoldDots(std::vector<std::string>& parts) {
  std::vector<std::string> kept;
  kept.reserve(parts.size());
  for (std::string& part : parts) {
    if (part == ".") continue;
    if (part == "..") {
      if (kept.empty()) return false;
      kept.pop_back();
      continue;
    }
    kept.push_back(std::move(part));
  }
  parts = std::move(kept);
  return true;
}

std::atomic<bool> g_bConfined{false};
std::atomic<void (*)(const std::string&)> g_pOutsideReporter{nullptr};
std::mutex g_OutsideLock;
std::set<std::string> g_OutsideSeen;  // the paths reported, each once

void ReportOutside(std::string_view projectPath) {
  void (*report)(const std::string&) = g_pOutsideReporter.load();
  if (!report) return;
  std::string path(projectPath);
  {
    std::lock_guard<std::mutex> hold(g_OutsideLock);
    if (!g_OutsideSeen.insert(path).second) return;
  }
  // The reporter may write a log through this boundary: never back into it.
  thread_local bool busy = false;
  if (busy) return;
  busy = true;
  report(path);
  busy = false;
}

// The real place of the game folder, every link resolved ("" on failure).
std::string RealGameFolder() {
  const std::string cwd = OsCurrentFolder();
  if (cwd.empty()) return cwd;
  char* real = realpath(cwd.c_str(), nullptr);
  if (!real) return std::string();
  std::string s = real;
  free(real);
  return s;
}

// True when a resolved path lies in the real game folder (or is that folder).
bool InRealGameFolder(const std::string& real) {
  const std::string folder = RealGameFolder();
  if (folder.empty() || real.empty()) return false;
  if (folder == "/") return true;
  return real.compare(0, folder.size(), folder) == 0 && (real.size() == folder.size() || real[folder.size()] == '/');
}

// The real place of what an open descriptor names ("" when the system cannot say).
std::string RealPathOfDescriptor(int fd) {
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  std::vector<char> buf(4096);
  for (;;) {
    const ssize_t n = readlink(proc.c_str(), buf.data(), buf.size());
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), static_cast<size_t>(n));
    if (buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
}

// The folder part of an OS path ("" for a bare name).
std::string OsParent(const std::string& os) {
  const size_t slash = os.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : os.substr(0, slash);
}

}  // namespace

void ConfineToGameFolder(bool on) {
  {
    std::lock_guard<std::mutex> hold(g_OutsideLock);
    g_OutsideSeen.clear();
  }
  g_bConfined = on;
}

bool ConfinedToGameFolder() { return g_bConfined; }

void SetOutsidePathReporter(void (*report)(const std::string& projectPath)) { g_pOutsideReporter = report; }

bool LeavesGameFolder(std::string_view projectPath) {
  if (projectPath.empty()) return false;
  const size_t n = GameFolderPrefix(projectPath, OsCurrentFolder());
  if (n == 0 && IsAbsolute(projectPath)) return true;
  std::vector<std::string> parts = SplitSjis(projectPath.substr(n));
  return !FoldDots(parts);
}

bool RefusedAsOutside(std::string_view projectPath) {
  if (!g_bConfined || !LeavesGameFolder(projectPath)) return false;
  ReportOutside(projectPath);
  return true;
}

bool LinksOutOfGameFolder(std::string_view projectPath) {
  if (projectPath.empty()) return false;
  const std::string os = ToOsPath(projectPath);
  if (os.empty()) return false;
  char* real = realpath(os.c_str(), nullptr);
  if (!real) return false;  // missing (or a dangling link): nothing to read there
  const std::string resolved = real;
  free(real);
  return !InRealGameFolder(resolved);
}

void ReportOutsidePath(std::string_view projectPath) { ReportOutside(projectPath); }

std::string ToOsPath(std::string_view projectPath) {
  const std::string cwd = OsCurrentFolder();
  std::string base;  // resolved so far: "", "/" or a folder without a trailing '/'
  std::string_view rest = projectPath;
  const size_t prefix = GameFolderPrefix(projectPath, cwd);
  if (prefix) {
    base = cwd;
    rest = projectPath.substr(prefix);
  } else if (!rest.empty() && IsSeparator(rest[0])) {
    base = "/";
  }
  std::vector<std::string> parts = SplitSjis(rest);
  if (g_bConfined && !projectPath.empty()) {
    // Out of the game folder: no file at all (open, stat and the rest fail on "").
    if ((prefix == 0 && IsAbsolute(projectPath)) || !FoldDots(parts)) {
      ReportOutside(projectPath);
      return std::string();
    }
    if (parts.empty()) return prefix ? cwd : std::string(".");  // the game folder itself
  }
  const bool trailing = !rest.empty() && IsSeparator(rest.back()) && !parts.empty();
  auto join = [](const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
  };

  std::vector<std::string> decoded;
  decoded.reserve(parts.size());
  std::string whole = base;
  for (const std::string& part : parts) {
    decoded.push_back(SjisToUtf8(part));
    whole = join(whole, decoded.back());
  }
  if (trailing) whole += '/';
  if (parts.empty() || OsExists(whole)) return whole;

  // Walk the components, repairing letter case where the exact name is missing.
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& name = decoded[i];
    std::string cand = join(base, name);
    if (name != "." && name != ".." && !OsExists(cand)) {
      std::string found;
      if (!FindEntry(base, name, parts[i], found)) {
        // Missing: keep the rest as written.
        for (size_t k = i + 1; k < parts.size(); ++k) cand = join(cand, decoded[k]);
        if (trailing) cand += '/';
        return cand;
      }
      cand = join(base, found);
    }
    base = cand;
  }
  if (trailing) base += '/';
  return base;
}

std::string FromOsPath(std::string_view osPath) {
  std::string out;
  const std::string cwd = OsCurrentFolder();
  if (const size_t n = GameFolderPrefix(osPath, cwd)) {
    out = CurrentFolder();
    osPath.remove_prefix(n);
  }
  // Component by component: a name that is not UTF-8 already is code page 932 bytes.
  size_t pos = 0;
  while (pos <= osPath.size()) {
    size_t end = osPath.find('/', pos);
    if (end == std::string_view::npos) end = osPath.size();
    const std::string_view comp = osPath.substr(pos, end - pos);
    out += IsUtf8(comp) ? Utf8ToSjis(comp) : std::string(comp);
    if (end == osPath.size()) break;
    out += '\\';
    pos = end + 1;
  }
  return out;
}

bool IsAbsolute(std::string_view p) {
  if (p.empty()) return false;
  if (p[0] == '\\' || p[0] == '/') return true;
  return p.size() >= 2 && p[1] == ':' &&
         ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
}

std::string CurrentFolder() {
  std::string s = OsCurrentFolder();
  for (char& c : s) {
    if (c == '/') c = '\\';
  }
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
  // Never through a link: the folders the player makes (and writes into) stay inside
  // the game folder.
  if (!OsLinkedFolder(os).empty()) {
    errno = ELOOP;
    return false;
  }
  if (mkdir(os.c_str(), 0755) == 0) return true;
  struct stat st;
  return lstat(os.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(std::string_view projectPath) {
  struct stat st;
  return !projectPath.empty() && lstat(ToOsPath(projectPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string LinkedFolder(std::string_view projectPath) {
  if (projectPath.empty()) return std::string();
  const std::string link = OsLinkedFolder(ToOsPath(projectPath));
  return link.empty() ? link : FromOsPath(link);
}

bool InsideGameFolderForWriting(std::string_view projectPath) {
  if (projectPath.empty()) return false;
  return OsLinkedFolder(OsParent(ToOsPath(projectPath))).empty();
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
    names.push_back(IsUtf8(entry) ? Utf8ToSjis(entry) : entry);
  }
  closedir(d);
  return names;
}

bool IsSpecialFile(std::string_view projectPath) {
  struct stat st;
  return !projectPath.empty() && stat(ToOsPath(projectPath).c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

FILE* OpenFile(std::string_view projectPath, const char* mode) {
  if (projectPath.empty() || !mode) return nullptr;
  const std::string os = ToOsPath(projectPath);
  // Reading: only a regular file.  The file is opened without waiting (a FIFO would
  // wait for a writer for ever) and looked at before anything is read from it.
  if (mode[0] == 'r' && !std::strchr(mode, '+')) {
    const int fd = open(os.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      errno = EINVAL;
      return nullptr;
    }
    if (g_bConfined) {
      // A link that leads out of the game folder is no file of the game either.
      std::string real = RealPathOfDescriptor(fd);
      if (real.empty()) {
        if (char* r = realpath(os.c_str(), nullptr)) {
          real = r;
          free(r);
        }
      }
      if (!InRealGameFolder(real)) {
        close(fd);
        ReportOutside(projectPath);
        errno = ENOENT;
        return nullptr;
      }
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, mode);
    if (!f) close(fd);
    return f;
  }
  // Writing: never through a link, neither a folder on the way nor the file itself, so
  // that nothing outside the game folder changes.
  if (!OsLinkedFolder(OsParent(os)).empty()) {
    errno = ELOOP;
    return nullptr;
  }
  const bool update = std::strchr(mode, '+') != nullptr;
  int flags = (update ? O_RDWR : O_WRONLY) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  if (mode[0] == 'r') {
    flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  } else if (mode[0] == 'w') {
    flags |= O_CREAT | O_TRUNC;
  } else if (mode[0] == 'a') {
    flags |= O_CREAT | O_APPEND;
  } else {
    errno = EINVAL;
    return nullptr;
  }
  if (std::strchr(mode, 'x')) flags |= O_EXCL;
  const int fd = open(os.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  // fdopen takes the mode without 'x'.
  std::string plain;
  for (const char* c = mode; *c; ++c) {
    if (*c != 'x') plain += *c;
  }
  FILE* f = fdopen(fd, plain.c_str());
  if (!f) close(fd);
  return f;
}

}  // namespace plat::fs
