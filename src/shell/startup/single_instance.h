// One player per user session and per game folder: a lock file in a private per-user
// runtime folder, and one in the game folder's user_data.  The
// holder of the lock is found through the kernel (the lock's owner), never from a
// process id written in a file.
#pragma once
#include <sys/types.h>

#include <string>

class cInstanceLock {
 public:
  cInstanceLock() = default;
  cInstanceLock(const cInstanceLock&) = delete;
  cInstanceLock& operator=(const cInstanceLock&) = delete;
  ~cInstanceLock() { Release(); }

  // Opens the lock file of name (a code page 932 text) in folder (empty: the user's
  // runtime folder, made with mode 0700 when missing).  False when the folder or the
  // file cannot be used safely.
  bool Open(const char* name, const std::string& folder = "");
  // Opens the lock file at path (made with mode 0600 when missing): the lock of one
  // game folder, kept in the folder itself.  False when it is a link or not a regular
  // file, or cannot be opened for writing.
  bool OpenFile(const std::string& path);
  // Takes the lock; false while another process holds it.
  bool TryAcquire();
  // The process that holds the lock, or 0 when none does.
  pid_t Holder() const;
  // Ends the holder when it is this same program of this same user: SIGTERM first (an
  // orderly close), SIGKILL when it still holds the lock after waitMs.  Then tries to
  // take the lock.  False when the holder is another program or user, or cannot be
  // signalled.
  bool EndHolder(int waitMs);
  // Closes the file; the lock goes with it.
  void Release();

  bool Held() const { return m_bHeld; }
  const std::string& Path() const { return m_strPath; }

 private:
  int m_fd = -1;
  bool m_bHeld = false;
  std::string m_strPath;
};

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is a folder of this user
// with mode 0700, else a 0700 folder in the user's cache.  Empty when none can be made.
std::string UserRuntimeFolder();
// True when process pid runs the same executable as this process, for the same user.
bool IsSameProgram(pid_t pid);
