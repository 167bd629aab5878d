#include "foundation/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>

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

// Writes text and a line end as a text-mode stream would: every LF becomes CR LF.
void WriteLine(FILE* f, const std::string& text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      std::fwrite(text.data() + start, 1, i - start, f);
      std::fwrite("\r\n", 1, 2, f);
      start = i + 1;
    }
  }
  std::fwrite(text.data() + start, 1, text.size() - start, f);
  std::fwrite("\r\n", 1, 2, f);
}

// Opens an existing file for appending ("rt+" and a seek to the end); null when the
// file is missing.
FILE* OpenForAppend(const std::string& path) {
  if (path.empty()) return nullptr;
  FILE* f = plat::fs::OpenFile(path, "rb+");
  if (f) std::fseek(f, 0, SEEK_END);
  return f;
}

// The trace writer; the caller holds L().mutex.
int TraceLocked(const std::string& text) {
  if (!L().traceEnabled) return 0;
  FILE* f = nullptr;
  if (!L().traceCreated) {
    f = plat::fs::OpenFile(L().tracePath, "wb");
    if (f) L().traceCreated = 1;
  } else {
    f = OpenForAppend(L().tracePath);
  }
  if (!f) return 0;
  WriteLine(f, text);
  std::fclose(f);
  return 1;
}

// Log line, then the same text to the trace log (WriteLogTrace and WriteLogError).
int LogAndTrace(const std::string& text) {
  std::lock_guard<std::mutex> lock(L().mutex);
  FILE* f = OpenForAppend(L().logPath);
  if (!f) return 0;
  WriteLine(f, text);
  TraceLocked(text);
  std::fclose(f);
  return 1;
}

// A message box nobody could see: its text is kept in the main log.
void LogUnshownBox(const char*, const char* text) { WriteLog("%s", text); }

}  // namespace

int OpenLog(const char* path) {
  std::lock_guard<std::mutex> lock(L().mutex);
  if (!path || !*path) return 0;
  FILE* f = plat::fs::OpenFile(path, "wb");
  if (!f) return 0;
  std::fclose(f);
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
  FILE* f = OpenForAppend(L().logPath);
  if (!f) return 0;
  WriteLine(f, text);
  std::fclose(f);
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
  PostMessage(g_hWndMain, WM_CLOSE, 0, 0);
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
