/*
 * Loads, saves, clears and copies records of different layouts with the same loops, which walk the
 * member addresses that a record's RegisterFields hands in. Load, Save, Clear and CopyFields build
 * that registration anew before they walk it, while LoadStrings, SaveStrings and StripCR use the
 * one already there and so need a Register first. A stored record is a field count and the raw
 * field bytes, then a string count and the strings, each behind a length word. A count or length
 * that cannot be right ends the file through End, which LoadFile turns into its 0.
 */
#include "foundation/record.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/globals.h"

cDataRecord& cDataRecord::operator=(const cDataRecord& src) {
  // The registration stays the destination's own; the derived class copies the data.
  if (this != &src) const_cast<cDataRecord&>(src).Prepare(g_nDataVersion);
  return *this;
}

void cDataRecord::Prepare(int) {}

void cDataRecord::RegisterFields(int) {}

cDataRecord::Registration& cDataRecord::Reg() {
  if (!m_pReg) m_pReg = std::make_unique<Registration>();
  return *m_pReg;
}

const cSafeVector<DATAFIELD>& cDataRecord::Fields() const {
  // A record without a registration shares this empty list, so asking for its fields allocates
  // nothing.
  static const cSafeVector<DATAFIELD> kNone;
  return m_pReg ? m_pReg->fields : kNone;
}

const cSafeVector<DATASTRING>& cDataRecord::Strings() const {
  static const cSafeVector<DATASTRING> kNone;
  return m_pReg ? m_pReg->strings : kNone;
}

void cDataRecord::Register(int version) {
  Registration& reg = Reg();
  // Emptied first because RegisterFields only appends: without this, a second Save would write the
  // fields twice.
  reg.fields.clear();
  reg.strings.clear();
  RegisterFields(version);
}

void cDataRecord::ReleaseRegistration() { m_pReg.reset(); }

void cDataRecord::DumpLists(cRecordDumper&) {}

void cDataRecord::AddField(void* member, int count, int size, bool isUnsigned, const char* name) {
  Reg().fields.push_back(DATAFIELD{this, member, count, static_cast<int8_t>(size), isUnsigned, name});
}

void cDataRecord::AddInt(int32_t* m, int count, const char* name) { AddField(m, count, 4, false, name); }
void cDataRecord::AddInt(uint32_t* m, int count, const char* name) { AddField(m, count, 4, true, name); }
void cDataRecord::AddShort(int16_t* m, int count, const char* name) { AddField(m, count, 2, false, name); }
void cDataRecord::AddShort(uint16_t* m, int count, const char* name) { AddField(m, count, 2, true, name); }
void cDataRecord::AddByte(uint8_t* m, int count, const char* name) { AddField(m, count, 1, true, name); }
void cDataRecord::AddByte(int8_t* m, int count, const char* name) { AddField(m, count, 1, false, name); }
void cDataRecord::AddByte(char* m, int count, const char* name) { AddField(m, count, 1, false, name); }
void cDataRecord::AddDouble(double* m, int count, const char* name) { AddField(m, count, 8, false, name); }

void cDataRecord::AddString(std::string* member, int count, const char* name) {
  for (int i = 0; i < count; ++i) Reg().strings.push_back(DATASTRING{this, member, name});
}

namespace {
// Size of the whole member in bytes, so 3 elements of 4 bytes give 12. A count or size of zero or
// below gives 0, which keeps a negative count from turning into a huge size_t.
size_t FieldBytes(const DATAFIELD& f) {
  if (f.count <= 0 || f.size <= 0) return 0;
  return static_cast<size_t>(f.count) * static_cast<size_t>(f.size);
}
}  // namespace

void cDataRecord::Load(cDataFile* file) {
  // The layout must be that of the file's version, as the file holds no field names or sizes to
  // check against.
  Register(g_nReadVersion);
  uint32_t n = 0;
  if (file->ReadU32(n)) {
    // A file that names more entries than its version registers was not written by
    // this format (damaged, or a layout this player does not know): nothing of it is
    // read, and the file counts as damaged.
    cSafeVector<DATAFIELD>& fields = Reg().fields;
    if (n > fields.size()) {
      file->End();
    } else {
      // A count below the registered one is accepted: with 10 fields registered and n = 8, the
      // last two keep the values they had before.
      for (uint32_t i = 0; i < n; ++i) {
        DATAFIELD& f = fields[i];
        const size_t bytes = FieldBytes(f);
        // A null member takes no bytes from the file, just as Save writes none for it, so the two
        // stay in step.
        if (f.member && bytes && !file->Read(f.member, bytes)) break;
      }
      LoadStrings(file);
    }
  }
  // Comes before the line below, so that it walks the strings of the version just read; afterwards
  // the registration describes the current version again.
  if (g_bStripCR) StripCR();
  if (g_nReadVersion != g_nDataVersion) Register(g_nDataVersion);
}

