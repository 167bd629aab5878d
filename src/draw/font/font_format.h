// printf-style formatting into a fixed buffer for text drawing: the result is cut to
// the buffer (size - 1 bytes) and a lead byte whose trail byte was cut off goes too.
#pragma once
#include <cstdarg>
#include <cstddef>

void FormatFontText(char* lpBuffer, size_t nSize, const char* lpFormat, va_list args);
