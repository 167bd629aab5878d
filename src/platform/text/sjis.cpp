#include "platform/text/sjis.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace plat {
namespace {

// One converter per direction, created on first use and shared under a lock.
struct Converter {
  iconv_t cd;
  std::mutex mutex;
  Converter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
};

Converter& ToUtf8() {
  static Converter c("UTF-8", "CP932");
  return c;
}
Converter& ToSjis() {
  static Converter c("CP932", "UTF-8");
  return c;
}

// Bytes to skip past a bad input sequence: one, or a whole UTF-8 character.
size_t SkipOne(const char*, size_t) { return 1; }
size_t SkipUtf8(const char* p, size_t left) {
  const unsigned char c = static_cast<unsigned char>(*p);
  size_t n = 1;
  if ((c & 0xE0) == 0xC0) n = 2;
  if ((c & 0xF0) == 0xE0) n = 3;
  if ((c & 0xF8) == 0xF0) n = 4;
  for (size_t i = 1; i < n; ++i) {
    if (i >= left || (static_cast<unsigned char>(p[i]) & 0xC0) != 0x80) return i;
  }
  return n;
}

// Runs iconv over the input; on a bad sequence emits `bad` and skips it.
std::string Convert(Converter& conv, std::string_view in, std::string_view bad,
                    size_t (*skip)(const char*, size_t)) {
  std::string out;
  if (conv.cd == reinterpret_cast<iconv_t>(-1)) {
    out.assign(in);
    return out;
  }
  std::lock_guard<std::mutex> lock(conv.mutex);
  iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof(buf);
    size_t r = iconv(conv.cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (truncated sequence): replace one byte and go on.
      out.append(bad);
      const size_t n = skip(src, srcLeft);
      src += n;
      srcLeft -= n;
      iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

std::string SjisToUtf8(std::string_view sjis) { return Convert(ToUtf8(), sjis, "\xEF\xBF\xBD", SkipOne); }

std::string Utf8ToSjis(std::string_view utf8) {
  // A bad UTF-8 byte and an unmappable character both become '?'.
  return Convert(ToSjis(), utf8, "?", SkipUtf8);
}

int SjisCharBytes(std::string_view text) {
  if (text.empty()) return 0;
  const unsigned char b0 = static_cast<unsigned char>(text[0]);
  const bool lead = (b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC);
  if (!lead || text.size() < 2) return 1;
  const unsigned char b1 = static_cast<unsigned char>(text[1]);
  return (b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFC) ? 2 : 1;
}

bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    char32_t cp = c;
    if (c >= 0x80) {
      if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
      } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
      } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
      } else {
        return false;
      }
      if (i + n > text.size()) return false;
      for (size_t k = 1; k < n; ++k) {
        const unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (t & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF.
      if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    }
    i += n;
  }
  return true;
}

char32_t DecodeSjisChar(std::string_view text, int& length) {
  length = 1;
  if (text.empty()) return 0;
  length = SjisCharBytes(text);
  const std::string u = SjisToUtf8(text.substr(0, static_cast<size_t>(length)));
  // Decode the UTF-8 result (at most one character).
  const unsigned char* p = reinterpret_cast<const unsigned char*>(u.data());
  if (u.empty()) return 0xFFFD;
  if (p[0] < 0x80) return p[0];
  if ((p[0] & 0xE0) == 0xC0 && u.size() >= 2) return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
  if ((p[0] & 0xF0) == 0xE0 && u.size() >= 3)
    return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
  if ((p[0] & 0xF8) == 0xF0 && u.size() >= 4)
    return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  return 0xFFFD;
}

}  // namespace plat
