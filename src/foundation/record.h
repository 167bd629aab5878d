// The record framework: every record of a project or save file derives from
// cDataRecord and registers its plain members for a data version, in file order.
// The base class reads, writes, clears and copies the record by walking that
// registration (see datafile.h for the file itself).
//
// The registration is only a cache rebuilt by every walking operation, so it always
// points into the record that owns it: copies and moves of a record never take the
// source's entries, and derived classes may use the default copy operations for
// their members.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/datafile.h"
#include "foundation/safe_container.h"

class cDataRecord;

// One registered numeric member: count consecutive elements of size 1, 2, 4 or 8 bytes.
// name and isUnsigned only serve the record dumper (tools/recdump); files do not hold them.
struct DATAFIELD {
  cDataRecord* owner = nullptr;
  void* member = nullptr;
  int32_t count = 0;
  int8_t size = 0;
  bool isUnsigned = false;
  const char* name = nullptr;
};

// One registered string member (code page 932 bytes).
struct DATASTRING {
  cDataRecord* owner = nullptr;
  std::string* member = nullptr;
  const char* name = nullptr;
};

class cRecordDumper;

class cDataRecord {
 public:
  cDataRecord() = default;
  virtual ~cDataRecord() = default;
  // Copies start with an empty registration; they register themselves before use.
  // (noexcept, so that lists of records move their elements when they grow.)
  cDataRecord(const cDataRecord&) noexcept {}
  cDataRecord& operator=(const cDataRecord& src);

  virtual void Prepare(int version);
  virtual void RegisterFields(int version);
  virtual void Load(cDataFile* file);
  virtual void Save(cDataFile* file);

  void LoadStrings(cDataFile* file);
  void SaveStrings(cDataFile* file);

  // Whole files.  LoadFile: 1 when the file was opened and read whole, 0 when it cannot
  // be opened (record unchanged) or is damaged (see record.cpp).  SaveFile replaces the file as a whole through a
  // temporary file (SaveDataReplacing): 1 on success, 0 with the old file untouched.
  int LoadFile(const char* path);
  int SaveFile(const char* path);

  // Zeroes every registered member and empties every registered string.
  void Clear();
  // Copies the registered members of another record of the same class.
  void CopyFields(const cDataRecord& src);
  // Removes carriage returns from every registered string (right after Load only).
  void StripCR();

  // The registration (empty while the record holds none).
  const cSafeVector<DATAFIELD>& Fields() const;
  const cSafeVector<DATASTRING>& Strings() const;
  // Registers for a version (as every walking operation does first).
  void Register(int version);
  // Frees the registration (the next walking operation makes it again).  Readers of
  // long lists call it for each element, whose memory is then its members alone and
  // one pointer beside its table of virtual functions.
  void ReleaseRegistration();
  // Hands the record's own lists and optional sub-records to a dumper (tools).
  virtual void DumpLists(cRecordDumper& dumper);

 protected:
  // Registration helpers; name is the member's name for the record dumper.
  void AddInt(int32_t* member, int count = 1, const char* name = nullptr);
  void AddInt(uint32_t* member, int count = 1, const char* name = nullptr);
  void AddShort(int16_t* member, int count = 1, const char* name = nullptr);
  void AddShort(uint16_t* member, int count = 1, const char* name = nullptr);
  void AddByte(uint8_t* member, int count = 1, const char* name = nullptr);
  void AddByte(int8_t* member, int count = 1, const char* name = nullptr);
  void AddByte(char* member, int count = 1, const char* name = nullptr);
  void AddDouble(double* member, int count = 1, const char* name = nullptr);
  void AddString(std::string* member, int count = 1, const char* name = nullptr);

  // Reads a list of records: a u32 count n, then up to n bodies, each into an element
  // constructed and appended just before it is read (cListReader).  The list first
  // claims the memory of its n elements from the file's budget (copies times their
  // size, for lists the game keeps that many copies of): a count that the rest of the
  // file or its budget cannot hold ends the reading and leaves the list as it was; a
  // file that ends inside the list leaves the elements read so far.  The list gets new
  // storage of room for n elements (what it held before is freed), and each element lets
  // go of its registration once read, so that it takes its members alone.
  template <class V>
  static void LoadRecordList(cDataFile* file, V& list, int copies = 1);
  // The same for a list the game holds at most `keep` elements of: the elements after
  // the first `keep` are read (the file goes on after them) and dropped.
  template <class V>
  static void LoadRecordListUpTo(cDataFile* file, V& list, size_t keep, uint64_t minElementBytes = 8);
  template <class V>
  static void SaveRecordList(cDataFile* file, V& list);
  // Lists of plain numbers: a u32 count, then the raw values.
  template <class V>
  static void LoadValueList(cDataFile* file, V& list);
  template <class V>
  static void SaveValueList(cDataFile* file, const V& list);

 private:
  // The registration lives apart from the record, so that a record that lets go of it
  // keeps a single null pointer in its place.
  struct Registration {
    cSafeVector<DATAFIELD> fields;
    cSafeVector<DATASTRING> strings;
  };
  Registration& Reg();
  std::unique_ptr<Registration> m_pReg;

  void AddField(void* member, int count, int size, bool isUnsigned, const char* name);
  template <class V>
  static void ReadList(cDataFile* file, V& list, size_t keep, uint64_t minElementBytes, uint64_t copies);
};

template <class V>
void cDataRecord::LoadRecordList(cDataFile* file, V& list, int copies) {
  ReadList(file, list, static_cast<size_t>(-1), 8, copies < 1 ? 1 : static_cast<uint64_t>(copies));
}

template <class V>
void cDataRecord::LoadRecordListUpTo(cDataFile* file, V& list, size_t keep, uint64_t minElementBytes) {
  ReadList(file, list, keep, minElementBytes, 1);
}

template <class V>
void cDataRecord::ReadList(cDataFile* file, V& list, size_t keep, uint64_t minElementBytes, uint64_t copies) {
  using T = typename V::value_type;
  cListReader in(file, minElementBytes);
  if (!in.Ok()) return;
  const size_t kept = std::min<size_t>(in.Count(), keep);
  if (!file->Claim(static_cast<uint64_t>(kept) * sizeof(T) * copies)) return;
  V().swap(list);
  list.reserve(kept);
  while (list.size() < kept && in.Next()) {
    list.emplace_back();
    list.back().Load(file);
    list.back().ReleaseRegistration();
  }
  if (!in.Next()) return;
  T dropped;
  do {
    dropped.Load(file);
  } while (in.Next());
}

template <class V>
void cDataRecord::SaveRecordList(cDataFile* file, V& list) {
  file->WriteU32(static_cast<uint32_t>(list.size()));
  for (auto& element : list) element.Save(file);
}

template <class V>
void cDataRecord::LoadValueList(cDataFile* file, V& list) {
  using T = typename V::value_type;
  uint32_t n = 0;
  if (!file->ReadU32(n)) return;
  if (static_cast<uint64_t>(n) * sizeof(T) > file->Remaining()) {
    file->End();
    return;
  }
  V values(n);
  if (n && !file->Read(values.data(), sizeof(T) * n)) return;
  list.swap(values);
}

template <class V>
void cDataRecord::SaveValueList(cDataFile* file, const V& list) {
  using T = typename V::value_type;
  file->WriteU32(static_cast<uint32_t>(list.size()));
  if (!list.empty()) file->Write(list.data(), sizeof(T) * list.size());
}
