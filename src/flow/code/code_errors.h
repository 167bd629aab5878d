// The error state of the code language: one flag for the whole language, and its
// message boxes.  Box texts are formatted into the 1024 bytes a box takes and cut on a
// character boundary.
#pragma once
#include <string>

struct cCodeCheck;

// The check under way (CheckCode): while one is set, boxes are kept in it, not shown.
void SetCodeCheck(cCodeCheck* check);
cCodeCheck* CodeCheck();
// Marks an unknown value spliced into a statement while checking.
constexpr char kCodeUnknownMark = '\x01';

void ClearCodeError();
bool CodeErrorSet();
// Sets the flag; always 0, the value an evaluation that failed yields.
int FailCode();
// An error box (caption "エラー") with format's "%s" filled from arg.
void CodeErrorBox(const char* format, const std::string& arg = std::string());
// A box of a case that cannot happen, shown only while tracing is on.
void CodeDebugBox(const char* text);

// A decimal number as the C library reads one: leading white space, an optional sign,
// then digits up to the first other character; 0 without digits.  A number past the
// int range gives the end of the range.
int CodeAtoi(const std::string& text);
