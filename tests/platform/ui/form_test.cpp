// The in-window dialog toolkit: focus, buttons, radio groups, the edit box's keys and
// text on code page 932, and the painted look.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/text/sjis.h"
#include "platform/ui/edit_text.h"
#include "platform/ui/form.h"
#include "platform/ui/wildcard.h"

namespace {
using namespace plat::ui;

// Feeds hand-made key, text and mouse events to a dialog and checks the commands it reports, its
// focus, check marks, text and painted pixels. Key and Typed build the events, Sample sends them
// to its form, and Recorder keeps what the form reports back. The commands pile up over successive
// Run calls, so a test that wants only the latest ones clears them first. The last two tests call
// the text editing and wildcard functions directly, without a form.
struct Recorder : FormListener {
  std::vector<std::pair<int, int>> commands;
  int closes = 0;
  void OnCommand(int id, int code) override { commands.push_back({id, code}); }
  void OnClose() override { ++closes; }
};

Event Key(int key, int mods = 0) {
  Event e;
  e.kind = EventKind::KeyDown;
  e.key = key;
  e.mods = mods;
  return e;
}
// The text goes in as UTF-8, while the form gives its text back in code page 932, two bytes for a
// character such as "あ".
Event Typed(const std::string& utf8, EventKind kind = EventKind::Text) {
  Event e;
  e.kind = kind;
  e.text = utf8;
  return e;
}

// A dialog of two buttons, a radio pair, a check box and an edit box.
struct Sample {
  // Tab and the arrows meet the controls in the order they are added here, so a new one in between
  // changes the key sequences of the tests. FocusFirst comes last, once there are controls to
  // focus, and lands on button 1.
  Sample() {
    form.outer = Rect{100, 100, 300, 200};
    form.Add(Kind::Button, 1, Rect{10, 10, 60, 20}, "OK").isDefault = true;
    form.Add(Kind::Button, 2, Rect{80, 10, 60, 20}, "No");
    form.Add(Kind::Radio, 3, Rect{10, 40, 60, 14}, "A").group = 1;
    form.Add(Kind::Radio, 4, Rect{80, 40, 60, 14}, "B").group = 1;
    form.Add(Kind::Check, 5, Rect{10, 60, 60, 14}, "C");
    form.Add(Kind::Edit, 6, Rect{10, 80, 100, 20});
    form.FocusFirst();
  }
  void Run(const std::vector<Event>& events) {
    for (const Event& e : events) form.Handle(e, rec);
  }
  Form form;
  Recorder rec;
};

TEST(UiForm, KeysMoveTheFocusAndPressButtons) {
  Sample s;
  EXPECT_EQ(s.form.Focus(), 1);
  // The focus goes 1, 2, 3 by Tab, then 4 and 5 by Right. Space checks A, then B, then C on the
  // way, so Right also leads out of the radio pair.
  s.Run({Key(SDLK_TAB), Key(SDLK_TAB), Key(SDLK_SPACE), Key(SDLK_RIGHT), Key(SDLK_SPACE), Key(SDLK_RIGHT),
         Key(SDLK_SPACE)});
  EXPECT_FALSE(s.form.Checked(3));  // B unchecked A
  EXPECT_TRUE(s.form.Checked(4));
  EXPECT_TRUE(s.form.Checked(5));
  EXPECT_EQ(s.form.Focus(), 5);
  // One step back from 5 and two forward end on 6, the edit box.
  s.Run({Key(SDLK_TAB, kModShift), Key(SDLK_TAB), Key(SDLK_TAB)});
  EXPECT_EQ(s.form.Focus(), 6);
  s.rec.commands.clear();
  // Enter in the edit box presses the default button; Escape is the cancel command.
  s.Run({Key(SDLK_RETURN), Key(SDLK_ESCAPE)});
  EXPECT_EQ(s.rec.commands, (std::vector<std::pair<int, int>>{{1, kClicked}, {kIdCancel, kClicked}}));
  // Alt+F4 is reported through OnClose and not as a command.
  s.Run({Key(SDLK_F4, kModAlt)});
  EXPECT_EQ(s.rec.closes, 1);
}

TEST(UiForm, EnterDuringACompositionIsTheInputMethodsAndTextInsertsWholeCharacters) {
  Sample s;
  s.form.SetFocus(6);
  // The Editing event opens a composition. Neither key may then reach the dialog: Enter would
  // press the default button and Backspace would edit the text.
  s.Run({Typed("x", EventKind::Editing), Key(SDLK_RETURN), Key(SDLK_BACKSPACE)});
  EXPECT_TRUE(s.rec.commands.empty());
  EXPECT_TRUE(s.form.Composing());
  s.Run({Typed("aあ😀", EventKind::Text)});
  EXPECT_FALSE(s.form.Composing());
  EXPECT_EQ(s.form.Text(6), "a\x82\xA0");  // the emoji has no code page 932 form
  // Left steps over both bytes of "あ", from offset 3 to 1, so Backspace removes the "a" before it.
  s.Run({Key(SDLK_LEFT), Key(SDLK_BACKSPACE)});
  EXPECT_EQ(s.form.Text(6), "\x82\xA0");
  s.Run({Key(SDLK_END), Key(SDLK_LEFT, kModShift), Key(SDLK_DELETE)});
  EXPECT_EQ(s.form.Text(6), "");
  // One update for each change of the text: the typed string as a whole, the Backspace and the
  // Delete. Moving the caret or selecting sends none.
  EXPECT_EQ(s.rec.commands, (std::vector<std::pair<int, int>>{{6, kEditUpdate}, {6, kEditUpdate}, {6, kEditUpdate}}));
}

TEST(UiForm, TheBackspaceFlagHoldsOnlyDuringItsUpdate) {
  struct Probe : FormListener {
    Form* form = nullptr;
    std::vector<bool> seen;
    void OnCommand(int, int code) override {
      if (code == kEditUpdate) seen.push_back(form->BackspaceHeld());
    }
  } probe;
  Sample s;
  // OnCommand reads the flag through this pointer, so it must be set before the first event.
  probe.form = &s.form;
  s.form.SetFocus(6);
  for (const Event& e : {Typed("ab"), Key(SDLK_BACKSPACE), Key(SDLK_LEFT), Key(SDLK_DELETE)}) s.form.Handle(e, probe);
  // Left gives no entry but is needed: it puts the caret before the remaining "a", so that Delete
  // has something to erase.
  EXPECT_EQ(probe.seen, (std::vector<bool>{false, true, false}));
}

TEST(UiForm, MouseClicksPressWhatTheyWentDownOn) {
  Sample s;
  const Rect b = s.form.ScreenRect(2), c = s.form.ScreenRect(5);
  auto click = [&](int x, int y, int upX, int upY) {
    Event d;
    d.kind = EventKind::MouseDown;
    d.x = x;
    d.y = y;
    Event u = d;
    u.kind = EventKind::MouseUp;
    u.x = upX;
    u.y = upY;
    s.Run({d, u});
  };
  click(b.x + 5, b.y + 5, b.x + 6, b.y + 6);
  click(c.x + 2, c.y + 2, 0, 0);  // released elsewhere: nothing
  EXPECT_EQ(s.rec.commands, (std::vector<std::pair<int, int>>{{2, kClicked}}));
  EXPECT_FALSE(s.form.Checked(5));
  // The press alone moves the focus, even though the release elsewhere cancelled the click.
  EXPECT_EQ(s.form.Focus(), 5);
  // The caption's close box.
  click(s.form.outer.x + s.form.outer.w - 12, s.form.outer.y + 8, s.form.outer.x + s.form.outer.w - 12,
        s.form.outer.y + 8);
  EXPECT_EQ(s.rec.closes, 1);
}

TEST(UiForm, PaintDrawsTheDialogOverTheFrame) {
  Sample s;
  s.form.title = "Title";
  // The frame is filled with one known colour, so the pixel at x = 99, just left of the dialog's
  // edge at 100, shows whether painting spilled out.
  std::vector<uint32_t> px(640 * 480, 0xFF123456);
  Canvas canvas(px.data(), 640, 480);
  s.form.Paint(canvas);
  EXPECT_EQ(canvas.Pixel(99, 150), 0xFF123456u);   // outside
  EXPECT_EQ(canvas.Pixel(250, 250), kFace);        // the face
  EXPECT_EQ(canvas.Pixel(300, 108), kHighlight);   // the caption bar
  const Rect e = s.form.ScreenRect(6);
  EXPECT_EQ(canvas.Pixel(e.x + e.w - 5, e.y + 10), kWindow);  // the edit box
}

TEST(UiEditText, CaretAndErasureKeepDoubleByteCharactersWhole) {
  // The literal is split because "\xA0b" would be read as one hex escape. The bytes are "a" at 0,
  // "あ" at 1 and 2, and "b" at 3, so 2 is the one offset inside a character.
  const std::string t = "a\x82\xA0" "b";  // "aあb"
  EXPECT_EQ(NextBoundary(t, 1), 3);
  EXPECT_EQ(PrevBoundary(t, 3), 1);
  EXPECT_EQ(FloorBoundary(t, 2), 1);
  EditText e{t, 3, 3};
  EXPECT_TRUE(EraseBack(e));
  EXPECT_EQ(e.text, "ab");
  EXPECT_EQ(e.selEnd, 1);
  EditText f{t, 1, 1};
  EXPECT_TRUE(EraseForward(f));
  EXPECT_EQ(f.text, "ab");
  EditText g{t, 0, 0};
  EXPECT_FALSE(EraseBack(g));
  // A selection inside a character is taken to its start.
  EditText h{t, 2, 4};
  // The selection 2 to 4 becomes 1 to 4, so "あ" and "b" both go and "ax" is left.
  ReplaceSelection(h, "x");
  EXPECT_EQ(h.text, "ax");
  // The second byte of both characters is 0x5C, the code of a backslash, and must come through
  // unchanged.
  EXPECT_EQ(TypedToSjis("ソ表?"), "\x83\x5C\x95\x5C?");
}

TEST(UiWildcard, PatternsOfTheFileDialogs) {
  struct {
    const char* name;
    const char* patterns;
    bool match;
  } cases[] = {
      {"c01-1.stgz_771", "*.stgz_*;*.rplz_*", true}, {"A.RPLZ_771", "*.stgz_*;*.rplz_*", true},
      {"a.stgz", "*.stgz_*;*.rplz_*", false},        {"a.stgz_", "*.stgz_*", true},
      {"x_00.rplz_771", "*.rplz_771", true},          {"x_00.rplz_770", "*.rplz_771", false},
      {"\x83\x5C.txt", "?.txt", true},                {"ab.txt", "?.txt", false},
      {"anything", "", false},
  };
  // Case is ignored, "*" also matches nothing at all, "?" takes a double-byte character as one,
  // and an empty pattern list matches no name.
  for (const auto& c : cases) EXPECT_EQ(MatchesAnyPattern(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

}  // namespace
