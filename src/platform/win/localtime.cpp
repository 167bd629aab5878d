/*
 * Fills a SYSTEMTIME from an installed source or, without one, from the system clock in local
 * time. The source is shared by all threads under g_timeMutex.
 */
#include "platform/win/localtime.h"

#include <sys/time.h>

#include <ctime>
#include <mutex>

namespace {
std::mutex g_timeMutex;
std::function<void(SYSTEMTIME*)> g_timeSource;
}  // namespace

void GetLocalTime(SYSTEMTIME* out) {
  if (!out) return;
  {
    std::lock_guard<std::mutex> lock(g_timeMutex);
    if (g_timeSource) {
      // Runs with the lock held, so the source must not call GetLocalTime or SetLocalTimeSource
      // itself.
      g_timeSource(out);
      return;
    }
  }
  timeval tv{};
  gettimeofday(&tv, nullptr);
  const time_t seconds = tv.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out->wYear = static_cast<WORD>(local.tm_year + 1900);
  out->wMonth = static_cast<WORD>(local.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  out->wDay = static_cast<WORD>(local.tm_mday);
  out->wHour = static_cast<WORD>(local.tm_hour);
  out->wMinute = static_cast<WORD>(local.tm_min);
  // A leap second shows as 59, as the system's record cannot hold 60.
  out->wSecond = static_cast<WORD>(local.tm_sec > 59 ? 59 : local.tm_sec);
  out->wMilliseconds = static_cast<WORD>(tv.tv_usec / 1000);
}

namespace plat {
void SetLocalTimeSource(std::function<void(SYSTEMTIME*)> source) {
  std::lock_guard<std::mutex> lock(g_timeMutex);
  g_timeSource = std::move(source);
}
}  // namespace plat
