/*
 * Checks that only index 0 of the lookup depends on the flag, and that index 9 yields 2 and closes
 * the main window once.
 */
#include "data/tables/move_cmd_kind.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

TEST(MoveCmdKind, IndexZeroFollowsTheFacingAndTheOthersAreFixed) {
  EXPECT_EQ(GetMoveCmdKind(0, true), 3);
  EXPECT_EQ(GetMoveCmdKind(0, false), 2);
  const int fixed[] = {2, 3, 6, 7, 8, 9, 10, 11};
  for (int i = 1; i <= 8; ++i) {
    EXPECT_EQ(GetMoveCmdKind(i, true), fixed[i - 1]) << i;
    EXPECT_EQ(GetMoveCmdKind(i, false), fixed[i - 1]) << i;
  }
  testing_support::RecordingMainWindow window;
  EXPECT_EQ(GetMoveCmdKind(9, true), 2);
  EXPECT_EQ(window.CountCloses(), 1);
}
