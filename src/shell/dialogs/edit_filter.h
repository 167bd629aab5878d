// The edit binding's filter: keeps a Shift-JIS text within a byte limit, a per-line
// limit and a line limit while the user types.  Pure: the edit binding reads the box,
// runs this and writes the result back.
#pragma once
#include <string>

struct cEditLimits {
  int nByteLimit = 4096;  // bytes the box holds, the terminating NUL included
  int nLineChars = 1024;  // per-line limit (characters or bytes)
  int nLines = 32;        // line limit
  int bCountChars = 0;    // 1: measure in characters (CountChars), 0: in bytes
};

struct cEditState {
  std::string strText;
  int nSelStart = 0;
  int nSelEnd = 0;
};

// The bytes of a box's text that a read with the binding's limit keeps: at most
// 2 x byte limit - 2 when counting characters, else byte limit - 1, never more than
// 5119, cut at a character boundary and at the first NUL.
std::string ReadEditText(const std::string& boxText, const cEditLimits& limits);

// Lines of a text: 0 when empty, else 1 + its line feeds.
int CountLines(const std::string& text);
// The measure of a text: characters when counting characters, else bytes.
int MeasureText(const std::string& text, int bCountChars);

// One filter run over the box's text (already read with ReadEditText) and selection.
// prevText is the text the last run left; backspaceDown whether Backspace is held;
// attaching whether the binding is being attached.  Characters are always taken off
// whole, so a double-byte character is never cut in two.
cEditState FilterEditText(const std::string& prevText, const cEditState& box, bool backspaceDown, bool attaching,
                          const cEditLimits& limits);
