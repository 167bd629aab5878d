// Code page 932 (Shift-JIS) conversion at the edges of the program.
//
// The game keeps its texts as code page 932 bytes exactly as its files hold them;
// only fonts, window titles, file names and message boxes need UTF-8.  Conversion
// uses iconv's "CP932" (not "SHIFT_JIS", which turns 0x5C into a yen sign).
#pragma once
#include <string>
#include <string_view>

namespace plat {
// Code page 932 bytes to UTF-8.  A byte sequence that is not valid code page 932
// becomes U+FFFD and conversion goes on with the next byte.
std::string SjisToUtf8(std::string_view sjis);
// UTF-8 to code page 932.  A character with no code page 932 form becomes '?'.
std::string Utf8ToSjis(std::string_view utf8);
// Decodes one code page 932 character at text[0..]; returns its code point and sets
// length to the bytes it took (1 or 2).  Invalid sequences give U+FFFD, length 1.
char32_t DecodeSjisChar(std::string_view text, int& length);
// Bytes of the code page 932 character at text[0..]: 2 for a lead byte followed by a
// trail byte, else 1 (0 for an empty text).
int SjisCharBytes(std::string_view text);
// True when the bytes are well-formed UTF-8.
bool IsUtf8(std::string_view text);
}  // namespace plat
