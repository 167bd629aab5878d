// The local date and time in the system's date-time record, as save files store it.
#pragma once
#include <functional>

#include "platform/win/types.h"

// Eight 16-bit fields; day of week 0 is Sunday.
struct SYSTEMTIME {
  WORD wYear = 0;
  WORD wMonth = 0;
  WORD wDayOfWeek = 0;
  WORD wDay = 0;
  WORD wHour = 0;
  WORD wMinute = 0;
  WORD wSecond = 0;
  WORD wMilliseconds = 0;
};

void GetLocalTime(SYSTEMTIME* time);

namespace plat {
// Test hook: replaces the local-time source (nullptr restores the system clock).
void SetLocalTimeSource(std::function<void(SYSTEMTIME*)> source);
}  // namespace plat
