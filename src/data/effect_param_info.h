// One description of a numeric parameter: its caption and its range and default.
// The effect parameter tables and the shot formation and movement tables are made of
// these rows; a row with an empty caption (and 0, 0, 0) describes an unused parameter.
#pragma once
#include <cstdint>

class cEffectParamInfo {
 public:
  cEffectParamInfo() = default;
  constexpr cEffectParamInfo(const char* name, int16_t minimum, int16_t maximum, int16_t defaultValue)
      : m_strName(name), m_sMin(minimum), m_sMax(maximum), m_sDefault(defaultValue) {}

  const char* m_strName = "";
  int16_t m_sMin = 0;
  int16_t m_sMax = 0;
  int16_t m_sDefault = 0;
};
