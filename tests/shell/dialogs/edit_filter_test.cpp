// The edit filter: the limits of the name field, per-line moves, the refused Backspace
// join, and double-byte characters kept whole.
#include <gtest/gtest.h>

#include "shell/dialogs/controls.h"
#include "shell/dialogs/edit_filter.h"

namespace {

// The last value picks the measure. With 1 a double-byte character counts as one, so "あいう" fits
// the limit of 3 although it takes 6 bytes; with 0 the line limit counts bytes.
cEditLimits Name() { return cEditLimits{4, 3, 1, 1}; }
cEditLimits PerLine5() { return cEditLimits{4096, 5, 32, 0}; }

// Each case gives the last accepted text, the box after the edit and the caret there. Text over
// the limit falls back to the accepted text or moves down a line: "abcdex" at 5 bytes a line
// becomes "abcde", a line break and "x", with the caret at 5 + 2 + 1 = 8.
TEST(EditFilter, CasesOfTheLimits) {
  struct {
    const char* what;
    cEditLimits limits;
    const char* prev;
    const char* box;
    // Carets are byte offsets, so the end of "あいう" is 6, and a line break counts as 2.
    int sel;
    bool backspace, attaching;
    const char* text;
    int caret;
  } cases[] = {
      {"a fourth character is refused", Name(), "abc", "abcd", 4, false, false, "abc", 3},
      {"six pasted letters leave the field empty", Name(), "", "abcdef", 6, false, false, "", 0},
      {"three double-byte characters fit", Name(), "", "あいう", 6, false, false, "あいう", 6},
      {"a double-byte fourth character is refused", Name(), "abc", "abcあ", 5, false, false, "abc", 3},
      {"a typed name replacing the selection", Name(), "ab", "xyz", 3, false, false, "xyz", 3},
      {"a sixth byte moves to the next line", PerLine5(), "abcde\r\nfg", "abcdex\r\nfg", 6, false, false,
       "abcde\r\nxfg", 8},
      {"a Backspace joining a full line is undone", PerLine5(), "abcde\r\nfg", "abcdefg", 5, true, false,
       "abcde\r\nfg", 5},
      {"a Backspace joining a short line is kept", PerLine5(), "abc\r\nfg", "abcfg", 3, true, false, "abcfg", 3},
      {"byte measure moves a double-byte character whole", cEditLimits{64, 4, 2, 0}, "abc", "abcあ", 5, false,
       false, "abc\r\nあ", 7},
  };
  for (const auto& c : cases) {
    cEditState box{c.box, c.sel, c.sel};
    const cEditState out = FilterEditText(c.prev, box, c.backspace, c.attaching, c.limits);
    EXPECT_EQ(out.strText, c.text) << c.what;
    EXPECT_EQ(out.nSelStart, c.caret) << c.what;
    EXPECT_EQ(out.nSelEnd, c.caret) << c.what;
  }
}

TEST(EditFilter, AStoredNameTooLongIsShortenedAtAttach) {
  for (const char* stored : {"abcd", "abcdefgh"}) {
    // The text before and the text in the box are the same here, so going back to the former would
    // keep it too long. The attaching flag makes the filter cut it instead.
    const cEditState out = FilterEditText(stored, cEditState{stored, 0, 0}, false, true, Name());
    EXPECT_EQ(out.strText, "abc") << stored;
  }
  // Whole characters come off: "あいうえ" keeps "あいう".
  EXPECT_EQ(FilterEditText("あいうえ", cEditState{"あいうえ", 0, 0}, false, true, Name()).strText, "あいう");
}

TEST(EditFilter, TheReadLimitKeepsWholeCharacters) {
  EXPECT_EQ(ReadEditText("abcdefgh", Name()), "abcdef");  // 2 x 4 - 1 with the NUL
  // The text is 7 bytes long and the limit of 6 would split the last character, so that character
  // is dropped whole.
  EXPECT_EQ(ReadEditText("abcdeあ", Name()), "abcde");    // not half of "あ"
  EXPECT_EQ(ReadEditText("abcdefgh", cEditLimits{4, 3, 1, 0}), "abc");
  // Twice 4096 would leave room for all 6000 bytes; a further bound stops the text at 5119.
  EXPECT_EQ(ReadEditText(std::string(6000, 'a'), cEditLimits{4096, 1024, 32, 1}).size(), 5119u);
  EXPECT_EQ(CountLines(""), 0);
  // A line break at the end opens one more, empty line.
  EXPECT_EQ(CountLines("a\r\nb\r\n"), 3);
}

// The byte limit is the given length plus one: 3 gives 4 and 8 gives 9. A last argument of 0
// leaves the per-line character limit at 0, also when the binding held 3 before.
TEST(EditFilter, SetLineFillsAOneLineField) {
  EDITBINDING b;
  std::string name;
  b.SetLine(1003, &name, 3, 1);
  EXPECT_EQ(b.nId, 1003);
  EXPECT_EQ(b.pText, &name);
  EXPECT_EQ(b.nByteLimit, 4);
  EXPECT_EQ(b.nLineChars, 3);
  EXPECT_EQ(b.nLines, 1);
  b.SetLine(1003, &name, 8, 0);
  EXPECT_EQ(b.nByteLimit, 9);
  EXPECT_EQ(b.nLineChars, 0);
}

}  // namespace
