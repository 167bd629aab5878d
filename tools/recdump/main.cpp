// recdump FILE [--kind K]     prints a record file as JSON, every member by its name
//                             (--kind K may come before FILE)
// recdump --default KIND OUT  writes the default record of a kind
// recdump --kinds             lists the kinds
//
// A file that cannot be read whole (cut short, bytes after its record, not of the kind
// given) is not printed: what is wrong goes to stderr and the exit status is 1.  A file
// on whose reading the player meets a bad index (and ends) is printed, the bad index
// named on stderr, with status 1.
#include "../cli_usage.h"
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "data/flow/flow_refs.h"
#include "foundation/bad_index.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "game_folder.h"
#include "kinds.h"
#include "platform/fs/path.h"

std::vector<RecdumpKind>& RecdumpKinds() {
  static std::vector<RecdumpKind> kinds;
  return kinds;
}

bool RecdumpNameIs(const std::string& fileName, const char* name) {
  return plat::fs::EqualNoCase(fileName, name);
}

void RecdumpProblem(const char* path, const std::string& what) {
  std::fprintf(stderr, "recdump: %s: %s\n", plat::fs::ToOsPath(path).c_str(), what.c_str());
}

namespace {
const RecdumpKind* s_dumping = nullptr;  // the kind the file is read as
int s_readVersion = 0;                   // the version word of the file read last

// Why a file cannot be opened (the system's words for errno).
std::string OpenError(const char* path) {
  errno = 0;
  if (FILE* f = plat::fs::OpenFile(path, "rb")) {
    std::fclose(f);
    return "it can be opened but not read";
  }
  return std::strerror(errno ? errno : ENOENT);
}

// Why a file cannot be written where the writer gave no reason: the folder it goes in.
std::string WriteError(const std::string& path) {
  const std::string os = plat::fs::ToOsPath(path.c_str());
  const size_t slash = os.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : os.substr(0, slash);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return std::strerror(ENOTDIR);
  if (access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
  return "the file cannot be made";
}
}  // namespace

int RecdumpReadVersion() { return s_readVersion; }

namespace {
// The stored rows the readers replaced because their tables lack them.
struct RowFix {
  eRefTable table;
  long long stored, now;
  int rows;
  std::string member;
  int times;
};
std::mutex s_fixLock;
std::vector<RowFix> s_fixes;

void OnRowFix(eRefTable table, int64_t stored, int64_t now, int rows, const char* member) {
  std::lock_guard<std::mutex> hold(s_fixLock);
  for (RowFix& f : s_fixes) {
    if (f.table == table && f.stored == stored && f.member == member) {
      ++f.times;
      return;
    }
  }
  s_fixes.push_back({table, stored, now, rows, member ? member : "", 1});
}

const char* const kTableNames[] = {"AnimeSet.dat", "Anime.dat",  "Effect.dat", "CharaEffect.dat", "ScrEffect.dat",
                                   "Picture.dat",  "Sound.dat",  "Bgm.dat",    "SwordType.dat",   "Bmp_CharaExc.dat"};

void SayRowFixes(const char* path) {
  std::lock_guard<std::mutex> hold(s_fixLock);
  for (const RowFix& f : s_fixes) {
    RecdumpProblem(path, f.member + " is stored as " + std::to_string(f.stored) + ", which names no row of " +
                             kTableNames[f.table] + " (" + std::to_string(f.rows) + " rows); it is printed as " +
                             std::to_string(f.now) + ", the row the player takes" +
                             (f.times > 1 ? " (" + std::to_string(f.times) + " times)" : ""));
  }
}
}  // namespace

bool RecdumpReadFile(const char* path, const std::function<void(cDataFile*)>& load) {
  cDataFile* file = OpenDataRead(path);
  if (!file) {
    RecdumpProblem(path, plat::fs::IsRegularFile(path)   ? "cannot be read (shorter than its version word)"
                         : plat::fs::IsSpecialFile(path) ? "is not a regular file (not read)"
                                                         : "cannot be opened: " + OpenError(path));
    return false;
  }
  s_readVersion = g_nReadVersion;
  load(file);
  const bool ended = file->Ended();
  const uint64_t left = file->Remaining();
  CloseData(file);
  const std::string kind = s_dumping ? std::string(" ") + s_dumping->name : std::string();
  if (ended) {
    RecdumpProblem(path, "ends before its record does (the file is cut short or damaged, or is not a" + kind +
                             " file)");
    return false;
  }
  if (left) {
    RecdumpProblem(path, std::to_string(left) + " bytes follow the end of its record (the file is damaged, or is not a" +
                             kind + " file)");
    return false;
  }
  return true;
}

namespace {
const RecdumpKind* FindKind(const char* name) {
  for (const RecdumpKind& k : RecdumpKinds()) {
    if (plat::fs::EqualNoCase(k.name, name)) return &k;
  }
  return nullptr;
}

const char kUsage[] =
    "usage: recdump [--pretty] FILE [--kind KIND]\n"
    "       recdump [--pretty] --kind KIND FILE\n"
    "       recdump --default KIND OUT\n"
    "       recdump --kinds\n"
    "Prints a record file as JSON, every member by its name (--pretty: indented, one\n"
    "member to a line).  The kind comes from the file's name unless --kind gives it.\n"
    "Exit status: 0 fine, 1 the file cannot be read whole or the player ends as it reads it,\n"
    "2 usage.\n";

int Usage() { return tool_cli::Usage(kUsage); }

// The readers' log lines (the bad indexes among them) go to a scratch file, removed at
// the end.
class ScratchLog {
 public:
  ScratchLog() {
    char name[] = "/tmp/recdump-log-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return;
    close(fd);
    m_path = name;
    OpenLog(m_path.c_str());
  }
  ~ScratchLog() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  ScratchLog(const ScratchLog&) = delete;
  ScratchLog& operator=(const ScratchLog&) = delete;
  // The first "err ..." line written, without its line end.
  std::string FirstBadIndex() const {
    std::string text, line;
    if (FILE* f = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
      std::fclose(f);
    }
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      line = text.substr(at, end - at);
      at = end + 1;
      while (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("err ", 0) == 0) return line;
    }
    return "err";
  }

