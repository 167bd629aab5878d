/*
 * Loads the key configuration over whatever the caller's structure already holds and brings it
 * into range. ReadKeyConfig copies the bytes in, has RepairKeyConfig replace bad values with those
 * of DefaultKeyConfig, and then clamps the counts with BoundKeyConfig.
 */
#include "stage/input/key_config.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "foundation/log.h"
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
  // Starting from the current contents is what lets a short file keep the values it does not
  // reach.
  std::memcpy(bytes, &config, sizeof bytes);
  const size_t got = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  std::memcpy(&config, bytes, sizeof bytes);
  // Only what the file held is checked: a short file leaves the rest as it was.
  if (const int repaired = RepairKeyConfig(config, got))
    WriteLog("%s : キー設定の範囲外の値 %d 個を既定値に戻しました", path, repaired);
  // Must follow the repair: clamping turns a negative entry count into 0, which the repair would
  // no longer recognise.
  BoundKeyConfig(config);
  return true;
}

bool KeyAssignInTable(const KEYASSIGN& a) {
  if (a.nDevice == kKeyboardDevice) return a.wCode >= 1 && a.wCode <= 254;  // a virtual-key code
  return a.nDevice >= 0 && a.nDevice < kMaxKeyConfigJoysticks && a.wCode != 0;
}

int RepairKeyConfig(KEYCONFIG& config, size_t bytes) {
  KEYCONFIG defaults;
  DefaultKeyConfig(defaults);
  int repaired = 0;
  for (int i = 0; i < kKeyAssignCount; ++i) {
    // Stops at the first entry the file did not hold in full: 20 bytes cover entries 0 and 1,
    // which end at 16, but not entry 2.
    if ((i + 1) * sizeof(KEYASSIGN) > bytes) break;
    if (KeyAssignInTable(config.Assign[i])) continue;
    config.Assign[i] = defaults.Assign[i];
    ++repaired;
  }
  // A negative entry count would leave every button unread.
  if (bytes >= offsetof(KEYCONFIG, nJoyCount) && config.nAssignCount < 0) {
    config.nAssignCount = defaults.nAssignCount;
    ++repaired;
  }
  return repaired;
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
