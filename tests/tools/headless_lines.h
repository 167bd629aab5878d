// The frame lines of the headless runner read back for the tests, and a copy of the
// sample whose first stage (the one a live run plays) is another of its stage files.
#pragma once
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/tool_run.h"

namespace tool_test {

struct FrameLine {
  int frame = -1, mode = -1;
  unsigned long long state = 0;
  double heroX = 0, heroY = 0;
};

inline std::vector<FrameLine> ParseFrameLines(const std::string& output) {
  std::vector<FrameLine> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    FrameLine f;
    unsigned long long draws = 0;
    if (std::sscanf(line.c_str(), "frame %d state %llx draws %llu mode %d hero %lf %lf", &f.frame, &f.state, &draws,
                    &f.mode, &f.heroX, &f.heroY) == 6)
      lines.push_back(f);
  }
  return lines;
}

// The sample with data/stgz/<stage>.stgz_000 played as its first stage.
class SampleStage : public SampleCopy {
 public:
  explicit SampleStage(const std::string& stage) {
    namespace fs = std::filesystem;
    if (stage != "c01-1")
      fs::copy_file(*this / ("data/stgz/" + stage + ".stgz_000"), *this / "data/stgz/c01-1.stgz_000",
                    fs::copy_options::overwrite_existing);
  }
};

// tests/fixtures, from the test environment or next to this folder.
inline std::string FixturesDir() {
  if (const char* dir = std::getenv("PLAYER_FIXTURES")) return dir;
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures").string();
}

}  // namespace tool_test
