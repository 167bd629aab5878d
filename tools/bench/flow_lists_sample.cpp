// flow_lists_sample: gives the hero of a copy of the sample's meadow (c01-1) one more
// flow of trigger "常時" and no commands that holds N minimal start conditions or N
// minimal key steps (bodies of no members, as the shortest file holds them), for the
// player's memory and frames on a flow of long lists:
//   cp -r build/rel/sample /tmp/f && build/rel/tools/bench/flow_lists_sample /tmp/f conds 496628
//   cd /tmp/f && PLAYER_FRAMES=300 ... /usr/bin/time -v player 'data\stgz\c01-1.stgz_000'
// Minimal conditions never hold (kind 0), so the flow never starts; minimal key steps
// match whatever the keys, so the flow's key sequence is matched whole at every check.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../cli_usage.h"
#include "data/project/stage_data.h"
#include "foundation/datafile.h"
#include "game_copy.h"
#include "platform/fs/path.h"

namespace {

const char kUsage[] =
    "usage: flow_lists_sample GAME conds N | key-steps N\n"
    "Gives the hero of GAME's stage c01-1 a flow of N minimal start conditions or N\n"
    "minimal key steps.\n"
    "Exit status: 0 fine, 1 the game cannot be read, changed or written, 2 usage.\n";

constexpr const char* kMeadow = "data\\stgz\\c01-1.stgz_000";
// Marks the list's elements in the saved file, where their bodies are then cut down.
constexpr int32_t kMarkValue = 0x5A17C0DE;
constexpr int16_t kMarkPress = 0x2B3C;

int Fail(const char* what) {
  std::fprintf(stderr, "flow_lists_sample: cannot %s\n", what);
  return 1;
}

// The whole of a file opened for reading (closed here); empty without one.
std::string ReadAll(FILE* f) {
  std::string bytes;
  if (!f) return bytes;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
  std::fclose(f);
  return bytes;
}

template <class T>
std::string BodyOf(T& record) {
  char path[] = "/tmp/flow_lists_sample_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  {
    cDataFile file(std::fopen(path, "wb"), true);
    record.Save(&file);
  }
  std::string bytes = ReadAll(std::fopen(path, "rb"));
  std::remove(path);
  return bytes;
}

// Replaces the n bodies of `body` that follow their u32 count in the file by n copies of
// `minimal`; false when the list is not found.
bool CutBodies(const char* path, const std::string& body, long n, const std::string& minimal) {
  const std::string bytes = ReadAll(plat::fs::OpenFile(path, "rb"));
  const size_t at = bytes.find(body);
  const size_t whole = body.size() * static_cast<size_t>(n);
  if (at == std::string::npos || at < 4 || at + whole > bytes.size()) return false;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + at - 4, 4);
  if (count != static_cast<uint32_t>(n)) return false;
  std::string out = bytes.substr(0, at);
  for (long i = 0; i < n; ++i) out += minimal;
  out.append(bytes, at + whole, std::string::npos);
  FILE* f = plat::fs::OpenFile(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  for (int i = 1; i < argc; ++i)
    if (tool_cli::IsOption(argv[i])) return tool_cli::Unknown("flow_lists_sample", argv[i], kUsage);
  if (argc != 4) return tool_cli::Usage(kUsage);
  const std::string kind = argv[2];
  const long n = std::atol(argv[3]);
  if ((kind != "conds" && kind != "key-steps") || n < 1) return tool_cli::Usage(kUsage);
  if (!EnterGameCopy(argv[1])) return 1;
  cStageData stage;
  if (stage.LoadFile(kMeadow) != 1) return Fail("read the meadow");
  auto hero = std::find_if(stage.m_Charas.begin(), stage.m_Charas.end(), [](const cCharaData& c) {
    return std::any_of(c.m_Flows.begin(), c.m_Flows.end(), [](const cFlow& f) { return !f.m_KeyConds.empty(); });
  });
  if (hero == stage.m_Charas.end()) return Fail("find the hero's key flows in the meadow");
  cFlow flow;
  flow.m_cTrigger = TRIGGER_ALWAYS;
  std::string body, minimal;
  if (kind == "conds") {
    cCond c;
    c.m_nValue = kMarkValue;
    body = BodyOf(c);
    minimal = std::string(8, '\0');  // no members, no strings
    flow.m_Conds.assign(static_cast<size_t>(n), c);
  } else {
    cKeyCond k;
    k.m_sMinPress = kMarkPress;
    body = BodyOf(k);
    minimal = std::string(12, '\0');  // no members, no strings, no keys
    flow.m_KeyConds.assign(static_cast<size_t>(n), k);
  }
  hero->m_Flows.push_back(flow);
  if (body.empty() || stage.SaveFile(kMeadow) != 1) return Fail("write the meadow");
  if (!CutBodies(kMeadow, body, n, minimal)) return Fail("cut the list down to minimal bodies");
  std::printf("c01-1: the hero's flow %zu holds %ld minimal %s\n", hero->m_Flows.size(), n,
              kind == "conds" ? "start conditions" : "key steps");
  return 0;
}
