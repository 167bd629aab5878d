// Feeds arbitrary bytes to the key-configuration reader as user_data\KeyConfig.dat, and
// reads the assigned keys with it.  The counts must come out bounded and the buttons
// must stay within the eight button bits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "stage/input/input.h"
#include "stage/input/key_config.h"

namespace {
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char tmpl[] = "/tmp/fuzz-keyconfig-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) close(fd);
  g_path = tmpl;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  g_KeyConfig = KEYCONFIG{};
  if (!ReadKeyConfig(g_path.c_str(), g_KeyConfig)) return 0;
  if (g_KeyConfig.nAssignCount < 0 || g_KeyConfig.nAssignCount > kKeyAssignCount || g_KeyConfig.nJoyCount < 0 ||
      g_KeyConfig.nJoyCount > kMaxKeyConfigJoysticks)
    __builtin_trap();
  cInput in;
  in.SetButtonMasks();
  for (int frame = 0; frame < 3; ++frame) {
    in.ReadAssigned(1, 60);
    in.ReadFixed(0, 3, 60);
    if (in.m_wButtons > 0xFF || in.m_wDir > 15) __builtin_trap();
  }
  return 0;
}
