// recdump FILE [--kind K]     prints a record file as JSON, every member by its name
// recdump --default KIND OUT  writes the default record of a kind
// recdump --kinds             lists the kinds
//
// A file that cannot be read whole (cut short, bytes after its record, not of the kind
// given) is not printed: what is wrong goes to stderr and the exit status is 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/globals.h"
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
}  // namespace

bool RecdumpReadFile(const char* path, const std::function<void(cDataFile*)>& load) {
  cDataFile* file = OpenDataRead(path);
  if (!file) {
    RecdumpProblem(path, plat::fs::IsRegularFile(path)   ? "cannot be read (shorter than its version word)"
                         : plat::fs::IsSpecialFile(path) ? "is not a regular file (not read)"
                                                         : "cannot be opened");
    return false;
  }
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

int Usage() {
  std::fprintf(stderr,
               "usage: recdump FILE [--kind KIND]\n"
               "       recdump --default KIND OUT\n"
               "       recdump --kinds\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  // Flows kept for test play are part of what a file stores.
  g_bEditToolStart = 1;
  if (argc < 2) return Usage();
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
    if (!kind->writeDefault(out.c_str())) {
      std::fprintf(stderr, "recdump: cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  const std::string path = plat::fs::FromOsPath(argv[1]);
  const RecdumpKind* kind = nullptr;
  if (argc == 4 && !std::strcmp(argv[2], "--kind")) {
    kind = FindKind(argv[3]);
    if (!kind) {
      std::fprintf(stderr, "recdump: unknown kind %s (recdump --kinds lists them)\n", argv[3]);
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
  if (!kind) {
    std::fprintf(stderr, "recdump: cannot tell the kind of %s (use --kind)\n", argv[1]);
    return 2;
  }
  RecdumpUseTablesFor(path);
  s_dumping = kind;
  cRecordDumper out;
  if (!kind->dump(path.c_str(), out)) return 1;
  std::printf("%s\n", out.str().c_str());
  return 0;
}
