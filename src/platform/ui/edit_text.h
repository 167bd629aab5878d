// Editing a single-line box of code page 932 text: the caret and the selection are byte
// offsets that always lie between characters.
#pragma once
#include <string>
#include <string_view>

namespace plat::ui {

struct EditText {
  std::string text;  // code page 932
  int selStart = 0;  // anchor
  int selEnd = 0;    // caret
};

// Text typed or pasted (UTF-8) as code page 932; characters without a code page 932
// form are dropped.
std::string TypedToSjis(std::string_view utf8);

// The offset of the character boundary before or after offset (offset itself when it is
// already the first or last).
int PrevBoundary(const std::string& sjis, int offset);
int NextBoundary(const std::string& sjis, int offset);
// The largest boundary not above offset.
int FloorBoundary(const std::string& sjis, int offset);

// Replaces the selection with sjis; the caret follows the inserted text.
void ReplaceSelection(EditText& e, const std::string& sjis);
// Backspace and Delete: the selection, or one whole character before / after the caret.
// False when nothing changed.
bool EraseBack(EditText& e);
bool EraseForward(EditText& e);
// Caret moves; extend keeps the anchor (Shift held).
void MoveCaret(EditText& e, int to, bool extend);
std::string SelectedText(const EditText& e);

}  // namespace plat::ui
