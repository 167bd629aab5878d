// One description of a numeric parameter: its caption and its range and default.
// The effect parameter tables and the shot formation and movement tables are made of
// these rows.
#pragma once
#include <cstdint>

// One parameter description.  A parameter that a kind does not use has an empty
// name and 0, 0, 0.
struct cEffectParamInfo {
  constexpr cEffectParamInfo() = default;
  constexpr cEffectParamInfo(const char* name, int16_t min, int16_t max, int16_t def)
      : m_szName(name), m_sMin(min), m_sMax(max), m_sDefault(def) {}
  const char* m_szName = "";
  int16_t m_sMin = 0;
  int16_t m_sMax = 0;
  int16_t m_sDefault = 0;
};
