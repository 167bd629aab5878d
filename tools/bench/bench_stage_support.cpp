#include "bench_stage_support.h"

#include <string>

plat::input::ScriptedInput& WalkRightScript() {
  static plat::input::ScriptedInput script;
  static const bool parsed = [] {
    std::string error;
    return script.Parse("0 RIGHT\n", error);
  }();
  (void)parsed;
  return script;
}
