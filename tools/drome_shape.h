// drome_shape.h: the drome's bowl and where its goals stand, shared by modelgen (which builds the drome
// and draws the goal frames) and teamgen (which stands the dromers, the goals and the gadgets on the ice
// in the arena and team files).
#pragma once

#include <cmath>

namespace drome {

// The bowl is the lower half of an ellipsoid with these semi-axes, its rim at z = 0.
inline constexpr double kBowlA = 105.0, kBowlB = 187.5, kBowlC = 105.0;

// The goals stand upright on the end walls with their feet this far out, so that the middle of each
// mouth (7 high) is about z = -10, where the computer's shots at the bowl's end (y = +-kBowlB) arrive.
inline constexpr double kGoalFootY = 185.9, kGoalHeight = 7.0;

// The height of the ice at (x, y); 0 (the rim's) outside the bowl.
inline double BowlHeight(double x, double y) {
  const double v = 1 - x * x / (kBowlA * kBowlA) - y * y / (kBowlB * kBowlB);
  return v < 0 ? 0 : -kBowlC * std::sqrt(v);
}

}  // namespace drome
