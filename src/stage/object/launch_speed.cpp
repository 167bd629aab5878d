/*
 * Splits an impact's power between the axes by their share of |dx| + |dy|, then solves each share
 * for a speed.
 */
#include "stage/object/launch_speed.h"

#include <cmath>

#include "data/project/stage_data.h"

namespace {
double AxisSpeed(double p) {
  const double n = g_PlayStage.m_dSubSteps;
  // With n = 4 and p = 127 this is (sqrt(65025) - 1) / 8 = 31.75.
  if (p > 0) return (std::sqrt(1 + 128 * n * p) - 1) / (2 * n);
  if (p < 0) return -((std::sqrt(1 - 128 * n * p) - 1) / (2 * n));
  return 0;
}
}  // namespace

void CalcLaunchSpeed(double& vx, double& vy, int8_t power, double dx, double dy) {
  if (power == 0) return;
  const double s = std::fabs(dx) + std::fabs(dy);
  if (s == 0) {
    vx = vy = 0;
    return;
  }
  vx = AxisSpeed(power * dx / s);
  vy = AxisSpeed(power * dy / s);
}
