// Helpers of the screenshot tests: a private Xvfb, the demo program beside the tests, child
// processes that are always stopped, and screenshots read as PPM pictures.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_support.h"

extern char** environ;

namespace xvfb_support {

inline std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return "";
}

// The demo built beside the tests (or where PLAYER_GFXDEMO says).
inline std::string DemoPath() {
  if (const char* env = std::getenv("PLAYER_GFXDEMO")) return env;
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return "";
  std::string dir(self, static_cast<size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../tools/gfxdemo/gfxdemo";
}

// A child process that is stopped and waited for when the test ends, whatever happens.
struct Child {
  pid_t pid = -1;
  ~Child() { Stop(); }
  bool Running() {
    if (pid <= 0) return false;
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      pid = -1;
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return true;
  }
  // Waits up to `ms` for the child to end by itself; true when it did.
  bool Wait(int ms) {
    for (int i = 0; i < ms / 10; ++i) {
      if (!Running()) return true;
      usleep(10 * 1000);
    }
    return !Running();
  }
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    if (!Wait(5000) && pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
  int exitCode = -1;
};

// A file descriptor closed when it goes out of scope.
struct Fd {
  int fd = -1;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }
};

// Writing to a demo that has ended must fail, not end the test program.
struct IgnoreSigpipe {
  struct sigaction old {};
  IgnoreSigpipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);
  }
  ~IgnoreSigpipe() { sigaction(SIGPIPE, &old, nullptr); }
};

inline bool Spawn(Child& child, const std::vector<std::string>& args, const std::vector<std::string>& env,
           posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  return posix_spawn(&child.pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) == 0;
}

inline std::vector<std::string> Environment(const std::vector<std::string>& drop, const std::vector<std::string>& add) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool keep = true;
    for (const std::string& d : drop)
      if (entry.compare(0, d.size() + 1, d + "=") == 0) keep = false;
    if (keep) env.push_back(entry);
  }
  env.insert(env.end(), add.begin(), add.end());
  return env;
}

