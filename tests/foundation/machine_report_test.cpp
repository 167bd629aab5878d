/*
 * Checks the text and numbers of a system report: Windows naming, version comparison, processor
 * texts, measured clock speed, free disk space and the lines written to the log. A fixture
 * replaces the system's probes and millisecond clock with lambdas that answer from its own
 * members, so a test sets a member and then calls the code under test. The name and format tests
 * need no fixture, because they pass their input in directly. The fake counters advance on each
 * reading, so expected clock speeds depend on how many readings are taken and in what order.
 */
#include "foundation/machine_report.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/log.h"
#include "platform/win/clock.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

namespace {
// The name member stays at its default here, so MakeOSName has to find the system's name from
// platform, major and minor.
plat::sys::OsVersion Win(int platform, int major, int minor, int build, const char* csd) {
  plat::sys::OsVersion v;
  v.platformId = platform;
  v.major = major;
  v.minor = minor;
  v.build = build;
  v.csd = csd;
  return v;
}

// A machine with fixed facts; the millisecond clock moves 250 ms per reading, so the
// clock measurement's second passes at once.
class MachineReportTest : public ::testing::Test {
 protected:
  // The lambdas read the fixture's members when they are called, not when they are installed, so a
  // test can change os, disk or maxLeaf between two calls.
  void SetUp() override {
    probes.osVersion = [this](plat::sys::OsVersion& v) {
      v = os;
      return true;
    };
    probes.cpuId = [this](uint32_t leaf, uint32_t* regs) {
      if (!hasCpuId) return false;
      if (leaf == 0) {
        regs[0] = maxLeaf;
        // The registers come in the order EAX, EBX, ECX, EDX, while the vendor text runs EBX, EDX,
        // ECX. That is why its second piece goes to index 3 and its third to index 2.
        std::memcpy(&regs[1], "Genu", 4);
        std::memcpy(&regs[3], "ineI", 4);
        std::memcpy(&regs[2], "ntel", 4);
        return true;
      }
      if (leaf == 0x80000000u) {
        regs[0] = maxExtLeaf;
        return true;
      }
      if (leaf >= 0x80000002u && leaf <= 0x80000004u) {
        // Each of the three leaves returns 16 of the 48 bytes: the first gives "Test CPU @ 3.00G",
        // the second "Hz" and zeros, the third zeros alone, which end the string.
        char text[48] = "Test CPU @ 3.00GHz";
        std::memcpy(regs, text + 16 * (leaf - 0x80000002u), 16);
        return true;
      }
      return false;
    };
    probes.performanceCounter = [this] { return perf += 1000; };
    probes.performanceFrequency = 1000000;  // 1 MHz
    probes.timeStampCounter = [this] { return tsc += 1500000000ull; };
    probes.memoryStatus = [](plat::sys::MemoryStatus& m) {
      m.totalPhys = 2147483648ull;       // 2048 MB
      m.availPhys = 1073741824ull + 524288;  // 1024.5 MB
      m.totalVirtual = 4294836224ull;    // 4095.875 MB
      m.availVirtual = 1572864;          // 1.5 MB
      return true;
    };
    probes.diskFree = [this](const std::string&, uint64_t& bytes) {
      bytes = disk;
      return diskOk;
    };
    plat::sys::SetProbes(&probes);
    plat::SetClockSource([this] { return ms += 250; });
  }
  void TearDown() override {
    // The lambdas capture this fixture, so they must be uninstalled before it is destroyed.
    plat::sys::SetProbes(nullptr);
    plat::SetClockSource(nullptr);
  }
  plat::sys::Probes probes;
  plat::sys::OsVersion os = Win(2, 6, 1, 7601, "Service Pack 1");
  bool hasCpuId = true;
  uint32_t maxLeaf = 13;
  uint32_t maxExtLeaf = 0x80000008u;
  int64_t perf = 0;
  uint64_t tsc = 0;
  // The first reading is 0xFFFFFFFA and the second wraps to 244, so elapsed time comes out right
  // only by unsigned subtraction.
  DWORD ms = 0xFFFFFF00u;  // the measurement also crosses the clock's wrap
  uint64_t disk = 10737418240ull;  // 10 GB
  bool diskOk = true;
};
}  // namespace

