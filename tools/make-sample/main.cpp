// make-sample OUT: writes the bundled sample game into the folder OUT (made when
// missing).  OUT must be new, empty, or hold the marker file an earlier run left there:
// a folder that holds anything else may be a game of its own, and the run refuses it
// without touching it.
//
// The marker lists every file the run wrote, each with a digest of its bytes.  A later
// run into the same folder replaces only the files listed there that are unchanged
// since (and removes those of them the new sample no longer has); a file an author
// added or changed stays as it is, and the run names each file it kept.  The sample is
// first written into a scratch folder inside OUT and then moved into place.
#include "../cli_usage.h"
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "shell/startup/project_setup.h"
#include "foundation/globals.h"
#include "platform/fs/copy.h"
#include "platform/fs/path.h"
#include "platform/win/window.h"
#include "sample.h"

namespace {
namespace fs = std::filesystem;

const char* const kFolders[] = {
    "data",        "data\\database", "data\\stgz",   "bmp",        "bmp\\plt", "bmp\\back", "bmp\\chara_sp",
    "bmp\\effect", "bmp\\picture",   "bmp\\sword",   "wave",       "bgm",
};
// The top-level names the sample consists of.
const char* const kWritten[] = {"data", "default", "bmp", "wave", "bgm", "System.ini"};

// The marker of a folder make-sample wrote.  Its first line says what it is; each
// further line is "<digest> <path>" for one file the run wrote (the path relative to
// the folder, with slashes).  A folder's first run writes it, with no files, before
// anything else, so that a run that stopped half way can be repeated.
const char* const kMarker = ".make-sample";
const char kMarkerText[] = "This folder holds the sample game written by make-sample; it may rewrite it.\n";
// Where the run writes the sample before moving it into place.
const char* const kScratch = ".make-sample-new";

const char kUsage[] =
    "usage: make-sample OUT\n"
    "Writes the sample game into the folder OUT (made when missing).  OUT must be new, empty\n"
    "or written by make-sample before; there only the files make-sample wrote and nobody\n"
    "changed since are replaced, and every file added or changed is kept.\n";

std::string ReadFile(const fs::path& p, bool* ok = nullptr) {
  std::ifstream in(p, std::ios::binary);
  if (ok) *ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 64-bit FNV-1a digest of a file's bytes, as 16 hex digits.
std::string Digest(const fs::path& p) {
  const std::string bytes = ReadFile(p);
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// The files an earlier run wrote, by path, with their digests then.
std::map<std::string, std::string> ReadMarker() {
  std::map<std::string, std::string> files;
  std::ifstream in(kMarker, std::ios::binary);
  std::string line;
  std::getline(in, line);  // what the marker is
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == 16) files[line.substr(space + 1)] = line.substr(0, space);
  }
  return files;
}

bool WriteMarker(const std::map<std::string, std::string>& files) {
  const std::string tmp = std::string(kMarker) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << kMarkerText;
    for (const auto& [path, digest] : files) out << digest << ' ' << path << '\n';
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(tmp, kMarker, ec);
  return !ec;
}

// True when the current folder is empty or holds the marker; otherwise says why the
// folder (named as the user gave it) is refused.
bool MayWriteHere(const char* dir) {
  std::error_code ec;
  if (fs::is_regular_file(kMarker, ec)) return true;
  fs::directory_iterator it(".", ec);
  if (ec) {
    std::fprintf(stderr, "make-sample: cannot read the folder %s: %s\n", dir, ec.message().c_str());
    return false;
  }
  if (it == fs::directory_iterator()) return true;
  std::fprintf(stderr,
               "make-sample: %s is not empty and holds no %s of an earlier run; it may be a game of its own, so "
               "nothing was written.  Give a new or empty folder.\n",
               dir, kMarker);
  return false;
}

bool Step(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "make-sample: %s failed\n", what);
  return ok;
}

// Writes the whole sample into the current folder.  False (with a message) on failure.
bool WriteSample() {
  for (const char* folder : kFolders) {
    if (!plat::fs::CreateFolder(folder)) {
      std::fprintf(stderr, "make-sample: cannot make the folder %s\n", folder);
      return false;
    }
  }
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  // Records are checked against the sample's own tables and palettes as they are saved.
  InstallLoadChecks();
  // A bad index met while the sample is built asks this window to close: the sample
  // would then not be what the code says, and the run fails.
  const HWND watch = CreateHubWindow(nullptr);
  g_hWndMain = watch;
  const bool ok = Step(sample::WritePictures(), "drawing the pictures") &&
                  Step(sample::WriteBlendTables(), "writing the blend tables") &&
                  Step(sample::WriteSounds(), "writing the sounds") &&
                  Step(sample::WriteMusic(), "writing the music") &&
                  Step(sample::WriteRecords(), "writing the records") &&
                  Step(sample::WriteStages(), "writing the stages") &&
                  Step(sample::WriteMoveStage(), "writing the movement stage") &&
                  Step(plat::fs::CopyFolderTree("data", "default"), "copying data to default");
  int closes = 0;
  for (const MSG& m : plat::TakePostedMessages(watch)) {
    if (m.message == WM_CLOSE) ++closes;
  }
  g_hWndMain = nullptr;
  DestroyWindow(watch);
  if (closes) std::fprintf(stderr, "make-sample: %d bad indices while building the sample\n", closes);
  return ok && !closes;
}

