// A flow command of a kind with some of its integer parameters set, {index, value}.
#pragma once
#include <initializer_list>
#include <utility>

#include "flow/dispatch/flow_cmd_support.h"

namespace flowtest {

inline cFlowCmd ParamCmd(int kind, std::initializer_list<std::pair<int, int>> params) {
  cFlowCmd cmd = FlowCmd(kind);
  for (const auto& [i, v] : params) cmd.m_Params.At(i) = v;
  return cmd;
}

}  // namespace flowtest
