// The start-up and name dialogs driven by scripted keys, text and clicks (headless).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "data/project/system_data.h"
#include "data/save/option_data.h"
#include "platform/fs/path.h"
#include "platform/ui/modal.h"
#include "shell/dialogs/name_dialog.h"
#include "shell/dialogs/start_dialog.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/records/boot_data.h"
#include "support/test_support.h"

namespace {
using testing_support::Hex;
using testing_support::ReadFileBytes;

// The whole file is compared as text, two hex digits for each of its 20 bytes, so a change in one
// byte fails the test. The two texts differ in the ninth and the thirteenth byte.
const char kDefaultBoot[] = "03 03 00 00 02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00";
const char kDirectDrawNoAsk[] = "03 03 00 00 02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00";

// The u8 texts of a script (this file's own literals are code page 932).
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class DialogsTest : public testing::Test {
 protected:
  // The dialogs read and write these globals, so each test starts from cleared boot data and
  // settings. The temporary directory is a member and therefore exists before SetUp runs.
  void SetUp() override {
    plat::fs::CreateFolder("user_data");
    g_BootData = cBootData{};
    g_SystemIni = SYSTEMINIDATA{};
    g_SystemData.m_strTitle = "テスト";
    g_Game.m_nGameType = 0;
  }
  // A script left over from one test would otherwise be there to drive the first dialog of the
  // next.
  void TearDown() override { plat::ui::SetDialogScripts({}); }
  testing_support::ScopedTempDir dir;
};

// What the start-up dialog showed when it opened.
struct cSeenStartDialog : cStartDialog {
  cSeenStartDialog() : cStartDialog(kTemplate, nullptr, 1, nullptr) {}
  // The base class has to run first: it sets the captions, checks and placement that are copied
  // here. The copies stay readable after DoModal has returned.
  void OnInitDialog() override {
    cStartDialog::OnInitDialog();
    plat::ui::Form* f = GetForm();
    outer = f->outer;
    title = f->title;
    warp = POINT{f->warpX, f->warpY};
    for (int id : {1000, 1001, 1002, 1003, 1004, 1005, 1006}) texts.push_back(f->Text(id));
    checked = {f->Checked(1002), f->Checked(1003), f->Checked(1004)};
    nested = DoModal(0);  // the dialog has its window already
  }
  plat::ui::Rect outer;
  std::string title;
  POINT warp{};
  std::vector<std::string> texts;
  std::vector<bool> checked;
  // Starts at -1, so the 0 the test expects can only come from the nested DoModal call, which was
  // refused.
  int nested = -1;
};

// The same choice is made with the arrow keys, with TAB and by clicking control ids, and each way
// must leave the same file. The TAB script has no RETURN: after the check box its last TAB comes
// round to the start button, which the last SPACE presses.
TEST_F(DialogsTest, StartDialogChoosesDirectDrawAndTicksTheBoxByKeysOrMouse) {
  for (const char* script : {"RIGHT RIGHT RIGHT SPACE RIGHT SPACE RETURN", "TAB TAB TAB SPACE TAB SPACE TAB SPACE",
                             "id:1003 id:1004 id:1000"}) {
    // The run before left its choice in the global. Clearing it makes each script start from the
    // same state.
    g_BootData = cBootData{};
    plat::ui::SetDialogScripts({script});
    int mode = -1;
    EXPECT_EQ(RunStartDialog(&mode), 1) << script;
    EXPECT_EQ(mode, 0) << script;
    EXPECT_EQ(Hex(ReadFileBytes("user_data/Boot.dat")), kDirectDrawNoAsk) << script;
  }
  // The next start asks nothing.
  const int shown = plat::ui::ModalCount();
  // With the global cleared, the choice can only come back from the saved file. Mode 0 shows that
  // it did, since the cleared data alone gives mode 1, as the next test sees.
  g_BootData = cBootData{};
  int mode = -1;
  EXPECT_EQ(RunStartDialog(&mode), 1);
  EXPECT_EQ(mode, 0);
  // An unchanged count proves that no dialog was opened and closed behind the result.
  EXPECT_EQ(plat::ui::ModalCount(), shown);
}

TEST_F(DialogsTest, StartDialogCancelAndCloseEndStartUpWithoutSaving) {
  // One TAB leads from the start button to the cancel button, so "TAB SPACE" is the keyboard form
  // of "id:1001". These runs must come before the Escape case below, which does write Boot.dat.
  for (const char* script : {"id:1001", "close", "TAB SPACE", "ALT+F4"}) {
    plat::ui::SetDialogScripts({script});
    int mode = -1;
    EXPECT_EQ(RunStartDialog(&mode), 0) << script;
    EXPECT_EQ(ReadFileBytes("user_data/Boot.dat"), "") << script;
  }
  // Escape does nothing; the default answer (Enter) starts with the stored mode.
  plat::ui::SetDialogScripts({"ESCAPE"});
  // The script holds nothing after ESCAPE, so the dialog is still open when the script runs out
  // and then gets its default answer. The -1 shows that the mode is really written.
  int mode = -1;
  EXPECT_EQ(RunStartDialog(&mode), 1);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Boot.dat")), kDefaultBoot);
}

// Runs the dialog once for each language and compares what it showed on opening. The place and
// size must be the same for both; only the captions change.
TEST_F(DialogsTest, StartDialogPlacementCaptionsAndChecks) {
  for (int english : {0, 1}) {
    g_SystemIni.English = english;
    g_BootData.m_nDrawMode = 7;  // neither radio button
    cSeenStartDialog d;
    plat::ui::SetDialogScripts({"close"});
    EXPECT_EQ(d.DoModal(0), 0);
    EXPECT_EQ(d.outer.x, 133);
    EXPECT_EQ(d.outer.y, 104);
    EXPECT_EQ(d.outer.w, 374);
    EXPECT_EQ(d.outer.h, 272);
    // The pointer is expected 181 right of and 198 below the outer corner, at 314,302, which is
    // the point clicked at the end of this test.
    EXPECT_EQ(d.warp.x, 133 + 181);
    EXPECT_EQ(d.warp.y, 104 + 198);
    EXPECT_EQ(d.title, "テスト");
    EXPECT_EQ(d.checked, (std::vector<bool>{false, false, false}));
    EXPECT_EQ(d.nested, 0);
    const std::vector<std::string> japanese = {"ゲーム開始", "ゲーム中止", "Direct3D", "DirectDraw",
                                               "次回からこのダイアログを表示しない",
                                               "詳細な設定は環境設定ファイル「System.ini」で行って下さい。", "描画モード"};
    const std::vector<std::string> english_ = {"Start", "Cancel", "Direct3D", "DirectDraw",
                                               "Do not ask this dialog again",
                                               "Configure the detail settings at \"System.ini\".", "Drawing mode"};
    // The texts are in the order of the ids 1000 to 1006: the two buttons, the two radio buttons,
    // the check box, the note and the group caption.
    EXPECT_EQ(d.texts, english ? english_ : japanese);
  }
  // The pointer lands on the start button.
  cSeenStartDialog d;
  plat::ui::SetDialogScripts({"click:314,302"});
  int mode = -1;
  // A result of 1 is the start button's answer; a click on the cancel button would give 0.
  EXPECT_EQ(d.DoModal(0), 1);
  (void)mode;
}

// The start-up dialog's form as it opened.
struct cFormOfStartDialog : cStartDialog {
  cFormOfStartDialog() : cStartDialog(kTemplate, nullptr, 1, nullptr) {}
  void OnInitDialog() override {
    cStartDialog::OnInitDialog();
    // The form is copied by value, so the test can paint and measure it after the dialog has
    // closed.
    form = *GetForm();
  }
  plat::ui::Form form;
};

// Black dots of a canvas inside r.
int Ink(const plat::ui::Canvas& c, const plat::ui::Rect& r) {
  // The right and bottom edges are exclusive, and a rectangle of no or negative size counts 0.
  // Only exact black counts, so a background of another colour adds nothing.
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += c.Pixel(x, y) == plat::ui::kBlack;
  return n;
}

TEST_F(DialogsTest, StartDialogsNoteFitsInsideItsGroupBoxWhole) {
  using plat::ui::Rect;
  for (int english : {0, 1}) {
    g_SystemIni.English = english;
    cFormOfStartDialog d;
    plat::ui::SetDialogScripts({"close"});
    d.DoModal(0);
    // The fill colour is neither black nor the face colour, so places the form doesn't paint are
    // not taken for text.
    std::vector<uint32_t> px(640 * 480, 0xFF123456);
    plat::ui::Canvas canvas(px.data(), 640, 480);
    d.form.Paint(canvas);
    const Rect group = d.form.ScreenRect(cStartDialog::kIdGroup), note = d.form.ScreenRect(cStartDialog::kIdNote);
    // The note's text drawn on its own, unclipped: every dot of it shows inside the
    // group box's frame, and nothing of it lies on or beyond the frame's right edge.
    std::vector<uint32_t> alone(1000 * 40, plat::ui::kFace);
    plat::ui::Canvas free(alone.data(), 1000, 40);
    free.Text(d.form.Text(cStartDialog::kIdNote), 0, 0, plat::ui::kBlack, Rect{0, 0, 1000, 40});
    const int whole = Ink(free, Rect{0, 0, 1000, 40});
    // Without any dots the comparison below would be 0 against 0 and prove nothing.
    ASSERT_GT(whole, 0);
    // Leaves out two pixels of frame at the left, right and bottom, and starts at the note's top
    // so that the group's caption is not counted.
    const Rect inside{group.x + 2, note.y, group.w - 4, group.y + group.h - 2 - note.y};
    EXPECT_EQ(Ink(canvas, inside), whole) << "english " << english;
    // The strip starts on the two pixels of the right frame and ends at the client area's right
    // edge: the width is client right minus group right plus 2.
    EXPECT_EQ(Ink(canvas, Rect{group.x + group.w - 2, note.y, d.form.Client().x + d.form.Client().w - group.x - group.w + 2,
                               note.h}),
              0)
        << "english " << english;
  }
}

// The name dialog's form as it opened.
struct cFormOfNameDialog : cNameDialog {
  cFormOfNameDialog() : cNameDialog(kTemplate, nullptr, nullptr) {}
  void OnInitDialog() override {
    cNameDialog::OnInitDialog();
    form = *GetForm();
  }
  plat::ui::Form form;
};

TEST_F(DialogsTest, NameDialogShowsItsWholeLabelBesideItsPicture) {
  using plat::ui::Rect;
  g_Game.m_nGameType = GAMETYPE_OPTIONS;
  for (int english : {0, 1}) {
    g_SystemIni.English = english;
    cFormOfNameDialog d;
    plat::ui::SetDialogScripts({"close"});
    d.DoModal(0);
    const std::string label = d.form.Text(cNameDialog::kIdLabel);
    // The dialog drawn without its label and with it: the dots the label adds are
    // every dot of its text drawn alone, and none of them lies on the picture.
    std::vector<uint32_t> without(640 * 480, 0xFF123456), with(640 * 480, 0xFF123456);
    plat::ui::Canvas a(without.data(), 640, 480), b(with.data(), 640, 480);
    // The label is emptied, painted, put back and painted again on an equal background, so the two
    // pictures can differ only where the label has drawn.
    d.form.SetText(cNameDialog::kIdLabel, "");
    d.form.Paint(a);
    d.form.SetText(cNameDialog::kIdLabel, label);
    d.form.Paint(b);
    std::vector<uint32_t> alone(1000 * 40, plat::ui::kFace);
    plat::ui::Canvas free(alone.data(), 1000, 40);
    free.Text(label, 0, 0, plat::ui::kBlack, Rect{0, 0, 1000, 40});
    // Counts every dot that is not the face colour, not just black ones, because the comparison
    // below also counts any changed pixel.
    const int whole = static_cast<int>(
        std::count_if(alone.begin(), alone.end(), [](uint32_t p) { return p != plat::ui::kFace; }));
    ASSERT_GT(whole, 0);
    int added = 0, onPicture = 0;
    const Rect picture = d.form.ScreenRect(cNameDialog::kIdPicture);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        if (without[y * 640 + x] == with[y * 640 + x]) continue;
        ++added;
        // A changed pixel inside the picture's rectangle counts only if the picture had drawn
        // something there. Label dots over its plain face-coloured parts are allowed.
        if (x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h &&
            without[y * 640 + x] != plat::ui::kFace)
          ++onPicture;
      }
    EXPECT_EQ(added, whole) << "english " << english;
    EXPECT_EQ(onPicture, 0) << "english " << english;
  }
}