 private:
  std::string m_path;
};

// The compact JSON laid out: one member or element to a line, two spaces a level;
// empty objects and lists stay as they are.
std::string Pretty(const std::string& json) {
  std::string out;
  int depth = 0;
  bool inString = false;
  auto newline = [&] {
    out += '\n';
    out.append(static_cast<size_t>(2 * depth), ' ');
  };
  for (size_t i = 0; i < json.size(); ++i) {
    const char c = json[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < json.size()) out += json[++i];
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        out += c;
        break;
      case '{':
      case '[':
        out += c;
        if (i + 1 < json.size() && (json[i + 1] == '}' || json[i + 1] == ']')) {
          out += json[++i];
        } else {
          ++depth;
          newline();
        }
        break;
      case '}':
      case ']':
        --depth;
        newline();
        out += c;
        break;
      case ',':
        out += c;
        newline();
        break;
      case ':':
        out += ": ";
        break;
      default:
        out += c;
    }
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  // Flows kept for test play are part of what a file stores.
  g_bEditToolStart = 1;
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  // --pretty may stand anywhere before the file.
  bool pretty = false;
  std::vector<char*> args(argv, argv + argc);
  for (size_t i = 1; i < args.size();) {
    if (!std::strcmp(args[i], "--pretty")) {
      pretty = true;
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  argc = static_cast<int>(args.size());
  argv = args.data();
  if (argc < 2) return Usage();
  for (int i = 1; i < argc; ++i) {
    if (tool_cli::IsOption(argv[i]) && std::strcmp(argv[i], "--kinds") && std::strcmp(argv[i], "--default") &&
        std::strcmp(argv[i], "--kind") && !(i > 1 && !std::strcmp(argv[i - 1], "--kind")))
      return tool_cli::Unknown("recdump", argv[i], kUsage);
  }
  if (!std::strcmp(argv[1], "--kinds")) {
    for (const RecdumpKind& k : RecdumpKinds()) std::printf("%s\n", k.name);
    return 0;
  }
  if (!std::strcmp(argv[1], "--default")) {
    if (argc != 4) return Usage();
    const RecdumpKind* kind = FindKind(argv[2]);
    if (!kind) {
      std::fprintf(stderr, "recdump: unknown kind %s\n", argv[2]);
      return 2;
    }
    const std::string out = plat::fs::FromOsPath(argv[3]);
    errno = 0;
    if (!kind->writeDefault(out.c_str())) {
      const int why = errno;
      std::fprintf(stderr, "recdump: cannot write %s: %s\n", argv[3],
                   why ? std::strerror(why) : WriteError(out).c_str());
      return 1;
    }
    return 0;
  }
  // FILE --kind KIND or --kind KIND FILE.
  const bool kindFirst = argc == 4 && !std::strcmp(argv[1], "--kind");
  const char* fileArg = kindFirst ? argv[3] : argv[1];
  const char* kindArg = kindFirst ? argv[2] : argc == 4 && !std::strcmp(argv[2], "--kind") ? argv[3] : nullptr;
  const std::string path = plat::fs::FromOsPath(fileArg);
  const RecdumpKind* kind = nullptr;
  if (kindArg) {
    kind = FindKind(kindArg);
    if (!kind) {
      std::fprintf(stderr, "recdump: unknown kind %s (recdump --kinds lists them)\n", kindArg);
      return 2;
    }
  } else if (argc == 2) {
    std::string name = path;
    StripDirectory(name);
    for (const RecdumpKind& k : RecdumpKinds()) {
      if (k.matches && k.matches(name)) {
        kind = &k;
        break;
      }
    }
  } else {
    return Usage();
  }
  // A file that is not there, or not a file, is named before anything else is said of it.
  if (!plat::fs::IsRegularFile(path)) {
    RecdumpProblem(path.c_str(), plat::fs::IsDirectory(path)     ? "is not a regular file (a folder)"
                                 : plat::fs::IsSpecialFile(path) ? "is not a regular file (not read)"
                                                                 : "cannot be opened: " + OpenError(path.c_str()));
    return 1;
  }
  if (!kind) {
    std::fprintf(stderr, "recdump: cannot tell the kind of %s (use --kind)\n", fileArg);
    return 2;
  }
  RecdumpUseTablesFor(path);
  s_dumping = kind;
  SetRowCorrectionHook(OnRowFix);
  const ScratchLog log;
  cRecordDumper out;
  if (!kind->dump(path.c_str(), out)) return 1;
  SayRowFixes(path.c_str());
  std::printf("%s\n", pretty ? Pretty(out.str()).c_str() : out.str().c_str());
  // A bad index met while reading (a command kind the tables lack) ends the player.
  if (!BadIndexCount()) return 0;
  RecdumpProblem(path.c_str(), "the player meets a bad index as it reads this file and ends (\"" + log.FirstBadIndex() +
                                   "\"" + (BadIndexCount() > 1 ? ", and " + std::to_string(BadIndexCount() - 1) + " more" : "") +
                                   ")");
  return 1;
}
