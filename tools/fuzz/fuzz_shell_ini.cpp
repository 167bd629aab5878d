// Feeds arbitrary bytes to the shell's own readers: System.ini (first byte 0 or any
// value above 2), the boot record (1) and the window-placement record (2).  The rest
// is the file.  Nothing may crash or write past a buffer.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "data/project/system_data.h"
#include "fuzz_file.h"
#include "shell/ini/system_ini.h"
#include "shell/records/boot_data.h"
#include "shell/records/window_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = MakeFuzzFile("fuzz_shell_ini");
  static cSystemData settings;
  if (size == 0) return 0;
  if (!PutFuzzFile(path, data + 1, size - 1)) return 0;
  switch (data[0]) {
    case 1: {
      cBootData boot;
      boot.LoadFile(path.c_str());
      break;
    }
    case 2: {
      cWindowData window;
      window.Load(path.c_str(), 1920, 1080);
      break;
    }
    default: {
      SYSTEMINIDATA block;
      SetIniDefaults(block, settings.m_IniKeys);
      ReadSystemIni(path.c_str(), block, settings.m_IniKeys);
      if (std::memchr(block.FreeStage, 0, sizeof(block.FreeStage)) == nullptr) __builtin_trap();
      break;
    }
  }
  return 0;
}
