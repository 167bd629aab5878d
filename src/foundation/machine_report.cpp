/*
 * Gathers facts about the operating system, processor, memory and disk from the platform layer and
 * turns them into one block of text for the main log. ReportSystem drives the run: it collects
 * each part, passes them to FormatSystemReport, which does no querying itself, and hands the
 * result to WriteLog. OpenLog must have succeeded first, since its stored path decides whether
 * anything is measured. Failed queries yield zeros, empty text or default records, so the report
 * still gets written.
 */
#include "foundation/machine_report.h"

#include <cstring>

#include "foundation/log.h"
#include "platform/fs/path.h"
#include "platform/win/clock.h"

namespace {
constexpr double kMB = 1048576.0;

// Copies the registers' bytes in memory order. The buffer holds 12 registers (48 bytes) plus a
// zero that ends the text, so count must not exceed 12.
std::string RegisterText(const uint32_t* regs, int count) {
  char buf[49] = {};
  std::memcpy(buf, regs, static_cast<size_t>(count) * 4);
  return std::string(buf);  // up to the first NUL
}
}  // namespace

// An unlisted platform id keeps the pair 5.1, and an unlisted version keeps an empty name.
// Platform 1 gives major 1 whatever v.major holds, so it ranks below every platform 2 system of
// major 2 or more.
void MakeOSName(const plat::sys::OsVersion& v, std::string* text, int* major, int* minor) {
  const char* name = "";
  int pairMajor = 5;
  int pairMinor = 1;
  switch (v.platformId) {
    case 0:
      name = "Windows 3.1";
      pairMajor = 1;
      pairMinor = 0;
      break;
    case 1:
      if (v.minor == 0) name = "Windows 95";
      if (v.minor == 10) name = "Windows 98";
      if (v.minor == 90) name = "Windows Me";
      pairMajor = 1;
      pairMinor = v.minor;
      break;
    case 2:
      if (v.major == 3) name = "Windows NT 3.51";
      if (v.major == 4) name = "Windows NT 4.0";
      if (v.major == 5 && v.minor == 0) name = "Windows 2000";
      if (v.major == 5 && v.minor == 1) name = "Windows XP";
      if (v.major == 5 && v.minor == 2) name = "Windows XP Professional x64 Edition ?";
      if (v.major == 6 && v.minor == 0) name = "Windows Vista";
      if (v.major == 6 && v.minor == 1) name = "Windows 7";
      pairMajor = v.major;
      pairMinor = v.minor;
      break;
    default:
      break;
  }
  // A system that names itself is not one of the versions above.
  if (!v.name.empty()) name = v.name.c_str();
  if (text) FormatString(*text, "%s %s PID %d Build %d", name, v.csd.c_str(), v.platformId, v.build);
  if (major) *major = pairMajor;
  if (minor) *minor = pairMinor;
}

void GetOSName(std::string* text, int* major, int* minor) {
  plat::sys::OsVersion v;
  // A failed query may have filled part of the record, so it is replaced by a default one.
  if (!plat::sys::GetOsVersion(v)) v = plat::sys::OsVersion{};
  MakeOSName(v, text, major, minor);
}

bool IsOSAtLeast(int major, int minor) {
  int m = 0;
  int n = 0;
  GetOSName(nullptr, &m, &n);
  // The minor number counts only when the majors are equal: 6.0 passes a test for 5.1.
  if (m != major) return m > major;
  return n >= minor;
}

double GetCPUClock() {
  const int64_t t0a = plat::sys::QueryPerformanceCounter();
  const int64_t t0b = plat::sys::QueryPerformanceCounter();
  const uint64_t c0 = plat::sys::ReadTimeStampCounter();
  const DWORD start = timeGetTime();
  // Spins rather than sleeps; the unsigned difference stays right when the timer wraps.
  while (timeGetTime() - start < 1000) {
  }
  const int64_t t1 = plat::sys::QueryPerformanceCounter();
  const uint64_t c1 = plat::sys::ReadTimeStampCounter();
  const int64_t f = plat::sys::QueryPerformanceFrequency();
  // Subtracting the gap between the first two reads removes the cost of one read.
  const double elapsed = static_cast<double>(t1 + t0a - 2 * t0b);
  if (elapsed <= 0 || f <= 0) return 0;
  // Ticks divided by seconds: 3,000,000,000 ticks over 10,000,000 counts at 10,000,000 counts per
  // second give 3e9 Hz.
  return static_cast<double>(c1 - c0) / (elapsed / static_cast<double>(f));
}

