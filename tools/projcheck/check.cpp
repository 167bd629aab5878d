// The frame of the project check: problem lines, the capture of what the system's
// readers report (bad indices post WM_CLOSE to the main window and write a log line;
// error boxes go to the headless box log), and the order of the checks.
#include "check.h"
#include "check_paths.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/record.h"
#include "data/flow/flow_refs.h"
#include "data/project/project_paths.h"
#include "data/records/game_refs.h"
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

namespace {
// The corrections the loaders made since the last look (they may load on a thread of
// their own).
struct RowFix {
  eRefTable table;
  int64_t stored, now;
  int rows;
  std::string member;
};
struct BaseFix {
  int palette, index, count;
};
std::mutex s_fixLock;
std::vector<RowFix> s_rowFixes;
std::vector<BaseFix> s_baseFixes;

void OnRowFix(eRefTable table, int64_t stored, int64_t now, int rows, const char* member) {
  std::lock_guard<std::mutex> hold(s_fixLock);
  s_rowFixes.push_back({table, stored, now, rows, member ? member : ""});
}
void OnBaseFix(int palette, int index, int count) {
  std::lock_guard<std::mutex> hold(s_fixLock);
  s_baseFixes.push_back({palette, index, count});
}

const char* TablePath(eRefTable table) {
  switch (table) {
    case REFTABLE_ANIMESET: return PathTable[kPathAnimeSet];
    case REFTABLE_ANIME: return PathTable[kPathAnime];
    case REFTABLE_EFFECT: return PathTable[kPathEffect];
    case REFTABLE_CHARAEFFECT: return PathTable[kPathCharaEffect];
    case REFTABLE_SCREFFECT: return PathTable[kPathScrEffect];
    case REFTABLE_PICTURE: return PathTable[kPathPicture];
    case REFTABLE_SOUND: return PathTable[kPathSound];
    case REFTABLE_BGM: return PathTable[kPathBgm];
    case REFTABLE_SWORDTYPE: return PathTable[kPathSwordType];
    case REFTABLE_BMPCHARAEXC: return PathTable[kPathBmpCharaExc];
  }
  return "?";
}
}  // namespace

std::string NewerVersionWords(int version) {
  return "was written by a newer version (" + std::to_string(version) + ") than the player reads (" +
         std::to_string(kDataVersion) + "); the player reads it as a record of its own version and plays it";
}

std::string TrailingBytesWords(uint64_t bytes, const char* what) {
  return std::to_string(bytes) + " bytes follow the end of " + what + "; the player leaves them unread and plays";
}

void cProjectCheck::Add(bool stops, const std::string& path, const std::string& what) {
  std::string line = std::string(stops ? "stops: " : "warns: ") + plat::SjisToUtf8(path) + ": " + what;
  // The same problem met on two ways (a stage both the map and a list lead to) is one.
  if (std::find(m_Problems.begin(), m_Problems.end(), line) != m_Problems.end()) return;
  m_Problems.push_back(std::move(line));
}

void cProjectCheck::Problem(const std::string& path, const std::string& what) { Add(true, path, what); }

void cProjectCheck::Warn(const std::string& path, const std::string& what) { Add(false, path, what); }

bool cProjectCheck::NeedFile(const std::string& path, const std::string& role, bool stops) {
  if (path.empty()) {
    Add(stops, role, "names no file");
    return false;
  }
  if (ReportOutsidePath(*this, path, role, stops)) return false;
  if (plat::fs::IsRegularFile(path)) return true;
  if (plat::fs::IsDirectory(path))
    Add(stops, path, "is a folder, not a file (" + role + ")");
  else if (plat::fs::IsSpecialFile(path))
    Add(stops, path, "is not a regular file (a FIFO, device or socket; the player does not read it; " + role + ")");
  else
    Add(stops, path, "is missing (named by " + role + ")");
  return false;
}

std::string cProjectCheck::TakeLogLines() {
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
  return lines;
}

void cProjectCheck::DiscardSideEffects() {
  const size_t problems = m_Problems.size();
  ReportSideEffects("");
  m_Problems.resize(problems);
}

