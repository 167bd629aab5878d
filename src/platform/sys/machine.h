// Facts about the machine for the start-up report: the system's version, the
// processor's identification and counters, memory, and free disk space.
// Read from Linux (uname, cpuid, the time-stamp counter, sysinfo, /proc, statvfs).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace plat::sys {

// The running system's version in the shape of the Windows version query.
struct OsVersion {
  int platformId = 0;    // 2: the family whose version pair is (major, minor)
  int major = 0;
  int minor = 0;
  int build = 0;
  std::string csd;       // service-pack text (here: the kernel release)
  std::string name;      // the system's own name ("Linux"); "" on Windows-shaped data
};

struct MemoryStatus {
  uint64_t totalPhys = 0;
  uint64_t availPhys = 0;
  uint64_t totalVirtual = 0;  // address space the process may use
  uint64_t availVirtual = 0;
};

// Each returns false when the fact cannot be read.
bool GetOsVersion(OsVersion& out);
// The processor identification instruction (eax, ebx, ecx, edx of a leaf); false when
// the processor has none (or the leaf is above the highest it reports).
bool CpuId(uint32_t leaf, uint32_t regs[4]);
// The processor's time-stamp counter (0 where there is none).
uint64_t ReadTimeStampCounter();
// A high-resolution monotonic counter and its ticks per second.
int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
bool GetMemoryStatus(MemoryStatus& out);
// Free bytes of the file system of osPath ("" = the current folder) that the current
// user may use.
bool GetDiskFree(const std::string& osPath, uint64_t& bytes);

// Test hook: replaces the facts read from the machine.  Unset members read the real
// machine; SetProbes(nullptr) restores everything.
struct Probes {
  std::function<bool(OsVersion&)> osVersion;
  std::function<bool(uint32_t, uint32_t*)> cpuId;
  std::function<uint64_t()> timeStampCounter;
  std::function<int64_t()> performanceCounter;
  int64_t performanceFrequency = 0;
  std::function<bool(MemoryStatus&)> memoryStatus;
  std::function<bool(const std::string&, uint64_t&)> diskFree;
};
void SetProbes(const Probes* probes);

}  // namespace plat::sys
