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
};

// Opens a record file for reading and reads its version word into g_nReadVersion.
// A null or empty path opens "err".  Null when the file cannot be opened or is
// shorter than its version word.
cDataFile* OpenDataRead(const char* path);
// Creates or truncates a record file and writes g_nDataVersion first; null on failure.
cDataFile* OpenDataWrite(const char* path);
// Closes (and frees) the file when it is not null.  Returns false when writing it failed.
bool CloseData(cDataFile* file);
