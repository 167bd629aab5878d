/*
 * Reads facts about the running system, each from its own system call, instruction or /proc file,
 * and keeps no result between calls. Each query first copies the shared probes with CurrentProbes
 * and, if the matching one is set, returns its answer without touching the machine. The mutex
 * covers only the copying and replacing of the probes. The processor instructions are compiled for
 * x86 alone; elsewhere, without a probe, CpuId fails and the time-stamp counter reads 0.
 */
#include "platform/sys/machine.h"

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define PLAYER_HAS_CPUID 1
#endif

namespace plat::sys {
namespace {
std::mutex g_probesMutex;
Probes g_probes;

Probes CurrentProbes() {
  std::lock_guard<std::mutex> lock(g_probesMutex);
  // Returned by value, so a probe runs after the lock is released and may itself call SetProbes
  // without a deadlock.
  return g_probes;
}

// "6.1.0-18-amd64" gives 6, 1, 0.
void ParseRelease(const char* release, int& major, int& minor, int& patch) {
  // sscanf leaves the fields it does not reach untouched, so these zeros stand for missing parts:
  // "6.1-rc1" gives 6, 1, 0.
  major = minor = patch = 0;
  std::sscanf(release, "%d.%d.%d", &major, &minor, &patch);
}

// A value in kB from /proc/meminfo, e.g. "MemAvailable:".
bool MemInfoValue(const char* key, uint64_t& bytes) {
  FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return false;
  char line[256];
  bool found = false;
  const size_t keyLen = std::strlen(key);
  while (std::fgets(line, sizeof(line), f)) {
    if (std::strncmp(line, key, keyLen) == 0) {
      // strtoull skips the blanks after the key and stops at the unit: "MemAvailable:  2048 kB"
      // gives 2,097,152 bytes.
      bytes = std::strtoull(line + keyLen, nullptr, 10) * 1024u;
      found = true;
      break;
    }
  }
  std::fclose(f);
  return found;
}

// The size of the process's address space in use (first field of /proc/self/statm).
uint64_t ProcessVirtualSize() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long pages = 0;
  if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
  std::fclose(f);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages * static_cast<uint64_t>(pageSize > 0 ? pageSize : 4096);
}
}  // namespace

void SetProbes(const Probes* probes) {
  std::lock_guard<std::mutex> lock(g_probesMutex);
  // The whole set is replaced, so a probe from an earlier call does not survive when the new set
  // leaves it out.
  g_probes = probes ? *probes : Probes{};
}

bool GetOsVersion(OsVersion& out) {
  if (auto p = CurrentProbes(); p.osVersion) return p.osVersion(out);
  struct utsname u;
  if (uname(&u) != 0) return false;
  out = OsVersion{};
  out.platformId = 2;
  int patch = 0;
  ParseRelease(u.release, out.major, out.minor, patch);
  // For "6.1.0-18-amd64" build is 0; the suffix is kept only in csd.
  out.build = patch;
  out.csd = u.release;
  out.name = u.sysname;
  return true;
}

bool CpuId(uint32_t leaf, uint32_t regs[4]) {
  if (auto p = CurrentProbes(); p.cpuId) return p.cpuId(leaf, regs);
#ifdef PLAYER_HAS_CPUID
  unsigned a = 0, b = 0, c = 0, d = 0;
  // An unsupported leaf returns here with regs unchanged.
  if (!__get_cpuid(leaf, &a, &b, &c, &d)) return false;
  regs[0] = a;
  regs[1] = b;
  regs[2] = c;
  regs[3] = d;
  return true;
#else
  (void)leaf;
  (void)regs;
  return false;
#endif
}

uint64_t ReadTimeStampCounter() {
  if (auto p = CurrentProbes(); p.timeStampCounter) return p.timeStampCounter();
#ifdef PLAYER_HAS_CPUID
  return __rdtsc();
#else
  return 0;
#endif
}

int64_t QueryPerformanceCounter() {
  if (auto p = CurrentProbes(); p.performanceCounter) return p.performanceCounter();
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // In nanoseconds, to match the frequency below: 2 s and 5 ns give 2,000,000,005. The seconds are
  // widened before they are multiplied.
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t QueryPerformanceFrequency() {
  // 0 means unset. A probe for the counter alone leaves the frequency at one tick per nanosecond.
  if (auto p = CurrentProbes(); p.performanceFrequency) return p.performanceFrequency;
  return 1000000000;
}

bool GetMemoryStatus(MemoryStatus& out) {
  if (auto p = CurrentProbes(); p.memoryStatus) return p.memoryStatus(out);
  struct sysinfo si;
  if (sysinfo(&si) != 0) return false;
  // A unit of 0 is taken as bytes, as multiplying by it would report no memory at all.
  const uint64_t unit = si.mem_unit ? si.mem_unit : 1;
  out.totalPhys = static_cast<uint64_t>(si.totalram) * unit;
  // Without a MemAvailable line the free memory is used, which leaves out cache the kernel could
  // reclaim.
  if (!MemInfoValue("MemAvailable:", out.availPhys)) out.availPhys = static_cast<uint64_t>(si.freeram) * unit;
  // The address space: the process's limit when it has one, else the user half of a
  // 48-bit address space.
  out.totalVirtual = uint64_t{1} << 47;
  struct rlimit rl;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) out.totalVirtual = rl.rlim_cur;
  const uint64_t used = ProcessVirtualSize();
  // Use above the limit gives 0, where the unsigned subtraction would wrap. If the use could not
  // be read it is 0, and the whole total counts as available.
  out.availVirtual = used < out.totalVirtual ? out.totalVirtual - used : 0;
  return true;
}

bool GetDiskFree(const std::string& osPath, uint64_t& bytes) {
  if (auto p = CurrentProbes(); p.diskFree) return p.diskFree(osPath, bytes);
  struct statvfs st;
  if (statvfs(osPath.empty() ? "." : osPath.c_str(), &st) != 0) return false;
  // f_bavail leaves out blocks reserved for the superuser and is counted in units of f_frsize:
  // 1000 blocks of 4096 give 4,096,000 bytes.
  bytes = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
  return true;
}

}  // namespace plat::sys
