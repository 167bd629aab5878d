// Numbers and times as the ranking screens write them.
#include <cstdlib>

#include "shell/ranking/ranking.h"

#include "foundation/text.h"

// Dividing truncates toward zero, so the sign is ignored and the lowest int needs no negation:
// -123 gives 3, and 0 gives 1.
int DigitCount(int value) {
  int digits = 1;
  for (int v = value / 10; v != 0 && digits < 10; v /= 10) ++digits;
  return digits;
}

namespace {
// The magnitude of value in exactly `digits` decimal digits, leading zeros included.
std::string Digits(int value, int digits) {
  // Widened before taking the magnitude, because that of the lowest int does not fit an int.
  long long v = std::llabs(static_cast<long long>(value));
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && v; --i, v /= 10) out[static_cast<size_t>(i)] = static_cast<char>('0' + v % 10);
  return out;
}

// At least two digits, with the sign of value in front.
std::string TimePart(int value) {
  const int count = DigitCount(value);
  return (value < 0 ? "-" : "") + Digits(value, count < 2 ? 2 : count);
}
}  // namespace

void FormatNumber(std::string& out, int value, int minDigits, bool zeroPad, bool plusSign) {
  const int count = DigitCount(value);
  // The width is a minimum, so a longer number is never cut.
  if (minDigits <= 0 || minDigits < count) minDigits = count;
  std::string digits = Digits(value, minDigits);
  if (!zeroPad) {
    // Stops before the last digit, so 0 in width 3 still shows one zero after two spaces.
    for (size_t i = 0; i + 1 < digits.size() && digits[i] == '0'; ++i) digits[i] = ' ';
  }
  out.clear();
  if (value < 0) {
    out = "-";
  } else if (plusSign) {
    out = "+";
  }
  // The sign stands before the padding: -5 in width 3 without zeros is a minus, two spaces and 5.
  out += digits;
}

// 6543 is 65 seconds and 43 hundredths, written 01:05.43.
void FormatTime(std::string& out, int hundredths) {
  const int seconds = hundredths / 100;
  std::string fraction;
  FormatNumber(fraction, hundredths % 100, 2, true, false);
  out = TimePart(seconds / 60) + ":" + TimePart(seconds % 60) + "." + fraction;
}

// A double-byte pair counts as one character and is taken whole, so the cut never splits it.
std::string RankingNameInField(const std::string& name) {
  size_t end = 0;
  for (int chars = 0; chars < kRankNameChars && end < name.size() && name[end] != '\n' && name[end] != '\0'; ++chars)
    end += IsDBCSPair(name.c_str() + end) ? 2 : 1;
  return name.substr(0, end);
}
