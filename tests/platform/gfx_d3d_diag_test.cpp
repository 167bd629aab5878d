// Display diagnostics: the fixed description of the software display, its replacement in
// tests and the unavailable provider.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "platform/gfx/d3d/d3d9.h"

#include "platform/gfx/diag.h"
#include "platform/gfx/hooks.h"

namespace {

// Checks the software display's self-description from two sides: the diagnostics report and the
// Direct3D caps record. The first test reads the default report, installs an altered copy, forces
// a failure and finally resets, so its steps depend on their order. The second compares the member
// table with the record's layout, then uses it to look into caps filled by a real device. Hook
// settings outlive a single call, which is why both tests begin with ResetHooks.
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
  // The copy is made after the version was changed, so both devices of the replacement say "8".
  old.displayDevices.push_back(old.displayDevices[0]);
  plat::gfx::SetDiagnostics(old);
  ASSERT_EQ(plat::gfx::ReadDiagnostics(&report), 0);
  EXPECT_EQ(report.displayDevices.size(), 2u);
  EXPECT_EQ(report.displayDevices[0].ddiVersion, "8");

  plat::gfx::FailNext("DxDiag", static_cast<HRESULT>(0x800401F0u));
  EXPECT_EQ(plat::gfx::ReadDiagnostics(&report), static_cast<HRESULT>(0x800401F0u));
  // Drops the replaced report as well as the failure: the next read gives one device with version
  // "9" again.
  plat::gfx::ResetHooks();
  ASSERT_EQ(plat::gfx::ReadDiagnostics(&report), 0);
  EXPECT_EQ(report.displayDevices.size(), 1u);
  EXPECT_EQ(report.displayDevices[0].ddiVersion, "9");
}

}  // namespace

namespace {

// The graphics report lists every member of the caps record in order, each by its type.
TEST(GfxDiag, TheCapsRecordListsEveryMemberInOrderWithTheSoftwareDevicesValues) {
  plat::gfx::ResetHooks();
  size_t count = 0;
  const plat::gfx::CapsMember* members = plat::gfx::CapsMembers(&count);
  // Together with offset == i * 4 below, this proves that the four-byte members fill the record
  // without gap or overlap.
  ASSERT_EQ(count * 4, sizeof(D3DCAPS9)) << "every member is listed once";
  std::set<std::string> names;
  int floats = 0;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(members[i].offset, i * 4) << members[i].name;
    EXPECT_TRUE(names.insert(members[i].name).second) << members[i].name;
    if (members[i].type == plat::gfx::CapsMember::Float) ++floats;
  }
  EXPECT_EQ(floats, 9);
  EXPECT_STREQ(members[0].name, "DeviceType");
  EXPECT_STREQ(members[count - 1].name, "MaxPixelShader30InstructionSlots");

  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DCAPS9 caps;
  // A member that GetDeviceCaps left unwritten would keep these bytes and so fail the zero check
  // on NumInstructionSlots.
  std::memset(&caps, 0xCD, sizeof(caps));
  ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
  d3d->Release();
  // It returns a reference, so an unknown name records a failure and falls back to the first
  // member.
  auto member = [&](const char* name) -> const plat::gfx::CapsMember& {
    for (size_t i = 0; i < count; ++i)
      if (std::strcmp(members[i].name, name) == 0) return members[i];
    ADD_FAILURE() << name;
    return members[0];
  };
  EXPECT_EQ(plat::gfx::CapsMemberBits(caps, member("MaxTextureWidth")), 4096u);
  EXPECT_EQ(plat::gfx::CapsMemberBits(caps, member("NumberOfAdaptersInGroup")), 1u);
  EXPECT_EQ(plat::gfx::CapsMemberBits(caps, member("Caps2")), D3DCAPS2_DYNAMICTEXTURES);
  // Blending: ZERO, ONE, SRCALPHA and INVSRCALPHA on both sides.
  EXPECT_EQ(caps.SrcBlendCaps, 0x33u);
  // 0x33 is 0x01 + 0x02 + 0x10 + 0x20, one bit for each factor.
  EXPECT_EQ(caps.DestBlendCaps, 0x33u);
  EXPECT_EQ(caps.MaxStreamStride, 28u);
  EXPECT_EQ(plat::gfx::CapsMemberFloat(caps, member("MaxPointSize")), 1.0f);
  EXPECT_LT(plat::gfx::CapsMemberFloat(caps, member("GuardBandLeft")), -640.0f);
  EXPECT_GT(plat::gfx::CapsMemberFloat(caps, member("GuardBandBottom")), 480.0f);
  EXPECT_EQ(plat::gfx::CapsMemberFloat(caps, member("ExtentsAdjust")), 0.0f);
  EXPECT_EQ(caps.PS20Caps.NumInstructionSlots, 0) << "no byte is left as it was";
  EXPECT_EQ(caps.VertexShaderVersion, 0xFFFE0000u);
}

}  // namespace
