#include "platform/win/msgbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/win/msgqueue.h"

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

TEST(MessageBoxTest, ABoxNobodySeesAnswersItsDefaultButton) {
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_OK | MB_DEFBUTTON2, IDOK},  // no second button: the first
      {MB_OKCANCEL, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
      {MB_YESNO, IDYES},
      {MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
  };
  plat::ForceHeadless(1);
  for (const auto& c : cases) EXPECT_EQ(MessageBox(nullptr, "q", "c", c.type), c.answer) << std::hex << c.type;
  // A scripted answer still decides.
  setenv("PLAYER_MSGBOX_ANSWER", "yes", 1);
  EXPECT_EQ(MessageBox(nullptr, "q", "c", MB_YESNO | MB_DEFBUTTON2), IDYES);
  unsetenv("PLAYER_MSGBOX_ANSWER");
  // With a display whose box cannot be shown, the same.
  plat::ForceHeadless(0);
  plat::SetMessageBoxShowerForTests([](const plat::MessageBoxRecord&) { return 0; });
  EXPECT_EQ(MessageBox(nullptr, "q", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  plat::SetMessageBoxShowerForTests(nullptr);
  plat::ForceHeadless(-1);
  plat::TakeMessageBoxLog();
}

namespace {
std::atomic<DWORD> g_shownOn{0};
int RecordingShower(const plat::MessageBoxRecord& box) {
  g_shownOn = GetCurrentThreadId();
  return box.text == "unshown" ? 0 : IDNO;
}
std::string g_unshown;
void RecordUnshown(const char* caption, const char* text) { g_unshown = std::string(caption) + "|" + text; }
}  // namespace

TEST(MessageBoxTest, WorkersBoxesAreShownByTheMainThread) {
  plat::ForceHeadless(0);
  plat::SetMessageBoxShowerForTests(RecordingShower);
  plat::SetUnshownBoxSink(RecordUnshown);
  plat::TakeMessageBoxLog();
  plat::HostMessageBoxes(true);
  const DWORD mainThread = GetCurrentThreadId();
  // On the main thread itself the box is shown at once.
  EXPECT_EQ(IDNO, MessageBox(nullptr, "q", "c", MB_YESNO));
  EXPECT_EQ(mainThread, g_shownOn.load());
  // A worker waits while the main thread shows its box in its message loop.
  std::atomic<int> answer{-1};
  std::atomic<DWORD> worker{0};
  std::thread t([&] {
    worker = GetCurrentThreadId();
    answer = MessageBox(nullptr, "from a worker", "c", MB_YESNO);
  });
  while (answer < 0) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    plat::WaitForInput(1);
  }
  t.join();
  EXPECT_EQ(IDNO, answer.load());
  EXPECT_EQ(mainThread, g_shownOn.load());
  // A box that cannot be shown goes to the sink; its first button answers.
  EXPECT_EQ(IDYES, MessageBox(nullptr, "unshown", "cap", MB_YESNO));
  EXPECT_EQ("cap|unshown", g_unshown);
  // A worker being shut down before the main thread took its box is not left waiting.
  std::thread quitting([&] {
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // makes its queue
    PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
    answer = MessageBox(nullptr, "at shut-down", "c", MB_OK);
  });
  quitting.join();
  EXPECT_EQ(IDOK, answer.load());
  EXPECT_EQ("c|at shut-down", g_unshown);
  plat::HostMessageBoxes(false);
  plat::SetUnshownBoxSink(nullptr);
  plat::SetMessageBoxShowerForTests(nullptr);
  plat::ForceHeadless(-1);
  plat::TakeMessageBoxLog();
}
