// A command's integer parameter by index, by checked access (a short list logs the
// failure and reads its first element, or 0 when it is empty).
#pragma once
#include "data/flow/flow_cmd.h"

inline int ParamAt(const cFlowCmd& cmd, int index) { return cmd.m_Params.At(index); }