inline bool WaitForFile(const std::string& path, Child& child, int ms) {
  for (int i = 0; i < ms / 20; ++i) {
    if (access(path.c_str(), F_OK) == 0) return true;
    if (!child.Running()) return false;
    usleep(20 * 1000);
  }
  return false;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
    return (static_cast<uint32_t>(p[0]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[2];
  }
};

// Reads a binary PPM with 8 bits per channel.
inline bool ReadPpm(const std::string& path, Picture& out) {
  const std::string bytes = testing_support::ReadFileBytes(path);
  size_t i = 0;
  std::vector<std::string> fields;
  while (fields.size() < 4 && i < bytes.size()) {
    while (i < bytes.size() && isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    if (i < bytes.size() && bytes[i] == '#') {
      while (i < bytes.size() && bytes[i] != '\n') ++i;
      continue;
    }
    const size_t start = i;
    while (i < bytes.size() && !isspace(static_cast<unsigned char>(bytes[i]))) ++i;
    fields.push_back(bytes.substr(start, i - start));
  }
  if (fields.size() != 4 || fields[0] != "P6" || fields[3] != "255") return false;
  out.width = std::atoi(fields[1].c_str());
  out.height = std::atoi(fields[2].c_str());
  ++i;  // the single blank after the header
  const size_t size = static_cast<size_t>(out.width) * out.height * 3;
  if (out.width <= 0 || out.height <= 0 || bytes.size() < i + size) return false;
  out.rgb.assign(bytes.begin() + static_cast<ptrdiff_t>(i), bytes.begin() + static_cast<ptrdiff_t>(i + size));
  return true;
}

inline bool Screenshot(const std::string& import, const std::string& display, const std::string& window,
                const std::string& path, Picture& out) {
  Child shot;
  if (!Spawn(shot, {import, "-display", display, "-window", window, "-depth", "8", "ppm:" + path},
             Environment({}, {}), nullptr))
    return false;
  if (!shot.Wait(120000) || shot.exitCode != 0) return false;
  return ReadPpm(path, out);
}

// Runs a program to its end with its standard output in a file; true when it ended with 0.
inline bool RunToFile(const std::vector<std::string>& args, const std::string& outPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Child child;
  const bool started = Spawn(child, args, Environment({}, {}), &actions);
  posix_spawn_file_actions_destroy(&actions);
  return started && child.Wait(120000) && child.exitCode == 0;
}

// Starts a private X server of `screen` ("WxHxD") that picks a free display number itself
// (the server tells it through -displayfd once it listens); the display name (":N"), or ""
// when it did not start.  The server does not reset when its last client leaves: a client
// that connects while it resets (a program's next window, a box after the one before it)
// would find no display.
inline std::string StartXvfb(const std::string& xvfb, Child& server, const std::string& screen = "800x600x24") {
  int ends[2];
  if (pipe(ends) != 0) return "";
  Fd readEnd{ends[0]}, writeEnd{ends[1]};
  fcntl(readEnd.fd, F_SETFD, FD_CLOEXEC);
  if (!Spawn(server,
             {xvfb, "-displayfd", std::to_string(writeEnd.fd), "-nolisten", "tcp", "-noreset", "-screen", "0", screen},
             Environment({}, {}), nullptr))
    return "";
  writeEnd.Close();
  std::string number;
  for (;;) {
    pollfd p{readEnd.fd, POLLIN, 0};
    if (poll(&p, 1, 120000) <= 0) break;
    char c;
    if (read(readEnd.fd, &c, 1) != 1 || c == '\n') break;
    number.push_back(c);
  }
  return number.empty() ? "" : ":" + number;
}

// What a shell script run on an X server of its own wrote (standard output and error),
// and its exit status (-1 when it was stopped or did not run).
struct ScriptRun {
  int status = -1;
  std::string output;
};

// Runs the shell script at `script` with DISPLAY naming a new X server of `screen`, stopped
// when the script ends.  The server picks a free display number itself, so that X tests
// running side by side never meet on one number, and the script starts once the server
// listens.  A script still running after `seconds` is stopped with all it started, and
// the output ends saying so: the script's last "step:" line tells what it waited for.
inline ScriptRun RunOnOwnXvfb(const std::string& script, const std::string& screen, int seconds = 300) {
  ScriptRun run;
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) {
    run.output = "Xvfb is not installed\n";
    return run;
  }
  Child server;
  const std::string display = StartXvfb(xvfb, server, screen);
  if (display.empty()) {
    run.output = "Xvfb did not start\n";
    return run;
  }
  run.output = "display " + display + "\n";
  const std::string limit = std::to_string(seconds);
  FILE* p = popen(("DISPLAY=" + display + " timeout -s KILL " + limit + " sh '" + script + "' 2>&1").c_str(), "r");
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) run.output.append(buf, n);
  const int w = pclose(p);
  if (WIFEXITED(w)) run.status = WEXITSTATUS(w);
  if (run.status == 128 + SIGKILL) {  // what timeout reports once it stopped the script
    run.status = -1;
    run.output += "\n[stopped after " + limit + " s: the script was still waiting (its last step above)]\n";
  }
  return run;
}

// Starts the demo with its arguments on the display; its standard input becomes the pipe
// whose writing end `commands` receives.
inline bool StartDemo(const std::string& demo, const std::string& display, const std::vector<std::string>& args,
                      Child& app, Fd& commands) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  Fd demoIn{ends[0]};
  commands.fd = ends[1];
  fcntl(commands.fd, F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, demoIn.fd, STDIN_FILENO);
  std::vector<std::string> argv{demo};
  argv.insert(argv.end(), args.begin(), args.end());
  const bool started = Spawn(app, argv,
                             Environment({"DISPLAY", "SDL_VIDEODRIVER", "PLAYER_HEADLESS", "ASAN_OPTIONS"},
                                         {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11",
                                          // SDL's X11 back end leaves a few blocks of its libraries behind.
                                          "ASAN_OPTIONS=detect_leaks=0"}),
                             &actions);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

// A test on a virtual X server of its own with the demo program: SetUp skips when Xvfb
// or ImageMagick's import is not installed, checks that the demo is built and starts
// the server (stopped when the test ends).
class XvfbDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    import = FindProgram("import");
    if (import.empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    demo = DemoPath();
    ASSERT_EQ(access(demo.c_str(), X_OK), 0) << "the demo is not built: " << demo;
    name = StartXvfb(xvfb, server);
    ASSERT_FALSE(name.empty()) << "Xvfb did not start";
  }

  std::string xvfb, import, demo;
  std::string name;  // the display
  testing_support::ScopedTempDir dir;
  IgnoreSigpipe sigpipe;
  Child server;
};

}  // namespace xvfb_support
