/*
 * Programs are started through the shell, and what they leave behind is gathered in a Run.
 * RunCommand starts the process and reads its output and status; RunTool and RunPlayer build their
 * command lines with ToolPath and Quote and pass them to it. Game folders come from one sample
 * that make-sample writes on first use, and each SampleCopy duplicates it, so a test can change
 * its own game without touching another's.
 */
#include "tools/tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "support/test_support.h"

namespace tool_test {

TempDir::TempDir() {
  char tmpl[] = "/tmp/player-tool-test-XXXXXX";
  if (const char* made = mkdtemp(tmpl)) path = made;
  else throw std::runtime_error("cannot make a folder under /tmp");
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}
namespace fs = std::filesystem;

std::string ToolPath(const std::string& name) {
  if (const char* dir = std::getenv("PLAYER_TOOLS_DIR")) return std::string(dir) + "/" + name + "/" + name;
  // The test program lives in <build>/tests; the tools in <build>/tools/<name>.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "tools" / name / name).string();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    // A single quote cannot stand inside single quotes, so the word is closed, an escaped quote
    // added and the word reopened: it's becomes 'it'\''s'.
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

Run RunCommand(const std::string& commandLine) {
  Run run;
  FILE* p = popen(commandLine.c_str(), "r");
  // The caller sees a failed popen as status -1 with signal 0.
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) run.output.append(buf, n);
  const int w = pclose(p);
  if (WIFEXITED(w)) {
    run.status = WEXITSTATUS(w);
    // The shell reports a program killed by a signal as 128 + the signal.
    if (run.status > 128) {
      // For example 139 becomes signal 11 with status -1. A program's own exit code above 128 is
      // read the same way.
      run.signal = run.status - 128;
      run.status = -1;
    }
  } else if (WIFSIGNALED(w)) {
    run.signal = WTERMSIG(w);
  }
  return run;
}

Run RunTool(const std::string& name, std::initializer_list<std::string> args) {
  std::string line = Quote(ToolPath(name));
  for (const std::string& a : args) line += " " + Quote(a);
  char errTmpl[] = "/tmp/player-tool-stderr-XXXXXX";
  const int fd = mkstemp(errTmpl);
  if (fd < 0) return RunCommand(line + " 2>/dev/null");
  // Only the name is needed, as the shell opens the file again for the redirection.
  close(fd);
  Run run = RunCommand(line + " 2>" + Quote(errTmpl));
  if (FILE* f = std::fopen(errTmpl, "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) run.errors.append(buf, n);
    std::fclose(f);
  }
  std::remove(errTmpl);
  return run;
}

// The text in before stands directly in front of the env command, so it must end with its own
// separator, such as a semicolon. Assignments in env come after the defaults and win over them.
Run RunPlayer(const std::string& game, const std::string& env, const std::string& args, int seconds,
              const std::string& before) {
  const std::string dir = game + "/.lock";
  fs::create_directories(dir);
  // Sets the mode again on a folder left by an earlier run, which create_directories would leave
  // as it is.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
  std::string lock;
  if (env.find("PLAYER_LOCK_DIR=") == std::string::npos) lock = "PLAYER_LOCK_DIR=" + Quote(dir) + " ";
  return RunCommand("cd " + Quote(game) + " && " + before + " env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy " +
                    "SDL_AUDIODRIVER=dummy " + lock + env + " timeout -s KILL " + std::to_string(seconds) + " " +
                    Quote(ToolPath("player")) + " " + args + " 2>" + Quote(dir + "/stderr"));
}

std::string PlayerErrors(const std::string& game) {
  return testing_support::ReadFileBytes(game + "/.lock/stderr") + testing_support::ReadFileBytes(game + "/Report_Game.txt");
}

std::vector<std::string> LogLines(const std::string& game) {
  std::vector<std::string> lines;
  std::ifstream in(game + "/Report_Game.txt", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a CR LF line end leaves its CR behind after getline.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

namespace {
std::string MakeTempDir(const char* stem) {
  std::string tmpl = std::string("/tmp/") + stem + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  return tmpl;
}

struct Pristine {
  // Must stay declared before path, whose initializer uses it.
  std::string root = MakeTempDir("player-sample");
  std::string path = root + "/sample";
  Pristine() {
    const Run run = RunTool("make-sample", {path});
    if (run.status != 0) throw std::runtime_error("make-sample failed");
  }
  ~Pristine() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};
}  // namespace

const std::string& PristineSample() {
  // Built on the first call and removed when the test program exits.
  static Pristine pristine;
  return pristine.path;
}

SampleCopy::SampleCopy() : m_path(MakeTempDir("player-sample-copy")) {
  fs::copy(PristineSample(), m_path, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

SampleCopy::~SampleCopy() {
  std::error_code ec;
  fs::remove_all(m_path, ec);
}

}  // namespace tool_test