struct cSeenNameDialog : cNameDialog {
  cSeenNameDialog() : cNameDialog(kTemplate, nullptr, nullptr) {}
  void OnInitDialog() override {
    cNameDialog::OnInitDialog();
    plat::ui::Form* f = GetForm();
    outer = f->outer;
    label = f->Text(kIdLabel);
    // Read while the dialog opens, before the script can type or move the caret. The -1 start
    // values differ from any selection the test expects.
    f->GetSel(kIdName, selStart, selEnd);
  }
  plat::ui::Rect outer;
  std::string label;
  int selStart = -1, selEnd = -1;
};

// Each script runs against the stored name "abd". For "END BACK text:c id:1000", END drops the
// selection, BACK leaves "ab", and the typed c gives "abc" before the button is pressed.
TEST_F(DialogsTest, NameDialogEditsTheOptionsName) {
  g_Game.m_nGameType = GAMETYPE_OPTIONS;
  struct {
    std::string script;
    const char* name;
  } cases[] = {
      {"text:xyz RETURN", "xyz"},       // typing replaces the selected name
      {"text:x text:y text:z text:w RETURN", "xyz"},  // a fourth character is refused
      {U8(u8"text:あいう RETURN"), "あいう"},
      {U8(u8"text:a😀b RETURN"), "ab"},  // no code page 932 form: dropped
      {"END BACK text:c id:1000", "abc"},
      {"edit:x RETURN text:q RETURN", "q"},  // Enter while composing does not end it
      {"text:zz close", "abd"},             // closing keeps the name
  };
  for (const auto& c : cases) {
    // Put back for each case, because the dialog edits this string itself and the case before has
    // changed it.
    g_Options.m_strRankingName = "abd";
    plat::ui::SetDialogScripts({c.script});
    RunNameDialog();
    EXPECT_EQ(g_Options.m_strRankingName, c.name) << c.script;
  }
}

