// The millisecond clock of the display tests: it runs 4 ms per look, so that waits for
// the vertical blank end at once.
#pragma once
#include "platform/win/clock.h"

namespace testing_support {

inline void UseFastClock() {
  plat::SetClockSource([] {
    static DWORD t = 5000;
    return t += 4;
  });
}

}  // namespace testing_support
