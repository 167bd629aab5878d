// The machine report written to the main log at start-up, right after the version
// line: the system's version, the processor with its measured clock, physical and
// virtual memory, and the free space of the current disk.
#pragma once
#include <cstdint>
#include <string>

#include "platform/sys/machine.h"

struct CPUINFO {
  std::string strVendor;  // 12 characters of identification leaf 0 ("" when missing)
  std::string strBrand;   // the brand string ("" when missing)
  double dClock = 0;      // measured, in Hz
};

struct MEMSTATUS {
  uint64_t ullTotalPhys = 0;
  uint64_t ullAvailPhys = 0;
  uint64_t ullTotalVirtual = 0;
  uint64_t ullAvailVirtual = 0;
};

// Appends the seven report lines to the main log.  0 when the log cannot be opened.
// It takes about a second: the processor clock is measured against the millisecond
// timer.
int ReportSystem();

// The version text "%s %s PID %d Build %d" (name, service-pack text, platform id,
// build) into text and the version pair into major / minor, each when not null.
void GetOSName(std::string* text, int* major, int* minor);
// The same for a given version record.  Windows-shaped records take their name from
// the known versions; a record that names its system uses that name.
void MakeOSName(const plat::sys::OsVersion& version, std::string* text, int* major, int* minor);
// True when the running system's version pair is at least (major, minor).
bool IsOSAtLeast(int major, int minor);

void GetCPUName(CPUINFO& info);
// The processor clock in Hz: time-stamp counter ticks over one second of the
// millisecond timer, timed with the performance counter.  0 where there is no
// time-stamp counter.
double GetCPUClock();
void GetMemoryStatus(MEMSTATUS& status);
// Free bytes the current user may use on the disk of path (a project path; null: the
// current folder), at most 2147483647; 0 when it cannot be read.
int GetDiskFree(const char* path);

// The seven lines, each ending with a line feed.
std::string FormatSystemReport(const std::string& osText, const CPUINFO& cpu, const MEMSTATUS& mem, int diskFree);
