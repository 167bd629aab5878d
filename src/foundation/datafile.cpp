/*
 * Reads and writes record files that begin with a version word. Reading checks each request
 * against the measured file size and stops for good at the first one that cannot be met;
 * cListReader applies the same limit to counts, nesting and memory. Writing only remembers a
 * failure, which CloseData reports at the end. The replacing pair writes to a temporary name and
 * renames it over the real file once all checks have passed.
 */
#include "foundation/datafile.h"

#include <cerrno>
#include <string>

#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/fs/path.h"
#include "platform/fs/replace.h"

static_assert(sizeof(double) == 8, "record files hold IEEE 754 binary64 doubles");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record files are little-endian");

cDataFile::cDataFile(FILE* f, bool writing) : m_pFile(f), m_bWriting(writing) {
  if (!writing && f) {
    // If the size cannot be measured it stays 0, and the first read of any byte ends the file.
    if (std::fseek(f, 0, SEEK_END) == 0) {
      const long size = std::ftell(f);
      m_nSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    }
    std::fseek(f, 0, SEEK_SET);
  }
}

cDataFile::~cDataFile() {
  if (m_pFile) std::fclose(m_pFile);
}

bool cDataFile::Read(void* dst, size_t n) {
  if (m_bEnded) return false;
  if (n == 0) return true;
  if (n > Remaining()) {
    m_bEnded = true;
    return false;
  }
  if (std::fread(dst, 1, n, m_pFile) != n) {
    m_bEnded = true;
    return false;
  }
  m_nPos += n;
  return true;
}

bool cDataFile::ReadU32(uint32_t& value) {
  // Read into a local, so value keeps its old content even if fread stops halfway.
  uint32_t v;
  if (!Read(&v, 4)) return false;
  value = v;
  return true;
}

void cDataFile::Write(const void* src, size_t n) {
  if (n == 0) return;
  if (std::fwrite(src, 1, n, m_pFile) != n) m_bWriteFailed = true;
  m_nPos += n;
}

void cDataFile::WriteU32(uint32_t value) { Write(&value, 4); }

uint64_t cDataFile::Remaining() const { return m_nPos < m_nSize ? m_nSize - m_nPos : 0; }

bool cDataFile::EnterList() {
  // Counted even when entry is refused, because the destructor of cListReader leaves the list in
  // either case.
  ++m_nListDepth;
  if (m_nListDepth > kMaxListDepth) m_bEnded = true;
  return !m_bEnded;
}

bool cDataFile::Claim(uint64_t bytes) {
  const uint64_t budget = m_nSize * kListBytesPerFileByte + kListAllowance;
  // Claims never pass the budget, so this subtraction cannot wrap, whereas adding bytes to the
  // claimed sum could. A file of 1000 bytes has a budget of 12000 + 65536 = 77536.
  if (m_bEnded || bytes > budget - m_nClaimed) {
    m_bEnded = true;
    return false;
  }
  m_nClaimed += bytes;
  return true;
}

cListReader::cListReader(cDataFile* file, uint64_t minElementBytes, uint64_t elementMemory)
    : m_pFile(file), m_nMinBytes(minElementBytes) {
  if (!file->EnterList()) return;
  uint32_t n = 0;
  if (!file->ReadU32(n)) return;
  // A count of 500 with at least 8 bytes each needs 4000 bytes; with 3000 left it is refused.
  if (static_cast<uint64_t>(n) * minElementBytes > file->Remaining()) {
    file->End();
    return;
  }
  // n is below 2^32 and elementMemory is an object's size: the product cannot wrap.
  if (elementMemory && !file->Claim(static_cast<uint64_t>(n) * elementMemory)) return;
  m_nCount = n;
  m_bOk = true;
}

cListReader::~cListReader() { m_pFile->LeaveList(); }

bool cListReader::Next() {
  if (!m_bOk || m_nDone >= m_nCount || m_pFile->Ended()) return false;
  // An element the rest of the file cannot hold would only run into the end.
  if (m_pFile->Remaining() < m_nMinBytes) {
    m_pFile->End();
    return false;
  }
  ++m_nDone;
  return true;
}

bool cDataFile::Flush() {
  if (!m_pFile) return false;
  if (std::fflush(m_pFile) != 0) m_bWriteFailed = true;
  return !m_bWriteFailed;
}

cDataFile* OpenDataRead(const char* path) {
  const char* name = (path && *path) ? path : "err";
  FILE* f = plat::fs::OpenFile(name, "rb");
  if (!f) {
    if (plat::fs::IsSpecialFile(name)) WriteLog("%s は通常のファイルではないため読み込みません", name);
    return nullptr;
  }
  cDataFile* file = new cDataFile(f, false);
  uint32_t version = 0;
  if (!file->ReadU32(version)) {
    delete file;
    return nullptr;
  }
  // A global: opening another file for reading replaces the version of the one before.
  g_nReadVersion = static_cast<int>(version);
  return file;
}

cDataFile* OpenDataWrite(const char* path) {
  if (!path || !*path) return nullptr;
  FILE* f = plat::fs::OpenFile(path, "wb");
  if (!f) return nullptr;
  cDataFile* file = new cDataFile(f, true);
  file->WriteU32(static_cast<uint32_t>(g_nDataVersion));
  return file;
}

bool CloseData(cDataFile* file) {
  if (!file) return false;
  bool ok = true;
  if (file->Handle()) {
    // Flushed here because the destructor ignores the result of fclose, and an error in the last
    // buffered bytes would go unnoticed.
    if (std::fflush(file->Handle()) != 0 || file->Failed()) ok = false;
  }
  delete file;
  return ok;
}

namespace {
std::string TempNameOf(const char* path) { return std::string(path) + ".tmp"; }
}  // namespace

cDataFile* BeginDataReplacing(const char* path) {
  if (!path || !*path) return nullptr;
  const std::string temp = TempNameOf(path);
  // A name left behind (a file or a planted link) is removed, never written through;
  // "x" creates the file exclusively, so a link made in between fails the open.
  plat::fs::RemoveFile(temp);
  // Cleared after the removal, so an old error is not later taken for the cause of a failed save.
  errno = 0;
  FILE* f = plat::fs::OpenFile(temp, "wbx");
  if (!f) return nullptr;
  cDataFile* file = new cDataFile(f, true);
  file->WriteU32(static_cast<uint32_t>(g_nDataVersion));
  return file;
}

int EndDataReplacing(cDataFile* file, const char* path) {
  const std::string temp = TempNameOf(path);
  const uint64_t written = file->Tell();
  bool ok = !file->Failed() && plat::fs::SyncFile(file->Handle());
  // CloseData stands first so that the file is closed even when the sync failed; the size check
  // and the rename need it closed.
  ok = CloseData(file) && ok;
  ok = ok && plat::fs::FileSize(temp) == static_cast<long long>(written);
  ok = ok && plat::fs::ReplaceFile(temp, path);
  if (!ok) {
    // The caller may tell the user why: the cause outlives the clean-up.
    const int cause = errno ? errno : EIO;
    plat::fs::RemoveFile(temp);
    errno = cause;
    return 0;
  }
  return 1;
}
