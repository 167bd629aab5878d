/*
 * Tints the frame by a counter that Set clears and unpaused draws advance. Set stores the request
 * beside the state of the tint before it, and Draw takes the Direct3D path when lpDTCon exists,
 * else the palette path. Both turn Progress into m_nKeep, which a later Set reads back as the
 * starting point of a return. A finished rise is drawn again every frame under Direct3D, while the
 * palette path stops, since the palette holds its result.
 */
#include "stage/draw/screen_color.h"

#include <cstring>

#include "draw/blit/fill.h"
#include "draw/effect/translucent.h"
#include "draw/fade/fade.h"
#include "shell/globals/bitmap_table.h"
#include "stage/draw/layer_ops.h"
#include "stage/mode/mode_stage.h"
#include "foundation/sat_math.h"

namespace {

// A slot of the stage set (55..70), so the stage surfaces must be loaded first; a tint through the
// virtual back buffer overwrites its 640 x 480 area.
constexpr int kScreenWorkSlot = 67;

int Trunc(double v) { return static_cast<int>(v); }

void Tint(int keep, uint8_t r, uint8_t g, uint8_t b) {
  if (keep >= 255) return;  // keep 255 leaves the picture as it is
  if (lpDTCon && lpDTCon->bVirBackBuffer) {
    DDSURFACEDATA* work = &g_SurfaceTable[kScreenWorkSlot];
    DDFillRectRGB(work, 0, 0, 640, 480, 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b);
    DDBltAlpha(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 0, nullptr, keep);
  } else {
    DDChangeColor(&BackBuffer, 0, 0, 640, 480, keep, r, g, b);
  }
}

void ShowPalette() {
  if (g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy);
}

}  // namespace

void cScreenColor::Set(int red, int green, int blue, int strength, int mode, int tenths, int pulse, int repeat) {
  // A return needs a tint to leave. Direct3D keeps a reached tint active, but the palette path
  // clears m_bActive at the end of a rise, so there m_bApplied is asked instead.
  if (mode != 0) {
    if (lpDTCon && !m_bActive) return;
    if (!lpDTCon && g_nBpp == 8 && !m_bApplied) return;
  }
  m_cPrevRed = m_cRed;
  m_cPrevGreen = m_cGreen;
  m_cPrevBlue = m_cBlue;
  m_nPrevStrength = m_nStrength;
  m_nPrevKeep = m_nKeep;
  m_cRed = static_cast<uint8_t>(red);
  m_cGreen = static_cast<uint8_t>(green);
  m_cBlue = static_cast<uint8_t>(blue);
  m_nStrength = strength;
  m_nMode = mode;
  m_nDuration = TenthsToFrames(tenths);
  m_bPulse = pulse;
  m_nRepeat = repeat;
  m_bActive = 1;
  m_nCounter = 0;
  m_nPulses = 0;
  if (mode == 0) {
    m_nKeep = 0;
    m_bApplied = 1;
  } else {
    // A return fades the previous tint out; the command's colour is not used.
    m_cRed = m_cPrevRed;
    m_cGreen = m_cPrevGreen;
    m_cBlue = m_cPrevBlue;
    m_nStrength = m_nPrevStrength;
    m_nKeep = m_nPrevKeep;
  }
}

double cScreenColor::Progress() const {
  if (m_nDuration <= 0 || m_nCounter >= m_nDuration) return 1.0;  // a kept tint stays at its reached value
  return static_cast<double>(m_nCounter) / m_nDuration;
}

void cScreenColor::Draw(int paused) {
  if (!m_bActive) return;
  if (lpDTCon)
    DrawDirect3D(paused);
  else
    DrawPalette(paused);
}

void cScreenColor::DrawDirect3D(int paused) {
  const double t = Progress();
  const bool due = m_nCounter >= m_nDuration;
  bool ended = false;
  if (m_bPulse) {
    // With duration 3 the counter runs 0, 1, 2 and clears the tint at 3; it then restarts at 1,
    // because the step below still runs. A repeat count of 0 is not met, as m_nPulses is already 1
    // at the first test.
    if (due) {
      m_nKeep = 255;
      if (!paused) {
        m_nCounter = 0;
        if (++m_nPulses == m_nRepeat) ended = true;
      }
    } else {
      m_nKeep = 255 - Trunc(t * m_nStrength * 2.55);
    }
    Tint(m_nKeep, m_cRed, m_cGreen, m_cBlue);
  } else if (m_nMode != 0) {
    // Moves from the kept share up to 255: from 55, halfway gives 155.
    m_nKeep = Trunc(t * (255 - m_nPrevKeep) + m_nPrevKeep);
    Tint(m_nKeep, m_cPrevRed, m_cPrevGreen, m_cPrevBlue);
    if (!paused && due) ended = true;
  } else {
    // Strength 50 at full progress gives 127 after truncation, so 128 is kept.
    m_nKeep = 255 - Trunc(t * m_nStrength * 2.55);
    Tint(m_nKeep, m_cRed, m_cGreen, m_cBlue);
    if (!paused && due && m_nStrength == 0) ended = true;
  }
  if (ended) {
    m_bActive = 0;
    return;
  }
  if (!paused) ++m_nCounter;
}

void cScreenColor::DrawPalette(int paused) {
  // The palette set last stays in force, so a paused frame has nothing to redraw.
  if (paused) return;
  if (g_nBpp != 8) {
    m_bActive = 0;  // no tint at 16 or 32 bits
    return;
  }
  const double t = Progress();
  const bool due = m_nCounter >= m_nDuration;
  uint8_t r = m_cRed, g = m_cGreen, b = m_cBlue;
  if (m_bPulse && due) {
    m_nKeep = 255;
    std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_PaletteCopy));
    ShowPalette();
    m_nCounter = 0;
    if (++m_nPulses == m_nRepeat) {
      m_bActive = 0;
      return;
    }
    ++m_nCounter;
    return;
  }
  if (m_bPulse || m_nMode == 0) {
    m_nKeep = 255 - Trunc(t * m_nStrength * 2.55);
  } else {
    m_nKeep = Trunc(t * (255 - m_nPrevKeep) + m_nPrevKeep);
    r = m_cPrevRed;
    g = m_cPrevGreen;
    b = m_cPrevBlue;
  }
  DDBlendPalette(g_PaletteCopy, 0, 255, m_nKeep, r, g, b, g_Palette);  // keeps keep / 256 of each entry
  ShowPalette();
  if (!m_bPulse && due) {
    m_bActive = 0;  // the palette keeps the last tint
    return;
  }
  ++m_nCounter;
}

void DrawScreenColor(cModeStage& mode, int still) {
  NoteDrawOp(DRAWOP_SCREEN_COLOR);
  mode.m_ScreenColor.Draw(still);
}
