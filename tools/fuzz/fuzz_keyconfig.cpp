// Feeds arbitrary bytes to the key-configuration reader as user_data\KeyConfig.dat, and
// reads the assigned keys with it.  The counts must come out bounded and the buttons
// must stay within the eight button bits.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_file.h"

#include "stage/input/input.h"
#include "stage/input/key_config.h"

namespace {
std::string g_path;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_path = MakeFuzzFile("fuzz-keyconfig");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!PutFuzzFile(g_path, data, size)) return 0;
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
