// Helpers for code page 932 (Shift-JIS) text held in byte strings.
#pragma once
#include <string>

// 1 when p[0] is a lead byte and p[1] a trail byte.
int IsDBCSPair(const char* p);
// Drops the last byte of a NUL-terminated text when it is a lead byte left without its
// trail byte (a text cut short in the middle of a character).
void CutLoneLeadByte(char* text);
// Characters of a NUL-terminated text: a double-byte character counts once, a line
// feed does not count, every other byte counts once.
int CountChars(const char* text);
// Length of s up to its first NUL; s is cut there.
int StrLength(std::string& s);
// Substring in bytes: count bytes from start (the rest when count is negative or
// runs past the end; empty when count is 0 or start is past the end).  s is first cut
// at its first NUL.  A negative start counts as 0.
std::string StrMid(std::string& s, int start, int count);