void cDataRecord::LoadStrings(cDataFile* file) {
  uint32_t m = 0;
  if (!file->ReadU32(m)) return;
  // More strings than registered, or more than the rest of the file can hold (every
  // item has at least its length word): damaged.
  const cSafeVector<DATASTRING>& strings = Strings();
  // The product is taken in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0 and
  // pass.
  if (m > strings.size() || static_cast<uint64_t>(m) * 4 > file->Remaining()) {
    file->End();
    return;
  }
  std::vector<char> buffer;
  for (uint32_t i = 0; i < m; ++i) {
    const DATASTRING& s = strings[i];
    uint32_t len = 0;
    if (!file->ReadU32(len)) return;
    if (len <= 1) {
      // L = 1 is the empty string; L = 0 (never written) reads as empty too.
      if (s.member) s.member->clear();
      continue;
    }
    // Tested before the resize, so a damaged length cannot ask for more memory than the file has
    // bytes left.
    if (len > file->Remaining()) {
      file->End();
      return;
    }
    buffer.resize(len);
    if (!file->Read(buffer.data(), len)) return;
    // The stored length counts the closing zero, so strnlen drops it; it also stops at len when
    // that zero is missing.
    if (s.member) s.member->assign(buffer.data(), strnlen(buffer.data(), len));
  }
}

void cDataRecord::Save(cDataFile* file) {
  Register(g_nDataVersion);
  const cSafeVector<DATAFIELD>& fields = Reg().fields;
  file->WriteU32(static_cast<uint32_t>(fields.size()));
  for (const DATAFIELD& f : fields) {
    if (f.member) file->Write(f.member, FieldBytes(f));
  }
  SaveStrings(file);
}

void cDataRecord::SaveStrings(cDataFile* file) {
  const cSafeVector<DATASTRING>& strings = Strings();
  file->WriteU32(static_cast<uint32_t>(strings.size()));
  for (const DATASTRING& s : strings) {
    static const std::string kEmpty;
    const std::string& text = s.member ? *s.member : kEmpty;
    // Text ends at its first zero byte, as it will when read back; anything behind that is not
    // saved.
    const size_t len = strnlen(text.c_str(), text.size());
    file->WriteU32(static_cast<uint32_t>(len + 1));
    // "ab" is stored as length 3 and the bytes a, b, 0. An empty string is length 1 with no bytes
    // at all, which is why LoadStrings reads nothing further for lengths up to 1.
    if (len) {
      file->Write(text.data(), len);
      file->Write("", 1);
    }
  }
}

// A damaged file (one that ends early, or holds a count beyond its version's
// registration or the rest of the file) is not loaded either: 0, the record holding
// what was read before the damage.
int cDataRecord::LoadFile(const char* path) {
  cDataFile* file = OpenDataRead(path);
  if (!file) return 0;
  Load(file);
  const bool complete = !file->Ended();
  CloseData(file);
  return complete ? 1 : 0;
}

int cDataRecord::SaveFile(const char* path) {
  return SaveDataReplacing(path, [this](cDataFile* file) { Save(file); });
}

// Members that RegisterFields does not name for the current version keep their values.
void cDataRecord::Clear() {
  Register(g_nDataVersion);
  for (const DATAFIELD& f : Reg().fields) {
    if (f.member) std::memset(f.member, 0, FieldBytes(f));
  }
  for (const DATASTRING& s : Reg().strings) {
    if (s.member) s.member->clear();
  }
}

void cDataRecord::CopyFields(const cDataRecord& src) {
  // The cast only serves to rebuild the source's registration; its members are not changed.
  cDataRecord& source = const_cast<cDataRecord&>(src);
  Register(g_nDataVersion);
  source.Register(g_nDataVersion);
  cSafeVector<DATAFIELD>& fields = Reg().fields;
  const cSafeVector<DATAFIELD>& sourceFields = source.Reg().fields;
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    DATAFIELD& dst = fields[static_cast<size_t>(i)];
    // Entries are paired by position alone, so both records must register the same members in the
    // same order.
    const DATAFIELD& from = sourceFields.At(i);
    // Never copy more than both members hold.
    const size_t bytes = std::min(FieldBytes(dst), FieldBytes(from));
    if (dst.member && from.member && bytes && dst.member != from.member) std::memmove(dst.member, from.member, bytes);
  }
  cSafeVector<DATASTRING>& strings = Reg().strings;
  const cSafeVector<DATASTRING>& sourceStrings = source.Reg().strings;
  for (int i = 0; i < static_cast<int>(strings.size()); ++i) {
    DATASTRING& dst = strings[static_cast<size_t>(i)];
    const DATASTRING& from = sourceStrings.At(i);
    if (dst.member && from.member && dst.member != from.member) *dst.member = *from.member;
  }
}

void cDataRecord::StripCR() {
  for (const DATASTRING& s : Strings()) {
    // Working byte by byte cannot split a double-byte character, since trail bytes of code page
    // 932 start at 0x40.
    if (s.member) s.member->erase(std::remove(s.member->begin(), s.member->end(), '\r'), s.member->end());
  }
}
