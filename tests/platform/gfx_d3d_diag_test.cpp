// Display diagnostics: the fixed description of the software display, its replacement in
// tests and the unavailable provider.
#include <gtest/gtest.h>

#include "platform/gfx/diag.h"
#include "platform/gfx/hooks.h"

namespace {

TEST(GfxDiag, TheSoftwareDisplayReportsDdiNineAndItsMemory) {
  plat::gfx::ResetHooks();
  plat::gfx::SetVideoMemoryBudget(uint64_t{128} << 20);
  plat::gfx::DiagReport report;
  ASSERT_EQ(plat::gfx::ReadDiagnostics(&report), 0);
  EXPECT_FALSE(report.directXVersion.empty());
  ASSERT_EQ(report.displayDevices.size(), 1u);
  const plat::gfx::DiagDisplayDevice& device = report.displayDevices[0];
  EXPECT_EQ(device.ddiVersion, "9");
  EXPECT_EQ(device.displayMemory, "128 MB");
  EXPECT_FALSE(device.chipType.empty());
  EXPECT_TRUE(device.ddAcceleration);
  EXPECT_TRUE(device.d3dAcceleration);
  EXPECT_FALSE(device.agp);

  plat::gfx::DiagReport old = report;
  old.displayDevices[0].ddiVersion = "8";
  old.displayDevices.push_back(old.displayDevices[0]);
  plat::gfx::SetDiagnostics(old);
  ASSERT_EQ(plat::gfx::ReadDiagnostics(&report), 0);
  EXPECT_EQ(report.displayDevices.size(), 2u);
  EXPECT_EQ(report.displayDevices[0].ddiVersion, "8");

  plat::gfx::FailNext("DxDiag", static_cast<HRESULT>(0x800401F0u));
  EXPECT_EQ(plat::gfx::ReadDiagnostics(&report), static_cast<HRESULT>(0x800401F0u));
  plat::gfx::ResetHooks();
  ASSERT_EQ(plat::gfx::ReadDiagnostics(&report), 0);
  EXPECT_EQ(report.displayDevices.size(), 1u);
  EXPECT_EQ(report.displayDevices[0].ddiVersion, "9");
}

}  // namespace