int cProjectCheck::ReportSideEffects(const std::string& path, const std::vector<std::string>* told) {
  int count = 0;
  int closes = 0;
  for (const MSG& m : plat::TakePostedMessages(m_hWnd)) {
    if (m.message == WM_CLOSE) ++closes;
  }
  // The log lines written since the last look (bad indices and the readers' reports).
  const std::string lines = TakeLogLines();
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
  m_LastBoxes.clear();
  for (const plat::MessageBoxRecord& box : boxes) m_LastBoxes.push_back(box.text);
  std::vector<RowFix> rowFixes;
  std::vector<BaseFix> baseFixes;
  {
    std::lock_guard<std::mutex> hold(s_fixLock);
    rowFixes.swap(s_rowFixes);
    baseFixes.swap(s_baseFixes);
  }
  // A row the table lacks: the loaders correct it to row 0 (or 1) as the player loads the
  // data, and the game silently loses a sound, a tune or a picture (or, where the table
  // lacks that row too, ends where it uses it).  One line for each
  // reference, with how often the file makes it.
  for (size_t i = 0; i < rowFixes.size(); ++i) {
    const RowFix& f = rowFixes[i];
    bool seen = false;
    int times = 0;
    for (size_t j = 0; j < rowFixes.size(); ++j) {
      const RowFix& g = rowFixes[j];
      if (g.table == f.table && g.stored == f.stored && g.member == f.member) {
        seen = seen || j < i;
        ++times;
      }
    }
    if (seen) continue;
    if (std::find(m_BrokenTables.begin(), m_BrokenTables.end(), TablePath(f.table)) != m_BrokenTables.end()) continue;
    // The row taken in its place may be missing too: then the player ends where it uses it,
    // except for a special bitmap, which the drawing of the character only leaves out
    // (logging the bad index once).
    const bool missing = f.now < 0 || f.now >= f.rows;
    const bool drawnOnly = missing && f.table == REFTABLE_BMPCHARAEXC;
    const bool ends = missing && !drawnOnly;
    // A picture command then falls back on row 0, which names no file: the player's box
    // names none either.
    const std::string pictureBox =
        f.table == REFTABLE_PICTURE
            ? " (it shows \"" + plat::SjisToUtf8(" 読み込み失敗！") + "\", a box that names no file, since row 0 of " +
                  plat::SjisToUtf8(TablePath(f.table)) + " holds none)"
            : "";
    const std::string does =
        drawnOnly ? "; the player takes row " + std::to_string(f.now) +
                        " in its place, which the table lacks too: it logs the bad index once (\"err V[...]\"), "
                        "draws nothing for the characters drawn from it and plays on (its exit status stays 0)"
        : ends ? "; the player takes row " + std::to_string(f.now) +
                   " in its place, which the table lacks too, and ends with a bad index where it uses the row" +
                   pictureBox
             : "; the player plays on with row " + std::to_string(f.now) + " in its place: " +
                   (f.table == REFTABLE_SOUND   ? "the sound is lost"
                    : f.table == REFTABLE_BGM   ? "the tune is lost"
                    : f.table == REFTABLE_PICTURE ? "the picture is lost"
                                                  : "what the row held is lost");
    Add(ends, path,
        f.member + " names row " + std::to_string(f.stored) + " of " + plat::SjisToUtf8(TablePath(f.table)) +
            ", which holds " + std::to_string(f.rows) + " rows (0 to " + std::to_string(f.rows - 1) + ")" +
            (times > 1 ? ", " + std::to_string(times) + " times in this file" : "") + does +
            ": add the row or name one the table holds");
    ++count;
  }
  const std::string noHero = plat::SjisToUtf8("主人公が配置されていないのでプレイできません！");
  bool heroBox = false;
  for (const plat::MessageBoxRecord& box : boxes) heroBox = heroBox || box.text.find(noHero) != std::string::npos;
  for (size_t i = 0; i < baseFixes.size(); ++i) {
    const BaseFix& f = baseFixes[i];
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || (baseFixes[j].palette == f.palette && baseFixes[j].index == f.index);
    if (seen) continue;
    const std::string palette = f.palette == 1 ? "the common palette " + plat::SjisToUtf8(PathTable[kPathCommonPalette])
                                               : std::string("the stage's own palette");
    Add(heroBox, path,
        "a character takes its definition from character entry " + std::to_string(f.index) + " of " + palette +
            ", which holds " + std::to_string(f.count) + " characters; the player drops that definition" +
            (heroBox ? " (and the stage has no hero: a hero taken from this entry is lost)" : "") +
            ": put the entry back or take the character from an entry the palette holds");
    ++count;
  }
  // A close that no log line or box explains.
  if (closes > badIndexLines && boxes.empty()) {
    Problem(path, "reading it asked the program to close");
    ++count;
  }
  for (const plat::MessageBoxRecord& box : boxes) {
    if (told && std::find(told->begin(), told->end(), box.text) != told->end()) continue;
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
  if (version > kDataVersion) Warn(path, NewerVersionWords(version));
  if (ended) Problem(path, "ends before its record does (the file is cut short or damaged)");
  else if (left) Warn(path, TrailingBytesWords(left, "its record"));
  ReportSideEffects(path);
  return true;
}

void cProjectCheck::Run() {
  // The references the loaders correct are reported.
  SetRowCorrectionHook(OnRowFix);
  SetBaseCorrectionHook(OnBaseFix);
  // What the records are checked against while they load, as in the player.
  InstallLoadChecks();
  // Every stage is started as the player starts one named on its command line.
  g_bFreeStageStart = 1;
  CheckRequiredFiles();
  CheckTables();
  CheckSystem();
  CheckSystemIni();
  CheckWorldMap();
  CheckCommonPalette();
  CheckStages();
  CheckEveryStageFile();
  CheckNamedFiles();
  CheckFixedCells();
  CheckPictureTotal();
  CheckBlendTables();
  CheckWrittenFolders();
  CheckBackslashNames();
  ReportSetUpPictures();
  CloseSetUpDrawing();
  SetRowCorrectionHook(nullptr);
  SetBaseCorrectionHook(nullptr);
}
