// recdump FILE [--kind K]     prints a record file as JSON, every member by its name
// recdump --default KIND OUT  writes the default record of a kind
// recdump --kinds             lists the kinds
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/globals.h"
#include "foundation/path.h"
#include "kinds.h"
#include "platform/fs/path.h"

std::vector<RecdumpKind>& RecdumpKinds() {
  static std::vector<RecdumpKind> kinds;
  return kinds;
}

bool RecdumpNameIs(const std::string& fileName, const char* name) {
  return plat::fs::EqualNoCase(fileName, name);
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
  cRecordDumper out;
  if (!kind->dump(path.c_str(), out)) {
    std::fprintf(stderr, "recdump: cannot read %s\n", argv[1]);
    return 1;
  }
  std::printf("%s\n", out.str().c_str());
  return 0;
}
