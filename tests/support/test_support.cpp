/*
 * Each scoped class changes process-wide state in its constructor and puts the old value back in
 * its destructor: the current folder, the main window handle, or the file size limit with its
 * signal handler. Nested objects of one class must therefore end in reverse order of creation. The
 * free functions keep no state and only read, write, print or build byte strings.
 */
#include "support/test_support.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/globals.h"
#include "platform/win/window.h"

namespace testing_support {

ScopedTempDir::ScopedTempDir() {
  char tmpl[] = "/tmp/player-test-XXXXXX";
  const char* d = mkdtemp(tmpl);
  m_path = d ? d : "/tmp";
  m_oldCwd = std::filesystem::current_path().string();
  std::filesystem::current_path(m_path);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // The error code keeps a failure here from throwing out of the destructor.
  std::filesystem::current_path(m_oldCwd, ec);
  std::filesystem::remove_all(m_path, ec);
}

RecordingMainWindow::RecordingMainWindow() : m_hwnd(CreateHubWindow(nullptr)), m_old(g_hWndMain) {
  g_hWndMain = m_hwnd;
}

RecordingMainWindow::~RecordingMainWindow() {
  g_hWndMain = m_old;
  DestroyWindow(m_hwnd);
}

std::vector<MSG> RecordingMainWindow::Take() { return plat::TakePostedMessages(m_hwnd); }

int RecordingMainWindow::CountCloses() {
  int n = 0;
  // Take empties the queue, so messages of other kinds are dropped by the count too.
  for (const MSG& m : Take()) {
    if (m.message == WM_CLOSE) ++n;
  }
  return n;
}

std::string ReadFileBytes(const std::string& osPath) {
  std::ifstream in(osPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::string& osPath, const std::string& bytes) {
  std::ofstream out(osPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast a negative char such as 0xFF would widen to FFFFFFFF and be cut to FFF by
    // the buffer.
    std::snprintf(buf, sizeof(buf), "%02X", static_cast<unsigned char>(bytes[i]));
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(unsigned long bytes) {
  // Ignored before the limit drops, since the signal's default action ends the process.
  m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  m_nOldLimit = lim.rlim_cur;
  // Only the soft limit moves; the hard one stays, so the destructor may raise it back.
  lim.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &lim);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  rlimit lim{};
  getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = m_nOldLimit;
  setrlimit(RLIMIT_FSIZE, &lim);
  std::signal(SIGXFSZ, m_OldHandler);
}

std::string RleBombBmp(int w, int h) {
  std::string s = "BM";
  auto u32 = [&s](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&s](uint16_t v) { s.append(reinterpret_cast<const char*>(&v), 2); };
  u32(14 + 40 + 1024 + 2);  // file size
  u32(0);
  u32(14 + 40 + 1024);  // pixels
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(8);
  u32(1);  // RLE8
  u32(2);
  u32(2835);
  u32(2835);
  u32(256);
  u32(0);
  s.append(1024, '\0');
  // The explicit length is needed because the literal starts with a zero byte and would otherwise
  // give an empty string.
  s += std::string("\0\1", 2);  // end of bitmap
  return s;
}

}  // namespace testing_support
