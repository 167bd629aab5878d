#include "support/test_support.h"

#include <unistd.h>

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
    std::snprintf(buf, sizeof(buf), "%02X", static_cast<unsigned char>(bytes[i]));
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

}  // namespace testing_support
