// A program started with posix_spawn, the end of its first frame seen through the shot
// file it writes (inotify), its exit (a pidfd) and its peak resident set from wait4.  The
// waits block in poll, so that waiting costs the measured core nothing: the child's time
// is not broken into by this process waking up every millisecond.
#include "bench_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>

extern char** environ;

namespace bench_report {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

namespace {
// The CPU time a running child has used so far, every thread, or -1.
double ChildCpuMs(pid_t pid) {
  clockid_t clock;
  timespec ts{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &ts) != 0) return -1;
  return ts.tv_sec * 1e3 + ts.tv_nsec * 1e-6;
}

// A descriptor that becomes readable when the child ends, or -1 where the system has none.
int OpenPidFd(pid_t pid) {
#if defined(SYS_pidfd_open)
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}
}  // namespace

SpawnFigures Spawn(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& extraEnv, const std::string& shotDir, double timeoutMs) {
  SpawnFigures out;
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = {program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  int watch = -1;
  if (!shotDir.empty()) {
    watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, shotDir.c_str(), IN_CLOSE_WRITE) < 0) {
      close(watch);
      watch = -1;
    }
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const double start = NowMs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    if (watch >= 0) close(watch);
    return out;
  }
  int status = 0;
  rusage usage{};
  bool exited = false;
  const int exitFd = OpenPidFd(pid);
  while (!exited) {
    const double left = timeoutMs - (NowMs() - start);
    if (left <= 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      if (watch >= 0) close(watch);
      if (exitFd >= 0) close(exitFd);
      return out;
    }
    pollfd p[2] = {{exitFd, POLLIN, 0}, {watch >= 0 && out.firstFrameMs < 0 ? watch : -1, POLLIN, 0}};
    // Without a pidfd the exit is looked at every millisecond.
    if (poll(p, 2, static_cast<int>(std::min(left, exitFd >= 0 ? 1000.0 : 1.0))) > 0 && (p[1].revents & POLLIN)) {
      alignas(inotify_event) char buf[4096];
      if (read(watch, buf, sizeof(buf)) > 0) {
        out.firstFrameCpuMs = ChildCpuMs(pid);
        out.firstFrameMs = NowMs() - start;
      }
    }
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      out.exitMs = NowMs() - start;
      exited = true;
    }
  }
  if (watch >= 0) close(watch);
  if (exitFd >= 0) close(exitFd);
  out.peakKb = usage.ru_maxrss;
  out.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

}  // namespace bench_report
