/*
 * Checks the log file, the message boxes and the trace file by reading written bytes back and
 * taking the records of headless boxes. WriteLog and WriteLogError need an open log to write to,
 * while tracing is turned on and given its file by SetTrace. Literals are in code page 932 and
 * recorded boxes in UTF-8, so box texts are converted before they are compared. The last test
 * covers tracing during the exit of the process.
 */
#include "foundation/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::RecordingMainWindow;
using testing_support::ScopedTempDir;

namespace {
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Boxes must be recorded instead of shown, or a test would wait for a click; the record is
    // then emptied of earlier boxes.
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
    SetTrace(0, kTraceFileName);
  }
  void TearDown() override {
    SetTrace(0, kTraceFileName);
    OpenLog("Report_Game.txt");  // leave a valid log for later tests in this folder
  }
  std::string File(const char* name) { return ReadFileBytes(dir.path() + "/" + name); }
  ScopedTempDir dir;
  RecordingMainWindow window;
};
}  // namespace

TEST_F(LogTest, WriteLogBeforeOpenLogWritesNothing) {
  // A log opened in a folder that no longer exists stands for "before OpenLog".
  {
    // The folder is removed at the end of this block, so the log file can no longer be written.
    ScopedTempDir other;
    ASSERT_EQ(1, OpenLog("gone.txt"));
  }
  EXPECT_EQ(0, WriteLog("App : ver %s", "771"));
  // A fatal error is still shown when it cannot be logged.
  EXPECT_EQ(0, WriteLogError("%s", "x"));
  EXPECT_EQ(1u, plat::TakeMessageBoxLog().size());
}

TEST_F(LogTest, LinesEndInCrLfAndKeepTheirBytes) {
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  EXPECT_EQ("", File("Report_Game.txt"));
  EXPECT_EQ(1, WriteLog("App : ver %s", "771"));
  // Literals are code page 932: "失敗" is 8E B8 94 73.
  EXPECT_EQ(1, WriteLog("%s", "失敗\n2行目"));
  EXPECT_EQ(1, WriteLogTrace("percent %% kept: %s", "100%"));
  // The newline inside the text also became CR LF, and the % in the argument was written as it
  // stands.
  EXPECT_EQ(std::string("App : ver 771\r\n\x8E\xB8\x94\x73\r\n2\x8D\x73\x96\xDA\r\npercent % kept: 100%\r\n"),
            File("Report_Game.txt"));
  // Re-opening truncates.
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  EXPECT_EQ("", File("Report_Game.txt"));
}

TEST_F(LogTest, WriteLogErrorLogsThenShowsErrorBox) {
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  EXPECT_EQ(1, WriteLogError("%s の読み込みに失敗…", "data\\System.dat"));
  auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("エラー", plat::Utf8ToSjis(boxes[0].caption));
  EXPECT_EQ("data\\System.dat の読み込みに失敗…", plat::Utf8ToSjis(boxes[0].text));
  EXPECT_EQ(MB_OK, boxes[0].type);
  EXPECT_EQ(std::string("data\\System.dat \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x81\x63\r\n"),
            File("Report_Game.txt"));
}

TEST_F(LogTest, TraceOffWritesNothingButTraceClosePosts) {
  EXPECT_EQ(0, Trace("x"));
  EXPECT_EQ(0, TraceF("%d", 1));
  EXPECT_EQ(0, DebugBoxF("%s", "never"));
  // Only the writing depends on the trace switch; the close request is posted either way.
  TraceClose(window.hwnd(), "%s", "thrown text");
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/EC_Game.txt"));
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
  EXPECT_EQ(1, window.CountCloses());
}

TEST_F(LogTest, TraceOnTruncatesOnFirstWriteThenAppends) {
  testing_support::WriteFileBytes(dir.path() + "/EC_Game.txt", "old contents\r\n");
  RestartTraceRunForTests();  // an earlier test of this process may have traced
  SetTrace(1, "EC_Game.txt");
  EXPECT_EQ(1, Trace("Exit A"));
  EXPECT_EQ(1, TraceF("Exit %c", 'B'));
  EXPECT_EQ("Exit A\r\nExit B\r\n", File("EC_Game.txt"));
}

