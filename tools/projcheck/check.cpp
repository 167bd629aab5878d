// The frame of the project check: problem lines, the capture of what the system's
// readers report (bad indices post WM_CLOSE to the main window and write a log line;
// error boxes go to the headless box log), and the order of the checks.
#include "check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/record.h"
#include "data/flow/flow_refs.h"
#include "shell/startup/project_setup.h"
#include "platform/fs/path.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"

cProjectCheck::cProjectCheck() {
  // Boxes never block: they are answered at once and collected.
  plat::ForceHeadless(1);
  plat::SetMessageBoxScript([](const plat::MessageBoxRecord& box) {
    if (box.type & MB_YESNO) return IDNO;
    return IDOK;
  });
  plat::TakeMessageBoxLog();
  m_hWnd = CreateHubWindow(nullptr);
  m_hOldMain = g_hWndMain;
  g_hWndMain = m_hWnd;
  // The readers' log lines go to a scratch file outside the project.
  char tmpl[] = "/tmp/projcheck-log-XXXXXX";
  const int fd = mkstemp(tmpl);
  if (fd >= 0) {
    close(fd);
    m_LogPath = tmpl;
    OpenLog(m_LogPath.c_str());
  }
}

cProjectCheck::~cProjectCheck() {
  g_hWndMain = m_hOldMain;
  DestroyWindow(m_hWnd);
  if (!m_LogPath.empty()) std::remove(m_LogPath.c_str());
}

void cProjectCheck::Problem(const std::string& path, const std::string& what) {
  m_Problems.push_back(plat::SjisToUtf8(path) + ": " + what);
}

bool cProjectCheck::NeedFile(const std::string& path, const std::string& role) {
  if (path.empty()) {
    Problem(role, "names no file");
    return false;
  }
  if (plat::fs::IsRegularFile(path)) return true;
  if (plat::fs::IsDirectory(path))
    Problem(path, "is a folder, not a file (" + role + ")");
  else if (plat::fs::IsSpecialFile(path))
    Problem(path, "is not a regular file (a FIFO, device or socket; the player does not read it; " + role + ")");
  else
    Problem(path, "is missing (named by " + role + ")");
  return false;
}

void cProjectCheck::DiscardSideEffects() {
  const size_t problems = m_Problems.size();
  ReportSideEffects("");
  m_Problems.resize(problems);
}

int cProjectCheck::ReportSideEffects(const std::string& path) {
  int count = 0;
  int closes = 0;
  for (const MSG& m : plat::TakePostedMessages(m_hWnd)) {
    if (m.message == WM_CLOSE) ++closes;
  }
  // The log lines written since the last look (bad indices and the readers' reports).
  std::string lines;
  if (!m_LogPath.empty()) {
    if (FILE* f = std::fopen(m_LogPath.c_str(), "rb")) {
      std::fseek(f, m_LogRead, SEEK_SET);
      char buf[4096];
      size_t n;
      while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) lines.append(buf, n);
      std::fclose(f);
      m_LogRead += static_cast<long>(lines.size());
    }
  }
  int badIndexLines = 0;
  std::string firstBadIndex;
  size_t at = 0;
  while (at < lines.size()) {
    size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    std::string line = lines.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.rfind("err ", 0) == 0) {
      if (!badIndexLines) firstBadIndex = line;
      ++badIndexLines;
    }
  }
  // One line for all the bad indices of one step: the first, and how many followed.
  if (badIndexLines) {
    Problem(path, "bad index while reading (" + firstBadIndex +
                      (badIndexLines > 1 ? ", and " + std::to_string(badIndexLines - 1) + " more" : "") + ")");
    ++count;
  }
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  // A close that no log line or box explains.
  if (closes > badIndexLines && boxes.empty()) {
    Problem(path, "reading it asked the program to close");
    ++count;
  }
  for (const plat::MessageBoxRecord& box : boxes) {
    std::string text = box.text;
    for (char& c : text) {
      if (c == '\n') c = ' ';
    }
    Problem(path, "the player would show \"" + text + "\"");
    ++count;
  }
  return count;
}

bool cProjectCheck::ReadRecord(const std::string& path, cDataRecord& record) {
  DiscardSideEffects();
  cDataFile* file = OpenDataRead(path.c_str());
  if (!file) {
    Problem(path, plat::fs::IsRegularFile(path)   ? "cannot be read (shorter than its version word)"
                  : plat::fs::IsSpecialFile(path) ? "is not a regular file (the player does not read it)"
                                                  : "is missing");
    return false;
  }
  const int version = g_nReadVersion;
  record.Load(file);
  const bool ended = file->Ended();
  const uint64_t left = file->Remaining();
  CloseData(file);
  if (version > kDataVersion)
    Problem(path, "was written by a newer version (" + std::to_string(version) + ") than the player reads (" +
                      std::to_string(kDataVersion) + ")");
  if (ended) Problem(path, "ends before its record does (the file is cut short or damaged)");
  else if (left) Problem(path, std::to_string(left) + " bytes follow the end of its record");
  ReportSideEffects(path);
  return true;
}

void cProjectCheck::Run() {
  // What the records are checked against while they load, as in the player.
  InstallLoadChecks();
  CheckRequiredFiles();
  CheckTables();
  CheckSystem();
  CheckWorldMap();
  CheckCommonPalette();
  CheckStages();
  CheckNamedFiles();
  CheckBackslashNames();
}
