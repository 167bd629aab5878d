#include "foundation/path.h"

#include <cstdio>
#include <vector>

#include "foundation/text.h"
#include "platform/fs/path.h"

namespace {

// Position of the last backslash that is a separator (not the trail byte of a
// double-byte character), or npos.
size_t LastSeparator(const std::string& path) {
  size_t last = std::string::npos;
  for (size_t i = 0; i < path.size();) {
    if (IsDBCSPair(path.c_str() + i)) {
      i += 2;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') last = i;
    ++i;
  }
  return last;
}

// A full path split into its drive ("" or "C:") and components.
struct SplitPath {
  std::string drive;
  std::vector<std::string> parts;
};

SplitPath Split(const std::string& path) {
  SplitPath out;
  size_t i = 0;
  if (path.size() >= 2 && path[1] == ':') {
    out.drive = path.substr(0, 2);
    i = 2;
  }
  std::string cur;
  while (i < path.size()) {
    if (IsDBCSPair(path.c_str() + i)) {
      cur.append(path, i, 2);
      i += 2;
      continue;
    }
    if (path[i] == '\\' || path[i] == '/') {
      if (!cur.empty() && cur != ".") {
        if (cur == ".." && !out.parts.empty()) {
          out.parts.pop_back();
        } else if (cur != "..") {
          out.parts.push_back(cur);
        }
      }
      cur.clear();
    } else {
      cur += path[i];
    }
    ++i;
  }
  if (!cur.empty() && cur != ".") {
    if (cur == ".." && !out.parts.empty()) {
      out.parts.pop_back();
    } else if (cur != "..") {
      out.parts.push_back(cur);
    }
  }
  return out;
}

// The components of an OS path ('/' only; empty ones dropped).
std::vector<std::string> SplitOs(const std::string& osPath) {
  std::vector<std::string> parts;
  size_t pos = 0;
  while (pos <= osPath.size()) {
    size_t end = osPath.find('/', pos);
    if (end == std::string::npos) end = osPath.size();
    if (end > pos) parts.push_back(osPath.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

}  // namespace

int MakeFullPath(std::string& path) {
  if (plat::fs::IsAbsolute(path)) return 1;
  const std::string cwd = plat::fs::CurrentFolder();
  if (cwd.empty()) return 0;
  path = (cwd == "\\" ? cwd : cwd + "\\") + path;
  return 1;
}

int MakeRelativePath(std::string& path) {
  if (!plat::fs::IsAbsolute(path)) return 1;
  const std::string cwd = plat::fs::CurrentFolder();
  if (cwd.empty()) return 0;
  // A path in the current folder as MakeFullPath writes it: the folder's own bytes
  // (which need not be code page 932), then the project part.
  if (cwd.size() > 1 && path.compare(0, cwd.size(), cwd) == 0 &&
      (path.size() == cwd.size() || path[cwd.size()] == '\\' || path[cwd.size()] == '/') &&
      path.find("..", cwd.size()) == std::string::npos) {
    const SplitPath rest = Split(path.substr(cwd.size()));
    std::string rel;
    for (const std::string& part : rest.parts) rel += (rel.empty() ? "" : "\\") + part;
    path = rel.empty() ? "." : rel;
    return 1;
  }
  const SplitPath to = Split(path);
  if (!to.drive.empty()) return 0;  // another drive: the current folder has none
  // Folders are compared as the file system finds them: the current folder in its own
  // bytes, the path's folders through the path boundary (code page 932 decoded, letter
  // case repaired only where the name as written does not exist).  So two real folders
  // that differ in letter case, or in the second byte of a double-byte character, stay
  // two folders.
  std::string prefix;
  for (const std::string& part : to.parts) prefix += "\\" + part;
  const std::vector<std::string> osFrom = SplitOs(plat::fs::ToOsPath(cwd));
  const std::vector<std::string> osTo = SplitOs(plat::fs::ToOsPath(prefix));
  size_t common = 0;
  if (osTo.size() == to.parts.size()) {
    while (common < osFrom.size() && common < osTo.size() && osFrom[common] == osTo[common]) ++common;
  }
  std::string rel;
  for (size_t i = common; i < osFrom.size(); ++i) rel += "..\\";
  for (size_t i = common; i < to.parts.size(); ++i) {
    rel += to.parts[i];
    if (i + 1 < to.parts.size()) rel += "\\";
  }
  if (rel.empty()) rel.push_back('.');
  path = rel;
  return 1;
}

int MakeRelativePathStr(std::string& path) { return MakeRelativePath(path); }

void StripDirectory(std::string& path) {
  const size_t sep = LastSeparator(path);
  if (sep != std::string::npos) path.erase(0, sep + 1);
}

bool ReduceToFileName(std::string& name) {
  StripDirectory(name);
  return !name.empty() && name != "." && name != "..";
}

int ChangeExt(std::string& dst, const std::string& src, const char* ext) {
  dst = src;
  const size_t dot = dst.rfind('.');
  if (dot == std::string::npos) return 0;
  if (ext) {
    dst.resize(dot + 1);
    dst += ext;
  } else {
    dst.resize(dot);
  }
  return 1;
}

int RemoveExt(std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return 0;
  path.resize(dot);
  return 1;
}

int RemoveExtStr(std::string& path) { return RemoveExt(path); }

int GetExt(std::string& dst, const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return 0;
  dst = path.substr(dot + 1);
  return 1;
}

int AddNumberSuffix(std::string& dst, const std::string& src, int a, int b) {
  dst = src;
  const size_t dot = dst.rfind('.');
  if (dot == std::string::npos) return 0;
  const std::string ext = dst.substr(dot + 1);
  dst.resize(dot);
  dst += '_';
  dst += static_cast<char>('0' + a);
  dst += static_cast<char>('0' + b);
  dst += '.';
  dst += ext;
  return 1;
}

int FindNumberedFile(std::string& dst, const std::string& base, const char* ext) {
  std::string name;
  ChangeExt(name, base, ext);  // without a dot, name is base unchanged
  // A name out of the game folder is no file (and is logged as itself, not its folder).
  if (plat::fs::RefusedAsOutside(name)) return 0;

  // One listing of the folder stands for the thousand existence tests from _999
  // down to _000: the highest number present wins, in any letter case.
  const size_t sep = LastSeparator(name);
  const std::string folder = sep == std::string::npos ? std::string() : name.substr(0, sep);
  const std::string file = sep == std::string::npos ? name : name.substr(sep + 1);
  int best = -1;
  for (const std::string& entry : plat::fs::ListFolder(sep == std::string::npos ? "" : (folder.empty() ? "\\" : folder))) {
    if (entry.size() != file.size() + 4 || entry[file.size()] != '_') continue;
    if (!plat::fs::EqualNoCase(std::string_view(entry).substr(0, file.size()), file)) continue;
    int n = 0;
    bool digits = true;
    for (size_t i = file.size() + 1; i < entry.size(); ++i) {
      if (entry[i] < '0' || entry[i] > '9') digits = false;
      n = n * 10 + (entry[i] - '0');
    }
    if (!digits || n <= best) continue;
    // A link out of the game folder is no file of it: the number is not present.
    if (plat::fs::ConfinedToGameFolder()) {
      const std::string found = sep == std::string::npos ? entry : name.substr(0, sep + 1) + entry;
      if (plat::fs::LinksOutOfGameFolder(found)) {
        plat::fs::ReportOutsidePath(found);
        continue;
      }
    }
    best = n;
  }
  if (best < 0) return 0;
  char suffix[16];
  std::snprintf(suffix, sizeof(suffix), "_%d%d%d", best / 100, best / 10 % 10, best % 10);
  dst = name + suffix;
  return 1;
}

std::string FindNumberedFileStr(const std::string& base, const char* ext) {
  std::string dst;
  FindNumberedFile(dst, base, ext);
  return dst;
}