// The regular files under the current folder's sample names, relative, with slashes.
std::vector<std::string> SampleFiles(const fs::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const char* name : kWritten) {
    const fs::path top = root / name;
    if (fs::is_regular_file(top, ec)) {
      out.push_back(name);
      continue;
    }
    if (!fs::is_directory(top, ec)) continue;
    for (fs::recursive_directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) out.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  return out;
}

// The first folder on the way to a file of the sample that is a symbolic link, or "".
// A link would take the sample's files out of OUT, where the run never writes.
std::string LinkedFolderOnTheWay(const std::string& rel) {
  std::error_code ec;
  fs::path at;
  for (const fs::path& part : fs::path(rel).parent_path()) {
    at /= part;
    if (fs::is_symlink(fs::symlink_status(at, ec))) return at.generic_string();
  }
  return "";
}

// Moves the sample written under kScratch into place.  A file is replaced only when
// the marker lists it with its present digest (or it already holds the new bytes);
// every other file that is there stays and is named.  Files of the old list that the
// new sample lacks are removed when unchanged.  Writes the new list into the marker.
bool MergeScratch(const std::map<std::string, std::string>& old) {
  std::map<std::string, std::string> written;
  std::vector<std::string> kept;
  std::error_code ec;
  const std::vector<std::string> fresh = SampleFiles(kScratch);
  for (const std::string& rel : fresh) {
    const std::string link = LinkedFolderOnTheWay(rel);
    if (link.empty()) continue;
    std::fprintf(stderr,
                 "make-sample: %s is a symbolic link; make-sample writes only inside the folder it is given, so "
                 "nothing was written (make it a real folder)\n",
                 link.c_str());
    fs::remove_all(kScratch, ec);
    return false;
  }
  for (const std::string& rel : fresh) {
    const fs::path from = fs::path(kScratch) / rel;
    const std::string digest = Digest(from);
    if (fs::exists(fs::symlink_status(rel, ec))) {
      const auto listed = old.find(rel);
      const bool ours = fs::is_regular_file(fs::symlink_status(rel, ec)) &&
                        ((listed != old.end() && Digest(rel) == listed->second) || Digest(rel) == digest);
      if (!ours) {
        kept.push_back(rel);
        continue;
      }
    }
    fs::create_directories(fs::path(rel).parent_path().empty() ? "." : fs::path(rel).parent_path(), ec);
    fs::rename(from, rel, ec);
    if (ec) {
      std::fprintf(stderr, "make-sample: cannot put %s in place: %s\n", rel.c_str(), ec.message().c_str());
      return false;
    }
    written[rel] = digest;
  }
  for (const auto& [rel, digest] : old) {
    if (written.count(rel) || !fs::is_regular_file(fs::symlink_status(rel, ec))) continue;
    bool inFresh = false;
    for (const std::string& f : fresh) inFresh = inFresh || f == rel;
    if (inFresh) continue;  // kept above
    if (Digest(rel) == digest) fs::remove(rel, ec);
    else kept.push_back(rel);
  }
  fs::remove_all(kScratch, ec);
  for (const std::string& rel : kept)
    std::fprintf(stderr, "make-sample: kept %s (changed since make-sample wrote it)\n", rel.c_str());
  // Files that make-sample never wrote (an author's new stage or picture).
  for (const std::string& rel : SampleFiles(".")) {
    if (written.count(rel) || std::find(kept.begin(), kept.end(), rel) != kept.end()) continue;
    std::fprintf(stderr, "make-sample: kept %s (not the sample's)\n", rel.c_str());
  }
  if (!kept.empty())
    std::fprintf(stderr, "make-sample: %zu changed file%s kept; remove one and run again to get the sample's own\n",
                 kept.size(), kept.size() == 1 ? "" : "s");
  return Step(WriteMarker(written), "writing the marker");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc == 2 && argv[1][0] == '-' && argv[1][1]) {
    std::fprintf(stderr, "make-sample: unknown option %s\n%s", argv[1], kUsage);
    return 2;
  }
  if (argc != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::error_code ec;
  fs::create_directories(argv[1], ec);
  if (!fs::is_directory(argv[1])) {
    std::fprintf(stderr, "make-sample: the folder %s cannot be made: %s\n", argv[1],
                 (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message().c_str());
    return 1;
  }
  if (chdir(argv[1]) != 0) {
    std::fprintf(stderr, "make-sample: the folder %s cannot be opened: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  // One run at a time writes into a folder: the lock is held on the folder itself, so
  // that it leaves nothing behind, until the run ends.
  const int lock = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK)
      std::fprintf(stderr, "make-sample: another make-sample is writing into %s; nothing was written\n", argv[1]);
    else
      std::fprintf(stderr, "make-sample: the folder %s cannot be locked: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  if (!MayWriteHere(argv[1])) return 1;
  const bool first = !fs::is_regular_file(kMarker, ec);
  if (first && !Step(WriteMarker({}), "writing the marker")) return 1;
  const std::map<std::string, std::string> old = ReadMarker();
  fs::remove_all(kScratch, ec);
  if (!fs::create_directory(kScratch, ec) || chdir(kScratch) != 0) {
    std::fprintf(stderr, "make-sample: the scratch folder %s cannot be made: %s\n", kScratch,
                 ec ? ec.message().c_str() : std::strerror(errno));
    return 1;
  }
  const bool ok = WriteSample();
  if (chdir("..") != 0) return 1;
  if (!ok) {
    fs::remove_all(kScratch, ec);
    return 1;
  }
  return MergeScratch(old) ? 0 : 1;
}