void GetCPUName(CPUINFO& info) {
  info.strVendor.clear();
  info.strBrand.clear();
  uint32_t regs[4] = {};
  if (plat::sys::CpuId(0, regs) && regs[0] > 0) {
    const uint32_t vendor[3] = {regs[1], regs[3], regs[2]};  // EBX, EDX, ECX
    info.strVendor = RegisterText(vendor, 3);
    uint32_t ext[4] = {};
    // The brand string spans three leaves, so the highest extended leaf must reach the last of
    // them.
    if (plat::sys::CpuId(0x80000000u, ext) && ext[0] >= 0x80000004u) {
      uint32_t brand[12] = {};
      for (uint32_t i = 0; i < 3; ++i) {
        // Each leaf fills 16 characters; after a failure the remaining zeros end the text there.
        if (!plat::sys::CpuId(0x80000002u + i, brand + 4 * i)) break;
      }
      info.strBrand = RegisterText(brand, 12);
    }
  }
  info.dClock = GetCPUClock();
}

void GetMemoryStatus(MEMSTATUS& status) {
  plat::sys::MemoryStatus m;
  if (!plat::sys::GetMemoryStatus(m)) m = plat::sys::MemoryStatus{};
  status.ullTotalPhys = m.totalPhys;
  status.ullAvailPhys = m.availPhys;
  status.ullTotalVirtual = m.totalVirtual;
  status.ullAvailVirtual = m.availVirtual;
}

int GetDiskFree(const char* path) {
  uint64_t bytes = 0;
  const std::string osPath = path ? plat::fs::ToOsPath(path) : std::string();
  if (!plat::sys::GetDiskFree(osPath, bytes)) return 0;
  // Clamped before narrowing to int: 3 GB free returns 2147483647, which the report prints as
  // 2048MB.
  return bytes > 2147483647u ? 2147483647 : static_cast<int>(bytes);
}

std::string FormatSystemReport(const std::string& osText, const CPUINFO& cpu, const MEMSTATUS& mem, int diskFree) {
  std::string out;
  AppendFormat(out, "OS : %s\n", osText.c_str());
  AppendFormat(out, "CPU : %s %s %d\n", cpu.strVendor.c_str(), cpu.strBrand.c_str(),
               static_cast<int>(cpu.dClock * 1e-6));
  AppendFormat(out, "Mem Total : %.3fMB\n", static_cast<double>(mem.ullTotalPhys) / kMB);
  AppendFormat(out, "Mem Free : %3.fMB\n", static_cast<double>(mem.ullAvailPhys) / kMB);
  AppendFormat(out, "Vir Total : %.3fMB\n", static_cast<double>(mem.ullTotalVirtual) / kMB);
  AppendFormat(out, "Vir Free : %3.fMB\n", static_cast<double>(mem.ullAvailVirtual) / kMB);
  AppendFormat(out, "HD Free : %3.fMB\n", diskFree / kMB);
  return out;
}

int ReportSystem() {
  // The log must be there to be written to (WriteLog never creates it).
  const std::string logPath = GetLogPath();
  // Tested before the measurements, so a missing log does not cost the one-second clock loop.
  if (logPath.empty() || !plat::fs::IsRegularFile(logPath)) return 0;
  std::string osText;
  GetOSName(&osText, nullptr, nullptr);
  CPUINFO cpu;
  GetCPUName(cpu);
  MEMSTATUS mem;
  GetMemoryStatus(mem);
  std::string text = FormatSystemReport(osText, cpu, mem, GetDiskFree(nullptr));
  // One write of all seven lines; the log ends each line with CR LF.
  text.pop_back();
  // Passed as an argument, so a percent sign in a system or processor name is not read as a
  // format.
  return WriteLog("%s", text.c_str());
}
