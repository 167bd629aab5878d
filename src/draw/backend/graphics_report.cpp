/*
 * Writes what the running graphics back end and its adapters can do as text for the main log, and
 * answers how much video memory there is. ReportDisplay builds the whole text in one string, lets
 * ReportDxDiag append a section for each display device, and hands the result to the log in one
 * call. The parts depend on which back end is up: g_lpDD gates the DirectDraw figures, lpDTCon the
 * diagnostic part.
 */
#include "draw/backend/graphics_report.h"

#include <cstring>

#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "platform/fs/path.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/diag.h"
#include "platform/text/sjis.h"

namespace {

constexpr double kMegabyte = 1048576.0;

// Both results are zeroed first, so a caller that ignores the return value prints or returns 0
// when DirectDraw is not up.
bool AvailableVidMem(DWORD* total, DWORD* avail) {
  *total = *avail = 0;
  if (!g_lpDD) return false;
  DDSCAPS2 caps{};
  // Limits the question to video memory.
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  return SUCCEEDED(g_lpDD->GetAvailableVidMem(&caps, total, avail));
}

// A diagnostic text in the program's code page, cut to what a 100-byte buffer holds.
std::string AnsiText(const std::string& utf8) {
  // 99 bytes of text and the terminator.
  constexpr size_t kMax = 99;
  std::string text = plat::Utf8ToSjis(utf8);
  size_t n = 0;
  while (n < text.size()) {
    // Steps by whole characters so that the cut never splits a double-byte one: a two-byte
    // character starting at byte 98 would end at 100, so the text stops at 98.
    const size_t step = static_cast<size_t>(plat::SjisCharBytes(std::string_view(text).substr(n)));
    if (n + step > kMax) break;
    n += step;
  }
  text.resize(n);
  return text;
}

void AppendProperty(std::string* out, const char* format, const std::string& value) {
  const std::string text = AnsiText(value);
  // An empty value writes no line at all. The format must take exactly one string.
  if (!text.empty()) AppendFormat(*out, format, text.c_str());
}

// Every member of the caps record in declaration order, eight to a line.
void AppendCapsDump(std::string* out, const D3DCAPS9& caps) {
  constexpr int kPerLine = 8;
  size_t count = 0;
  const plat::gfx::CapsMember* members = plat::gfx::CapsMembers(&count);
  int column = 0;
  for (size_t i = 0; i < count; ++i) {
    const plat::gfx::CapsMember& m = members[i];
    // Skipped before the column is counted, so the omission leaves no gap in the line.
    if (std::strcmp(m.name, "PS20Caps.NumInstructionSlots") == 0) continue;
    // The break comes before the ninth member, not after the eighth, so a count that divides by
    // eight leaves no empty line at the end.
    if (column == kPerLine) {
      *out += "\n\t";
      column = 0;
    } else if (column > 0) {
      *out += ' ';
    }
    ++column;
    const uint32_t bits = plat::gfx::CapsMemberBits(caps, m);
    switch (m.type) {
      case plat::gfx::CapsMember::Float:
        AppendFormat(*out, "%f", static_cast<double>(plat::gfx::CapsMemberFloat(caps, m)));
        break;
      case plat::gfx::CapsMember::Int:
        AppendFormat(*out, "%d", static_cast<int>(bits));
        break;
      case plat::gfx::CapsMember::Uint:
        // The adapter's own ordinal is shown as the other integers are.
        if (std::strcmp(m.name, "AdapterOrdinal") != 0) {
          AppendFormat(*out, "%u", bits);
          break;
        }
        // AdapterOrdinal goes on to the hexadecimal form: ordinal 0 reads 00000000.
        [[fallthrough]];
      case plat::gfx::CapsMember::Dword:
        AppendFormat(*out, "%08x", bits);
        break;
    }
  }
  *out += "\n";
}

// Written with or without detail. These are the four flags DDInitD3D reads to choose the swap
// effect and the texture limits.
void AppendCapsFlags(std::string* out, const D3DCAPS9& caps) {
  if (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) *out += "D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD\n";
  if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) *out += "D3DPTEXTURECAPS_POW2\n";
  if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) *out += "D3DPTEXTURECAPS_SQUAREONLY\n";
  if (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) *out += "D3DCAPS2_DYNAMICTEXTURES\n";
}

