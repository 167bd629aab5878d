// projcheck: checks a project folder the way the player would meet it.
//
// The check runs in the project folder (the current folder) and reads every record
// with the system's own readers into the system's own globals, in start-up order, so
// that what it reports is what the player would run into.  Each problem is one line:
// "stops:" (the player ends, does not start or refuses the stage) or "warns:" (it plays
// on: without a sound, a tune or a picture, or after a box), the project path it
// concerns (as UTF-8), a colon and what is wrong.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/types.h"

class cDataRecord;
class cStageData;

// The words for a record file of a newer version, and for bytes after its record
// (`what`: "its record", "its last row"): the player reads such files and plays.
std::string NewerVersionWords(int version);
std::string TrailingBytesWords(uint64_t bytes, const char* what);

class cProjectCheck {
 public:
  cProjectCheck();
  ~cProjectCheck();

  // Runs every check; the problems found are in Problems().
  void Run();
  const std::vector<std::string>& Problems() const { return m_Problems; }

  // One problem about a project path (code page 932; shown as UTF-8) where the player
  // stops; `what` is UTF-8.
  void Problem(const std::string& path, const std::string& what);
  // One where the player plays on.
  void Warn(const std::string& path, const std::string& what);

  // Whether a file the data names exists, found the way the player finds it (any
  // letter case, backslashes); reports it as missing otherwise.  `role` says what
  // names it, e.g. "Sound.dat row 3".
  // `stops`: whether the player stops without it (else it plays on without it).
  bool NeedFile(const std::string& path, const std::string& role, bool stops = true);

  // Reads a record file with the system's reader (the record's own Load over an open
  // file) and reports a file that cannot be opened, one that ends before its record
  // does, bytes after the record and a version newer than the player's (both of which
  // the player passes over), and every bad index or error box the reading caused.
  // False when the file could not be opened.
  bool ReadRecord(const std::string& path, cDataRecord& record);
  // Reports the bad indices (requests to close) and error boxes caused since the last
  // call, as problems of `path`.  Returns how many there were.  The boxes whose text is
  // in `told` were reported before and get no second line.
  int ReportSideEffects(const std::string& path, const std::vector<std::string>* told = nullptr);
  // Forgets the bad indices and boxes caused since the last call.
  void DiscardSideEffects();
  // The readers' log lines (code page 932) written since the last look.
  std::string TakeLogLines();
  // A database table the player cannot load (it does not start): the references to
  // its rows are not reported as well.
  void NoteBrokenTable(const std::string& path) { m_BrokenTables.push_back(path); }

 private:
  void CheckRequiredFiles();
  void CheckTables();
  void CheckSystem();
  void CheckSystemIni();
  void CheckWorldMap();
  void CheckCommonPalette();
  void CheckStages();
  void CheckStage(const std::string& name, const std::string& role);
  void CheckEveryStageFile();
  // The loaded play stage set up as the player sets it up when play begins (nothing is
  // drawn): what it refuses ("stops:") and what it logs and plays on after ("warns:").
  void CheckStageSetUp(const std::string& file);
  // The drawing layer, the fonts and the run-time tables of start-up, opened once for the
  // stage set-ups (no window); false when they cannot be (the grid's set-up alone then).
  bool OpenSetUpDrawing();
  void CloseSetUpDrawing();
  // The pictures the set-ups could not load that no other check named, one line each.
  void ReportSetUpPictures();
  void CheckCells(const std::string& file, const cStageData& stage);
  void CheckFixedCells();
  void CheckMapCells();
  void CheckBlendTables();
  void CheckCodeTexts(const std::string& file);
  void Add(bool stops, const std::string& path, const std::string& what);
  void CheckNamedFiles();
  void CheckBackslashNames();
  void CheckPicture(const std::string& path, const std::string& role, bool stops = true);
  // A background layer's picture: without it the player plays on with the layer black.
  void CheckBackPicture(const std::string& path, const std::string& role);
  void CheckSound(const std::string& path, const std::string& role);
  void CheckMusic(const std::string& path, const std::string& role);
  // A tune read with the player's own MIDI or Ogg Vorbis reader.
  void CheckTune(const std::string& file, bool midi, const std::string& role);
  void CheckPictureTotal();
  void CheckWrittenFolders();

  std::vector<std::string> m_Problems;
  std::vector<std::string> m_CheckedStages;  // numbered files already checked
  std::vector<std::string> m_Pictures;       // every picture file checked, in order
  std::vector<std::string> m_BackPictures;   // background pictures already checked
  std::vector<std::string> m_BrokenTables;   // tables that stop the player as they load
  std::vector<std::string> m_SetUpLines;     // log lines of the stage set-ups already reported
  std::vector<std::string> m_LastBoxes;  // the texts of the boxes ReportSideEffects last took
  // Boxes of the set-ups about the pictures of every stage's entry, reported once.
  std::vector<std::string> m_SetUpBoxes;
  // Pictures the set-ups could not load, with what to say of each.
  std::vector<std::pair<std::string, std::string>> m_SetUpPictures;
  int m_nDrawing = 0;  // the set-ups' drawing layer: 0 not tried yet, 1 open, -1 cannot open
  bool m_bHaveSystem = false;  // data\System.dat was read (the checks that need it run)
  HWND m_hWnd = nullptr;
  HWND m_hOldMain = nullptr;
  std::string m_LogPath;  // OS path of the log that catches the readers' lines
  long m_LogRead = 0;     // bytes of it already looked at
};
