/*
 * Builds the fixed display report on demand and hands it out through ReadDiagnostics unless
 * SetDiagnostics has stored a replacement. Both take g_mutex, which guards that replacement.
 */
#include "platform/gfx/diag.h"

#include <cstdio>
#include <mutex>

#include "platform/gfx/hooks.h"

namespace plat::gfx {
namespace {

std::mutex g_mutex;
std::optional<DiagReport> g_override;

}  // namespace

DiagReport SoftwareDisplayReport() {
  char memory[32];
  std::snprintf(memory, sizeof(memory), "%llu MB", static_cast<unsigned long long>(VideoMemoryBudget() >> 20));
  DiagReport report{std::string("DirectX 9.0c (software display)"), {}};
  report.displayDevices.push_back(DiagDisplayDevice{std::string("Software rasteriser"), std::string(memory), std::string("9")});
  return report;
}

HRESULT ReadDiagnostics(DiagReport* out) {
  // Comes before the check of out, so an injected failure is returned even when out is null.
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
