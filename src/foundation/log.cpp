#include "foundation/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "platform/fs/path.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"

namespace {

// The logs' state.  It is never destroyed, as the message hub is not: threads are
// stopped, and write their trace lines, from destructors of global objects.
struct LogState {
  std::mutex mutex;  // serialises every write to the main and trace logs
  std::string logPath;
  int logFd = -1;  // the main log, open from OpenLog to the end of the process
  int traceEnabled = 0;
  std::string tracePath;
  int traceCreated = 0;
};
LogState& L() {
  static LogState* state = new LogState;
  return *state;
}

std::atomic<MesBoxActiveHook> g_mesBoxActive{nullptr};
std::atomic<MesBoxShowHook> g_mesBoxShow{nullptr};

std::string VFormat(const char* format, va_list args) {
  std::string out;
  if (!format) return out;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return out;
  out.resize(static_cast<size_t>(n) + 1);
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Writes text and a line end as a text-mode stream would: every LF becomes CR LF.  One
// write for the whole line.
bool WriteLine(int fd, const std::string& text) {
  std::string line;
  line.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '\n') line += '\r';
    line += c;
  }
  line += "\r\n";
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// A log file is only ever a plain file of the game folder with no other name: a link,
// a FIFO or device, or a file with a second (hard) link in its place is removed, never
// written through, so writing the log changes nothing outside the folder.
bool IsOwnPlainFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_nlink == 1; }

// Opens a log file for appending; with create, empties it first or makes it.  -1 when
// the name cannot be used.
int OpenLogFile(const std::string& projectPath, bool create) {
  if (projectPath.empty()) return -1;
  const std::string os = plat::fs::ToOsPath(projectPath);
  struct stat st;
  if (create && lstat(os.c_str(), &st) == 0 && !IsOwnPlainFile(st)) {
    if (S_ISDIR(st.st_mode) || unlink(os.c_str()) != 0) return -1;
  }
  // No link is followed, and nothing waits for a FIFO's reader.
  int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (create) flags |= O_CREAT | O_TRUNC;
  const int fd = open(os.c_str(), flags, 0644);
  if (fd < 0) return -1;
  if (fstat(fd, &st) != 0 || !IsOwnPlainFile(st)) {
    close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, O_APPEND);
  return fd;
}

// The main log's descriptor, or -1 when there is none or its file was deleted meanwhile
// (nothing is written then); the caller holds L().mutex.
int MainLogLocked() {
  if (L().logFd < 0) return -1;
  struct stat st;
  if (fstat(L().logFd, &st) != 0 || st.st_nlink == 0) return -1;
  return L().logFd;
}

// The trace writer; the caller holds L().mutex.
int TraceLocked(const std::string& text) {
  if (!L().traceEnabled) return 0;
  const int fd = OpenLogFile(L().tracePath, !L().traceCreated);
  if (fd < 0) return 0;
  L().traceCreated = 1;
  WriteLine(fd, text);
  close(fd);
  return 1;
}

// Log line, then the same text to the trace log (WriteLogTrace and WriteLogError).
int LogAndTrace(const std::string& text) {
  std::lock_guard<std::mutex> lock(L().mutex);
  const int fd = MainLogLocked();
  if (fd < 0) return 0;
  WriteLine(fd, text);
  TraceLocked(text);
  return 1;
}

// A message box nobody could see: its text is kept in the main log.
void LogUnshownBox(const char*, const char* text) { WriteLog("%s", text); }

}  // namespace

int OpenLog(const char* path) {
  std::lock_guard<std::mutex> lock(L().mutex);
  if (!path || !*path) return 0;
  const int fd = OpenLogFile(path, true);
  if (fd < 0) return 0;
  if (L().logFd >= 0) close(L().logFd);
  L().logFd = fd;
  L().logPath = path;
  plat::SetUnshownBoxSink(LogUnshownBox);
  return 1;
}

std::string GetLogPath() {
  std::lock_guard<std::mutex> lock(L().mutex);
  return L().logPath;
}

int WriteLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(L().mutex);
  const int fd = MainLogLocked();
  if (fd < 0) return 0;
  WriteLine(fd, text);
  return 1;
}

int WriteLogTrace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  return LogAndTrace(text);
}

int WriteLogError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  // The user is told even when the log cannot be written: these are fatal errors.
  const int logged = LogAndTrace(text);
  ErrorBox(text.c_str());
  return logged;
}

void RestartTraceRunForTests() {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().traceCreated = 0;
}

void SetTrace(int enable, const char* path) {
  std::lock_guard<std::mutex> lock(L().mutex);
  L().traceEnabled = enable;
  L().tracePath = path ? path : "";
}

int Trace(const char* text) {
  std::lock_guard<std::mutex> lock(L().mutex);
  return TraceLocked(text ? text : "");
}

int TraceText(const char* text) { return Trace(text); }

int TraceF(const char* format, ...) {
  {
    std::lock_guard<std::mutex> lock(L().mutex);
    if (!L().traceEnabled) return 0;
  }
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  return Trace(text.c_str());
}

void TraceClose(HWND window, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  Trace(text.c_str());
  if (window == g_hWndMain.load())
    CloseAfterError();
  else
    PostMessage(window, WM_CLOSE, 0, 0);
}

void SetMesBoxHooks(MesBoxActiveHook active, MesBoxShowHook show) {
  g_mesBoxActive = active;
  g_mesBoxShow = show;
}

int MesBox(const char* text, const char* caption, UINT type) {
  const MesBoxActiveHook active = g_mesBoxActive;
  const MesBoxShowHook show = g_mesBoxShow;
  if (active && show && active()) return show(text, caption, type);
  return MessageBox(g_hWndMain, text, caption, type);
}

int ErrorBox(const char* text) { return MesBox(text, "エラー", MB_OK); }

int ErrorBoxF(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

int DebugBoxF(const char* format, ...) {
  {
    std::lock_guard<std::mutex> lock(L().mutex);
    if (!L().traceEnabled) return 0;
  }
  va_list args;
  va_start(args, format);
  const std::string text = VFormat(format, args);
  va_end(args);
  return ErrorBox(text.c_str());
}

void OutOfMemory() {
  ErrorBox("メモリが不足しています！");
  CloseAfterError();
}

void FormatString(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out = VFormat(format, args);
  va_end(args);
}

void AppendFormat(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  out += VFormat(format, args);
  va_end(args);
}
