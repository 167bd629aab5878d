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
