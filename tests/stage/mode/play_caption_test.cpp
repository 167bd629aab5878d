// The play step draws the caption line of the start flags, like every still frame.
#include <gtest/gtest.h>

#include "stage/mode/mode_support.h"

namespace {

using modetest::ModeTest;

TEST_F(ModeTest, ThePlayStepDrawsTheCaptionOfTheStartFlags) {
  struct Case {
    int freeStart, editStart;
    size_t captions;
  } cases[] = {{1, 0, 1}, {0, 1, 1}, {0, 0, 0}};
  ASSERT_GT(RunUntil(STAGE_PLAY), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.freeStart << c.editStart);
    g_bFreeStageStart = c.freeStart;
    g_bEditToolStart = c.editStart;
    m_notes.clear();
    Mode().Run();
    ASSERT_EQ(Mode().m_nState, STAGE_PLAY);
    EXPECT_EQ(Keys(DRAWOP_CAPTION).size(), c.captions);
  }
}

}  // namespace
