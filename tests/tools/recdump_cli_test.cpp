// recdump's command line: what it says first about a file that is missing, a folder or
// an output it cannot write, and --kind on either side of the file.
#include <gtest/gtest.h>

#include <string>

#include "tools/tool_run.h"

namespace {
using tool_test::RunTool;

// The error text is compared whole, so a usage line or a second complaint after the expected one
// would fail the case. Standard output must stay empty, which keeps messages out of anything that
// reads the JSON.
TEST(RecdumpCommandLine, NamesWhatIsWrongWithTheFileFirstAndAlone) {
  const tool_test::SampleCopy game;
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {"/nonexistent/data/System.dat", "recdump: /nonexistent/data/System.dat: cannot be opened: No such file or directory\n"},
      {game / "data/nothing.dat", "recdump: " + game / "data/nothing.dat" + ": cannot be opened: No such file or directory\n"},
      {game / "data", "recdump: " + game / "data" + ": is not a regular file (a folder)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const tool_test::Run run = RunTool("recdump", {c.file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, c.says);
    EXPECT_EQ(run.output, "");
  }
}

TEST(RecdumpCommandLine, TheKindMayComeBeforeTheFile) {
  const tool_test::SampleCopy game;
  const std::string table = game / "data/database/Sound.dat";
  const tool_test::Run after = RunTool("recdump", {table, "--kind", "sound"});
  const tool_test::Run before = RunTool("recdump", {"--kind", "sound", table});
  // The first run must succeed before the outputs are compared: two failed runs would both print
  // nothing and so agree.
  ASSERT_EQ(after.status, 0) << after.errors;
  EXPECT_EQ(before.status, 0) << before.errors;
  EXPECT_EQ(before.output, after.output);
}

// The two paths fail for different system reasons. The first lies under a folder that does not
// exist; in the second /etc/passwd is a regular file, so nothing can lie below it. The message
// must carry the reason that fits.
TEST(RecdumpCommandLine, ADefaultThatCannotBeWrittenIsNamedWithTheReason) {
  const struct {
    const char* out;
    const char* reason;
  } cases[] = {
      {"/nonexistent/a/b", "No such file or directory"},
      {"/etc/passwd/b", "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.out);
    const tool_test::Run run = RunTool("recdump", {"--default", "sound", c.out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, std::string("recdump: cannot write ") + c.out + ": " + c.reason + "\n");
  }
}

}  // namespace
