// The display diagnostics: what the DirectX diagnostic report would say about the display,
// as a fixed description of this software display.  The graphics report prints it and the
// Direct3D start reads its DDI version.
//
// The description has the containers and properties of the diagnostic report under their
// own names: the system part ("DxDiag_SystemInfo": "szDirectXVersionLongEnglish") and one
// display device ("DxDiag_DisplayDevices": "szChipType", "szDisplayMemoryEnglish",
// "szDDIVersionEnglish", "bDDAccelerationEnabled", "b3DAccelerationEnabled",
// "bAGPEnabled").  The software display reports DDI version "9", its video memory as the
// budget of the plat::gfx hooks in megabytes ("256 MB"), both accelerations on and no AGP.
// Its texts are UTF-8.  Tests may replace the description; a failure injected as
// "DxDiag" (plat::gfx::FailNext) makes the provider unavailable, as when it cannot be
// created.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace plat::gfx {

struct DiagDisplayDevice {
  std::string chipType;       // "szChipType"
  std::string displayMemory;  // "szDisplayMemoryEnglish"
  std::string ddiVersion;     // "szDDIVersionEnglish"
  bool ddAcceleration = true;   // "bDDAccelerationEnabled"
  bool d3dAcceleration = true;  // "b3DAccelerationEnabled"
  bool agp = false;             // "bAGPEnabled"
};

struct DiagReport {
  std::string directXVersion;  // "szDirectXVersionLongEnglish"
  std::vector<DiagDisplayDevice> displayDevices;
};

// The description (0), or the injected failure when the provider is unavailable.
HRESULT ReadDiagnostics(DiagReport* out);
// The fixed description of the software display.
DiagReport SoftwareDisplayReport();
// Replaces the description (tests); nullopt goes back to the fixed one.  ResetHooks
// does that too.
void SetDiagnostics(std::optional<DiagReport> report);

}  // namespace plat::gfx
