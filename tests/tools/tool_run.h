// Running the project's command-line tools from the tests: each runs as a program of
// its own, so that a crash shows as a signal instead of ending the test.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace tool_test {

struct Run {
  int status = -1;        // exit status; -1 when the program did not exit normally
  int signal = 0;         // the signal that ended it, or 0
  std::string output;     // what it wrote to its standard output
  std::string errors;     // what it wrote to stderr (RunTool only)
};

// A new empty folder under /tmp, removed with what it holds at the end of its scope.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// The built program tools/NAME/NAME (next to the test's build folder, or under
// $PLAYER_TOOLS_DIR).
std::string ToolPath(const std::string& name);
// s quoted for the shell, as one word.
std::string Quote(const std::string& s);
// Runs a shell command line and collects its standard output.
Run RunCommand(const std::string& commandLine);
// Runs a tool with arguments (each quoted for the shell).
Run RunTool(const std::string& name, std::initializer_list<std::string> args);

// Runs the real player in game, headless, with env ("NAME=value ...") and args, after
// the shell commands of `before` (such as a ulimit); it is killed after `seconds`.  Each
// run takes its instance lock in a private folder of its game copy, game/.lock (unless
// env names one), so that players of tests running side by side never see each other;
// its stderr goes to game/.lock/stderr.  The folder is made before the run, so that it
// stays writable whatever the test does to the game folder.
Run RunPlayer(const std::string& game, const std::string& env, const std::string& args = "", int seconds = 120,
              const std::string& before = "");
// What the last RunPlayer in game wrote to stderr, and the game's log.
std::string PlayerErrors(const std::string& game);

// The lines of the main log (Report_Game.txt) of the game folder, without line ends.
std::vector<std::string> LogLines(const std::string& game);

// A folder holding one freshly written sample game, written once per test program.
const std::string& PristineSample();
// A copy of the sample in a new temporary folder, removed with the object.
class SampleCopy {
 public:
  SampleCopy();
  ~SampleCopy();
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

 private:
  std::string m_path;
};

}  // namespace tool_test