const char* FormatSign(HRESULT hr) {
  // Success codes other than D3D_OK, such as D3DOK_NOAUTOGEN, get the circle too.
  if (SUCCEEDED(hr)) return "○ ";
  if (hr == D3DERR_NOTAVAILABLE) return "× ";
  if (hr == D3DERR_INVALIDCALL) return "？ ";
  return "－ ";
}

// Which usages the display format takes, as a surface and as a texture.
void AppendFormatTable(std::string* out) {
  // The labels are not plain initials: RT is the patch usage and RE the render target.
  static const struct {
    const char* label;
    DWORD usage;
  } kUsages[] = {
      {"AU", D3DUSAGE_AUTOGENMIPMAP}, {"DE", D3DUSAGE_DEPTHSTENCIL},       {"DM", D3DUSAGE_DMAP},
      {"DO", D3DUSAGE_DONOTCLIP},     {"DY", D3DUSAGE_DYNAMIC},            {"NP", D3DUSAGE_NPATCHES},
      {"PO", D3DUSAGE_POINTS},        {"RT", D3DUSAGE_RTPATCHES},          {"RE", D3DUSAGE_RENDERTARGET},
      {"SO", D3DUSAGE_SOFTWAREPROCESSING}, {"WR", D3DUSAGE_WRITEONLY},
  };
  // Reads lpDTCon and g_lpD3D unchecked; ReportDxDiag tests the first and AppendDisplayDevice the
  // second before coming here.
  const D3DFORMAT fmt = lpDTCon->fmtDisplay;
  const UINT adapter = static_cast<UINT>(lpDTCon->nAdapter);
  for (const auto& u : kUsages) {
    // The display format is both the adapter's mode and the format asked about.
    const HRESULT su = g_lpD3D->CheckDeviceFormat(adapter, lpDTCon->devType, fmt, u.usage, D3DRTYPE_SURFACE, fmt);
    const HRESULT te = g_lpD3D->CheckDeviceFormat(adapter, lpDTCon->devType, fmt, u.usage, D3DRTYPE_TEXTURE, fmt);
    AppendFormat(*out, "%s-SU%s%s-TE%s\n", u.label, FormatSign(su), u.label, FormatSign(te));
  }
}

const char* Mark(bool on) { return on ? "○" : "×"; }

