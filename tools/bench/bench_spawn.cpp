// A program started with posix_spawn, the end of its first frame seen through the shot
// file it writes (inotify, so that waiting costs the measured core nothing), its exit and
// its peak resident set from wait4.
#include "bench_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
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
  while (!exited) {
    const double left = timeoutMs - (NowMs() - start);
    if (left <= 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      if (watch >= 0) close(watch);
      return out;
    }
    if (watch >= 0 && out.firstFrameMs < 0) {
      pollfd p{watch, POLLIN, 0};
      // Short slices: the child's exit is looked at between them.
      if (poll(&p, 1, static_cast<int>(std::min(left, 20.0))) > 0) {
        alignas(inotify_event) char buf[4096];
        if (read(watch, buf, sizeof(buf)) > 0) out.firstFrameMs = NowMs() - start;
      }
    } else {
      timespec nap{0, 1000000};
      nanosleep(&nap, nullptr);
    }
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      out.exitMs = NowMs() - start;
      exited = true;
    }
  }
  if (watch >= 0) close(watch);
  out.peakKb = usage.ru_maxrss;
  out.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
              (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-3;
  out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return out;
}

}  // namespace bench_report
