#include "platform/win/msgbox.h"

#include <gtest/gtest.h>

TEST(MessageBoxTest, HeadlessBoxAnswersWithoutBlocking) {
  plat::ForceHeadless(1);
  plat::TakeMessageBoxLog();
  EXPECT_EQ(IDOK, MessageBox(nullptr, "\x83\x47\x83\x89\x81\x5B", "cap", MB_OK));
  EXPECT_EQ(IDYES, MessageBox(nullptr, "q", "cap", MB_YESNO | MB_ICONQUESTION));
  plat::SetMessageBoxScript([](const plat::MessageBoxRecord& box) { return box.text == "no?" ? IDNO : 0; });
  EXPECT_EQ(IDNO, MessageBox(nullptr, "no?", "cap", MB_YESNO));
  EXPECT_EQ(IDOK, MessageBox(nullptr, "other", "cap", MB_OKCANCEL));
  plat::SetMessageBoxScript(nullptr);
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(4u, boxes.size());
  EXPECT_EQ("エラー", boxes[0].text);  // converted from code page 932
  EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), boxes[1].type);
  EXPECT_EQ(IDNO, boxes[2].answer);
  plat::ForceHeadless(-1);
}

TEST(MessageBoxTest, EnvironmentAnswerOnlyWhenOffered) {
  plat::ForceHeadless(1);
  setenv("PLAYER_MSGBOX_ANSWER", "no", 1);
  EXPECT_EQ(IDNO, MessageBox(nullptr, "q", "c", MB_YESNO));
  EXPECT_EQ(IDOK, MessageBox(nullptr, "q", "c", MB_OK));  // "no" is not offered
  unsetenv("PLAYER_MSGBOX_ANSWER");
  plat::ForceHeadless(-1);
}
