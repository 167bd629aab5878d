#include "platform/gfx/diag.h"

#include <mutex>

#include "platform/gfx/hooks.h"

namespace plat::gfx {
namespace {

std::mutex g_mutex;
std::optional<DiagReport> g_override;

}  // namespace

DiagReport SoftwareDisplayReport() {
  DiagReport report;
  report.directXVersion = "DirectX 9.0c (software display)";
  DiagDisplayDevice device;
  device.chipType = "Software rasteriser";
  device.displayMemory = std::to_string(VideoMemoryBudget() >> 20) + " MB";
  device.ddiVersion = "9";
  report.displayDevices.push_back(device);
  return report;
}

HRESULT ReadDiagnostics(DiagReport* out) {
  if (HRESULT hr = TakeInjectedFailure("DxDiag")) return hr;
  if (!out) return static_cast<HRESULT>(0x80070057u);  // E_INVALIDARG
  std::lock_guard<std::mutex> lock(g_mutex);
  *out = g_override ? *g_override : SoftwareDisplayReport();
  return 0;
}

void SetDiagnostics(std::optional<DiagReport> report) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_override = std::move(report);
}

}  // namespace plat::gfx
