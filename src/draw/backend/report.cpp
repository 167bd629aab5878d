/*
 * Parses the leading digits of the first display device's DDI version text, so "12.1" gives 12; a
 * missing or zero number gives 99999.
 */
#include "draw/backend/report.h"

#include <cctype>

#include "platform/gfx/diag.h"

int GetDDIVersion() {
  constexpr int kUnknown = 99999;
  plat::gfx::DiagReport report;
  if (plat::gfx::ReadDiagnostics(&report) != 0 || report.displayDevices.empty()) return kUnknown;
  int n = 0;
  for (char c : report.displayDevices.front().ddiVersion) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    // The guard stops the growth before an int can overflow.
    if (n < kUnknown) n = n * 10 + (c - '0');
  }
  return n == 0 ? kUnknown : n;
}