TEST_F(LogTest, OutOfMemoryShowsBoxThenPostsClose) {
  // The script runs while the box is up, the one moment at which the order can be seen.
  plat::SetMessageBoxScript([this](const plat::MessageBoxRecord&) {
    // The close must not be posted before the user closed the box.
    EXPECT_EQ(0, window.CountCloses());
    return IDOK;
  });
  OutOfMemory();
  // The script captures this test object, so it is removed before the test ends.
  plat::SetMessageBoxScript(nullptr);
  auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("メモリが不足しています！", plat::Utf8ToSjis(boxes[0].text));
  EXPECT_EQ(1, window.CountCloses());
}

TEST_F(LogTest, MesBoxUsesDrawingLayerBoxOnlyWhenActive) {
  // The hooks are lambdas without captures and reach only static variables; these outlive a run of
  // the test, hence the reset below.
  static bool active;
  static int shown;
  active = false;
  shown = 0;
  SetMesBoxHooks([] { return active; }, [](const char*, const char*, UINT) {
    ++shown;
    return 1;
  });
  EXPECT_EQ(IDOK, ErrorBox("a"));
  EXPECT_EQ(0, shown);
  active = true;
  // IDOK is 1 too, so the count in shown is what tells the two kinds of box apart.
  EXPECT_EQ(1, MesBox("b", "c", MB_OK));
  EXPECT_EQ(1, shown);
  SetMesBoxHooks(nullptr, nullptr);
  EXPECT_EQ(1u, plat::TakeMessageBoxLog().size());
}

TEST_F(LogTest, ConcurrentWritersLoseNoLine) {
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) WriteLog("thread %d line %02d", t, i);
    });
  }
  for (auto& th : threads) th.join();
  const std::string log = File("Report_Game.txt");
  int lines = 0;
  for (size_t p = 0; (p = log.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  // 4 threads x 50 lines; each line is 18 bytes with its CR LF, so the file must hold 3600 bytes.
  EXPECT_EQ(200, lines);
  EXPECT_EQ(200u * std::string("thread 0 line 00\r\n").size(), log.size());
}

TEST(FormatTest, FormatAndAppendHaveNoLengthLimit) {
  std::string s;
  FormatString(s, "%s-%d", "a", 5);
  EXPECT_EQ("a-5", s);
  AppendFormat(s, "+%03d", 7);
  EXPECT_EQ("a-5+007", s);
  const std::string big(6000, 'x');
  FormatString(s, "%s!", big.c_str());
  EXPECT_EQ(6001u, s.size());
}

namespace {
// Set only in the child process of the last test, so an ordinary run traces nothing at exit.
std::atomic<bool> g_traceAtExit{false};
// Constructed before every other global object, so destroyed after all of them, as a
// worker thread's global cThread may be.
struct LateTracer {
  ~LateTracer() {
    if (g_traceAtExit) Trace("destroyed last");
  }
};
// 101 is the lowest priority number open to programs and is constructed first; destruction runs in
// reverse order.
LateTracer g_lateTracer __attribute__((init_priority(101)));
}  // namespace

TEST(LogLifetimeTest, TracingStillWorksWhileGlobalObjectsAreDestroyed) {
  ScopedTempDir dir;
  // Long enough that the path is not kept inside the string object itself.
  const std::string path = dir.path() + "/trace-written-at-exit.txt";
  // The block runs in a child process. It ends with std::exit because that destroys the global
  // objects, which _exit would skip.
  EXPECT_EXIT(
      {
        RestartTraceRunForTests();
        SetTrace(1, path.c_str());
        g_traceAtExit = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ("destroyed last\r\n", ReadFileBytes(path));
}
