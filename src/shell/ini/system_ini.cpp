/*
 * Reads key=value lines into a settings block. The path overload opens the file and hands it to
 * the stream overload, which repeats ReadPass until an Exit line, a zero byte, the end of the file
 * or the pass limit. The key table's row number decides which field a value goes to. Call
 * SetIniDefaults first, since keys absent from the file leave their fields as they were.
 */
#include "shell/ini/system_ini.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/log.h"
#include "platform/fs/path.h"

SYSTEMINIDATA g_SystemIni;

namespace {

constexpr int kMaxPasses = 10000;
// Longer keys and values are cut to this many bytes; the rest up to the terminator is
// read and dropped.
constexpr size_t kBufferBytes = 2048 - 1;

// The list must keep the row order of the key table. The row is not checked here; both callers
// stay below kIniRowNumbers.
int* NumberField(SYSTEMINIDATA& block, int row) {
  int* fields[kIniRowNumbers] = {&block.Direct3D,      &block.WindowMode,   &block.Bpp,
                                 &block.VSync,         &block.D3D_FontCache, &block.DD_FontCache,
                                 &block.DD_VideoStretch, &block.ShowFps};
  return fields[row];
}

// Names must match exactly, the first matching row wins and unknown keys are ignored. Numbers go
// through atoi, so text without a leading number gives 0.
void Store(SYSTEMINIDATA& block, const cIniKeyTable& keys, const std::string& key, const std::string& value) {
  for (int row = 0; row < static_cast<int>(keys.size()); ++row) {
    if (keys[static_cast<size_t>(row)].m_strName != key) continue;
    if (row < kIniRowNumbers) {
      *NumberField(block, row) = std::atoi(value.c_str());
    } else if (row == kIniRowFreeStage) {
      // A value that is too short or does not fit with its terminator is dropped whole, and the
      // old one stays.
      if (value.size() >= 2 && value.size() < sizeof(block.FreeStage))
        std::memcpy(block.FreeStage, value.c_str(), value.size() + 1);
    } else if (row == kIniRowEnglish) {
      block.English = std::atoi(value.c_str());
    }
    return;
  }
}

void Append(std::string& text, int c) {
  if (text.size() < kBufferBytes) text.push_back(static_cast<char>(c));
}

enum class ePass { kNext, kDone, kFailed };

ePass ReadPass(FILE* file, SYSTEMINIDATA& block, const cIniKeyTable& keys) {
  std::string key;
  for (;;) {
    if (std::feof(file)) return ePass::kFailed;
    const int c = std::fgetc(file);
    if (c == EOF) return ePass::kFailed;
    // Blanks are skipped even inside a key, so "Show Fps" reads as "ShowFps".
    if (c == '\r' || c == ' ' || c == '\t') continue;
    if (c == 0) return ePass::kDone;
    // A line without an equals sign is dropped, unless it is Exit, which ends the reading with
    // success.
    if (c == '\n') return key == "Exit" ? ePass::kDone : ePass::kNext;
    if (c == '=') break;
    Append(key, c);
  }
  std::string value;
  for (;;) {
    const int c = std::fgetc(file);
    // A value cut off by the end of the file is not stored.
    if (c == EOF) return ePass::kFailed;
    // The rest of the line is left for the next pass: after "Bpp=16 // depth" the remark is read
    // as a key and dropped at the line end.
    if (c == ' ' || c == '\t' || c == '/' || c == '\n' || c == 0) break;
    Append(value, c);
  }
  Store(block, keys, key, value);
  return ePass::kNext;
}

}  // namespace

void SetIniDefaults(SYSTEMINIDATA& block, const cIniKeyTable& keys) {
  for (int row = 0; row < kIniRowNumbers; ++row) *NumberField(block, row) = keys.At(row).m_nValue;
  std::snprintf(block.FreeStage, sizeof(block.FreeStage), "%s", keys.At(kIniRowFreeStage).m_strValue.c_str());
  // English has no default in the table and starts at 0.
  block.English = 0;
}

// Values stored before a failure stay in the block. Running out of passes counts as success.
int ReadSystemIni(FILE* file, SYSTEMINIDATA& block, const cIniKeyTable& keys) {
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    switch (ReadPass(file, block, keys)) {
      case ePass::kNext:
        break;
      case ePass::kDone:
        return 1;
      case ePass::kFailed:
        return 0;
    }
  }
  return 1;
}

int ReadSystemIni(const char* path, SYSTEMINIDATA& block, const cIniKeyTable& keys) {
  FILE* file = plat::fs::OpenFile(path, "rb");
  if (!file) {
    // Only a special file is logged; any other failure to open returns 0 silently. The block is
    // untouched either way.
    if (plat::fs::IsSpecialFile(path ? path : "")) WriteLog("%s は通常のファイルではないため読み込みません", path);
    return 0;
  }
  const int result = ReadSystemIni(file, block, keys);
  std::fclose(file);
  return result;
}
