// The main log, the trace log, message boxes and the two string formatters.
//
// The main log ("Report_Game.txt") is created by OpenLog and kept open on one
// descriptor; every line is one unbuffered write, so the log is complete on disk after
// each call.  The log is only ever a plain file of its own: a link (or a FIFO, device
// or hard-linked file) in its place is replaced by a new file, never written through.  Lines are written as the program holds
// them (code page 932) and every line feed becomes CR LF, as a text-mode file would
// write it.  Writers on several threads are serialised.
#pragma once
#include <string>

#include "platform/win/types.h"

#define PLAYER_PRINTF(f, a) __attribute__((format(printf, f, a)))

constexpr const char* kLogFileName = "Report_Game.txt";
constexpr const char* kTraceFileName = "EC_Game.txt";

// Main log.
int OpenLog(const char* path);
int WriteLog(const char* format, ...) PLAYER_PRINTF(1, 2);
int WriteLogTrace(const char* format, ...) PLAYER_PRINTF(1, 2);
// Logs and traces the text, then shows it in an error box (also when the log
// cannot be written; the result is then 0).
int WriteLogError(const char* format, ...) PLAYER_PRINTF(1, 2);

// Trace log.
void SetTrace(int enable, const char* path);
// Tests: the next trace write is the first of a run again (it empties the file).
void RestartTraceRunForTests();
int Trace(const char* text);
int TraceText(const char* text);
int TraceF(const char* format, ...) PLAYER_PRINTF(1, 2);
void TraceClose(HWND window, const char* format, ...) PLAYER_PRINTF(2, 3);

// Message boxes.
int MesBox(const char* text, const char* caption, UINT type);
int ErrorBox(const char* text);
int ErrorBoxF(const char* format, ...) PLAYER_PRINTF(1, 2);
int DebugBoxF(const char* format, ...) PLAYER_PRINTF(1, 2);
void OutOfMemory();

// String formatters (printf rules; the result is never cut short).
void FormatString(std::string& out, const char* format, ...) PLAYER_PRINTF(2, 3);
void AppendFormat(std::string& out, const char* format, ...) PLAYER_PRINTF(2, 3);

// The drawing layer plugs in its own message box for full screen: `active` tells
// whether the drawing layer runs in full screen, `show` is its box.
using MesBoxActiveHook = bool (*)();
using MesBoxShowHook = int (*)(const char* text, const char* caption, UINT type);
void SetMesBoxHooks(MesBoxActiveHook active, MesBoxShowHook show);

// The path given to OpenLog ("" before it).
std::string GetLogPath();
