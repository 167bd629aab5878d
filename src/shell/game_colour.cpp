// The 8-bit palette schemes and the per-frame flash colours.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/project/system_data.h"
#include "draw/palette/palette.h"
#include "draw/palette/palette_fx.h"
#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"

namespace {

constexpr int kRowFirst = 16;   // rows 1 to 12 of 16 colours
constexpr int kRowLast = 207;
constexpr int kSchemeRotations = 12;
constexpr int kSchemeCount = 24;

bool EightBitDirectDraw() { return !g_bUseD3D && g_nBpp == 8; }

// Sends entries from g_PaletteCopy, so the copy must be changed before this is called. Without a
// display palette nothing happens.
void SetDisplayEntries(int first, int count) {
  if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, static_cast<DWORD>(first), static_cast<DWORD>(count), g_PaletteCopy + first);
}

}  // namespace

void ApplyPaletteScheme(PALETTEENTRY* palette, int scheme) {
  if (scheme <= 0 || scheme >= kSchemeCount) return;
  if (scheme < kSchemeRotations) {
    // The turned rows are built aside, because turning in place would overwrite colours still to
    // be read. With scheme 1, entry 16 takes entry 32, and entry 207 wraps round to take entry 31.
    PALETTEENTRY turned[kRowLast - kRowFirst + 1];
    const int count = kRowLast - kRowFirst + 1;
    const int by = scheme * 16;
    for (int i = 0; i < count; ++i) turned[i] = palette[kRowFirst + (i + by) % count];
    std::memcpy(palette + kRowFirst, turned, sizeof(turned));
    return;
  }
  // Scheme 12 takes row 1 and scheme 23 takes row 12. The row is copied out first because it is
  // itself one of the rows painted over.
  PALETTEENTRY row[16];
  std::memcpy(row, palette + 16 * (scheme - 11), sizeof(row));
  for (int r = 1; r <= 12; ++r) std::memcpy(palette + 16 * r, row, sizeof(row));
}

int LoadHbtPalette(int number) {
  // Other display modes have nothing to load, which counts as success.
  if (!EightBitDirectDraw()) return 1;
  char path[64];
  std::snprintf(path, sizeof(path), "bmp\\hbt\\hbt%02d.dat", number);
  if (!DDLoadBlendTable(g_BlendTable, path)) {
    ErrorBoxF("%s の読み込みに失敗！", path);
    return 0;
  }
  if (!DDLoadPaletteFromFile(g_Palette, "bmp\\plt\\Palette.bmp")) {
    Trace("DDLoadPaletteFromFile失敗");
    return 0;
  }
  // The palette has just been read from its file, so a scheme never builds on the one before it.
  ApplyPaletteScheme(g_Palette, number);
  // Colour cycling turns only g_PaletteCopy; g_Palette keeps the unturned colours.
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_PaletteCopy));
  SetDisplayEntries(0, 255);
  return 1;
}

// Moves value up and then down by step, and returns 1 only on the call that ends the fall. A step
// that would reach a limit turns round and leaves the value alone: from 0 with step 100 and limits
// 0 and 255 it goes 100, 200, 200, 100, 100, and the last of these calls returns 1.
int StepPingPong(int& value, int& falling, int step, int min, int max) {
  // Worked out in 64 bits: the step comes from the data, and a value held at the end of
  // int stays there.
  const auto keep = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  if (!falling) {
    const int64_t next = static_cast<int64_t>(value) + step;
    if (next >= max) {
      falling = 1;
    } else {
      value = keep(next);
    }
    return 0;
  }
  const int64_t next = static_cast<int64_t>(value) - step;
  if (next > min) {
    value = keep(next);
    return 0;
  }
  falling = 0;
  return 1;
}

void UpdateColorCycle() {
  static int values[9] = {};
  static int falling[9] = {};
  static int phase = 0;
  static int calls = 0;
  if (g_bUseD3D) {
    const int step = g_SystemData.m_nColorCycleStep;
    for (int i = 0; i < 9; ++i) {
      // The mask keeps a value outside 0 to 255 from spilling into the neighbouring colour
      // channels.
      const uint32_t v = static_cast<uint32_t>(values[i]) & 0xFF;
      uint32_t r = v, g = v, b = v;
      int op = 7;
      switch (i + 1) {
        case 2: op = 10; break;
        case 3: g = b = 0; break;
        case 4: r = b = 0; break;
        case 5: r = g = 0; break;
        case 6: b = 0; break;
        case 7: g = 0; b = v / 4; break;
        case 8: r = v / 4; g = 0; break;
        case 9:
          // The ninth colour runs through red, green, blue and yellow, one per phase.
          r = phase == 0 || phase == 3 ? v : 0;
          g = phase == 1 || phase == 3 ? v : 0;
          b = phase == 2 ? v : 0;
          break;
        default: break;
      }
      // For i = 6 and v = 200, red is 200 and blue is 50, which gives 0xFFC80032.
      g_FlashColors[i + 1].dwColor = static_cast<int32_t>(0xFF000000u | (r << 16) | (g << 8) | b);
      g_FlashColors[i + 1].dwColorOp = op;
      // The phase moves on only when the ninth value ends its fall, so the hue changes at the dark
      // end.
      if (StepPingPong(values[i], falling[i], step, 0, 255) && i == 8) phase = (phase + 1) % 4;
    }
    return;
  }
  if (!EightBitDirectDraw() || !g_SystemData.m_bPaletteCycle) return;
  // The palette turns once in six calls.
  if (++calls < 6) return;
  calls = 0;
  // Eight groups of four colours, entries 208 to 239, each turn one place: A B C D becomes B C D
  // A.
  for (int group = 208; group < 240; group += 4) {
    const PALETTEENTRY first = g_PaletteCopy[group];
    std::memmove(g_PaletteCopy + group, g_PaletteCopy + group + 1, 3 * sizeof(PALETTEENTRY));
    g_PaletteCopy[group + 3] = first;
  }
  SetDisplayEntries(208, 32);
}
