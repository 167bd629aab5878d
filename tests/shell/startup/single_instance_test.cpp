// The single-instance lock: a second process sees the holder through the kernel, and
// the restart ends it (SIGTERM, then SIGKILL after the wait); unsafe folders and links
// are refused.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/startup/single_instance.h"

namespace {
namespace fs = std::filesystem;

class InstanceLockTest : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/player-lock-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
    chmod(m_dir.c_str(), 0700);
  }
  void TearDown() override {
    if (m_child > 0) {
      kill(m_child, SIGKILL);
      waitpid(m_child, nullptr, 0);
    }
    fs::remove_all(m_dir);
  }
  // A child process that holds the lock until it is ended; with ignoreTerm it ignores
  // SIGTERM.  Returns once the child holds the lock.
  void StartHolder(bool ignoreTerm) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    m_child = fork();
    ASSERT_GE(m_child, 0);
    if (m_child == 0) {
      if (ignoreTerm) signal(SIGTERM, SIG_IGN);
      cInstanceLock lock;
      const bool ok = lock.Open("lock", m_dir) && lock.TryAcquire();
      const char c = ok ? '1' : '0';
      (void)!write(ready[1], &c, 1);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, '1');
  }
  // How the child ended: the signal, or 0 while it runs.
  int ChildSignal() {
    int status = 0;
    if (waitpid(m_child, &status, 0) != m_child) return 0;
    m_child = -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

  std::string m_dir;
  pid_t m_child = -1;
};

TEST_F(InstanceLockTest, SecondProcessSeesTheHolderAndRestartEndsItWithSigterm) {
  StartHolder(false);
  cInstanceLock lock;
  ASSERT_TRUE(lock.Open("lock", m_dir));
  EXPECT_FALSE(lock.TryAcquire());
  EXPECT_EQ(lock.Holder(), m_child);
  EXPECT_TRUE(IsSameProgram(m_child));
  EXPECT_TRUE(lock.EndHolder(500));
  EXPECT_TRUE(lock.Held());
  EXPECT_EQ(ChildSignal(), SIGTERM);
}

TEST_F(InstanceLockTest, AHolderIgnoringSigtermGetsSigkillAfterTheWait) {
  StartHolder(true);
  cInstanceLock lock;
  ASSERT_TRUE(lock.Open("lock", m_dir));
  ASSERT_FALSE(lock.TryAcquire());
  EXPECT_TRUE(lock.EndHolder(500));
  EXPECT_EQ(ChildSignal(), SIGKILL);
  EXPECT_TRUE(lock.Held());
}

TEST_F(InstanceLockTest, NoHolderMeansTheLockIsFreeAndNamedFromTheHexOfTheName) {
  cInstanceLock lock;
  ASSERT_TRUE(lock.Open("\x83\x51", m_dir));
  EXPECT_EQ(lock.Holder(), 0);
  EXPECT_TRUE(lock.TryAcquire());
  EXPECT_EQ(lock.Path(), m_dir + "/8351.lock");
}

TEST_F(InstanceLockTest, RefusesAFolderOthersCanReachAndALinkedLockFile) {
  cInstanceLock lock;
  chmod(m_dir.c_str(), 0755);
  EXPECT_FALSE(lock.Open("lock", m_dir));
  chmod(m_dir.c_str(), 0700);
  fs::create_symlink("/tmp/elsewhere", m_dir + "/6C6F636B.lock");
  EXPECT_FALSE(lock.Open("lock", m_dir));
}

TEST(InstanceLock, AnotherProgramIsNeverSignalled) {
  EXPECT_FALSE(IsSameProgram(1));
  EXPECT_FALSE(IsSameProgram(0));
}

}  // namespace