// The index i is both the number printed and the Direct3D adapter ordinal.
void AppendDisplayDevice(std::string* out, int i, const plat::gfx::DiagDisplayDevice& dev, int bDetail) {
  AppendFormat(*out, "---デバイス%d\n", i);
  AppendProperty(out, "Destination : %s\n", dev.chipType);
  AppendProperty(out, "VRAM : %s\n", dev.displayMemory);
  const UINT adapter = static_cast<UINT>(i);
  D3DADAPTER_IDENTIFIER9 id{};
  if (g_lpD3D && SUCCEEDED(g_lpD3D->GetAdapterIdentifier(adapter, 0, &id))) {
    // Ends the fixed array by force before it is printed as a string.
    id.Driver[sizeof(id.Driver) - 1] = '\0';
    // The version is four 16-bit parts in two words: high 0x0006000E and low 0x000A0BB8 print as
    // 6.14.0010.3000.
    const uint32_t hi = static_cast<uint32_t>(id.DriverVersion.HighPart), lo = id.DriverVersion.LowPart;
    AppendFormat(*out, "Driver : %s %1d.%02d.%04d.%04d\n", id.Driver, static_cast<int>(hi >> 16),
                 static_cast<int>(hi & 0xFFFF), static_cast<int>(lo >> 16), static_cast<int>(lo & 0xFFFF));
  }
  AppendProperty(out, "DDI : %s\n", dev.ddiVersion);
  D3DCAPS9 caps{};
  // If the caps cannot be read, the limits and flags are left out and the rest of the section is
  // still written.
  if (g_lpD3D && SUCCEEDED(g_lpD3D->GetDeviceCaps(adapter, lpDTCon->devType, &caps))) {
    AppendFormat(*out, "TextureMaxSize : (%d,%d)\n", static_cast<int>(caps.MaxTextureWidth),
                 static_cast<int>(caps.MaxTextureHeight));
    AppendFormat(*out, "TextureMaxBlend : (%d,%d)\n", static_cast<int>(caps.MaxTextureBlendStages),
                 static_cast<int>(caps.MaxSimultaneousTextures));
    if (bDetail) AppendCapsDump(out, caps);
    AppendCapsFlags(out, caps);
  }
  if (bDetail && g_lpD3D) AppendFormatTable(out);
  AppendFormat(*out, "DirectDraw : %s\n", Mark(dev.ddAcceleration));
  AppendFormat(*out, "Direct3D : %s\n", Mark(dev.d3dAcceleration));
  AppendFormat(*out, "AGP : %s\n", Mark(dev.agp));
}

}  // namespace

int ReportDxDiag(std::string* lpLog, int bDetail) {
  if (!lpDTCon || !lpLog) return 0;
  plat::gfx::DiagReport diag;
  // Without the diagnostic provider there is nothing to report.
  if (FAILED(plat::gfx::ReadDiagnostics(&diag))) return 1;
  AppendProperty(lpLog, "%s\n", diag.directXVersion);
  // The shift by 20 turns bytes into megabytes.
  if (lpDevice) AppendFormat(*lpLog, "TextureMem : %dMB\n", static_cast<int>(lpDevice->GetAvailableTextureMem() >> 20));
  for (size_t i = 0; i < diag.displayDevices.size(); ++i)
    AppendDisplayDevice(lpLog, static_cast<int>(i), diag.displayDevices[i], bDetail);
  return 1;
}

int ReportDisplay(int bDetail) {
  const std::string logPath = GetLogPath();
  // The log file must exist already; it is not created here.
  if (logPath.empty() || !plat::fs::IsRegularFile(logPath)) return 0;
  std::string text = g_nWindowMode != 0 ? "Mode : Window\n" : "Mode : Fullscreen\n";
  AppendFormat(text, "Bpp : %d\n", g_nBpp);
  DWORD total = 0, avail = 0;
  if (g_lpDD) {
    AvailableVidMem(&total, &avail);
    // Dividing by a double keeps the fraction, unlike the whole megabytes of GetVideoMemory. A
    // failed query prints 0.000.
    AppendFormat(text, "VRAM Total : %.3fMB\n", total / kMegabyte);
    AppendFormat(text, "VRAM Free : %.3fMB\n", avail / kMegabyte);
    DWORD hz = 0;
    g_lpDD->GetMonitorFrequency(&hz);
    AppendFormat(text, "RR : %u\n", static_cast<unsigned>(hz));
  }
  if (lpDTCon) ReportDxDiag(&text, bDetail);
  // The log ends the last line itself.
  text.pop_back();
  // Passed as an argument, not as the format, so a percent sign in a driver's text is printed as
  // it is.
  return WriteLog("%s", text.c_str());
}

void GetVideoMemory(int* lpTotal, int* lpFree) {
  DWORD total = 0, avail = 0;
  AvailableVidMem(&total, &avail);
  // Integer division rounds down: 268000000 bytes give 255. Either pointer may be null.
  if (lpTotal) *lpTotal = static_cast<int>(total / 1048576u);
  if (lpFree) *lpFree = static_cast<int>(avail / 1048576u);
}
