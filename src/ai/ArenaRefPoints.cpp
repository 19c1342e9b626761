// ArenaRefPoints.cpp: the arena reference points.
#include "ai/ArenaRefPoints.h"

ArenaPoint* ArenaRefPoints[kArenaRefPoints] = {};

namespace {

ArenaPoint Points[kArenaRefPoints];

constexpr float kScale = 1.5f;
constexpr float kHalfWidth = 70.0f * kScale;
constexpr float kHalfLength = 125.0f * kScale;

}  // namespace

// The centre, the two ends, the two sides and four points halfway to the corners; record 6 is also the
// scratch goal point of the attraction behaviour, so it starts at the centre.
void InitArenaRefPoints() {
  const ArenaPoint table[kArenaRefPoints] = {
      {0.0f, 0.0f, 0.0f},
      {0.0f, kHalfLength, 0.0f},
      {0.0f, -kHalfLength, 0.0f},
      {kHalfWidth, 0.0f, 0.0f},
      {-kHalfWidth, 0.0f, 0.0f},
      {kHalfWidth * 0.5f, kHalfLength * 0.5f, 0.0f},
      {0.0f, 0.0f, 0.0f},
      {-kHalfWidth * 0.5f, kHalfLength * 0.5f, 0.0f},
      {kHalfWidth * 0.5f, -kHalfLength * 0.5f, 0.0f},
      {-kHalfWidth * 0.5f, -kHalfLength * 0.5f, 0.0f},
  };
  for (int i = 0; i < kArenaRefPoints; ++i) {
    Points[i] = table[i];
    ArenaRefPoints[i] = &Points[i];
  }
}
