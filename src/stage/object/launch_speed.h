// The speeds of an impact: power (the low byte of its argument, signed) along the
// direction (dx, dy).  Power 0 writes nothing; a direction of (0, 0) gives 0 for both.
// Each axis gets the speed v that solves N v^2 + |v| = 32 |p| with the sign of p, p
// being the axis's share of the power.
#pragma once
#include <cstdint>

void CalcLaunchSpeed(double& vx, double& vy, int8_t power, double dx, double dy);
