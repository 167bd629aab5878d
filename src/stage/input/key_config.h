// The key configuration: user_data\KeyConfig.dat byte for byte (108 bytes,
// little-endian, no version).  The program only reads it.
#pragma once
#include <cstddef>
#include <cstdint>

struct KEYASSIGN {
  int32_t nDevice;  // 0 .. n-1 a joystick, kKeyboardDevice the keyboard
  uint16_t wCode;   // keyboard: virtual-key code; joystick: button mask or axis code
  uint16_t wUnused;
};

// The twelve entries: 0 left, 1 right, 2 up, 3 down, 4 .. 11 buttons 1 .. 8.
constexpr int kKeyAssignCount = 12;
constexpr int kKeyAssignButtons = 4;

struct KEYCONFIG {
  KEYASSIGN Assign[kKeyAssignCount];
  int32_t nAssignCount;  // entries the buttons test reads (12)
  int32_t nJoyCount;     // joysticks polled
  int32_t bUseAssign;    // 0 fixed keys, otherwise the entries
};
static_assert(sizeof(KEYASSIGN) == 8 && sizeof(KEYCONFIG) == 108, "KeyConfig.dat is 108 bytes");

constexpr int32_t kKeyboardDevice = 8;
// The most joysticks polled, whatever the file says.
constexpr int kMaxKeyConfigJoysticks = 16;

// Joystick axis codes of an entry.
constexpr uint16_t kJoyAxisLeft = 256;    // x <= 10000
constexpr uint16_t kJoyAxisRight = 512;   // x >= 55535
constexpr uint16_t kJoyAxisUp = 1024;     // y <= 10000
constexpr uint16_t kJoyAxisDown = 2048;   // y >= 55535

// Reads the file into config: as many of the 108 bytes as the file holds (a shorter
// file fills only its own length, the rest keeps what config held), puts the defaults
// in place of values outside the key table (RepairKeyConfig; the log says how many),
// then bounds the two counts (BoundKeyConfig).  False when the file cannot be opened.
bool ReadKeyConfig(const char* path, KEYCONFIG& config);
// True when an entry names a key: the keyboard with a virtual-key code (1 to 254), or
// a joystick 0 to 15 with a button mask or axis code.
bool KeyAssignInTable(const KEYASSIGN& a);
// Of the first `bytes` bytes of config: every entry outside the key table becomes the
// default entry of its key, and a negative entry count the default count.  Returns how
// many values were replaced.
int RepairKeyConfig(KEYCONFIG& config, size_t bytes);
// Every entry on the keyboard: the arrows, then Z X C V A S D F; 12 entries, 1
// joystick, fixed keys.
void DefaultKeyConfig(KEYCONFIG& config);
// The entry count into 0 .. 12 and the joystick count into 0 .. 16 (negative: 0).
void BoundKeyConfig(KEYCONFIG& config);

// The configuration in use, zeroed until start-up reads it.
extern KEYCONFIG g_KeyConfig;
