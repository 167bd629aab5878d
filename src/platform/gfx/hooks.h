// Settings of the emulated display and the test hooks of the drawing stand-ins.
//
// Nothing here changes the real display: the desktop depth and refresh rate are the values
// the stand-ins report, the video memory is a budget they count against, and failures are
// injected per call by name.  The millisecond clock is the one of platform/win/clock.h
// (plat::SetClockSource replaces it in tests).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/gfx/pixel.h"
#include "platform/win/types.h"

namespace plat::gfx {

// The desktop's colour depth reported to window-mode code (32 unless set: 8, 16 or 32).
int DesktopDepth();
void SetDesktopDepth(int bitsPerPixel);

// The display's refresh rate (60 unless set, e.g. 75).  The emulated vertical blank
// follows it.
int RefreshRate();
void SetRefreshRate(int hz);

// The format of 16-bit display surfaces: R5G6B5 unless set to X1R5G5B5.
PixelFormat SixteenBitFormat();
void SetSixteenBitFormat(PixelFormat format);

// Extra bytes added to the pitch of every surface made from now on (0 unless set).
int PitchPadding();
void SetPitchPadding(int bytes);

// The video memory the stand-ins count surfaces against (256 MiB unless set).
uint64_t VideoMemoryBudget();
void SetVideoMemoryBudget(uint64_t bytes);
// Takes bytes of video memory; false (nothing taken) when the budget would be passed.
bool ReserveVideoMemory(uint64_t bytes);
void FreeVideoMemory(uint64_t bytes);
uint64_t VideoMemoryUsed();

// What the Direct3D stand-in reports as its caps (and enforces for textures).
struct DeviceCapsSettings {
  int maxTextureWidth = 4096;
  int maxTextureHeight = 4096;
  bool pow2 = false;               // texture sides must be powers of two
  bool squareOnly = false;         // textures must be square
  bool dynamicTextures = true;     // D3DUSAGE_DYNAMIC textures can be made
  bool fullScreenDiscard = true;   // blending works in full screen with the discard swap effect
};
DeviceCapsSettings D3DCapsSettings();
void SetD3DCapsSettings(const DeviceCapsSettings& caps);

// Makes the next `times` calls of the named operation fail with `result` before doing
// anything.  Names are the operation's own, e.g. "SetDisplayMode", "CreateSurface", "Lock".
void FailNext(std::string_view call, HRESULT result, int times = 1);
// The stand-ins ask this on entry: an injected failure for the call, or 0 for none.
HRESULT TakeInjectedFailure(std::string_view call);

// Back to the defaults above (and the fixed display diagnostics of platform/gfx/diag.h),
// with no failures pending (memory in use stays counted).
void ResetHooks();

}  // namespace plat::gfx
