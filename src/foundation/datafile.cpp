#include "foundation/datafile.h"

#include "foundation/globals.h"
#include "platform/fs/path.h"

static_assert(sizeof(double) == 8, "record files hold IEEE 754 binary64 doubles");
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "record files are little-endian");

cDataFile::cDataFile(FILE* f, bool writing) : m_pFile(f), m_bWriting(writing) {
  if (!writing && f) {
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

bool cDataFile::Flush() {
  if (!m_pFile) return false;
  if (std::fflush(m_pFile) != 0) m_bWriteFailed = true;
  return !m_bWriteFailed;
}

cDataFile* OpenDataRead(const char* path) {
  const char* name = (path && *path) ? path : "err";
  FILE* f = plat::fs::OpenFile(name, "rb");
  if (!f) return nullptr;
  cDataFile* file = new cDataFile(f, false);
  uint32_t version = 0;
  if (!file->ReadU32(version)) {
    delete file;
    return nullptr;
  }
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
    if (std::fflush(file->Handle()) != 0 || file->Failed()) ok = false;
  }
  delete file;
  return ok;
}