TEST(MachineReportNames, VersionTextAndPairFollowTheVersionTable) {
  struct Case {
    plat::sys::OsVersion v;
    const char* text;
    int major, minor;
  };
  // An empty service pack still leaves its separating space, hence the double blanks, and a
  // version with no name gives an empty one. The returned pair is not always the input: platform 1
  // reports major 1 (4.10 becomes 1, 10), 3.10 on platform 0 becomes 1, 0, and platform 3 gives 5,
  // 1.
  const Case cases[] = {
      {Win(2, 6, 1, 7601, "Service Pack 1"), "Windows 7 Service Pack 1 PID 2 Build 7601", 6, 1},
      {Win(2, 6, 2, 9200, ""), "  PID 2 Build 9200", 6, 2},
      {Win(2, 6, 0, 6002, "Service Pack 2"), "Windows Vista Service Pack 2 PID 2 Build 6002", 6, 0},
      {Win(2, 5, 1, 2600, "Service Pack 3"), "Windows XP Service Pack 3 PID 2 Build 2600", 5, 1},
      {Win(2, 5, 2, 3790, ""), "Windows XP Professional x64 Edition ?  PID 2 Build 3790", 5, 2},
      {Win(2, 5, 0, 2195, ""), "Windows 2000  PID 2 Build 2195", 5, 0},
      {Win(2, 4, 0, 1381, ""), "Windows NT 4.0  PID 2 Build 1381", 4, 0},
      {Win(2, 3, 51, 1057, ""), "Windows NT 3.51  PID 2 Build 1057", 3, 51},
      {Win(1, 4, 10, 2222, " A "), "Windows 98  A  PID 1 Build 2222", 1, 10},
      {Win(1, 4, 0, 950, ""), "Windows 95  PID 1 Build 950", 1, 0},
      {Win(1, 4, 90, 3000, ""), "Windows Me  PID 1 Build 3000", 1, 90},
      {Win(1, 4, 3, 1, ""), "  PID 1 Build 1", 1, 3},
      {Win(0, 3, 10, 0, ""), "Windows 3.1  PID 0 Build 0", 1, 0},
      {Win(3, 7, 0, 5, ""), "  PID 3 Build 5", 5, 1},
  };
  for (const Case& c : cases) {
    std::string text;
    // No case expects -1, so an output that MakeOSName failed to set would show up.
    int major = -1, minor = -1;
    MakeOSName(c.v, &text, &major, &minor);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
  // This system names itself; its kernel release stands where the service pack does.
  plat::sys::OsVersion own = Win(2, 6, 1, 0, "6.1.0-18-amd64");
  // Version 6.1 on platform 2 would otherwise read "Windows 7"; a name that is set wins over the
  // table.
  own.name = "Linux";
  std::string text;
  MakeOSName(own, &text, nullptr, nullptr);
  EXPECT_EQ(text, "Linux 6.1.0-18-amd64 PID 2 Build 0");
  int major = 0;
  MakeOSName(own, nullptr, &major, nullptr);
  EXPECT_EQ(major, 6);
}

TEST_F(MachineReportTest, IsOSAtLeastComparesMajorFirst) {
  struct Case {
    plat::sys::OsVersion v;
    bool atLeastVista;
  };
  // 5.9 must fail against 6.0 and 10.0 must pass: a high minor cannot make up for a lower major,
  // and majors compare as numbers.
  const Case cases[] = {{Win(2, 6, 0, 0, ""), true}, {Win(2, 6, 1, 0, ""), true},  {Win(2, 10, 0, 0, ""), true},
                        {Win(2, 5, 1, 0, ""), false}, {Win(2, 5, 9, 0, ""), false}, {Win(1, 4, 90, 0, ""), false}};
  for (const Case& c : cases) {
    os = c.v;
    EXPECT_EQ(IsOSAtLeast(6, 0), c.atLeastVista) << c.v.major << "." << c.v.minor;
  }
  os = Win(2, 6, 1, 0, "");
  EXPECT_TRUE(IsOSAtLeast(6, 1));
  EXPECT_FALSE(IsOSAtLeast(6, 2));
  EXPECT_FALSE(IsOSAtLeast(7, 0));
}

TEST_F(MachineReportTest, ProcessorTextsAndMeasuredClock) {
  CPUINFO cpu;
  GetCPUName(cpu);
  EXPECT_EQ(cpu.strVendor, "GenuineIntel");  // EBX, EDX, ECX
  EXPECT_EQ(cpu.strBrand, "Test CPU @ 3.00GHz");
  // The fake counter reads 1000, 2000, 3000: once the cost of a read is taken off no
  // time has passed, and the clock is 0 rather than a division by zero.
  EXPECT_EQ(cpu.dClock, 0.0);

  int reads = 0;
  probes.performanceCounter = [&reads] {
    const int64_t values[] = {1000, 1010, 1001020};  // one read costs 10 ticks
    return values[reads++ % 3];
  };
  plat::sys::SetProbes(&probes);
  tsc = 0;
  // (c1 - c0) / ((1001020 + 1000 - 2 x 1010) / 1e6 s) = 1.5e9 / 1.0 s
  EXPECT_DOUBLE_EQ(GetCPUClock(), 1.5e9);

  // The brand needs leaves up to 0x80000004. With the limit one short the whole brand is empty,
  // although the probe would still answer the first two leaves.
  maxExtLeaf = 0x80000003u;
  GetCPUName(cpu);
  EXPECT_EQ(cpu.strVendor, "GenuineIntel");
  EXPECT_EQ(cpu.strBrand, "");
  // Leaf 0 still returns the vendor bytes, but a highest leaf of 0 counts as no vendor. Reusing
  // cpu also shows that the old text is cleared.
  maxLeaf = 0;
  GetCPUName(cpu);
  EXPECT_EQ(cpu.strVendor, "");
  EXPECT_EQ(cpu.strBrand, "");
  hasCpuId = false;
  GetCPUName(cpu);
  EXPECT_EQ(cpu.strVendor, "");
}

TEST_F(MachineReportTest, DiskFreeIsClampedTo31Bits) {
  EXPECT_EQ(GetDiskFree(nullptr), 2147483647);
  disk = 1073741824ull;
  EXPECT_EQ(GetDiskFree(nullptr), 1073741824);
  // The probe still fills in 1 GiB here, so the 0 comes from its failed return value, not from the
  // byte count.
  diskOk = false;
  EXPECT_EQ(GetDiskFree("."), 0);
}

TEST_F(MachineReportTest, ReportSystemAppendsTheSevenLines) {
  ScopedTempDir dir;
  EXPECT_EQ(0, ReportSystem()) << "no log yet";
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  WriteLog("App : ver %s", "771");
  int reads = 0;
  probes.performanceCounter = [&reads] {
    // The first two readings are equal, so a read costs nothing; 1.5e9 cycles in 0.5 s give 3e9
    // Hz, printed as 3000.
    const int64_t values[] = {0, 0, 500000};  // half a second of the counter
    return values[reads++ % 3];
  };
  plat::sys::SetProbes(&probes);
  disk = 512000;  // 500 KiB
  ASSERT_EQ(1, ReportSystem());
  // Free amounts are rounded to whole megabytes and padded to three places: 1.5 becomes 2, and
  // 512000 bytes, about 0.49 MB, becomes 0.
  EXPECT_EQ(ReadFileBytes(dir.path() + "/Report_Game.txt"),
            "App : ver 771\r\n"
            "OS : Windows 7 Service Pack 1 PID 2 Build 7601\r\n"
            "CPU : GenuineIntel Test CPU @ 3.00GHz 3000\r\n"
            "Mem Total : 2048.000MB\r\n"
            "Mem Free : 1024MB\r\n"  // 1024.5 rounds to even
            "Vir Total : 4095.875MB\r\n"
            "Vir Free :   2MB\r\n"
            "HD Free :   0MB\r\n");
  OpenLog("Report_Game.txt");
}

TEST(MachineReportFormat, DiskAndMemoryLines) {
  CPUINFO cpu;
  cpu.dClock = 2999999999.0;  // cut, not rounded
  MEMSTATUS mem;
  // The disk figure is rounded where the clock is cut: 2147483647 bytes are just under 2048 MB and
  // print as 2048. Empty vendor and brand keep their separators, which leaves three blanks before
  // 2999.
  const std::string text = FormatSystemReport("", cpu, mem, 2147483647);
  EXPECT_EQ(text,
            "OS : \n"
            "CPU :   2999\n"
            "Mem Total : 0.000MB\n"
            "Mem Free :   0MB\n"
            "Vir Total : 0.000MB\n"
            "Vir Free :   0MB\n"
            "HD Free : 2048MB\n");
}
