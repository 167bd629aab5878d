// Helpers shared by the test suites.
#pragma once
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace testing_support {

// A fresh temporary folder that becomes the current folder for the test's lifetime.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  const std::string& path() const { return m_path; }  // OS path
 private:
  std::string m_path;
  std::string m_oldCwd;
};

// A main window that records what is posted to it (installed as g_hWndMain).
class RecordingMainWindow {
 public:
  RecordingMainWindow();
  ~RecordingMainWindow();
  HWND hwnd() const { return m_hwnd; }
  // Messages posted since the last call.
  std::vector<MSG> Take();
  // How many WM_CLOSE messages were posted since the last Take.
  int CountCloses();
 private:
  HWND m_hwnd;
  HWND m_old;
};

// Whole file as bytes ("" when missing).
std::string ReadFileBytes(const std::string& osPath);
void WriteFileBytes(const std::string& osPath, const std::string& bytes);
// Hex dump "03 03 00 00 ..." of bytes.
std::string Hex(const std::string& bytes);

// Lets no file of the process grow past a few bytes while it lives, as a full disk
// would (writes fail with EFBIG; the signal is ignored meanwhile).
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(unsigned long bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  unsigned long m_nOldLimit = 0;
  void (*m_OldHandler)(int) = nullptr;
};

// An RLE8 BMP file declaring w x h dots whose data is one end-of-bitmap mark (a few
// bytes that claim any size).
std::string RleBombBmp(int w, int h);

}  // namespace testing_support
