/*
 * Checks that At on the vector and list gives the element for a good index, and for a bad one
 * writes a log line, asks the main window to close and still returns a usable reference. That
 * reference is the first element of a filled vector; for an empty vector or a list it is a
 * fallback shared per element type. The fixture supplies a fresh log and a window that counts the
 * close requests.
 */
#include "foundation/safe_container.h"

#include <gtest/gtest.h>

#include "foundation/log.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::RecordingMainWindow;
using testing_support::ScopedTempDir;

namespace {
struct Surface {
  int a;
  double b;
  char name[20];
};

class SafeContainerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, OpenLog("Report_Game.txt")); }
  std::string Log() { return ReadFileBytes(dir.path() + "/Report_Game.txt"); }
  ScopedTempDir dir;
  RecordingMainWindow window;
};
}  // namespace

TEST_F(SafeContainerTest, GoodIndexReturnsElementWithoutReport) {
  cSafeVector<int> v{10, 20, 30};
  EXPECT_EQ(30, v.At(2));
  v.At(1) = 5;
  EXPECT_EQ(5, v[1]);
  cSafeList<int> l{1, 2, 3};
  EXPECT_EQ(3, l.At(2));
  EXPECT_EQ("", Log());
  EXPECT_EQ(0, window.CountCloses());
}

TEST_F(SafeContainerTest, BadVectorIndexLogsClosesAndReturnsFirst) {
  struct Case {
    int index;
    const char* line;
  };
  // The line shows the index, then the element count and the element size: 3 ints of 4 bytes.
  const Case cases[] = {{-1, "err V[-1] ( 3 , 4 )\r\n"}, {3, "err V[3] ( 3 , 4 )\r\n"}, {12, "err V[12] ( 3 , 4 )\r\n"}};
  for (const Case& c : cases) {
    cSafeVector<int> v{7, 8, 9};
    // The log grows across the cases, so each is compared with what was there before.
    std::string before = Log();
    EXPECT_EQ(7, v.At(c.index));
    EXPECT_EQ(before + c.line, Log());
    // One window serves all three cases, so the count of 1 each time covers only the closes since
    // the previous call.
    EXPECT_EQ(1, window.CountCloses());
  }
}

TEST_F(SafeContainerTest, EmptyVectorGivesFallbackAfterReport) {
  cSafeVector<int> v;
  int& x = v.At(0);
  EXPECT_EQ("err V[0] ( 0 , 4 )\r\n", Log());
  EXPECT_EQ(1, window.CountCloses());
  x = 0;  // the fallback is writable and shared
  EXPECT_EQ(&x, &v.At(5));
  cSafeVector<int16_t> s;
  s.At(1);
  EXPECT_NE(std::string::npos, Log().find("err V[1] ( 0 , 2 )"));
}

TEST_F(SafeContainerTest, BadListIndexReturnsSharedZeroFallback) {
  // The fallback keeps what earlier tests of this process wrote into it.
  FallbackElement<Surface>() = Surface{};
  cSafeList<Surface> l(2);
  Surface& f = l.At(5);
  EXPECT_EQ(0, f.a);
  EXPECT_EQ(0.0, f.b);
  EXPECT_EQ("err L[5] ( 2 , " + std::to_string(sizeof(Surface)) + " )\r\n", Log());
  f.a = 42;
  EXPECT_EQ(&f, &l.At(-1));
  EXPECT_EQ(42, l.At(9).a);  // not reset between uses
  // Indexes 5, -1 and 9 each asked for a close.
  EXPECT_EQ(3, window.CountCloses());
}

TEST_F(SafeContainerTest, FillSetsEveryElementAndIgnoresEmpty) {
  cSafeVector<uint8_t> b(4, 1);
  b.Fill(9);
  EXPECT_EQ((std::vector<uint8_t>{9, 9, 9, 9}), static_cast<std::vector<uint8_t>&>(b));
  cSafeVector<int> empty;
  empty.Fill(3);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(0, window.CountCloses());
}