TEST_F(DialogsTest, NameDialogOpensSelectedAtItsPlaceAndWithoutBindingChangesNothing) {
  g_Game.m_nGameType = GAMETYPE_OPTIONS;
  g_Options.m_strRankingName = "abcd";  // too long: shortened when attached
  for (int english : {0, 1}) {
    g_SystemIni.English = english;
    cSeenNameDialog d;
    plat::ui::SetDialogScripts({""});
    EXPECT_EQ(d.DoModal(0), IDOK);
    EXPECT_EQ(d.outer.x, 240);
    EXPECT_EQ(d.outer.y, 220);
    EXPECT_EQ(d.selStart, 0);
    // The selection runs from 0 to 3, over the whole shortened name "abc" and not the four
    // characters stored before.
    EXPECT_EQ(d.selEnd, 3);
    EXPECT_EQ(d.label, english ? "     Name" : "登録名(3文字まで)");
    // The shortened name is also written back to the options without any typing, so the second
    // pass already starts with "abc".
    EXPECT_EQ(g_Options.m_strRankingName, "abc");
  }
  g_Game.m_nGameType = GAMETYPE_NEW_STORY;  // no stage: no binding
  g_Options.m_strRankingName = "abd";
  // The same script gave "xyz" in the options above. Here the name must stay as it was.
  plat::ui::SetDialogScripts({"text:xyz RETURN"});
  RunNameDialog();
  EXPECT_EQ(g_Options.m_strRankingName, "abd");
}

}  // namespace
