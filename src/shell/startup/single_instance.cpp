/*
 * Keeps a program to one running copy by holding an fcntl write lock on a file. A cInstanceLock is
 * opened first, by name or by path, then tries for the lock, and can end the process found holding
 * it; the open descriptor is what these steps share. The kernel drops the lock when its process
 * ends, so a file left behind blocks nobody.
 */
#include "shell/startup/single_instance.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A folder is usable when it is a real folder (not a link) owned by this user and
// reachable by nobody else.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return false;
  // Mask 077 picks the group and other bits: mode 0700 passes, 0750 leaves 050 and is refused.
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path) {
  // An existing folder is accepted here because PrivateFolder still has to approve it.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  return PrivateFolder(path);
}

void SleepMs(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

// Two hex digits per byte keep slashes and non-ASCII bytes out of the file name: "A/" becomes
// "412F".
std::string HexName(const char* name) {
  std::string out;
  char buf[4];
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    std::snprintf(buf, sizeof(buf), "%02X", *p);
    out += buf;
  }
  return out;
}

}  // namespace

std::string UserRuntimeFolder() {
  if (const char* xdg = std::getenv("XDG_RUNTIME_DIR"); xdg && *xdg == '/') {
    if (PrivateFolder(xdg)) return xdg;
  }
  std::string cache;
  if (const char* c = std::getenv("XDG_CACHE_HOME"); c && *c == '/') {
    cache = c;
  } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
    cache = std::string(home) + "/.cache";
    mkdir(cache.c_str(), 0700);
  } else {
    return "";
  }
  const std::string folder = cache + "/player-run-" + std::to_string(getuid());
  return MakePrivateFolder(folder) ? folder : "";
}

bool IsSameProgram(pid_t pid) {
  if (pid <= 0) return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  struct stat st {};
  if (stat(proc.c_str(), &st) != 0 || st.st_uid != getuid()) return false;
  struct stat mine {}, theirs {};
  if (stat("/proc/self/exe", &mine) != 0 || stat((proc + "/exe").c_str(), &theirs) != 0) return false;
  // Device and inode identify the executable itself, whatever path it was started by.
  return mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool cInstanceLock::Open(const char* name, const std::string& folder) {
  Release();
  const std::string dir = folder.empty() ? UserRuntimeFolder() : folder;
  if (dir.empty() || !PrivateFolder(dir)) return false;
  return OpenFile(dir + "/" + HexName(name) + ".lock");
}

bool cInstanceLock::OpenFile(const std::string& path) {
  Release();
  m_strPath = path;
  m_fd = open(m_strPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
  struct stat st {};
  if (m_fd >= 0 && (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) Release();
  return m_fd >= 0;
}

bool cInstanceLock::TryAcquire() {
  if (m_fd < 0) return false;
  if (m_bHeld) return true;
  // l_start and l_len stay zero, which makes the lock cover the whole file, even an empty one.
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  m_bHeld = fcntl(m_fd, F_SETLK, &fl) == 0;
  return m_bHeld;
}

pid_t cInstanceLock::Holder() const {
  if (m_fd < 0) return 0;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  // F_GETLK reports only locks that conflict with the caller, so a process holding the lock itself
  // gets 0 here.
  if (fcntl(m_fd, F_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return 0;
  return fl.l_pid;
}

// True does not promise the lock, since the last attempts may fail too; Held() tells. A waitMs of
// 1000 gives up to 100 tries, 10 ms apart, before SIGKILL.
bool cInstanceLock::EndHolder(int waitMs) {
  const pid_t pid = Holder();
  if (pid == 0) return TryAcquire() || true;
  if (!IsSameProgram(pid) || kill(pid, SIGTERM) != 0) return false;
  for (int waited = 0; waited < waitMs; waited += 10) {
    if (TryAcquire()) return true;
    SleepMs(10);
  }
  // Still there: the holder is made to end (it is still the same program: checked again).
  if (Holder() == pid && IsSameProgram(pid)) kill(pid, SIGKILL);
  for (int tries = 0; tries < 50 && !TryAcquire(); ++tries) SleepMs(10);
  return true;
}

void cInstanceLock::Release() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_bHeld = false;
}
