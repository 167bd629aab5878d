#include "stage/input/key_config.h"

#include <cstdio>
#include <cstring>

#include "platform/fs/path.h"

KEYCONFIG g_KeyConfig{};

namespace {
int32_t Bound(int32_t v, int32_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
}  // namespace

void BoundKeyConfig(KEYCONFIG& config) {
  config.nAssignCount = Bound(config.nAssignCount, kKeyAssignCount);
  config.nJoyCount = Bound(config.nJoyCount, kMaxKeyConfigJoysticks);
}

bool ReadKeyConfig(const char* path, KEYCONFIG& config) {
  FILE* f = plat::fs::OpenFile(path ? path : "", "rb");
  if (!f) return false;
  unsigned char bytes[sizeof(KEYCONFIG)];
  std::memcpy(bytes, &config, sizeof bytes);
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  std::memcpy(&config, bytes, sizeof bytes);
  (void)got;
  BoundKeyConfig(config);
  return true;
}

void DefaultKeyConfig(KEYCONFIG& config) {
  static const uint16_t kCodes[kKeyAssignCount] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
  std::memset(&config, 0, sizeof config);
  for (int i = 0; i < kKeyAssignCount; ++i) {
    config.Assign[i].nDevice = kKeyboardDevice;
    config.Assign[i].wCode = kCodes[i];
  }
  config.nAssignCount = kKeyAssignCount;
  config.nJoyCount = 1;
  config.bUseAssign = 0;
}
