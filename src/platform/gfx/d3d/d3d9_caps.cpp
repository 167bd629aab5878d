// The caps of the software Direct3D device and the table of D3DCAPS9's members.
#include <cstddef>
#include <cstring>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/hooks.h"

namespace plat::gfx {

// The structure is zeroed first and then only what the software device offers is filled in, so a
// member with no line here, such as ZCmpCaps, RasterCaps or MaxVertexShaderConst, reads as 0,
// which means not supported. A new ability of the device therefore needs its own assignment after
// the memset. caps must point to a whole D3DCAPS9, as it is written at once.
void SoftwareDeviceCaps(D3DCAPS9* caps) {
  // One copy of the settings serves the whole call, so the texture bits and the size limits agree
  // with each other.
  const DeviceCapsSettings s = D3DCapsSettings();
  std::memset(caps, 0, sizeof(*caps));
  caps->DeviceType = D3DDEVTYPE_HAL;
  caps->AdapterOrdinal = 0;
  caps->Caps2 = s.dynamicTextures ? D3DCAPS2_DYNAMICTEXTURES : 0;
  caps->Caps3 = s.fullScreenDiscard ? D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD : 0;
  caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE;
  caps->DevCaps = 0x00000400;            // draws transformed and lit vertices
  caps->PrimitiveMiscCaps = 0x00000010;  // culling none (every triangle is drawn)
  // Blend factors ZERO, ONE, SRCALPHA and INVSRCALPHA.
  caps->SrcBlendCaps = 0x00000033;
  caps->DestBlendCaps = 0x00000033;
  // Both bits are restrictions, not abilities: POW2 demands sides that are powers of two and
  // SQUAREONLY demands equal sides. With both settings off the member is 0, and a 100 by 60
  // texture is allowed within the limits below.
  caps->TextureCaps = (s.pow2 ? D3DPTEXTURECAPS_POW2 : 0) | (s.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
  caps->TextureFilterCaps = 0x01000100;  // point sampling for minification and magnification
  caps->TextureAddressCaps = 0x00000001;  // wrap
  caps->MaxTextureWidth = static_cast<DWORD>(s.maxTextureWidth);
  caps->MaxTextureHeight = static_cast<DWORD>(s.maxTextureHeight);
  caps->MaxTextureRepeat = 32768;
  caps->MaxTextureAspectRatio = 16384;
  caps->MaxAnisotropy = 1;
  caps->MaxVertexW = 1.0e10f;  // w is not used: vertices come transformed
  // Triangles are clipped to the target wherever they lie within a million dots.
  caps->GuardBandLeft = -1048575.0f;
  caps->GuardBandTop = -1048575.0f;
  caps->GuardBandRight = 1048575.0f;
  caps->GuardBandBottom = 1048575.0f;
  caps->ExtentsAdjust = 0.0f;
  // The low word of FVFCaps is the number of coordinate sets, which has to agree with the
  // D3DFVF_TEX1 in kFvf.
  caps->FVFCaps = 1;  // one set of texture coordinates
  // Texture operations DISABLE, SELECTARG1, SELECTARG2, MODULATE, ADD, SUBTRACT and
  // BLENDFACTORALPHA.
  caps->TextureOpCaps = 0x0000224F;
  // SetTexture refuses a stage other than 0, so one stage and one texture are all that can be
  // offered.
  caps->MaxTextureBlendStages = 1;
  caps->MaxSimultaneousTextures = 1;
  caps->MaxPointSize = 1.0f;  // no point sprites
  caps->MaxPrimitiveCount = 0x000FFFFF;
  caps->MaxVertexIndex = 0x0000FFFF;  // 16-bit indices
  caps->MaxStreams = 1;
  // One vertex of format kFvf in bytes: x, y, z and rhw take 16, the diffuse colour 4 and one pair
  // of texture coordinates 8, together 28. SetStreamSource takes a buffer only with a stride of
  // kVertexSize, so this number must follow a change of the vertex format.
  caps->MaxStreamStride = 28;
  caps->VertexShaderVersion = 0xFFFE0000;  // version 0.0: no shaders
  // The high word 0xFFFF marks a pixel shader version, as 0xFFFE marks a vertex shader version;
  // the low word holds the version number, again 0.0.
  caps->PixelShaderVersion = 0xFFFF0000;
  caps->MasterAdapterOrdinal = 0;
  caps->AdapterOrdinalInGroup = 0;
  caps->NumberOfAdaptersInGroup = 1;
  caps->NumSimultaneousRTs = 1;
}

namespace {

// #name keeps the argument's text, so a nested member is listed under its path, as in
// "VS20Caps.NumTemps", and offsetof takes the same path to give the distance from the start of
// D3DCAPS9.
#define PLAT_CAPS_MEMBER(name, type) CapsMember{#name, CapsMember::type, offsetof(D3DCAPS9, name)}
// Each entry must stand for a member four bytes wide, because CapsMemberBits and CapsMemberFloat
// copy four bytes from its offset whatever its type says. DeviceType is an enum of that size and
// so goes as Dword.
const CapsMember kCapsMembers[] = {
    PLAT_CAPS_MEMBER(DeviceType, Dword),
    PLAT_CAPS_MEMBER(AdapterOrdinal, Uint),
    PLAT_CAPS_MEMBER(Caps, Dword),
    PLAT_CAPS_MEMBER(Caps2, Dword),
    PLAT_CAPS_MEMBER(Caps3, Dword),
    PLAT_CAPS_MEMBER(PresentationIntervals, Dword),
    PLAT_CAPS_MEMBER(CursorCaps, Dword),
    PLAT_CAPS_MEMBER(DevCaps, Dword),
    PLAT_CAPS_MEMBER(PrimitiveMiscCaps, Dword),
    PLAT_CAPS_MEMBER(RasterCaps, Dword),
    PLAT_CAPS_MEMBER(ZCmpCaps, Dword),
    PLAT_CAPS_MEMBER(SrcBlendCaps, Dword),
    PLAT_CAPS_MEMBER(DestBlendCaps, Dword),
    PLAT_CAPS_MEMBER(AlphaCmpCaps, Dword),
    PLAT_CAPS_MEMBER(ShadeCaps, Dword),
    PLAT_CAPS_MEMBER(TextureCaps, Dword),
    PLAT_CAPS_MEMBER(TextureFilterCaps, Dword),
    PLAT_CAPS_MEMBER(CubeTextureFilterCaps, Dword),
    PLAT_CAPS_MEMBER(VolumeTextureFilterCaps, Dword),
    PLAT_CAPS_MEMBER(TextureAddressCaps, Dword),
    PLAT_CAPS_MEMBER(VolumeTextureAddressCaps, Dword),
    PLAT_CAPS_MEMBER(LineCaps, Dword),
    PLAT_CAPS_MEMBER(MaxTextureWidth, Dword),
    PLAT_CAPS_MEMBER(MaxTextureHeight, Dword),
    PLAT_CAPS_MEMBER(MaxVolumeExtent, Dword),
    PLAT_CAPS_MEMBER(MaxTextureRepeat, Dword),
    PLAT_CAPS_MEMBER(MaxTextureAspectRatio, Dword),
    PLAT_CAPS_MEMBER(MaxAnisotropy, Dword),
    PLAT_CAPS_MEMBER(MaxVertexW, Float),
    PLAT_CAPS_MEMBER(GuardBandLeft, Float),
    PLAT_CAPS_MEMBER(GuardBandTop, Float),
    PLAT_CAPS_MEMBER(GuardBandRight, Float),
    PLAT_CAPS_MEMBER(GuardBandBottom, Float),
    PLAT_CAPS_MEMBER(ExtentsAdjust, Float),
    PLAT_CAPS_MEMBER(StencilCaps, Dword),
    PLAT_CAPS_MEMBER(FVFCaps, Dword),
    PLAT_CAPS_MEMBER(TextureOpCaps, Dword),
    PLAT_CAPS_MEMBER(MaxTextureBlendStages, Dword),
    PLAT_CAPS_MEMBER(MaxSimultaneousTextures, Dword),
    PLAT_CAPS_MEMBER(VertexProcessingCaps, Dword),
    PLAT_CAPS_MEMBER(MaxActiveLights, Dword),
    PLAT_CAPS_MEMBER(MaxUserClipPlanes, Dword),
    PLAT_CAPS_MEMBER(MaxVertexBlendMatrices, Dword),
    PLAT_CAPS_MEMBER(MaxVertexBlendMatrixIndex, Dword),
    PLAT_CAPS_MEMBER(MaxPointSize, Float),
    PLAT_CAPS_MEMBER(MaxPrimitiveCount, Dword),
    PLAT_CAPS_MEMBER(MaxVertexIndex, Dword),
    PLAT_CAPS_MEMBER(MaxStreams, Dword),
    PLAT_CAPS_MEMBER(MaxStreamStride, Dword),
    PLAT_CAPS_MEMBER(VertexShaderVersion, Dword),
    PLAT_CAPS_MEMBER(MaxVertexShaderConst, Dword),
    PLAT_CAPS_MEMBER(PixelShaderVersion, Dword),
    PLAT_CAPS_MEMBER(PixelShader1xMaxValue, Float),
    PLAT_CAPS_MEMBER(DevCaps2, Dword),
    PLAT_CAPS_MEMBER(MaxNpatchTessellationLevel, Float),
    PLAT_CAPS_MEMBER(Reserved5, Dword),
    PLAT_CAPS_MEMBER(MasterAdapterOrdinal, Uint),
    PLAT_CAPS_MEMBER(AdapterOrdinalInGroup, Uint),
    PLAT_CAPS_MEMBER(NumberOfAdaptersInGroup, Uint),
    PLAT_CAPS_MEMBER(DeclTypes, Dword),
    PLAT_CAPS_MEMBER(NumSimultaneousRTs, Dword),
    PLAT_CAPS_MEMBER(StretchRectFilterCaps, Dword),
    PLAT_CAPS_MEMBER(VS20Caps.Caps, Dword),
    PLAT_CAPS_MEMBER(VS20Caps.DynamicFlowControlDepth, Int),
    PLAT_CAPS_MEMBER(VS20Caps.NumTemps, Int),
    PLAT_CAPS_MEMBER(VS20Caps.StaticFlowControlDepth, Int),
    PLAT_CAPS_MEMBER(PS20Caps.Caps, Dword),
    PLAT_CAPS_MEMBER(PS20Caps.DynamicFlowControlDepth, Int),
    PLAT_CAPS_MEMBER(PS20Caps.NumTemps, Int),
    PLAT_CAPS_MEMBER(PS20Caps.StaticFlowControlDepth, Int),
    PLAT_CAPS_MEMBER(PS20Caps.NumInstructionSlots, Int),
    PLAT_CAPS_MEMBER(VertexTextureFilterCaps, Dword),
    PLAT_CAPS_MEMBER(MaxVShaderInstructionsExecuted, Dword),
    PLAT_CAPS_MEMBER(MaxPShaderInstructionsExecuted, Dword),
    PLAT_CAPS_MEMBER(MaxVertexShader30InstructionSlots, Dword),
    PLAT_CAPS_MEMBER(MaxPixelShader30InstructionSlots, Dword),
};
#undef PLAT_CAPS_MEMBER

}  // namespace

// The table is static, so the pointer stays good for the whole run and the caller frees nothing.
// The count is in entries, not bytes, and may be declined by passing null.
const CapsMember* CapsMembers(size_t* count) {
  if (count) *count = sizeof(kCapsMembers) / sizeof(kCapsMembers[0]);
  return kCapsMembers;
}

// Gives the raw bits without looking at the member's type: a MaxPointSize of 1.0f comes back as
// 0x3F800000. Copying with memcpy avoids reading a float through an integer pointer, which the
// language does not allow.
uint32_t CapsMemberBits(const D3DCAPS9& caps, const CapsMember& member) {
  uint32_t bits;
  std::memcpy(&bits, reinterpret_cast<const uint8_t*>(&caps) + member.offset, sizeof(bits));
  return bits;
}

// Meant for entries of type Float. The bits are not converted, so an integer member such as
// MaxStreams, holding 1, would come out as a tiny fraction and not as 1.0.
float CapsMemberFloat(const D3DCAPS9& caps, const CapsMember& member) {
  float value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&caps) + member.offset, sizeof(value));
  return value;
}

}  // namespace plat::gfx
