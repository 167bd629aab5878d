// Record files: the open file handed to the record readers and writers.
//
// A reader never trusts a length or count that the bytes left in the file cannot hold:
// such a value, or a read past the end, marks the file as ended, and every later read
// of it leaves its destination untouched (as for a file that ends early).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class cDataFile {
 public:
  cDataFile(FILE* f, bool writing);
  ~cDataFile();
  cDataFile(const cDataFile&) = delete;
  cDataFile& operator=(const cDataFile&) = delete;

  // Reads exactly n bytes; false (destination untouched) when they are not all there.
  bool Read(void* dst, size_t n);
  bool ReadU32(uint32_t& value);
  // Writes n bytes (write errors are remembered in Failed()).
  void Write(const void* src, size_t n);
  void WriteU32(uint32_t value);

  // Bytes left between the read position and the end of the file.
  uint64_t Remaining() const;
  // True once a read ran short or a count was refused; later reads do nothing.
  bool Ended() const { return m_bEnded; }
  // Marks the file as ended (a count or length that cannot fit was met).
  void End() { m_bEnded = true; }
  // True when a write failed.
  bool Failed() const { return m_bWriteFailed; }
  // Nesting of the lists being read (a list inside an element of a list is one level
  // deeper).  Files the editing tool writes nest a handful of levels; a file that nests
  // deeper than kMaxListDepth is damaged: entering a list past it ends the file.
  static constexpr int kMaxListDepth = 32;
  bool EnterList();
  void LeaveList() { --m_nListDepth; }
  // What the lists read from a file may take in memory: kListBytesPerFileByte bytes for
  // every byte of the file and kListAllowance more (the rest of the bound of 16 bytes a
  // byte is left to the strings and value lists).  Each list claims its elements' memory
  // before it reads them (cListReader); a claim past the budget ends the file, which is
  // then damaged: lists of elements that hold next to nothing (rows of no fields and no
  // strings) cannot make a file of a few megabytes take gigabytes.
  static constexpr uint64_t kListBytesPerFileByte = 12;
  static constexpr uint64_t kListAllowance = uint64_t{64} << 10;
  bool Claim(uint64_t bytes);
  uint64_t Claimed() const { return m_nClaimed; }
  // Position and raw handle, for readers that test a file itself (trailers).
  uint64_t Tell() const { return m_nPos; }
  uint64_t Size() const { return m_nSize; }
  FILE* Handle() const { return m_pFile; }
  bool Flush();

 private:
  FILE* m_pFile;
  bool m_bWriting;
  bool m_bEnded = false;
  bool m_bWriteFailed = false;
  uint64_t m_nPos = 0;
  uint64_t m_nSize = 0;
  int m_nListDepth = 0;
  uint64_t m_nClaimed = 0;
};

// Reading one list of elements: enters a nesting level, reads the u32 count and refuses
// a count whose elements (of at least minElementBytes each) the rest of the file cannot
// hold, or whose memory (elementMemory bytes each) passes the file's budget (Claim);
// that, and a nesting past the bound, end the file.  The reader then hands out
// the elements one at a time, so a list grows only by what the file really holds:
//   cListReader in(file, 8);
//   if (!in.Ok()) return;            // the list stays as it was
//   list.clear();
//   while (in.Next()) { list.emplace_back(); list.back().Load(file); }
// Next() is false once Count() elements were handed out or the file has ended (the
// element that ran into the end stays as far as it was read); it ends the file when
// the bytes left cannot hold another element.
class cListReader {
 public:
  cListReader(cDataFile* file, uint64_t minElementBytes, uint64_t elementMemory = 0);
  ~cListReader();
  cListReader(const cListReader&) = delete;
  cListReader& operator=(const cListReader&) = delete;
  bool Ok() const { return m_bOk; }
  uint32_t Count() const { return m_nCount; }
  bool Next();

 private:
  cDataFile* m_pFile;
  uint64_t m_nMinBytes;
  bool m_bOk = false;
  uint32_t m_nCount = 0;
  uint32_t m_nDone = 0;
};

// Opens a record file for reading and reads its version word into g_nReadVersion.
// A null or empty path opens "err".  Null when the file cannot be opened or is
// shorter than its version word.
cDataFile* OpenDataRead(const char* path);
// Creates or truncates a record file and writes g_nDataVersion first; null on failure.
cDataFile* OpenDataWrite(const char* path);
// Closes (and frees) the file when it is not null.  Returns false when writing it failed.
bool CloseData(cDataFile* file);

// Writes a whole record file so that a failure never destroys the file already at path:
// the version word and writeBody(file) go to a new file "<path>.tmp" in the same
// folder, created exclusively after a stale file or link of that name is removed (a
// link is never followed); every write is checked, the file is forced to disk and its
// size compared with what was written; then it is renamed over path.  1 on success; on
// any failure the temporary file is removed, the file at path is left as it was and 0
// is returned.
template <class F>
int SaveDataReplacing(const char* path, F writeBody);

// The two ends of SaveDataReplacing: null, or the new temporary file.
cDataFile* BeginDataReplacing(const char* path);
int EndDataReplacing(cDataFile* file, const char* path);

template <class F>
int SaveDataReplacing(const char* path, F writeBody) {
  cDataFile* file = BeginDataReplacing(path);
  if (!file) return 0;
  writeBody(file);
  return EndDataReplacing(file, path);
}
